// The product's whole editor as a host shows it at 600 x 580, in the generated "Silver" and
// "Default" styles: the picture through the back buffer against the reviewed PNGs, and the whole
// control tree with every control's place against the reviewed dump (golden/editor_tree.txt;
// VANDREL_UPDATE_GOLDEN=1 rewrites both).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/shellui/editor/EditorFixture.h"

namespace {

using namespace editortest;

std::string Golden(const std::string& file) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/editor/golden/" + file;
}

// One line per control, children indented under it: the name (or "-"), the place in the parent
// and the size, "hidden" for an invisible one, "caption" for the style's caption strip.
void Dump(ZControl* control, int depth, std::string& out) {
    const std::string name = Text(control->GetName());
    out += std::string(size_t(depth) * 2, ' ') + (name.empty() ? "-" : name) + " " +
           std::to_string(control->posX) + "," + std::to_string(control->posY) + " " +
           std::to_string(control->sizeX) + "x" + std::to_string(control->sizeY);
    if (!control->visible) out += " hidden";
    if (control->inCaptionArea) out += " caption";
    out += "\n";
    for (ZControl* child : control->GetChildren())
        Dump(child, depth + 1, out);
}

class EditorGolden : public GuiTest, public EditorFixture {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
    }
    void TearDown() override {
        EndPlugin();
        GuiTest::TearDown();
    }
    // The root with the style file, the product and its editor at the host's size.
    ZControl* OpenIn(const char* styleFile) {
        LoadStyleFile(style, styleFile);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        MakePlugin();
        return Open();
    }
    ZTexturedStyle style;
};

TEST_F(EditorGolden, TheEditorInSilverWithItsControlTree) {
    ZControl* editor = OpenIn("Silver.zrf");
    ASSERT_NE(editor, nullptr);
    ZBitmap shown;
    ASSERT_TRUE(PaintAndReadWindow(ws, *editor, 600, 580, shown));
    ExpectGoldenPicture(shown, Golden("editor_silver.png"), "editor_silver.png");

    std::string tree;
    Dump(editor, 0, tree);
    const std::string file = Golden("editor_tree.txt");
    if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(file, std::ios::binary) << tree;
        GTEST_SKIP() << "tree written to " << file;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(tree, expected.str());
}

TEST_F(EditorGolden, TheEditorInDefault) {
    ZControl* editor = OpenIn("Default.zrf");
    ASSERT_NE(editor, nullptr);
    ZBitmap shown;
    ASSERT_TRUE(PaintAndReadWindow(ws, *editor, 600, 580, shown));
    ExpectGoldenPicture(shown, Golden("editor_default.png"), "editor_default.png");
}

TEST_F(EditorGolden, OpeningTheBandsGrowsTheEditorSoThatTheGraphKeepsItsLeastHeight) {
    // A host that answers the editor's size requests as told, and records them.
    struct SizingHost : RecordingHost {
        bool ChangeEditorSize(int32_t width, int32_t height) override {
            asked.emplace_back(width, height);
            return agrees;
        }
        bool agrees = true;
        std::vector<std::pair<int32_t, int32_t>> asked;
    };
    const struct {
        const char* name;
        bool embedded, agrees;
    } cases[] = {{"a window of its own", false, false},
                 {"embedded, the host agrees", true, true},
                 {"embedded, the host refuses", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZControl* editor = nullptr;
        if (&c == cases) {
            editor = OpenIn("Silver.zrf");
        } else {
            MakePlugin();
            editor = Open();
        }
        ASSERT_NE(editor, nullptr);
        SizingHost host;
        host.agrees = c.agrees;
        plugin->SetHostAdapter(&host);
        editor->embedded = c.embedded;
        editor->RefreshWindow(); // laid out as when shown
        ZControl* graph = Find(editor, "Graph");
        ZControl* bands = Find(editor, "editors");
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(bands, nullptr);
        ASSERT_TRUE(bands->collapsed);
        EXPECT_EQ((std::pair{editor->sizeX, editor->sizeY}), (std::pair{600, 580}));
        EXPECT_GE(graph->sizeY, graph->minSizeY) << "closed, the bands leave the graph its least height";

        bands->SetCollapsed(false);
        const bool grows = !c.embedded || c.agrees;
        EXPECT_EQ(editor->sizeX, 600);
        EXPECT_EQ(editor->sizeY > 580, grows);
        if (c.embedded) {
            ASSERT_EQ(host.asked.size(), 1u);
            EXPECT_EQ(host.asked[0].first, 600);
            EXPECT_EQ(host.asked[0].second, editor->minSizeY);
        }
        if (grows) {
            EXPECT_GE(graph->sizeY, graph->minSizeY);
            EXPECT_LE(bands->posY + bands->sizeY, bands->GetParent()->sizeY) << "the band table is whole";
        }
        // Closed and opened again: a grown editor already fits and asks nothing more; one the
        // host kept small asks again.
        const int32_t height = editor->sizeY;
        bands->SetCollapsed(true);
        bands->SetCollapsed(false);
        EXPECT_EQ(editor->sizeY, height);
        EXPECT_EQ(host.asked.size(), !c.embedded ? 0u : c.agrees ? 1u : 2u);
        plugin->SetHostAdapter(nullptr);
        EndPlugin();
    }
}

} // namespace
