// Lays out the chat page and binds its controls to the view-model.
#include "pages/chat/chat_page.h"
#include "pages/chat/spell_source.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "commands/command_environment.h"
#include "controls/key_hint.h"
#include "controls/plain_text.h"
#include "controls/resizer.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "engine/session/ui_services.h"
#include "pages/chat/bouncer_networks_dialog.h"
#include "pages/chat/channel_list_dialog.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/chat_toolbar.h"
#include "pages/chat/chat_view_adapter.h"
#include "pages/chat/chatbot_dialog.h"
#include "pages/chat/colour_palette.h"
#include "pages/chat/connection_bar.h"
#include "pages/chat/find_bar.h"
#include "pages/chat/format_button_font.h"
#include "pages/chat/input_dialog.h"
#include "pages/chat/model/bouncer_networks_model.h"
#include "pages/chat/names_pane.h"
#include "pages/chat/nick_menu.h"
#include "pages/chat/query_file_drop.h"
#include "pages/chat/send_file_entry.h"
#include "pages/chat/suggestion_list.h"
#include "pages/chat/throttled_refresh.h"
#include "pages/chat/window_tab_bar.h"
#include "render/qt/chat_text_view.h"
#include "render/qt/topic_bar.h"
#include "settings/server_record.h"
#include "settings/settings_store.h"
#include "settings/theme.h"
#include "settings/time_column.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::pages {

