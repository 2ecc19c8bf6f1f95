// The chat page's "AIChat" dialog: the chatbot's service, address, key, model and limits.
#include "pages/chat/chatbot_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ai/services.h"
#include "pages/chat/model/chatbot_view_model.h"
#include "settings/settings_keys.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::pages {

namespace {

// Positions in the table that settings::txt reads. kChatbotText is used twice, for the window
// title and for the bold heading inside the dialog.
constexpr int kCancelText = 5;
constexpr int kAddressText = 21;
constexpr int kChatbotText = 60;
// The selector's entries after "own server", in the order of ai::SelectorAddress.
constexpr const char* kServiceNames[] = {"OpenAI", "DeepSeek", "Anthropic", "Gemini"};
// More requests than one a second is beyond what any service allows a key.
constexpr int kMostPerHour = 3600;

// Looks up a numbered text and converts it from UTF-16 to the QString that the widgets take.
QString Caption(int index)
{
    return QString::fromStdU16String(settings::txt(index));
}

// Does the same for texts that are addressed by a UiMessage value instead of a number.
QString Message(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

// The object name lets a box be found by name from outside, and the shared minimum width keeps the
// form's text boxes aligned and wide enough for an address.
QLineEdit* NewTextBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(360);
    return box;
}

// Sets the range before any handler is connected. Raising the lowest value above the spin box's
// initial 0 changes its value, and that change must not reach the view-model as if it were an
// edit.
QSpinBox* NewNumberBox(const char* name, int lowest, int highest, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(lowest, highest);
    return box;
}

// Sets a text box without moving its caret while the user types in it.
void ShowText(QLineEdit* box, const std::u16string& text)
{
    // setText puts the caret at the end, even for equal text. Each typed character goes to the
    // view-model and may come back through Show, so without the comparison a user who types in the
    // middle of an address would be thrown to its end.
    const QString shown = QString::fromStdU16String(text);
    if (box->text() != shown) box->setText(shown);
}

}  // namespace

