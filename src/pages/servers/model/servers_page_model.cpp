// The servers page's list, editor and actions on the settings document.
#include "pages/servers/model/servers_page_model.h"

#include <algorithm>

#include "engine/net/challenge_signature.h"
#include "engine/net/persistent_certificate.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "engine/session/ui_services.h"
#include "pages/servers/model/host_choice.h"
#include "pages/servers/model/servers_captions.h"
#include "pages/servers/model/session_for_record.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::pages {

// Keeps a working copy of the server entries from the settings document beside a set of editor
// fields, and carries edits between the two. m_records follows the document position by position,
// so one index addresses both. Choosing an entry copies its record into the editor, EditorRecord
// puts the fields back together as a record, and comparing that with the stored one tells whether
// edits are pending. Changes are announced by property name through Raise. Reading the list
// rebuilds m_records, so a selection survives the rebuild only if m_keepSelected was set before
// "Servers" is raised.
ServersPageModel::ServersPageModel(engine::UiServices& services, SessionOpener openSession)
    : m_services(services), m_openSession(std::move(openSession))
{
    Rebuild();
}

// Handlers may read properties back while this runs. One that answers "Servers" by calling
// Servers() replaces m_records, so a method must not rely on references or selection flags from
// before that call.
void ServersPageModel::Raise(std::string_view name) const
{
    if (m_changed) {
        m_changed(name);
    }
}

void ServersPageModel::Refresh()
{
    Raise("");
}

// Reads the document again and drops the old selection flags. The ids go on counting rather than
// restarting: three entries with ids 0 to 2 come back as 3 to 5, so an id reported from the
// earlier list matches nothing. The editor fields are not touched.
void ServersPageModel::Rebuild()
{
    std::vector<settings::ServerRecord> stored = settings::ReadServers();
    m_records.clear();
    m_records.reserve(stored.size());
    for (settings::ServerRecord& record : stored) {
        m_records.push_back({m_nextId++, std::move(record), false});
    }
    // An index past the end, as after entries were removed elsewhere, leaves nothing selected.
    if (m_keepSelected && *m_keepSelected < m_records.size()) {
        m_records[*m_keepSelected].Selected = true;
    }
    // Good for one rebuild only; otherwise a later re-read would bring back a selection given up
    // since.
    m_keepSelected.reset();
}

// Not a plain getter: each call rebuilds m_records, which gives the entries new ids and clears the
// selection unless m_keepSelected holds it.
std::vector<engine::ListItem> ServersPageModel::Servers()
{
    Rebuild();
    std::vector<engine::ListItem> items(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        items[i].Ptr = m_records[i].id;
        items[i].Name1 = m_records[i].stored.name;
        items[i].Name2 = m_records[i].stored.address;
    }
    return items;
}

std::optional<size_t> ServersPageModel::SelectedIndex() const
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].Selected) {
            return i;
        }
    }
    return std::nullopt;
}

// VV1 is computed from this offset, so both names are raised.
void ServersPageModel::SetV1(double value)
{
    if (value == m_v1) {
        return;
    }
    m_v1 = value;
    Raise("V1");
    Raise("VV1");
}

// Offsets count from the width measured first, not from the current one: with a first width of
// 300, an offset of 40 gives 340 pixels and a later offset of -20 gives 280. At offset 0, or while
// no width is known yet, the column takes a share of the free space.
GridLength ServersPageModel::VV1()
{
    if (m_v1 == 0) {
        return GridLength::Stars();
    }
    // The column's width before the first drag is the base every offset is added to.
    if (m_firstColumnWidth == 0 && m_columnWidth) {
        m_firstColumnWidth = m_columnWidth();
    }
    if (m_firstColumnWidth == 0) {
        return GridLength::Stars();
    }
    return GridLength::Pixels(m_firstColumnWidth + m_v1);
}

GridLength ServersPageModel::VV2() const
{
    return AnyServerSelected() ? GridLength::Stars() : GridLength::Automatic();
}