namespace {

// UI string numbers of the page's captions.
enum Text {
    // The values index the string table that settings::txt reads through Caption, so a number here
    // must change together with that table. The order of the entries means nothing.
    kChannelListText = 58,
    kTopicText = 40,
    kLeaveText = 29,
    kSaveLogText = 52,
    kPauseResumeText = 46,
    kBoldText = 48,
    kItalicsText = 49,
    kUnderlineText = 50,
    kColorText = 51,
    kTypeHereText = 25,
    kSendText = 26,
    kJoinChannelText = 28,
    kChatbotText = 60,
};

// Rebuilding the names pane and the tabs at most this often keeps a flood cheap to show.
constexpr int kRefreshIntervalMs = 100;
// The names pane's width before the splitter is moved, in average characters, and the least
// the splitter leaves of it.
constexpr int kNamesPaneCharacters = 20;
// Counted in pixels, unlike the constant above, because BuildLayout subtracts it from a width it
// has already turned from characters into pixels.
constexpr int kNarrowestNamesPane = 60;

QString Caption(int index)
{
    return QString::fromStdU16String(settings::txt(index));
}

// The length is passed explicitly, so the view needs no terminating null, and the returned string
// holds its own copy of the characters.
QString ToQt(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The steps depend on each other: BuildLayout creates the widgets, the adapter takes three of
// them, and BindControls hands that adapter to the model. Nothing connects yet; the first
// showEvent starts the session.
ChatPage::ChatPage(engine::UiDispatcher& dispatcher, engine::SessionHooks* hooks,
                   std::shared_ptr<engine::SERVER> session, QWidget* parent)
    : QWidget(parent), m_viewModel(std::make_unique<ChatPageViewModel>(dispatcher, hooks, std::move(session)))
{
    setObjectName(QStringLiteral("ChatPage"));
    m_dark = settings::EffectiveThemeIsDark();
    // Both refreshers must exist before BindControls, because from then on a change the model
    // announces can make Show call Request on them.
    m_namesRefresh = std::make_unique<ThrottledRefresh>(this, kRefreshIntervalMs, [this] { ShowNames(); });
    m_tabsRefresh = std::make_unique<ThrottledRefresh>(this, kRefreshIntervalMs, [this] { ShowTabs(); });
    BuildLayout();
    m_adapter = std::make_unique<ChatViewAdapter>(m_chat, m_topic, m_input);
    BindControls();
    AddAccelerators();
    // An empty name stands for every property, so this one call fills the controls with the
    // model's starting values.
    Show("");
}

ChatPage::~ChatPage()
{
    // The view-model closes the connection and joins the session thread; nothing it announces
    // meanwhile may reach widgets that are going away.
    m_viewModel->SetPropertyChanged({});
    // The model was given a plain pointer to m_adapter, which goes away with the members of this
    // page, so the pointer is withdrawn while both still exist.
    m_viewModel->Page().SetView(nullptr);
    m_viewModel->Page().SetTicker({});
    // Destroyed in the body and not left to the members' turn: at this point the adapter, and the
    // child widgets that the QWidget destructor deletes, are still alive.
    m_viewModel.reset();
}

// Creates the widgets first and places them at the end, in one column: connection bar, tabs,
// toolbars, the chat row that takes the spare height, and the input row. BindControls and Show use
// the pointers set here without checking them.
void ChatPage::BuildLayout()
{
    m_infoBar = new ConnectionBar(this);
    QWidget* tabStrip = BuildTabStrip();
    // One toolbar for each kind of window. All three are built now and ShowWindowKind only
    // switches their visibility. The two flags are channel and query, so the server's bar has both
    // off.
    m_serverBar = BuildToolbar(QStringLiteral("ServerToolbar"), false, false);
    m_channelBar = BuildToolbar(QStringLiteral("ChannelToolbar"), true, false);
    m_queryBar = BuildToolbar(QStringLiteral("QueryToolbar"), false, true);

    m_topic = new render_qt::TopicBar(this);
    m_topic->setObjectName(QStringLiteral("TopicBar"));
    m_chat = new render_qt::ChatTextView(this);
    m_chat->setObjectName(QStringLiteral("ChatTextBlock"));
    // The session is asked for through a callback when it is needed, so the drop handler does not
    // hold on to the one known at this moment.
    new QueryFileDrop(m_chat->viewport(), [this] { return Session(); });
    m_find = new FindBar(m_chat);
    m_resizer = new controls::Resizer(this);
    m_resizer->SetOrientation(controls::SplitOrientation::Vertical);
    m_names = new NamesPane(this);
    m_input = new ChatInputBox(this);
    m_input->setPlaceholderText(Caption(kTypeHereText));
    // The nick test asks about the window shown at the time a word is checked. An earlier result
    // can therefore be out of date after a change of tab, which is why Show highlights the text
    // again then.
    m_input->EnableSpellChecking(CurrentSpellChecker,
                                 [this](std::u16string_view word) { return m_viewModel->IsNickOfShownWindow(word); });
    m_input->setAccessibleName(ToQt(settings::FormatUiMessage(settings::UiMessage::InputLineName)));
    m_names->setAccessibleName(ToQt(settings::FormatUiMessage(settings::UiMessage::NamesListName)));
    m_chat->setAccessibleName(ToQt(settings::FormatUiMessage(settings::UiMessage::ChatViewName)));
    m_topic->setAccessibleDescription(ToQt(settings::FormatUiMessage(settings::UiMessage::TopicBarDescription)));
    m_send = new QPushButton(Caption(kSendText), this);
    m_send->setObjectName(QStringLiteral("SendButton"));
    m_suggestions = new SuggestionList(this);
    m_dialog = new InputDialog(this);
    m_palette = new ColourPalette(this);
    connect(m_palette, &ColourPalette::Picked, this, &ChatPage::InsertColour);
    m_aiDialog = new ChatbotDialog(m_viewModel->Chatbot(), this);
    m_channelList = new ChannelListDialog(this);
    m_bouncerNetworks = new BouncerNetworksDialog(this);

    const int namesWidth = fontMetrics().averageCharWidth() * kNamesPaneCharacters;
    // The splitter's value is an offset that grows as the names pane shrinks. With an average
    // character 7 pixels wide the pane starts at 140, the value runs from -280 to 80, and at 80
    // the pane keeps its least width of 60.
    m_resizer->SetMinimum(-namesWidth * 2);
    m_resizer->SetMaximum(namesWidth - kNarrowestNamesPane);

    auto* chatColumn = new QVBoxLayout;
    chatColumn->setSpacing(4);
    chatColumn->addWidget(m_topic);
    chatColumn->addWidget(m_chat, 1);
    chatColumn->addWidget(BuildChatbotStrip());
    // The chat column, the splitter and the names pane.
    auto* grid = new QHBoxLayout;
    grid->setObjectName(QStringLiteral("Grid1"));
    grid->setSpacing(0);
    // Only the chat column has a stretch factor. The names pane gets a fixed width from
    // ShowNamesWidth, so a wider or narrower page changes the chat and leaves the pane as it was
    // set.
    grid->addLayout(chatColumn, 1);
    grid->addWidget(m_resizer);
    grid->addWidget(m_names);

    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(6);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_send);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addWidget(m_infoBar);
    layout->addWidget(tabStrip);
    layout->addWidget(m_serverBar);
    layout->addWidget(m_channelBar);
    layout->addWidget(m_queryBar);
    layout->addLayout(grid, 1);
    layout->addLayout(inputRow);
}

QWidget* ChatPage::BuildTabStrip()
{
    auto* strip = new QWidget(this);
    m_tabs = new WindowTabBar(strip);
    m_tabs->setObjectName(QStringLiteral("WindowTabs"));
    // Reached by Tab and F6, but a click on a tab leaves the focus where it was (the input).
    m_tabs->setFocusPolicy(Qt::TabFocus);
    m_addTab = new QToolButton(strip);
    m_addTab->setObjectName(QStringLiteral("AddTabButton"));
    m_addTab->setText(QStringLiteral("+"));
    m_addTab->setToolTip(Caption(kJoinChannelText));
    m_addTab->setAccessibleName(Caption(kJoinChannelText));
    m_addTab->setAutoRaise(true);
    m_addTab->setFocusPolicy(Qt::TabFocus);
    controls::SetButtonKeys(m_addTab, QKeySequence(Qt::CTRL | Qt::Key_J));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_tabs, 0, Qt::AlignBottom);
    row->addWidget(m_addTab, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return strip;
}

// Every bar gets the format, pause, log and chatbot buttons, and the two flags add the rest: topic
// for a channel, leave for a channel or query, channel list and join for all but a query. Buttons
// with the same job have the same name on each bar, which is what lets CheckOnEveryToolbar find
// them.
ChatToolbar* ChatPage::BuildToolbar(const QString& name, bool channel, bool query)
{
    auto* bar = new ChatToolbar(name, this);
    struct Format {
        int caption;
        const char* name;
        FormatCode code;
        Qt::Key key;  // with Ctrl, as other IRC clients type the codes
    };
    static const Format kFormats[] = {{kBoldText, "BoldButton", FormatCode::Bold, Qt::Key_B},
                                      {kItalicsText, "ItalicsButton", FormatCode::Italics, Qt::Key_I},
                                      {kUnderlineText, "UnderlineButton", FormatCode::Underline, Qt::Key_U},
                                      {kColorText, "ColorButton", FormatCode::Color, Qt::Key_K}};
    for (const Format& format : kFormats) {
        QToolButton* button = bar->AddButton(Caption(format.caption), QLatin1String(format.name),
                                             [this, bar, code = format.code] {
                                                 // Bold, italics and underline are complete as a
                                                 // single character and go in at once. A colour needs
                                                 // numbers first, so its button only opens the
                                                 // palette, and the Picked signal finishes the work
                                                 // in InsertColour.
                                                 if (code != FormatCode::Color) return InsertCode(code);
                                                 // Looked up by name when clicked, because the button
                                                 // does not exist yet while this callback is being
                                                 // passed to the call that creates it.
                                                 m_palette->OpenBelow(bar->Button(QStringLiteral("ColorButton")),
                                                                      m_viewModel->IsDark());
                                             });
        controls::SetButtonKeys(button, QKeySequence(Qt::CTRL | format.key));
        button->setFont(FormatButtonFont(button->font(), format.code, button->text()));
    }
    bar->AddSeparator();
    // Checkable so that it can show the paused state. ShowPaused sets the mark from the model on
    // all three bars, so they agree whichever one was clicked.
    bar->AddButton(Caption(kPauseResumeText), QStringLiteral("PauseButton"), [this] { Model().TogglePause(); })
        ->setCheckable(true);
    bar->AddButton(Caption(kSaveLogText), QStringLiteral("SaveLogButton"), [this] { SaveLog(); });
    bar->AddSeparator();
    // The callbacks below capture this reference, so they rely on the view-model keeping the same
    // object for as long as a button can be clicked.
    auto& actions = m_viewModel->ChannelActions();
    if (channel) bar->AddButton(Caption(kTopicText), QStringLiteral("TopicButton"), [&actions] { actions.TopicAction(); });
    if (channel || query) {
        controls::SetButtonKeys(
            bar->AddButton(Caption(kLeaveText), QStringLiteral("LeaveButton"), [&actions] { actions.Leave(); }),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    }
    if (!query) {
        bar->AddButton(Caption(kChannelListText), QStringLiteral("ChannelListButton"), [this, &actions] {
            // Opened before the list is requested, so the dialog is already up when "ChannelList"
            // changes make Show hand it the session.
            m_channelList->Open();
            actions.ChannelList();
        });
        // Ctrl+J belongs to "+", which every kind of window shows; the button names it too.
        bar->AddButton(Caption(kJoinChannelText), QStringLiteral("JoinButton"), [&actions] { actions.OpenJoinDialog(); })
            ->setToolTip(controls::WithKeys(Caption(kJoinChannelText), QKeySequence(Qt::CTRL | Qt::Key_J)));
    }
    if (query) {
        bar->AddButton(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::SendFileMenu)),
                       QStringLiteral("SendFileButton"), [this] { SendFileToShownQuery(this, Session()); });
    }
    // Behind a bouncer that offers its networks; usable once it says it does (ShowBouncerNetworks).
    if (!channel && !query) {
        bar->AddButton(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::BouncerNetworksButton)),
                       QStringLiteral("BouncerNetworksButton"), [this] {
                           // The dialog is pointed at the session before it appears. While it
                           // stays visible, ShowBouncerNetworks repeats this on later changes. The
                           // raise below matters when the dialog was already open behind another
                           // window.
                           if (Session()) m_bouncerNetworks->Follow(*Session());
                           m_bouncerNetworks->show();
                           m_bouncerNetworks->raise();
                       })
            ->setEnabled(false);
    }
    bar->AddStretch();
    // In a query: the chatbot starts afresh with this nick.
    if (query) {
        bar->AddButton(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::AiForgetConversation)),
                       QStringLiteral("ForgetChatbotButton"), [this] {
                           const auto& session = Session();
                           if (!session) return;
                           // The window is looked up at the click, since the one bar serves every
                           // query. A query's name is the other side's nick, and the conversation
                           // is dropped under that name. Without an active window nothing happens.
                           if (const auto window = engine::ActiveWindow(*session)) {
                               m_viewModel->Chatbot().ForgetConversation(window->name);
                           }
                       });
    }
    // The page's chatbot, at the same place whichever window is shown; checked while it runs.
    bar->AddButton(Caption(kChatbotText), QStringLiteral("ChatbotButton"), [this] {
        // A checkable button flips its own mark when clicked, whatever Toggle then decides, so the
        // mark is set again from the chatbot's real state right after.
        m_viewModel->Chatbot().Toggle();
        // Opening the dialog does not start it yet: the button keeps showing the chatbot's state.
        ShowChatbotRunning();
    })->setCheckable(true);
    return bar;
}

