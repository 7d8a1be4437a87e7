// The main menu's update check against a server on 127.0.0.1: the request, every kind of reply
// (status word in any case, the product's version, another one, missing lines, an error page,
// lines at and past their limit with either ending, NUL bytes, markup in the version), Yes and No
// to the download page, redirects, slow and stalled replies, and no server, a server setting
// that is no host, a closed port and a server that never answers.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "io/ZSocketStream.h"
#include "shellui/menu/ZMainMenu.h"
#include "shellui/menu/ZMakerAddresses.h"
#include "tests/io/net_test_server.h"
#include "tests/shellui/menu/MenuFixture.h"

namespace {

using namespace menutest;

const std::string NoUpdates = "No new updates have been found.";
const std::string Failed = "Couldn't connect to Orvanel server. Please check your internet connection.";

std::string Question(const std::string& version) {
    return "There is a newer version " + version +
           " available. Would you like to proceed to the download page?";
}

class UpdateCheck : public MenuTest {
protected:
    void TearDown() override {
        ZSocketStream::SetDefaultTimeout(ZSocketStream::DefaultTimeoutMS);
        MenuTest::TearDown();
    }
    void Check() { ZRunMainMenuCommand(Plugin(), ZMainMenuCheckForUpdates, Editor()); }
};

TEST_F(UpdateCheck, RepliesAndWhatTheyShow) {
    const std::string line256(256, 'x'), line257(257, 'x');
    const std::string version40 = "<b>1234567890123456789012345678901234567";
    const struct {
        const char* what;
        std::string reply;
        int32_t kind;
        std::string message;
    } cases[] = {
        {"lower-case ok, this version", nettest::Reply(200, "ok\n7.08\n"), ZDialogScript::InformationBox,
         NoUpdates},
        {"lines ending in CR LF", nettest::Reply(200, "OK\r\n7.08\r\n"), ZDialogScript::InformationBox,
         NoUpdates},
        {"another version", nettest::Reply(200, "OK\n7.07\nmore\n"), ZDialogScript::QuestionBox,
         Question("7.07")},
        {"an older one counts as newer", nettest::Reply(200, "OK\n6.0"), ZDialogScript::QuestionBox,
         Question("6.0")},
        {"no version line", nettest::Reply(200, "OK\n"), ZDialogScript::ErrorBox, Failed},
        {"no line feed at all", nettest::Reply(200, "OK"), ZDialogScript::ErrorBox, Failed},
        {"an empty reply", nettest::Reply(200, ""), ZDialogScript::ErrorBox, Failed},
        {"an error page", nettest::Reply(500, "<html><body>Internal error</body></html>\nOK\n7.07\n"),
         ZDialogScript::InformationBox, NoUpdates},
        {"a status line of 256 bytes", nettest::Reply(200, line256 + "\n"), ZDialogScript::InformationBox,
         NoUpdates},
        {"a status line of 257 bytes", nettest::Reply(200, line257 + "\n"), ZDialogScript::ErrorBox, Failed},
        {"a status line of 256 bytes ending in CR LF", nettest::Reply(200, line256 + "\r\n"),
         ZDialogScript::InformationBox, NoUpdates},
        {"a status line of 257 bytes ending in CR LF", nettest::Reply(200, line257 + "\r\n"),
         ZDialogScript::ErrorBox, Failed},
        {"a version line of 256 bytes ending in CR LF", nettest::Reply(200, "OK\r\n" + line256 + "\r\n"),
         ZDialogScript::QuestionBox, Question(line256.substr(0, 32))},
        {"a carriage return alone past the limit", nettest::Reply(200, line256 + "\rx\n"),
         ZDialogScript::ErrorBox, Failed},
        {"a NUL byte in the status line", nettest::Reply(200, std::string("OK") + '\0' + "junk\n7.07\n"),
         ZDialogScript::ErrorBox, Failed},
        {"a NUL byte in the version", nettest::Reply(200, std::string("OK\n7.0") + '\0' + "9\n"),
         ZDialogScript::ErrorBox, Failed},
        {"a version line of 257 bytes", nettest::Reply(200, "OK\n" + line257 + "\n"), ZDialogScript::ErrorBox,
         Failed},
        {"a long version with markup", nettest::Reply(200, "OK\n" + version40 + "\n"),
         ZDialogScript::QuestionBox, Question(version40.substr(0, 32))},
    };
    Editor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OneReplyServer reply(c.reply);
        UseServer(reply.server.Port());
        Boxes().clear();
        Check();
        reply.server.Stop();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].kind, c.kind);
        EXPECT_EQ(Boxes()[0].message, c.message);
        EXPECT_FALSE(Boxes()[0].markup) << "the reply's text is shown as plain text";
        if (c.kind == ZDialogScript::QuestionBox) EXPECT_TRUE(Boxes()[0].defaultYes);
        ASSERT_EQ(reply.server.Requests().size(), 1u);
        const std::string request = reply.server.Requests()[0];
        EXPECT_EQ(request.substr(0, 4), "GET ");
        EXPECT_EQ(nettest::RequestPath(request), "/updatecheck.php?cmd=check&product=Vandrel");
    }
    EXPECT_TRUE(Openers(0).empty()) << "no answer opened the download page";
}

