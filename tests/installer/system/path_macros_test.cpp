// The installer's path macros over the sandbox's folders.

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "installer/system/ZSetupPathMacros.h"
#include "tests/installer/InstallerSandbox.h"

namespace {

using sandbox::Text;
using sandbox::Z;

// Checks the table that turns names in braces into folders: what Resolve puts in, how Expand
// replaces it and when it gives up. Resolve fills the table from ZFile's system folders and the
// 64-bit flag, and Add appends to it. Expand then works in repeated passes until no macro is left
// to replace. A test therefore calls Resolve before Add, and again after changing an override or
// the flag.
class PathMacros : public sandbox::InstallerSandbox {
protected:
    std::string Expand(const std::string& path) { return Text(macros.Expand(Z(path))); }

    ZSetupPathMacros macros;
};

TEST_F(PathMacros, OneTableOfTheSystemFoldersAndTheExtension) {
    macros.Resolve();
    // Sixteen folders less the two the system lacks (11, 13), then {.exe}.
    ASSERT_EQ(macros.GetCount(), 15);
    EXPECT_EQ(Text(macros.GetName(0)), "{data}");
    // Folder 11 is missing, so later entries move up: position 11 holds folder 12.
    EXPECT_EQ(Text(macros.GetName(11)), "{userdesktop}");
    EXPECT_EQ(Text(macros.GetName(14)), "{.exe}");
    std::string home = Home().string();
    // Names match without regard to case, and a name the table lacks stays in the path with its
    // braces.
    const std::map<std::string, std::string> expected = {
        {"{ProgramFiles}/Orvanel", home + "/.local/lib/Orvanel"},
        {"{programfiles}", home + "/.local/lib"},
        {"{USERDATA}/presets", home + "/.local/share/Orvanel/presets"},
        {"{user}/.vst", home + "/.vst"},
        {"{userstartmenuprograms}", home + "/.local/share/applications"},
        {"{temp}/x", Root().string() + "/tmp/x"},
        {"{data}", Root().string() + "/shared/Orvanel"},
        {"setup{.exe}", "setup"},
        {"{nothing}/a", "{nothing}/a"},
        {"{desktop}/a", "{desktop}/a"}, // the shared desktop: missing, kept as written
        {"{system}", "{system}"},
        {"", ""},
    };
    for (auto& [path, result] : expected)
        EXPECT_EQ(Expand(path), result) << path;
}

TEST_F(PathMacros, The64BitFlagDropsX86FromEveryFolder) {
    for (const char* suffix : {" (x86)", " (X86)"}) {
        std::string folder = (Root() / "Program Files").string() + suffix;
        ZFile::SetSystemFolderOverride(5, Z(folder));
        // Here the suffix stands in the middle of the path, so cutting it off the end would not be
        // enough.
        ZFile::SetSystemFolderOverride(6, Z(folder + "/Common Files"));
        macros.Set64Bit(false);
        macros.Resolve();
        EXPECT_EQ(Expand("{programfiles}"), folder);
        macros.Set64Bit(true);
        macros.Resolve(); // the flag takes effect when the table is rebuilt
        EXPECT_EQ(Expand("{programfiles}"), (Root() / "Program Files").string()) << suffix;
        EXPECT_EQ(Expand("{components}"), (Root() / "Program Files/Common Files").string()) << suffix;
    }
}

TEST_F(PathMacros, DirectoryMacrosComeAfterTheSystemOnes) {
    macros.Resolve();
    // The system entry of this name comes earlier in the table and wins, so /elsewhere is not
    // used.
    macros.Add("data", "/elsewhere");
    // The product macro does not exist yet; values are stored as written and expanded when Expand
    // meets them.
    macros.Add("main", "{programfiles}/Orvanel/{product}");
    macros.Add("product", "Vandrel");
    macros.Add("docs", "{main}/Documentation");
    std::string lib = Home().string() + "/.local/lib";
    EXPECT_EQ(Expand("{data}"), Root().string() + "/shared/Orvanel");
    // Two macros, one nested three deep: passes = depth + 1.
    EXPECT_EQ(Expand("{docs}/{Product}.pdf"), lib + "/Orvanel/Vandrel/Documentation/Vandrel.pdf");
    // At worst a pass resolves one level: docs, then main, then programfiles and product, and a
    // fourth pass finds nothing left.
    EXPECT_LE(macros.GetLastPassCount(), 4);
    EXPECT_EQ(Expand("{main}"), lib + "/Orvanel/Vandrel");
    EXPECT_LE(macros.GetLastPassCount(), 3);
    EXPECT_EQ(Expand("/plain/path"), "/plain/path");
    EXPECT_EQ(macros.GetLastPassCount(), 1);
    // Rebuilding drops the directory macros.
    macros.Resolve();
    EXPECT_EQ(Expand("{main}"), "{main}");
}

TEST_F(PathMacros, AValueHoldingItsOwnMacroEndsWithAnError) {
    macros.Resolve();
    macros.Add("loop", "a{loop}");
    macros.Add("ping", "{pong}");
    macros.Add("pong", "x{ping}");
    for (const char* path : {"{loop}", "/x/{ping}"}) {
        try {
            macros.Expand(Z(path));
            ADD_FAILURE() << path << " expanded";
        } catch (const ZException& e) {
            EXPECT_EQ(Text(e.GetMessage()), "Could not expand the path macros of " + std::string(path) + ".");
        }
        // Without a loop, macros cannot nest deeper than the table is long, so a path still
        // changing after that many passes contains one. With 15 entries from Resolve and 3 added
        // here, the limit is 19.
        EXPECT_EQ(macros.GetLastPassCount(), macros.GetCount() + 1);
    }
    // Other paths still expand.
    EXPECT_EQ(Expand("{temp}"), Root().string() + "/tmp");
}

} // namespace
