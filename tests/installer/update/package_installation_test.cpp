// Packages made by the project's packer installed into a sandbox installation: the fitted file
// lists, what is written, the log's records, refusals that change nothing, and the program a
// package starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ZControlContent.h"
#include "core/ZDateTime.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/update/ZPackageInstallation.h"
#include "installer/update/ZUpdateServer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "io/sha256/ZSHA256Stream.h"
#include "tests/installer/InstallerSandbox.h"
#include "tests/installer/update/UpdateKit.h"
#include "tests/io/net_test_server.h"

namespace {

namespace fs = std::filesystem;
using nettest::Str;
using sandbox::Z;

using updatekit::Q;

// Reads in binary so that digests and comparisons see the exact bytes. A file that cannot be
// opened gives an empty string instead of an error, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Passes the text through Q first, so attribute values given here cannot hold an apostrophe: it
// would become a double quote and end the value. The stream is rewound after the write so that
// loading begins at the first byte.
std::unique_ptr<ZXmlItem> Xml(const std::string& text) {
    const std::string xml = Q(text);
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    stream.Seek(0, 0);
    auto item = std::make_unique<ZXmlItem>();
    item->LoadFromStream(stream);
    return item;
}

// A sandbox with a small installation in "inst" and the steps the tests combine: Log writes the
// installation's state, Package runs the real packer, Installer ties a log to the main folder, and
// Install turns the outcome into a message that can be compared.
class PackageInstallationTest : public sandbox::InstallerSandbox {
protected:
    // The base is set up first because main_ is derived from its Root(). The two files carry "old"
    // contents, so a test can tell a file that was replaced from one that was left alone.
    void SetUp() override {
        InstallerSandbox::SetUp();
        main_ = Root() / "inst";
        fs::create_directories(main_ / "sub");
        std::ofstream(main_ / "a.txt") << "old a";
        std::ofstream(main_ / "sub/c.txt") << "old c";
    }
    // The log of an installation of a.txt in the main folder and c.txt in its "sub" folder.
    std::unique_ptr<ZXmlItem> Log() {
        // The time 10:00:00 is the base that the items' times in the tests are set against. The
        // two "files" entries differ in their folder, which lets a test see which of them a
        // package's list was fitted to.
        auto log = Xml("<install name='Tool' time='2024-01-01 10:00:00' mainpath='" + main_.string() +
                       "'><files enabled='1' currentpath='" + main_.string() +
                       "'><file name='a.txt' op='create'/></files><files enabled='1' currentpath='" +
                       (main_ / "sub").string() + "'><file name='c.txt' op='create'/></files></install>");
        // The same log goes to disk, where the tests read it back to see whether an installation
        // changed the recorded state.
        log->SaveToFile(Z((main_ / "setup.state").string()), false, ZString("utf-8"));
        return log;
    }
    // A package library (the packer's output) with the given "files" entries and source files.
    ZMemoryStream& Package(const std::string& entries,
                           const std::vector<std::pair<std::string, std::string>>& files) {
        // Each call gets a folder of its own, pkg1, pkg2 and so on, so the sources and output of
        // an earlier package cannot slip into a later one.
        const fs::path folder = Root() / ("pkg" + std::to_string(++packages_));
        fs::create_directories(folder / "src");
        for (const auto& [name, content] : files)
            std::ofstream(folder / "src" / name, std::ios::binary) << content;
        std::ofstream(folder / "template.xml") << Q("<install name='Package'>" + entries + "</install>");
        // The paths stand in single quotes for the shell, so the sandbox's path must not contain
        // an apostrophe itself.
        const std::string command = std::string("'") + VANDREL_PACK + "' library 7 '" +
                                    (folder / "template.xml").string() + "' '" + (folder / "src").string() +
                                    "' '" + (folder / "lib.dat").string() + "'";
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. When
        // packing fails the call still goes on and returns a stream, with whatever could be read.
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string bytes = ReadFile(folder / "lib.dat");
        // This replaces the stream of the previous call, so a reference returned earlier is no
        // longer valid from here on. A test that needs two packages at once has to copy the first
        // one's bytes out.
        stream_ = std::make_unique<ZMemoryStream>();
        stream_->Write(bytes.data(), int32_t(bytes.size()));
        return *stream_;
    }
    // The installation's time is passed separately from the log and equals the time Log() writes.
    // The log is handed over by reference, so the callers keep it alive as long as the installer.
    std::unique_ptr<ZPackageInstallation> Installer(ZXmlItem& log, bool single = false) {
        auto installer = std::make_unique<ZPackageInstallation>(
            log, Z(main_.string()), ZDateTime::Parse(ZString("2024-01-01 10:00:00")), single);
        // Points the installer at the file Log() wrote, so that its records land where the tests
        // look for them.
        installer->statePath = Z((main_ / "setup.state").string());
        return installer;
    }
    // Gives the message of the exception that Install threw, or an empty string when the
    // installation went through.
    std::string Install(ZPackageInstallation& installer, const std::string& item, ZMemoryStream& stream) {
        auto described = Xml(item);
        return nettest::ThrownMessage([&] { installer.Install(*described, stream); });
    }

