// Lays out the chat page and connects it to its model, the chat view and the command processor.
#include "pages/chat/chat_page.h"

#include "commands/command_processor.h"
#include "engine/server.h"
#include "render/qt/chat_text_view.h"
#include "render/qt/topic_bar.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/theme.h"
#include "settings/ui_strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace parlix::pages {

namespace {

QString Caption(int index)
{
    return QString::fromStdU16String(settings::txt(index));
}

// The info bar's severities: 1 success, 2 warning, 3 error.
QString StateColour(int severity)
{
    switch (severity) {
    case 1: return QStringLiteral("#2e9d4f");
    case 2: return QStringLiteral("#d08a12");
    default: return QStringLiteral("#d04040");
    }
}

}  // namespace

ChatPage::ChatPage(engine::UiDispatcher& dispatcher, engine::SessionHooks* hooks,
                   std::shared_ptr<engine::SERVER> session, QWidget* parent)
    : QWidget(parent), m_model(std::make_unique<engine::ChatPageModel>(dispatcher, hooks))
{
    setObjectName(QStringLiteral("ChatPage"));
    BuildLayout();
    m_model->SetSession(std::move(session));
    m_model->SetView(this);
    m_model->SetPropertyChanged([this](std::string_view property) { Show(property); });
    SetLetterSize(settings::ReadRootInt(settings::keys::kLetterSize, settings::keys::kDefaultLetterSize));
    Show("");
}

ChatPage::~ChatPage()
{
    // The model closes the connection and joins the session thread; it must not call back
    // into widgets that are going away.
    m_model->SetPropertyChanged({});
    m_model->SetView(nullptr);
    m_model.reset();
}

void ChatPage::BuildLayout()
{
    m_serverName = new QLabel(this);
    QFont nameFont = m_serverName->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    nameFont.setBold(true);
    m_serverName->setFont(nameFont);
    m_state = new QLabel(this);
    m_reconnect = new QPushButton(Caption(27), this);
    m_disconnect = new QPushButton(Caption(24), this);
    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    m_topic = new render_qt::TopicBar(this);
    m_chat = new render_qt::ChatTextView(this);
    m_input = new QLineEdit(this);
    m_input->setPlaceholderText(Caption(25));
    m_input->setObjectName(QStringLiteral("InputTextBox"));
    const auto isDark = [] { return settings::EffectiveThemeIsDark(); };
    m_chat->SetThemeSource(isDark);
    m_topic->SetThemeSource(isDark);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(m_serverName);
    header->addWidget(m_state);
    header->addStretch(1);
    header->addWidget(m_reconnect);
    header->addWidget(m_disconnect);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(m_tabs);
    layout->addWidget(m_topic);
    layout->addWidget(m_chat, 1);
    layout->addWidget(m_input);

    connect(m_reconnect, &QPushButton::clicked, this, [this] { m_model->Connect(); });
    connect(m_disconnect, &QPushButton::clicked, this, [this] { m_model->CloseSession(); });
    connect(m_input, &QLineEdit::returnPressed, this, &ChatPage::SubmitInput);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_fillingTabs && index >= 0) {
            m_model->SetSelectedTabIndex(index);
        }
    });
}

void ChatPage::SetSessionClosedHandler(std::function<void()> handler)
{
    m_model->SetSessionClosedHandler(std::move(handler));
}

void ChatPage::SetLetterSize(int size)
{
    m_chat->SetLetterSize(size);
    m_topic->SetLetterSize(size);
}

void ChatPage::ApplyTheme()
{
    m_model->SelectWindow(m_model->SelectedTabIndex(), true);
    ShowTabs();
}

void ChatPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The session thread starts once the page is on screen, so its first lines have a view.
    if (!m_started) {
        m_started = true;
        m_model->SelectWindow(0, true);
        m_model->Connect();
    }
}

void ChatPage::SubmitInput()
{
    const QString text = m_input->text();
    m_input->clear();
    if (text.isEmpty() || !m_model->Session()) {
        return;
    }
    commands::RunCommand(*m_model, text.toStdU16String());
}

void ChatPage::Show(std::string_view property)
{
    const bool all = property.empty();
    if (all || property == "WindowList" || property == "SelectedTabIndex") ShowTabs();
    if (all || property == "Sev" || property == "ShowReconnectButton" || property == "ShowDisconnectButton") {
        ShowConnectionState();
    }
    if (all || property == "IsTopicVisible" || property == "Topic") m_topic->setVisible(m_model->IsTopicVisible());
    if (all) m_serverName->setText(QString::fromStdU16String(m_model->ServerName()));
}

void ChatPage::ShowTabs()
{
    m_fillingTabs = true;
    const std::vector<engine::ListItem> windows = m_model->WindowList();
    while (m_tabs->count() > static_cast<int>(windows.size())) {
        m_tabs->removeTab(m_tabs->count() - 1);
    }
    const bool dark = settings::EffectiveThemeIsDark();
    for (size_t i = 0; i < windows.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index >= m_tabs->count()) {
            m_tabs->addTab(QString());
        }
        m_tabs->setTabText(index, QString::fromStdU16String(windows[i].Name1));
        // A quiet tab keeps the style's text colour; unread ones take their marker colour.
        const engine::ItemColor colour = windows[i].ColorX();
        const bool quiet = colour.a < 255;
        const QColor text = quiet ? QColor()
                                  : (dark ? QColor(255 - colour.r, 255 - colour.g, 255 - colour.b)
                                          : QColor(colour.r, colour.g, colour.b));
        m_tabs->setTabTextColor(index, text);
    }
    m_tabs->setCurrentIndex(m_model->SelectedTabIndex());
    m_fillingTabs = false;
}

void ChatPage::ShowConnectionState()
{
    // The dot's colour tells the state: red without a connection, amber while registering,
    // green once registered.
    const std::shared_ptr<engine::SERVER>& session = m_model->Session();
    const QString where = session ? QStringLiteral("%1:%2").arg(QString::fromStdU16String(session->host)).arg(session->port)
                                  : QString();
    m_state->setText(QStringLiteral("<span style=\"color:%1\">\u25CF</span> %2")
                         .arg(StateColour(m_model->Sev()), where.toHtmlEscaped()));
    m_reconnect->setVisible(m_model->ShowReconnectButton());
    m_disconnect->setVisible(m_model->ShowDisconnectButton());
}

void ChatPage::AppendLine(std::string_view utf8Line, int style)
{
    m_chat->AppendLine(utf8Line, style);
}

void ChatPage::ReplaceLines(const std::vector<std::string_view>& utf8Lines)
{
    m_chat->ReplaceLines(utf8Lines);
}

void ChatPage::SetTopic(std::string_view utf8Topic)
{
    m_topic->SetTopic(utf8Topic);
}

void ChatPage::ScrollToEnd()
{
    m_chat->ScrollToEnd();
}

void ChatPage::FocusInput()
{
    m_input->setFocus(Qt::OtherFocusReason);
}

}  // namespace parlix::pages
