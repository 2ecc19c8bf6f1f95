// The servers page as a view-model: the stored server list, the editor, and Add/Delete/Save/Connect.
#pragma once

#include "settings/ui_strings.h"

#include "engine/model/list_item.h"
#include "pages/servers/model/grid_length.h"
#include "settings/server_record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {
class SERVER;
class UiServices;
}  // namespace parlix::engine

namespace parlix::pages {

// The list always mirrors "Servers" of the settings document: it is rebuilt on every read of
// Servers(), and a rebuild makes fresh records, so no record is selected afterwards (except the
// entry Add just made, which stays selected so that Save reaches it). Edits live in the PROP_
// properties and reach the document only with Save. UI thread only.
class ServersPageModel {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;
    // Opens a chat page for a new session: adds it to the session list, shows the page and
    // updates the navigation.
    using SessionOpener = std::function<void(std::shared_ptr<engine::SERVER> session)>;
    // The current pixel width of the list column, read when VV1 first needs it.
    using ColumnWidthReader = std::function<double()>;

    ServersPageModel(engine::UiServices& services, SessionOpener openSession);

    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }
    void SetColumnWidthReader(ColumnWidthReader reader) { m_columnWidth = std::move(reader); }
    // Raises a change with an empty name: every property is read again.
    void Refresh();

    // Rebuilt on each read: one item per "Servers" entry, Name1 the name, Name2 the address,
    // Ptr the record's identity.
    std::vector<engine::ListItem> Servers();
    // Index of the selected record, if any.
    std::optional<size_t> SelectedIndex() const;
    bool AnyServerSelected() const { return SelectedIndex().has_value(); }

    // Splitter offset; setting it also raises "VV1".
    double V1() const { return m_v1; }
    void SetV1(double value);
    // Width of the list column: one star while V1 is 0, else its first measured width plus V1.
    GridLength VV1();
    // Width of the editor column: one star while a record is selected, else automatic.
    GridLength VV2() const;

    // Editor fields; each setter raises its own name when the value changes.
    const std::u16string& PROP_Name() const { return m_name; }
    void SetPROP_Name(std::u16string value) { Set(m_name, std::move(value), "PROP_Name"); }
    const std::u16string& PROP_Address() const { return m_address; }
    void SetPROP_Address(std::u16string value) { Set(m_address, std::move(value), "PROP_Address"); }
    const std::u16string& PROP_Password() const { return m_password; }
    void SetPROP_Password(std::u16string value) { Set(m_password, std::move(value), "PROP_Password"); }
    const std::u16string& PROP_Startup() const { return m_startup; }
    void SetPROP_Startup(std::u16string value) { Set(m_startup, std::move(value), "PROP_Startup"); }
    const std::u16string& PROP_Favorites() const { return m_favorites; }
    void SetPROP_Favorites(std::u16string value) { Set(m_favorites, std::move(value), "PROP_Favorites"); }
    int PROP_Port() const { return m_port; }
    // A port outside 1 to 65535 is taken as the default 6667, the value the box then shows.
    void SetPROP_Port(int value) { Set(m_port, settings::PortOrDefault(value), "PROP_Port"); }
    bool PROP_SSL() const { return m_ssl; }
    void SetPROP_SSL(bool value) { Set(m_ssl, value, "PROP_SSL"); }
    const std::u16string& PROP_SaslAccount() const { return m_saslAccount; }
    void SetPROP_SaslAccount(std::u16string value) { Set(m_saslAccount, std::move(value), "PROP_SaslAccount"); }
    const std::u16string& PROP_SaslPassword() const { return m_saslPassword; }
    void SetPROP_SaslPassword(std::u16string value) { Set(m_saslPassword, std::move(value), "PROP_SaslPassword"); }
    bool PROP_SaslExternal() const { return m_saslExternal; }
    // Turning it on makes the entry's own certificate when it has none yet; the certificate's
    // name is stored in the entry (and saved) at once, so it is never made twice.
    void SetPROP_SaslExternal(bool value);
    bool PROP_SaslPlainInClear() const { return m_saslPlainInClear; }
    void SetPROP_SaslPlainInClear(bool value) { Set(m_saslPlainInClear, value, "PROP_SaslPlainInClear"); }
    bool PROP_Reconnect() const { return m_reconnect; }
    void SetPROP_Reconnect(bool value) { Set(m_reconnect, value, "PROP_Reconnect"); }
    // The nick on this server; empty: the identity's.
    const std::u16string& PROP_Nick() const { return m_nick; }
    void SetPROP_Nick(std::u16string value) { Set(m_nick, std::move(value), "PROP_Nick"); }
    // Join the favourite channels once registered.
    bool PROP_JoinFavorites() const { return m_joinFavorites; }
    void SetPROP_JoinFavorites(bool value) { Set(m_joinFavorites, value, "PROP_JoinFavorites"); }
    bool PROP_ConnectAtStart() const { return m_connectAtStart; }
    void SetPROP_ConnectAtStart(bool value) { Set(m_connectAtStart, value, "PROP_ConnectAtStart"); }
    // The proxy: 0 the global one (settings page), 1 none, 2 an own SOCKS5 proxy, 3 an own HTTP
    // CONNECT proxy at PROP_ProxyAddress ("host:port"), with a login when PROP_ProxyUser is set.
    int PROP_ProxyKind() const { return m_proxyKind; }
    void SetPROP_ProxyKind(int value) { Set(m_proxyKind, value >= 0 && value <= 3 ? value : 0, "PROP_ProxyKind"); }
    // The fingerprint of the one server certificate the entry trusts; empty: the usual checks.
    const std::u16string& PROP_CertificatePin() const { return m_certificatePin; }
    void SetPROP_CertificatePin(std::u16string value) { Set(m_certificatePin, std::move(value), "PROP_CertificatePin"); }
    const std::u16string& PROP_ProxyAddress() const { return m_proxyAddress; }
    void SetPROP_ProxyAddress(std::u16string value) { Set(m_proxyAddress, std::move(value), "PROP_ProxyAddress"); }
    const std::u16string& PROP_ProxyUser() const { return m_proxyUser; }
    void SetPROP_ProxyUser(std::u16string value) { Set(m_proxyUser, std::move(value), "PROP_ProxyUser"); }
    const std::u16string& PROP_ProxyPassword() const { return m_proxyPassword; }
    void SetPROP_ProxyPassword(std::u16string value) { Set(m_proxyPassword, std::move(value), "PROP_ProxyPassword"); }
    // The SHA-256 fingerprint of the entry's own certificate in the form network services take
    // (lower-case hex); empty while EXTERNAL is off or there is no usable certificate.
    const std::u16string& CertificateFingerprint() const { return m_fingerprint; }
    // The certificate's public key in the form services register for a challenge login
    // (ECDSA-NIST256P-CHALLENGE, base64 of the compressed point); empty with the fingerprint.
    const std::u16string& CertificatePublicKey() const { return m_publicKey; }
    // Why the entry's own certificate cannot be used or made; empty when nothing is wrong.
    const std::u16string& CertificateMessage() const { return m_certificateMessage; }
    // What the editor tells the user about the last action (empty when nothing to say).
    const std::u16string& ConnectMessage() const { return m_connectMessage; }

