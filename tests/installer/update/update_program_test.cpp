// The installer program's update roads run as child processes in the installer sandbox: the web
// downloader against two scripted mirrors on 127.0.0.1 (killed and started again, then starting
// only the installer its signed index describes), and a package installer that installs into the
// installation its uninstall entry names.

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "installer/system/ZUninstallEntry.h"
#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "io/sha256/ZSHA256Stream.h"
#include "tests/installer/InstallerSandbox.h"
#include "tests/installer/program/ProgramKit.h"
#include "tests/installer/update/UpdateKit.h"
#include "tests/io/net_test_server.h"

namespace {

namespace fs = std::filesystem;
using namespace programkit;
using nettest::Str;
using sandbox::Z;
using updatekit::Hex;
using updatekit::Md5;
using updatekit::Sha256;

using updatekit::Q;

// Runs the built programs as real child processes. Each test has a fresh key pair: Sign uses the
// secret half for what the servers hand out, and Spawn passes the public half to the child.
// WithPayload makes the program to start, Wait gives its end as one number, and Transcript gives
// what it showed.
class UpdateProgramTest : public sandbox::InstallerSandbox {
protected:
    void SetUp() override {
        InstallerSandbox::SetUp();
        // sodium_init returns 0 the first time, 1 when it was already done and a negative number
        // on failure, so 1 is fine for later tests in the same process. A failure here keeps the
        // test's body from running.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey_, secretKey_);
    }

    // Makes a detached signature, which holds only the signature and not the data. Its length is
    // fixed at crypto_sign_BYTES, so the length output is not asked for. It covers the exact bytes
    // given, so what a server sends must be identical to what was signed.
    std::string Sign(const std::string& bytes) {
        std::string out(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(out.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secretKey_);
        return out;
    }

    // A copy of the program with the data appended as its payload.
    fs::path WithPayload(const char* program, const std::string& folder, const std::string& payload) {
        // The payload file lies beside the program's folder, not in it, so the program finds
        // nothing but itself there when it starts.
        const fs::path data = Root() / (folder + ".payload");
        WriteFile(data, payload);
        const fs::path out = Root() / folder / "tool";
        fs::create_directories(out.parent_path());
        const std::string command = Quote(VANDREL_PACK) + " payload " + Quote(program) + " " +
                                    Quote(data.string()) + " " + Quote(out.string());
        EXPECT_EQ(std::system(command.c_str()), 0);
        // Spawn runs the file by execve, which needs the execute permission.
        fs::permissions(out, fs::perms(0755));
        return out;
    }

    // Starts the program in its folder without a display, with the script's lines and the test
    // key trusted; the pid.
    pid_t Spawn(const fs::path& program, const std::string& script, const std::string& word = std::string()) {
        WriteFile(Root() / "run.script", script);
        // Without this, a child that ended before writing anything would leave the lines of the
        // run before it for Transcript to return.
        fs::remove(Root() / "transcript.txt");
        std::vector<std::string> environment;
        // The child inherits the rest of the environment. The comparison includes the equals sign,
        // so a variable whose name merely begins with DISPLAY is kept.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.push_back(*e);
        environment.push_back("VANDREL_INSTALLER_SCRIPT=" + (Root() / "run.script").string());
        environment.push_back("VANDREL_INSTALLER_TRANSCRIPT=" + (Root() / "transcript.txt").string());
        environment.push_back("VANDREL_TEST_PUBLIC_KEY=" + Hex(publicKey_, sizeof(publicKey_)));
        // Filled only once the environment is complete, because these are pointers into its
        // strings, and a later push_back could move them.
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string path = program.string(), folder = program.parent_path().string(),
                          output = (Root() / "stdout.txt").string();
        // An empty word puts a null pointer in second place, which ends the list there, so the
        // program is started without any argument.
        char* argv[] = {const_cast<char*>(path.c_str()),
                        word.empty() ? nullptr : const_cast<char*>(word.c_str()), nullptr};
        // All strings and arrays are made before the fork. The child then makes only plain system
        // calls, which matters because the test process may have other threads, and a lock one of
        // them held would stay locked in the child.
        const pid_t pid = fork();
        if (pid == 0) {
            // The child leaves by _exit, so it does not flush buffers or run exit handlers copied
            // from the test process. 126 means the folder could not be entered, 127 that the
            // program could not be started.
            if (chdir(folder.c_str()) != 0) _exit(126);
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // When the output file cannot be opened, the program still runs and writes to the
            // test's own output.
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            execve(path.c_str(), argv, envp.data());
            _exit(127);
        }
        return pid;
    }
    // Waits for the child: its exit code, or -signal when a signal ended it. A child that has not
    // ended after 60 s is killed (-1000).
    static int Wait(pid_t pid) {
        int status = 0;
        for (int i = 0; i < 3000; ++i) {
            // Polls without blocking, which is what makes the deadline possible: 3000 rounds of 20
            // ms are the 60 s.
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) return WIFSIGNALED(status) ? -WTERMSIG(status) : ExitCode(status);
            // waitpid itself failed. Like -1000 this lies outside the range of exit codes and
            // negated signal numbers, so it cannot be mistaken for a child's own end.
            if (done < 0) return -1001;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        // Collects the killed child, so that no ended process is left behind.
        waitpid(pid, &status, 0);
        return -1000;
    }
    // Leaves out the lines beginning with "window ", so the tests compare only the messages,
    // questions and the exit line. A missing transcript gives an empty list.
    std::vector<std::string> Transcript() {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(Root() / "transcript.txt"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("window ", 0) != 0) lines.push_back(line);
        return lines;
    }

    uint8_t publicKey_[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey_[crypto_sign_SECRETKEYBYTES];
};

TEST_F(UpdateProgramTest, TheDownloaderResumesAfterItWasKilledAndStartsOnlyTheVerifiedInstaller) {
    // Without mirrors the program says so.
    const fs::path bare = WithPayload(VANDREL_TEST_INSTALLER, "bare", "<download ID='tool'/>");
    // The run ends with 0 although an error was shown: for the downloader, having no mirrors is a
    // message to the user and not a failed run.
    EXPECT_EQ(Wait(Spawn(bare, "answer ok\n")), 0);
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{
                  "error No mirrors are available. Please check your internet connection.", "exit 0"}));

