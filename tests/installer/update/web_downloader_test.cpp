// The web downloader against two scripted mirrors on 127.0.0.1: the signed index, parts
// verified by MD5, a failing mirror passed over, whole files checked by MD5 and SHA-256, the
// resume state, and the installer started only when it matches its verified digest.

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "core/ZClock.h"
#include "dialogs/ZProgressWindow.h"

#include "installer/system/ZCodeSignature.h"
#include "installer/update/ZUpdateRoads.h"
#include "io/ZMD5Stream.h"
#include "io/ZStdFileStream.h"
#include "io/sha256/ZSHA256Stream.h"
#include "tests/installer/update/UpdateKit.h"
#include "tests/installer/wizard/WizardFixture.h"
#include "tests/io/net_test_server.h"

namespace {

using nettest::Str;
using sandbox::Z;
using updatekit::Md5;
using updatekit::Sha256;

// A file that cannot be opened reads as an empty string, so a missing download shows up as a
// failed comparison with the expected bytes. Binary mode keeps the bytes as they are on the disk.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test starts mirrors, calls Run, stops the mirrors and then compares four traces: the
// dialogs shown, the request log, the files in folder_ and the saved state. The mirrors' handlers
// write to the fixture's log, so a mirror has to be gone before the fixture is.
class WebDownloaderTest : public WizardTest {
protected:
    // sodium_init returns 1 when the library was already initialised, so the check accepts
    // anything from 0 up. It has to come before the key pair is made. Each test gets a key pair of
    // its own, and folder_ is only named here, not created.
    void SetUp() override {
        WizardTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        ZSetTrustedPublicKey(publicKey);
        folder_ = Root() / "download";
    }
    void TearDown() override {
        // The key set in SetUp lies in this fixture, which is destroyed after the test, so it is
        // withdrawn first.
        ZSetTrustedPublicKey(nullptr);
        WizardTest::TearDown();
    }
    // Makes a detached signature with the fixture's secret key over exactly the given bytes. Its
    // length is always crypto_sign_BYTES, which is why the length output is passed as null. Any
    // change to the bytes afterwards, even a swapped quote, makes it invalid.
    std::string Sign(const std::string& bytes) {
        std::string out(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(out.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secretKey);
        return out;
    }
    // A mirror answering by path, or with 500 for everything when broken.
    std::unique_ptr<nettest::RawServer> Mirror(std::map<std::string, std::string> replies, bool broken,
                                               int connections) {
        // The handler gets plain pointers to the log and its lock but its own copy of the replies,
        // so a caller may pass a temporary map.
        auto* log = &requests_;
        auto* lock = &lock_;
        return std::make_unique<nettest::RawServer>(
            [replies, broken, log, lock](int fd, int) {
                const std::string path = nettest::RequestPath(nettest::ReadRequest(fd));
                {
                    // The request is logged before its reply is sent, so once the downloader has
                    // an answer the entry is already there. The braces release the lock before the
                    // sending.
                    std::lock_guard<std::mutex> hold(*lock);
                    log->push_back((broken ? "B " : "A ") + path);
                }
                auto found = replies.find(path);
                // A working mirror answers 404 for a path it does not list. Leaving a path out of
                // the map is therefore how a test takes a file off the mirror.
                nettest::SendAll(fd, broken || found == replies.end() ? nettest::Reply(broken ? 500 : 404, "")
                                                                      : found->second);
                return true;
            },
            connections);
    }
    // A mirror whose answer for each request path comes from the function; logged with the label.
    std::unique_ptr<nettest::RawServer> Scripted(const std::string& label,
                                                 std::function<std::string(const std::string&)> answer,
                                                 int connections) {
        // The lock is released before the answer function is called. That order matters because an
        // answer may take lock_ itself, as the one in TheResumeStateIsSavedAfterEachPart does, and
        // std::mutex cannot be locked twice by one thread.
        return std::make_unique<nettest::RawServer>(
            [this, label, answer](int fd, int) {
                const std::string path = nettest::RequestPath(nettest::ReadRequest(fd));
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    requests_.push_back(label + " " + path);
                }
                nettest::SendAll(fd, answer(path));
                return true;
            },
            connections);
    }
    // The signed index of one file "data.bin" (ID "f") cut into the parts, and its replies.
    std::map<std::string, std::string> OneFile(const std::vector<std::string>& parts,
                                               std::string* whole = nullptr) {
        // Size, md5 and sha256 describe the joined parts, while each Part element carries the MD5
        // of its own piece. Two parts of ten bytes give Size="20" and the paths /tool/f.1.zip and
        // /tool/f.2.zip; part numbers start at 1.
        std::string data;
        for (const std::string& part : parts)
            data += part;
        std::string index = "<INDEX Size=\"" + std::to_string(data.size()) + "\"><File ID=\"f\" md5=\"" +
                            Md5(data) + "\" sha256=\"" + Sha256(data) + "\">data.bin";
        std::map<std::string, std::string> replies;
        for (size_t i = 0; i < parts.size(); ++i) {
            index += "<Part md5=\"" + Md5(parts[i]) + "\">" + std::to_string(i + 1) + "</Part>";
            replies["/tool/f." + std::to_string(i + 1) + ".zip"] = nettest::Reply(200, parts[i]);
        }
        index += "</File></INDEX>";
        // The index is signed after its last closing tag is added, since the signature covers
        // every byte of it. Despite the ZIP names, the bodies served here are the plain XML and
        // the plain part bytes.
        replies["/tool/INDEX.ZIP"] = nettest::Reply(200, index);
        replies["/tool/INDEX.ZIP.sig"] = nettest::Reply(200, Sign(index));
        if (whole) *whole = data;
        return replies;
    }
    static std::string Definition(std::initializer_list<const nettest::RawServer*> mirrors) {
        std::string out = "<download ID=\"tool\">";
        for (const nettest::RawServer* mirror : mirrors)
            out += "<Mirror>127.0.0.1:" + std::to_string(mirror->Port()) + "</Mirror>";
        return out + "</download>";
    }
    // Reads the state from the disk on each call, so it can be used while a download is still
    // running. The returned item is the root element, with the File entries directly below it.
    std::unique_ptr<ZXmlItem> State() {
        ZStdFileStream in(Z((folder_ / "downloader.dat").string()), ZStdFileStream::OpenRead);
        auto state = std::make_unique<ZXmlItem>();
        state->LoadFromCompressedStream(in);
        return state;
    }
    // Returns a copy made under the lock, so the caller can compare it while a mirror may still be
    // logging.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> hold(lock_);
        return requests_;
    }