// Fills the editor from a record. EditorRecord is its counterpart: a field added to one must be
// added to the other, or edits to it are lost or reported where there are none.
void ServersPageModel::LoadIntoEditor(const settings::ServerRecord& record)
{
    SetPROP_Name(record.name);
    SetPROP_Address(record.address);
    SetPROP_Port(record.port);
    SetPROP_Password(record.password);
    SetPROP_Startup(record.autoCommands);
    SetPROP_Favorites(record.favoriteChannels);
    SetPROP_SSL(record.ssl);
    SetPROP_SaslAccount(record.saslAccount);
    SetPROP_SaslPassword(record.saslPassword);
    // Set directly, because SetPROP_SaslExternal would run ShowCertificate(true) while
    // m_certificateFile still names the previous entry's file, and could create a certificate
    // merely because an entry was selected.
    Set(m_saslExternal, record.saslExternal, "PROP_SaslExternal");
    SetPROP_SaslPlainInClear(record.saslPlainInClear);
    SetPROP_Reconnect(record.reconnect);
    SetPROP_Nick(record.nick);
    SetPROP_JoinFavorites(record.joinFavorites);
    SetPROP_ConnectAtStart(record.connectAtStart);
    const bool own = record.proxyChoice == settings::ProxyChoice::Own;
    // Kinds: 0 the global proxy, 1 none, 2 an own SOCKS5 proxy, 3 an own HTTP proxy. EditorRecord
    // maps them back.
    SetPROP_ProxyKind(!own ? (record.proxyChoice == settings::ProxyChoice::None ? 1 : 0)
                           : (record.proxy.type == settings::ProxyType::Http ? 3 : 2));
    // "socks5://host:port" shows as "host:port"; the kind box holds the scheme.
    const std::u16string address = settings::ProxyAddress(record.proxy);
    const std::size_t scheme = address.find(u"://");
    SetPROP_ProxyAddress(scheme == std::u16string::npos ? std::u16string() : address.substr(scheme + 3));
    SetPROP_ProxyUser(record.proxy.user);
    SetPROP_CertificatePin(record.certificatePin);
    SetPROP_ProxyPassword(record.proxy.password);
    m_certificateFile = record.certificate;
    ShowCertificate(false);
}

void ServersPageModel::SetPROP_SaslExternal(bool value)
{
    Set(m_saslExternal, value, "PROP_SaslExternal");
    ShowCertificate(true);
}

// Brings the key, fingerprint and message in line with m_saslExternal and m_certificateFile. With
// create false a certificate is only loaded, and only if the entry names one; with create true a
// new one may be made. When external sign-in is off, all three texts become empty.
void ServersPageModel::ShowCertificate(bool create)
{
    engine::PersistentCertificate own;
    const std::filesystem::path folder = engine::CertificatesFolder(settings::DataFolder());
    if (m_saslExternal && (create || !m_certificateFile.empty())) {
        own = create ? engine::LoadOrCreateCertificate(folder, m_certificateFile)
                     : engine::LoadCertificate(folder, m_certificateFile);
        if (own.status == engine::CertificateStatus::Created) {
            m_certificateFile = own.fileName;
            // A new file's name goes into the entry at once, without waiting for Save, so
            // discarding the other edits does not lose track of the certificate.
            if (const std::optional<size_t> index = SelectedIndex()) StoreCertificateName(*index, own.fileName);
        }
    }
    // External sign-in without a file name is no problem when only loading: Connect makes the
    // certificate then.
    const bool problem = m_saslExternal && (create || !m_certificateFile.empty()) && !own.certificate;
    Set(m_publicKey, own.certificate ? engine::ToUtf16(engine::ChallengePublicKey(*own.certificate)) : std::u16string(),
        "CertificateFingerprint");
    Set(m_fingerprint, own.certificate ? engine::ToUtf16(engine::FingerprintHex(*own.certificate)) : std::u16string(),
        "CertificateFingerprint");
    Set(m_certificateMessage, problem ? engine::CertificateProblem(folder, own) : std::u16string(), "CertificateMessage");
}

void ServersPageModel::MakeCertificateFor(size_t index)
{
    const std::filesystem::path folder = engine::CertificatesFolder(settings::DataFolder());
    const engine::PersistentCertificate made = engine::LoadOrCreateCertificate(folder, u"");
    if (!made.certificate) {
        // The session goes ahead with a certificate of its own; the editor says why.
        Set(m_certificateMessage, engine::CertificateProblem(folder, made), "CertificateMessage");
        return;
    }
    StoreCertificateName(index, made.fileName);
    m_certificateFile = made.fileName;  // the editor shows this entry
    ShowCertificate(false);
}

