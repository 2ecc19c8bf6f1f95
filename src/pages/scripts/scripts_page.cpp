// Lays out the scripts page and binds its controls to the view-model.
#include "pages/scripts/scripts_page.h"

#include "controls/plain_text.h"
#include "pages/common/page_layout.h"
#include "pages/scripts/numbered_text_edit.h"
#include "scripting/script_log.h"
#include "pages/servers/server_item_delegate.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDateTime>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace parlix::pages {

namespace {

// The length is passed explicitly because a string view need not end in a zero character. The
// characters are copied, so the result may outlive the view.
QString ToQt(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString Caption(int index)
{
    return ToQt(settings::txt(index));
}

QString Message(settings::UiMessage message)
{
    return ToQt(settings::FormatUiMessage(message));
}

// What the list's second line and the kind selector call each kind.
QString KindCaption(int kind)
{
    // An unknown number gets an empty label just as kind 0 does, so the -1 of a failed lookup in
    // ShowList also ends up with the automatic caption.
    const std::u16string_view label = ScriptKindLabel(kind);
    return label.empty() ? Message(settings::UiMessage::ScriptKindAutomatic) : ToQt(label);
}

// The list's second line: the kind, and for Automatic what the content makes of it, so a script
// that would run as a command list (its lines sent to the server) says so before it runs.
QString ListKindCaption(int kind, int effective)
{
    if (kind != scripting::kAutomatic || effective == scripting::kAutomatic) return KindCaption(kind);
    return ToQt(settings::FormatUiMessage(settings::UiMessage::ScriptKindAutomaticResolved, {ScriptKindLabel(effective)}));
}

// Red that reads on the window colour of the light and the dark theme alike.
QColor WarningColour(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so a window colour below the midpoint counts as dark and gets
    // the paler red.
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(0xff, 0x8a, 0x80) : QColor(0xb3, 0x26, 0x1e);
}

constexpr int kMinimumListWidth = 200;
constexpr int kMinimumEditorWidth = 380;
constexpr int kTabWidthInSpaces = 4;
constexpr int kLogLinesShown = 8;
// How often the page looks for new log entries: often enough to follow a running script.
constexpr int kLogRefreshMs = 500;

}  // namespace

// The order matters: both columns must exist before the model can raise anything, because Show
// touches the boxes of the editor and ShowList looks kinds up in the selector.
ScriptsPage::ScriptsPage(engine::UiServices& services, QWidget* parent) : QWidget(parent), m_model(services)
{
    setObjectName(QStringLiteral("ScriptsPage"));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(20, 18, 20, 18);
    columns->setSpacing(18);
    columns->addWidget(BuildListColumn(), 1);
    columns->addWidget(BuildEditor(), 2);
    ColourNotes();

    // Set before the first ScriptList call, which raises the editor's properties; through this
    // callback they fill the boxes.
    m_model.SetPropertyChanged([this](std::string_view property) { Show(property); });
    // The page's first read of the list picks the script the editor starts on.
    ShowList(m_model.ScriptList());
}

QWidget* ScriptsPage::BuildListColumn()
{
    auto* column = new QWidget(this);
    column->setMinimumWidth(kMinimumListWidth);
    m_list = new QListWidget(column);
    // Name and kind in two lines, like the entries of the servers list.
    m_list->setItemDelegate(new ServerItemDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_new = new QPushButton(Caption(7), column);
    m_new->setToolTip(Message(settings::UiMessage::NewScriptKindPrompt));
    // Beside the list, not the editor: it stops every running script, whichever is edited.
    m_stop = new QPushButton(Message(settings::UiMessage::StopScripts), column);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addStretch(1);
    buttons->addWidget(m_stop);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(PageTitle(Caption(39), column));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    m_log = new QPlainTextEdit(column);
    m_log->setObjectName(QStringLiteral("ScriptLog"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // a narrow column: long errors wrap
    m_log->setMaximumBlockCount(static_cast<int>(scripting::kScriptLogLines));
    m_log->setFixedHeight(kLogLinesShown * m_log->fontMetrics().lineSpacing() + 2 * m_log->frameWidth() + 8);
    auto* logTitle = new QLabel(Message(settings::UiMessage::ScriptLogTitle), column);
    logTitle->setBuddy(m_log);
    m_log->setAccessibleName(logTitle->text());
    layout->addWidget(logTitle);
    layout->addWidget(m_log);
    auto* logTimer = new QTimer(this);
    connect(logTimer, &QTimer::timeout, this, &ScriptsPage::ShowLog);
    logTimer->start(kLogRefreshMs);
    ShowLog();

    connect(m_list, &QListWidget::itemSelectionChanged, this, &ScriptsPage::OnListSelection);
    // A new script starts as a command list, never Automatic (which could send PowerShell or
    // JavaScript text to the server line by line), and the kind selector opens to ask.
    connect(m_new, &QPushButton::clicked, this, [this] {
        m_model.New(scripting::kCommandList);
        m_name->setFocus();
        m_kind->showPopup();
    });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_model.StopScripts(); });
    return column;
}

QWidget* ScriptsPage::BuildEditor()
{
    m_editor = new QWidget(this);
    m_editor->setMinimumWidth(kMinimumEditorWidth);
    m_name = new QLineEdit(m_editor);
    m_kind = new QComboBox(m_editor);
    for (int kind = scripting::kAutomatic; kind <= scripting::kPowerShell; ++kind) {
        m_kind->addItem(KindCaption(kind));
    }
    m_enabled = new QCheckBox(Message(settings::UiMessage::ScriptEnabled), m_editor);
    m_text = new NumberedTextEdit(m_editor);
    m_text->setObjectName(QStringLiteral("ScriptText"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setTabStopDistance(kTabWidthInSpaces * m_text->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    m_masks = new QLineEdit(m_editor);
    m_masks->setFont(m_text->font());
    m_notes = new QLabel(m_editor);
    m_notes->setObjectName(QStringLiteral("PatternNotes"));
    m_notes->setWordWrap(true);
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notes->hide();
    m_testLine = new QLineEdit(m_editor);
    m_testLine->setObjectName(QStringLiteral("TestLine"));
    m_testLine->setFont(m_text->font());
    m_testLine->setPlaceholderText(Message(settings::UiMessage::TestLinePlaceholder));
    m_testLine->setAccessibleName(Message(settings::UiMessage::TestLinePlaceholder));
    m_testResults = new QLabel(m_editor);
    m_testResults->setObjectName(QStringLiteral("TestResults"));
    m_testResults->setWordWrap(true);
    m_testResults->setTextFormat(Qt::PlainText);
    m_testResults->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_testResults->hide();
    m_save = new QPushButton(Caption(9), m_editor);
    m_save->setDefault(true);
    m_delete = new QPushButton(Caption(30), m_editor);
    m_unsaved = new QLabel(Message(settings::UiMessage::ScriptsNotSaved), m_editor);
    m_unsaved->setObjectName(QStringLiteral("ScriptsNotSaved"));
    m_unsaved->hide();

    QFormLayout* form = FieldForm(Qt::AlignVCenter);
    form->addRow(Caption(20), m_name);
    form->addRow(Message(settings::UiMessage::ScriptKindCaption), m_kind);
    form->addRow(QString(), m_enabled);

    auto* masks = new QVBoxLayout;
    masks->setSpacing(4);
    masks->addWidget(new QLabel(Caption(54), m_editor));
    masks->addWidget(m_masks);
    masks->addWidget(m_notes);
    masks->addWidget(m_testLine);
    masks->addWidget(m_testResults);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_save);
    buttons->addWidget(m_unsaved);
    buttons->addStretch(1);
    buttons->addWidget(m_delete);

    auto* layout = new QVBoxLayout(m_editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(PageTitle(Caption(19), m_editor));
    layout->addLayout(form);
    layout->addWidget(new QLabel(Caption(47), m_editor));
    layout->addWidget(m_text, 1);
    layout->addLayout(masks);
    layout->addLayout(buttons);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.SetTheName(text.toStdU16String()); });
    connect(m_kind, &QComboBox::activated, this, [this](int index) { m_model.SetSelectedComboIndex(index); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        m_model.SetTheText(m_text->toPlainText().toStdU16String());
        // What Automatic resolves to follows the text as it is typed.
        ShowList(m_model.Entries());
    });
    connect(m_masks, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.SetTheMasks(text.toStdU16String());
        ShowTestResults();
    });
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) { m_model.SetTheEnabled(on); });
    connect(m_testLine, &QLineEdit::textChanged, this, [this] { ShowTestResults(); });
    connect(m_save, &QPushButton::clicked, this, [this] { m_model.Save(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_model.Delete(); });
    return m_editor;
}

void ScriptsPage::Show(std::string_view property)
{
    const bool all = property.empty();
    if (all || property == "ScriptList") ShowList(m_model.Entries());
    if (all || property == "TheName") {
        const QString name = ToQt(m_model.TheName());
        if (m_name->text() != name) {
            m_name->setText(name);
        }
    }
    if (all || property == "SelectedComboIndex") {
        const QSignalBlocker quiet(m_kind);
        m_kind->setCurrentIndex(m_model.SelectedComboIndex());
    }
    if (all || property == "TheText") {
        const QString text = ToQt(m_model.TheText());
        if (m_text->toPlainText() != text) {
            const QSignalBlocker quiet(m_text);
            m_text->setPlainText(text);
        }
    }
    // Raised only when another script is shown: a box being typed in keeps what was typed, an
    // empty piece or a trailing "|" included.
    if (all || property == "TheMasks") m_masks->setText(ToQt(m_model.TheMasks()));
    if (all || property == "PatternErrors") ShowNotes();
    if (all || property == "TheEnabled") {
        const QSignalBlocker quiet(m_enabled);
        m_enabled->setChecked(m_model.TheEnabled());
    }
    // Another script shown: the same sample line against its triggers.
    if (all || property == "TheMasks") ShowTestResults();
    m_editor->setEnabled(m_model.AnyScriptSelected());
    // Every change raises something: the mark follows each one.
    m_unsaved->setVisible(m_model.HasUnsavedEdits());
}

void ScriptsPage::ShowList(const std::vector<engine::ListItem>& entries)
{
    const QSignalBlocker quiet(m_list);
    bool sameRecords = m_list->count() == static_cast<int>(entries.size());
    for (int row = 0; sameRecords && row < m_list->count(); ++row) {
        sameRecords = m_list->item(row)->data(Qt::UserRole).toULongLong() == entries[static_cast<std::size_t>(row)].Ptr;
    }
    // A new name or kind changes the texts in place, so the list keeps its scroll position.
    if (!sameRecords) {
        m_list->clear();
        for (const engine::ListItem& entry : entries) {
            auto* item = new QListWidgetItem(m_list);
            item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(entry.Ptr));
        }
    }
    const std::vector<int> effective = m_model.EffectiveKinds();
    const std::vector<bool> enabled = m_model.EnabledStates();
    for (int row = 0; row < m_list->count(); ++row) {
        const engine::ListItem& entry = entries[static_cast<std::size_t>(row)];
        QListWidgetItem* item = m_list->item(row);
        item->setText(ToQt(entry.Name1));
        item->setToolTip(controls::PlainToolTip(ToQt(entry.Name1)));
        const int kind = entry.Name2.empty() ? scripting::kAutomatic : m_kind->findText(ToQt(entry.Name2));
        const int resolved = static_cast<std::size_t>(row) < effective.size() ? effective[static_cast<std::size_t>(row)] : kind;
        QString caption = ListKindCaption(kind, resolved);
        if (static_cast<std::size_t>(row) < enabled.size() && !enabled[static_cast<std::size_t>(row)]) {
            caption = ToQt(settings::FormatUiMessage(settings::UiMessage::ScriptOffMark, {caption.toStdU16String()}));
        }
        item->setData(ServerItemDelegate::AddressRole, caption);
    }
    if (const std::optional<std::size_t> selected = m_model.SelectedIndex()) {
        m_list->setCurrentRow(static_cast<int>(*selected));
        m_list->scrollToItem(m_list->currentItem());
    } else {
        m_list->setCurrentItem(nullptr);
    }
}