    fs::path main_;
    // Also the number of the latest package's folder: after the second call it is 2 and the
    // sources are in pkg2/src.
    int packages_ = 0;
    // Owns the bytes of the latest package only; Package hands out references to it.
    std::unique_ptr<ZMemoryStream> stream_;
};

// One installer takes the packages in turn, so the steps build on each other: the state checked at
// the end is the sum of two updates and two package rounds. The package has one "files" entry and
// the log has two, so only the first, for the main folder, is paired.
TEST_F(PackageInstallationTest, UpdatesAndPackagesWriteTheirFilesAndAreRecorded) {
    auto log = Log();
    auto installer = Installer(*log);
    ZMemoryStream& update =
        Package("<files><file name='a.txt' op='create' source='a.txt'/><file name='b.txt' op='create' "
                "source='b.txt'/></files>",
                {{"a.txt", "new a"}, {"b.txt", "new b"}});
    EXPECT_EQ(Install(*installer, "<update name='U1' time='2024-01-01 10:00:01'/>", update), "");
    EXPECT_EQ(ReadFile(main_ / "a.txt"), "new a");
    EXPECT_EQ(ReadFile(main_ / "b.txt"), "new b");
    EXPECT_EQ(ReadFile(main_ / "sub/c.txt"), "old c") << "the unpaired entry is left as it is";

    // A second update older than the first but newer than the installation: still taken, and
    // the log's time becomes its own.
    ZMemoryStream& second =
        Package("<files><file name='a.txt' op='create' source='a.txt'/></files>", {{"a.txt", "second a"}});
    EXPECT_EQ(Install(*installer, "<update name='U2' time='2024-01-01 10:00:00.5'/>", second), "");
    EXPECT_EQ(ReadFile(main_ / "a.txt"), "second a");
    // The time equals the installation's own, which does not count as newer. The update is refused
    // although its name is new and the stream is one that was just installed.
    EXPECT_EQ(Install(*installer, "<update name='Same' time='2024-01-01 10:00:00'/>", second),
              "This update is already installed.");

    ZMemoryStream& package =
        Package("<files><file name='p.txt' op='create' source='p.txt'/></files>", {{"p.txt", "package"}});
    // With package='1' the time is no obstacle: 2020 lies before the installation's 2024, and the
    // second round repeats the first exactly, yet both are taken.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(Install(*installer, "<update name='P' package='1' time='2020-02-02 02:02:02'>Text</update>",
                          package),
                  "");
    EXPECT_EQ(ReadFile(main_ / "p.txt"), "package");

    // Loaded from disk, not taken from the log in memory, so the check covers what was really
    // saved. The time is that of U2, the last update; neither U1's later 10:00:01 nor the
    // package's 2020 has displaced it.
    ZXmlItem saved;
    saved.LoadFromFile(Z((main_ / "setup.state").string()));
    EXPECT_EQ(Str(saved.GetAttribute(ZString("time"), ZString())), "2024-01-01 10:00:00.5");
    int records = 0;
    for (int32_t i = 0; i < saved.GetSubItemCount(); ++i)
        if (Str(saved.GetSubItemAt(i)->GetName()) == "package") {
            ++records;
            EXPECT_EQ(Str(saved.GetSubItemAt(i)->GetText()), "Text");
        }
    EXPECT_EQ(records, 2) << "a package installed twice is recorded twice";
}