// Call this after the record has left m_records, otherwise the record itself counts as a user of
// the file. A certificate that another entry names is kept.
void ServersPageModel::ForgetCertificate(const std::u16string& name)
{
    const bool named = std::any_of(m_records.begin(), m_records.end(),
                                   [&name](const Record& record) { return record.stored.certificate == name; });
    if (name.empty() || named) return;
    engine::RemoveCertificate(engine::CertificatesFolder(settings::DataFolder()), name);
}

// Writes the stored record, not the editor's, so that other pending edits stay unsaved. Callers
// give m_certificateFile the same name, which keeps the certificate from counting as an edit.
void ServersPageModel::StoreCertificateName(size_t index, const std::u16string& name)
{
    settings::ServerRecord& stored = m_records[index].stored;
    stored.certificate = name;
    if (settings::WriteServer(index, stored)) settings::SaveSettings();
}

// The index must be valid; it is not checked.
void ServersPageModel::SelectOnly(size_t index)
{
    for (Record& record : m_records) {
        record.Selected = false;
    }
    m_records[index].Selected = true;
}

void ServersPageModel::SetConnectMessage(std::u16string message)
{
    Set(m_connectMessage, std::move(message), "ConnectMessage");
}

// An empty report or an unknown id changes nothing, so the editor keeps its entry.
void ServersPageModel::SelectionChanged(std::optional<std::uint64_t> selectedPtr)
{
    if (!selectedPtr) {
        return;
    }
    const auto target = std::find_if(m_records.begin(), m_records.end(),
                                     [&](const Record& record) { return record.id == *selectedPtr; });
    if (target == m_records.end()) return;
    const auto index = static_cast<size_t>(target - m_records.begin());
    // The entry being edited again (the list re-reporting it): the edits stay as they are.
    if (SelectedIndex() == index && HasUnsavedEdits()) return;
    // Asked before the edits are resolved, since afterwards nothing is pending. It is also true
    // when the user chose to discard, and the list is then simply read again.
    const bool saved = HasUnsavedEdits();
    if (!ResolveUnsavedEdits()) {
        Raise("SelectedIndex");  // the list goes back to the entry being edited
        return;
    }
    m_keepSelected.reset();
    SelectOnly(index);
    LoadIntoEditor(m_records[index].stored);
    SetConnectMessage({});
    Raise("AnyServerSelected");
    Raise("VV2");
    if (saved) {
        // The saved entry's name and address show in the list; the chosen one stays selected.
        m_keepSelected = index;
        Raise("Servers");
    }
}

settings::ServerRecord ServersPageModel::EditorRecord() const
{
    settings::ServerRecord record;
    // Starts from the stored record so that fields the editor does not show keep their values and
    // do not count as edits.
    if (const std::optional<size_t> index = SelectedIndex()) record = m_records[*index].stored;
    record.name = m_name;
    record.address = m_address;
    record.port = m_port;
    record.password = m_password;
    record.autoCommands = m_startup;
    record.favoriteChannels = m_favorites;
    record.ssl = m_ssl;
    record.saslAccount = m_saslAccount;
    record.saslPassword = m_saslPassword;
    record.saslExternal = m_saslExternal;
    record.saslPlainInClear = m_saslPlainInClear;
    record.certificate = m_certificateFile;
    record.reconnect = m_reconnect;
    record.nick = m_nick;
    record.joinFavorites = m_joinFavorites;
    record.connectAtStart = m_connectAtStart;
    record.proxyChoice = m_proxyKind >= 2 ? settings::ProxyChoice::Own
                         : m_proxyKind == 1 ? settings::ProxyChoice::None
                                            : settings::ProxyChoice::Global;
    record.proxy = m_proxyKind >= 2 ? settings::ParseProxyAddress((m_proxyKind == 3 ? u"http://" : u"socks5://") + m_proxyAddress)
                                    : settings::ProxySetting{};
    record.proxy.user = m_proxyUser;
    record.certificatePin = m_certificatePin;
    record.proxy.password = m_proxyPassword;
    return record;
}

// Compares values rather than noting keystrokes: text typed and then taken back is no edit.
// Without a selection there is nothing to lose.
bool ServersPageModel::HasUnsavedEdits() const
{
    const std::optional<size_t> index = SelectedIndex();
    return index && EditorRecord() != m_records[*index].stored;
}

