// The update manager's window on the headless back end over a sandbox installation and a
// scripted update server on 127.0.0.1: what it lists and sums, its buttons, and a whole run.

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "core/ZFile.h"
#include "dialogs/ZGuiThreadCall.h"
#include "installer/system/ZCodeSignature.h"
#include "installer/update/ZUpdateInstallerWindow.h"
#include "io/sha256/ZSHA256Stream.h"
#include "tests/installer/update/UpdateKit.h"
#include "tests/installer/wizard/WizardFixture.h"
#include "tests/io/net_test_server.h"

namespace {

using nettest::Str;
using sandbox::Z;
using updatekit::Sha256;

using updatekit::Q;

// The controls of the window by name, for the bars.
ZControl* Named(ZControl* control, const char* name) {
    // Depth first, the control itself before its children. The first match wins, and null means
    // that none has the name, which the tests check after their cast.
    if (Str(control->name) == name) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Named(child, name)) return found;
    return nullptr;
}

// A small installed program in the folder inst, with one file, a.txt, whose content tells
// afterwards what a run has installed. That folder is made the current one, since the window is
// given no path and has to find setup.state by itself. A test starts the server, writes the log
// with its address, opens the window and drives it by idle steps inside ShowModal; boxes are
// answered from a queue filled beforehand.
class UpdateWindowTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        ZSetTrustedPublicKey(publicKey);
        main_ = Root() / "inst";
        fs::create_directories(main_);
        std::ofstream(main_ / "a.txt") << "old a";
        previous_ = ZFile::GetCurrentDirectory();
        ZFile::SetCurrentDirectory(Z(main_.string()));
    }
    void TearDown() override {
        // The current folder is put back first, before the base class tears down, so the process
        // is not left standing in a folder of the sandbox.
        ZFile::SetCurrentDirectory(previous_);
        ZSetTrustedPublicKey(nullptr);
        WizardTest::TearDown();
    }
    // Writes the log afresh, losing what an earlier run saved in it. The main path is not added by
    // itself: a test has to give it in the attributes, or the window refuses to open.
    void WriteState(const std::string& attributes) {
        std::ofstream(main_ / "setup.state")
            << Q("<install name='Tool' " + attributes + "><files enabled='1' currentpath='" + main_.string() +
                 "'><file name='a.txt' op='create'/></files></install>");
    }
    std::string Sign(const std::string& bytes) {
        std::string out(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(out.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secretKey);
        return out;
    }
    // A package library writing a.txt with the content.
    std::string Package(const std::string& content) { return Package({{"a.txt", content}}); }
    // A package library writing the files (name, content) into the main folder.
    std::string Package(const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path folder = Root() / ("pkg" + std::to_string(++packages_));
        fs::create_directories(folder / "src");
        std::string entries;
        for (const auto& [name, content] : files) {
            std::ofstream(folder / "src" / name, std::ios::binary) << content;
            entries += "<file name='" + name + "' op='create' source='" + name + "'/>";
        }
        std::ofstream(folder / "template.xml")
            << Q("<install name='P'><files>" + entries + "</files></install>");
        const std::string command = std::string("'") + VANDREL_PACK + "' library 7 '" +
                                    (folder / "template.xml").string() + "' '" + (folder / "src").string() +
                                    "' '" + (folder / "lib.dat").string() + "'";
        // EXPECT and not ASSERT, which would return without a value and so cannot stand in a
        // function that returns a string.
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(folder / "lib.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The index is signed here, so a test gives only its text and the files. The two index replies
    // are put in last and win over files under the same paths. The connections to allow are two
    // for the index and its signature, plus one for each file the test expects to be fetched.
    void Serve(const std::string& index, std::map<std::string, std::string> files, int connections) {
        std::map<std::string, std::string> replies = std::move(files);
        replies["/?op=getindex"] = nettest::Reply(200, index);
        replies["/?op=getindexsignature"] = nettest::Reply(200, Sign(index));
        server_ = std::make_unique<nettest::RawServer>(
            [this, replies](int fd, int) {
                const std::string request = nettest::ReadRequest(fd);
                server_->Record(nettest::RequestPath(request));
                auto found = replies.find(nettest::RequestPath(request));
                nettest::SendAll(fd, found != replies.end() ? found->second : nettest::Reply(404, ""));
                return true;
            },
            connections);
    }
    std::string Address() { return "127.0.0.1:" + std::to_string(server_->Port()); }

    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    fs::path main_;
    ZString previous_;
    int packages_ = 0;
    std::unique_ptr<nettest::RawServer> server_;
};

// The empty text stands for no log at all, the other for a log without mainpath. Both make the
// constructor throw the same message.
TEST_F(UpdateWindowTest, WithoutALogOrItsMainPathThereIsNoWindow) {
    for (const char* state : {"", "<install name='Tool'/>"}) {
        SCOPED_TRACE(state);
        fs::remove(main_ / "setup.state");
        if (*state) std::ofstream(main_ / "setup.state") << Q(state);
        EXPECT_EQ(nettest::ThrownMessage([] { ZUpdateInstallerWindow window(nullptr); }),
                  "Software definition file has not been found. Please reinstall the application.");
    }
}

// The two sizes lie on both sides of the switch to kilobytes: 10240 is shown as 10 kB, 10239 still
// as 10239 B. The packages are older than the installed software and are listed all the same.
TEST_F(UpdateWindowTest, RowsAndSummaryAndTheProcessButtonFollowTheTicks) {
    const std::string digest(64, 'a');
    const std::string index =
        Q("<index><update name='Pack' package='1' time='2013-04-09 07:05:03' size='10240' filename='p' "
          "sha256='" +
          digest +
          "'>First&#10;line</update><update name='Other' package='1' time='2013-04-10 00:00:00' size='10239' "
          "filename='o' sha256='" +
          digest + "'/></index>");
    Serve(index, {}, 2);
    WriteState("mainpath='" + main_.string() + "' time='2024-01-01 00:00:00' updateaddress='" + Address() +
               "'");
    ZUpdateInstallerWindow window(nullptr);
    window.RequestIndex();
    ASSERT_EQ(window.GetPackages().size(), 2u);
    // Day, month and hour lose their leading zeros, so 2013-04-09 07:05:03 becomes 9.4.2013
    // 7:05:03, and the line break in the description is dropped.
    EXPECT_EQ(Str(ZUpdateInstallerWindow::RowMarkup(*window.GetPackages()[0])),
              "<tr><td valign=center width=140><center>10 kB<center><i>9.4.2013 7:05:03</i></td><td><justify>"
              "<b>Pack</b></justify>Firstline</td></tr>");
    EXPECT_EQ(window.GetPackagesList()->GetItemCount(), 2);
    EXPECT_EQ(window.GetUpdatesList()->GetItemCount(), 0);
    EXPECT_FALSE(window.GetProcessButton()->enabled) << "no update and no ticked package";
    EXPECT_EQ(
        Str(window.GetSummary()->GetContent().GetText()),
        "<tr><td><p>Number of updates: 0<p>Size: 0 B</td><td><p>Number of packages: 0 of 2<p>Size: 0 B</td>"
        "<td valign=center><p><b>To download: <cred>0 B</cred></b>");
    // Row 1 is Other, the second package, so its 10239 bytes are the whole sum.
    window.GetPackagesList()->SetCheckState(1, 1, true);
    // No modal loop runs here, so the queued events are worked off by hand before the button and
    // the summary are looked at.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(window.GetProcessButton()->enabled);
    EXPECT_EQ(window.GetItemCount(), 1);
    EXPECT_NE(Str(window.GetSummary()->GetContent().GetText()).find("1 of 2<p>Size: 10239 B"),
              std::string::npos);
    EXPECT_NE(Str(window.GetSummary()->GetContent().GetText()).find("<cred>10239 B</cred>"),
              std::string::npos);
}

// One is the newer of the two but comes first in the reply, so an order by time, oldest first,
// would install Two before it. Both write a.txt, so its content shows which came last. The size of
// 1 in the index is not the real length of the libraries, and the run succeeds all the same.
TEST_F(UpdateWindowTest, AllListedUpdatesAreInstalledInReplyOrder) {
    const std::string first = Package("first"), second = Package("second");
    const std::string index =
        Q("<index><update name='One' time='2024-03-01 00:00:00' size='1' filename='one.bin' sha256='" +
          Sha256(first) +
          "'/><update name='Two' time='2024-02-01 00:00:00' size='1' filename='two.bin' sha256='" +
          Sha256(second) + "'/></index>");
    Serve(index,
          {{"/?op=getupdate&updatename=one", nettest::Reply(200, first)},
           {"/?op=getupdate&updatename=two", nettest::Reply(200, second)}},
          4);
    WriteState("mainpath='" + main_.string() + "' time='2024-01-01 00:00:00' updateaddress='" + Address() +
               "'");
    // The answer for the closing box is queued before the window opens, as ShowModal does not
    // return until the run has ended.
    ZDialogScript::AnswerBox(1);
    ZUpdateInstallerWindow window(nullptr);
    window.RequestIndex();
    ASSERT_EQ(window.GetUpdates().size(), 2u);
    EXPECT_TRUE(window.GetProcessButton()->enabled);
    // The click has to come from inside the modal loop, so it waits as an idle step until the
    // window is up.
    Win32AddIdleStep([&] { ZClickAnswer(*window.GetProcessButton()); });
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    // The step refers to locals of this test, so it must not stay behind.
    Win32ClearIdleSteps();
    server_->Stop();
    EXPECT_EQ(server_->Requests(),
              (std::vector<std::string>{"/?op=getindex", "/?op=getindexsignature",
                                        "/?op=getupdate&updatename=one", "/?op=getupdate&updatename=two"}));
    std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Str(shown.back().message), "Updates has been successfuly installed.");
    auto* total = dynamic_cast<ZProgressBar*>(Named(&window, "totalprogress"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetValue(), 2) << "one step for each item";
    EXPECT_EQ(total->GetMaximum(), 2);
    std::ifstream in(main_ / "a.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second");
    ZXmlItem saved;
    saved.LoadFromFile(Z((main_ / "setup.state").string()));
    EXPECT_EQ(Str(saved.GetAttribute(ZString("time"), ZString())), "2024-02-01 00:00:00")
        << "the time of the last one installed";
}

// Two threads wait for each other here. While the server holds back the first file, OnExit runs on
// the window's thread, asks its question and shows the notice; the answer to the notice sets
// exitNoted, and only then is the file sent. The item under way is still installed, and the second
// is left out.
TEST_F(UpdateWindowTest, ExitDuringTheRunStopsAfterTheItemAndSaysHowFarItGot) {
    const std::string first = Package("first"), second = Package("second");
    const std::string index =
        Q("<index><update name='One' time='2024-03-01 00:00:00' size='1' filename='one.bin' sha256='" +
          Sha256(first) +
          "'/><update name='Two' time='2024-04-01 00:00:00' size='1' filename='two.bin' sha256='" +
          Sha256(second) + "'/></index>");
    // The first file comes slowly, so that Exit is pressed while it is being installed.
    ZUpdateInstallerWindow* window = nullptr;
    // Set once the window shows that it will stop after the current item: only then does the
    // first file arrive, however long the window took to get there.
    std::atomic<bool> exitNoted{false};
    std::map<std::string, std::string> replies = {
        {"/?op=getindex", nettest::Reply(200, index)},
        {"/?op=getindexsignature", nettest::Reply(200, Sign(index))}};
    // A server of its own instead of Serve, because this handler has to hold a reply back. It does
    // not run on the window's thread, so it reaches the window only by a posted call. The three
    // connections are for the index, its signature and the first file.
    server_ = std::make_unique<nettest::RawServer>(
        [&](int fd, int) {
            const std::string path = nettest::RequestPath(nettest::ReadRequest(fd));
            server_->Record(path);
            if (path == "/?op=getupdate&updatename=one") {
                // Exit is pressed while the first item is being fetched.
                ZPostGuiCall([&] { window->OnExit(nullptr); });
                // 6000 waits of 10 ms make the minute; after that the file is sent anyway, so a
                // failure ends the test instead of hanging it.
                for (int i = 0; i < 6000 && !exitNoted; ++i) // a minute at most
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                nettest::SendAll(fd, nettest::Reply(200, first));
            } else {
                auto found = replies.find(path);
                nettest::SendAll(fd, found != replies.end() ? found->second : nettest::Reply(404, ""));
            }
            return true;
        },
        3);
    WriteState("mainpath='" + main_.string() + "' time='2024-01-01 00:00:00' updateaddress='" + Address() +
               "'");
    ZDialogScript::AnswerQuestion(true);
    // The notice stays open until the run has ended and its end is queued: the end's own box then
    // comes after the notice, never on top of it (where it took the notice's click and left the
    // notice waiting for an answer until the loop gave up).
    ZDialogScript::AnswerBox(1, [&] {
        exitNoted = true;
        for (int i = 0; i < 3000 && ZGlobalEventProcessor.GetQueueCount() == 0; ++i) // a minute at most
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    ZDialogScript::AnswerBox(1);
    // The loop waits for the run with no step left; under load that can take a while.
    Win32SetIdleLimitMS(30000);
    const int32_t failures = Win32GetIdleFailures();
    ZUpdateInstallerWindow updater(nullptr);
    // The handler needs the window, which exists only now. No file is asked for before OnProcess,
    // so the pointer is in place in time.
    window = &updater;
    updater.RequestIndex();
    Win32AddIdleStep([&] { updater.OnProcess(nullptr); });
    EXPECT_EQ(updater.ShowModal(nullptr), 1);
    Win32ClearIdleSteps();
    EXPECT_EQ(Win32GetIdleFailures(), failures) << "every box was answered; no wait ran out";
    std::vector<std::string> messages;
    for (const ZDialogScript::Shown& shown : ZDialogScript::TakeShown())
        messages.push_back(Str(shown.message));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Are you sure you want to terminate the installation?",
                  "Program will terminate as soon as current update is installed.",
                  "The installation of updates has been stopped. 1 of 2 items have been installed."}));
    std::ifstream in(main_ / "a.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first");
}

// The queued answers are no, then yes. Escape takes neither; Exit takes the no and the window
// stays; the close request takes the yes and ends ShowModal. Had Escape asked too, it would have
// used up the no, and Exit would have closed the window.
TEST_F(UpdateWindowTest, ExitBeforeTheRunAsksEscapeAndNoLeaveTheWindowOpen) {
    WriteState("mainpath='" + main_.string() + "'");
    ZDialogScript::AnswerQuestion(false);
    ZDialogScript::AnswerQuestion(true);
    ZUpdateInstallerWindow window(nullptr);
    bool openAfterNo = false;
    Win32AddIdleStep([] {
        Win32InputKey(0x1B, true);
        Win32InputKey(0x1B, false);
    });
    Win32AddIdleStep([&] { ZClickAnswer(*window.GetExitButton()); });
    Win32AddIdleStep([&] {
        openAfterNo = window.IsVisible();
        // A close request does what Exit does.
        window.OnCloseRequest();
    });
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    Win32ClearIdleSteps();
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(ZDialogScript::TakeShown().size(), 2u) << "Escape asked nothing";
}

// With an item given to the constructor the window works on that item alone: no index is
// requested, and the library comes from packageStream. So no server is started, and the log needs
// no address.
TEST_F(UpdateWindowTest, OnePackageIsInstalledWithoutDownloadAndItsExitIsLockedDuringTheRun) {
    WriteState("mainpath='" + main_.string() + "' time='2024-01-01 00:00:00'");
    const std::string bytes = Package("from the package");
    // Stream and item are declared before the window, so they are still there when it is
    // destroyed.
    ZMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    auto item = std::make_unique<ZXmlItem>();
    item->SetName(ZString("updateinformation"));
    item->SetAttribute(ZString("name"), ZString("Extra"));
    item->SetAttribute(ZString("package"), ZString("1"));
    item->SetAttribute(ZString("time"), ZString("2020-01-01 00:00:00"));
    ZDialogScript::AnswerBox(1);
    ZUpdateInstallerWindow window(item.get());
    window.packageStream = &stream;
    EXPECT_TRUE(window.GetProcessButton()->enabled);
    EXPECT_EQ(window.GetUpdatesList(), nullptr);
    bool exitLocked = false;
    Win32AddIdleStep([&] {
        window.OnProcess(nullptr);
        // Looked at in the same step, straight after the run has been started, since the run may
        // have ended once the loop goes on.
        exitLocked = !window.GetExitButton()->enabled;
    });
    EXPECT_EQ(window.ShowModal(nullptr), 1);
    Win32ClearIdleSteps();
    EXPECT_TRUE(exitLocked);
    std::vector<ZDialogScript::Shown> shown = ZDialogScript::TakeShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Str(shown.back().message), "Updates has been successfuly installed.");
    std::ifstream in(main_ / "a.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "from the package");
}

// The saved log with the sandbox's root written as "{root}", against its golden file (rewritten
// when VANDREL_UPDATE_GOLDEN is set).
void ExpectGoldenLog(const fs::path& log, const fs::path& root, const std::string& golden) {
    std::ifstream in(log, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // Each found path is replaced until none is left, so the new text must not contain the root
    // itself, and the root must not be empty, as an empty text is found every time. A root of
    // /tmp/x turns /tmp/x/inst into {root}/inst.
    for (size_t at; (at = text.find(root.string())) != std::string::npos;)
        text.replace(at, root.string().size(), "{root}");
    const fs::path path = fs::path(VANDREL_SOURCE_DIR) / "tests/installer/update/golden" / golden;
    // Being set is enough, whatever the value. The golden file is written first and then compared
    // with the very same text, so such a run passes and the new file has to be looked over by
    // hand.
    if (std::getenv("VANDREL_UPDATE_GOLDEN")) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A golden file that is not there reads as empty text and so fails the comparison.
    std::ifstream expected(path, std::ios::binary);
    EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(expected), {})) << golden;
}