// Runs once, after the widgets and the adapter exist. Many callbacks here capture channelActions,
// a reference obtained from the view-model, so they must not run after the view-model is gone.
void ChatPage::BindControls()
{
    ChatPageViewModel& model = *m_viewModel;
    // A function and not a value: ApplyTheme only has to change m_dark, and the next reader sees
    // the new theme. The chat view and the topic bar get the same kind of source below.
    model.SetThemeSource([this] { return m_dark; });
    model.SetNamesWidthReader([this] { return static_cast<double>(m_names->width()); });
    model.Page().SetView(m_adapter.get());
    // From here on the changes the model announces reach the widgets through Show, by property
    // name.
    model.SetPropertyChanged([this](std::string_view property) { Show(property); });

    const auto isDark = [this] { return m_dark; };
    m_chat->SetThemeSource(isDark);
    BindChatLook();
    ApplyTimeColumn();
    m_topic->SetThemeSource(isDark);
    auto& channelActions = model.ChannelActions();
    const auto joinLink = [&channelActions](const QString& text) { channelActions.JoinChannel(text.toStdU16String()); };
    m_chat->SetLinkHandler(joinLink);
    m_topic->SetLinkHandler(joinLink);
    m_chat->SetUrlHandler([this](const QString& url) { OpenAddress(url); });
    m_topic->SetUrlHandler([this](const QString& url) { OpenAddress(url); });
    m_chat->SetWordMenuHandler([this](const QString& word, QPoint at) { return OpenNickMenuForWord(word, at); });
    channelActions.SetShowDialog([this] { OpenDialog(); });
    model.Chatbot().SetShowDialog([this] { m_aiDialog->Open(); });
    channelActions.SetOpenTopicBar([this] {
        m_topicOpened = true;
        ShowTopicBar();
    });
    // The scroll step runs once the lines drawn in one turn of the event loop are laid out.
    m_adapter->SetLineDrawnHandler([this] {
        // Lines drawn in the same turn share one step: the first arms the timer and the others
        // find the flag set. With 50 lines in one turn ScrollStep runs once. The flag is cleared
        // before the step, so a line drawn during it can arm the next.
        if (m_scrollStepPending) return;
        m_scrollStepPending = true;
        QTimer::singleShot(0, this, [this] {
            m_scrollStepPending = false;
            // The hold lasts for this one step only; left on, it would also apply to whatever
            // moves the view afterwards.
            m_adapter->SetHoldReadingPosition(true);
            Model().ScrollStep();
            m_adapter->SetHoldReadingPosition(false);
        });
    });

    connect(m_tabs, &WindowTabBar::currentChanged, this, [this](int index) {
        // Refilling the bar in ShowTabs can change its current tab too. The flag keeps that from
        // going back to the model as if the user had chosen a tab, and the index test drops the -1
        // a tab bar reports when it has no current tab.
        if (!m_fillingTabs && index >= 0) Model().SetSelectedTabIndex(index);
    });
    connect(m_tabs, &WindowTabBar::tabCloseRequested, this,
            [this](int index) { Model().CloseTab(m_tabs->TabWindow(index)); });
    connect(m_addTab, &QToolButton::clicked, this, [&channelActions] { channelActions.OpenJoinDialog(); });
    connect(m_infoBar->ReconnectButton(), &QPushButton::clicked, this, [this] { Model().Connect(); });
    connect(m_infoBar->DisconnectButton(), &QPushButton::clicked, this, [this] { Model().CloseSession(); });
    connect(m_infoBar->StopButton(), &QPushButton::clicked, this, [this] { Model().StopReconnect(); });
    connect(m_infoBar->TrustButton(), &QPushButton::clicked, this, [this] { TrustRefusedCertificate(); });
    // A few ticks a second keep the countdown's seconds and the waiting lines current.
    m_ticker = new QTimer(this);
    m_ticker->setInterval(250);
    connect(m_ticker, &QTimer::timeout, this, [this] { Model().Tick(); });
    // The timer is not started here. The model says through this callback when it needs ticks and
    // when it no longer does, so an idle page is not woken four times a second.
    Model().SetTicker([this](bool running) {
        if (running) {
            m_ticker->start();
        } else {
            m_ticker->stop();
        }
    });

    connect(m_input, &ChatInputBox::returnPressed, this, &ChatPage::SubmitInput);
    connect(m_send, &QPushButton::clicked, this, &ChatPage::SubmitInput);
    connect(m_input, &ChatInputBox::TextChanged, this, &ChatPage::OnInputTextChanged);
    m_input->SetKeyHandler([this](int key) { return OnInputKey(key); });
    connect(m_suggestions, &SuggestionList::Picked, this, [this](const QString& suggestion) {
        // The list is closed after the text goes in, so that a list filled again in answer to the
        // new text does not stay open.
        m_input->setText(suggestion);
        CloseSuggestions();
        m_input->setFocus();
    });

    connect(m_names, &NamesPane::MenuRequested, this, &ChatPage::OpenNickMenu);
    connect(m_names, &NamesPane::NickActivated, this,
            [this](const engine::ListItem& item) { m_viewModel->NickActions().OpenPrivate(item); });
    // The splitter does not size the pane itself. Its value goes to the view-model, and the V1 or
    // VV1 change coming back makes ShowNamesWidth set the width.
    connect(m_resizer, &controls::Resizer::ValueChanged, this,
            [this](controls::Resizer* bar) { m_viewModel->SetV1(bar->Value()); });
    // Each edit goes to the model at once, which is why DialogAccept below is called without any
    // text.
    connect(m_dialog, &InputDialog::TextEdited, this,
            [&channelActions](const QString& text) { channelActions.Seti2(text.toStdU16String()); });
    connect(m_dialog, &QDialog::accepted, this, [&channelActions] { channelActions.DialogAccept(); });
    connect(m_channelList, &ChannelListDialog::JoinRequested, this,
            [&channelActions](const QString& channel) { channelActions.JoinChannel(channel.toStdU16String()); });
    BindBouncerNetworks();
}

