// Lays out the servers page and binds its controls to the view-model.
#include "pages/servers/servers_page.h"

#include "controls/key_hint.h"
#include "controls/plain_text.h"
#include "controls/resizer.h"
#include "pages/common/page_layout.h"
#include "pages/servers/server_item_delegate.h"
#include "settings/settings_keys.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

namespace parlix::pages {

namespace {

// Builds the widgets of the servers page and keeps them in step with the view-model in both
// directions. User edits go from a control's signal to a PROP_ setter; the model answers with a
// property name, and Show copies that property back into its control. Writing to a control is
// wrapped in a signal blocker where the control's signal would otherwise reach the model again.
// List rows carry the model's record ids, which OnListSelection hands back. The widgets must all
// exist before the first Refresh, because an empty property name makes Show touch nearly every
// one.
QString Caption(int index)
{
    // Captions may hold a CR LF line break ("Favorite channels\r\n(comma separated)").
    return QString::fromStdU16String(settings::txt(index)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString ToQt(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

QString Caption(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

// Startup commands are stored one per CR-separated line; the text box shows line feeds.
QString StartupForBox(const std::u16string& stored)
{
    // The CR LF pair has to be replaced first: "a\r\nb" becomes "a\nb", while replacing the single
    // CR first would give "a\n\nb", an extra blank line.
    return ToQt(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The way back from StartupForBox: every line feed becomes one CR, so "a\nb" is handed to the
// model as "a\rb". Text that was stored with CR LF therefore comes back with CR alone once the box
// is edited.
std::u16string StartupFromBox(const QString& shown)
{
    return QString(shown).replace(QLatin1Char('\n'), QLatin1Char('\r')).toStdU16String();
}

// Writes only when the text differs. A key typed by the user sets the model, which raises the
// property and ends up here again; the texts are then equal, and the cursor stays where the user
// is typing instead of jumping to the start.
void ShowLine(QLineEdit* box, const std::u16string& value)
{
    const QString text = ToQt(value);
    if (box->text() != text) {
        const QSignalBlocker quiet(box);
        box->setText(text);
        // Show the start of a long value (an address list), not its end.
        box->setCursorPosition(0);
    }
}

void ShowSwitch(QCheckBox* box, bool on)
{
    // toggled is also emitted for setChecked, so without the blocker showing a stored entry would
    // call the model's setters as if the user had clicked the switches.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

// The narrowest the list and the editor may be dragged to.
constexpr int kMinimumListWidth = 170;
constexpr int kMinimumEditorWidth = 340;

}  // namespace

ServersPage::ServersPage(engine::UiServices& services, ServersPageModel::SessionOpener openSession, QWidget* parent)
    : QWidget(parent), m_model(services, std::move(openSession))
{
    setObjectName(QStringLiteral("ServersPage"));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(20, 18, 20, 18);
    columns->setSpacing(6);
    columns->addWidget(BuildListColumn(), 1);
    m_splitter = new controls::Resizer(this);
    columns->addWidget(m_splitter);
    columns->addWidget(BuildEditor(), 1);

    // Both callbacks are set before Refresh: the change it raises has to reach Show to fill the
    // page for the first time, and Show leads to VV1, which may ask for the column's width.
    m_model.SetColumnWidthReader([this] { return static_cast<double>(m_listColumn->width()); });
    m_model.SetPropertyChanged([this](std::string_view property) { Show(property); });
    connect(m_splitter, &controls::Resizer::ValueChanged, this,
            [this](controls::Resizer* bar) { m_model.SetV1(bar->Value()); });
    m_model.Refresh();
}

QWidget* ServersPage::BuildListColumn()
{
    m_listColumn = new QWidget(this);
    m_listColumn->setMinimumWidth(kMinimumListWidth);
    m_list = new QListWidget(m_listColumn);
    m_list->setItemDelegate(new ServerItemDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    // Screen readers name the list; its rows speak for themselves.
    m_list->setAccessibleName(Caption(17));
    m_add = new QPushButton(Caption(59), m_listColumn);

    auto* layout = new QVBoxLayout(m_listColumn);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    layout->addWidget(PageTitle(Caption(17), m_listColumn));
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Emitted for changes made by code too, which is why ShowServers, ShowSelectedRow and
    // ShowColumns block the list's signals while they change its rows or selection.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ServersPage::OnListSelection);
    connect(m_add, &QPushButton::clicked, this, [this] { m_model.Add(); });
    return m_listColumn;
}

QWidget* ServersPage::BuildEditor()
{
    m_editor = new QWidget(this);
    m_editor->setMinimumWidth(kMinimumEditorWidth);
    m_name = new QLineEdit(m_editor);
    m_address = new QLineEdit(m_editor);
    m_port = new QSpinBox(m_editor);
    // The model's range: a stored port outside it reads as the default, so box and model agree.
    m_port->setRange(settings::keys::kLowestPort, settings::keys::kHighestPort);
    // With tracking off, valueChanged waits until the input is finished. Typing 6697 then gives
    // the model one value, not 6, 66 and 669 on the way.
    m_port->setKeyboardTracking(false);
    m_ssl = new QCheckBox(Caption(41), m_editor);
    m_password = new QLineEdit(m_editor);
    m_password->setEchoMode(QLineEdit::Password);
    m_startup = new QPlainTextEdit(m_editor);
    // Tab moves on to the next field; otherwise it would insert a tab character into the commands
    // and hold keyboard users in the box.
    m_startup->setTabChangesFocus(true);
    m_startup->setMinimumHeight(90);
    m_favorites = new QLineEdit(m_editor);
    m_joinFavorites = new QCheckBox(Caption(settings::UiMessage::JoinFavoritesCaption), m_editor);
    m_nick = new QLineEdit(m_editor);
    m_nick->setPlaceholderText(Caption(settings::UiMessage::ServerNickPlaceholder));
    m_message = new QLabel(m_editor);
    m_message->setWordWrap(true);
    // A QLabel guesses the format by default, so a message containing something like a tag could
    // be rendered as rich text. Plain text shows it literally.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("ConnectMessage"));
    m_connect = new QPushButton(Caption(23), m_editor);
    m_connect->setDefault(true);
    // As the chat page's Connect (Reconnect) button, which is shown when this page is not.
    controls::SetButtonKeys(m_connect, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_save = new QPushButton(Caption(9), m_editor);
    m_delete = new QPushButton(Caption(30), m_editor);

    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(18);
    portRow->addWidget(m_port);
    portRow->addWidget(m_ssl);
    portRow->addStretch(1);

    QFormLayout* form = FieldForm(Qt::AlignTop);
    form->addRow(Caption(20), m_name);
    form->addRow(Caption(21), m_address);
    form->addRow(Caption(22), portRow);
    // A row of a layout gets no buddy by itself: the caption names the Port box for screen
    // readers, beside the SSL switch that names itself.
    if (auto* portLabel = qobject_cast<QLabel*>(form->labelForField(portRow))) portLabel->setBuddy(m_port);
    form->addRow(Caption(settings::UiMessage::ServerNickCaption), m_nick);
    form->addRow(Caption(42), m_password);
    form->addRow(Caption(36), m_startup);
    form->addRow(Caption(53), m_favorites);
    form->addRow(QString(), m_joinFavorites);
    BuildLoginFields(form);
    BuildProxyFields(form);
    // Comes after the login and proxy builders, so that the form it is given already holds their
    // rows.
    WrapCaptions(form);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(m_delete);

    auto* layout = new QVBoxLayout(m_editor);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(PageTitle(Caption(19), m_editor));
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // textEdited is emitted for the user's typing but not for setText, so these connections do not
    // fire when ShowLine fills a box.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.SetPROP_Name(text.toStdU16String()); });
    connect(m_address, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetPROP_Address(text.toStdU16String()); });
    connect(m_password, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetPROP_Password(text.toStdU16String()); });
    connect(m_favorites, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetPROP_Favorites(text.toStdU16String()); });
    connect(m_nick, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.SetPROP_Nick(text.toStdU16String()); });
    connect(m_joinFavorites, &QCheckBox::toggled, this, [this](bool on) { m_model.SetPROP_JoinFavorites(on); });
    // QPlainTextEdit has no signal for user edits alone: textChanged also follows setPlainText.
    // Show therefore blocks this box's signals when it replaces the text.
    connect(m_startup, &QPlainTextEdit::textChanged, this,
            [this] { m_model.SetPROP_Startup(StartupFromBox(m_startup->toPlainText())); });
    connect(m_port, &QSpinBox::valueChanged, this, [this](int port) { m_model.SetPROP_Port(port); });
    connect(m_ssl, &QCheckBox::toggled, this, [this](bool on) { m_model.SetPROP_SSL(on); });
    connect(m_connect, &QPushButton::clicked, this, [this] { m_model.Connect(); });
    connect(m_save, &QPushButton::clicked, this, [this] { m_model.Save(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_model.Delete(); });
    return m_editor;
}

void ServersPage::BuildLoginFields(QFormLayout* form)
{
    using settings::UiMessage;
    // Kept because ShowProxy and ShowCertificate hide and show rows through it. It is set here, so
    // this builder has to run before the first Refresh.
    m_form = form;
    m_saslAccount = new QLineEdit(m_editor);
    m_saslPassword = new QLineEdit(m_editor);
    m_saslPassword->setEchoMode(QLineEdit::Password);
    m_saslPlainInClear = new QCheckBox(Caption(UiMessage::SaslPlainInClearCaption), m_editor);
    m_saslExternal = new QCheckBox(Caption(UiMessage::SaslExternalCaption), m_editor);
    m_fingerprint = new QLabel(m_editor);
    m_fingerprint->setTextFormat(Qt::PlainText);
    m_fingerprint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fingerprint->setObjectName(QStringLiteral("CertificateFingerprint"));
    m_fingerprint->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_fingerprint->setWordWrap(true);
    m_copy = new QPushButton(Caption(UiMessage::CopyCaption), m_editor);
    m_certificateMessage = new QLabel(m_editor);
    m_certificateMessage->setWordWrap(true);
    m_certificateMessage->setTextFormat(Qt::PlainText);
    m_certificateMessage->setObjectName(QStringLiteral("CertificateMessage"));
    m_reconnect = new QCheckBox(Caption(UiMessage::ReconnectCaption), m_editor);
    m_connectAtStart = new QCheckBox(Caption(UiMessage::ConnectAtStartCaption), m_editor);

    auto* fingerprintRow = new QHBoxLayout;
    fingerprintRow->setSpacing(8);
    fingerprintRow->addWidget(m_fingerprint, 1);
    fingerprintRow->addWidget(m_copy, 0, Qt::AlignTop);
    // The row's field is a layout, not a widget, so setRowVisible needs this pointer to find the
    // row and hide the caption, label and button together.
    m_fingerprintRow = fingerprintRow;

    form->addRow(Caption(UiMessage::SaslAccountCaption), m_saslAccount);
    form->addRow(Caption(UiMessage::SaslPasswordCaption), m_saslPassword);
    // The switches span the form: their captions are sentences, longer than the field column.
    form->addRow(m_saslPlainInClear);
    form->addRow(m_saslExternal);
    form->addRow(Caption(UiMessage::CertificateFingerprintCaption), fingerprintRow);
    // The same key for services that log in by a signed challenge instead of the certificate.
    m_publicKey = new QLabel(m_editor);
    m_publicKey->setTextFormat(Qt::PlainText);
    m_publicKey->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_publicKey->setObjectName(QStringLiteral("CertificatePublicKey"));
    m_publicKey->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_publicKey->setWordWrap(true);
    m_copyPublicKey = new QPushButton(Caption(UiMessage::CopyCaption), m_editor);
    auto* publicKeyRow = new QHBoxLayout;
    publicKeyRow->setSpacing(8);
    publicKeyRow->addWidget(m_publicKey, 1);
    publicKeyRow->addWidget(m_copyPublicKey, 0, Qt::AlignTop);
    m_publicKeyRow = publicKeyRow;
    form->addRow(Caption(UiMessage::PublicKeyCaption), publicKeyRow);
    // Copies from the model and not from the label, so the clipboard gets the key exactly as the
    // model holds it, whatever the label does to display it.
    connect(m_copyPublicKey, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(ToQt(m_model.CertificatePublicKey())); });
    form->addRow(m_certificateMessage);
    form->addRow(m_reconnect);
    form->addRow(m_connectAtStart);

    connect(m_saslAccount, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetPROP_SaslAccount(text.toStdU16String()); });
    connect(m_saslPassword, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetPROP_SaslPassword(text.toStdU16String()); });
    connect(m_saslPlainInClear, &QCheckBox::toggled, this, [this](bool on) { m_model.SetPROP_SaslPlainInClear(on); });
    connect(m_saslExternal, &QCheckBox::toggled, this, [this](bool on) { m_model.SetPROP_SaslExternal(on); });
    connect(m_reconnect, &QCheckBox::toggled, this, [this](bool on) { m_model.SetPROP_Reconnect(on); });
    connect(m_connectAtStart, &QCheckBox::toggled, this, [this](bool on) { m_model.SetPROP_ConnectAtStart(on); });
    connect(m_copy, &QPushButton::clicked, this, [this] { 
        QGuiApplication::clipboard()->setText(ToQt(m_model.CertificateFingerprint()));
    });
}

void ServersPage::BuildProxyFields(QFormLayout* form)
{
    using settings::UiMessage;
    m_proxyKind = new QComboBox(m_editor);
    m_proxyKind->setObjectName(QStringLiteral("ProxyKind"));
    // The position in the box is the model's proxy kind: 0 global, 1 none, 2 SOCKS5, 3 HTTP. The
    // index is passed on unchanged in both directions, so reordering or inserting a choice would
    // change what a stored kind means here.
    for (const UiMessage choice : {UiMessage::ProxyGlobalChoice, UiMessage::ProxyNoneChoice, UiMessage::ProxySocks5Choice,
                                   UiMessage::ProxyHttpChoice}) {
        m_proxyKind->addItem(Caption(choice));
    }
    m_proxyAddress = new QLineEdit(m_editor);
    m_proxyAddress->setObjectName(QStringLiteral("ProxyAddress"));
    m_proxyAddress->setPlaceholderText(QStringLiteral("127.0.0.1:9050"));
    m_proxyUser = new QLineEdit(m_editor);
    m_proxyPassword = new QLineEdit(m_editor);
    m_proxyPassword->setEchoMode(QLineEdit::Password);
    m_certificatePin = new QLineEdit(m_editor);
    m_certificatePin->setObjectName(QStringLiteral("CertificatePin"));
    m_certificatePin->setClearButtonEnabled(true);
    m_certificatePin->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    form->addRow(Caption(UiMessage::TrustedCertificateCaption), m_certificatePin);
    // Unlike textEdited, textChanged also reports text set by code; the blocker in ShowLine keeps
    // that from coming back. Blanks around a pasted fingerprint are trimmed before the model sees
    // it, and when the trimmed value is new to the model, the box is rewritten without them.
    connect(m_certificatePin, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_model.SetPROP_CertificatePin(text.trimmed().toStdU16String()); });
    form->addRow(Caption(UiMessage::ProxyCaption), m_proxyKind);
    form->addRow(Caption(UiMessage::ProxyAddressCaption), m_proxyAddress);
    form->addRow(Caption(UiMessage::ProxyUserCaption), m_proxyUser);
    form->addRow(Caption(UiMessage::ProxyPasswordCaption), m_proxyPassword);
    // Connected after the choices are added, because the first addItem moves the index from -1 to
    // 0 and emits this signal, which would count as a choice by the user.
    connect(m_proxyKind, &QComboBox::currentIndexChanged, this, [this](int index) { m_model.SetPROP_ProxyKind(index); });
    connect(m_proxyAddress, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetPROP_ProxyAddress(text.trimmed().toStdU16String()); });
    connect(m_proxyUser, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetPROP_ProxyUser(text.toStdU16String()); });
    connect(m_proxyPassword, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetPROP_ProxyPassword(text.toStdU16String()); });
}