// Two runs of the window over one installation. The first leaves the package alone and installs
// the update; the second starts from the log that the first has saved, so the update, now no
// longer newer, is not offered again. The update writes a.txt and the package extra.txt, so
// neither covers the other.
TEST_F(UpdateWindowTest, AnUpdateThenAPackageLeaveTheirGoldenLogsAndTheBarsCountTheItems) {
    const std::string update = Package("updated"), package = Package({{"extra.txt", "extra"}});
    const std::string index =
        Q("<index><update name='One' time='2024-03-01 00:00:00' size='1' filename='one.bin' sha256='" +
          Sha256(update) +
          "'>First</update><update name='Extra' package='1' time='2023-05-05 05:05:05' size='2' "
          "filename='extra.bin' showinfo='&lt;b&gt;Read me&lt;/b&gt;' sha256='" +
          Sha256(package) + "'>The extra.</update></index>");
    WriteState("mainpath='" + main_.string() +
               "' time='2024-01-01 00:00:00' updateaddress='127.0.0.1:" + std::to_string(0) + "'");
    const struct {
        bool tick;
        std::vector<std::string> requests;
        std::vector<std::string> messages;
        const char* golden;
    } rounds[] = {
        // The package left unticked: the update alone.
        {false,
         {"/?op=getindex", "/?op=getindexsignature", "/?op=getupdate&updatename=one"},
         {"Updates has been successfuly installed."},
         "after_update.state"},
        // Started again, the update is installed and the ticked package follows; its text is shown
        // from the processing thread.
        {true,
         {"/?op=getindex", "/?op=getindexsignature", "/?op=getupdate&updatename=extra"},
         {"<b>Read me</b>", "Updates has been successfuly installed."},
         "after_package.state"},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.golden);
        Serve(index,
              {{"/?op=getupdate&updatename=one", nettest::Reply(200, update)},
               {"/?op=getupdate&updatename=extra", nettest::Reply(200, package)}},
              3);
        ZXmlItem state;
        state.LoadFromFile(Z((main_ / "setup.state").string()));
        // Each round has a new server and with it its own port, so the address in the log is
        // changed before the window reads it. The rest of the log stays as the last round left it.
        state.SetAttribute(ZString("updateaddress"), Z(Address()));
        state.SaveToFile(Z((main_ / "setup.state").string()), false, ZString("utf-8"));
        for (size_t i = 0; i < round.messages.size(); ++i)
            ZDialogScript::AnswerBox(1);
        ZUpdateInstallerWindow window(nullptr);
        window.RequestIndex();
        ASSERT_EQ(window.GetUpdates().size(), round.tick ? 0u : 1u);
        ASSERT_EQ(window.GetPackages().size(), 1u);
        // Ticked once the window is up (showing it builds its rows again).
        Win32AddIdleStep([&] {
            if (round.tick) window.GetPackagesList()->SetCheckState(0, 1, true);
        });
        Win32AddIdleStep([&] { ZClickAnswer(*window.GetProcessButton()); });
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        Win32ClearIdleSteps();
        server_->Stop();
        EXPECT_EQ(server_->Requests(), round.requests);
        std::vector<std::string> messages;
        for (const ZDialogScript::Shown& shown : ZDialogScript::TakeShown())
            messages.push_back(Str(shown.message));
        EXPECT_EQ(messages, round.messages);
        auto* total = dynamic_cast<ZProgressBar*>(Named(&window, "totalprogress"));
        auto* file = dynamic_cast<ZProgressBar*>(Named(&window, "opprogress"));
        ASSERT_TRUE(total && file);
        EXPECT_EQ(total->GetValue(), 1) << "one step for the one item";
        EXPECT_EQ(total->GetMaximum(), 1);
        // Without this the next check would also pass for a bar that never moved, with 0 for both.
        EXPECT_GT(file->GetValue(), 0);
        EXPECT_EQ(file->GetValue(), file->GetMaximum()) << "the copy's bar at its end";
        // The address is no part of the golden log.
        ZXmlItem saved;
        saved.LoadFromFile(Z((main_ / "setup.state").string()));
        // The port can differ from run to run, so a log that kept it would not match the golden
        // file.
        saved.RemoveAttribute(ZString("updateaddress"));
        saved.SaveToFile(Z((main_ / "setup.state").string()), false, ZString("utf-8"));
        ExpectGoldenLog(main_ / "setup.state", Root(), round.golden);
    }
    std::ifstream in(main_ / "extra.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "extra");
}

