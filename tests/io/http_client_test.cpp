// The HTTP/1.0 client against a scripted server on 127.0.0.1 and against Python's
// http.server, and the URL helpers.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "io/ZHTTPStream.h"
#include "io/ZURL.h"
#include "tests/io/net_test_server.h"

// posix_spawn takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable itself.
extern char** environ;

namespace {

using nettest::Str;
using nettest::ThrownMessage;

// Decodes UTF-8 of one or two bytes per character, that is up to U+07FF. The input must be well
// formed and null-terminated: a byte of 0x80 or above is taken as the first of a pair without a
// check, and a three-byte character would come out as wrong units.
ZString U(const char* utf8) {
    ZString text;
    // Build from UTF-16 so that non-ASCII letters are real characters.
    std::u16string units;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
        if (*p < 0x80) {
            units += char16_t(*p++);
        } else {
            // Five bits of the first byte and six of the second. For "é", the bytes C3 A9, this is
            // (0x03 << 6) | 0x29 = 0xE9.
            units += char16_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        }
    }
    return ZString(units.c_str());
}

// A server that records each request and answers with the scripted replies in turn.
struct ScriptedServer {
    // Declared before the server because the server's handler appends to it: members are built in
    // this order and destroyed in reverse, so the list exists for as long as the server does.
    std::vector<std::string> requests;
    nettest::RawServer server;
    // The handler captures this, so the object has to stay where it was built. The number of
    // replies is also handed to the server, which gives one connection for each scripted reply.
    ScriptedServer(std::vector<std::string> replies, int acceptMS = 5000)
        : server(
              [this, replies](int fd, int index) {
                  // The request is stored before the reply goes out, so a client that has its
                  // answer has also had its request recorded. An index past the script would be
                  // recorded but get no answer.
                  requests.push_back(nettest::ReadRequest(fd));
                  if (size_t(index) < replies.size()) nettest::SendAll(fd, replies[size_t(index)]);
                  return true;
              },
              int(replies.size()), acceptMS) {}
    uint16_t Port() const { return server.Port(); }
    // Stops the server before copying the list, so call it after the last client request. The port
    // can still be asked for afterwards, as the tests do when they build the expected Host line.
    std::vector<std::string> Finish() {
        server.Stop();
        return requests;
    }
};

std::string P(uint16_t port) {
    return std::to_string(port);
}

TEST(HttpRequest, GetSendsEscapedPathAndEncodedQuery) {
    // 5 + 37 = 42 characters, which matches the length announced in the reply below.
    const std::string body42 = "hello" + std::string(37, '.');
    // The odd letter case and the blanks around the value are deliberate input: the header is
    // looked up below as "Content-Length" and "x-other", and its value must come back trimmed but
    // with its inner space kept.
    ScriptedServer peer({"HTTP/1.0 200 OK\r\ncontent-LENGTH: 42\r\nX-Other:  two words \r\n\r\n" + body42});
    ZHTTPStream http;
    http.Get(ZString("localhost"), ZString("/a b"),
             {{ZString("x"), ZString("1")}, {ZString("y"), ZString("a&b")}}, peer.Port());
    // Get alone yields no status. It stays at -1 until SendRequest has read a reply.
    EXPECT_EQ(-1, http.GetStatus());
    EXPECT_TRUE(http.SendRequest(0));
    EXPECT_EQ(200, http.GetStatus());
    EXPECT_EQ("OK", Str(http.GetReason()));
    EXPECT_EQ(42, http.GetContentLength());
    EXPECT_EQ(42, http.GetSize());
    EXPECT_EQ("42", Str(http.GetHeader(ZString("Content-Length"))));
    EXPECT_EQ("two words", Str(http.GetHeader(ZString("x-other"))));
    int32_t code = 0;
    EXPECT_EQ("Requested HTTP header not found.",
              ThrownMessage([&] { http.GetHeader(ZString("Location")); }, &code));
    // In these tests 513 goes with replies, headers and ports that cannot be accepted, while the
    // time-out tests expect 512.
    EXPECT_EQ(513, code);
    EXPECT_EQ(body42, Str(http.ReadAllText(false)));
    std::vector<std::string> got = peer.Finish();
    ASSERT_EQ(1u, got.size());
    // The whole request is compared, so the header order and the bare "\n" line ends count too.
    // The "&" inside the value must become %26, or the server would read "b" as another parameter.
    EXPECT_EQ("GET /a%20b?x=1&y=a%26b HTTP/1.0\nHost: localhost:" + P(peer.Port()) +
                  "\nConnection: Close\n\n",
              got[0]);
}

