/*
 * Checks the drawing and ownership helpers of the graphs on small objects built inside each test,
 * with nothing shared between tests. Colours are compared as exact 32-bit values, spans pixel by
 * pixel on two bitmaps, and repaint requests and deletions by counters read before and after.
 */
#include <gtest/gtest.h>

#include "analyzer/graph/ZGraphUtilities.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"

namespace {

TEST(GraphUtilities, ContrastColour) {
    struct Case {
        ZColor background;
        uint32_t expected;
    };
    // Grey 128 weighs 128 x 65535 = 8388480 and gets white, grey 129 weighs 8454015, above 2^23 =
    // 8388608, and gets black. The rows with alpha 0 still expect an opaque answer, so the
    // background's alpha plays no part.
    for (const Case& c :
         {Case{ZColor(0, 255, 0, 255), 0xFF000000u}, Case{ZColor(0, 0, 255, 255), 0xFFFFFFFFu},
          Case{ZColor(128, 128, 128, 255), 0xFFFFFFFFu}, // L = 8388480, just below 2^23
          Case{ZColor(129, 129, 129, 0), 0xFF000000u}, Case{ZColor(255, 255, 255, 0), 0xFF000000u},
          Case{ZColor(0, 0, 0, 255), 0xFFFFFFFFu}})
        EXPECT_EQ(ZContrastColor(c.background).GetValue(), c.expected)
            << int(c.background.r) << " " << int(c.background.g) << " " << int(c.background.b);
}

TEST(GraphUtilities, VerticalSpanInEitherOrder) {
    ZBitmap down(5, 12), up(5, 12);
    down.Fill(ZColor(255, 255, 255, 255));
    up.Fill(ZColor(255, 255, 255, 255));
    ZDrawerToZBitmap d1(&down), d2(&up);
    ZDrawVerticalSpan(d1, 2, 3, 9, ZColor(200, 0, 0, 128), ZColorOp::Alphablend);
    ZDrawVerticalSpan(d2, 2, 9, 3, ZColor(200, 0, 0, 128), ZColorOp::Alphablend);
    int32_t changed = 0;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            ASSERT_EQ(down.GetRow(y)[x].GetValue(), up.GetRow(y)[x].GetValue()) << x << "," << y;
            // Counts over the whole bitmap, so a stray pixel outside the span would show as well;
            // both ends belong to it, 9 - 3 + 1 = 7.
            changed += down.GetRow(y)[x].GetValue() != 0xFFFFFFFFu;
        }
    EXPECT_EQ(changed, 7); // rows 3 to 9 of column 2
    EXPECT_NE(down.GetRow(3)[2].GetValue(), 0xFFFFFFFFu);
    EXPECT_NE(down.GetRow(9)[2].GetValue(), 0xFFFFFFFFu);
}

TEST(GraphUtilities, RequestHandlersWithAndWithoutAControl) {
    ZControl control;
    ZNotifier notifier;
    ZControlRequests actualise(&control), repaint(&control), none;
    notifier.onChange.AddHandler(&actualise, &ZControlRequests::OnActualiseRequest);
    notifier.onChange.AddHandler(&repaint, &ZControlRequests::OnRepaintRequest);
    notifier.onChange.AddHandler(&none, &ZControlRequests::OnActualiseRequest);
    notifier.onChange.AddHandler(&none, &ZControlRequests::OnRepaintRequest);
    const int32_t before = control.GetInvalidateCount();
    // Call runs the handlers before it returns, so the count can be read at once without executing
    // posted events.
    notifier.onChange.Call(ZOnNotifyParams());
    // Actualise of the base control repaints it too: two repaints, none from the empty holder.
    EXPECT_EQ(control.GetInvalidateCount() - before, 2);
}

TEST(GraphUtilities, LockedListDeletesItsElements) {
    struct Counted : ZObject {
        int32_t* deaths;
        explicit Counted(int32_t* d) : deaths(d) {}
        ~Counted() override { ++*deaths; }
    };
    // Declared outside the block because the elements write to it while the list is being
    // destroyed.
    int32_t deaths = 0;
    {
        ZLockedObjectList<Counted> list;
        list.items.Add(new Counted(&deaths));
        list.items.Add(new Counted(&deaths));
    }
    EXPECT_EQ(deaths, 2);
}

} // namespace
