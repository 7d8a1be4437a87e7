// The folder map the installer sees inside the sandbox.

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "tests/installer/InstallerSandbox.h"

namespace {

using sandbox::Text;
using sandbox::Z;
namespace fs = std::filesystem;

// Checks which folder each system folder index stands for, how an override replaces a single
// index, and how relative paths follow the current directory. The fixture adds nothing to the
// sandbox base, whose home and root folders the expected paths are built from. Overrides and the
// current directory are set on ZFile itself and not on an object, so the tests that change them
// put them back before they end.
class InstallerFolders : public sandbox::InstallerSandbox {};

TEST_F(InstallerFolders, EveryIndexLiesUnderTheRootOrFails) {
    std::string home = Home().string();
    std::string r = Root().string();
    const std::map<int, std::string> expected = {
        {0, r + "/shared/Orvanel"},
        {1, home + "/.local/share/Orvanel"},
        {2, home},
        {3, home + "/Documents"},
        {4, home + "/Documents"},
        {5, home + "/.local/lib"},
        {6, home + "/.local/lib"},
        {7, home + "/.local/share/applications"},
        {8, home + "/.local/share/applications"},
        {9, home + "/.local/share/applications"},
        {10, home + "/.local/share/applications"},
        {12, home + "/Desktop"},
        {15, r + "/tmp"},
    };
    for (auto& [index, folder] : expected) {
        EXPECT_EQ(Text(ZFile::GetSystemFolder(index)), folder) << "index " << index;
        // Tests the expected path; with the equality above, this shows that the returned folder
        // lies under the root too.
        EXPECT_TRUE(UnderRoot(folder)) << "index " << index;
    }
    // The fonts folder is the shared one the system reads fonts from (outside any sandbox).
    EXPECT_EQ(Text(ZFile::GetSystemFolder(14)), "/usr/share/fonts");
    // No shared desktop and no system folder here.
    for (int index : {11, 13}) {
        try {
            ZFile::GetSystemFolder(index);
            ADD_FAILURE() << "index " << index << " answered";
        } catch (const ZException& e) {
            // 31 is the length of the expected sentence, so any text after it does not matter.
            EXPECT_EQ(Text(e.GetMessage()).substr(0, 31), "Could not retrieve system path.");
        }
    }
}

TEST_F(InstallerFolders, OverrideAndItsRemoval) {
    std::string x86 = (Root() / "Program Files (x86)").string();
    ZFile::SetSystemFolderOverride(5, Z(x86));
    ZFile::SetSystemFolderOverride(13, Z("/sandbox/windows")); // a folder the system lacks
    EXPECT_EQ(Text(ZFile::GetSystemFolder(5)), x86);
    EXPECT_EQ(Text(ZFile::GetSystemFolder(13)), "/sandbox/windows");
    EXPECT_EQ(Text(ZFile::GetSystemFolder(6)), Home().string() + "/.local/lib"); // others unchanged

    // A default-constructed ZString withdraws the override: index 5 goes back to its own folder,
    // and index 13, which has none, throws again.
    ZFile::SetSystemFolderOverride(5, ZString());
    ZFile::SetSystemFolderOverride(13, ZString());
    EXPECT_EQ(Text(ZFile::GetSystemFolder(5)), Home().string() + "/.local/lib");
    EXPECT_THROW(ZFile::GetSystemFolder(13), ZException);
}

TEST_F(InstallerFolders, CurrentDirectory) {
    std::string before = Text(ZFile::GetCurrentDirectory());
    fs::create_directories(Root() / "inst");
    ZFile::SetCurrentDirectory(Z((Root() / "inst").string()));
    EXPECT_EQ(Text(ZFile::GetCurrentDirectory()), (Root() / "inst").string());
    EXPECT_EQ(Text(ZFile::CombinePath(Z("setup.state"))), (Root() / "inst/setup.state").string());
    // A folder that is not there changes nothing and reports nothing.
    ZFile::SetCurrentDirectory(Z((Root() / "missing").string()));
    EXPECT_EQ(Text(ZFile::GetCurrentDirectory()), (Root() / "inst").string());
    // Leaves the sandbox folder, so that later tests do not resolve relative paths inside it.
    ZFile::SetCurrentDirectory(Z(before));
}

} // namespace