    // Blocks until the download has finished or been given up, so the files, the state and the
    // messages can be checked as soon as it returns.
    void Run(const std::string& definition) {
        ZMemoryStream stream;
        stream.Write(definition.data(), int32_t(definition.size()));
        ZWebDownloader::Run(stream, Z(folder_.string()));
    }
    // Taking the messages also removes them, so each call gives just those shown since the one
    // before. The cancel test relies on this when it expects an empty list after its second run.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const ZDialogScript::Shown& shown : ZDialogScript::TakeShown())
            out.push_back(Str(shown.message));
        return out;
    }

    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    // The download target; tests with several rounds delete it between them so that no round
    // resumes the one before.
    fs::path folder_;
    std::mutex lock_;
    // Each entry is the mirror's label, a space and the path, in order of arrival across all
    // mirrors. Guarded by lock_ while a mirror is running.
    std::vector<std::string> requests_;
};

// A definition with no Mirror element needs no server: the run ends with the message alone.
TEST_F(WebDownloaderTest, WithoutMirrorsItSaysSo) {
    Run("<download ID='tool'/>");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"No mirrors are available. Please check your internet connection."}));
}

TEST_F(WebDownloaderTest, DownloadsVerifiedPartsPastABrokenMirrorAndStartsOnlyAVerifiedInstaller) {
    const std::string marker = (Root() / "started").string();
    const std::string setup = "#!/bin/sh\necho started > '" + marker + "'\n";
    const std::string one = setup.substr(0, 10), two = setup.substr(10);
    // The marker and the folder are removed each round. Otherwise the marker from the first round
    // would look like a started installer in the second, and the saved state would turn the second
    // round into a resumed one.
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        fs::remove_all(folder_);
        fs::remove(marker);
        requests_.clear();
        // The index is signed over the setup file's real digest; the changed round serves
        // other bytes with matching part digests.
        const std::string served = changed ? setup + "echo more\n" : setup;
        const std::string a = served.substr(0, 10), b = served.substr(10);
        // The parts' MD5 and the whole file's MD5 both match the served bytes, and sha256 alone is
        // taken from the original setup. In the changed round every earlier check passes, so the
        // SHA-256 by itself decides.
        std::string index = "<INDEX Size='" + std::to_string(served.size()) +
                            "'><Directory>sub</Directory><File ID='s' md5='" + Md5(served) + "' sha256='" +
                            Sha256(setup) + "'>Tool-setup<Part md5='" + Md5(a) + "'>1</Part><Part md5='" +
                            Md5(b) + "'>2</Part></File></INDEX>";
        // The quotes are swapped before Sign is called below, because the signature must cover the
        // bytes that are actually served.
        for (char& c : index)
            if (c == '\'') c = '"';
        std::map<std::string, std::string> replies = {
            {"/tool/INDEX.ZIP", nettest::Reply(200, index)},
            {"/tool/INDEX.ZIP.sig", nettest::Reply(200, Sign(index))},
            {"/tool/s.1.zip", nettest::Reply(200, a)},
            {"/tool/s.2.zip", nettest::Reply(200, b)},
        };
        // Eight connections cover the good mirror's longest case: the index, its signature and
        // three rounds of two parts, 2 + 3 * 2 = 8.
        auto broken = Mirror({}, true, 8);
        auto good = Mirror(replies, false, 8);
        // The second address ends in a slash and the first does not. The log still expects
        // /tool/INDEX.ZIP from both, so the slash must not be doubled when the path is joined.
        std::string definition =
            "<download ID='tool'><Mirror>http://127.0.0.1:" + std::to_string(broken->Port()) +
            "</Mirror><Mirror>http://127.0.0.1:" + std::to_string(good->Port()) + "/</Mirror></download>";
        for (char& c : definition)
            if (c == '\'') c = '"';
        // Answers are set up before Run because the dialogs appear while it is running.
        ZDialogScript::AnswerQuestion(true);
        ZDialogScript::AnswerBox(1);
        Run(definition);
        broken->Stop();
        good->Stop();
        const std::vector<std::string> messages = Messages();
        if (!changed) {
            EXPECT_EQ(messages,
                      (std::vector<std::string>{"The software has successfuly been downloaded. Do you want "
                                                "to run the installer now?"}));
            // The installer runs as a process of its own that the downloader does not wait for: a
            // generous deadline for its mark, which a loaded machine may take seconds to write.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!fs::exists(marker) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(fs::exists(marker)) << "the verified installer was started";
        } else {
            // The whole-file SHA-256 fails: three rounds, then the file is given up.
            ASSERT_EQ(messages.size(), 1u);
            // rfind with position 0 tests for a prefix, so the rest of the message is left open
            // here.
            EXPECT_EQ(messages[0].rfind("Could not download ", 0), 0u) << messages[0];
            EXPECT_FALSE(fs::exists(marker));
        }
        // Both rounds create the directory named in the index and leave the state file behind,
        // whether or not the file itself passed.
        EXPECT_TRUE(fs::is_directory(folder_ / "sub"));
        EXPECT_TRUE(fs::exists(folder_ / "downloader.dat"));
        std::lock_guard<std::mutex> hold(lock_);
        // Just the first two requests are pinned. The mirror that the parts start from depends on
        // the clock, which this test does not control.
        EXPECT_EQ(requests_[0], "B /tool/INDEX.ZIP") << "the mirrors in order for the index";
        EXPECT_EQ(requests_[1], "A /tool/INDEX.ZIP");
    }
}