// Two files prove the order. The program writes started to the marker and ends only when go
// exists, or after 100 waits of 0.1 s; go is made only after the window has closed. So a marker
// that still says started alone at that point shows that the run did not wait. One asks for a
// restart, so Two is left for a later run.
TEST_F(UpdateWindowTest, RestartWithExecuteStartsTheProgramWithoutWaitingAndStopsAfterTheItem) {
    // The program says it started, then waits for the test's "go" (at most 10 s) before it ends.
    const fs::path go = Root() / "go", marker = Root() / "marker";
    const std::string script = "#!/bin/sh\necho started > '" + marker.string() +
                               "'\nfor i in $(seq 100); do [ -e '" + go.string() +
                               "' ] && break; sleep 0.1; done\necho done >> '" + marker.string() + "'\n";
    // Opens the file anew each time, so it sees what the script has added; a marker that is not
    // there yet reads as empty.
    auto read = [&] {
        std::ifstream in(marker);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = Package({{"run.sh", script}}), second = Package("second");
    const std::string index =
        Q("<index><update name='One' time='2024-03-01 00:00:00' size='1' filename='one.bin' restart='1' "
          "execute='run.sh' sha256='" +
          Sha256(first) +
          "'/><update name='Two' time='2024-04-01 00:00:00' size='1' filename='two.bin' sha256='" +
          Sha256(second) + "'/></index>");
    Serve(index,
          {{"/?op=getupdate&updatename=one", nettest::Reply(200, first)},
           {"/?op=getupdate&updatename=two", nettest::Reply(200, second)}},
          3);
    WriteState("mainpath='" + main_.string() + "' time='2024-01-01 00:00:00' updateaddress='" + Address() +
               "'");
    ZDialogScript::AnswerBox(1);
    ZDialogScript::AnswerBox(1);
    {
        // The block destroys the window before the marker is read, so the program is seen to live
        // on without it.
        ZUpdateInstallerWindow window(nullptr);
        window.RequestIndex();
        Win32AddIdleStep([&] { ZClickAnswer(*window.GetProcessButton()); });
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        Win32ClearIdleSteps();
    }
    // Up to 5 s, 250 waits of 20 ms, for the script to begin, as nothing else tells when it has.
    for (int i = 0; i < 250 && read().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read(), "started\n") << "the run did not wait for the program";
    std::ofstream(go) << "go";
    server_->Stop();
    EXPECT_EQ(server_->Requests(), (std::vector<std::string>{"/?op=getindex", "/?op=getindexsignature",
                                                             "/?op=getupdate&updatename=one"}));
    std::vector<std::string> messages;
    for (const ZDialogScript::Shown& shown : ZDialogScript::TakeShown())
        messages.push_back(Str(shown.message));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "The update requires the installer to exit. Please run the update installer again later.",
                  "Updates has been successfuly installed."}));
    ZXmlItem saved;
    saved.LoadFromFile(Z((main_ / "setup.state").string()));
    EXPECT_EQ(Str(saved.GetAttribute(ZString("time"), ZString())), "2024-03-01 00:00:00");
    for (int i = 0; i < 250 && read() == "started\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read(), "started\ndone\n");
}

