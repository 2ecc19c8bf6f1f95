// Paints the navigation icons on a 24-unit grid: a server stack, a speech bubble, a gear.
#include "app/lib/navigation_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace parlix::app {

namespace {

// Strokes three line icons on a 24-unit grid and packs each into a QIcon at several pixel sizes.
// DrawNavigationIcon calls Draw once per size and colour; Draw prepares a transparent pixmap, a
// scaled painter and a round pen, then hands the painter to one of the shape functions. Those set
// no pen, brush or scale of their own, so they depend on what Draw has set up before.
void DrawServers(QPainter& painter)
{
    for (double top : {4.0, 13.0}) {
        painter.drawRoundedRect(QRectF(3.5, top, 17, 7), 2, 2);
        painter.drawPoint(QPointF(7.5, top + 3.5));
    }
}

void DrawSession(QPainter& painter)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3, 4, 18, 12.5), 3.5, 3.5);
    QPainterPath tail;
    tail.moveTo(7, 16);
    tail.lineTo(6.5, 20.5);
    tail.lineTo(11.5, 16);
    // Uniting the two shapes removes the lines where the tail overlaps the bubble, so one
    // continuous outline is stroked.
    painter.drawPath(bubble.united(tail));
}

void DrawSettings(QPainter& painter)
{
    constexpr int kTeeth = 8;
    QPainterPath gear;
    // Sixteen corners, 22.5 degrees apart, alternate between radius 9 and 7: i = 0 lands on (21,
    // 12), i = 1 on the inner ring.
    for (int i = 0; i < kTeeth * 2; ++i) {
        const double angle = i * std::numbers::pi / kTeeth;
        const double radius = i % 2 == 0 ? 9.0 : 7.0;
        const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
        i == 0 ? gear.moveTo(point) : gear.lineTo(point);
    }
    gear.closeSubpath();
    painter.drawPath(gear);
    painter.drawEllipse(QPointF(12, 12), 3, 3);
}

}  // namespace

namespace {

QPixmap Draw(NavigationIcon kind, const QColor& colour, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale applies to the pen too: at size 48 the factor is 2 and the 1.6-unit stroke becomes
    // 3.2 pixels wide.
    painter.scale(size / 24.0, size / 24.0);
    QPen pen(colour, 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case NavigationIcon::Servers: DrawServers(painter); break;
    case NavigationIcon::Session: DrawSession(painter); break;
    case NavigationIcon::Settings: DrawSettings(painter); break;
    }
    return pixmap;
}

}  // namespace

QIcon DrawNavigationIcon(NavigationIcon kind, const QColor& colour, const QColor& selectedColour)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        icon.addPixmap(Draw(kind, colour, size), QIcon::Normal);
        icon.addPixmap(Draw(kind, selectedColour, size), QIcon::Selected);
    }
    return icon;
}

}  // namespace parlix::app