TEST_F(WebDownloaderTest, AResumedRunCutsTheFileAndAsksForTheNextPartACorruptStateIsFetchedAgain) {
    const std::string data = "0123456789abcdefghij";
    const std::string a = data.substr(0, 10), b = data.substr(10);
    std::string index = "<INDEX Size='20'><File ID='f' md5='" + Md5(data) + "' sha256='" + Sha256(data) +
                        "'>data.bin<Part md5='" + Md5(a) + "'>1</Part><Part md5='" + Md5(b) +
                        "'>2</Part></File></INDEX>";
    for (char& c : index)
        if (c == '\'') c = '"';
    std::map<std::string, std::string> replies = {{"/tool/INDEX.ZIP", nettest::Reply(200, index)},
                                                  {"/tool/INDEX.ZIP.sig", nettest::Reply(200, Sign(index))},
                                                  {"/tool/f.1.zip", nettest::Reply(200, a)},
                                                  {"/tool/f.2.zip", nettest::Reply(200, b)}};
    for (bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        requests_.clear();
        if (corrupt) {
            // Text that is not a compressed state must count as no state at all, so this round has
            // to start from the index again.
            std::ofstream(folder_ / "downloader.dat") << "no state";
        } else {
            // As an earlier run left it: one part done, some bytes of the next one written.
            std::string state = index;
            // NextPartIndex counts from 0, so "1" means that part 1 is done and f.2.zip comes
            // next. NextPartSize is the length of the file up to that point, here the ten bytes of
            // the first part.
            state.replace(state.find("<File "), 6, "<File NextPartIndex=\"1\" NextPartSize=\"10\" ");
            ZMemoryStream stream;
            stream.Write(state.data(), int32_t(state.size()));
            // Writing left the position at the end, so the stream is rewound before it is read.
            stream.Seek(0, 0);
            ZXmlItem saved;
            saved.LoadFromStream(stream);
            saved.SaveCompressedToFile(Z((folder_ / "downloader.dat").string()));
            // The file holds 13 bytes while the state vouches for 10. The run must cut off "XYZ"
            // before it appends part 2; otherwise the result would be 23 bytes and not the
            // expected 20.
            std::ofstream(folder_ / "data.bin", std::ios::binary) << a << "XYZ";
        }
        auto mirror = Mirror(replies, false, 4);
        Run("<download ID=\"tool\"><Mirror>127.0.0.1:" + std::to_string(mirror->Port()) +
            "</Mirror></download>");
        mirror->Stop();
        EXPECT_EQ(Messages(), std::vector<std::string>()) << "no setup file: the run ends silently";
        std::ifstream in(folder_ / "data.bin", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), data);
        std::lock_guard<std::mutex> hold(lock_);
        // With a usable state the index comes from the disk and a single part is fetched. With the
        // corrupt one the run makes all four requests.
        EXPECT_EQ(requests_, corrupt ? (std::vector<std::string>{"A /tool/INDEX.ZIP", "A /tool/INDEX.ZIP.sig",
                                                                 "A /tool/f.1.zip", "A /tool/f.2.zip"})
                                     : (std::vector<std::string>{"A /tool/f.2.zip"}));
    }
}