// The address and login rows only for an entry's own proxy.
void ServersPage::ShowProxy()
{
    {
        const QSignalBlocker quiet(m_proxyKind);
        m_proxyKind->setCurrentIndex(m_model.PROP_ProxyKind());
    }
    ShowLine(m_proxyAddress, m_model.PROP_ProxyAddress());
    ShowLine(m_proxyUser, m_model.PROP_ProxyUser());
    ShowLine(m_proxyPassword, m_model.PROP_ProxyPassword());
    // Kinds 2 and 3 are the entry's own proxies; 0 and 1 need no address. Hiding the rows clears
    // nothing in the model, so going from 2 to 0 and back to 2 brings the same address and login
    // back.
    const bool own = m_model.PROP_ProxyKind() >= 2;
    for (QWidget* field : {static_cast<QWidget*>(m_proxyAddress), static_cast<QWidget*>(m_proxyUser),
                           static_cast<QWidget*>(m_proxyPassword)}) {
        m_form->setRowVisible(field, own);
    }
}

void ServersPage::ShowCertificate()
{
    // Groups of eight digits wrap to the editor's width; Copy gives the digits without blanks.
    const QString fingerprint = ToQt(m_model.CertificateFingerprint());
    QStringList groups;
    // A SHA-256 fingerprint of 64 hex digits gives eight groups, starting at 0, 8 and so on up to
    // 56. mid stops at the end of the text, so a shorter last group is no problem, and an empty
    // fingerprint gives no groups and a hidden row.
    for (qsizetype at = 0; at < fingerprint.size(); at += 8) groups << fingerprint.mid(at, 8);
    m_fingerprint->setText(groups.join(QLatin1Char(' ')));
    m_form->setRowVisible(m_fingerprintRow, !m_model.CertificateFingerprint().empty());
    m_publicKey->setText(ToQt(m_model.CertificatePublicKey()));
    m_form->setRowVisible(m_publicKeyRow, !m_model.CertificatePublicKey().empty());
    m_certificateMessage->setText(ToQt(m_model.CertificateMessage()));
    m_form->setRowVisible(m_certificateMessage, !m_model.CertificateMessage().empty());
}

