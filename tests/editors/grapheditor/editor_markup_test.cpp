// A graph editor made by the markup tag "grapheditor" inside a window: its view and its graphs'
// states go through the window's state file and come back, a graph whose state cannot be read
// keeps what it had, and the editor leaves its graphs alive when it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analyzer/graph/ZGraph.h"
#include "controls/ZZoomer.h"
#include "core/ZException.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "gui/ZWindow.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/editors/MarkupLoad.h"

namespace {

// A graph whose state is one number; a text "bad" cannot be read.
class NumberGraph : public ZGraph {
public:
    int32_t number = 0;
    void Paint(ZGraphEditor&, ZDrawer&) override {}
    bool Save(ZXmlItem& item) override {
        item.SetAttribute(ZString("n"), ZString::FromInt64(number));
        return true;
    }
    void Load(ZXmlItem& item) override {
        const ZString text = item.GetAttribute(ZString("n"), ZString());
        if (ZString::Compare(text, ZString("bad")) == 0)
            throw ZException(ZString("bad graph state"), ZString("bad graph state"), 256);
        number = int32_t(ZString::ToInt64(text, 10));
    }
};

class GraphEditorMarkupTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        folder = ::testing::TempDir() + "grapheditor-state-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ZSetWindowStateFolder(ZString::Copy8Bit(folder.c_str()));
    }
    void TearDown() override {
        ZSetWindowStateFolder(ZString());
        std::filesystem::remove_all(folder);
        ControlWindowTest::TearDown();
    }
    // A window built from markup holding one graph editor "curves" with two graphs.
    ZGraphEditor* Build(ZWindow& w) {
        ZInstallControlMarkupTags();
        ZXmlItem item;
        const std::string text =
            "<window><grapheditor id=\"curves\" enablesavestate=\"1\" savesubcontrolstate=\"1\"/></window>";
        ZMemoryStream stream;
        stream.Write(text.data(), int32_t(text.size()));
        stream.Seek(0, 0);
        EXPECT_TRUE(item.LoadFromStream(stream));
        w.LoadFromXml(item);
        w.saveSubControlState = true;
        EXPECT_EQ(w.GetChildren().size(), 1u);
        auto* editor = w.GetChildren().empty() ? nullptr : dynamic_cast<ZGraphEditor*>(w.GetChildren()[0]);
        if (editor) {
            editor->AddGraph(&first, false);
            editor->AddGraph(&second, false);
        }
        return editor;
    }
    std::string folder;
    NumberGraph first, second;
};

TEST_F(GraphEditorMarkupTest, TheEditorsViewAndGraphsComeBackFromTheWindowStateFile) {
    {
        ZWindow w(nullptr, ZString("Curves"), ZString("Curves"));
        ZGraphEditor* editor = Build(w);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(ZString::Compare(editor->name, ZString("curves")), 0);
        editor->GetZoomerX()->SetView(0, 1, 0.25, 0.5);
        editor->GetZoomerY()->SetView(0, 1, 0.5, 0.25);
        editor->UpdateFromZoom();
        first.number = 7;
        second.number = 9;
        w.SaveStateToFile();
    }

    first.number = second.number = 0;
    ZWindow w(nullptr, ZString("Curves"), ZString("Curves"));
    ZGraphEditor* editor = Build(w);
    ASSERT_NE(editor, nullptr);
    w.LoadStateFromFile();
    EXPECT_EQ(first.number, 7);
    EXPECT_EQ(second.number, 9);
    EXPECT_DOUBLE_EQ(editor->visibleX[0], 0.25);
    EXPECT_DOUBLE_EQ(editor->visibleX[1], 0.75);
    EXPECT_DOUBLE_EQ(editor->visibleY[0], 0.25);
    EXPECT_DOUBLE_EQ(editor->visibleY[1], 0.5);
}

TEST_F(GraphEditorMarkupTest, AGraphStateThatCannotBeReadLeavesThatGraphAndTheOthersLoad) {
    ZWindow w(nullptr, ZString("Curves"), ZString("Curves"));
    ZGraphEditor* editor = Build(w);
    ASSERT_NE(editor, nullptr);
    first.number = 3;
    ZXmlItem state;
    state.SetName(ZString("curves"));
    state.AddSubItem(ZString("graph0"))->SetAttribute(ZString("n"), ZString("bad"));
    state.AddSubItem(ZString("graph1"))->SetAttribute(ZString("n"), ZString("5"));
    editor->LoadState(state);
    EXPECT_EQ(first.number, 3);
    EXPECT_EQ(second.number, 5);
}

TEST_F(GraphEditorMarkupTest, TheEditorGoesAndItsGraphsStay) {
    NumberGraph own;
    {
        ZWindow w(nullptr, ZString("Curves"), ZString("Curves"));
        ZGraphEditor* editor = Build(w);
        ASSERT_NE(editor, nullptr);
        editor->AddGraph(&own, false);
        EXPECT_EQ(editor->GetGraphs().size(), 3u);
    }
    // The graphs live on (under ASan a deleted one would be reported here).
    own.number = 4;
    first.number = 1;
    EXPECT_EQ(own.number + first.number, 5);
}

// A graph once painted by its own painter in an editor that is gone keeps no link to that
// painter when a second editor takes it without one: placing the second editor would move it.
TEST_F(GraphEditorMarkupTest, AGraphOutlivingItsEditorForgetsThePainterThatWentWithIt) {
    NumberGraph own;
    own.SetFlag(ZGraph::FlagOwnPainter);
    {
        ZWindow w(nullptr, ZString("Curves"), ZString("Curves"));
        ZGraphEditor* editor = Build(w);
        ASSERT_NE(editor, nullptr);
        editor->AddGraph(&own, false);
        ASSERT_NE(own.overlayPainter, nullptr);
    }
    own.ClearFlag(ZGraph::FlagOwnPainter);
    ZWindow w(nullptr, ZString("Curves"), ZString("Curves"));
    ZGraphEditor* editor = Build(w);
    ASSERT_NE(editor, nullptr);
    editor->AddGraph(&own, false);
    EXPECT_EQ(own.overlayPainter, nullptr);
    editor->sizeX = 300;
    editor->sizeY = 200;
    editor->Place();
}

} // namespace