void ChatPage::BindBouncerNetworks()
{
    connect(m_bouncerNetworks, &BouncerNetworksDialog::OpenRequested, this, [this](std::size_t row) {
        // The opener is tested before the network is bound, since without it there would be nobody
        // to take the new session. The row counts in the session's own list, so the session is
        // fetched anew for each request.
        if (!Session() || !m_sessionOpener) return;
        if (auto bound = OpenBouncerNetwork(*Session(), row)) m_sessionOpener(std::move(bound));
    });
    connect(m_bouncerNetworks, &BouncerNetworksDialog::RemoveRequested, this, [this](std::size_t row) {
        if (Session()) RemoveBouncerNetwork(*Session(), row);
    });
    connect(m_bouncerNetworks, &BouncerNetworksDialog::AddRequested, this, [this](const QString& name, const QString& host) {
        if (Session()) AddBouncerNetwork(*Session(), name.toStdU16String(), host.toStdU16String());
    });
}

void ChatPage::ShowBouncerNetworks()
{
    const auto& session = Session();
    // Both a live connection and the bouncer's offer are needed, so the button is disabled again
    // when the connection drops.
    const bool offered = session && session->IsConnected() && OffersBouncerNetworks(*session);
    // Only the server's bar has this button, as BuildToolbar adds it when both of its flags are
    // off.
    if (QToolButton* button = m_serverBar->Button(QStringLiteral("BouncerNetworksButton"))) button->setEnabled(offered);
    if (session && m_bouncerNetworks->isVisible()) m_bouncerNetworks->Follow(*session);
}