// Receives every change the model raises. An empty name refreshes everything; otherwise the name
// selects the part to redraw, and a name not listed here does nothing. A new model property needs
// a line here, or its control keeps the old value.
void ServersPage::Show(std::string_view property)
{
    const bool all = property.empty();
    if (all || property == "Servers") ShowServers();
    if (all || property == "PROP_Name") ShowLine(m_name, m_model.PROP_Name());
    if (all || property == "PROP_Address") ShowLine(m_address, m_model.PROP_Address());
    if (all || property == "PROP_Password") ShowLine(m_password, m_model.PROP_Password());
    if (all || property == "PROP_Favorites") ShowLine(m_favorites, m_model.PROP_Favorites());
    if (all || property == "PROP_Startup") {
        const QString text = StartupForBox(m_model.PROP_Startup());
        // setPlainText puts the cursor at the start and drops the undo history, so it must not run
        // for the user's own typing. Typed "a\nb" goes to the model as "a\rb", comes back as
        // "a\nb" and is found equal.
        if (m_startup->toPlainText() != text) {
            const QSignalBlocker quiet(m_startup);
            m_startup->setPlainText(text);
        }
    }
    if (all || property == "PROP_Port") {
        const QSignalBlocker quiet(m_port);
        m_port->setValue(m_model.PROP_Port());
    }
    if (all || property == "PROP_SSL") ShowSwitch(m_ssl, m_model.PROP_SSL());
    if (all || property == "PROP_SaslAccount") ShowLine(m_saslAccount, m_model.PROP_SaslAccount());
    if (all || property == "PROP_SaslPassword") ShowLine(m_saslPassword, m_model.PROP_SaslPassword());
    if (all || property == "PROP_SaslPlainInClear") ShowSwitch(m_saslPlainInClear, m_model.PROP_SaslPlainInClear());
    if (all || property == "PROP_SaslExternal") ShowSwitch(m_saslExternal, m_model.PROP_SaslExternal());
    if (all || property == "PROP_Reconnect") ShowSwitch(m_reconnect, m_model.PROP_Reconnect());
    if (all || property == "PROP_Nick") ShowLine(m_nick, m_model.PROP_Nick());
    if (all || property == "PROP_JoinFavorites") ShowSwitch(m_joinFavorites, m_model.PROP_JoinFavorites());
    if (all || property == "PROP_ConnectAtStart") ShowSwitch(m_connectAtStart, m_model.PROP_ConnectAtStart());
    // The kind, address, user and password share this prefix and are redrawn together, since the
    // kind decides whether the other three rows are visible.
    if (all || property.starts_with("PROP_Proxy")) ShowProxy();
    if (all || property == "PROP_CertificatePin") ShowLine(m_certificatePin, m_model.PROP_CertificatePin());
    // Not part of a full refresh, because ShowServers already ends by selecting the row. By itself
    // this name puts the list back on the model's entry, for example after the user cancelled a
    // switch to another one.
    if (property == "SelectedIndex") ShowSelectedRow();
    // The public key has no name of its own here: it is redrawn along with the fingerprint and the
    // message, so a change of the key has to be raised under one of these two names.
    if (all || property == "CertificateFingerprint" || property == "CertificateMessage") ShowCertificate();
    if (all || property == "ConnectMessage") {
        m_message->setText(ToQt(m_model.ConnectMessage()));
        m_message->setVisible(!m_model.ConnectMessage().empty());
    }
    if (all || property == "AnyServerSelected" || property == "VV1" || property == "VV2") {
        ShowColumns();
    }
}