TEST_F(WebDownloaderTest, AnIndexWithoutAValidSignatureIsNotTaken) {
    const std::string index = "<INDEX Size='1'/>";
    // The signature has the right length and comes from the right key, but it was made over the
    // index plus one space. This shows that the content is checked and not just the form.
    auto mirror = Mirror({{"/tool/INDEX.ZIP", nettest::Reply(200, index)},
                          {"/tool/INDEX.ZIP.sig", nettest::Reply(200, Sign(index + " "))}},
                         false, 2);
    Run("<download ID=\"tool\"><Mirror>127.0.0.1:" + std::to_string(mirror->Port()) + "</Mirror></download>");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"The download index could not be verified."}));
    // A refused index must leave no state behind, or the next run could resume from it.
    EXPECT_FALSE(fs::exists(folder_ / "downloader.dat"));
}

// An installer whose index carries a signature of another key, a cut one or none is never
// started: the downloader takes no index it cannot verify, so it neither fetches nor runs it.
TEST_F(WebDownloaderTest, AnInstallerUnderARefusedSignatureIsNeverStarted) {
    const std::string marker = (Root() / "started").string();
    const std::string setup = "#!/bin/sh\necho started > '" + marker + "'\n";
    // Size, MD5 and SHA-256 all fit the served installer, so nothing but the signature can stop
    // it.
    std::string index = "<INDEX Size='" + std::to_string(setup.size()) + "'><File ID='s' md5='" + Md5(setup) +
                        "' sha256='" + Sha256(setup) + "'>Tool-setup<Part md5='" + Md5(setup) +
                        "'>1</Part></File></INDEX>";
    for (char& c : index)
        if (c == '\'') c = '"';
    uint8_t otherPublic[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
    // This second pair is not registered with the downloader. Sign always uses the fixture's key,
    // so the foreign signature is made by hand.
    crypto_sign_keypair(otherPublic, otherSecret);
    std::string foreign(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(foreign.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(index.data()), index.size(), otherSecret);
    // The cut signature keeps 32 of its 64 bytes. An empty one is left out of the replies below,
    // so the mirror answers 404 for it.
    const struct {
        const char* what;
        std::string signature; // empty: none on the mirror
    } cases[] = {{"another key", foreign}, {"cut", Sign(index).substr(0, 32)}, {"none", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        requests_.clear();
        std::map<std::string, std::string> replies = {{"/tool/INDEX.ZIP", nettest::Reply(200, index)},
                                                      {"/tool/s.1.zip", nettest::Reply(200, setup)}};
        if (!c.signature.empty()) replies["/tool/INDEX.ZIP.sig"] = nettest::Reply(200, c.signature);
        auto mirror = Mirror(replies, false, 4);
        // Consent is scripted although no question is expected: if the downloader did ask, the
        // installer would be started, so a refusal cannot be due to the answer.
        ZDialogScript::AnswerQuestion(true);
        ZDialogScript::AnswerBox(1);
        Run(Definition({mirror.get()}));
        mirror->Stop();
        EXPECT_EQ(Messages(), (std::vector<std::string>{"The download index could not be verified."}));
        EXPECT_FALSE(fs::exists(folder_ / "Tool-setup"));
        const std::vector<std::string> asked = Requests();
        // Checks more than the missing file above: the installer's part was not even asked for.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "A /tool/s.1.zip"), 0);
    }
    // The same installer under the trusted key is started, so the refusals above are the
    // signature's alone.
    fs::remove_all(folder_);
    auto mirror = Mirror({{"/tool/INDEX.ZIP", nettest::Reply(200, index)},
                          {"/tool/INDEX.ZIP.sig", nettest::Reply(200, Sign(index))},
                          {"/tool/s.1.zip", nettest::Reply(200, setup)}},
                         false, 4);
    ZDialogScript::AnswerQuestion(true);
    Run(Definition({mirror.get()}));
    mirror->Stop();
    // The installer runs as a process of its own that the downloader does not wait for: a
    // generous deadline for its mark, which a loaded machine may take seconds to write.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(marker));
    // Empties the list of shown messages; the text of the question is checked in an earlier test.
    Messages();
}

TEST_F(WebDownloaderTest, PathsLeavingTheFolderAreRefused) {
    // The names stand for a step to the parent, an absolute path, a backslash separator and a
    // drive prefix. Each index is properly signed, so the refusal comes from the name check and a
    // valid signature does not waive it.
    for (const char* name : {"../evil", "/abs", "a\\b", "C:x"}) {
        SCOPED_TRACE(name);
        fs::remove_all(folder_);
        const std::string index = std::string("<INDEX><Directory>") + name + "</Directory></INDEX>";
        auto mirror = Mirror({{"/tool/INDEX.ZIP", nettest::Reply(200, index)},
                              {"/tool/INDEX.ZIP.sig", nettest::Reply(200, Sign(index))}},
                             false, 2);
        Run("<download ID=\"tool\"><Mirror>127.0.0.1:" + std::to_string(mirror->Port()) +
            "</Mirror></download>");
        EXPECT_EQ(Messages(), (std::vector<std::string>{
                                  std::string("Invalid file name in the download index: ") + name + "."}));
    }
}

// The millisecond counter stands still but for what the mirrors add to it.
struct MirrorClock : ZClockSource {
    // Atomic because a mirror's handler advances it while the downloader reads it.
    std::atomic<uint64_t> ms{0};
    uint64_t MonotonicMilliseconds() override { return ms.load(); }
};

// Puts the downloader on a clock that the test sets, so that the choice of mirror and the measured
// speed come out the same on every run.
class WebDownloaderClockTest : public WebDownloaderTest {
protected:
    void SetUp() override {
        WebDownloaderTest::SetUp();
        // The old offset is kept for TearDown and then zeroed, so that the time the downloader
        // sees is exactly the value in clock.ms.
        offset_ = ZClock::GetTimeOffsetMS();
        ZClock::SetTimeOffsetMS(0);
        previous_ = ZClock::SetSource(&clock);
    }
    void TearDown() override {
        // The clock is a member and is destroyed with the fixture, so it must not stay installed.
        // If the remembered source is this same object, null is set in its place.
        ZClock::SetSource(previous_ == &clock ? nullptr : previous_);
        ZClock::SetTimeOffsetMS(offset_);
        WebDownloaderTest::TearDown();
    }
    MirrorClock clock;
    ZClockSource* previous_ = nullptr;
    uint32_t offset_ = 0;
};

TEST_F(WebDownloaderTest, OneFailingMirrorIsAskedTenTimesForAPartAndTheStateKeepsThePartsBefore) {
    // The digests the mirrors give are standard MD5 (as md5sum writes them).
    ASSERT_EQ(Md5("0123456789"), "781e5e245d69b566979b86e28d23f2c7");
    std::string data;
    std::map<std::string, std::string> replies = OneFile({"0123456789", "abcdefghij", "ABCDEFGHIJ"}, &data);
    // Thirteen connections: the index, its signature, part 1 and ten attempts at part 2. Part 3 is
    // not reached.
    auto mirror = Scripted(
        "A",
        [replies](const std::string& path) {
            return path == "/tool/f.2.zip" ? nettest::Reply(500, "") : replies.at(path);
        },
        13);
    Run(Definition({mirror.get()}));
    mirror->Stop();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"No mirrors are available. Please check your internet connection."}));
    std::vector<std::string> expected = {"A /tool/INDEX.ZIP", "A /tool/INDEX.ZIP.sig", "A /tool/f.1.zip"};
    expected.insert(expected.end(), 10, "A /tool/f.2.zip");
    EXPECT_EQ(Requests(), expected);
    auto state = State();
    ZXmlItem* file = state->FindSubItem(ZString("File"));
    ASSERT_NE(file, nullptr);
    // The failed part leaves no trace in the state or in the file: one part and ten bytes are
    // noted, just as after the first part.
    EXPECT_EQ(Str(file->GetAttribute(ZString("NextPartIndex"), ZString())), "1");
    EXPECT_EQ(Str(file->GetAttribute(ZString("NextPartSize"), ZString())), "10");
    EXPECT_EQ(Str(state->GetAttribute(ZString("DownloadedTotal"), ZString())), "10");
    EXPECT_EQ(ReadFile(folder_ / "data.bin"), "0123456789");
}