void ChatPage::SetSessionClosedHandler(std::function<void()> handler)
{
    Model().SetSessionClosedHandler(std::move(handler));
}

void ChatPage::SetUiServices(engine::UiServices* services)
{
    // May be null; SubmitInput, SaveLog and OpenAddress then use the desktop's current services.
    // The pointer is only kept, never deleted here, so the object has to outlive its use by the
    // page.
    m_services = services;
}

void ChatPage::SetLetterSize(int size)
{
    m_viewModel->SetLetterSize(size);
    // Applied even when the setting already held it: the settings page stores it first.
    ApplyLetterSizeToViews(size);
}

void ChatPage::ApplyLetterSizeToViews(int size)
{
    m_chat->SetLetterSize(size);
    m_topic->SetLetterSize(size);
    // The names and the input read at the same size as the chat they go with.
    for (QWidget* widget : {static_cast<QWidget*>(m_names), static_cast<QWidget*>(m_input)}) {
        // The widget's font is copied and given a new size alone, so its family and weight stay as
        // they were.
        QFont font = widget->font();
        font.setPixelSize(size);
        widget->setFont(font);
    }
}

void ChatPage::ApplyTheme()
{
    // Must come first, because the views read this flag through their theme source while the lines
    // are drawn again.
    m_dark = settings::EffectiveThemeIsDark();
    // Lines keep the colours they were drawn with, so the shown window is drawn again.
    Model().SelectWindow(Model().SelectedTabIndex(), true);
    // These three hold colours taken when they were last filled, from the palette or from m_dark,
    // so they are filled again and not merely repainted.
    ShowTabs();
    ShowNames();
    ShowConnectionState();
}

void ChatPage::ApplyTimeColumn()
{
    // Read from the settings on each call, so calling this again after a change of the settings is
    // enough to show it.
    const settings::TimeColumn column = settings::ReadTimeColumn();
    m_chat->SetTimeColumn(column.shown, column.format);
    ApplyChatLook();
}

void ChatPage::FlushPendingUpdates()
{
    // Brings the names and tabs up to date at once, where the throttle could otherwise hold a
    // change back for up to 100 ms.
    m_namesRefresh->Flush();
    m_tabsRefresh->Flush();
}

void ChatPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done at every showing and not just the first, since another page may have named the main
    // window in the meantime.
    ShowTitle();
    // The session starts once the page is on screen, so its first lines have a view.
    if (m_started) return;
    // From now on a showing ends at the test above, so coming back to this page neither connects
    // again nor changes the selected window.
    m_started = true;
    // The first window is selected before connecting, so the lines that the connection produces go
    // to a window that is on display.
    Model().SelectWindow(0, true);
    Model().Connect();
    m_input->setFocus(Qt::OtherFocusReason);
}

void ChatPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list is placed relative to the input box and does not follow it by itself, so it is
    // placed anew after each change of size.
    if (m_suggestions->isVisible()) m_suggestions->OpenAbove(m_input);
}

void ChatPage::SubmitInput()
{
    const QString text = m_input->text();
    // Cleared before the lines run; a paste the user did not want sent comes back.
    m_input->clear();
    // Handed over before every submission, because the desktop's current services can differ from
    // one to the next. Services given to the page come first.
    m_viewModel->SetUiServices(m_services ? m_services : commands::CurrentDesktopServices());
    if (!m_viewModel->SubmitInput(text.toStdU16String())) m_input->setText(text);
}

void ChatPage::InsertCode(FormatCode code)
{
    // The enum's value is the control character itself, so the cast yields a string of one
    // character. The same character turns the format on and off and therefore serves as both
    // opening and closing code.
    const std::u16string open(1, static_cast<char16_t>(code));
    ApplyFormat(open, open);
}

void ChatPage::InsertColour(int foreground, int background)
{
    // The opening code carries the picked colours, while the closing one is the bare colour
    // character, which ends the colouring in IRC text.
    ApplyFormat(ColourCode(foreground, background), std::u16string(1, static_cast<char16_t>(FormatCode::Color)));
}

void ChatPage::ApplyFormat(const std::u16string& open, const std::u16string& close)
{
    // The qualified name is needed, as the member of the same name hides the free function.
    // Selection offsets count UTF-16 units, the same units as the string passed along, so they fit
    // without conversion. With no selection both offsets are the caret.
    const InputEdit edit = pages::ApplyFormat(m_input->text().toStdU16String(), m_input->selectionStart(),
                                              m_input->selectionEnd(), open, close);
    m_input->setText(QString::fromStdU16String(edit.text));
    // Has to follow setText, which leaves the caret at the end of the text.
    m_input->setCursorPosition(edit.caret);
    m_input->deselect();
    m_input->setFocus(Qt::OtherFocusReason);
}