// A damaged package is refused before it writes anything: cut short, a byte in the middle of its
// index, and a byte of the packed file itself, at its start and in its middle
// (the packed file's bytes are found where two packages of different contents of one length
// differ). A damaged index says the download is wrong; damaged file data stops its unpacking.
TEST_F(PackageInstallationTest, ADamagedDownloadChangesNothing) {
    auto log = Log();
    auto installer = Installer(*log);
    const std::string entries = "<files><file name='a.txt' op='create' source='a.txt'/></files>";
    // Two contents of one length that differ nearly everywhere. At i = 1 they hold 'h' and 'l', at
    // i = 4 'c' and 's'; they agree only where i * 4 is a multiple of 26, which is each 13th
    // position.
    std::string content(3000, 'x'), other(3000, 'y');
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = char('a' + i * 7 % 26);
        other[i] = char('a' + i * 11 % 26);
    }
    // Copies the bytes out, because the second Package call below replaces the stream of the
    // first.
    const auto bytesOf = [](ZMemoryStream& stream) {
        return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
    };
    const std::string otherBytes = bytesOf(Package(entries, {{"a.txt", other}}));
    const std::string good = bytesOf(Package(entries, {{"a.txt", content}}));
    // The offsets come out in ascending order, so front() is the first differing byte and the
    // element at half the size lies in the middle of them.
    std::vector<size_t> differing;
    for (size_t i = 0; i < std::min(good.size(), otherBytes.size()); ++i)
        if (good[i] != otherBytes[i]) differing.push_back(i);
    // Must be fatal: front() and the middle element are taken from this list below, and an empty
    // list has neither.
    ASSERT_GT(differing.size(), 100u) << "the packed file's bytes were not found";
    // The index lies just before the footer, whose bytes 16 to 23 give its size (little-endian).
    const size_t footer = good.size() - size_t(ZLargeResourceLibrary::FooterSize);
    uint64_t indexSize = 0;
    // Starts at the highest byte, since the size is little-endian. The bytes 23 01 followed by six
    // zeros give 0 down to i = 2, then 0x01, then 0x0123, which is 291.
    for (int i = 7; i >= 0; --i)
        indexSize = indexSize << 8 | uint8_t(good[footer + 16 + size_t(i)]);
    // These two bounds keep the offset computed next inside the index and inside the file.
    ASSERT_GT(indexSize, 8u);
    ASSERT_LT(indexSize, footer);
    // The index ends where the footer begins, so half its size back from there is its middle. With
    // a footer at 5000 and a size of 200 the index spans 4800 to 4999 and the byte is 4900.
    const size_t inIndex = footer - size_t(indexSize) / 2;
    const std::string before = ReadFile(main_ / "setup.state");
    const std::string wrongDownload = "The update has not been downloaded correctly. Please try again.";
    const struct {
        const char* what;
        size_t at; // the byte changed; npos: the last 10 bytes cut off
        bool index;
    } cases[] = {{"cut", std::string::npos, true},
                 {"index", inIndex, true},
                 {"file start", differing.front(), false},
                 {"file middle", differing[differing.size() / 2], false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZMemoryStream broken;
        std::string bytes = good;
        // The cut takes its 10 bytes from the footer at the end. In the other cases the XOR with
        // 0x55 is certain to change the byte, for example 0x61 to 0x34, and leaves the length as
        // it was.
        if (c.at == std::string::npos)
            bytes.resize(bytes.size() - 10);
        else
            bytes[c.at] = char(bytes[c.at] ^ 0x55);
        broken.Write(bytes.data(), int32_t(bytes.size()));
        // The time is later than the installation's, so the item is not turned away for its age
        // and the refusal has to come from the damaged bytes.
        const std::string message =
            Install(*installer, "<update name='U' time='2025-01-01 00:00:00'/>", broken);
        if (c.index)
            EXPECT_EQ(message, wrongDownload);
        else
            EXPECT_FALSE(message.empty()) << "a damaged file was installed";
        // Checked after each case with the same log and installer, so a case that left something
        // behind would fail here and not blur the next one.
        EXPECT_EQ(ReadFile(main_ / "a.txt"), "old a");
        EXPECT_EQ(ReadFile(main_ / "setup.state"), before);
    }
}