void ScriptsPage::ShowLog()
{
    const std::uint64_t version = scripting::ScriptLogVersion();
    if (version == m_logVersion) return;
    m_logVersion = version;
    QStringList lines;
    for (const scripting::ScriptLogEntry& entry : scripting::ScriptLogEntries()) {
        const QString time = QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                entry.time.time_since_epoch())
                                                                .count())
                                 .toString(QStringLiteral("HH:mm:ss"));
        // A sign, not a word, marks errors: it reads the same in every language.
        lines << time + (entry.error ? QStringLiteral("  \u26A0 ") : QStringLiteral("  ")) + ToQt(entry.text);
    }
    m_log->setPlainText(lines.join(QLatin1Char('\n')));
    m_log->moveCursor(QTextCursor::End);
    m_log->ensureCursorVisible();
}

void ScriptsPage::ShowNotes()
{
    QStringList notes;
    for (const std::u16string& error : m_model.PatternErrors()) {
        notes << ToQt(error);
    }
    m_notes->setText(notes.join(QLatin1Char('\n')));
    m_notes->setVisible(!notes.isEmpty());
}

void ScriptsPage::ShowTestResults()
{
    QStringList results;
    for (const std::u16string& result : m_model.TestLine(m_testLine->text().toStdU16String())) results << ToQt(result);
    m_testResults->setText(results.join(QLatin1Char('\n')));
    m_testResults->setVisible(!results.isEmpty());
}

void ScriptsPage::ColourNotes()
{
    QPalette palette = m_notes->palette();
    // WindowText is the role a label draws its text with. Only the label's own palette changes, so
    // the page gets no further palette event from this.
    palette.setColor(QPalette::WindowText, WarningColour(this->palette()));
    m_notes->setPalette(palette);
}

void ScriptsPage::changeEvent(QEvent* event)
{
    // The theme button swaps the application palette; the notes take the new theme's red.
    if (event->type() == QEvent::PaletteChange) {
        ColourNotes();
    }
    QWidget::changeEvent(event);
}

void ScriptsPage::OnListSelection()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // An emptied selection is ignored, and the model keeps the record it was editing.
    if (!selected.isEmpty()) {
        m_model.SelectionChanged(selected.first()->data(Qt::UserRole).toULongLong());
    }
}

}  // namespace parlix::pages
