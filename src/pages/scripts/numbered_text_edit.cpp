// The line-number margin: kept as wide as the last number needs, painted for the visible blocks.
#include "pages/scripts/numbered_text_edit.h"

#include <QPainter>
#include <QTextBlock>

namespace parlix::pages {

namespace {

constexpr int kMarginPadding = 6;

class Margin : public QWidget {
public:
    explicit Margin(NumberedTextEdit* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->MarginWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->PaintMargin(event); }

private:
    NumberedTextEdit* m_editor;
};

}  // namespace

NumberedTextEdit::NumberedTextEdit(QWidget* parent) : QPlainTextEdit(parent), m_margin(new Margin(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(MarginWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &NumberedTextEdit::UpdateMargin);
    setViewportMargins(MarginWidth(), 0, 0, 0);
}

int NumberedTextEdit::MarginWidth() const
{
    int digits = 1;
    for (int count = std::max(1, blockCount()); count >= 10; count /= 10) ++digits;
    return 2 * kMarginPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2);
}

void NumberedTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    m_margin->setGeometry(QRect(contents.left(), contents.top(), MarginWidth(), contents.height()));
}

void NumberedTextEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    // The fixed-width font is set after construction: the digits' width follows it.
    if (event->type() == QEvent::FontChange) setViewportMargins(MarginWidth(), 0, 0, 0);
}

void NumberedTextEdit::UpdateMargin(const QRect& rect, int dy)
{
    if (dy != 0) {
        m_margin->scroll(0, dy);
    } else {
        m_margin->update(0, rect.y(), m_margin->width(), rect.height());
    }
    if (rect.contains(viewport()->rect())) setViewportMargins(MarginWidth(), 0, 0, 0);
}

void NumberedTextEdit::PaintMargin(QPaintEvent* event)
{
    QPainter painter(m_margin);
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::AlternateBase));
    painter.setPen(colours.color(QPalette::PlaceholderText));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int width = m_margin->width() - kMarginPadding;
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top()) {
            painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        }
        top += height;
        block = block.next();
    }
}

}  // namespace parlix::pages