TEST(HttpRequest, PostSendsFormBodyAndHeadersInOrder) {
    // Two replies for two connections: each block below uses a stream of its own, and the order of
    // the blocks decides which reply each one gets.
    ScriptedServer peer({"HTTP/1.0 200 OK\n\n", "HTTP/1.0 201 Created\n\n"});
    {
        ZHTTPStream http;
        http.Post(ZString("127.0.0.1"), ZString("/f"),
                  {{ZString("email"), ZString("e")}, {ZString("text"), ZString("t")}}, peer.Port());
        EXPECT_TRUE(http.SendRequest(0));
    }
    {
        ZHTTPStream http;
        // The extra headers are added before Post, so Post must keep them. They are sent after the
        // stream's own headers, in the order of the calls and not sorted by name.
        http.AddRequestHeader(ZString("X-First"), ZString("1"));
        http.AddRequestHeader(ZString("A-Second"), ZString("2"));
        http.Post(ZString("127.0.0.1"), ZString("/f"), {{ZString("v"), U("a&b=c é")}}, peer.Port());
        EXPECT_TRUE(http.SendRequest(0));
        EXPECT_EQ(201, http.GetStatus());
    }
    std::vector<std::string> got = peer.Finish();
    ASSERT_EQ(2u, got.size());
    // The length counts the body only: "email=e" is 7 bytes, "&" 1 and "text=t" 6, together 14.
    EXPECT_EQ("POST /f HTTP/1.0\nContent-Type: application/x-www-form-urlencoded\nContent-Length: 14\nHost: "
              "127.0.0.1:" +
                  P(peer.Port()) + "\nConnection: Close\n\nemail=e&text=t",
              got[0]);
    // The length must be that of the encoded text. "a&b=c é" has 7 characters, but with "v=" in
    // front and each escaped byte taking three characters the body is 20 bytes. "é" counts as two
    // escaped bytes because form values are sent as UTF-8.
    std::string body = "v=a%26b%3Dc%20%C3%A9";
    EXPECT_EQ("POST /f HTTP/1.0\nContent-Type: application/x-www-form-urlencoded\nContent-Length: " +
                  std::to_string(body.size()) + "\nHost: 127.0.0.1:" + P(peer.Port()) +
                  "\nConnection: Close\nX-First: 1\nA-Second: 2\n\n" + body,
              got[1]);
}

TEST(HttpReply, StatusOutsideSuccessAnswersFalse) {
    ScriptedServer peer({"HTTP/1.1 404 Not Found\nContent-Length: 4\n\ngone"});
    ZHTTPStream http;
    http.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
    EXPECT_FALSE(http.SendRequest(1));
    EXPECT_EQ(404, http.GetStatus());
    EXPECT_EQ("Not Found", Str(http.GetReason()));
    EXPECT_EQ("gone", Str(http.ReadAllText(false)));
}

TEST(HttpReply, MalformedHeadersThrow) {
    // In order: no reply at all, a status line without its spaces, an end in the middle of a
    // header line, an end before the blank line that closes the header, and a line without a
    // colon. The two early ends share one message, as both are the connection stopping inside the
    // header.
    struct Case {
        const char* reply;
        const char* message;
    } cases[] = {
        {"", "Invalid HTTP reply header."},
        {"HTTP/1.0-200-OK\n\n", "Invalid HTTP reply header line."},
        {"HTTP/1.0 200 OK\nContent-Type: text/pl", "ZHTTPStream reading HTTP reply header."},
        {"HTTP/1.0 200 OK\n", "ZHTTPStream reading HTTP reply header."},
        {"HTTP/1.0 200 OK\nno colon here\n\n", "ZHTTPStream invalid HTTP reply header line."},
    };
    for (const Case& c : cases) {
        ScriptedServer peer({c.reply});
        ZHTTPStream http;
        http.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
        int32_t code = 0;
        EXPECT_EQ(c.message, ThrownMessage([&] { http.SendRequest(0); }, &code)) << c.reply;
        EXPECT_EQ(513, code);
    }
}

