// The envelope point menu drawn in the "Silver" look for no listed point, one point and all
// points, and the twelve point-type icons of its "Curvature" selector; compared with reviewed
// pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/ZButton.h"
#include "controls/ZSelector.h"
#include "editors/ZEnvelopeGraphMenu.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZBitmap.h"
#include "tests/editors/EditorWindowShot.h"

namespace {

using Point = ZEnvelope::Point;
using EnvelopeGolden = EditorWindowShotTest;

// Draws the envelope point menu, its type icons and the editor window off screen and compares them
// with the pictures in this folder. Each test first chooses the look, then builds its envelope and
// the window around it, sizes what it will draw, and passes the bitmap to ExpectGolden. The last
// test reads single icon pixels instead, so it checks the curve geometry without a stored picture.
const char* const Folder = "tests/editors/envelope/golden";

// A graph editor in a window, showing four points on y = x * x: (0, 0), (0.3, 0.09), (0.6, 0.36)
// and (1, 1). The editor is a child of the window and has no delete of its own.
struct GraphInWindow {
    GraphInWindow() {
        window = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
        editor = new ZGraphEditor(window, ZString("Envelope"));
        // The graph keeps a pointer to the envelope, so the points added below still reach it.
        graph.SetEnvelope(&envelope);
        graph.lock = &lock;
        editor->AddGraph(&graph, true);
        for (const double x : {0.0, 0.3, 0.6, 1.0}) {
            Point p(x, x * x);
            envelope.points.push_back(p);
        }
        // Point 1 is the one the single-point menu lists, so that menu is drawn for a locked
        // point.
        envelope.points[1].flags |= Point::Locked;
    }
    // The window is deleted in the destructor's body, before the members are destroyed, so the
    // editor goes while the graph, lock and envelope it uses still exist.
    ~GraphInWindow() { delete window; }
    ZWindow* window;
    ZGraphEditor* editor;
    ZEnvelope envelope;
    ZLock lock;
    ZEnvelopeGraph graph;
};

TEST_F(EnvelopeGolden, ThePointMenuForNoneOneAndAllPoints) {
    Look("Silver.zrf");
    struct Case {
        std::vector<int32_t> listed;
        bool insert;
        const char* file;
    };
    // Inserting is offered just for the empty list; the other two cases act on points that exist.
    const Case cases[] = {
        {{}, true, "menu_none.png"},
        {{1}, false, "menu_one.png"},
        {{0, 1, 2, 3}, false, "menu_all.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Built anew for each case, so one menu cannot change the points or grid of the next.
        GraphInWindow g;
        g.editor->gridX = {0.5};
        ZEnvelopeGraphMenu menu(g.editor, &g.graph, {0, 0}, c.listed, c.insert);
        // Must come before the shot, which takes its size from the menu's sizeX and sizeY.
        menu.Measure();
        ZBitmap shown = Shoot(menu, menu.sizeX, menu.sizeY);
        ExpectGolden(shown, Folder, c.file);
    }
}

TEST_F(EnvelopeGolden, TheTwelveTypeIcons) {
    Look("Silver.zrf");
    GraphInWindow g;
    ZEnvelopeGraphMenu menu(g.editor, &g.graph, {0, 0}, {1}, false);
    // Indexed by type number, so the order has to follow the point types; a swapped name would
    // compare an icon with another type's picture.
    const char* const names[12] = {"mode1",   "mode2",  "mode3",  "free1", "double1",   "smooth1",
                                   "smooth2", "stairs", "pulses", "saw",   "triangles", "sines"};
    for (int32_t t = 0; t < 12; ++t) {
        ZBitmap* icon = menu.GetTypeIcon(t);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->GetWidth(), 48);
        ASSERT_EQ(icon->GetHeight(), 48);
        EXPECT_EQ(menu.GetTypeIcon(t), icon) << "made once";
        // Walked in whole numbers of pixel fractions: the same picture in every build.
        ExpectGolden(*icon, Folder, std::string("type_") + names[t] + ".png");
    }
}

TEST_F(EnvelopeGolden, TheEnvelopeEditorWindow) {
    Look("Silver.zrf");
    ZEnvelope shape;
    shape.xMax = 2;
    shape.yMin = -1;
    for (const double x : {0.0, 0.5, 1.2, 2.0}) {
        // The sine gives about 0, 0.95, 0.14 and -0.96, so the curve swings both ways and stays
        // above yMin.
        Point p(x, std::sin(x * 2.5));
        p.curvature = 0.4;
        shape.points.push_back(p);
    }
    auto* window = new ZEnvelopeEditor(ZString("EnvelopeEditor"), ZString("Envelope"), &shape);
    // The window is never laid out by showing it, so its sizes are worked out here before sizeX
    // and sizeY are read.
    window->DetectMinimalSizes();
    window->ComputeLayoutSize();
    ZBitmap shown = Shoot(*window, window->sizeX + 100, window->sizeY + 60);
    ExpectGolden(shown, Folder, "envelope_editor_window.png");
    delete window;
}

// Pixels the icons must hold: "Mode 1" passes (3 + 21, 45 - 42 x (21/42)^2) with a dot of radius
// 2 there; "Stairs" and "Pulses" are their fixed polylines from the corner (3, 45).
TEST_F(EnvelopeGolden, TypeIconsPassTheirPoints) {
    Look("Silver.zrf");
    GraphInWindow g;
    ZEnvelopeGraphMenu menu(g.editor, &g.graph, {0, 0}, {1}, false);
    // A pixel counts as drawn when its alpha is not 0, whatever its colour, so soft edges count
    // too.
    auto drawn = [](ZBitmap* icon, int32_t x, int32_t y) { return icon->GetRow(y)[x].a != 0; };
    ZBitmap* mode1 = menu.GetTypeIcon(ZEnvelopePointMode1);
    // The curve passes y = 45 - 42 * 0.25 = 34.5 at x 24; the 3 by 3 block around (24, 35) lies
    // within the dot.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            EXPECT_TRUE(drawn(mode1, 24 + dx, 35 + dy)) << dx << "," << dy;
    EXPECT_FALSE(drawn(mode1, 24, 38)) << "nothing beyond the dot below the curve";
    ZBitmap* stairs = menu.GetTypeIcon(ZEnvelopePointStairs);
    struct P {
        int32_t x, y;
        bool on;
    };
    // The treads lie 42 / 3 = 14 pixels apart, at y 45, 31, 17 and 3. The last two points lie off
    // the line and must stay clear.
    for (const P p : {P{8, 45, true}, P{24, 31, true}, P{35, 17, true}, P{44, 3, true}, P{8, 30, false},
                      P{40, 40, false}})
        EXPECT_EQ(drawn(stairs, p.x, p.y), p.on) << "stairs " << p.x << "," << p.y;
    ZBitmap* pulses = menu.GetTypeIcon(ZEnvelopePointPulses);
    // Samples the first pulse's rising edge at x 3, its top, its falling edge at x 13, the low
    // part after it and the edge at x 45. (8, 24) is inside the pulse, which is not filled.
    for (const P p :
         {P{3, 24, true}, P{8, 3, true}, P{13, 24, true}, P{18, 45, true}, P{45, 24, true}, P{8, 24, false}})
        EXPECT_EQ(drawn(pulses, p.x, p.y), p.on) << "pulses " << p.x << "," << p.y;
    // Types run from 0 to 11, so 12 is the first number past the end and yields null.
    EXPECT_EQ(menu.GetTypeIcon(12), nullptr);
    // The two smoothing types join their neighbours differently, and their icons show it.
    ZBitmap* smooth1 = menu.GetTypeIcon(ZEnvelopePointSmooth1);
    ZBitmap* smooth2 = menu.GetTypeIcon(ZEnvelopePointSmooth2);
    // Counts pixels drawn in one icon and not in the other, so a mere difference in colour would
    // not be enough.
    int32_t differing = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 48; ++x)
            differing += drawn(smooth1, x, y) != drawn(smooth2, x, y);
    EXPECT_GT(differing, 20);
}

} // namespace
