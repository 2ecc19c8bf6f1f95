// Lays out, paints and hit-tests the entries of the files page.
#include "pages/files/file_entry_delegate.h"

#include "controls/plain_text.h"
#include "pages/files/files_list_model.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <QLocale>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace parlix::pages {

namespace {

// Draws the entries of the files page and turns mouse events on them into signals, without a
// widget per entry. LeftToRightRect works out the place of each Part from the style option,
// PartRect mirrors it for right-to-left, and painting, clicks and tooltips all take their rects
// from PartRect, so what is drawn is what is hit. PendingRole and OpenableRole decide which
// buttons an entry has; paint and HitPart each make that choice and must stay in step. A press is
// kept in m_pressedIndex and m_pressedPart until the release decides whether it was a click.
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 8;
constexpr int kGap = 12;
constexpr int kLineGap = 2;
constexpr int kProgressWidth = 180;
constexpr int kSpeedWidth = 96;
constexpr int kMiddleMinimumWidth = 110;
constexpr int kMinimumTextWidth = 40;

QString Caption(int index)
{
    return QString::fromStdU16String(settings::txt(index));
}

const QString& SaveCaption()
{
    // Looked up once and kept for the life of the process, because the layout measures all the
    // button captions on every PartRect call.
    static const QString caption = Caption(10);
    return caption;
}

const QString& CancelCaption()
{
    static const QString caption = Caption(5);
    return caption;
}

const QString& OpenCaption()
{
    static const QString caption = QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::FileOpenButton));
    return caption;
}

const QString& RevealCaption()
{
    static const QString caption =
        QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::FileShowInFolderButton));
    return caption;
}

const QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    // An option without a widget is measured and drawn in the application's style.
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

// Measuring and painting must both use this font, or the name would not fit the height reserved
// for it.
QFont NameFont(const QStyleOptionViewItem& option)
{
    QFont font = option.font;
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize ButtonSize(const QStyleOptionViewItem& option, const QString& text)
{
    QStyleOptionButton button;
    button.text = text;
    button.fontMetrics = option.fontMetrics;
    const QSize content(option.fontMetrics.horizontalAdvance(text), option.fontMetrics.height());
    // The style adds its own frame and margins to the bare text size, so the hit area matches the
    // button that the same style draws.
    return StyleOf(option)->sizeFromContents(QStyle::CT_PushButton, &button, content, option.widget);
}

int ProgressHeight(const QStyleOptionViewItem& option)
{
    return option.fontMetrics.height() + 8;
}

int TextBlockHeight(const QStyleOptionViewItem& option)
{
    return QFontMetrics(NameFont(option)).height() + kLineGap + option.fontMetrics.height();
}

// A rect of size centred vertically in area, at x.
QRect Centred(const QRect& area, int x, QSize size)
{
    return {x, area.top() + (area.height() - size.height()) / 2, size.width(), size.height()};
}

// Every part in left-to-right order, from the right edge inwards: Cancel, the save/state
// column, the progress bar, and the two text lines taking what is left.
QRect LeftToRightRect(const QStyleOptionViewItem& option, FileEntryDelegate::Part part)
{
    using Part = FileEntryDelegate::Part;
    const QRect inner = option.rect.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
    const QSize cancelSize = ButtonSize(option, CancelCaption());
    const QSize revealSize = ButtonSize(option, RevealCaption());
    const QSize saveSize = ButtonSize(option, SaveCaption());
    const QSize openSize = ButtonSize(option, OpenCaption());
    // The columns keep their places whichever buttons an entry shows, so entries line up.
    const int rightWidth = std::max(cancelSize.width(), revealSize.width());
    // QRect::right() is left + width - 1, hence the + 1. In a row from x = 0, 900 wide, with a
    // right column of 100, the inner edge is 888 and the columns start at 788 (right), 666
    // (middle, at 110 wide), 558 (speed) and 366 (progress).
    const QRect right(inner.right() + 1 - rightWidth, inner.top(), rightWidth, inner.height());
    const int middleWidth = std::max({saveSize.width(), openSize.width(), kMiddleMinimumWidth});
    const QRect middle(right.left() - kGap - middleWidth, inner.top(), middleWidth, inner.height());
    const QRect speed(middle.left() - kGap - kSpeedWidth, inner.top(), kSpeedWidth, inner.height());
    const QRect progress = Centred(inner, speed.left() - kGap - kProgressWidth, {kProgressWidth, ProgressHeight(option)});
    // In that 900 pixel row the text gets 366 - 12 - 12 = 342. In a narrow row the difference can
    // go negative; the minimum keeps the width usable, and the text may then overlap the progress
    // bar.
    const int textWidth = std::max(progress.left() - kGap - inner.left(), kMinimumTextWidth);
    const int nameHeight = QFontMetrics(NameFont(option)).height();
    const int top = inner.top() + (inner.height() - TextBlockHeight(option)) / 2;
    switch (part) {
    case Part::Name:
        return {inner.left(), top, textWidth, nameHeight};
    case Part::Details:
        return {inner.left(), top + nameHeight + kLineGap, textWidth, option.fontMetrics.height()};
    case Part::Progress:
        return progress;
    case Part::Speed:
        return speed;
    case Part::Save:
        return Centred(middle, middle.left() + (middle.width() - saveSize.width()) / 2, saveSize);
    case Part::Open:
        return Centred(middle, middle.left() + (middle.width() - openSize.width()) / 2, openSize);
    case Part::State:
        return middle;
    case Part::Cancel:
        return Centred(right, right.right() + 1 - cancelSize.width(), cancelSize);
    case Part::Reveal:
        return Centred(right, right.right() + 1 - revealSize.width(), revealSize);
    case Part::None:
        break;
    }
    return {};
}

QAbstractItemView* ViewOf(const QStyleOptionViewItem& option)
{
    // The option holds its widget as const, but asking for a repaint needs a mutable one. The
    // result is null when there is no widget or it is not an item view.
    return qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
}

}  // namespace

