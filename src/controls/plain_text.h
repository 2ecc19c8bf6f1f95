// Showing text from the network or the user exactly as it is in widgets that would otherwise
// read markup or shortcut marks in it.
#pragma once

#include <QString>

namespace parlix::controls {

// A tooltip that shows exactly `text`. Qt takes a tooltip that looks like markup as rich text,
// so a channel named "<img width=20000 ...>" would be painted as an image; the text is escaped
// into a paragraph instead. Empty stays empty (no tooltip).
QString PlainToolTip(const QString& text);

// A caption for a tab, button or menu entry that shows every "&": such captions take "&" as
// the mark of a shortcut letter, so "#r&d" would show as "#rd". Each "&" is doubled.
QString PlainCaption(const QString& text);

}  // namespace parlix::controls