// True means the editor may be given other contents; false means the user cancelled and the caller
// must stop.
bool ServersPageModel::ResolveUnsavedEdits()
{
    if (!HasUnsavedEdits()) return true;
    const std::u16string name = m_records[*SelectedIndex()].stored.name;
    switch (m_services.AskSaveChanges(settings::FormatUiMessage(settings::UiMessage::UnsavedServerTitle),
                                      settings::FormatUiMessage(settings::UiMessage::UnsavedServerText, {name}))) {
    case engine::SaveChoice::Save:
        StoreEditor();
        return true;
    case engine::SaveChoice::Discard:
        // Reloading makes the editor equal to the record again, so the next check does not ask a
        // second time.
        LoadIntoEditor(m_records[*SelectedIndex()].stored);
        return true;
    case engine::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool ServersPageModel::MayLeave()
{
    return ResolveUnsavedEdits();
}

void ServersPageModel::Add()
{
    if (!ResolveUnsavedEdits()) return;
    settings::ServerRecord record;
    record.name = u"New Server";
    record.address = kNewServerAddress;
    record.port = 6667;
    record.ssl = false;
    // What a new entry should do; older entries read these as off and keep behaving as they did.
    record.joinFavorites = true;
    record.reconnect = true;
    m_records.push_back({m_nextId++, record, false});
    const size_t index = settings::AddServer(record);
    settings::SaveSettings();
    // Selected before loading, because the editor's contents are compared with the selected
    // record.
    SelectOnly(m_records.size() - 1);
    LoadIntoEditor(record);
    SetConnectMessage({});
    // The list re-reads "Servers" below; the new entry stays selected across that rebuild so
    // that what the user types next is saved into it.
    m_keepSelected = index;
    Raise("AnyServerSelected");
    Raise("VV2");
    Raise("Servers");
}

void ServersPageModel::Delete()
{
    if (!m_services.AskYesNo(settings::txt(31), settings::txt(32))) {
        return;
    }
    // Looked up after the question is answered, so the entry selected at that moment is the one
    // deleted.
    const std::optional<size_t> index = SelectedIndex();
    if (!index) {
        return;
    }
    m_keepSelected.reset();
    // A copy, as the record is erased before the name is used.
    const std::u16string certificate = m_records[*index].stored.certificate;
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(*index));
    settings::DeleteServer(*index);
    // The file goes only once the settings without the record are on disk: a failed save keeps
    // the record in the file, and its certificate with it.
    if (settings::SaveSettings() == 0) ForgetCertificate(certificate);
    Raise("Servers");
    Raise("AnyServerSelected");
}

// Writes the editor into the selected entry, first in the document, then in m_records. Raises
// nothing: callers that changed a visible name or address must raise "Servers" themselves.
bool ServersPageModel::StoreEditor()
{
    const std::optional<size_t> index = SelectedIndex();
    if (!index) {
        return false;
    }
    const settings::ServerRecord record = EditorRecord();
    // The entry may be gone from the document (another page deleted it): then nothing is saved.
    if (!settings::WriteServer(*index, record)) {
        return false;
    }
    m_records[*index].stored = record;
    settings::SaveSettings();
    return true;
}

void ServersPageModel::Save()
{
    const std::optional<size_t> index = SelectedIndex();
    if (!index || !StoreEditor()) {
        return;
    }
    // Every binding re-reads; the saved entry stays selected so the user can go on editing it.
    m_keepSelected = index;
    Refresh();
}

void ServersPageModel::Connect()
{
    const std::optional<size_t> index = SelectedIndex();
    if (!index) {
        return;
    }
    // What is on screen is what connects: edits are saved first (and used even when the entry
    // is gone from the document and cannot take them).
    const bool edited = HasUnsavedEdits();
    if (edited) StoreEditor();
    const std::vector<std::u16string> hosts = SplitAddresses(m_address);
    if (hosts.empty()) {
        SetConnectMessage(NoAddressMessage());
        return;
    }
    // Must come before EditorRecord, so that the record the session is built from carries the new
    // certificate's name.
    if (m_saslExternal && m_certificateFile.empty()) MakeCertificateFor(*index);
    const settings::ServerRecord record = EditorRecord();
    // Only after EditorRecord, which takes the fields the editor does not show from the selected
    // entry.
    m_records[*index].Selected = false;
    m_keepSelected.reset();
    auto session = SessionForRecord(record, PickHost(hosts, HostGenerator()));
    SetConnectMessage({});
    if (m_openSession) {
        m_openSession(std::move(session));
    }
    Raise("AnyServerSelected");
    if (edited) Raise("Servers");  // the list shows the saved name and address
}

}  // namespace parlix::pages
