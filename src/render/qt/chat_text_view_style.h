// The measures and colours the chat view's files share.
#pragma once

#include <QColor>

#include <cstddef>

namespace parlix::render_qt::chat_view_style {

// Some screens' worth of paragraphs; a paragraph of a chat line takes a few kilobytes. Long
// paragraphs count by their characters, so that a run of very long lines cannot fill the memory.
inline constexpr std::size_t kCachedLayouts = 1024;
inline constexpr std::size_t kCachedCharacters = 2 * 1024 * 1024;
inline constexpr int kMinLetterSize = 4;
inline constexpr int kMaxLetterSize = 400;
// Lines that arrive in a burst are drawn together, at most about 60 times a second, so that a
// flood of lines costs copying bytes rather than one paint per line.
inline constexpr int kAppendRepaintMs = 16;
// In a flood (more lines between two such paints than anyone reads, several screens' worth) the
// lines are drawn about 20 times a second: each paint lays out a screenful of new lines, and at
// 60 a second that alone would take a third of the UI thread's time in a flood.
inline constexpr int kFloodRepaintMs = 50;
inline constexpr std::size_t kFloodLinesPerRepaint = 200;
// The space between a time and its line, in parts of the letter size.
inline constexpr qreal kTimeGap = 0.6;
// How much of the text colour a time takes, the rest being the background's, so times recede
// while staying above 4.5:1 contrast in both themes (about 6:1 on white, 7:1 on the dark grey).
inline constexpr qreal kTimeTextWeight = 0.7;
// Marked lines: an amber accent, and a band of it faint enough over the base colour that text of
// either theme stays as readable as on the base itself.
inline const QColor kMarkAccent(0xE0, 0x9A, 0x2B);
// A message of ours the server refused: a red band and edge, so it never reads as sent.
inline const QColor kRefusedAccent(0xD0, 0x30, 0x30);
// A message of ours the server has not relayed back yet is drawn this faint.
constexpr qreal kPendingOpacity = 0.5;
inline constexpr qreal kMarkBandWeight = 0.2;
inline constexpr qreal kMarkAccentWidth = 3;
// The nick column: the gap either side of its separator in parts of the letter size, its widest
// in average letters (longer nicks are cut), and how many of the newest lines set its width.
inline constexpr qreal kNickGap = 0.4;
inline constexpr qreal kNickColumnLetters = 14;
inline constexpr std::size_t kNickColumnLines = 300;
inline constexpr std::size_t kMeasuredNicks = 4096;
inline constexpr qreal kSeparatorWeight = 0.18;
// Quiet joins: how far back a run or a speaker is looked for, and the colour number (grey) a
// condensed line is drawn in, so it recedes like the event lines it stands for.
inline constexpr std::size_t kQuietLookBack = 2000;
inline constexpr int kQuietColour = 14;
// The unread marker: a line of the accent colour, thin enough not to hide a row of text.
inline constexpr qreal kReadMarkerHeight = 2;
inline const QColor kReadMarkerColour(0xD9, 0x4A, 0x3D);
// Enough drawn times for a few screens of lines with distinct times.
inline constexpr std::size_t kCachedTimes = 256;

inline QColor Blend(const QColor& front, const QColor& back, qreal weight)
{
    return QColor::fromRgbF(static_cast<float>(front.redF() * weight + back.redF() * (1 - weight)),
                            static_cast<float>(front.greenF() * weight + back.greenF() * (1 - weight)),
                            static_cast<float>(front.blueF() * weight + back.blueF() * (1 - weight)));
}

}  // namespace parlix::render_qt::chat_view_style