void ServersPage::ShowServers()
{
    // While this is set, ShowColumns leaves the list's selection alone, should a change raised by
    // the model reach it before all rows are in place.
    m_fillingList = true;
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    // Reading Servers() rebuilds the records with new ids, so ids held by earlier rows no longer
    // count. That is why the list is emptied and filled again as a whole, and why the model is
    // read only once here.
    for (const engine::ListItem& server : m_model.Servers()) {
        auto* item = new QListWidgetItem(ToQt(server.Name1), m_list);
        item->setData(ServerItemDelegate::AddressRole, ToQt(server.Name2));
        item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(server.Ptr));
        item->setToolTip(controls::PlainToolTip(ToQt(server.Name2)));
    }
    ShowSelectedRow();
    // Has to be reset before ShowColumns, which otherwise would not clear the list's selection
    // when the model has no selected record.
    m_fillingList = false;
    ShowColumns();
}

void ServersPage::ShowSelectedRow()
{
    // A blocker restores the state it found, so when ShowServers calls this with the signals
    // already blocked, they stay blocked afterwards.
    const QSignalBlocker quiet(m_list);
    if (const std::optional<size_t> selected = m_model.SelectedIndex()) {
        // The model's index serves directly as the row, because ShowServers adds the rows in the
        // order of Servers() and the list is not sorted.
        m_list->setCurrentRow(static_cast<int>(*selected));
    } else {
        m_list->setCurrentItem(nullptr);
    }
}