void ChatPage::SaveLog()
{
    m_viewModel->SetUiServices(m_services ? m_services : commands::CurrentDesktopServices());
    const auto& session = Session();
    if (!session) return;
    const auto window = engine::ActiveWindow(*session);
    // With no active window the log takes the host's name, so there is a name in either case.
    const std::u16string name = window ? window->name : session->host;
    m_viewModel->SaveLog(m_chat->ExportFormattedText(), name);
}

// Receives every change the model announces. An empty name satisfies each test made through "is"
// but none of the direct comparisons with "property", so the steps guarded by those run for a real
// change and not for the first full filling. A new property needs an entry here to reach the
// screen.
void ChatPage::Show(std::string_view property)
{
    const bool all = property.empty();
    const auto is = [&](std::initializer_list<std::string_view> names) {
        return all || std::find(names.begin(), names.end(), property) != names.end();
    };
    // A topic bar the user opened by hand counts for the window it was opened in, so the next
    // channel does not inherit it.
    if (property == "SelectedTabIndex") m_topicOpened = false;
    if (is({"SelectedTabIndex"})) ShowTabs();
    // Another window has other nicks, which the spell checking leaves alone.
    if (property == "SelectedTabIndex" && m_input->Spelling()) m_input->Spelling()->rehighlight();
    // The window list can change many times a second in a flood, so its refresh waits for the
    // throttle, while a change of tab above is drawn at once.
    if (is({"WindowList"})) m_tabsRefresh->Request();
    if (is({"IsServerVisible", "IsChannelVisible", "IsQueryVisible", "IsOpenRight"})) ShowWindowKind();
    if (is({"IsTopicVisible", "Topic"})) ShowTopicBar();
    if (is({"Names"})) m_namesRefresh->Request();
    if (is({"Names", "SelectedTabIndex", "Sev"})) ApplyNickColours();
    if (is({"IsPaused"})) ShowPaused();
    if (is({"BouncerNetworks", "Sev"})) ShowBouncerNetworks();
    // Another of the user's clients read a window: the one shown shows the marker where it is now.
    if (property == "ReadMarker") ShowReadMarkerOf(m_adapter->ShownStore());
    if (is({"Sev", "ShowReconnectButton", "ShowDisconnectButton", "ServerName", "Away", "RefusedCertificate"})) {
        ShowConnectionState();
    }
    if (is({"ReconnectCountdown", "WaitingLines"})) ShowConnectionNote();
    if (is({"Suggestions"})) ShowFilteredSuggestions();
    if (is({"LetterSize"})) ApplyLetterSizeToViews(m_viewModel->LetterSize());
    if (is({"V1", "VV1"})) ShowNamesWidth();
    if (is({"i1", "i2", "InputSuggestions"})) ShowDialogTexts(property);
    if (is({"XAI_Server", "XAI_APIKey", "XAI_Model", "XAI_AnswerOnly", "XAI_MaxPerHour", "XAI_RequestTimeout",
            "XAI_Local", "XAI_Conversation", "XAI_PerNickPerMinute", "XAI_AnswerPrefix", "XAI_AnswerLines",
            "XAI_TestResult", "XAI_Stream"})) {
        m_aiDialog->Show(property);
    }
    if (is({"IsChatbotRunning"})) ShowChatbotRunning();
    if (is({"XAI_RequestsThisHour"})) ShowChatbotCount();
    if (is({"XAI_Activity", "SelectedTabIndex", "WindowList"})) ShowChatbotActivity();
    if (is({"NotifyList"})) emit NotifyListChanged();
    // A direct comparison, so the constructor's full filling does not point the dialog at a
    // session whose list nobody has asked for.
    if (property == "ChannelList" && Session()) m_channelList->Follow(*Session());
    if (is({"SelectedTabIndex", "WindowList"})) ShowTitle();
}

void ChatPage::ShowTitle()
{
    // Only the page on screen names the main window; another page's change leaves it alone.
    if (!isVisible()) return;
    const std::shared_ptr<engine::SERVER> session = Model().Session();
    if (!session) return;
    // For the nick anna, a session tab named Home and the window #qt the title becomes "anna @
    // Home / #qt - Parlix". Without an active window the part from the slash to the channel is
    // left out.
    QString title = ToQt(session->Identity().nick) + QStringLiteral(" @ ") + ToQt(engine::SessionTabName(*session));
    // Inside this block the local variable hides QWidget::window(), so the call that sets the
    // title has to stay outside it.
    if (const std::shared_ptr<engine::IRCWINDOW> window = engine::ActiveWindow(*session)) {
        title += QStringLiteral(" / ") + ToQt(window->name);
    }
    // Names come from the network: the title is plain text, so no markup reaches it.
    window()->setWindowTitle(title + QStringLiteral(" - Parlix"));
}

void ChatPage::ShowWindowKind()
{
    engine::ChatPageModel& model = Model();
    m_serverBar->setVisible(model.IsServerVisible());
    m_channelBar->setVisible(model.IsChannelVisible());
    m_queryBar->setVisible(model.IsQueryVisible());
    const bool open = m_viewModel->IsOpenRight();
    // The pane of a newly shown channel is filled at once, not at the next refresh.
    if (open && (!m_names->isVisible() || m_namesRefresh->IsPending())) {
        // Requested first so that the flush has something to run even when no refresh was waiting.
        // Both happen before the pane is made visible, so it does not appear with the previous
        // channel's nicks.
        m_namesRefresh->Request();
        m_namesRefresh->Flush();
    }
    m_names->setVisible(open);
    m_resizer->setVisible(open);
}