    // The data file in six parts, then the installer in two; the installer records its start.
    const fs::path marker = Root() / "started.txt";
    // The script writes its working folder, so the mark shows both that the installer was started
    // and where.
    const std::string setup = "#!/bin/sh\npwd > '" + marker.string() + "'\n";
    std::string data;
    std::vector<std::string> parts;
    // Six parts of 100 bytes, each of one letter from 'a' to 'f', 600 bytes in all. A part that is
    // missing, repeated or out of order therefore changes the file's content.
    for (int i = 0; i < 6; ++i) {
        parts.push_back(std::string(100, char('a' + i)));
        data += parts.back();
    }
    // The size in the index is the sum over both files. Each file has digests of its whole
    // content, and each part has an MD5 of its own.
    std::string index = "<INDEX Size='" + std::to_string(data.size() + setup.size()) +
                        "'><Directory>docs</Directory><File ID='d' md5='" + Md5(data) + "' sha256='" +
                        Sha256(data) + "'>docs/data.bin";
    std::map<std::string, std::string> replies;
    // A part is served as the directory "tool", the file's ID, the part's number counted from 1
    // and ".zip": the first part of "d" is /tool/d.1.zip.
    for (size_t i = 0; i < parts.size(); ++i) {
        index += "<Part md5='" + Md5(parts[i]) + "'>" + std::to_string(i + 1) + "</Part>";
        replies["/tool/d." + std::to_string(i + 1) + ".zip"] = nettest::Reply(200, parts[i]);
    }
    // The cut falls inside the second line: the first part is "#!/bin/sh" with its line end and
    // "pw", the second goes on with "d > '". Only both together make the script.
    const std::string one = setup.substr(0, 12), two = setup.substr(12);
    index += "</File><File ID='s' md5='" + Md5(setup) + "' sha256='" + Sha256(setup) +
             "'>Tool-setup<Part md5='" + Md5(one) + "'>1</Part><Part md5='" + Md5(two) +
             "'>2</Part></File></INDEX>";
    // The quotes are exchanged before signing, because the signature must cover the very bytes
    // that the mirrors send.
    index = Q(index);
    replies["/tool/s.1.zip"] = nettest::Reply(200, one);
    replies["/tool/s.2.zip"] = nettest::Reply(200, two);
    replies["/tool/INDEX.ZIP"] = nettest::Reply(200, index);
    replies["/tool/INDEX.ZIP.sig"] = nettest::Reply(200, Sign(index));