// The resume state on the disk notes each part as soon as it is written: when the next part is
// asked for, a run killed from then on resumes after every part it already had.
TEST_F(WebDownloaderTest, TheResumeStateIsSavedAfterEachPart) {
    std::map<std::string, std::string> replies = OneFile({"0123456789", "abcdefghij", "ABCDEFGHIJ"});
    std::vector<std::string> seen; // the noted next part when parts 2 and 3 are asked for
    auto mirror = Scripted(
        "A",
        [&](const std::string& path) {
            // The handler runs while the downloader is waiting for this very reply, so what it
            // reads from the disk is what a run killed at this moment would leave.
            if (path == "/tool/f.2.zip" || path == "/tool/f.3.zip") {
                // If the state is missing or unreadable, this text stays and fails the comparison
                // at the end, while the exception is kept from leaving the handler.
                std::string noted = "no state";
                try {
                    auto state = State();
                    if (ZXmlItem* file = state->FindSubItem(ZString("File")))
                        noted = Str(file->GetAttribute(ZString("NextPartIndex"), ZString()));
                } catch (const ZException&) {
                }
                std::lock_guard<std::mutex> hold(lock_);
                seen.push_back(noted);
            }
            return replies.at(path);
        },
        5);
    Run(Definition({mirror.get()}));
    mirror->Stop();
    EXPECT_EQ(ReadFile(folder_ / "data.bin"), "0123456789abcdefghijABCDEFGHIJ");
    std::lock_guard<std::mutex> hold(lock_);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
}