QRect FileEntryDelegate::PartRect(const QStyleOptionViewItem& option, Part part) const
{
    // Mirrors within the row: in a row from x = 0, 900 wide, a part at x = 12 and 342 wide moves
    // to 900 - 12 - 342 = 546 when the direction is right-to-left.
    return QStyle::visualRect(option.direction, option.rect, LeftToRightRect(option, part));
}

QSize FileEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The tallest part sets the height; the last term is the speed column's two lines. With a line
    // height of 16 that column needs 2 * 16 + 2 = 34, so if nothing is taller the row is 34 + 16 =
    // 50 high.
    const int content = std::max({TextBlockHeight(option), ButtonSize(option, SaveCaption()).height(),
                                  ButtonSize(option, CancelCaption()).height(), ProgressHeight(option),
                                  2 * option.fontMetrics.height() + kLineGap});
    return {std::max(option.rect.width(), 400), content + 2 * kPaddingY};
}

void FileEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view uses one painter for many rows, so the font and pen changed below must be put back
    // by the restore at the end.
    painter->save();
    // Each entry is a panel on the page's colour, outlined in the selection colour when chosen.
    painter->fillRect(option.rect, option.palette.base());
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->setPen(option.palette.color(selected ? QPalette::Highlight : QPalette::Mid));
    // A one-pixel outline is drawn one pixel beyond the rect's width and height, so the rect is
    // shrunk to keep the line inside its own row.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));

    // Names and addresses come from the network: drawn as plain text, never as markup.
    const QRect name = PartRect(option, Part::Name);
    painter->setFont(NameFont(option));
    painter->setPen(option.palette.color(QPalette::Text));
    // The text is shortened with the painter's metrics, which follow the bolder font only because
    // it was set first. Cutting in the middle keeps both ends of a long name in view.
    painter->drawText(name, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, name.width()));
    const QRect details = PartRect(option, Part::Details);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(details, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(index.data(FilesListModel::DetailsRole).toString(), Qt::ElideRight,
                                                    details.width()));

    QStyleOptionProgressBar bar;
    bar.rect = PartRect(option, Part::Progress);
    bar.palette = option.palette;
    bar.fontMetrics = option.fontMetrics;
    bar.direction = option.direction;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.minimum = 0;
    bar.maximum = FilesListModel::kProgressSteps;
    bar.progress = index.data(FilesListModel::ProgressRole).toInt();
    bar.textVisible = true;
    // In the locale's digits and percent sign ("٥٠٪"), as its spin boxes write numbers.
    const QLocale locale;
    // Multiplying before the integer division matters: 3 of 8 steps gives 300 / 8 = 37, while
    // dividing first would give 0 until the last step. Rounding down also means 100 appears only
    // once all steps are done.
    bar.text = locale.toString(bar.progress * 100 / FilesListModel::kProgressSteps) + locale.percent();
    StyleOf(option)->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);

    PaintSpeed(painter, option, index);
    const bool openable = index.data(FilesListModel::OpenableRole).toBool();
    // Pending is tested before openable, so an entry that is both shows Save here, as HitPart also
    // assumes.
    if (index.data(FilesListModel::PendingRole).toBool()) {
        PaintButton(painter, option, index, Part::Save, SaveCaption());
    } else if (openable) {
        PaintButton(painter, option, index, Part::Open, OpenCaption());
    } else {
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(PartRect(option, Part::State), Qt::AlignCenter | Qt::TextSingleLine,
                          index.data(FilesListModel::StateRole).toString());
    }
    // Reveal and Cancel share the right column, so an openable entry has no Cancel button.
    if (openable) {
        PaintButton(painter, option, index, Part::Reveal, RevealCaption());
    } else {
        PaintButton(painter, option, index, Part::Cancel, CancelCaption());
    }
    painter->restore();
}

