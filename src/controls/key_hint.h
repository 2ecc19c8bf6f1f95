// Keyboard shortcuts of buttons, named in their tool tips so they can be found.
#pragma once

#include <QKeySequence>

class QAbstractButton;

namespace parlix::controls {

// Gives button the shortcut keys and shows them in its tool tip ("Bold (Ctrl+B)"), the caption
// standing in for a missing tool tip. The keys work while the button is visible in its window.
void SetButtonKeys(QAbstractButton* button, const QKeySequence& keys);

// The tool tip text with keys after it, as SetButtonKeys shows it.
QString WithKeys(const QString& toolTip, const QKeySequence& keys);

}  // namespace parlix::controls
