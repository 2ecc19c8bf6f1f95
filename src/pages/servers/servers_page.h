// The servers page widget: the server list, the splitter and the editor of the selected server.
#pragma once

#include "pages/servers/model/servers_page_model.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace parlix::controls {
class Resizer;
}

namespace parlix::pages {

// Shows ServersPageModel: the list on the left, a Resizer, and the editor on the right while a
// server is selected. Editor controls hand every change to the model at once.
class ServersPage : public QWidget {
    Q_OBJECT

public:
    ServersPage(engine::UiServices& services, ServersPageModel::SessionOpener openSession, QWidget* parent = nullptr);

    ServersPageModel& Model() { return m_model; }
    QListWidget* List() const { return m_list; }
    QWidget* Editor() const { return m_editor; }
    QLineEdit* NameBox() const { return m_name; }
    QLineEdit* AddressBox() const { return m_address; }
    QSpinBox* PortBox() const { return m_port; }
    QCheckBox* SslSwitch() const { return m_ssl; }
    QLineEdit* PasswordBox() const { return m_password; }
    QPlainTextEdit* StartupBox() const { return m_startup; }
    QLineEdit* FavoritesBox() const { return m_favorites; }
    QLineEdit* SaslAccountBox() const { return m_saslAccount; }
    QComboBox* ProxyKindBox() const { return m_proxyKind; }
    QLineEdit* ProxyAddressBox() const { return m_proxyAddress; }
    QLineEdit* CertificatePinBox() const { return m_certificatePin; }
    QLineEdit* SaslPasswordBox() const { return m_saslPassword; }
    QCheckBox* SaslExternalSwitch() const { return m_saslExternal; }
    // The fingerprint in two lines of 32 digits, so that it shows whole in a narrow editor.
    QLabel* FingerprintLabel() const { return m_fingerprint; }
    QPushButton* CopyButton() const { return m_copy; }
    QLabel* CertificateMessageLabel() const { return m_certificateMessage; }
    QCheckBox* SaslPlainInClearSwitch() const { return m_saslPlainInClear; }
    QCheckBox* ReconnectSwitch() const { return m_reconnect; }
    QLineEdit* NickBox() const { return m_nick; }
    QCheckBox* JoinFavoritesSwitch() const { return m_joinFavorites; }
    QCheckBox* ConnectAtStartSwitch() const { return m_connectAtStart; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* ConnectButton() const { return m_connect; }
    QLabel* MessageLabel() const { return m_message; }
    controls::Resizer* Splitter() const { return m_splitter; }

    // Reads every property again (the Servers entry of the navigation shows the page anew).
    void Refresh() { m_model.Refresh(); }
    // Asked before another page is shown or the program ends: false keeps the user here.
    bool MayLeave() { return m_model.MayLeave(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildListColumn();
    QWidget* BuildEditor();
    void BuildLoginFields(QFormLayout* form);
    void BuildProxyFields(QFormLayout* form);
    void ShowProxy();
    void ShowCertificate();
    void Show(std::string_view property);
    void ShowServers();
    void ShowSelectedRow();
    void ShowColumns();
    void UpdateSplitterRange();
    void OnListSelection();

    ServersPageModel m_model;
    QWidget* m_listColumn = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    controls::Resizer* m_splitter = nullptr;
    QWidget* m_editor = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QSpinBox* m_port = nullptr;
    QCheckBox* m_ssl = nullptr;
    QLineEdit* m_password = nullptr;
    QPlainTextEdit* m_startup = nullptr;
    QLineEdit* m_favorites = nullptr;
    QLineEdit* m_saslAccount = nullptr;
    QComboBox* m_proxyKind = nullptr;
    QLabel* m_publicKey = nullptr;
    QPushButton* m_copyPublicKey = nullptr;
    QLayout* m_publicKeyRow = nullptr;
    QLineEdit* m_proxyAddress = nullptr;
    QLineEdit* m_certificatePin = nullptr;
    QLineEdit* m_proxyUser = nullptr;
    QLineEdit* m_proxyPassword = nullptr;
    QLineEdit* m_saslPassword = nullptr;
    QCheckBox* m_saslExternal = nullptr;
    QFormLayout* m_form = nullptr;
    QLayout* m_fingerprintRow = nullptr;
    QLabel* m_fingerprint = nullptr;
    QPushButton* m_copy = nullptr;
    QLabel* m_certificateMessage = nullptr;
    QCheckBox* m_saslPlainInClear = nullptr;
    QCheckBox* m_reconnect = nullptr;
    QLineEdit* m_nick = nullptr;
    QCheckBox* m_joinFavorites = nullptr;
    QCheckBox* m_connectAtStart = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_connect = nullptr;
    bool m_fillingList = false;
};

}  // namespace parlix::pages