// The speed above the time left, both in the details' quieter colour.
void FileEntryDelegate::PaintSpeed(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect area = PartRect(option, Part::Speed);
    const int line = option.fontMetrics.height();
    // Centres the two lines as one block: in an area 50 high with 16 pixel lines, the first starts
    // (50 - 32 - 2) / 2 = 8 below the top.
    const int top = area.top() + (area.height() - 2 * line - kLineGap) / 2;
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    const QString texts[] = {index.data(FilesListModel::SpeedRole).toString(),
                             index.data(FilesListModel::TimeLeftRole).toString()};
    for (int i = 0; i < 2; ++i) {
        const QRect row(area.left(), top + i * (line + kLineGap), area.width(), line);
        painter->drawText(row, Qt::AlignVCenter | Qt::AlignTrailing | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(texts[i], Qt::ElideRight, row.width()));
    }
}

void FileEntryDelegate::PaintButton(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                    Part part, const QString& text) const
{
    QStyleOptionButton button;
    button.rect = PartRect(option, part);
    button.text = text;
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    button.direction = option.direction;
    // Each row has the same parts, so the index must match too, or the button would look pressed
    // in all of them.
    const bool pressed = m_pressedPart == part && m_pressedIndex == index;
    button.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    StyleOf(option)->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

FileEntryDelegate::Part FileEntryDelegate::HitPart(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                   const QPoint& point) const
{
    const bool pending = index.data(FilesListModel::PendingRole).toBool();
    const bool openable = index.data(FilesListModel::OpenableRole).toBool();
    const Part middle = pending ? Part::Save : openable ? Part::Open : Part::State;
    // The order settles overlaps: in a narrow row the text can run under other parts, and the
    // buttons are tried first so that they keep their clicks.
    for (const Part part : {openable ? Part::Reveal : Part::Cancel, middle, Part::Progress, Part::Speed, Part::Name,
                            Part::Details}) {
        if (PartRect(option, part).contains(point)) {
            return part;
        }
    }
    return Part::None;
}

bool FileEntryDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    // Qt sends the second press of a quick pair as a double click. Treating it as a press lets the
    // release that follows count as a second click.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const Part part = HitPart(option, index, mouse->position().toPoint());
    const bool onButton = part == Part::Save || part == Part::Cancel || part == Part::Open || part == Part::Reveal;
    if (QAbstractItemView* view = ViewOf(option)) {
        // This only schedules a repaint, so the pressed state set further down is in place by the
        // time the row is drawn.
        view->viewport()->update(option.rect);
    }
    if (type != QEvent::MouseButtonRelease) {
        // A persistent index follows its row when others are inserted or removed before the
        // release, and turns invalid if the row itself goes.
        m_pressedIndex = onButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
        m_pressedPart = onButton ? part : Part::None;
        return onButton;
    }
    // The pressed part is cleared before any signal goes out, so a slot that causes a repaint or
    // another event finds no button held down.
    const Part pressed = std::exchange(m_pressedPart, Part::None);
    // Press and release must meet on the same part of the same entry. If an entry becomes openable
    // while Cancel is held, the release hits Reveal instead and nothing is emitted.
    const bool clicked = pressed != Part::None && pressed == part && m_pressedIndex == index;
    m_pressedIndex = QPersistentModelIndex();
    if (clicked) {
        // Read before emitting, since a slot may change the model and leave index stale.
        const std::uint64_t tag = index.data(FilesListModel::TagRole).toULongLong();
        switch (part) {
        case Part::Save:
            emit SaveClicked(tag);
            break;
        case Part::Open:
            emit OpenClicked(tag);
            break;
        case Part::Reveal:
            emit RevealClicked(tag);
            break;
        // Only Cancel can arrive here: a press is remembered for the four buttons alone, and the
        // other three have their own cases.
        default:
            emit CancelClicked(tag);
            break;
        }
    }
    // A release that ends a press on a button is reported as handled even when it was no click.
    return pressed != Part::None;
}

bool FileEntryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QString text;
    // Name and details may be cut short when drawn, so their tooltips give the full text. Buttons
    // and the speed column fall to the default and have none.
    switch (HitPart(option, index, event->pos())) {
    case Part::Name:
        text = index.data(Qt::DisplayRole).toString();
        break;
    case Part::Details:
        text = index.data(FilesListModel::DetailsRole).toString();
        break;
    case Part::State:
    case Part::Progress:
        text = index.data(FilesListModel::NoteRole).toString();
        break;
    default:
        break;
    }
    if (text.isEmpty()) {
        // Takes away a tooltip still showing from another part of the list.
        QToolTip::hideText();
        return false;
    }
    // QToolTip shows text that looks like HTML as rich text, so the string passes through
    // PlainToolTip first.
    QToolTip::showText(event->globalPos(), controls::PlainToolTip(text), view);
    return true;
}

}  // namespace parlix::pages
