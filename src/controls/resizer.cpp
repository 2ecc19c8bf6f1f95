// The splitter bar: mouse-only dragging of a clamped value.
#include "controls/resizer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>

namespace parlix::controls {

namespace {

// Only a real mouse drags: touch and pen arrive either as their own device type or as mouse
// events that Qt synthesised from them.
bool IsRealMouse(const QMouseEvent& event)
{
    if (event.source() != Qt::MouseEventNotSynthesized) {
        return false;
    }
    const QPointingDevice* device = event.pointingDevice();
    return device == nullptr || device->type() == QInputDevice::DeviceType::Mouse;
}

constexpr int kThickness = 7;

}  // namespace

Resizer::Resizer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void Resizer::SetValue(double value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    emit ValueChanged(this);
}

void Resizer::SetOrientation(SplitOrientation orientation)
{
    m_orientation = orientation;
    if (orientation == SplitOrientation::Vertical) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    updateGeometry();
    update();
}

QSize Resizer::sizeHint() const
{
    return m_orientation == SplitOrientation::Vertical ? QSize(kThickness, 40) : QSize(40, kThickness);
}

bool Resizer::event(QEvent* event)
{
    // The cursor is fixed when the bar is first made ready for showing, like a template that
    // is applied once.
    if (event->type() == QEvent::Polish && !m_cursorChosen) {
        m_cursorChosen = true;
        setCursor(m_orientation == SplitOrientation::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    return QWidget::event(event);
}

double Resizer::AxisOf(QPointF point) const
{
    return m_orientation == SplitOrientation::Vertical ? point.x() : point.y();
}

void Resizer::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!IsRealMouse(*event) || event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = true;
    m_lastPointer = event->scenePosition();
    m_draggedValue = m_value;
    // Qt grabs the mouse for the pressed widget until the button is released.
    event->accept();
}

void Resizer::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_dragging) {
        return;
    }
    QPointF pointer = event->scenePosition();
    double result = m_draggedValue + AxisOf(pointer) - AxisOf(m_lastPointer);
    double shift = 0;
    if (m_minimum > result) {
        shift = m_minimum - result;
        result = m_minimum;
    } else if (result > m_maximum) {
        shift = m_maximum - result;
        result = m_maximum;
    }
    if (m_orientation == SplitOrientation::Vertical) {
        pointer.rx() += shift;
    } else {
        pointer.ry() += shift;
    }
    m_draggedValue = result;
    m_lastPointer = pointer;
    SetValue(result);
    event->accept();
}

void Resizer::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    event->accept();
}

void Resizer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const bool active = m_dragging || underMouse();
    painter.fillRect(rect(), active ? colours.color(QPalette::Midlight) : colours.color(QPalette::Window));
    // A short grip of three dots in the middle tells the user the bar can be moved.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.color(QPalette::Mid));
    const QPointF centre = QRectF(rect()).center();
    for (int step = -1; step <= 1; ++step) {
        const QPointF offset = m_orientation == SplitOrientation::Vertical ? QPointF(0, step * 6.0)
                                                                           : QPointF(step * 6.0, 0);
        painter.drawEllipse(centre + offset, 1.5, 1.5);
    }
}

}  // namespace parlix::controls
