// A plain text editor with the line numbers in a margin on its left, for script texts.
#pragma once

#include <QPlainTextEdit>

namespace parlix::pages {

// Error messages of scripts name lines ("line 12"): the margin lets the user find them. The
// margin grows with the number of digits the last line needs and follows scrolling.
class NumberedTextEdit : public QPlainTextEdit {
public:
    explicit NumberedTextEdit(QWidget* parent = nullptr);

    // The margin's width in pixels for the current number of lines.
    int MarginWidth() const;
    // Paints the margin (called by the margin widget).
    void PaintMargin(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateMargin(const QRect& rect, int dy);

    QWidget* m_margin;
};

}  // namespace parlix::pages
