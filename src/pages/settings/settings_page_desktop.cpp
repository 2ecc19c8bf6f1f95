// The settings page's desktop group: spell checking and its dictionaries, the tray and the
// automatic away.
#include "pages/settings/settings_page.h"

#include "pages/common/page_layout.h"
#include "settings/settings_keys.h"
#include "settings/ui_messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace parlix::pages {

namespace {

// Builds one group of the settings page and keeps its widgets and m_model in step. Changes by the
// user travel from widget signals into the model's setters. ShowDesktop goes the other way,
// copying model values into the widgets with their signals blocked, so that showing a value does
// not store it again. BuildDesktopGroup has to run first, because the other two methods use the
// widget pointers it fills in.
QString Message(settings::UiMessage which)
{
    return QString::fromStdU16String(settings::FormatUiMessage(which));
}

}  // namespace

QWidget* SettingsPage::BuildDesktopGroup()
{
    using settings::UiMessage;
    m_spellCheck = new QCheckBox(Message(UiMessage::SpellCheckCaption), this);
    m_spellCheck->setObjectName(QStringLiteral("SpellCheckBox"));
    m_dictionaries = new QListWidget(this);
    m_dictionaries->setObjectName(QStringLiteral("DictionariesList"));
    const std::vector<std::string> installed = m_model.InstalledDictionaries();
    for (const std::string& name : installed) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), m_dictionaries);
        // These flags leave out selecting and dragging. A row shows its box only once ShowDesktop
        // gives it a check state.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    // A short list: as high as its rows, up to five.
    const int rows = std::clamp(static_cast<int>(installed.size()), 1, 5);
    // One and a half text heights per row plus a margin: three rows of a 16 pixel font give 3 * 16
    // * 3 / 2 + 6 = 78. The division comes after the products, since 3 / 2 on its own would be 1
    // in integers.
    m_dictionaries->setFixedHeight(rows * m_dictionaries->fontMetrics().height() * 3 / 2 + 6);
    m_closeToTray = new QCheckBox(Message(UiMessage::CloseToTrayCaption), this);
    m_closeToTray->setObjectName(QStringLiteral("CloseToTrayBox"));
    m_autoAway = new QSpinBox(this);
    m_autoAway->setObjectName(QStringLiteral("AutoAwayBox"));
    m_autoAway->setRange(settings::keys::kFewestAutoAwayMinutes, settings::keys::kMostAutoAwayMinutes);
    // Without this, typing 15 would store 1 on the way; now a typed number is reported on Enter or
    // when the focus leaves.
    m_autoAway->setKeyboardTracking(false);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("DesktopGroup"));
    group->setMaximumWidth(640);
    QFormLayout* form = FieldForm(Qt::AlignTop);
    // The long captions take whole rows, so the narrow field column never cuts them.
    form->addRow(m_spellCheck);
    auto* caption = new QLabel(Message(UiMessage::SpellDictionariesCaption), this);
    caption->setWordWrap(true);
    form->addRow(caption);
    if (installed.empty()) {
        auto* none = new QLabel(Message(UiMessage::SpellNoDictionaries), this);
        none->setWordWrap(true);
        form->addRow(none);
        // The list is still a child of the page but sits in no layout, so it would be drawn loose
        // over the page if it were not hidden. It stays allocated because the other methods loop
        // over its rows.
        m_dictionaries->hide();
    } else {
        form->addRow(m_dictionaries);
    }
    form->addRow(m_closeToTray);
    form->addRow(Message(UiMessage::AutoAwayCaption), m_autoAway);
    // The group takes over the form, and the widgets created as children of the page become
    // children of the group.
    group->setLayout(form);

    connect(m_spellCheck, &QCheckBox::toggled, this, [this](bool check) { m_model.SetSpellCheck(check); });
    // Connected after the rows are made: a hand-over while they have no check state would drop the
    // installed names from the choice.
    connect(m_dictionaries, &QListWidget::itemChanged, this, [this] { HandOverDictionaries(); });
    connect(m_closeToTray, &QCheckBox::toggled, this, [this](bool keep) { m_model.SetCloseToTray(keep); });
    connect(m_autoAway, &QSpinBox::valueChanged, this, [this](int minutes) { m_model.SetAutoAwayMinutes(minutes); });
    return group;
}

// Rebuilds the whole choice on a change to any row: first the chosen names without an installed
// file, then the ticked rows in list order. With de_DE and en_US chosen but only en_US and fr_FR
// installed, ticking fr_FR stores de_DE, en_US, fr_FR.
void SettingsPage::HandOverDictionaries()
{
    // Chosen names that are not installed now stay chosen.
    const std::vector<std::string> installed = m_model.InstalledDictionaries();
    std::vector<std::string> chosen;
    for (const std::string& name : m_model.ChosenDictionaries()) {
        if (std::find(installed.begin(), installed.end(), name) == installed.end()) chosen.push_back(name);
    }
    for (int row = 0; row < m_dictionaries->count(); ++row) {
        const QListWidgetItem* item = m_dictionaries->item(row);
        if (item->checkState() == Qt::Checked) chosen.push_back(item->text().toStdString());
    }
    m_model.SetChosenDictionaries(chosen);
}

// An empty property refreshes the whole group, a known name just its own part, and other names
// change nothing.
void SettingsPage::ShowDesktop(std::string_view property)
{
    const bool all = property.empty();
    if (all || property == "SpellCheck") {
        const QSignalBlocker quiet(m_spellCheck);
        m_spellCheck->setChecked(m_model.SpellCheck());
        m_dictionaries->setEnabled(m_model.SpellCheck());
    }
    if (all || property == "ChosenDictionaries") {
        // Each setCheckState can emit itemChanged. Unblocked, HandOverDictionaries would run with
        // the later rows still showing old ticks and overwrite the choice being shown.
        const QSignalBlocker quiet(m_dictionaries);
        const std::vector<std::string> chosen = m_model.ChosenDictionaries();
        for (int row = 0; row < m_dictionaries->count(); ++row) {
            QListWidgetItem* item = m_dictionaries->item(row);
            const bool on = std::find(chosen.begin(), chosen.end(), item->text().toStdString()) != chosen.end();
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (all || property == "CloseToTray") {
        const QSignalBlocker quiet(m_closeToTray);
        m_closeToTray->setChecked(m_model.CloseToTray());
    }
    if (all || property == "AutoAwayMinutes") {
        const QSignalBlocker quiet(m_autoAway);
        m_autoAway->setValue(m_model.AutoAwayMinutes());
    }
}

}  // namespace parlix::pages