TEST_F(WebDownloaderClockTest, TheStartMirrorComesFromTheClockSeedAndAFailureMovesToTheNext) {
    // (t * 214013 + 2531011) >> 16 is even for t = 1000 and odd for t = 1001.
    for (const uint64_t time : {uint64_t(1000), uint64_t(1001)}) {
        SCOPED_TRACE(time);
        fs::remove_all(folder_);
        {
            std::lock_guard<std::mutex> hold(lock_);
            requests_.clear();
        }
        clock.ms = time;
        std::map<std::string, std::string> replies = OneFile({"first part", "second part", "third part"});
        // For t = 1000 the formula gives 3304, whose remainder by two mirrors is 0, so A starts.
        // For t = 1001 it gives 3307, remainder 1, so B starts. The index is asked of A in both
        // cases.
        const std::string start = time == 1000 ? "A" : "B", other = time == 1000 ? "B" : "A";
        // The start mirror fails the second part once.
        auto answer = [replies, start](const std::string& label) {
            // The flag is shared through a pointer because the handler may be copied on its way
            // into the server, and all copies must agree that the one failure has been used up.
            auto failed = std::make_shared<bool>(false);
            return [replies, start, label, failed](const std::string& path) {
                if (label == start && path == "/tool/f.2.zip" && !*failed) {
                    *failed = true;
                    return nettest::Reply(500, "");
                }
                return replies.at(path);
            };
        };
        // The counts hold for both start mirrors: A serves the index, the signature and two part
        // requests, and B serves two part requests.
        auto a = Scripted("A", answer("A"), 4);
        auto b = Scripted("B", answer("B"), 2);
        Run(Definition({a.get(), b.get()}));
        a->Stop();
        b->Stop();
        EXPECT_EQ(Messages(), std::vector<std::string>());
        // After the failure the other mirror gets the same part again and also the one after it:
        // the downloader does not return to the start mirror for part 3.
        EXPECT_EQ(Requests(), (std::vector<std::string>{"A /tool/INDEX.ZIP", "A /tool/INDEX.ZIP.sig",
                                                        start + " /tool/f.1.zip", start + " /tool/f.2.zip",
                                                        other + " /tool/f.2.zip", other + " /tool/f.3.zip"}));
        EXPECT_EQ(ReadFile(folder_ / "data.bin"), "first partsecond partthird part");
    }
}