// The body is only whole when it is as long as its header says: a connection that ends
// earlier is an error, whichever way the caller reads.
TEST(HttpReply, BodyShorterThanItsLengthThrows) {
    struct Case {
        std::string reply;
        const char* error; // nullptr: the body as sent
        size_t size;
    };
    // The second case is short by a single byte, the third has no body at all, and the fourth
    // shows that an error status does not lift the check. The last three are whole: exact length,
    // length zero, and no length given.
    const Case cases[] = {
        {"HTTP/1.0 200 OK\nContent-Length: 10000\n\n" + std::string(5000, 'a'), "HTTP reply is incomplete.",
         0},
        {"HTTP/1.0 200 OK\nContent-Length: 5001\n\n" + std::string(5000, 'a'), "HTTP reply is incomplete.",
         0},
        {"HTTP/1.0 200 OK\nContent-Length: 3\n\n", "HTTP reply is incomplete.", 0},
        {"HTTP/1.0 404 Not Found\nContent-Length: 9\n\ngone", "HTTP reply is incomplete.", 0},
        {"HTTP/1.0 200 OK\nContent-Length: 5000\n\n" + std::string(5000, 'a'), nullptr, 5000},
        {"HTTP/1.0 200 OK\nContent-Length: 0\n\n", nullptr, 0},
        {"HTTP/1.0 200 OK\n\n" + std::string(5000, 'a'), nullptr, 5000}, // no length: to the end
    };
    for (const Case& c : cases) {
        // Both ways of reading must agree. ReadAllText takes the body in one call, the loop in
        // pieces of at most 700 bytes.
        for (bool inPieces : {false, true}) {
            ScriptedServer peer({c.reply});
            ZHTTPStream http;
            http.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
            // Called outside ThrownMessage because the header itself is valid here; the error may
            // only come from reading the body. The result is not checked, as the 404 case answers
            // false.
            http.SendRequest(0);
            std::string body;
            int32_t code = 0;
            const std::string error = ThrownMessage(
                [&] {
                    if (!inPieces) {
                        body = Str(http.ReadAllText(false));
                        return;
                    }
                    char chunk[700];
                    // A result of 0 ends the loop as a normal end of the body. A connection that
                    // breaks off must therefore throw from Read, or the caller would take the part
                    // it got for the whole.
                    for (int32_t got; (got = http.Read(chunk, int32_t(sizeof chunk))) > 0;)
                        body.append(chunk, size_t(got));
                },
                &code);
            if (c.error) {
                EXPECT_EQ(c.error, error) << c.reply.substr(0, 40);
                EXPECT_EQ(513, code);
            } else {
                EXPECT_EQ("", error) << c.reply.substr(0, 40);
                EXPECT_EQ(c.size, body.size());
            }
            peer.Finish();
        }
    }
}

TEST(HttpReply, ContentLengthMustBeADecimalNumber) {
    // Signs, letters, inner blanks, a hex prefix and an empty value are all refused. "12abc" must
    // not pass as 12, nor "1 2" as 1.
    for (const char* value : {"-1", "-5000", "abc", "12abc", "+5", "1 2", "0x10", ""}) {
        ScriptedServer peer({std::string("HTTP/1.0 200 OK\nContent-Length: ") + value + "\n\nabc"});
        ZHTTPStream http;
        http.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
        int32_t code = 0;
        EXPECT_EQ("ZHTTPStream invalid HTTP reply header line.",
                  ThrownMessage([&] { http.SendRequest(0); }, &code))
            << value;
        EXPECT_EQ(513, code);
    }
    // Blanks around the number and leading zeros are accepted, and the value is read as decimal: "
    // 007 " gives 7. The second length consists of digits only but fits no 64-bit integer, so it
    // is reported as too large and not as malformed.
    ScriptedServer peer({"HTTP/1.0 200 OK\nContent-Length:  007 \n\nabcdefg",
                         "HTTP/1.0 200 OK\nContent-Length: 99999999999999999999999999\n\nabc"});
    ZHTTPStream padded;
    padded.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
    EXPECT_TRUE(padded.SendRequest(0));
    EXPECT_EQ(7, padded.GetContentLength());
    EXPECT_EQ("abcdefg", Str(padded.ReadAllText(false)));
    ZHTTPStream huge;
    huge.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
    // Thrown by SendRequest already, so a length that overflows is neither wrapped to a small
    // number nor left for the body read to find.
    EXPECT_EQ("HTTP reply is too large.", ThrownMessage([&] { huge.SendRequest(0); }));
}

// One redirect is allowed, so the Location is really parsed. 65536 is one above the largest port
// and would wrap to 0 in 16 bits; "8o" ends in a letter and must not be read as 8. A bad port
// throws, unlike a redirect that is merely refused, which answers false.
TEST(HttpRedirect, LocationWithAnInvalidPortIsAnError) {
    for (const char* location :
         {"http://127.0.0.1:65536/x", "http://127.0.0.1:-1/x", "http://127.0.0.1:8o/x"}) {
        ScriptedServer peer({std::string("HTTP/1.0 302 Found\nLocation: ") + location + "\n\n"});
        ZHTTPStream http;
        http.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
        int32_t code = 0;
        EXPECT_EQ("Invalid URL port.", ThrownMessage([&] { http.SendRequest(1); }, &code)) << location;
        EXPECT_EQ(513, code);
        EXPECT_EQ(1u, peer.Finish().size()) << location;
    }
}

