// The splitter bar: clamped mouse dragging, pointer kinds that must not drag, value events.
#include "controls/resizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace parlix::controls {
namespace {

// Sends one synthetic mouse event from the given device at a position inside the bar.
void SendMouse(Resizer& bar, QEvent::Type type, QPointF local, const QPointingDevice* device,
               Qt::MouseButtons buttons = Qt::LeftButton)
{
    // Scene and global positions are derived from the same local point, so the three positions in
    // the event describe one place. The event goes straight to the bar without hit testing, so a
    // test may pass points beyond the 7 pixel width, such as 33 or -40.
    const QPointF scene = bar.mapTo(bar.window(), local.toPoint());
    QMouseEvent event(type, local, scene, bar.mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier, device);
    QApplication::sendEvent(&bar, &event);
}

class ResizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(400, 300);
        // The window owns the bar as its parent and deletes it, so the fixture must not.
        m_bar = new Resizer(&m_window);
        // With the left edge at 100, window x 103 is x 3 inside the bar, which the touch test
        // relies on.
        m_bar->setGeometry(100, 0, 7, 300);
        m_window.show();
    }

    QWidget m_window;
    Resizer* m_bar = nullptr;
};

struct DragStep {
    const char* name;
    double pointerX;
    double expectedValue;
};

TEST_F(ResizerTest, DragIsClampedAndFollowsAgainOnlyWhereTheLimitWasHit)
{
    // The minimum keeps its default here; the steps expect it to be 0.
    m_bar->SetMaximum(20);
    const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
    SendMouse(*m_bar, QEvent::MouseButtonPress, {3, 50}, mouse);
    ASSERT_TRUE(m_bar->IsDragging());
    // The steps run in order within one drag that was pressed at x 3. Each expected value is the
    // pointer's x minus 3, held to 0..20: 33 gives 30, cut to 20; 23 gives 20; -40 gives -43,
    // raised to 0; 8 gives 5. Summing the single movements instead would drift once a limit had
    // swallowed part of one.
    const std::vector<DragStep> steps = {
        {"thirty right stops at the maximum", 33, 20},
        {"ten back stays at the maximum", 23, 20},
        {"twenty more back reaches zero", 3, 0},
        {"past the minimum stops there", -40, 0},
        {"back to the start of the limit stays", 3, 0},
        {"then it follows again", 8, 5},
    };
    for (const DragStep& step : steps) {
        SendMouse(*m_bar, QEvent::MouseMove, {step.pointerX, 50}, mouse);
        EXPECT_EQ(m_bar->Value(), step.expectedValue) << step.name;
    }
    // Qt reports the buttons still held after a release, hence none here.
    SendMouse(*m_bar, QEvent::MouseButtonRelease, {8, 50}, mouse, Qt::NoButton);
    EXPECT_FALSE(m_bar->IsDragging());
    // If the drag were still active, x 60 would push the value to the maximum of 20.
    SendMouse(*m_bar, QEvent::MouseMove, {60, 50}, mouse, Qt::NoButton);
    EXPECT_EQ(m_bar->Value(), 5) << "a move after the release does not drag";
}

TEST_F(ResizerTest, HorizontalBarTracksTheVerticalAxis)
{
    m_bar->SetOrientation(SplitOrientation::Horizontal);
    // The upward drag below gives a negative value, which needs a minimum under zero.
    m_bar->SetMinimum(-50);
    const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
    SendMouse(*m_bar, QEvent::MouseButtonPress, {3, 50}, mouse);
    // The pointer moves 87 along x but from 50 to 20 along y, so -30 can come only from the
    // vertical axis.
    SendMouse(*m_bar, QEvent::MouseMove, {90, 20}, mouse);
    EXPECT_EQ(m_bar->Value(), -30);
}

TEST_F(ResizerTest, PenAndTouchDoNotDrag)
{
    const QPointingDevice pen("test pen", 9001, QInputDevice::DeviceType::Stylus,
                              QPointingDevice::PointerType::Pen,
                              QInputDevice::Capability::Position, 1, 2);
    // Type, button and position match the mouse tests; just the device differs, so the refusal has
    // to depend on it.
    SendMouse(*m_bar, QEvent::MouseButtonPress, {3, 50}, &pen);
    SendMouse(*m_bar, QEvent::MouseMove, {30, 50}, &pen);
    EXPECT_FALSE(m_bar->IsDragging()) << "pen";

    // A touch on a widget that does not take touch events reaches it as synthesised mouse events.
    QPointingDevice* touchscreen = QTest::createTouchDevice();
    // The temporary sequence sends its touch event when it is destroyed at the end of the
    // statement, so press, move and release arrive as three separate events.
    QTest::touchEvent(&m_window, touchscreen).press(0, QPoint(103, 50), &m_window);
    QTest::touchEvent(&m_window, touchscreen).move(0, QPoint(140, 50), &m_window);
    EXPECT_FALSE(m_bar->IsDragging()) << "touch";
    QTest::touchEvent(&m_window, touchscreen).release(0, QPoint(140, 50), &m_window);
    EXPECT_EQ(m_bar->Value(), 0);
}

TEST_F(ResizerTest, ValueFromCodeRaisesOncePerChangeAndLeavesThePointerAlone)
{
    std::vector<double> seen;
    QObject::connect(m_bar, &Resizer::ValueChanged, [&](Resizer* sender) {
        EXPECT_EQ(sender, m_bar);
        seen.push_back(sender->Value());
    });
    // The second 5.0 changes nothing and must stay silent; the closing 0.0 differs from 7.5 and is
    // reported.
    for (double value : {5.0, 5.0, 7.5, 0.0}) {
        m_bar->SetValue(value);
    }
    EXPECT_EQ(seen, (std::vector<double>{5.0, 7.5, 0.0}));
    EXPECT_FALSE(m_bar->IsDragging());
}

TEST(ResizerCursor, IsChosenOnceWhenFirstShown)
{
    QWidget window;
    auto* vertical = new Resizer(&window);
    auto* horizontal = new Resizer(&window);
    // The orientation has to be set before the window is shown, because that is when the cursor
    // gets chosen.
    horizontal->SetOrientation(SplitOrientation::Horizontal);
    window.show();
    EXPECT_EQ(vertical->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(horizontal->cursor().shape(), Qt::SizeVerCursor);
    horizontal->SetOrientation(SplitOrientation::Vertical);
    EXPECT_EQ(horizontal->cursor().shape(), Qt::SizeVerCursor) << "a later change keeps the cursor";
}

}  // namespace
}  // namespace parlix::controls