// A restart asked for by a single package brings no notice that the installer must exit, only the
// closing box. An item without the package attribute is an update, and one with the same time as
// the log, 2024-01-01, counts as installed and is refused.
TEST_F(UpdateWindowTest, OnePackageModeShowsNoExitBoxForARestartAndRefusesAnInstalledUpdate) {
    const struct {
        const char* item;
        const char* message;
        const char* a;
    } cases[] = {
        {"<updateinformation name='Extra' package='1' time='2020-01-01 00:00:00' restart='1'/>",
         "Updates has been successfuly installed.", "from the package"},
        {"<updateinformation name='Same' time='2024-01-01 00:00:00'/>", "This update is already installed.",
         "old a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The first round has overwritten it, so the file and the log are both put back for each
        // case.
        std::ofstream(main_ / "a.txt") << "old a";
        WriteState("mainpath='" + main_.string() + "' time='2024-01-01 00:00:00'");
        const std::string bytes = Package("from the package");
        ZMemoryStream stream;
        stream.Write(bytes.data(), int32_t(bytes.size()));
        const std::string xml = Q(c.item);
        ZMemoryStream text;
        text.Write(xml.data(), int32_t(xml.size()));
        text.Seek(0, 0);
        ZXmlItem item;
        item.LoadFromStream(text);
        ZDialogScript::AnswerBox(1);
        ZUpdateInstallerWindow window(&item);
        window.packageStream = &stream;
        Win32AddIdleStep([&] { window.OnProcess(nullptr); });
        EXPECT_EQ(window.ShowModal(nullptr), 1);
        Win32ClearIdleSteps();
        std::vector<std::string> messages;
        for (const ZDialogScript::Shown& shown : ZDialogScript::TakeShown())
            messages.push_back(Str(shown.message));
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        auto* total = dynamic_cast<ZProgressBar*>(Named(&window, "totalprogress"));
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->GetMaximum(), 1);
        // A refused item is counted in the maximum but not as a step: 0 of 1 against 1 of 1. The
        // expected content of a.txt tells the two cases apart.
        EXPECT_EQ(total->GetValue(), std::string(c.a) == "old a" ? 0 : 1);
        std::ifstream in(main_ / "a.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.a);
    }
}

} // namespace
