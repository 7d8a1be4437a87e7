// The host parameter list of the product plug-in, made as the entries make it: index, identifier,
// type and default of every parameter, compared exactly with the committed list. Hosts store
// automation by index, so any change to the list is a change of a stored format.
//
// The VST 2.4 and VST 3 views of the built library are compared with the same list by the host
// tests (tests/host/golden_test.cpp). To write the list again after a deliberate change, run
// this test with VANDREL_WRITE_GOLDEN=1 and check the difference by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "core/ZBuffer.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "plugin/ZAudioPlugin.h"
#include "tests/support/TempPattern.h"

namespace {

std::string Text(const ZString& s) {
    ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

const std::string GoldenPath = std::string(VANDREL_SOURCE_DIR) + "/tests/host/data/parameters.golden";

TEST(PluginParameters, ListMatchesTheCommittedOne) {
    std::string folderPattern = TempPattern("vandrel-parameters-XXXXXX");
    char* folder = folderPattern.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_DATA_HOME", folder, 1);
    ZAudioPlugin* plugin = ZCreateOrvanelPlugin();
    ASSERT_NE(plugin, nullptr);
    std::string list;
    for (int32_t g = 0; g < plugin->GetParameterCount(); ++g) {
        char number[40];
        std::snprintf(number, sizeof number, "%.17g", plugin->GetParameterDefaultValue(g));
        list += std::to_string(g) + "\t" + Text(plugin->GetParameterID(g)) + "\t" +
                std::to_string(plugin->GetParameterType(g)) + "\t" + number + "\n";
    }
    // The effect's 46 and the shell's 874.
    EXPECT_EQ(plugin->GetParameterCount(), 46 + 874);
    delete plugin;
    ZDestroyModuleInstance();
    ZFile::DeleteTree(ZString(folder), false);

    if (std::getenv("VANDREL_WRITE_GOLDEN")) std::ofstream(GoldenPath, std::ios::binary) << list;
    std::ifstream in(GoldenPath, std::ios::binary);
    ASSERT_TRUE(in.good()) << GoldenPath;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(list, golden.str());
}

} // namespace