TEST_F(UpdateCheck, YesOpensTheDownloadPageOfTheServerAndNoDoesNot) {
    Editor();
    for (bool yes : {false, true}) {
        OneReplyServer reply(nettest::Reply(200, "OK\n7.09\n"));
        UseServer(reply.server.Port());
        ZDialogScript::AnswerQuestion(yes);
        Check();
        reply.server.Stop();
        if (!yes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_TRUE(Openers(0).empty());
            continue;
        }
        EXPECT_EQ(Openers(1), std::vector<std::string>{
                                  "xdg-open [http://127.0.0.1:" + std::to_string(reply.server.Port()) +
                                  "/updatecheck.php?cmd=redirect&product=Vandrel]"});
    }
}

// The redirect of the first reply is followed once, and only on the server's own address; a
// refused one leaves the redirect's own page as the reply. Every address here is 127.0.0.1 (or
// the loopback's name, which counts as another host and is never reached).
TEST_F(UpdateCheck, OneRedirectOnTheSameServerIsFollowed) {
    auto Redirect = [](const std::string& location, const std::string& body = "") {
        return "HTTP/1.0 302 Moved\r\nLocation: " + location +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const struct {
        const char* what;
        std::string location; // "{port}" stands for the server's port
        std::string body;     // of the redirect
        int connections;
        std::string message;
    } cases[] = {
        {"a path on the server", "/moved?x=1", "", 2, Question("7.07")},
        {"the server's full address", "http://127.0.0.1:{port}/moved", "", 2, Question("7.07")},
        {"a second redirect is not followed", "/again", "", 2, Failed},
        {"another host", "http://localhost:{port}/moved", "", 1, Failed},
        {"another port", "http://127.0.0.1:1/moved", "", 1, Failed},
        {"another scheme", "https://127.0.0.1:{port}/moved", "", 1, Failed},
        {"a refused redirect's page", "ftp://127.0.0.1:{port}/moved", "unknown\n", 1, NoUpdates},
    };
    Editor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool twice = std::string(c.what) == "a second redirect is not followed";
        nettest::RawServer server(
            [&](int fd, int index) {
                server.Record(nettest::ReadRequest(fd));
                std::string location = c.location;
                const size_t at = location.find("{port}");
                if (at != std::string::npos) location.replace(at, 6, std::to_string(server.Port()));
                nettest::SendAll(fd, index == 0 || twice ? Redirect(location, c.body)
                                                         : nettest::Reply(200, "OK\n7.07\n"));
                return true;
            },
            // A slow start (sanitizers, a loaded machine) must still find the server waiting.
            c.connections, 5000);
        UseServer(server.Port());
        Boxes().clear();
        Check();
        server.Stop();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].message, c.message);
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), size_t(c.connections));
        if (c.connections > 1) {
            EXPECT_EQ(nettest::RequestPath(requests[1]).substr(0, 6), twice ? "/again" : "/moved");
        }
    }
}

// A reply sent a byte at a time is read whole; one that stops, on its header or inside its body,
// or that trickles a byte at a time for ever, ends within the time-outs.
TEST_F(UpdateCheck, SlowRepliesAreReadAndStalledOnesEndInTime) {
    Editor();
    {
        nettest::RawServer trickle(
            [](int fd, int) {
                nettest::ReadRequest(fd);
                const std::string reply =
                    "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nOK\r\n7.10\r\nrest\r\n";
                for (char byte : reply)
                    nettest::SendAll(fd, std::string(1, byte));
                return true;
            },
            1, 5000);
        UseServer(trickle.Port());
        Check();
        trickle.Stop();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].message, Question("7.10"));
    }

    // The server never ends these replies itself: it keeps the connection (and a trickle going)
    // until the client closes it, so a client that closed is one that gave up by its own
    // time-outs. A minute is the server's generous limit for a client that never gives up.
    ZSocketStream::SetDefaultTimeout(300);
    const struct {
        const char* what;
        std::string sent; // before the server stalls
        bool forever;     // then a byte every 100 ms until the client goes
    } cases[] = {
        {"inside the header", "HTTP/1.0 200 OK\r\nContent-", false},
        {"after the status word", "HTTP/1.0 200 OK\r\n\r\nOK\n", false},
        {"a version line without end", "HTTP/1.0 200 OK\r\n\r\nOK\n7", true},
        {"a header without end", "HTTP/1.0 200 OK\r\nX-Slow: ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> clientClosed{false};
        nettest::RawServer stalled(
            [&](int fd, int) {
                nettest::ReadRequest(fd, 60000);
                nettest::SendAll(fd, c.sent);
                for (int i = 0; i < 600 && c.forever; ++i) {
                    if (nettest::WaitReadable(fd, 100)) {
                        clientClosed = true;
                        return true;
                    }
                    nettest::SendAll(fd, "x");
                }
                clientClosed = nettest::WaitReadable(fd, 60000);
                return true;
            },
            1, 60000);
        UseServer(stalled.Port());
        Boxes().clear();
        Check();
        stalled.Stop();
        EXPECT_TRUE(clientClosed) << "the check ended while the server still held the reply open";
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].message, Failed);
    }
}

