// Whole graph editors with an 8-point envelope, drawn with the generated "Silver" style: normal,
// with a selection rectangle being dragged, and in drawing mode.

#include <gtest/gtest.h>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "tests/editors/grapheditor/GoldenKit.h"

namespace {

// The graph is given the address of the envelope and the editor the address of the graph, so all
// three live in one object. A test may still change them after construction, because the compared
// picture is painted in Expect.
struct EnvelopeScene {
    ZGraphEditor editor{nullptr, ZString("Envelope")};
    ZEnvelope envelope;
    ZEnvelopeGraph graph;

    explicit EnvelopeScene(ZStyle* style) {
        struct P {
            double x, y;
            int32_t type;
            double c, cx, s1;
            uint8_t flags;
        };
        // The x values rise from 0 to 1 and just the two ends have FixedX. One point is locked and
        // another selected, so both states get into the normal picture.
        const P points[] = {
            {0.00, 0.10, 0, 0.5, 0, 0, ZEnvelope::Point::FixedX},
            {0.12, 0.80, 3, -0.4, 0.3, 0, 0x0C},
            {0.25, 0.55, 5, 0, 0, 0.6, 0x0C},
            {0.40, 0.70, 7, 0.3, 0, 0, 0x0C | ZEnvelope::Point::Locked},
            {0.55, 0.20, 11, 0.4, 0, 0, 0x0C},
            {0.70, 0.45, 1, -0.6, 0, 0.3, 0x0C | ZEnvelope::Point::Selected},
            {0.85, 0.90, 0, 0.2, 0, 0, 0x0C},
            {1.00, 0.30, 0, 0, 0, 0, ZEnvelope::Point::FixedX},
        };
        for (const P& p : points) {
            ZEnvelope::Point q(p.x, p.y, p.c);
            q.type = p.type;
            q.cx = p.cx;
            q.smoothness1 = p.s1;
            // Assigned, not added with OR: the row holds the complete set of flags for its point.
            q.flags = p.flags;
            envelope.points.push_back(q);
        }
        graph.SetEnvelope(&envelope);
        graph.fillBase = 0.0;
        editor.SetStyle(style);
        editor.AddGraph(&graph, true);
        editor.sizeX = 360;
        editor.sizeY = 200;
        editor.Place();
    }
    void Expect(ZStyle* style, const char* name) {
        ZBitmap picture;
        golden::PaintControl(editor, picture, style);
        ExpectGoldenPicture(picture,
                            std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graphs/golden/" + name, name);
    }
};

TEST(EnvelopeGolden, EightPoints) {
    ZTexturedStyle style;
    golden::LoadSilver(style);
    EnvelopeScene scene(&style);
    scene.Expect(&style, "envelope_normal.png");
}

TEST(EnvelopeGolden, EightPointsWithASelectionRectangle) {
    ZTexturedStyle style;
    golden::LoadSilver(style);
    EnvelopeScene scene(&style);
    // Flag and operation are set by hand to reach the middle of a drag without mouse events. The
    // corners run from (0.3, 0.95) to (0.9, 0.4), so the points at x 0.40, 0.70 and 0.85 lie
    // inside, while the one at 0.55 with y 0.20 lies below.
    scene.graph.SetFlag(ZEnvelopeGraph::FlagOperation);
    scene.graph.operation = ZEnvelopeGraph::SelectRectangle;
    scene.graph.selection[0] = 0.3;
    scene.graph.selection[1] = 0.95;
    scene.graph.selection[2] = 0.9;
    scene.graph.selection[3] = 0.4;
    scene.Expect(&style, "envelope_selecting.png");
}

TEST(EnvelopeGolden, EightPointsInDrawingMode) {
    ZTexturedStyle style;
    golden::LoadSilver(style);
    EnvelopeScene scene(&style);
    scene.envelope.DrawingMode = 1;
    scene.Expect(&style, "envelope_drawing.png");
}

} // namespace