TEST_F(WebDownloaderClockTest, TheSpeedLineShowsTheAverageOfEachFourParts) {
    std::vector<std::string> parts;
    // Eight parts of 1024 bytes, 'a' to 'h', make 8192 bytes and exactly two groups of four.
    for (char c = 'a'; c < 'i'; ++c)
        parts.push_back(std::string(1024, c));
    std::map<std::string, std::string> replies = OneFile(parts);
    std::atomic<int> served{0};
    // Parts 1 to 4 take 250 ms each (4096 B/s), parts 5 to 8 125 ms (8192 B/s).
    auto mirror = Scripted(
        "A",
        [&, replies](const std::string& path) {
            // The time is added before the reply goes out, so the downloader counts it towards
            // this part. fetch_add gives the count before the increment, so 0 to 3 are the slow
            // parts. Requests for the index and its signature take no time.
            if (path.rfind("/tool/f.", 0) == 0) clock.ms += served.fetch_add(1) < 4 ? 250 : 125;
            return replies.at(path);
        },
        10);
    std::vector<std::pair<int, std::string>> lines;
    // Notes a line only when it differs from the last one, with the number of parts served by
    // then, and skips the empty text before the first measurement. The result thus shows when the
    // line changes as well as what it says.
    ZDialogScript::SetProgressObserver([&](ZProgressWindow& window) {
        const std::string line = Str(window.GetCustomStatistics());
        if (lines.empty() ? !line.empty() : line != lines.back().second)
            lines.emplace_back(served.load(), line);
    });
    Run(Definition({mirror.get()}));
    mirror->Stop();
    // The observer refers to local variables of this test, so it is removed before they go out of
    // scope.
    ZDialogScript::SetProgressObserver(nullptr);
    // The first group is 4096 bytes in 1000 ms, the second 4096 bytes in 500 ms. An average over
    // the whole run would give about 5461 B/s at the end, so the 8192 shows that each group is
    // measured afresh.
    EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{
                         {4, "Speed: 4096 B/s\nDownloaded: 4096 B\nTotal size: 8192 B"},
                         {8, "Speed: 8192 B/s\nDownloaded: 8192 B\nTotal size: 8192 B"}}));
}