    // The editor differs from the selected entry as stored.
    bool HasUnsavedEdits() const;
    // Before the page or the program is left: with unsaved edits asks Save / Discard / Cancel.
    // False when the user cancelled (stay on the page); true when nothing is lost any more.
    bool MayLeave();

    // The list's selected item changed; nothing when no item is selected. With unsaved edits of
    // another entry it asks first; a cancel raises "SelectedIndex" so the list goes back to it.
    void SelectionChanged(std::optional<std::uint64_t> selectedPtr);
    // Appends a "New Server" entry, saves, and selects it in the editor (asking first about
    // unsaved edits). A new entry joins its favourites and reconnects after a drop.
    void Add();
    // After a yes to "Are you sure?", removes the selected entry and saves.
    void Delete();
    // Copies the editor into the selected entry and saves.
    void Save();
    // Opens a session for the selected entry on one of its hosts, chosen at random; unsaved edits
    // are saved first, so the session is what the editor shows.
    void Connect();

private:
    struct Record {
        std::uint64_t id = 0;
        settings::ServerRecord stored;
        bool Selected = false;
    };

    template <typename T>
    void Set(T& field, T value, std::string_view name)
    {
        if (field == value) return;
        field = std::move(value);
        Raise(name);
    }
    void Raise(std::string_view name) const;
    void Rebuild();
    // The selected entry with the editor's fields.
    settings::ServerRecord EditorRecord() const;
    // Writes the editor into the selected entry and saves; false when there is none to write.
    bool StoreEditor();
    // Asks about unsaved edits and saves or drops them; false when the user cancelled.
    bool ResolveUnsavedEdits();
    void LoadIntoEditor(const settings::ServerRecord& record);
    void SelectOnly(size_t index);
    void SetConnectMessage(std::u16string message);
    // Shows the fingerprint of the entry's certificate while EXTERNAL is on; makes the
    // certificate first when create is set and the entry has none that exists.
    void ShowCertificate(bool create);
    // At connect: the entry at index asks for EXTERNAL and has no certificate yet.
    void MakeCertificateFor(size_t index);
    void StoreCertificateName(size_t index, const std::u16string& name);
    // Deletes the certificate file of a deleted entry, unless another entry still names it.
    void ForgetCertificate(const std::u16string& name);

    engine::UiServices& m_services;
    SessionOpener m_openSession;
    PropertyChanged m_changed;
    ColumnWidthReader m_columnWidth;
    std::vector<Record> m_records;
    std::uint64_t m_nextId = 1;
    // Set by Add so the next rebuild keeps the new entry selected.
    std::optional<size_t> m_keepSelected;

    double m_v1 = 0;
    double m_firstColumnWidth = 0;
    // The fields' starting values are their captions, in the interface's language.
    std::u16string m_name = settings::txt(20);
    std::u16string m_address = settings::txt(21);
    std::u16string m_password;
    std::u16string m_startup;
    std::u16string m_favorites;
    int m_port = 6667;
    bool m_ssl = false;
    std::u16string m_saslAccount;
    int m_proxyKind = 0;
    std::u16string m_certificatePin;
    std::u16string m_proxyAddress;
    std::u16string m_proxyUser;
    std::u16string m_proxyPassword;
    std::u16string m_saslPassword;
    bool m_saslExternal = false;
    bool m_saslPlainInClear = false;
    bool m_reconnect = false;
    std::u16string m_nick;
    bool m_joinFavorites = false;
    bool m_connectAtStart = false;
    // The entry's certificate file, kept apart from the editor fields: it is stored as it is made.
    std::u16string m_certificateFile;
    std::u16string m_fingerprint;
    std::u16string m_publicKey;
    std::u16string m_certificateMessage;
    std::u16string m_connectMessage;
};

// The placeholder host name of a new entry: a reserved name that reaches no real server.
inline constexpr std::u16string_view kNewServerAddress = u"irc.example.net";

}  // namespace parlix::pages
