// The generator viewer's drag where the pointer cannot be put back (tablet mode): the drag goes
// on from where the pointer is, so a move counts only the distance since the last one.

#include <gtest/gtest.h>

#include "editors/widgets/ZSignalGeneratorViewer.h"
#include "gui/ZWindowSystemHooks.h"
#include "shell/ZSignalGenerator.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

class ViewerDragTest : public ControlWindowTest {};

TEST_F(ViewerDragTest, WithoutAWarpTheOriginFollowsThePointer) {
    ZSignalGenerator generator;
    auto* viewer = new ZSignalGeneratorViewer(window, ZString("g"), &generator);
    Put(*viewer, 0, 0, 100, 60);
    Lay();
    ASSERT_EQ(viewer->clientRect.right - viewer->clientRect.left, 99);
    double phase = 0;
    viewer->offset = &phase;
    const uint8_t saved = ZTabletMode;
    ZTabletMode = 1;
    const auto send = [&](int32_t type, int32_t x) {
        ZSystemEvent e;
        e.type = type;
        e.x = x;
        e.y = 30;
        e.state = type == ZSystemEvent::MouseMove ? ZControl::LeftButton : 0;
        const int32_t answer = viewer->OnEvent(e);
        ZGlobalEventProcessor.ExecuteEvents();
        return answer;
    };
    struct Step {
        int32_t type, x;
        double phase;
        int32_t originX;
    };
    const Step steps[] = {
        {ZSystemEvent::LeftButtonDown, 20, 0.0, 20},
        {ZSystemEvent::MouseMove, 70, 0.5, 70}, // 50 of 100 pixels, the origin follows
        {ZSystemEvent::MouseMove, 70, 0.5, 70}, // no distance since the last move
        {ZSystemEvent::MouseMove, 80, 0.6, 80},
        {ZSystemEvent::MouseMove, 200, 1.0, 200}, // limited
        {ZSystemEvent::MouseMove, 150, 0.5, 150}, // back down from the limit
    };
    for (const Step& s : steps) {
        EXPECT_EQ(send(s.type, s.x), 1) << s.x;
        EXPECT_NEAR(phase, s.phase, 1e-12) << s.x;
        EXPECT_EQ(viewer->dragOrigin.x, s.originX) << s.x;
    }
    ZTabletMode = saved;
}

} // namespace
