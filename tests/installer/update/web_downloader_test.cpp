// The web downloader against two scripted mirrors on 127.0.0.1: the signed index, parts
// verified by MD5, a failing mirror passed over, whole files checked by MD5 and SHA-256, the
// resume state, and the installer started only when it matches its verified digest.

#include <sodium.h>

#include <map>
#include <mutex>

#include "installer/system/ZCodeSignature.h"
#include "installer/update/ZUpdateRoads.h"
#include "io/ZMD5Stream.h"
#include "io/sha256/ZSHA256Stream.h"
#include "tests/installer/wizard/WizardFixture.h"
#include "tests/io/net_test_server.h"

namespace {

using nettest::Str;
using sandbox::Z;

std::string Hex(const uint8_t* bytes, size_t count) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(two, sizeof(two), "%02X", bytes[i]);
        out += two;
    }
    return out;
}

std::string Md5(const std::string& bytes) {
    ZMD5Stream md5(0);
    md5.Write(bytes.data(), int32_t(bytes.size()));
    ZMemoryStream digest;
    md5.WriteDigest(digest);
    return Hex(digest.GetData(), 16);
}

std::string Sha(const std::string& bytes) {
    uint8_t digest[32];
    ZSHA256Stream::Digest(bytes.data(), int64_t(bytes.size()), digest);
    return Hex(digest, 32);
}

class WebDownloaderTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        ZSetTrustedPublicKey(publicKey);
        folder_ = Root() / "download";
    }
    void TearDown() override {
        ZSetTrustedPublicKey(nullptr);
        WizardTest::TearDown();
    }
    std::string Sign(const std::string& bytes) {
        std::string out(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(out.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secretKey);
        return out;
    }
    // A mirror answering by path, or with 500 for everything when broken.
    std::unique_ptr<nettest::RawServer> Mirror(std::map<std::string, std::string> replies, bool broken,
                                               int connections) {
        auto* log = &requests_;
        auto* lock = &lock_;
        return std::make_unique<nettest::RawServer>(
            [replies, broken, log, lock](int fd, int) {
                const std::string path = nettest::RequestPath(nettest::ReadRequest(fd));
                {
                    std::lock_guard<std::mutex> hold(*lock);
                    log->push_back((broken ? "B " : "A ") + path);
                }
                auto found = replies.find(path);
                nettest::SendAll(fd, broken || found == replies.end() ? nettest::Reply(broken ? 500 : 404, "")
                                                                      : found->second);
                return true;
            },
            connections, 1500);
    }
    void Run(const std::string& definition) {
        ZMemoryStream stream;
        stream.Write(definition.data(), int32_t(definition.size()));
        ZWebDownloader::Run(stream, Z(folder_.string()));
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const ZDialogScript::Shown& shown : ZDialogScript::TakeShown())
            out.push_back(Str(shown.message));
        return out;
    }

    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    fs::path folder_;
    std::mutex lock_;
    std::vector<std::string> requests_;
};

TEST_F(WebDownloaderTest, WithoutMirrorsItSaysSo) {
    Run("<download ID='tool'/>");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"No mirrors are available. Please check your internet connection."}));
}