void ServersPage::ShowColumns()
{
    const bool editing = m_model.AnyServerSelected();
    // With no selected record, a row left highlighted would not match the hidden editor. Clicking
    // that same row again would also not change the selection, so it could not open the entry.
    if (!editing && !m_fillingList) {
        const QSignalBlocker quiet(m_list);
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    }
    m_editor->setVisible(editing);
    m_splitter->setVisible(editing);
    auto* columns = static_cast<QHBoxLayout*>(layout());
    const GridLength listWidth = m_model.VV1();
    // Without the editor the list takes the whole page, whatever the splitter says.
    if (!editing || listWidth.unit != GridLength::Unit::Pixel) {
        // setFixedWidth sets both the minimum and the maximum, so both must be put back here;
        // otherwise the column would stay locked at the last dragged width.
        m_listColumn->setMinimumWidth(kMinimumListWidth);
        m_listColumn->setMaximumWidth(QWIDGETSIZE_MAX);
        columns->setStretchFactor(m_listColumn, 1);
    } else {
        // VV1 gives pixels once the splitter has moved: a first width of 300 and an offset of 40
        // make 340. The stretch goes to 0 so that the editor takes the remaining space.
        m_listColumn->setFixedWidth(static_cast<int>(listWidth.value));
        columns->setStretchFactor(m_listColumn, 0);
    }
    columns->setStretchFactor(m_editor, m_model.VV2().unit == GridLength::Unit::Star ? 1 : 0);
    UpdateSplitterRange();
}

void ServersPage::UpdateSplitterRange()
{
    // The offset is measured from the column's width before any drag.
    const double base = m_listColumn->width() - m_splitter->Value();
    m_splitter->SetMinimum(kMinimumListWidth - base);
    // On a narrow page the difference turns negative: at a width of 600 it is -100. The lower
    // bound of 0 keeps the undragged position within reach of the maximum.
    m_splitter->SetMaximum(std::max(0.0, width() - 60 - kMinimumEditorWidth - base));
}

void ServersPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The upper limit depends on the page's width, so it is worked out again on every resize,
    // after the base class has handled the event.
    UpdateSplitterRange();
}

void ServersPage::OnListSelection()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // An empty selection is passed on as no value, which the model ignores, so the entry in the
    // editor stays. The return also keeps first() from being called on an empty list.
    if (selected.isEmpty()) {
        m_model.SelectionChanged(std::nullopt);
        return;
    }
    // The id that ShowServers stored in the row identifies the record, so the model does not have
    // to rely on the row's position.
    m_model.SelectionChanged(selected.first()->data(Qt::UserRole).toULongLong());
}

}  // namespace parlix::pages