    // Both mirrors kill the program (SIGKILL by its pid) when it first asks for the fourth part.
    std::atomic<pid_t> child{0};
    // Shared by both mirrors. exchange returns the old value, so exactly one request for the
    // fourth part finds false and kills the program; later ones are answered like the rest.
    std::atomic<bool> killed{false};
    std::mutex lock;
    std::vector<std::string> requests;
    // Each mirror has its own copy of the replies, while the list of requests, its lock and the
    // flag are shared. The order of requests is thus seen across both mirrors.
    auto mirror = [&] {
        return std::make_unique<nettest::RawServer>(
            [&, replies](int fd, int) {
                const std::string path = nettest::RequestPath(nettest::ReadRequest(fd));
                {
                    std::lock_guard<std::mutex> hold(lock);
                    requests.push_back(path);
                }
                if (path == "/tool/d.4.zip" && !killed.exchange(true)) {
                    ::kill(child.load(), SIGKILL);
                    // Nothing is sent for this request, so the fourth part cannot have reached the
                    // program in the first run.
                    return true;
                }
                auto found = replies.find(path);
                // A path that is not in the map gets a 404, and it is in the request list as well,
                // so an unexpected request fails the comparison later.
                nettest::SendAll(fd, found != replies.end() ? found->second : nettest::Reply(404, ""));
                return true;
            },
            16);
    };
    auto a = mirror(), b = mirror();
    const std::string definition =
        Q("<download ID='tool'><Mirror>http://127.0.0.1:" + std::to_string(a->Port()) +
          "/</Mirror><Mirror>127.0.0.1:" + std::to_string(b->Port()) + "</Mirror></download>");
    const fs::path program = WithPayload(VANDREL_TEST_INSTALLER, "web", definition);
    const fs::path folder = program.string() + ".download";
    // The mirrors' handler reads the pid from here to kill the process, which is why child is
    // atomic.
    child = Spawn(program, "answer yes\n");
    EXPECT_EQ(Wait(child), -SIGKILL);
    {
        std::lock_guard<std::mutex> hold(lock);
        // The index and its signature come before any part, and the parts are asked for one after
        // the other, each once, although there are two mirrors.
        EXPECT_EQ(requests,
                  (std::vector<std::string>{"/tool/INDEX.ZIP", "/tool/INDEX.ZIP.sig", "/tool/d.1.zip",
                                            "/tool/d.2.zip", "/tool/d.3.zip", "/tool/d.4.zip"}));
        requests.clear();
    }
    // As the killed run left it, with some bytes of a part it was writing.
    {
        // The index of the next part counts from 0, so 3 is the fourth part, and 300 is the length
        // of the three parts of 100 bytes before it. This is where the next run has to go on.
        ZStdFileStream in(Z((folder / "downloader.dat").string()), ZStdFileStream::OpenRead);
        ZXmlItem state;
        state.LoadFromCompressedStream(in);
        ZXmlItem* file = state.FindSubItem(ZString("File"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(Str(file->GetAttribute(ZString("NextPartIndex"), ZString())), "3");
        EXPECT_EQ(Str(file->GetAttribute(ZString("NextPartSize"), ZString())), "300");
    }
    // Adds 11 bytes, so the file has 311 while the state says 300. If the next run appended
    // without cutting, the fourth part would start at the wrong place and the content compared
    // below would differ.
    std::ofstream(folder / "docs/data.bin", std::ios::binary | std::ios::app) << "half a part";

    // Started again it cuts the file, asks for the fourth part and starts the verified installer.
    child = Spawn(program, "answer yes\n");
    EXPECT_EQ(Wait(child), 0);
    EXPECT_EQ(
        Transcript(),
        (std::vector<std::string>{
            "question The software has successfuly been downloaded. Do you want to run the installer now?",
            "exit 0"}));
    {
        std::lock_guard<std::mutex> hold(lock);
        // The index, its signature and the parts 1 to 3 are not asked for again: the second run
        // works from the state and the file on disk, and begins with the part whose request was
        // cut off.
        EXPECT_EQ(requests, (std::vector<std::string>{"/tool/d.4.zip", "/tool/d.5.zip", "/tool/d.6.zip",
                                                      "/tool/s.1.zip", "/tool/s.2.zip"}));
        requests.clear();
    }
    EXPECT_EQ(ReadFile(folder / "docs/data.bin"), data);
    // The installer is a process the program does not wait for: a generous deadline for its mark.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for content and not just for the file, because the shell creates the marker before pwd
    // writes into it.
    while (ReadFile(marker).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadFile(marker), folder.string() + "\n") << "started in the download folder";

    // A third start finds everything finished; an installer changed on disk is not started.
    fs::remove(marker);
    // The added line changes the installer's digest, while the saved state still says that the
    // download is finished.
    std::ofstream(folder / "Tool-setup", std::ios::app) << "echo changed\n";
    // Two answers are needed: yes to the question and ok to the error that follows. The question
    // comes first, so the check of the installer happens after the user has agreed.
    child = Spawn(program, "answer yes\nanswer ok\n");
    EXPECT_EQ(Wait(child), 0);
    EXPECT_EQ(
        Transcript(),
        (std::vector<std::string>{
            "question The software has successfuly been downloaded. Do you want to run the installer now?",
            "error The downloaded installer could not be verified and has not been started.", "exit 0"}));
    a->Stop();
    b->Stop();
    // Both mirrors are stopped, so the list can be read without the lock. It is empty because the
    // third run needed nothing from them.
    EXPECT_TRUE(requests.empty());
    // An installer that was started would run on its own after the program ended, so it gets a
    // moment to leave its mark before the mark's absence counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(marker));
}

// "setup update" says why the update index was refused, in the index's own words, and ends as a
// failed run.
TEST_F(UpdateProgramTest, SetupUpdateShowsWhyTheIndexWasRefused) {
    const std::string index =
        "<index><update name='One' time='2030-01-01 00:00:00' size='1' filename='one.bin' "
        "sha256='" +
        std::string(64, 'a') + "'>First</update></index>";
    uint8_t otherPublic[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPublic, otherSecret);
    std::string otherKey(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(otherKey.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(index.data()), index.size(), otherSecret);
    std::string flipped = Sign(index);
    flipped[10] ^= 1;
    const std::string unverified =
        "error The update information could not be verified. Please try again later.";
    struct Case {
        const char* what;
        std::string signature;
        bool server;
        std::string message;
    };
    const Case cases[] = {
        {"no server", "", false,
         "error Could not connect to the update server. The computer probably does not have internet access. "
         "Please check http://www.orvanel.invalid for potential updates."},
        {"a signature that does not match", flipped, true, unverified},
        {"a signature cut to 63 bytes", Sign(index).substr(0, 63), true, unverified},
        {"another key's signature", otherKey, true, unverified},
    };
    // The program is copied once under the name "setup", and the cases share the folder. Only
    // setup.state beside it is written anew for each case, with that case's server address.
    const fs::path inst = Root() / "inst";
    fs::create_directories(inst);
    fs::copy_file(VANDREL_TEST_INSTALLER, inst / "setup");
    fs::permissions(inst / "setup", fs::perms(0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string signature = c.signature;
        nettest::RawServer server(
            [&](int fd, int) {
                // The index and its signature are asked for at the same address and differ in the
                // "op" of the query, so the handler looks for that text and sends the index for
                // anything else.
                const std::string path = nettest::RequestPath(nettest::ReadRequest(fd));
                nettest::SendAll(fd, path.find("op=getindexsignature") != std::string::npos
                                         ? nettest::Reply(200, signature)
                                         : nettest::Reply(200, Q(index)));
                return true;
            },
            16);
        // The case without a server points the program at port 1, where the test runs nothing; its
        // own server is up but not addressed.
        const int port = c.server ? server.Port() : 1;
        WriteFile(inst / "setup.state",
                  Q("<?xml version='1.0' encoding='utf-8'?>\n<install name='Tool' mainpath='" +
                    inst.string() +
                    "' adminrights='0' time='2024-01-01 00:00:00' "
                    "updateaddress='127.0.0.1:" +
                    std::to_string(port) + "/upd'/>\n"));
        // The word "update" is the program's argument. The exit code is 255 in each case, unlike
        // the downloader, which ends with 0 after showing an error.
        EXPECT_EQ(Wait(Spawn(inst / "setup", "answer ok\n", "update")), 255);
        EXPECT_EQ(Transcript(), (std::vector<std::string>{c.message, "exit 255"}));
    }
}

// A resume state written by hand, marking a program of its own finished with that program's own
// digest, starts nothing: the program is checked against the signed index, which the mirrors
// give again; without a mirror nothing is started either.
TEST_F(UpdateProgramTest, AForgedResumeStateStartsNothing) {
    const fs::path marker = Root() / "started.txt";
    const std::string real = "#!/bin/sh\necho real\n";
    // Leaves a mark when it runs, while the real installer only prints a word, so a marker can
    // come only from the forged program.
    const std::string forged = "#!/bin/sh\npwd > '" + marker.string() + "'\n";
    const std::string index =
        Q("<INDEX Size='" + std::to_string(real.size()) + "'><File ID='s' md5='" + Md5(real) + "' sha256='" +
          Sha256(real) + "'>Tool-setup<Part md5='" + Md5(real) + "'>1</Part></File></INDEX>");
    std::mutex lock;
    std::vector<std::string> requests;
    // Serves the index and its signature and nothing else. A request for a part would get a 404
    // and stand in the list checked at the end.
    nettest::RawServer mirror(
        [&](int fd, int) {
            const std::string path = nettest::RequestPath(nettest::ReadRequest(fd));
            {
                std::lock_guard<std::mutex> hold(lock);
                requests.push_back(path);
            }
            nettest::SendAll(fd, path == "/tool/INDEX.ZIP"       ? nettest::Reply(200, index)
                                 : path == "/tool/INDEX.ZIP.sig" ? nettest::Reply(200, Sign(index))
                                                                 : nettest::Reply(404, ""));
            return true;
        },
        16);
    // The second round leads to port 1 and uses a folder of its own, so nothing from the first
    // round, such as a stored index, can help it.
    for (bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "mirror answers" : "no mirror");
        const std::string folderName = reachable ? "forged" : "offline";
        const int port = reachable ? mirror.Port() : 1;
        const fs::path program =
            WithPayload(VANDREL_TEST_INSTALLER, folderName,
                        Q("<download ID='tool'><Mirror>http://127.0.0.1:" + std::to_string(port) +
                          "/</Mirror></download>"));
        const fs::path folder = program.string() + ".download";
        WriteFile(folder / "Tool-setup", forged);
        {
            // The state agrees with itself and with the file on disk: size, both digests and the
            // finished mark all belong to the forged program. A check against this state alone
            // would pass; only the signed index, which describes the real program, tells them
            // apart.
            const std::string xml =
                Q("<INDEX Size='" + std::to_string(forged.size()) + "' Downloaded='" +
                  std::to_string(forged.size()) + "'><File ID='s' md5='" + Md5(forged) + "' sha256='" +
                  Sha256(forged) + "' Finished='1'>Tool-setup</File></INDEX>");
            ZMemoryStream in;
            in.Write(xml.data(), int32_t(xml.size()));
            in.Seek(0, 0);
            ZXmlItem forgedState;
            forgedState.LoadFromStream(in);
            // Saved in compressed form, because that is how the downloader keeps this file.
            forgedState.SaveCompressedToFile(Z((folder / "downloader.dat").string()), ZString("utf-8"));
        }
        EXPECT_EQ(Wait(Spawn(program, "answer yes\nanswer ok\n")), 0);
        const std::string refusal =
            reachable ? "error The downloaded installer could not be verified and has not been started."
                      : "error Could not connect to any download server. Please check your "
                        "internet connection.";
        // The question appears in both rounds, since the state says that everything is finished.
        // The refusal comes only after the answer, when the program is checked before its start.
        EXPECT_EQ(Transcript(), (std::vector<std::string>{
                                    "question The software has successfuly been downloaded. Do you want to "
                                    "run the installer now?",
                                    refusal, "exit 0"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(fs::exists(marker));
    }
    std::lock_guard<std::mutex> hold(lock);
    // The mirror is still running, hence the lock. The list covers both rounds: the first fetched
    // the index and signature once and no part, and the second could not reach this mirror.
    EXPECT_EQ(requests, (std::vector<std::string>{"/tool/INDEX.ZIP", "/tool/INDEX.ZIP.sig"}));
}

TEST_F(UpdateProgramTest, APackageInstallerFindsTheInstallationThroughItsEntryInstallsAndRefreshesSetup) {
    const fs::path main = Root() / "inst";
    WriteFile(main / "a.txt", "old a");
    WriteFile(main / "setup", "old program");
    const std::string log =
        Q("<?xml version='1.0' encoding='utf-8'?>\n<install name='Tool' mainpath='" + main.string() +
          "' time='2024-01-01 00:00:00'><files enabled='1' currentpath='" + main.string() +
          "'><file name='a.txt' op='create'/></files></install>\n");
    WriteFile(main / "setup.state", log);
    {
        // The uninstall entry is made from the same log that was saved as setup.state, together
        // with the path of "setup". The package installer is started from another folder, "dl", so
        // this entry is its way to the installation.
        ZMemoryStream stream;
        stream.Write(log.data(), int32_t(log.size()));
        stream.Seek(0, 0);
        ZXmlItem root;
        root.LoadFromStream(stream);
        ZWriteUninstallEntry(root, Z((main / "setup").string()));
    }
    // The package: its definition carries "updateinformation" and one "files" entry.
    WriteFile(Root() / "src/a.txt", "new a");
    // The name, the time and the text of "updateinformation" describe the package itself; the name
    // and the text are what the record in the log is compared with at the end.
    WriteFile(Root() / "template.xml",
              Q("<install name='Tool'><updateinformation name='Extra' package='1' time='2020-01-01 00:00:00'>"
                "More.</updateinformation><files><file name='a.txt' op='create' source='a.txt'/></files>"
                "</install>"));
    const std::string pack = Quote(VANDREL_PACK) + " library 7 " + Quote((Root() / "template.xml").string()) +
                             " " + Quote((Root() / "src").string()) + " " +
                             Quote((Root() / "lib.dat").string());
    // Fatal, because without the library there is no payload and the rest of the test would say
    // nothing.
    ASSERT_EQ(std::system(pack.c_str()), 0);
    const fs::path program = WithPayload(VANDREL_INSTALLER, "dl", ReadFile(Root() / "lib.dat"));

    // The script answers the message box with ok, expects the page "updateinstaller" and presses
    // its Process button.
    EXPECT_EQ(Wait(Spawn(program, "answer ok\nexpect updateinstaller\nclick Process\n")), 0);
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{"information Updates has been successfuly installed.", "exit 0"}));
    EXPECT_EQ(ReadFile(main / "a.txt"), "new a");
    // The comparison is with the plain program, not with the one that was started: the installed
    // "setup" must not carry the package's payload with it.
    EXPECT_EQ(ReadFile(main / "setup"), ReadFile(VANDREL_INSTALLER)) << "setup refreshed from the program";
    EXPECT_EQ(fs::status(main / "setup").permissions() & fs::perms::all, fs::perms(0755));
    ZXmlItem saved;
    // Read back from disk, so the check covers the saved state. The record is a "package" item,
    // because the package's definition has package='1'.
    saved.LoadFromFile(Z((main / "setup.state").string()));
    ZXmlItem* record = saved.FindSubItem(ZString("package"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Str(record->GetAttribute(ZString("name"), ZString())), "Extra");
    EXPECT_EQ(Str(record->GetText()), "More.");
}

} // namespace