TEST_F(WebDownloaderTest, DownloadsVerifiedPartsPastABrokenMirrorAndStartsOnlyAVerifiedInstaller) {
    const std::string marker = (Root() / "started").string();
    const std::string setup = "#!/bin/sh\necho started > '" + marker + "'\n";
    const std::string one = setup.substr(0, 10), two = setup.substr(10);
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        fs::remove_all(folder_);
        fs::remove(marker);
        requests_.clear();
        // The index is signed over the setup file's real digest; the changed round serves
        // other bytes with matching part digests.
        const std::string served = changed ? setup + "echo more\n" : setup;
        const std::string a = served.substr(0, 10), b = served.substr(10);
        std::string index = "<INDEX Size='" + std::to_string(served.size()) +
                            "'><Directory>sub</Directory><File ID='s' md5='" + Md5(served) + "' sha256='" +
                            Sha(setup) + "'>Tool-setup<Part md5='" + Md5(a) + "'>1</Part><Part md5='" +
                            Md5(b) + "'>2</Part></File></INDEX>";
        for (char& c : index)
            if (c == '\'') c = '"';
        std::map<std::string, std::string> replies = {
            {"/tool/INDEX.ZIP", nettest::Reply(200, index)},
            {"/tool/INDEX.ZIP.sig", nettest::Reply(200, Sign(index))},
            {"/tool/s.1.zip", nettest::Reply(200, a)},
            {"/tool/s.2.zip", nettest::Reply(200, b)},
        };
        auto broken = Mirror({}, true, 8);
        auto good = Mirror(replies, false, 8);
        std::string definition =
            "<download ID='tool'><Mirror>http://127.0.0.1:" + std::to_string(broken->Port()) +
            "</Mirror><Mirror>http://127.0.0.1:" + std::to_string(good->Port()) + "/</Mirror></download>";
        for (char& c : definition)
            if (c == '\'') c = '"';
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
            for (int i = 0; i < 100 && !fs::exists(marker); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(fs::exists(marker)) << "the verified installer was started";
        } else {
            // The whole-file SHA-256 fails: three rounds, then the file is given up.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind("Could not download ", 0), 0u) << messages[0];
            EXPECT_FALSE(fs::exists(marker));
        }
        EXPECT_TRUE(fs::is_directory(folder_ / "sub"));
        EXPECT_TRUE(fs::exists(folder_ / "downloader.dat"));
        std::lock_guard<std::mutex> hold(lock_);
        EXPECT_EQ(requests_[0], "B /tool/INDEX.ZIP") << "the mirrors in order for the index";
        EXPECT_EQ(requests_[1], "A /tool/INDEX.ZIP");
    }
}

TEST_F(WebDownloaderTest, AResumedRunCutsTheFileAndAsksForTheNextPartACorruptStateIsFetchedAgain) {
    const std::string data = "0123456789abcdefghij";
    const std::string a = data.substr(0, 10), b = data.substr(10);
    std::string index = "<INDEX Size='20'><File ID='f' md5='" + Md5(data) + "' sha256='" + Sha(data) +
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
            std::ofstream(folder_ / "downloader.dat") << "no state";
        } else {
            // As an earlier run left it: one part done, some bytes of the next one written.
            std::string state = index;
            state.replace(state.find("<File "), 6, "<File NextPartIndex=\"1\" NextPartSize=\"10\" ");
            ZMemoryStream stream;
            stream.Write(state.data(), int32_t(state.size()));
            stream.Seek(0, 0);
            ZXmlItem saved;
            saved.LoadFromStream(stream);
            saved.SaveCompressedToFile(Z((folder_ / "downloader.dat").string()));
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
        EXPECT_EQ(requests_, corrupt ? (std::vector<std::string>{"A /tool/INDEX.ZIP", "A /tool/INDEX.ZIP.sig",
                                                                 "A /tool/f.1.zip", "A /tool/f.2.zip"})
                                     : (std::vector<std::string>{"A /tool/f.2.zip"}));
    }
}

TEST_F(WebDownloaderTest, AnIndexWithoutAValidSignatureIsNotTaken) {
    const std::string index = "<INDEX Size='1'/>";
    auto mirror = Mirror({{"/tool/INDEX.ZIP", nettest::Reply(200, index)},
                          {"/tool/INDEX.ZIP.sig", nettest::Reply(200, Sign(index + " "))}},
                         false, 2);
    Run("<download ID=\"tool\"><Mirror>127.0.0.1:" + std::to_string(mirror->Port()) + "</Mirror></download>");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"The download index could not be verified."}));
    EXPECT_FALSE(fs::exists(folder_ / "downloader.dat"));
}

TEST_F(WebDownloaderTest, PathsLeavingTheFolderAreRefused) {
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

} // namespace
