// The settings page's file-transfer group: listening ports, the announced address, passive
// sending.
#include "pages/settings/settings_page.h"

#include "pages/common/page_layout.h"
#include "settings/ui_messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace parlix::pages {

namespace {

// Builds the group with two text boxes and a check box and carries their values to and from
// m_model. The check box stores its state at once, while the text boxes store theirs when editing
// finishes. ShowTransfers copies model values back with signals blocked. BuildTransfersGroup must
// run before the other two methods, which use its widgets unchecked.
QString Message(settings::UiMessage which)
{
    return QString::fromStdU16String(settings::FormatUiMessage(which));
}

}  // namespace

QWidget* SettingsPage::BuildTransfersGroup()
{
    using settings::UiMessage;
    m_dccPorts = new QLineEdit(this);
    m_dccPorts->setObjectName(QStringLiteral("DccPortsBox"));
    m_dccPorts->setPlaceholderText(Message(UiMessage::DccPortsHint));
    m_dccAddress = new QLineEdit(this);
    m_dccAddress->setObjectName(QStringLiteral("DccAddressBox"));
    m_dccAddress->setPlaceholderText(Message(UiMessage::DccAddressHint));
    m_dccPassive = new QCheckBox(Message(UiMessage::DccPassiveCaption), this);
    m_dccPassive->setObjectName(QStringLiteral("DccPassiveBox"));

    auto* group = new QGroupBox(Message(UiMessage::DccSettingsTitle), this);
    group->setObjectName(QStringLiteral("TransfersGroup"));
    group->setMaximumWidth(640);
    QFormLayout* form = FieldForm(Qt::AlignTop);
    form->addRow(Message(UiMessage::DccPortsCaption), m_dccPorts);
    form->addRow(Message(UiMessage::DccAddressCaption), m_dccAddress);
    // A long caption: a row of its own, so the field column never cuts it.
    form->addRow(m_dccPassive);
    group->setLayout(form);

    // editingFinished comes on Enter or when the focus leaves, so half-typed text is not stored by
    // these connections.
    for (QLineEdit* box : {m_dccPorts, m_dccAddress}) {
        connect(box, &QLineEdit::editingFinished, this, [this] { HandOverTransfers(); });
    }
    connect(m_dccPassive, &QCheckBox::toggled, this, [this](bool passive) { m_model.SetDccPassive(passive); });
    return group;
}

// Finishing either box stores both texts. Blanks at the ends are cut, so a box holding only spaces
// is stored as an empty text.
void SettingsPage::HandOverTransfers()
{
    m_model.SetDccPorts(m_dccPorts->text().trimmed().toStdU16String());
    m_model.SetDccAddress(m_dccAddress->text().trimmed().toStdU16String());
}

// An empty property refreshes all three widgets. A named one touches only its own widget, so text
// being typed in the other box stays.
void SettingsPage::ShowTransfers(std::string_view property)
{
    const bool all = property.empty();
    if (all || property == "DccPorts") {
        const QSignalBlocker quiet(m_dccPorts);
        m_dccPorts->setText(QString::fromStdU16String(m_model.DccPorts()));
    }
    if (all || property == "DccAddress") {
        const QSignalBlocker quiet(m_dccAddress);
        m_dccAddress->setText(QString::fromStdU16String(m_model.DccAddress()));
    }
    if (all || property == "DccPassive") {
        const QSignalBlocker quiet(m_dccPassive);
        m_dccPassive->setChecked(m_model.DccPassive());
    }
}

}  // namespace parlix::pages