// Builds the widgets, lays out the form and wires each field to its property. It reads no property
// values, so the fields hold their defaults until Open or Show runs. The view-model is kept by
// reference and must outlive the dialog.
ChatbotDialog::ChatbotDialog(ChatbotViewModel& model, QWidget* parent)
    : QDialog(parent),
      m_viewModel(model),
      m_service(new QComboBox(this)),
      m_address(NewTextBox("ServerAddress", this)),
      m_key(NewTextBox("ApiKey", this)),
      m_model(NewTextBox("Model", this)),
      m_answerOnly(NewTextBox("AnswerOnly", this)),
      m_perHour(new QSpinBox(this)),
      m_requestTimeout(new QSpinBox(this)),
      m_conversation(NewNumberBox("Conversation", settings::keys::kFewestAiConversation,
                                  settings::keys::kMostAiConversation, this)),
      m_perNickPerMinute(NewNumberBox("PerNickPerMinute", settings::keys::kFewestAiPerNickPerMinute,
                                      settings::keys::kMostAiPerNickPerMinute, this)),
      m_answerPrefix(NewTextBox("AnswerPrefix", this)),
      m_answerLines(NewNumberBox("AnswerLines", settings::keys::kFewestAiAnswerLines,
                                 settings::keys::kMostAiAnswerLines, this)),
      m_stream(new QCheckBox(Message(settings::UiMessage::AiStreamCaption), this))
{
    m_stream->setObjectName(QStringLiteral("Stream"));
    setObjectName(QStringLiteral("AIChat"));
    setWindowTitle(Caption(kChatbotText));
    setWindowModality(Qt::WindowModal);

    m_service->setObjectName(QStringLiteral("ServiceSelector"));
    // The position in the selector is the service index passed to SelectService. "Own server" is
    // 0, the four names take 1 to 4 and the local service comes last at 5, which has to agree with
    // ai::kLocalServiceIndex. A new name therefore has to be added in step with the ai module.
    m_service->addItem(Message(settings::UiMessage::AiOwnServer));
    for (const char* name : kServiceNames) m_service->addItem(QLatin1String(name));
    m_service->addItem(Message(settings::UiMessage::AiLocalService));
    // A secret: shown masked, and a masked box lets nothing copy it out.
    m_key->setEchoMode(QLineEdit::Password);
    m_perHour->setObjectName(QStringLiteral("PerHour"));
    // Runs before valueChanged is connected below, so moving the box from 0 to its lowest value of
    // 1 does not overwrite the stored limit.
    m_perHour->setRange(1, kMostPerHour);
    m_requestTimeout->setObjectName(QStringLiteral("RequestTimeout"));
    m_requestTimeout->setRange(settings::keys::kShortestAiRequestTimeout, settings::keys::kLongestAiRequestTimeout);

    auto* heading = new QLabel(Caption(kChatbotText), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto* form = new QFormLayout;
    form->setSpacing(8);
    form->addRow(Message(settings::UiMessage::AiServiceCaption), m_service);
    form->addRow(Caption(kAddressText), m_address);
    form->addRow(Message(settings::UiMessage::AiKeyCaption), m_key);
    form->addRow(Message(settings::UiMessage::AiModelCaption), m_model);
    form->addRow(Message(settings::UiMessage::AiAnswerOnlyCaption), m_answerOnly);
    form->addRow(Message(settings::UiMessage::AiPerHourCaption), m_perHour);
    form->addRow(Message(settings::UiMessage::AiRequestTimeoutCaption), m_requestTimeout);
    form->addRow(Message(settings::UiMessage::AiConversationCaption), m_conversation);
    form->addRow(Message(settings::UiMessage::AiPerNickPerMinuteCaption), m_perNickPerMinute);
    form->addRow(Message(settings::UiMessage::AiAnswerPrefixCaption), m_answerPrefix);
    form->addRow(Message(settings::UiMessage::AiAnswerLinesCaption), m_answerLines);
    form->addRow(QString(), m_stream);

    auto* buttons = new QDialogButtonBox(this);
    m_start = buttons->addButton(Message(settings::UiMessage::AiStart), QDialogButtonBox::AcceptRole);
    m_start->setObjectName(QStringLiteral("PrimaryButton"));
    // Enter in a text box presses the default button, so it starts the chatbot.
    m_start->setDefault(true);
    // ActionRole triggers neither accepted nor rejected, so a test leaves the dialog open and its
    // result can be read there.
    m_test = buttons->addButton(Message(settings::UiMessage::AiTestButton), QDialogButtonBox::ActionRole);
    m_test->setObjectName(QStringLiteral("TestButton"));
    connect(m_test, &QPushButton::clicked, this, [this] { m_viewModel.Test(); });
    m_testResult = new QLabel(this);
    m_testResult->setObjectName(QStringLiteral("TestResult"));
    // A long answer wraps at the maximum width set below instead of stretching the dialog.
    m_testResult->setWordWrap(true);
    m_testResult->setTextFormat(Qt::PlainText);  // the service's words, never markup
    m_testResult->setMaximumWidth(600);
    buttons->addButton(Caption(kCancelText), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CloseButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The edits are already in the view-model, so nothing has to be collected from the fields
        // before Start.
        m_viewModel.Start();
        accept();
    });
    // Closes the dialog and nothing more: no earlier values are written back to the view-model
    // here.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Only the user's choice fills in an address; the selector follows the address otherwise.
    connect(m_service, &QComboBox::activated, this, [this](int index) { m_viewModel.SelectService(index); });
    // textEdited fires for the user's typing but not for setText, so a value written by ShowText
    // does not come back as an edit. The other text boxes rely on the same difference.
    connect(m_address, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_viewModel.SetXAI_Server(text.toStdU16String()); });
    connect(m_key, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_viewModel.SetXAI_APIKey(text.toStdU16String()); });
    connect(m_model, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_viewModel.SetXAI_Model(text.toStdU16String()); });
    connect(m_answerOnly, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_viewModel.SetXAI_AnswerOnly(text.toStdU16String()); });
    // Unlike textEdited, valueChanged also fires when Show calls setValue. The comparison stops
    // that echo: if the property becomes 50, Show sets the box to 50, the handler finds 50 in the
    // view-model and sets nothing. The other spin boxes do the same.
    connect(m_perHour, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != m_viewModel.XAI_MaxPerHour()) m_viewModel.SetXAI_MaxPerHour(value);
    });
    connect(m_requestTimeout, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != m_viewModel.XAI_RequestTimeout()) m_viewModel.SetXAI_RequestTimeout(value);
    });
    connect(m_conversation, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != m_viewModel.XAI_Conversation()) m_viewModel.SetXAI_Conversation(value);
    });
    connect(m_perNickPerMinute, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != m_viewModel.XAI_PerNickPerMinute()) m_viewModel.SetXAI_PerNickPerMinute(value);
    });
    connect(m_answerPrefix, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_viewModel.SetXAI_AnswerPrefix(text.toStdU16String()); });
    connect(m_answerLines, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != m_viewModel.XAI_AnswerLines()) m_viewModel.SetXAI_AnswerLines(value);
    });
    // toggled fires for setChecked as well as for a click, so this handler needs the same
    // comparison as the number boxes.
    connect(m_stream, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_viewModel.XAI_Stream()) m_viewModel.SetXAI_Stream(on);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(m_testResult);
    layout->addWidget(buttons);
}