TEST_F(UpdateCheck, NoServerOrNoAnswerIsTheConnectionError) {
    Editor();
    // Without a server setting, or with one that is no host, nothing goes out.
    for (const char* setting : {"", "www.orvanel.example/x", "127.0.0.1:0", "host name"}) {
        SCOPED_TRACE(setting);
        OneReplyServer listening(nettest::Reply(200, "OK\n7.08\n"), 300);
        if (*setting) SetServer(setting);
        Boxes().clear();
        Check();
        listening.server.Stop();
        EXPECT_EQ(listening.server.Accepted(), 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].message, Failed);
    }

    // A closed port, and a server that takes the request and never answers (the test's short
    // time-out ends the wait).
    UseServer(nettest::UnusedPort());
    Boxes().clear();
    Check();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(Boxes()[0].message, Failed);

    ZSocketStream::SetDefaultTimeout(300);
    std::atomic<bool> clientClosed{false};
    nettest::RawServer stalled(
        [&](int fd, int) {
            nettest::ReadRequest(fd, 60000);
            clientClosed = nettest::WaitReadable(fd, 60000); // until the client gives up and closes
            return true;
        },
        1, 60000);
    UseServer(stalled.Port());
    Boxes().clear();
    Check();
    stalled.Stop();
    EXPECT_TRUE(clientClosed) << "the check ended only when the server let the connection go";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].message, Failed);

    // A server that takes no more connections (its queue filled, it never accepts): the
    // connection attempt itself ends in the time-out.
    {
        nettest::FullListener full;
        ASSERT_TRUE(full.Open());
        UseServer(full.Port());
        Boxes().clear();
        // Nothing on the far side can tell that the attempt was given up, so this one alone has a
        // bound in time: a generous minute, against the system's own connection attempt, which
        // retries for over two minutes before it fails.
        const auto connecting = std::chrono::steady_clock::now();
        Check();
        EXPECT_LT(std::chrono::steady_clock::now() - connecting, std::chrono::minutes(1))
            << "the connection attempt did not end by its time-out";
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].message, Failed);
}

TEST(MakerServer, TheSettingIsAHostWithAnOptionalPort) {
    const struct {
        std::string text;
        bool valid;
        const char* host;
        int port;
    } cases[] = {
        {"www.orvanel.example", true, "www.orvanel.example", 80},
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"a:65535", true, "a", 65535},
        {std::string(253, 'h'), true, nullptr, 80},
        {std::string(254, 'h'), false, nullptr, 0},
        {"", false, nullptr, 0},
        {":80", false, nullptr, 0},
        {"host:", false, nullptr, 0},
        {"host:0", false, nullptr, 0},
        {"host:65536", false, nullptr, 0},
        {"host:123456", false, nullptr, 0},
        {"host:8a", false, nullptr, 0},
        {"a:1:2", false, nullptr, 0},
        {"http://host", false, nullptr, 0},
        {"host/path", false, nullptr, 0},
        {"ho st", false, nullptr, 0},
        {"-host", false, nullptr, 0},
        {".host", false, nullptr, 0},
        {"host@other", false, nullptr, 0},
        {"user@host:80", false, nullptr, 0},
        {"[::1]", false, nullptr, 0},
        {"[::1]:8080", false, nullptr, 0},
        {"host.", true, "host.", 80},
        {"host:00080", true, "host", 80},
        {"host:+80", false, nullptr, 0},
        {"host:-1", false, nullptr, 0},
        {" host", false, nullptr, 0},
        {"host ", false, nullptr, 0},
        {"host: 80", false, nullptr, 0},
        {"h\xF6st", false, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ZMakerServer server;
        server.host = "before";
        EXPECT_EQ(ZParseMakerServer(ZString::Copy8Bit(c.text.c_str()), server), c.valid);
        EXPECT_EQ(server.IsSet(), c.valid) << "a refused setting leaves no server";
        if (!c.valid) continue;
        if (c.host) EXPECT_EQ(Text(server.host), c.host);
        EXPECT_EQ(server.port, c.port);
    }
    ZMakerServer server;
    ASSERT_TRUE(ZParseMakerServer(ZString("127.0.0.1:8080"), server));
    EXPECT_EQ(Text(server.GetWebAddress(ZString("/a?b=c"))), "http://127.0.0.1:8080/a?b=c");
    ASSERT_TRUE(ZParseMakerServer(ZString("www.orvanel.example"), server));
    EXPECT_EQ(Text(server.GetFormAddress(ZString("/submitnoteprog.php"))),
              "www.orvanel.example/submitnoteprog.php");
}

} // namespace