TEST_F(WebDownloaderTest, CancelKeepsTheStateSilentlyAndTheNextRunGoesOnAfterTheLastPart) {
    std::string data;
    std::map<std::string, std::string> replies =
        OneFile({"part one..", "part two..", "part three", "part four.", "part five.", "part six.."}, &data);
    std::atomic<int> served{0};
    auto answer = [&, replies](const std::string& path) {
        if (path.rfind("/tool/f.", 0) == 0) ++served;
        return replies.at(path);
    };
    // Five connections are the index, the signature and three parts; a fourth part is not expected
    // before the cancel takes effect.
    auto first = Scripted("A", answer, 5);
    bool asked = false;
    ZDialogScript::AnswerQuestion(true);
    ZDialogScript::SetProgressObserver([&](ZProgressWindow& window) {
        if (served.load() == 3 && !asked) {
            // Set before the click, so that a progress update during the click cannot press cancel
            // a second time.
            asked = true;
            window.OnCancelClick();
        }
    });
    Run(Definition({first.get()}));
    first->Stop();
    ZDialogScript::SetProgressObserver(nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Are you sure you want to cancel the operation?"}))
        << "a cancelled run ends without a message";
    auto state = State();
    ZXmlItem* file = state->FindSubItem(ZString("File"));
    ASSERT_NE(file, nullptr);
    // The third part still counts although the cancel came while three were served: index 3 is the
    // fourth part, and 30 is three parts of ten bytes.
    EXPECT_EQ(Str(file->GetAttribute(ZString("NextPartIndex"), ZString())), "3");
    EXPECT_EQ(Str(file->GetAttribute(ZString("NextPartSize"), ZString())), "30");
    EXPECT_EQ(ReadFile(folder_ / "data.bin"), data.substr(0, 30));

    {
        std::lock_guard<std::mutex> hold(lock_);
        requests_.clear();
    }
    // Three connections suffice because the resumed run asks for neither the index nor the
    // signature. The counter goes on from 3 and the observer is gone, so nothing cancels this run.
    auto second = Scripted("A", answer, 3);
    Run(Definition({second.get()}));
    second->Stop();
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{"A /tool/f.4.zip", "A /tool/f.5.zip", "A /tool/f.6.zip"}));
    EXPECT_EQ(ReadFile(folder_ / "data.bin"), data);
    EXPECT_EQ(Messages(), std::vector<std::string>());
}

} // namespace
