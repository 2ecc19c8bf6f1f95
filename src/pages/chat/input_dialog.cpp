// The page's shared input dialog ("Input1"): join a channel or set a topic.
#include "pages/chat/input_dialog.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/ui_strings.h"

namespace parlix::pages {

namespace {

constexpr int kYesText = 3;
constexpr int kCancelText = 5;

}  // namespace

InputDialog::InputDialog(QWidget* parent) : QDialog(parent), m_prompt(new QLabel(this)), m_text(new QComboBox(this))
{
    setObjectName(QStringLiteral("Input1"));
    setWindowTitle(QString::fromStdU16String(settings::txt(1)));
    setWindowModality(Qt::WindowModal);
    m_text->setEditable(true);
    m_text->setInsertPolicy(QComboBox::NoInsert);
    // Favourites are offered in a list, never completed into the box: with "#rust" stored,
    // typing "#ru" and accepting joins "#ru". (An editable combo box completes inline by default.)
    auto* completer = new QCompleter(m_text->model(), m_text);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_text->setCompleter(completer);
    m_text->setMinimumWidth(320);
    m_text->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The prompt may name a channel or hold a topic from the server.
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    QFont promptFont = m_prompt->font();
    promptFont.setBold(true);
    m_prompt->setFont(promptFont);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* yes = buttons->addButton(QString::fromStdU16String(settings::txt(kYesText)), QDialogButtonBox::AcceptRole);
    yes->setObjectName(QStringLiteral("PrimaryButton"));
    yes->setDefault(true);
    buttons->addButton(QString::fromStdU16String(settings::txt(kCancelText)), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CloseButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_text, &QComboBox::editTextChanged, this, &InputDialog::TextEdited);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

void InputDialog::SetPrompt(const std::u16string& prompt)
{
    m_prompt->setText(QString::fromStdU16String(prompt));
}

void InputDialog::SetText(const std::u16string& text)
{
    m_text->setEditText(QString::fromStdU16String(text));
    m_text->lineEdit()->selectAll();
}

void InputDialog::SetSuggestions(const std::vector<std::u16string>& suggestions)
{
    const QString text = m_text->currentText();
    m_text->clear();
    for (const auto& suggestion : suggestions) m_text->addItem(QString::fromStdU16String(suggestion));
    m_text->setEditText(text);
}

std::u16string InputDialog::Text() const
{
    return m_text->currentText().toStdU16String();
}

}  // namespace parlix::pages