void ChatPage::ShowTabs()
{
    const std::vector<engine::ListItem> windows = Model().WindowList();
    std::vector<WindowTab> tabs;
    tabs.reserve(windows.size());
    for (const engine::ListItem& window : windows) {
        WindowTab tab;
        tab.ptr = window.Ptr;
        // Window names come from the network: shown as they are, never as markup or shortcuts.
        const QString name = ToQt(window.Name1);
        tab.caption = controls::PlainCaption(name);
        tab.toolTip = controls::PlainToolTip(name);
        // A quiet tab (half transparent black) takes the theme's text colour; unread ones their
        // marker colour, which reads on light and dark backgrounds alike.
        const engine::ItemColor colour = window.ColorX();
        // The alpha value alone decides: anything below 255 counts as quiet and its red, green and
        // blue are ignored, while a fully opaque colour is used as it is.
        tab.textColor = colour.a < 255 ? palette().color(QPalette::WindowText) : QColor(colour.r, colour.g, colour.b);
        tabs.push_back(std::move(tab));
    }
    // Set around the refill so that the currentChanged handler in BindControls ignores the signals
    // it raises. Those arrive during the call itself, so a plain flag is enough.
    m_fillingTabs = true;
    m_tabs->ShowWindows(tabs, Model().SelectedTabIndex());
    m_fillingTabs = false;
}

void ChatPage::ShowNames()
{
    m_names->SetItems(m_viewModel->Names());
    m_names->SetHeader(ToQt(m_viewModel->NamesHeader()));
}

void ChatPage::ShowNamesWidth()
{
    const GridLength width = m_viewModel->VV1();
    // A width in pixels comes from the view-model and is cut to whole pixels, 139.8 becoming 139.
    // With any other unit the pane gets its default of 20 average characters.
    if (width.unit == GridLength::Unit::Pixel) {
        m_names->setFixedWidth(static_cast<int>(width.value));
    } else {
        m_names->setFixedWidth(fontMetrics().averageCharWidth() * kNamesPaneCharacters);
    }
}

void ChatPage::ShowConnectionState()
{
    engine::ChatPageModel& model = Model();
    m_infoBar->SetSeverity(model.Sev(), m_dark);
    m_infoBar->SetTitle(ToQt(model.ServerName()));
    const auto& session = Session();
    // A failed attempt says why; otherwise the bar names where the session connects.
    const std::u16string problem = model.ConnectionProblem();
    if (!problem.empty()) {
        m_infoBar->SetMessage(ToQt(problem));
    } else {
        m_infoBar->SetMessage(session ? QStringLiteral("%1:%2").arg(ToQt(session->host)).arg(session->port) : QString());
    }
    m_infoBar->ReconnectButton()->setVisible(model.ShowReconnectButton());
    m_infoBar->DisconnectButton()->setVisible(model.ShowDisconnectButton());
    m_infoBar->SetAway(session && session->away && model.Sev() == 1);
    // Offered only when there is a refused certificate and the session can be reconnected, because
    // trusting it leads straight to a new connection.
    m_infoBar->TrustButton()->setVisible(!model.RefusedCertificate().empty() && model.ShowReconnectButton());
}

// The user trusts the certificate the last connection refused: the session connects with it
// pinned, and the server entry it came from keeps the pin.
void ChatPage::TrustRefusedCertificate()
{
    const auto& session = Session();
    // Checked again at the click, as the state may have changed since the button was last shown or
    // hidden.
    if (!session || Model().RefusedCertificate().empty()) return;
    const std::string pin = Model().RefusedCertificate();
    std::vector<settings::ServerRecord> records = settings::ReadServers();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The session's entry is recognised by name and addresses together, and only the first
        // match is changed. If the entry was renamed or edited since, none matches: no pin is
        // stored, yet the session still connects with it through the call at the end.
        if (records[i].name != session->displayName || records[i].address != session->addresses) continue;
        records[i].certificatePin = engine::ToUtf16(pin);
        settings::WriteServer(i, records[i]);
        settings::SaveSettings();
        break;
    }
    Model().TrustRefusedCertificate();
}

void ChatPage::ShowConnectionNote()
{
    engine::ChatPageModel& model = Model();
    const int countdown = model.ReconnectCountdown();
    const std::size_t waiting = model.WaitingLines();
    std::u16string note;
    // The countdown goes before the waiting lines: with 12 seconds left and 3 lines waiting, only
    // the reconnection is mentioned. When neither applies the note stays empty, which clears the
    // earlier one.
    if (countdown > 0) {
        const std::u16string seconds = QString::number(countdown).toStdU16String();
        note = settings::FormatUiMessage(settings::UiMessage::ReconnectingIn, {seconds});
    } else if (waiting > 0) {
        const std::u16string lines = QString::number(waiting).toStdU16String();
        note = settings::FormatUiMessage(settings::UiMessage::LinesWaiting, {lines});
    }
    m_infoBar->SetNote(ToQt(note));
    m_infoBar->StopButton()->setVisible(countdown > 0);
}

void ChatPage::ShowTopicBar()
{
    // Shown when the model wants it, or when the user opened it in a channel. The second test
    // keeps a bar opened by hand away from server and query windows.
    m_topic->setVisible(Model().IsTopicVisible() || (m_topicOpened && Model().IsChannelVisible()));
}

void ChatPage::ShowPaused()
{
    CheckOnEveryToolbar(QStringLiteral("PauseButton"), Model().IsPaused());
}

void ChatPage::CheckOnEveryToolbar(const QString& buttonName, bool checked)
{
    for (ChatToolbar* bar : {m_serverBar, m_channelBar, m_queryBar}) {
        // A bar without this button is passed over. Hidden bars are set as well, so their state is
        // already right when ShowWindowKind shows them.
        if (QToolButton* button = bar->Button(buttonName)) button->setChecked(checked);
    }
}

