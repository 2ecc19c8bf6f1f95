// Keyboard shortcuts of buttons, named in their tool tips.
#include "controls/key_hint.h"

#include <QAbstractButton>
#include <QShortcut>

namespace parlix::controls {

QString WithKeys(const QString& toolTip, const QKeySequence& keys)
{
    // The desktop's own way of writing keys, translated with Qt's tables where they are loaded.
    return QStringLiteral("%1 (%2)").arg(toolTip, keys.toString(QKeySequence::NativeText));
}

void SetButtonKeys(QAbstractButton* button, const QKeySequence& keys)
{
    // A shortcut of the button's own would click it only after a short animation; this one
    // clicks at once. It belongs to the button, so it works only while the button is shown.
    auto* shortcut = new QShortcut(keys, button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled()) button->click();
    });
    QString tip = button->toolTip();
    if (tip.isEmpty()) tip = QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    button->setToolTip(WithKeys(tip, keys));
}

}  // namespace parlix::controls