// Fills the fields before the window appears, so values left from an earlier opening are not seen.
// open returns at once, and the focus is set after it.
void ChatbotDialog::Open()
{
    Show("");
    open();
    m_address->setFocus(Qt::OtherFocusReason);
}

// Property names are compared as text and must match the view-model's spelling exactly. A name
// that matches no branch changes nothing.
void ChatbotDialog::Show(std::string_view property)
{
    const bool all = property.empty();
    // The address and the local flag are handled together because the selector depends on both:
    // either change can move it, and the two buttons are brought up to date at the same time.
    if (all || property == "XAI_Server" || property == "XAI_Local") {
        ShowText(m_address, m_viewModel.XAI_Server());
        ShowService();
        // Start and Test share one condition, so a test can be run only when the chatbot could
        // also be started.
        m_start->setEnabled(m_viewModel.CanStart());
        m_test->setEnabled(m_viewModel.CanStart());
    }
    if (all || property == "XAI_APIKey") ShowText(m_key, m_viewModel.XAI_APIKey());
    if (all || property == "XAI_Model") ShowText(m_model, m_viewModel.XAI_Model());
    if (all || property == "XAI_AnswerOnly") ShowText(m_answerOnly, m_viewModel.XAI_AnswerOnly());
    // setValue limits the number to the box's range. With a property of 5000 the box stops at
    // 3600, and if that changes the box, the handler sends 3600 to the view-model.
    if (all || property == "XAI_MaxPerHour") m_perHour->setValue(m_viewModel.XAI_MaxPerHour());
    if (all || property == "XAI_RequestTimeout") m_requestTimeout->setValue(m_viewModel.XAI_RequestTimeout());
    if (all || property == "XAI_Conversation") m_conversation->setValue(m_viewModel.XAI_Conversation());
    if (all || property == "XAI_PerNickPerMinute") m_perNickPerMinute->setValue(m_viewModel.XAI_PerNickPerMinute());
    if (all || property == "XAI_AnswerPrefix") ShowText(m_answerPrefix, m_viewModel.XAI_AnswerPrefix());
    if (all || property == "XAI_TestResult") {
        m_testResult->setText(QString::fromStdU16String(m_viewModel.XAI_TestResult()));
        // An empty result hides the label, so it takes no room in the layout before the first
        // test.
        m_testResult->setVisible(!m_viewModel.XAI_TestResult().empty());
    }
    if (all || property == "XAI_AnswerLines") m_answerLines->setValue(m_viewModel.XAI_AnswerLines());
    if (all || property == "XAI_Stream") m_stream->setChecked(m_viewModel.XAI_Stream());
}

// Derives the selector's position from the current address and local flag, so no separate choice
// has to be stored.
void ChatbotDialog::ShowService()
{
    // The entry of the built-in service the address names; "own server" for any other address.
    int index = 0;
    // Checks entries 1 up to the one before the local service. If the address equals
    // SelectorAddress(2), index becomes 2; an address edited by one character matches none and
    // leaves 0.
    for (int entry = 1; entry < ai::kLocalServiceIndex; ++entry) {
        if (ai::SelectorAddress(entry) == m_viewModel.XAI_Server()) index = entry;
    }
    // Checked after the loop so that the local flag wins over any address match.
    if (m_viewModel.XAI_Local()) index = ai::kLocalServiceIndex;
    // setCurrentIndex does not emit activated, so following a typed address never calls
    // SelectService, which would replace what the user is typing.
    m_service->setCurrentIndex(index);
}

}  // namespace parlix::pages