TEST(HttpRedirect, RelativeLocationIsResolvedAgainstTheFirstPath) {
    ScriptedServer peer({"HTTP/1.0 302 Found\nLocation: /other\n\n", "HTTP/1.0 200 OK\n\ndone"});
    ZHTTPStream http;
    http.Get(ZString("127.0.0.1"), ZString("/first"), {{ZString("q"), ZString("1")}}, peer.Port());
    EXPECT_TRUE(http.SendRequest(1));
    EXPECT_EQ("done", Str(http.ReadAllText(false)));
    std::vector<std::string> got = peer.Finish();
    ASSERT_EQ(2u, got.size());
    // A find result of 0 means that the request starts with this text. The headers after it are
    // left unchecked.
    EXPECT_EQ(0u, got[0].find("GET /first?q=1 HTTP/1.0\n"));
    // The query is not sent again.
    EXPECT_EQ(0u, got[1].find("GET /other HTTP/1.0\nHost: 127.0.0.1:" + P(peer.Port()) + "\n")) << got[1];

    // A Location with a leading "/" is the new path; any other is taken from the folder of
    // the requested path.
    struct Case {
        const char* path;
        const char* location;
        // The folder is the path up to its last "/". "/a/b/c.php" with "d/e?x=1" gives "/a/b/" +
        // "d/e?x=1", and the query of the Location is kept. "../up" from "/dir/" climbs one level
        // to "/up", and "/dir/" is its own folder, so "f" becomes "/dir/f".
        const char* requested;
    } cases[] = {
        {"/dir/page", "/other", "/other"},
        {"/dir/page", "next", "/dir/next"},
        {"/dir/page", "../up", "/up"},
        {"/a/b/c.php", "d/e?x=1", "/a/b/d/e?x=1"},
        {"/", "b", "/b"},
        {"/dir/", "f", "/dir/f"},
    };
    for (const Case& c : cases) {
        ScriptedServer moved(
            {std::string("HTTP/1.0 301 Moved\nLocation: ") + c.location + "\n\n", "HTTP/1.0 200 OK\n\n"});
        ZHTTPStream redirected;
        redirected.Get(ZString("127.0.0.1"), ZString::Copy8Bit(c.path), {}, moved.Port());
        EXPECT_TRUE(redirected.SendRequest(1)) << c.path << " " << c.location;
        std::vector<std::string> requests = moved.Finish();
        ASSERT_EQ(2u, requests.size()) << c.path << " " << c.location;
        EXPECT_EQ(0u, requests[1].find(std::string("GET ") + c.requested + " HTTP/1.0\n"))
            << c.path << " " << c.location << ": " << requests[1];
    }
}

TEST(HttpRedirect, NoneAllowedOrExhaustedAnswersFalse) {
    ScriptedServer peer({"HTTP/1.0 302 Found\nLocation: /other\n\n"});
    ZHTTPStream http;
    http.Get(ZString("127.0.0.1"), ZString("/first"), {}, peer.Port());
    // The argument is the number of redirects that may be followed. With 0 the redirect reply
    // itself is the result: false, with status 302 still readable.
    EXPECT_FALSE(http.SendRequest(0));
    EXPECT_EQ(302, http.GetStatus());
    EXPECT_EQ(1u, peer.Finish().size());

    // With one redirect allowed, "/" leads to "/a", whose reply redirects again. The allowance is
    // then used up, so the answer is false after exactly two requests and "/b" is never asked for.
    ScriptedServer loop({"HTTP/1.0 301 Moved\nLocation: a\n\n", "HTTP/1.0 301 Moved\nLocation: b\n\n"});
    ZHTTPStream again;
    again.Get(ZString("127.0.0.1"), ZString("/"), {}, loop.Port());
    EXPECT_FALSE(again.SendRequest(1));
    EXPECT_EQ(2u, loop.Finish().size());

    // A redirect without a Location cannot be followed.
    ScriptedServer nowhere({"HTTP/1.0 303 See Other\n\n"});
    ZHTTPStream lost;
    lost.Get(ZString("127.0.0.1"), ZString("/"), {}, nowhere.Port());
    // Here a redirect is allowed and would be followed, so the missing header surfaces as an
    // exception instead of a false answer.
    EXPECT_EQ("Requested HTTP header not found.", ThrownMessage([&] { lost.SendRequest(1); }));
    nowhere.Finish();
}

