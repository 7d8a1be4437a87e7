// The update server as the update window uses it, against a scripted server on 127.0.0.1: the
// request paths and headers, the signed index and what of it is offered, and the download
// errors.

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZDateTime.h"
#include "installer/system/ZCodeSignature.h"
#include "installer/update/ZUpdateServer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "tests/installer/InstallerSandbox.h"
#include "tests/installer/update/UpdateKit.h"
#include "tests/io/net_test_server.h"

namespace {

using nettest::Str;
using sandbox::Z;
namespace fs = std::filesystem;

// Parses an install element from text, so a test can write a state or an index entry in one line.
// Every single quote, in the children too, becomes a double one, so a value cannot hold an
// apostrophe. The stream is rewound after the write because loading starts at the current
// position.
std::unique_ptr<ZXmlItem> State(const std::string& attributes, const std::string& children = "") {
    std::string xml = "<install " + attributes + ">" + children + "</install>";
    for (char& c : xml)
        if (c == '\'') c = '"';
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    stream.Seek(0, 0);
    auto item = std::make_unique<ZXmlItem>();
    item->LoadFromStream(stream);
    return item;
}

const std::string Digest(64, 'a');

// Single quotes stand for double ones.
using updatekit::Q;

// Gives each test a key pair of its own and makes the public half the trusted one, so that Sign
// can play the publisher. No server is started here: a test first puts the result of Serve into
// server_, then builds the address from its port.
class UpdateServerTest : public sandbox::InstallerSandbox {
protected:
    void SetUp() override {
        InstallerSandbox::SetUp();
        // sodium_init gives 0 the first time, 1 when the library has already been set up by an
        // earlier test and -1 on failure, so anything from 0 up is good.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        ZSetTrustedPublicKey(publicKey);
    }
    // The trusted key and the default host belong to the process, not to the fixture, so both are
    // put back here or the next test would start with them.
    void TearDown() override {
        ZSetTrustedPublicKey(nullptr);
        ZUpdateServer::SetDefaultHost(ZString());
        InstallerSandbox::TearDown();
    }
    std::string Sign(const std::string& bytes) {
        std::string out(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(out.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secretKey);
        return out;
    }
    // A server answering each request by its path from the table (404 for others), recording
    // the requests.
    std::unique_ptr<nettest::RawServer> Serve(std::map<std::string, std::string> replies, int connections) {
        // The handler holds its own copy of the table, as it runs after Serve has returned. It
        // reaches the server through server_, so the result has to be stored there before the
        // first request comes.
        return std::make_unique<nettest::RawServer>(
            [this, replies](int fd, int) {
                const std::string request = nettest::ReadRequest(fd);
                server_->Record(request);
                auto found = replies.find(nettest::RequestPath(request));
                nettest::SendAll(fd, found != replies.end() ? found->second : nettest::Reply(404, ""));
                return true;
            },
            connections);
    }
    // The index reply with a matching signature beside it.
    std::map<std::string, std::string> Signed(const std::string& prefix, const std::string& index) {
        // The prefix runs up to the op parameter, so "/?" gives the paths /?op=getindex and
        // /?op=getindexsignature.
        return {{prefix + "op=getindex", nettest::Reply(200, index)},
                {prefix + "op=getindexsignature", nettest::Reply(200, Sign(index))}};
    }
    std::string Address() { return "127.0.0.1:" + std::to_string(server_->Port()); }

    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    std::unique_ptr<nettest::RawServer> server_;
};

// An address without a path gets a slash, and so does a path that does not end with one. A state
// with an id alone goes to the default host under /downloadupdate/, with the id as the name and
// the query joined to it by an ampersand.
TEST_F(UpdateServerTest, RequestPathsFromTheAddressOrTheProductId) {
    const struct {
        std::string path; // after host:port in "updateaddress"; "-" for none (the id road)
        std::string expected;
    } cases[] = {
        {"", "/?op=getindex"},
        {"/upd/", "/upd/?op=getindex"},
        {"/upd", "/upd/?op=getindex"},
        {"-", "/downloadupdate/?name=vandrel&op=getindex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server_ = Serve({}, 1);
        // Points at the same server as the address, so a request that took the wrong road would
        // still arrive and show itself by its path.
        ZUpdateServer::SetDefaultHost(Z(Address()));
        auto stateHeld =
            c.path == "-" ? State("id='vandrel'") : State("updateaddress='" + Address() + c.path + "'");
        ZXmlItem& state = *stateHeld;
        ZUpdateServer server;
        server.SetAddress(state);
        ZMemoryStream out;
        EXPECT_EQ(
            nettest::ThrownMessage([&] { server.DownloadFile(ZString("op=getindex"), out, nullptr, 100); }),
            "Could not download a file from the update server.")
            << "404";
        // The handler runs beside the test, so the server is stopped before its list of requests
        // is read.
        server_->Stop();
        ASSERT_EQ(server_->Requests().size(), 1u);
        const std::string request = server_->Requests()[0];
        EXPECT_EQ(nettest::RequestPath(request), c.expected);
        EXPECT_NE(request.find("Host: " + Address()), std::string::npos) << request;
        EXPECT_NE(request.find("Connection: Close"), std::string::npos);
    }
    auto itemHeld = State("filename='sub/dir/Update 2.bin'");
    ZXmlItem& item = *itemHeld;
    // Folder and extension fall away: sub/dir/Update 2.bin becomes Update 2. The blank is still
    // plain at this stage.
    EXPECT_EQ(Str(ZUpdateServer::UpdateQuery(item)), "op=getupdate&updatename=Update 2");
    // Neither an address nor an id: no updates for this software.
    auto bareHeld = State("name='x'");
    ZXmlItem& bare = *bareHeld;
    ZUpdateServer server;
    EXPECT_FALSE(nettest::ThrownMessage([&] { server.SetAddress(bare); }).empty());
}

TEST_F(UpdateServerTest, TheBlankOfAnUpdateNameTravelsEscaped) {
    server_ = Serve({}, 1);
    auto stateHeld = State("updateaddress='" + Address() + "'");
    ZXmlItem& state = *stateHeld;
    ZUpdateServer server;
    server.SetAddress(state);
    ZMemoryStream out;
    auto itemHeld = State("filename='sub/dir/Update 2.bin'");
    ZXmlItem& item = *itemHeld;
    nettest::ThrownMessage([&] { server.DownloadFile(ZUpdateServer::UpdateQuery(item), out, nullptr, 100); });
    server_->Stop();
    ASSERT_EQ(server_->Requests().size(), 1u);
    EXPECT_EQ(nettest::RequestPath(server_->Requests()[0]), "/?op=getupdate&updatename=Update%202");
}

// Updates are compared with the installed time 2024-01-01 10:00:00: Same is equal and falls out,
// Newer is one second later and stays. Unchecked is the latest of all but has no sha256, so it is
// left out. Packages go by the times in the log: Had matches the package called Renamed by its
// time though the names differ, and New is offered although it is older than the installed
// software.
TEST_F(UpdateServerTest, OffersNewerUpdatesAndPackagesNotYetInstalled) {
    const std::string index =
        Q("<index>"
          "<update name='Same' time='2024-01-01 10:00:00' size='1' filename='a' sha256='" +
          Digest +
          "'/>"
          "<update name='Newer' time='2024-01-01 10:00:01' size='1' filename='b' sha256='" +
          Digest +
          "'/>"
          "<update name='Unchecked' time='2025-01-01 10:00:00' size='1' filename='c'/>"
          "<update name='Had' package='1' time='2023-05-05 05:05:05' size='1' filename='d' sha256='" +
          Digest +
          "'/>"
          "<update name='New' package='1' time='2023-06-06 06:06:06' size='1' filename='e' sha256='" +
          Digest +
          "'/>"
          "<other/></index>");
    server_ = Serve(Signed("/?", index), 2);
    auto stateHeld =
        State("updateaddress='" + Address() + "'", "<package name='Renamed' time='2023-05-05 05:05:05'/>");
    ZXmlItem& state = *stateHeld;
    ZUpdateServer server;
    server.SetAddress(state);
    ZXmlItem parsed;
    std::vector<ZXmlItem*> updates, packages;
    const std::string error = nettest::ThrownMessage([&] {
        server.RequestIndex(state, ZDateTime::Parse(ZString("2024-01-01 10:00:00")), parsed, updates,
                            packages);
    });
    ASSERT_EQ(error, "");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(Str(updates[0]->GetAttribute(ZString("name"), ZString())), "Newer");
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(Str(packages[0]->GetAttribute(ZString("name"), ZString())), "New");
}

TEST_F(UpdateServerTest, AnIndexIsTakenOnlyWhenItsSignatureVerifies) {
    const std::string index = "<index><update name='N' time='2030-01-01 00:00:00' size='1'/></index>";
    const std::string unverified = "The update information could not be verified. Please try again later.";
    // The signature has 64 bytes, so the cut one keeps 63; the changed index has one blank more
    // than what was signed. The empty reply and the plain text carry a matching signature, so the
    // signature cannot be the reason they fail. The last two give a length that differs from the
    // body and fail before a signature is asked for.
    const struct {
        const char* name;
        std::map<std::string, std::string> replies;
        std::string message;
    } cases[] = {
        {"no signature", {{"/?op=getindex", nettest::Reply(200, index)}}, unverified},
        {"a cut signature",
         {{"/?op=getindex", nettest::Reply(200, index)},
          {"/?op=getindexsignature", nettest::Reply(200, Sign(index).substr(0, 63))}},
         unverified},
        {"changed after signing",
         {{"/?op=getindex", nettest::Reply(200, index + " ")},
          {"/?op=getindexsignature", nettest::Reply(200, Sign(index))}},
         unverified},
        {"an empty reply", Signed("/?", ""), "Could not connect the server. Please try again later."},
        {"no XML", Signed("/?", "hello"), "Could not connect the server. Please try again later."},
        {"a short body",
         {{"/?op=getindex", nettest::Reply(200, index, 1000)}},
         "Could not download a file from the update server."},
        {"over the index limit",
         {{"/?op=getindex", nettest::Reply(200, "", ZUpdateServer::MaxIndexSize + 1)}},
         "Could not download a file from the update server."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The index and the signature are asked for, unless the index already failed.
        server_ = Serve(c.replies,
                        c.message == unverified || c.message.find("connect") != std::string::npos ? 2 : 1);
        auto stateHeld = State("updateaddress='" + Address() + "'");
        ZXmlItem& state = *stateHeld;
        ZUpdateServer server;
        server.SetAddress(state);
        ZXmlItem parsed;
        std::vector<ZXmlItem*> updates, packages;
        EXPECT_EQ(nettest::ThrownMessage(
                      [&] { server.RequestIndex(state, ZDateTime(), parsed, updates, packages); }),
                  c.message);
        EXPECT_TRUE(updates.empty());
        // Ends this round's server before the next one is built; the assignment alone would build
        // the new one first.
        server_.reset();
    }
}

TEST_F(UpdateServerTest, ARefusedConnectionNamesTheWebSite) {
    auto stateHeld = State("updateaddress='127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "'");
    ZXmlItem& state = *stateHeld;
    ZUpdateServer server;
    server.SetAddress(state);
    ZMemoryStream out;
    const std::string message =
        nettest::ThrownMessage([&] { server.DownloadFile(ZString("op=getindex"), out, nullptr, 100); });
    // Only the start and the end are compared, leaving the site named between them free. rfind
    // with position 0 matches at the start alone, and 23 is the length of the closing words with
    // their leading blank.
    EXPECT_EQ(message.rfind("Could not connect to the update server.", 0), 0u) << message;
    EXPECT_EQ(message.substr(message.size() - 23), " for potential updates.") << message;
}

TEST_F(UpdateServerTest, TheSigningScriptSignsWhatTheIndexCheckAccepts) {
    const fs::path keys = Root() / "keys";
    fs::create_directories(keys);
    const std::string secret = (keys / "vandrel-release.pem").string();
    ASSERT_EQ(std::system(("openssl genpkey -algorithm ed25519 -out '" + secret + "' 2>/dev/null").c_str()),
              0);
    // The DER form of an Ed25519 public key is 44 bytes, a 12-byte header and then the raw key, so
    // the last 32 bytes are what libsodium takes.
    ASSERT_EQ(std::system(("openssl pkey -in '" + secret + "' -pubout -outform DER | tail -c 32 > '" +
                           (keys / "pub.bin").string() + "'")
                              .c_str()),
              0);
    std::ifstream pub(keys / "pub.bin", std::ios::binary);
    std::string key((std::istreambuf_iterator<char>(pub)), {});
    ASSERT_EQ(key.size(), 32u);
    // Replaces the key set in SetUp, because the script signs with the key written above.
    ZSetTrustedPublicKey(reinterpret_cast<const uint8_t*>(key.data()));

    const fs::path index = Root() / "index.xml";
    // The unnamed streams close at the end of their statements, so both files are complete when
    // the script reads them.
    std::ofstream(index) << "<index/>";
    std::ofstream(Root() / "u.bin") << "abc";
    const std::string out = (Root() / "out.txt").string();
    const std::string command = "VANDREL_SIGNING_DIR='" + keys.string() +
                                "' '" VANDREL_SOURCE_DIR "/tools/sign_update.sh' '" + index.string() + "' '" +
                                (Root() / "u.bin").string() + "' > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream printed(out);
    std::string line;
    std::getline(printed, line);
    EXPECT_EQ(line.substr(0, 64), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
        << "SHA-256 of abc";
    // The script leaves the signature beside the index, under the same name with .sig added.
    EXPECT_TRUE(ZCodeSignature::VerifyFile(Z(index.string()), Z(index.string() + ".sig")));
}

} // namespace