TEST_F(PackageInstallationTest, ADownloadIsInstalledOnlyWhenItsDigestMatches) {
    ZMemoryStream& update =
        Package("<files><file name='a.txt' op='create' source='a.txt'/></files>", {{"a.txt", "new a"}});
    const std::string bytes(reinterpret_cast<const char*>(update.GetData()), size_t(update.GetSize()));
    const std::string hex = updatekit::Sha256(bytes);
    std::string wrong = hex;
    // The digest stays 64 hexadecimal digits long and differs in its first digit only, so it is
    // refused for its value and not for its form.
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    const struct {
        std::string sha256;
        std::string message;
        const char* a;
    } cases[] = {
        {wrong, "The update has not been downloaded correctly. Please try again.", "old a"},
        {hex, "", "new a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sha256);
        // Log() writes setup.state anew in each round, so the second case starts from the same
        // recorded state as the first. The refused case comes first, while a.txt still has its old
        // content.
        auto log = Log();
        const std::string before = ReadFile(main_ / "setup.state");
        auto installer = Installer(*log);
        nettest::RawServer server(
            [&](int fd, int) {
                server.Record(nettest::ReadRequest(fd));
                nettest::SendAll(fd, nettest::Reply(200, bytes));
                return true;
            },
            1);
        auto state = Xml("<install updateaddress='127.0.0.1:" + std::to_string(server.Port()) + "/upd'/>");
        ZUpdateServer address;
        address.SetAddress(*state);
        // The folder, the space and the extension in the file name are there for the request
        // below: "dir/U 1.bin" is asked for as "U%201", without folder and extension and with the
        // space encoded.
        auto item = Xml("<update name='U' time='2025-01-01 00:00:00' filename='dir/U 1.bin' sha256='" +
                        c.sha256 + "'/>");
        EXPECT_EQ(nettest::ThrownMessage([&] { installer->InstallUpdate(address, *item); }), c.message);
        // The server is stopped before its recorded requests are read. There must be exactly one,
        // so a wrong digest does not lead to a second download.
        server.Stop();
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(nettest::RequestPath(server.Requests()[0]), "/upd/?op=getupdate&updatename=U%201");
        EXPECT_EQ(ReadFile(main_ / "a.txt"), c.a);
        // Only a refusal has to leave the state as it was; a successful update is recorded in it.
        if (!c.message.empty()) EXPECT_EQ(ReadFile(main_ / "setup.state"), before);
    }
}

// Only enabled entries and enabled copies are cut, and only when the last part has a dot. So
// "/i/plug.so" becomes "/i", "/i/folder" stays, and in the last case the disabled entry and the
// disabled copy keep their paths while "/c/x.so" becomes "/c".
TEST_F(PackageInstallationTest, LastPartsWithADotAreCutToTheirFolder) {
    const struct {
        std::string entry;
        std::string paths; // "currentpath" of the entry and its copies after the fitting
    } cases[] = {
        {"<files enabled='1' currentpath='/i/plug.so'/>", "/i"},
        {"<files enabled='1' currentpath='/i/Vandrel.vst3'/>", "/i"},
        {"<files enabled='1' currentpath='/i/folder'/>", "/i/folder"},
        {"<files enabled='0' currentpath='/i/off.so'><copy enabled='1' currentpath='/c/x.so'/>"
         "<copy enabled='0' currentpath='/d/y.so'/></files>",
         "/i/off.so /c /d/y.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto log = Xml("<install>" + c.entry + "</install>");
        auto package = Xml("<install><files removelastfilefrompath='1'><file name='n'/></files></install>");
        // FitLog changes the log in place, so the results are read from the log and not from the
        // package.
        EXPECT_EQ(ZPackageInstallation::FitLog(*log, *package), 1);
        ZXmlItem* files = log->GetSubItemAt(0);
        std::string paths = Str(files->GetAttribute(ZString("currentpath"), ZString()));
        // The filter by name is needed because after the fitting the entry holds the package's
        // "file" item next to its copies.
        for (int32_t i = 0; i < files->GetSubItemCount(); ++i)
            if (Str(files->GetSubItemAt(i)->GetName()) == "copy")
                paths += " " + Str(files->GetSubItemAt(i)->GetAttribute(ZString("currentpath"), ZString()));
        EXPECT_EQ(paths, c.paths);
        ASSERT_NE(files->FindSubItem(ZString("file")), nullptr) << "the package's list taken";
    }
}

TEST_F(PackageInstallationTest, OnlyAProgramThePackageWroteInsideTheFolderIsStarted) {
    // The marker's path is absolute, so the script leaves its mark in the same place whatever
    // folder it is started in.
    const std::string script = "#!/bin/sh\necho started > \"" + (main_ / "marker").string() + "\"\n";
    const struct {
        const char* execute;
        bool started;
    } cases[] = {
        {"run.sh", true},
        {"a.txt", false},     // in the folder, but not written by this package
        {"../run.sh", false}, // out of the folder
        {"/bin/true", false}, // absolute
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.execute);
        // Removes the mark of the preceding case, which would otherwise pass for a start in this
        // one.
        fs::remove(main_ / "marker");
        auto log = Log();
        auto installer = Installer(*log);
        ZMemoryStream& package =
            Package("<files><file name='run.sh' op='create' source='run.sh'/></files>", {{"run.sh", script}});
        fs::permissions(Root() / ("pkg" + std::to_string(packages_)) / "src/run.sh", fs::perms(0755));
        const std::string message = Install(
            *installer, std::string("<update name='E' package='1' time='1' execute='") + c.execute + "'/>",
            package);
        if (c.started) {
            EXPECT_EQ(message, "");
            // Read without waiting, so the started program must have done its work by the time
            // Install returns.
            EXPECT_EQ(ReadFile(main_ / "marker"), "started\n");
        } else {
            // Only part of the message is compared, as the text around it is not what is tested.
            EXPECT_NE(message.find("has not been started, because it could not be verified."),
                      std::string::npos)
                << message;
            EXPECT_FALSE(fs::exists(main_ / "marker"));
        }
    }
}

// A label that keeps every text it was given.
class TextRecorder : public ZControlContent {
public:
    std::vector<std::string> texts;

protected:
    // Notes the text as it is passed in and leaves the content unchanged. Repeated texts are kept
    // too, so a test can compare the whole sequence.
    void AdjustContent(ZContentRef& content) override { texts.push_back(Str(content.GetText())); }
};

TEST_F(PackageInstallationTest, TheTextsFollowTheDownloadTheInstallationAndTheLog) {
    ZMemoryStream& update =
        Package("<files><file name='a.txt' op='create' source='a.txt'/></files>", {{"a.txt", "new a"}});
    const std::string bytes(reinterpret_cast<const char*>(update.GetData()), size_t(update.GetSize()));
    const std::string hex = updatekit::Sha256(bytes);
    nettest::RawServer server(
        [&](int fd, int) {
            nettest::ReadRequest(fd);
            nettest::SendAll(fd, nettest::Reply(200, bytes));
            return true;
        },
        1);
    auto log = Log();
    auto installer = Installer(*log);
    TextRecorder info, fileInfo;
    // The installer gets plain pointers; the recorders still belong to the test.
    installer->info = &info;
    installer->fileInfo = &fileInfo;
    auto state = Xml("<install updateaddress='127.0.0.1:" + std::to_string(server.Port()) + "'/>");
    ZUpdateServer address;
    address.SetAddress(*state);
    auto item = Xml("<update name='U' time='2025-01-01 00:00:00' filename='u.bin' sha256='" + hex + "'/>");
    EXPECT_EQ(nettest::ThrownMessage([&] { installer->InstallUpdate(address, *item); }), "");
    server.Stop();
    EXPECT_EQ(info.texts, (std::vector<std::string>{"<b>Installing U...", "<b>Installing <i>U</i>..."}));
    // Texts between the second and the last are left open, so only a minimum is required. Three
    // make sure that the last is an entry of its own and not one of the first two.
    ASSERT_GE(fileInfo.texts.size(), 3u);
    EXPECT_EQ(fileInfo.texts[0], "Downloading U...");
    EXPECT_EQ(fileInfo.texts[1], "Installing U...");
    EXPECT_EQ(fileInfo.texts.back(), "Updating installation state...");
}

} // namespace