// A redirect server whose Location is only known once the second server's port is known.
struct RedirectPair {
    // The lists come before the servers whose handlers fill them, and second comes before first
    // because the handler of first asks second for its port.
    std::vector<std::string> firstRequests;
    std::vector<std::string> secondRequests;
    nettest::RawServer second;
    std::string location;
    nettest::RawServer first;
    // The first request always gets a redirect to "/moved", on the first server itself or on the
    // second one. The bodies "same" and "second" tell the caller which server gave the final
    // answer.
    RedirectPair(const std::string& host, bool sameServer)
        : second(
              [this](int fd, int) {
                  secondRequests.push_back(nettest::ReadRequest(fd));
                  nettest::SendAll(fd, "HTTP/1.0 200 OK\n\nsecond");
                  return true;
              },
              1, 700),
          first(
              [this, host, sameServer](int fd, int index) {
                  firstRequests.push_back(nettest::ReadRequest(fd));
                  // Read when a connection arrives and not when the object is built, since first
                  // is still under construction while this handler is being created.
                  uint16_t port = sameServer ? first.Port() : second.Port();
                  if (index == 0)
                      nettest::SendAll(fd, "HTTP/1.0 302 Found\nLocation: http://" + host + ":" + P(port) +
                                               "/moved\n\n");
                  else
                      nettest::SendAll(fd, "HTTP/1.0 200 OK\n\nsame");
                  return true;
              },
              sameServer ? 2 : 1, 2000) {}
    void Finish() {
        first.Stop();
        second.Stop();
    }
};

// A redirect that stays on the requested host is followed without SetAllowOtherHosts. The 302 does
// not turn the POST into a GET: method and form body are sent again to the new path.
TEST(HttpRedirect, SameHostAbsoluteLocationRepostsTheBody) {
    RedirectPair pair("127.0.0.1", true);
    ZHTTPStream http;
    http.Post(ZString("127.0.0.1"), ZString("/form"), {{ZString("a"), ZString("1 2")}}, pair.first.Port());
    EXPECT_TRUE(http.SendRequest(1));
    EXPECT_EQ("same", Str(http.ReadAllText(false)));
    pair.Finish();
    ASSERT_EQ(2u, pair.firstRequests.size());
    EXPECT_EQ(0u, pair.firstRequests[1].find("POST /moved HTTP/1.0\n"));
    // The blank line ends the header, so this checks that the encoded form follows as the body.
    // The space is written as %20 and not as "+".
    EXPECT_NE(std::string::npos, pair.firstRequests[1].find("\n\na=1%202"));
}

