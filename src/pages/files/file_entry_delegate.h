// FileEntryDelegate: paints one entry of the files page and runs its two buttons.
#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <cstdint>

namespace parlix::pages {

// Each entry shows the file name (bold, shortened in the middle to fit), a line with the sender,
// the address and the sizes, a progress bar, the speed with the time left, "Save as..." while
// the offer waits (else the transfer's state) and "Cancel"; a file received whole shows "Open"
// in place of its state and "Show in folder" in place of "Cancel". Entries are painted, not made of widgets, so a list of a
// thousand costs no more than the few on screen. The buttons report their entry's tag.
class FileEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Name, Details, Progress, Speed, Save, State, Cancel, Open, Reveal };

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where a part of the entry in rect lies (direction as the option says).
    QRect PartRect(const QStyleOptionViewItem& option, Part part) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void SaveClicked(std::uint64_t tag);
    void CancelClicked(std::uint64_t tag);
    void OpenClicked(std::uint64_t tag);
    void RevealClicked(std::uint64_t tag);

private:
    Part HitPart(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& point) const;
    void PaintSpeed(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintButton(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, Part part,
                     const QString& text) const;

    // The button held down, until the mouse is released.
    QPersistentModelIndex m_pressedIndex;
    Part m_pressedPart = Part::None;
};

}  // namespace parlix::pages