void ChatPage::ShowDialogTexts(std::string_view property)
{
    const auto& actions = m_viewModel->ChannelActions();
    // The empty name of a full filling matches none of these tests; OpenDialog puts the texts in
    // when the dialog is needed.
    if (property == "i1") m_dialog->SetPrompt(actions.i1());
    // The dialog writes i2 back as the user types; only a change from elsewhere is shown.
    if (property == "i2" && m_dialog->Text() != actions.i2()) m_dialog->SetText(actions.i2());
    if (property == "InputSuggestions") m_dialog->SetSuggestions(actions.InputSuggestions());
}

void ChatPage::OpenDialog()
{
    const auto& actions = m_viewModel->ChannelActions();
    m_dialog->SetPrompt(actions.i1());
    m_dialog->SetSuggestions(actions.InputSuggestions());
    m_dialog->SetText(actions.i2());
    // Returns at once and does not wait for an answer. The accepted signal bound in BindControls
    // brings the result to DialogAccept.
    m_dialog->open();
    m_dialog->TextBox()->setFocus(Qt::OtherFocusReason);
}

void ChatPage::OnInputTextChanged(const QString& text)
{
    using Change = CommandSuggestionSwitch::Change;
    const Change change = m_viewModel->InputTextChanged(text.toStdU16String());
    if (change == Change::Closed) m_suggestions->hide();
    // None means the list neither opened nor closed, but the typed text is different, so what it
    // shows is filtered again.
    if (change == Change::None) ShowFilteredSuggestions();
    // Opened: the "Suggestions" change has filled and shown the list.
}

void ChatPage::ShowFilteredSuggestions()
{
    const auto& model = *m_viewModel;
    const QString typed = m_input->text();
    std::vector<std::u16string> shown;
    for (auto& suggestion : model.Suggestions()) {
        // Keeps the suggestions that begin with the typed text, whatever the case: "/JO" keeps
        // "/join" and drops "/part". An empty box is a prefix of everything and keeps them all.
        if (ToQt(suggestion).startsWith(typed, Qt::CaseInsensitive)) shown.push_back(std::move(suggestion));
    }
    // The list stays open for the model while nothing matches; it shows again when something does.
    if (!model.SuggestionListOpen() || shown.empty()) {
        m_suggestions->hide();
        return;
    }
    m_suggestions->SetSuggestions(shown);
    m_suggestions->OpenAbove(m_input);
}

void ChatPage::CloseSuggestions()
{
    // Hiding the widget alone would not last: the view-model has its own open state, and while
    // that is set the next ShowFilteredSuggestions could show the list again.
    m_suggestions->hide();
    m_viewModel->SuggestionListClosed();
}

void ChatPage::OpenNickMenu(QPoint globalPosition)
{
    // The menu's actions work on the captured nicks, so the capture has to succeed before a menu
    // is built. When it is refused no menu appears.
    if (!m_viewModel->NickActions().CaptureSelection(m_names->SelectedItems())) return;
    PopUpNickMenu(globalPosition);
}

void ChatPage::PopUpNickMenu(QPoint globalPosition)
{
    // Only the latest menu is kept. The old one is deleted from the event loop and not here, as it
    // may still be finishing the event that led to this call.
    if (m_nickMenu) m_nickMenu->deleteLater();
    m_nickMenu = BuildNickMenu(m_viewModel->NickActions(), this);
    m_nickMenu->addSeparator();
    AddSendFileEntry(m_nickMenu, Session(), m_viewModel->NickActions().SelectedNicks());
    m_nickMenu->popup(globalPosition);
}

bool ChatPage::OpenNickMenuForWord(const QString& word, QPoint globalPosition)
{
    const auto& session = Session();
    if (!session) return false;
    const std::u16string nick = word.toStdU16String();
    // The same items the names pane shows, so the menu acts on a nick exactly as it does there.
    for (const engine::ListItem& item : m_viewModel->Names()) {
        // Names are compared through the session and not as plain strings, so its idea of equal
        // nicks decides.
        if (!session->SameName(item.Name2, nick)) continue;
        const engine::ListItem chosen[] = {item};
        if (!m_viewModel->NickActions().CaptureSelection(chosen)) return false;
        PopUpNickMenu(globalPosition);
        return true;
    }
    // A word that is no entry of the names may still be the other side of the shown query. Any
    // other window or word ends here with false, meaning that no menu was opened.
    const auto query = engine::AsQuery(engine::ActiveWindow(*session));
    if (!query || !session->SameName(query->name, nick)) return false;
    engine::ListItem peer;
    // The peer has no item of its own in this case, so one is made up with both names filled, like
    // those the names pane supplies to the same actions.
    peer.Name1 = peer.Name2 = query->name;
    const engine::ListItem chosen[] = {peer};
    if (!m_viewModel->NickActions().CaptureSelection(chosen)) return false;
    PopUpNickMenu(globalPosition);
    return true;
}

void ChatPage::OpenAddress(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    // IRC links stay inside the program only when an opener has been set. Without one they go to
    // the desktop like other addresses, and if there are no services either, the click does
    // nothing.
    if (m_ircLinkOpener && (scheme == u"irc" || scheme == u"ircs")) {
        m_ircLinkOpener(url);
        return;
    }
    engine::UiServices* services = m_services ? m_services : commands::CurrentDesktopServices();
    if (services) services->OpenWithDesktop(url.toStdU16String());
}

}  // namespace parlix::pages