TEST(HttpRedirect, OtherHostsOnlyWhenAllowedAndOnlyForGet) {
    struct Case {
        bool allow;
        bool post;
        // True for one combination only, a GET with other hosts allowed. A POST is not followed to
        // another host even with permission, so its form values never reach the second server.
        bool followed;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
    for (const Case& c : cases) {
        // localhost and 127.0.0.1 are the same machine but not the same host name.
        RedirectPair pair("localhost", false);
        ZHTTPStream http;
        http.SetAllowOtherHosts(c.allow);
        if (c.post)
            http.Post(ZString("127.0.0.1"), ZString("/form"), {{ZString("secret"), ZString("x")}},
                      pair.first.Port());
        else
            http.Get(ZString("127.0.0.1"), ZString("/page"), {}, pair.first.Port());
        // A refused redirect answers false and does not throw.
        EXPECT_EQ(c.followed, http.SendRequest(1)) << c.allow << c.post;
        pair.Finish();
        // The result alone would not show whether the other host had been contacted; the requests
        // recorded by the second server do.
        EXPECT_EQ(c.followed ? 1u : 0u, pair.secondRequests.size()) << c.allow << c.post;
        if (c.followed) {
            EXPECT_EQ(0u, pair.secondRequests[0].find("GET /moved HTTP/1.0\nHost: localhost:" +
                                                      P(pair.second.Port())));
        }
    }
}

// Three redirects are allowed, so the scheme is the only reason to stop. SendRequest answers false
// and leaves the 301 as the status.
TEST(HttpRedirect, SchemesOtherThanHttpAreRefused) {
    for (const char* location : {"https://127.0.0.1/secure", "ftp://127.0.0.1/file"}) {
        ScriptedServer peer({std::string("HTTP/1.0 301 Moved\nLocation: ") + location + "\n\n"});
        ZHTTPStream http;
        http.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
        EXPECT_FALSE(http.SendRequest(3)) << location;
        EXPECT_EQ(301, http.GetStatus());
        EXPECT_EQ(1u, peer.Finish().size());
    }
}

TEST(HttpBounds, StalledServerTimesOut) {
    nettest::RawServer server([](int fd, int) {
        // Reading the request first leaves nothing pending on the connection, so the wait that
        // follows does not end on request bytes.
        nettest::ReadRequest(fd, 500);
        nettest::WaitReadable(fd, 3000); // never answers; ends when the client closes
        return true;
    });
    ZHTTPStream http;
    // 200 ms is far below the 3 s for which the server stays silent, so the client has to give up
    // first.
    http.SetTimeout(200);
    http.Get(ZString("127.0.0.1"), ZString("/"), {}, server.Port());
    int32_t code = 0;
    EXPECT_EQ("The network connection timed out.", ThrownMessage([&] { http.SendRequest(0); }, &code));
    EXPECT_EQ(512, code);
    // The closed connection becomes readable on the server's side, which ends its wait early.
    http.CloseSocket();
}

// A peer that sends a byte well within each read's time-out but never ends is stopped by the
// request's overall deadline (DeadlineTimeouts time-outs), in the header as in the body.
TEST(HttpBounds, TricklingReplyEndsAtTheDeadline) {
    // The first start stops inside a header value, so SendRequest never sees the end of the
    // header. The second has a complete header and promises 100000 bytes, so the time runs out in
    // ReadAllText.
    for (const char* start : {"HTTP/1.0 200 OK\nX-Slow: ", "HTTP/1.0 200 OK\nContent-Length: 100000\n\n"}) {
        nettest::RawServer server([start](int fd, int) {
            nettest::ReadRequest(fd, 500);
            nettest::SendAll(fd, start);
            // A byte every 100 ms until the client goes away (at most 20 s).
            for (int i = 0; i < 200 && !nettest::WaitReadable(fd, 100); ++i)
                nettest::SendAll(fd, "a");
            return true;
        });
        ZHTTPStream http;
        // Three times the gap of 100 ms between two bytes, so the time-out of a single read does
        // not fire and only the limit on the whole request can end the exchange.
        http.SetTimeout(300);
        http.Get(ZString("127.0.0.1"), ZString("/"), {}, server.Port());
        const auto began = std::chrono::steady_clock::now();
        int32_t code = 0;
        // Both calls share one lambda because the exception comes from a different one for each
        // start.
        const std::string error = ThrownMessage(
            [&] {
                http.SendRequest(0);
                http.ReadAllText(false);
            },
            &code);
        const auto took = std::chrono::steady_clock::now() - began;
        // Closed before Stop so that the handler sees the client leave; otherwise it could go on
        // sending for its full 200 rounds.
        http.CloseSocket();
        server.Stop();
        EXPECT_EQ("The network connection timed out.", error) << start;
        EXPECT_EQ(512, code);
        // The deadline is four time-outs, 1200 ms, less 50 ms of tolerance. The upper bound lies
        // well under the 20 s of trickling, so a client that merely outlasted the server would
        // fail here.
        EXPECT_GE(took, std::chrono::milliseconds(4 * 300 - 50)) << start;
        EXPECT_LT(took, std::chrono::seconds(10)) << start;
    }
}

TEST(HttpBounds, EndlessHeaderHitsTheCap) {
    nettest::RawServer server([](int fd, int) {
        nettest::ReadRequest(fd);
        nettest::SendAll(fd, "HTTP/1.0 200 OK\nX-Long: ");
        std::string chunk(4096, 'a');
        // Sends at most 64 * 4096 = 262144 bytes of one unfinished header line, so the cap has to
        // lie below that for the expected message to appear. The wait of 0 ms only polls, and the
        // loop ends once the client has closed.
        for (int i = 0; i < 64 && nettest::WaitReadable(fd, 0) == false; ++i)
            nettest::SendAll(fd, chunk);
        return true;
    });
    ZHTTPStream http;
    http.Get(ZString("127.0.0.1"), ZString("/"), {}, server.Port());
    int32_t code = 0;
    EXPECT_EQ("HTTP reply header is too long.", ThrownMessage([&] { http.SendRequest(0); }, &code));
    EXPECT_EQ(513, code);
    http.CloseSocket();
}

TEST(HttpBounds, BodyBeyondTheLimit) {
    // Without a length: the read past the limit throws; a body of exactly the limit is fine.
    {
        ScriptedServer peer({"HTTP/1.0 200 OK\n\n0123456789", "HTTP/1.0 200 OK\n\n0123456789A"});
        ZHTTPStream exact;
        exact.SetMaxBodySize(10);
        exact.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
        EXPECT_TRUE(exact.SendRequest(0));
        EXPECT_EQ("0123456789", Str(exact.ReadAllText(false)));
        // One byte more than the limit. Without a length the header gives no hint of it, so
        // SendRequest still succeeds and the error comes from the read.
        ZHTTPStream over;
        over.SetMaxBodySize(10);
        over.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
        EXPECT_TRUE(over.SendRequest(0));
        int32_t code = 0;
        EXPECT_EQ("HTTP reply is too large.", ThrownMessage([&] { over.ReadAllText(false); }, &code));
        EXPECT_EQ(513, code);
    }
    // A Content-length above the limit is refused before any body byte is read.
    {
        ScriptedServer peer({"HTTP/1.0 200 OK\nContent-Length: 11\n\n0123456789A"});
        ZHTTPStream http;
        http.SetMaxBodySize(10);
        http.Get(ZString("127.0.0.1"), ZString("/"), {}, peer.Port());
        EXPECT_EQ("HTTP reply is too large.", ThrownMessage([&] { http.SendRequest(0); }));
    }
    // The default limit of a new stream is 64 MiB. The product is computed as int64_t, so both
    // sides are 64-bit values.
    EXPECT_EQ(int64_t(64) * 1024 * 1024, ZHTTPStream().GetMaxBodySize());
}

// Python's own HTTP server, serving a folder on 127.0.0.1.
class PythonServer {
public:
    // Returns as soon as the child is started, before it listens. Call WaitReady before the first
    // request.
    explicit PythonServer(const std::filesystem::path& folder) {
        port_ = nettest::UnusedPort();
        std::string portText = std::to_string(port_);
        std::string folderText = folder.string();
        // The array only points into portText and folderText, so both strings must live until
        // posix_spawn has returned. The null pointer at the end marks the end of the arguments.
        const char* argv[] = {
            "/usr/bin/python3", "-m",          "http.server",      portText.c_str(), "--bind",
            "127.0.0.1",        "--directory", folderText.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 of the child go to /dev/null, which keeps the server's log lines out
        // of the test output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn reports failure through its return value. Resetting pid_ to -1 then makes
        // WaitReady fail at once and the destructor do nothing.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PythonServer() {
        // The check matters because kill with a pid of -1 addresses every process the caller may
        // signal. After the signal, waitpid reaps the child, so the server has ended when the
        // destructor returns.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    // Waits (at most 10 s) until the server takes connections.
    bool WaitReady() {
        // 100 tries with a pause of 100 ms. If no child was started, the loop is skipped and the
        // answer is false without a wait.
        for (int i = 0; i < 100 && pid_ > 0; ++i) {
            // Each try uses a new socket, as one whose connect has failed cannot portably be used
            // again.
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in where{};
            where.sin_family = AF_INET;
            where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            where.sin_port = htons(port_);
            bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where)) == 0;
            ::close(fd);
            if (ok) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    uint16_t Port() const { return port_; }

private:
    // -1 means that no child is running.
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

TEST(HttpPeer, FileFromPythonServerReadsBackByteForByte) {
    // The process id in the name keeps test runs that overlap in separate folders.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vandrel-http-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // 7919 is odd, so each block of 256 bytes holds every byte value once, zero and line ends
    // included. Adding i >> 8 shifts each block against the one before, so a lost or repeated
    // block would not go unnoticed.
    std::string content;
    for (int i = 0; i < 300000; ++i)
        content += char((unsigned(i) * 7919u + unsigned(i >> 8)) & 0xFFu);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the server starts.
    std::ofstream(folder / "data.bin", std::ios::binary)
        .write(content.data(), std::streamsize(content.size()));

    {
        // Declared first in this block and so destroyed last: the streams are gone before the
        // server stops, and the server has stopped before the folder is removed.
        PythonServer python(folder);
        ASSERT_TRUE(python.WaitReady());
        ZHTTPStream http;
        http.Get(ZString("127.0.0.1"), ZString("/data.bin"), {}, python.Port());
        ASSERT_TRUE(http.SendRequest(0));
        EXPECT_EQ(int64_t(content.size()), http.GetContentLength());
        std::string received;
        char buffer[8192];
        // The bound keeps a Read that never reports the end from looping forever. With full
        // buffers 37 reads are enough for the 300000 bytes.
        for (int i = 0; i < 1000; ++i) {
            int32_t n = http.Read(buffer, sizeof(buffer));
            if (n <= 0) break;
            received.append(buffer, size_t(n));
        }
        // A plain comparison, so that a failure prints the received size and not both contents.
        EXPECT_TRUE(received == content) << received.size();

        ZHTTPStream missing;
        // The space has to be escaped for the request line to stay valid; the server then answers
        // with an ordinary 404.
        missing.Get(ZString("127.0.0.1"), ZString("/none here"), {}, python.Port());
        EXPECT_FALSE(missing.SendRequest(0));
        EXPECT_EQ(404, missing.GetStatus());
    }
    std::filesystem::remove_all(folder);
}

TEST(HttpUrl, Helpers) {
    struct UrlCase {
        const char* url;
        const char* host;
        const char* path;
        // 80 also stands in for a missing port and for port 0. A missing path becomes "/", a query
        // stays part of the path, and the scheme is recognised in either letter case.
        int port;
    } urls[] = {
        {"example.org", "example.org", "/", 80},
        {"example.org:0", "example.org", "/", 80},
        {"http://example.org:8080/x?y=1", "example.org", "/x?y=1", 8080},
        {"HTTP://h/p/q", "h", "/p/q", 80},
        {"h:81", "h", "/", 81},
    };
    for (const UrlCase& c : urls) {
        ZString host, path;
        // Starts at a value that no case expects, so a port left unset by ZParseURL would show.
        uint16_t port = 1;
        ZParseURL(ZString(c.url), host, path, port);
        EXPECT_EQ(c.host, Str(host)) << c.url;
        EXPECT_EQ(c.path, Str(path)) << c.url;
        EXPECT_EQ(c.port, port) << c.url;
    }

    // Ports: decimal digits up to 65535, nothing else; a number that would wrap is no port.
    struct PortCase {
        const char* url;
        int port; // -1: invalid
    } ports[] = {
        {"h:1", 1},
        {"h:65535/x", 65535},
        {"h:080", 80},
        {"h:", 80},
        {"h:65536", -1},
        {"h:-1", -1},
        {"h:99999999999999999999", -1},
        {"h:8o", -1},
        {"h:+80", -1},
        {"h: 80", -1},
        {"http://h:70000/p", -1},
        {"h:80x/p", -1},
    };
    // "h:" counts as no port and gives 80, and "080" is decimal despite its leading zero. Among
    // the refused ones, 65536 would wrap to 0 and 70000 to 4464 in 16 bits.
    for (const PortCase& c : ports) {
        ZString host, path;
        uint16_t port = 1;
        if (c.port < 0) {
            int32_t code = 0;
            EXPECT_EQ("Invalid URL port.",
                      ThrownMessage([&] { ZParseURL(ZString(c.url), host, path, port); }, &code))
                << c.url;
            EXPECT_EQ(code, ZException::HTTP) << c.url;
        } else {
            ZParseURL(ZString(c.url), host, path, port);
            EXPECT_EQ(c.port, port) << c.url;
            EXPECT_EQ("h", Str(host)) << c.url;
        }
    }

    const char16_t tab[] = {u'a', u'\t', u'b', 0};
    const char16_t accented[] = {u'x', char16_t(233), 0};
    const char16_t high[] = {char16_t(0x141), 0};
    EXPECT_EQ("a%09b", Str(ZEscapeURLPath(ZString(tab))));
    // In a path a character up to 255 becomes one escaped byte, so 233 gives %E9 and not the two
    // bytes of UTF-8.
    EXPECT_EQ("x%E9", Str(ZEscapeURLPath(ZString(accented))));
    // Path escaping leaves "/", "~", "?", "=" and "&" as they are, so a path that already carries
    // a query keeps its structure.
    EXPECT_EQ("/~user/a%20b?c=d&e", Str(ZEscapeURLPath(ZString("/~user/a b?c=d&e"))));
    EXPECT_EQ("a%20b", Str(ZURLEncode(ZString("a b"))));
    // ZURLEncode keeps only the low eight bits of a character: 0x141 becomes 0x41. Text outside
    // Latin-1 is lost this way; ZEscapeURLPath is not tested with it here.
    EXPECT_EQ("%41", Str(ZURLEncode(ZString(high))));
    // Only letters and digits pass unchanged; even "-", "_", "." and "~" are escaped.
    EXPECT_EQ("Az09%2D%5F%2E%7E", Str(ZURLEncode(ZString("Az09-_.~"))));
    // Hosts compare without ASCII case only: an accented letter names another host.
    struct HostCase {
        const char16_t* a;
        const char16_t* b;
        bool same;
    } hosts[] = {
        {u"LocalHost", u"localhost", true},       {u"127.0.0.1", u"127.0.0.1", true},
        {u"localhost", u"l\u00F3calhost", false}, {u"a.org", u"\u00E4.org", false},
        {u"127.0.0.1", u"127.0.0.10", false},     {u"", u"", true},
    };
    for (const HostCase& c : hosts)
        EXPECT_EQ(c.same, ZSameURLHost(ZString(c.a), ZString(c.b))) << Str(ZString(c.b));

    // Form values go through UTF-8, unlike the two helpers above: 233 gives C3 A9 and 0x141 gives
    // C5 81. The temporary string lives until the end of the statement, so the pointer from c_str
    // stays valid for the call.
    EXPECT_EQ("x%C3%A9%C5%81", Str(ZURLEncodeFormValue(
                                   ZString(std::u16string({u'x', char16_t(233), char16_t(0x141)}).c_str()))));
}

} // namespace
