// The plug-in library's markup registry: linked as the library links its entries, the standard
// controls' tags are there without anything installing them, and the built library holds the
// registry's start-up row and the creators.

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZKnob.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayoutGrid.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

namespace {

using Loader = ZControl::ZXmlLoader;

// Eleven tags stand against the ten classes in the symbol test below, because "panel" and
// "container" share one creator class.
const char* const Tags[] = {"panel",    "container",     "button",     "checkbox",
                            "tabset",   "progressbar",   "scrollbar",  "knob",
                            "splitter", "directorytree", "filelistbox"};

// Checks two stages: each tag finds a creator by name, then a small text built through those
// creators gives controls of the expected classes in the expected places.
TEST(PluginMarkupTags, ThePluginsOwnLinkFindsTheStandardControls) {
    for (const char* tag : Tags)
        EXPECT_NE(Loader::FindCreator(ZString(tag)), nullptr) << tag;
    const std::string text =
        "<root><panel id=\"p\"><grid><button id=\"b\"/><checkbox/></grid></panel><knob/></root>";
    ZXmlItem item;
    ZMemoryStream stream;
    stream.Write(text.data(), int32_t(text.size()));
    // Writing leaves the stream position behind the text, so it goes back to the start before the
    // item is read from it.
    stream.Seek(0, 0);
    ASSERT_TRUE(item.LoadFromStream(stream));
    ZPanel root(nullptr, ZString("root"), false);
    root.LoadFromXml(item);
    ASSERT_EQ(root.GetChildren().size(), 2u);
    ZControl* panel = root.GetChildren()[0];
    EXPECT_NE(dynamic_cast<ZPanel*>(panel), nullptr);
    EXPECT_NE(dynamic_cast<ZKnob*>(root.GetChildren()[1]), nullptr);
    // The grid is a layout and not a control: the button and the checkbox count as children of the
    // panel itself, and the grid turns up in the panel's layout list.
    ASSERT_EQ(panel->GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<ZButton*>(panel->GetChildren()[0]), nullptr);
    EXPECT_NE(dynamic_cast<ZCheckBox*>(panel->GetChildren()[1]), nullptr);
    ASSERT_EQ(panel->GetLayouts().size(), 1u);
    EXPECT_NE(dynamic_cast<ZLayoutGrid*>(panel->GetLayouts()[0]), nullptr);
}

TEST(PluginMarkupTags, TheBuiltLibraryHoldsTheRegistryAndEveryCreator) {
    // The -C option demangles, so the C++ names searched for below appear in readable form. The
    // single quotes keep a path with blanks one shell word.
    const std::string command = std::string("nm -C '") + VANDREL_PLUGIN_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string symbols;
    char chunk[4096];
    // Appends just the n bytes read, since the chunk has no terminating zero; a read of 0 bytes
    // ends the loop.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        symbols.append(chunk, n);
    // The exit status is known only after the pipe closes. A command that failed stops the test
    // here instead of showing up as missing symbols.
    ASSERT_EQ(pclose(pipe), 0) << command;
    EXPECT_NE(symbols.find("_GLOBAL__sub_I.01017_ZXmlLoader.cpp"), std::string::npos) << "the registry's row";
    // "container" is a panel until it has a class of its own.
    for (const char* type : {"ZPanel", "ZButton", "ZCheckBox", "ZTabSet", "ZProgressBar", "ZScrollBar",
                             "ZKnob", "ZSplitter", "ZDirectoryTreeControl", "ZFileListBox"}) {
        const std::string creator = std::string("ZControl::ZXmlLoader::Control<") + type + ">::Create";
        EXPECT_NE(symbols.find(creator), std::string::npos) << creator;
    }
}

} // namespace
