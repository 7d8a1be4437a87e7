// Vandrel-setup in the installer sandbox, as a user runs it: the unattended script installs, both
// plug-in files equal the built library and render the fixture through their entry points, a
// process holding the old library keeps running through a reinstall, and the installed "setup"
// with the uninstall script leaves no file of the installation.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/installer/InstallerSandbox.h"
#include "tests/installer/program/ProgramKit.h"

namespace {

namespace fs = std::filesystem;
using namespace programkit;

std::set<std::string> Files(const fs::path& root) {
    std::set<std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
    return files;
}

std::set<std::string> Folders(const fs::path& root) {
    std::set<std::string> folders;
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory() && !entry.is_symlink())
            folders.insert(fs::relative(entry.path(), root).string());
    return folders;
}

class VandrelSetupTest : public sandbox::InstallerSandbox {
protected:
    int Run(const fs::path& program, const char* script) {
        const std::string command =
            "env -u DISPLAY VANDREL_INSTALLER_SCRIPT=" +
            Quote(std::string(VANDREL_SOURCE_DIR) + "/installer/data/" + script) +
            " VANDREL_INSTALLER_TRANSCRIPT=" + Quote((Root() / "transcript.txt").string()) + " " +
            Quote(program.string()) + " >" + Quote((Root() / "out.txt").string()) + " 2>&1";
        return ExitCode(std::system(command.c_str()));
    }
    std::string Log() { return ReadFile(Root() / "transcript.txt") + ReadFile(Root() / "out.txt"); }
};

TEST_F(VandrelSetupTest, InstallsRendersSurvivesAReinstallAndUninstallsCompletely) {
    const std::set<std::string> before = Files(Root());
    const std::set<std::string> foldersBefore = Folders(Root());
    const fs::path setup = Root() / "download/Vandrel-setup";
    fs::create_directories(setup.parent_path());
    fs::copy_file(VANDREL_SETUP, setup);
    fs::permissions(setup, fs::perms(0755));
    ASSERT_EQ(Run(setup, "unattended-install.script"), 0) << Log();

    const std::string built = ReadFile(VANDREL_LIBRARY);
    const fs::path vst2 = Home() / ".vst/Vandrel.so";
    const fs::path vst3 = Home() / ".vst3/Vandrel.vst3/Contents/x86_64-linux/Vandrel.so";
    ASSERT_TRUE(fs::exists(vst2)) << Log();
    EXPECT_TRUE(ReadFile(vst2) == built);
    EXPECT_TRUE(ReadFile(vst3) == built);
    EXPECT_TRUE(fs::exists(Home() / ".vst/zstyle.zrf"));
    EXPECT_TRUE(fs::exists(Home() / ".local/share/Orvanel/ZTexturedStyles/Default.zrf"));
    const fs::path main = Home() / ".local/lib/Orvanel/Vandrel";
    EXPECT_TRUE(fs::exists(main / "setup.state"));
    EXPECT_TRUE(fs::exists(main / "setup"));

    // Both installed files through their entry points, as a host loads them.
    const std::string fixture = std::string(VANDREL_SOURCE_DIR) + "/tests/host/data/stereo.wav";
    for (const auto& [format, file] : {std::pair{"vst2", vst2}, std::pair{"vst3", vst3}}) {
        const fs::path out = Root() / (std::string(format) + ".wav");
        const std::string render = Quote(VANDREL_RENDER) + " " + format + " " + Quote(file.string()) + " " +
                                   Quote(fixture) + " " + Quote(out.string()) + " >/dev/null 2>&1";
        EXPECT_EQ(ExitCode(std::system(render.c_str())), 0) << format;
        EXPECT_GT(fs::file_size(out), 44u) << format;
    }

    // A reinstall puts new files in place of the old ones (new inodes), never rewriting a file
    // that a running host may have mapped.
    const auto inode = [](const fs::path& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t vst2Before = inode(vst2), vst3Before = inode(vst3);
    ASSERT_NE(vst2Before, ino_t(0));

    // A process holding the installed library keeps it through a reinstall. The holder is a plain
    // program, into which a library built with a sanitizer does not load (its runtime must come
    // first): the sanitizer builds reinstall without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    ASSERT_EQ(Run(setup, "unattended-install.script"), 0) << Log();
#else
    const std::string holder =
        "python3 -c \"import ctypes,sys; l=ctypes.CDLL(sys.argv[1]); sys.stdin.readline(); "
        "print('alive', bool(l.VSTPluginMain))\" " +
        Quote(vst2.string()) + " >" + Quote((Root() / "holder.txt").string()) + " 2>&1";
    FILE* pipe = popen(holder.c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    ASSERT_EQ(Run(setup, "unattended-install.script"), 0) << Log();
    std::fputs("go\n", pipe);
    EXPECT_EQ(ExitCode(pclose(pipe)), 0);
    EXPECT_EQ(ReadFile(Root() / "holder.txt"), "alive True\n");
#endif
    EXPECT_TRUE(ReadFile(vst2) == built);
    EXPECT_NE(inode(vst2), vst2Before) << "the VST 2.4 library was rewritten in place";
    EXPECT_NE(inode(vst3), vst3Before) << "the VST 3 library was rewritten in place";
    EXPECT_NE(inode(vst2), ino_t(0));

    // The installed "setup" removes every file of the installation.
    ASSERT_EQ(Run(main / "setup", "unattended-uninstall.script"), 0) << Log();
    EXPECT_NE(ReadFile(Root() / "transcript.txt").find("information Uninstallation has been completed."),
              std::string::npos)
        << Log();
    std::set<std::string> left = Files(Root());
    for (const std::string& name :
         {"download/Vandrel-setup", "transcript.txt", "out.txt", "holder.txt", "vst2.wav", "vst3.wav",
          "home/.config/Orvanel/registry", "home/.config/Orvanel/registry.lock",
          // The folders chosen on the directory page stay remembered for the next installation.
          "home/.local/share/Orvanel/DefaultPaths.xml"})
        left.erase(name);
    for (const std::string& name : before)
        left.erase(name);
    EXPECT_TRUE(left.empty()) << [&] {
        std::string all;
        for (const std::string& name : left)
            all += name + "\n";
        return all;
    }();
    EXPECT_FALSE(fs::exists(main));

    // Nor a folder: the bundle goes whole, and so does every folder the installation made around
    // the files (folders counted, empty or not). What stays is the download, the registry's folder
    // and the remembered folders' folder.
    std::set<std::string> folders = Folders(Root());
    for (const std::string& name : {"download", "home/.config/Orvanel", "home/.local/share/Orvanel"})
        folders.erase(name);
    for (const std::string& name : foldersBefore)
        folders.erase(name);
    int empty = 0;
    for (auto& entry : fs::recursive_directory_iterator(Root()))
        if (entry.is_directory() && fs::is_empty(entry.path()) &&
            !foldersBefore.count(fs::relative(entry.path(), Root()).string()))
            ++empty;
    EXPECT_EQ(empty, 0) << "empty folders left by the installation";
    EXPECT_TRUE(folders.empty()) << [&] {
        std::string all;
        for (const std::string& name : folders)
            all += name + "\n";
        return all;
    }();
    EXPECT_FALSE(fs::exists(Home() / ".vst3/Vandrel.vst3"));
}

} // namespace
