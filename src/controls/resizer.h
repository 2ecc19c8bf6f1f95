// The splitter bar put between two columns or rows: it keeps a dragged value, never a size.
#pragma once

#include <QWidget>

namespace parlix::controls {

// Which way the bar lies. Vertical is a vertical bar that moves sideways and tracks X;
// Horizontal is a horizontal bar that moves up and down and tracks Y.
enum class SplitOrientation { Horizontal = 0, Vertical = 1 };

// A thin bar the user drags with the mouse. It only keeps Value, clamped to
// [Minimum, Maximum]; the page that owns it turns Value into a column width or row height.
// Touch and pen presses do nothing. The size cursor is chosen once, when the bar is first
// polished, so a later change of Orientation keeps the old cursor.
class Resizer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue NOTIFY ValueChanged)
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)

public:
    explicit Resizer(QWidget* parent = nullptr);

    double Value() const { return m_value; }
    // Raises ValueChanged when the value differs from the stored one.
    void SetValue(double value);
    double Minimum() const { return m_minimum; }
    void SetMinimum(double minimum) { m_minimum = minimum; }
    double Maximum() const { return m_maximum; }
    void SetMaximum(double maximum) { m_maximum = maximum; }
    SplitOrientation Orientation() const { return m_orientation; }
    void SetOrientation(SplitOrientation orientation);

    bool IsDragging() const { return m_dragging; }
    QSize sizeHint() const override;

signals:
    void ValueChanged(parlix::controls::Resizer* sender);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double AxisOf(QPointF point) const;

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 1000;
    SplitOrientation m_orientation = SplitOrientation::Vertical;
    bool m_cursorChosen = false;
    bool m_dragging = false;
    // The pointer position the next movement is measured from, in window coordinates. It is
    // moved back at a limit, so the bar follows again only once the pointer returns there.
    QPointF m_lastPointer;
    double m_draggedValue = 0;
};

}  // namespace parlix::controls
