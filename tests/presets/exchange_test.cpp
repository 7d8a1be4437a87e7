// The online exchange against a real HTTP server on 127.0.0.1.

#include "ExchangeServer.h"
#include "PresetTestSupport.h"
#include "core/ZClock.h"
#include "core/ZDateTime.h"
#include "presets/ZPresetDocument.h"

using namespace presettest;

namespace {

// Time stands still at 2026-05-04 03:02:01, so the LastOnlineExchange attribute can be compared as
// fixed text.
class FixedClock : public ZClockSource {
public:
    void LocalTime(ZClockTime& out) override {
        out = ZClockTime{};
        out.year = 2026;
        out.month = 5;
        out.day = 4;
        out.hour = 3;
        out.minute = 2;
        out.second = 1;
    }
};

const char* const Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The declaration is put in front before compressing, so both forms of the reply carry the same
// document.
Reply Doc(const std::string& xml, bool zlib = true) {
    std::string text = Declaration + xml;
    return Reply{200, zlib ? Deflate(text) : text};
}

// The server side of one exchange: the receive reply, then (when asked for) the send reply.
ExchangeServer::Handler Answers(Reply receive, Reply send = Reply{200, "OK\n"}) {
    // The replies are captured by value because the handler runs later, on the server's thread.
    // The count comes before at(), which would throw on a form without "cmd"; such a request gets
    // the receive reply.
    return [receive, send](const Request& request, int) {
        return request.form.count("cmd") && request.form.at("cmd") == "send" ? send : receive;
    };
}

// The presets document the client sent.
void SentDocument(const Request& request, ZXmlItem& sent) {
    // The form field holds the hex digits of a zlib stream of the XML, so the steps are undone
    // from the outside in. A request without "data" makes at() throw, which fails the test.
    Parse(sent, Inflate(Unhex(request.form.at("data"))));
}

} // namespace

// Runs exchanges of m_ under the fixed clock and records the value and the text of the progress
// window at each report. With cancelAt_ set, Cancel is pressed as soon as the bar shows that
// value; -1 never matches.
class PresetExchange : public PresetTest {
protected:
    void SetUp() override {
        // Must come first: the base resets ZDialogScript, and the observer is set on it
        // afterwards.
        PresetTest::SetUp();
        previous_ = ZClock::SetSource(&clock_);
        ZDialogScript::SetProgressObserver([this](ZProgressWindow& window) {
            progress_.push_back(window.GetProgress());
            infos_.push_back(Str(window.GetInfo()));
            if (cancelAt_ >= 0 && window.GetProgress() == cancelAt_) window.Cancel();
        });
    }
    void TearDown() override {
        // clock_ ends with the fixture, so the former source has to be back before that.
        ZClock::SetSource(previous_);
        PresetTest::TearDown();
    }
    // An exception becomes a test failure with its message; -1 is no possible count of presets, so
    // the caller's comparison fails as well.
    int32_t Exchange(ExchangeServer& server) {
        try {
            return m_.presets.PerformOnlineExchange(Z(server.Address()), nullptr);
        } catch (const ZException& e) {
            ADD_FAILURE() << Str(e.GetMessage());
            return -1;
        }
    }
    // For exchanges that must fail: gives the message, or "no failure" when the call returns,
    // which no expected message equals.
    std::string Failure(ExchangeServer& server) {
        try {
            m_.presets.PerformOnlineExchange(Z(server.Address()), nullptr);
        } catch (const ZException& e) {
            return Str(e.GetMessage());
        }
        return "no failure";
    }

    FixedClock clock_;
    ZClockSource* previous_ = nullptr;
    Managed m_;
    std::vector<int32_t> progress_;
    std::vector<std::string> infos_;
    int32_t cancelAt_ = -1;
};

TEST_F(PresetExchange, FirstExchangeKeepsEveryReceivedPreset) {
    // The client has to take the reply compressed and as plain XML. Removing the file makes each
    // pass a first exchange.
    for (bool zlib : {true, false}) {
        fs::remove(PresetsPath());
        progress_.clear();
        infos_.clear();
        ExchangeServer server(
            Answers(Doc("<presets><preset name=\"R0\" ExchangeIndex=\"0\"/>"
                        "<Directory Name=\"Pads\"><preset name=\"R3\" ExchangeIndex=\"3\" v=\"x\"/>"
                        "</Directory><preset name=\"R5\" ExchangeIndex=\"5\"/></presets>",
                        zlib)),
            1);
        EXPECT_EQ(Exchange(server), 3) << zlib;
        // Stop joins the server's thread, so the list of requests is complete when it is read.
        server.Stop();
        ASSERT_EQ(server.Requests().size(), 1u); // nothing of the user's to send
        const Request request = server.Requests()[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/zonlinepresetexchange.php");
        // Comparing the whole form also rules out further fields, such as "data".
        EXPECT_EQ(request.form, (std::map<std::string, std::string>{{"id", "Vandrel"}, {"cmd", "receive"}}));

        ZXmlItem root;
        ReadPresets(root);
        // The highest round received is 5, so the root becomes 5 + 1 = 6, the first round to ask
        // about next time. All three presets get that number in place of their own 0, 3 and 5.
        EXPECT_EQ(Compact(root),
                  "<presets ExchangeIndex=\"6\" LastOnlineExchange=\"2026-05-04 03:02:01\">"
                  "<preset ExchangeIndex=\"6\" name=\"R0\"/><preset ExchangeIndex=\"6\" name=\"R5\"/>"
                  "<Directory Name=\"Pads\"><preset ExchangeIndex=\"6\" name=\"R3\" v=\"x\"/>"
                  "</Directory></presets>")
            << zlib;
        // The last step stays at the maximum: an unchanged bar is not refreshed.
        EXPECT_EQ(progress_, (std::vector<int32_t>{0, 1, 1, 2, 3, 4, 5}));
        EXPECT_EQ(infos_.front(), "Searching for internet connection for online preset exchange");
        EXPECT_EQ(infos_.back(), "Performing online preset exchange");
        EXPECT_EQ(ZDialogScript::GetActiveProgressWindow(), nullptr); // hidden again
    }
}

TEST_F(PresetExchange, LaterRoundsDropWhatWasReceivedBefore) {
    struct Case {
        const char* received;
        int32_t added;
        const char* rootIndex;
    };
    // The file starts at round 6, so a received preset is new from 6 on. In the first case 5 is
    // dropped, 6 and 7 are added and the root becomes 7 + 1 = 8. The new root number follows from
    // the reply alone and can fall: with 5 as the highest it is 6, with 2 it is 3. In the last
    // case no number is usable, which leaves 0 + 1 = 1; 18446744073709551622 is 2^64 + 6 and would
    // pass as round 6 if it wrapped.
    const Case cases[] = {
        {"<preset name=\"Old\" ExchangeIndex=\"5\"/><preset name=\"New\" ExchangeIndex=\"6\"/>"
         "<preset name=\"Newer\" ExchangeIndex=\"7\"/>",
         2, "8"},
        {"<preset name=\"Old\" ExchangeIndex=\"5\"/>", 0, "6"},
        {"<preset name=\"Unnumbered\"/><preset name=\"Old\" ExchangeIndex=\"2\"/>", 0, "3"},
        // Same name as a local preset of the folder: skipped, but its round still counts.
        {"<preset name=\"MINE\" ExchangeIndex=\"9\"/>", 0, "10"},
        // An index past the limit is not trusted: dropped, and it raises nothing.
        {"<preset name=\"Huge\" ExchangeIndex=\"3000000000\"/><preset name=\"Fine\" ExchangeIndex=\"6\"/>", 1,
         "7"},
        // Rounds that are no decimal number within the limit are not trusted either, also when
        // the digits would wrap around to a small number.
        {"<preset name=\"Wrapped\" ExchangeIndex=\"18446744073709551622\"/>"
         "<preset name=\"Word\" ExchangeIndex=\"seven\"/><preset name=\"Signed\" ExchangeIndex=\"+7\"/>",
         0, "1"},
    };
    for (const Case& c : cases) {
        // "Mine" already has a round, so nothing is sent and one connection is enough. The file is
        // written anew for each case because the exchange changes it.
        WritePresets("<Vandrelpresets ExchangeIndex=\"6\"><preset name=\"Mine\" "
                     "ExchangeIndex=\"0\"/></Vandrelpresets>");
        ExchangeServer server(Answers(Doc(std::string("<presets>") + c.received + "</presets>")), 1);
        EXPECT_EQ(Exchange(server), c.added) << c.received;
        ZXmlItem root;
        ReadPresets(root);
        EXPECT_EQ(Str(root.GetAttribute("ExchangeIndex", "")), c.rootIndex) << c.received;
        // "Mine" plus the presets added; dropped ones must not be left in the file.
        EXPECT_EQ(root.GetSubItemCount(), 1 + c.added) << c.received;
    }
}

TEST_F(PresetExchange, LocalRoundIsLimitedToItsRange) {
    struct Case {
        const char* local;
        const char* received;
        const char* presetIndex;
        const char* rootIndex;
    };
    // A local -3 counts as 0, so received round 0 is new and both numbers become 0 + 1 = 1. A
    // local 99999999999 is lowered far enough that round 2147483646 is still new. Its preset gets
    // 2147483647, the largest int32_t, while the root is held at 2147483646, so that adding 1 to
    // it still fits.
    const Case cases[] = {
        {"-3", "0", "1", "1"},
        {"99999999999", "2147483646", "2147483647", "2147483646"},
    };
    for (const Case& c : cases) {
        WritePresets(std::string("<Vandrelpresets ExchangeIndex=\"") + c.local + "\"/>");
        ExchangeServer server(Answers(Doc(std::string("<presets><preset name=\"R\" ExchangeIndex=\"") +
                                          c.received + "\"/></presets>")),
                              1);
        EXPECT_EQ(Exchange(server), 1) << c.local;
        ZXmlItem root;
        ReadPresets(root);
        EXPECT_EQ(Str(root.GetAttribute("ExchangeIndex", "")), c.rootIndex) << c.local;
        ASSERT_EQ(root.GetSubItemCount(), 1) << c.local;
        EXPECT_EQ(Str(root.GetSubItemAt(0)->GetAttribute("ExchangeIndex", "")), c.presetIndex) << c.local;
    }
}

TEST_F(PresetExchange, ReceivedBodiesAreCheckedBeforeTheMerge) {
    const std::string preset = std::string(Declaration) + "<preset name=\"Z\" v=\"1\"/>\n";
    const std::string other = std::string(Declaration) + "<other name=\"Z\"/>\n";
    const std::string good = Hex(Deflate(preset));
    // One sound body and four variations: "Odd" lacks the first hex digit and has an odd length,
    // "NotHex" begins with letters that are no digits, and "Other" unpacks to a document whose
    // root is not a preset. "Text" is hex of XML that was never compressed, and it is accepted.
    ExchangeServer server(
        Answers(Doc("<presets><preset compressed=\"1\" name=\"Good\" ExchangeIndex=\"1\">" + good +
                    "</preset><preset compressed=\"1\" name=\"Odd\" ExchangeIndex=\"1\">" + good.substr(1) +
                    "</preset><preset compressed=\"1\" name=\"NotHex\" ExchangeIndex=\"1\">ZZ" + good +
                    "</preset><preset compressed=\"1\" name=\"Other\" ExchangeIndex=\"1\">" +
                    Hex(Deflate(other)) +
                    "</preset><preset compressed=\"1\" name=\"Text\" ExchangeIndex=\"1\">" + Hex(preset) +
                    "</preset></presets>")),
        1);
    // A bad body costs only its own preset; the rest of the list is still merged.
    EXPECT_EQ(Exchange(server), 2);
    ZXmlItem root;
    ReadPresets(root);
    ASSERT_EQ(root.GetSubItemCount(), 2);
    // The stored name is the one on the outer element, not the "Z" inside the body.
    EXPECT_EQ(Str(root.GetSubItemAt(0)->GetAttribute("name", "")), "Good");
    EXPECT_EQ(Str(root.GetSubItemAt(1)->GetAttribute("name", "")), "Text");
}

TEST_F(PresetExchange, OwnPresetsAreSentOnceUnlessNamedLikeADefault) {
    // Only "My sound" and "Deep one" qualify. "Preset 3" and "my PRESET x" contain "preset" in
    // some spelling of upper and lower case, two entries have no usable name, and "Had" already
    // carries a round. The folder with nothing to send is left out as well.
    WritePresets(
        "<Vandrelpresets><preset name=\"My sound\" g=\"1\"/><preset name=\"Preset 3\"/>"
        "<preset name=\"my PRESET x\"/><preset name=\"\"/><preset g=\"2\"/>"
        "<preset name=\"Had\" ExchangeIndex=\"2\"/>"
        "<Directory Name=\"Keep\"><preset name=\"Deep one\"/></Directory><Directory/></Vandrelpresets>");
    {
        // The answer to the send is judged by its first line without regard to case: "ok" passes,
        // and what follows it is ignored.
        ExchangeServer server(Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>"),
                                      Reply{200, "ok\r\nanything after"}),
                              2);
        EXPECT_EQ(Exchange(server), 1);
        server.Stop();
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].form.at("id"), "Vandrel");
        EXPECT_EQ(requests[1].form.at("cmd"), "send");
        ZXmlItem sent;
        SentDocument(requests[1], sent);
        // The document sent has the file's root name and its folders, but no ExchangeIndex.
        EXPECT_EQ(Compact(sent), "<Vandrelpresets LastOnlineExchange=\"2026-05-04 03:02:01\">"
                                 "<preset g=\"1\" name=\"My sound\"/><Directory Name=\"Keep\">"
                                 "<preset name=\"Deep one\"/></Directory></Vandrelpresets>");
    }
    ZXmlItem root;
    ReadPresets(root);
    for (int32_t i = 0; i < 5; ++i) // sent or not, every preset of the round is marked
        EXPECT_EQ(Str(root.GetSubItemAt(i)->GetAttribute("ExchangeIndex", "")), "0") << i;
    // A round already present is not overwritten by the marking.
    EXPECT_EQ(Str(root.GetSubItemAt(5)->GetAttribute("ExchangeIndex", "")), "2");

    // The next round has nothing to send.
    ExchangeServer again(Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"1\"/></presets>")), 2);
    EXPECT_EQ(Exchange(again), 0);
    again.Stop();
    EXPECT_EQ(again.Requests().size(), 1u);
}

TEST_F(PresetExchange, ManyPresetsAreAllSent) {
    std::string xml = "<Vandrelpresets>";
    // None of these names contains "preset" and none has a round, so all 130 qualify; the count
    // shows that the list is not cut.
    for (int32_t i = 0; i < 130; ++i)
        xml += "<preset name=\"Sound " + std::to_string(i) + "\"/>";
    WritePresets(xml + "</Vandrelpresets>");
    ExchangeServer server(Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>")), 2);
    Exchange(server);
    server.Stop();
    ASSERT_EQ(server.Requests().size(), 2u);
    ZXmlItem sent;
    SentDocument(server.Requests()[1], sent);
    EXPECT_EQ(sent.GetSubItemCount(), 130);
}

TEST_F(PresetExchange, RefusedSendSavesNothing) {
    WritePresets("<Vandrelpresets><preset name=\"My sound\"/></Vandrelpresets>");
    const std::string before = ReadFile(PresetsPath());
    // "OK" on the second line does not help, an empty answer is no consent, and status 500 refuses
    // even with "OK" in the body.
    for (Reply refusal : {Reply{200, "FAILED\nOK"}, Reply{200, ""}, Reply{500, "OK\n"}}) {
        ExchangeServer server(
            Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>"), refusal), 2);
        EXPECT_EQ(Failure(server), "Could not access the preset exchange server.") << refusal.body;
        // Neither the preset already received, the marks nor the time of the attempt may reach the
        // file. So the next exchange starts from the same state, and the loop can use the file
        // again as it is.
        EXPECT_EQ(ReadFile(PresetsPath()), before);
    }
}

TEST_F(PresetExchange, FailedReceiveSavesOnlyTheAttempt) {
    struct Case {
        const char* name;
        Reply reply;
    };
    // Each reply fails as a whole. A list without presets counts as a failure too, and in the case
    // with status 500 the document itself is complete, so the status alone decides.
    const Case cases[] = {
        {"empty reply", Reply{200, ""}},
        {"empty document", Doc("<presets/>")},
        {"not XML", Reply{200, "<presets><preset"}},
        {"server error", Reply{500, Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>").body}},
        // The whole document arrives, but the connection ends before the length it declared:
        // a cut list is never merged, however well it reads.
        {"cut reply",
         [] {
             Reply r = Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>");
             // The server sends the real body and closes, so the client is left 100 bytes short of
             // what was declared.
             r.declaredLength = (long long)r.body.size() + 100;
             return r;
         }()},
        {"too deep", Doc(std::string("<presets>") +
                         [] {
                             std::string open, close;
                             // 70 folders inside each other; the preset at the bottom is not
                             // picked out, and the reply is refused.
                             for (int i = 0; i < 70; ++i)
                                 open += "<Directory Name=\"d\">", close += "</Directory>";
                             return open + "<preset name=\"R\" ExchangeIndex=\"0\"/>" + close;
                         }() +
                         "</presets>")},
    };
    for (const Case& c : cases) {
        WritePresets("<Vandrelpresets ExchangeIndex=\"4\"><preset name=\"A\"/></Vandrelpresets>");
        ExchangeServer server(Answers(c.reply), 1);
        EXPECT_EQ(Failure(server), "Could not access the preset exchange server.") << c.name;
        ZXmlItem root;
        ReadPresets(root);
        // The attempt's time is stored so that the next one is not due at once. The round stays 4,
        // which lets a later exchange fetch what this one missed.
        EXPECT_EQ(Compact(root),
                  "<Vandrelpresets ExchangeIndex=\"4\" LastOnlineExchange=\"2026-05-04 03:02:01\">"
                  "<preset name=\"A\"/></Vandrelpresets>")
            << c.name;
    }
    // Nobody listening.
    fs::remove(PresetsPath());
    // Relies on port 1 of the local machine being closed, so the connection is refused.
    EXPECT_THROW(m_.presets.PerformOnlineExchange(Z("http://127.0.0.1:1/zonlinepresetexchange.php"), nullptr),
                 ZException);
    ZXmlItem root;
    ReadPresets(root);
    // With no file before, the failed attempt creates one with the root name "presets"; an
    // existing file keeps its own root name.
    EXPECT_EQ(Compact(root), "<presets LastOnlineExchange=\"2026-05-04 03:02:01\"/>");
}

TEST_F(PresetExchange, NamelessReceivedPresetEndsTheExchangeWithNothingSaved) {
    WritePresets("<Vandrelpresets><preset name=\"A\"/></Vandrelpresets>");
    const std::string before = ReadFile(PresetsPath());
    ExchangeServer server(
        Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/><preset/></presets>")), 1);
    // Returns 0 without an exception. "R" comes before the nameless entry and is still not merged,
    // and unlike after a failed receive the time of the attempt is not stored either.
    EXPECT_EQ(Exchange(server), 0);
    EXPECT_EQ(ReadFile(PresetsPath()), before);
}

TEST_F(PresetExchange, UnreadableFileStopsBeforeAnyNetworkAccess) {
    WritePresets("<Vandrelpresets><preset");
    const std::string before = ReadFile(PresetsPath());
    ExchangeServer server(Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>")), 1);
    // Any message but the network one: the exchange fails while reading the file, which must not
    // be replaced by a merged one.
    EXPECT_NE(Failure(server), "Could not access the preset exchange server.");
    EXPECT_EQ(ReadFile(PresetsPath()), before);
    // No client ever connects, so the server's thread is still waiting; Stop wakes and joins it.
    server.Stop();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(PresetExchange, CancelDuringTheReceiveCountsTheAttemptLaterSavesNothing) {
    WritePresets("<Vandrelpresets><preset name=\"A\"/></Vandrelpresets>");
    const std::string before = ReadFile(PresetsPath());
    {
        cancelAt_ = 2; // after the receive: the next step ends the exchange
        ExchangeServer server(Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>")), 1);
        // The bar at 2 means the reply is already in. Cancel is then reported as such, and nothing
        // is written, not even the time of the attempt.
        EXPECT_EQ(Failure(server), "Processing has been cancelled.");
        EXPECT_EQ(ReadFile(PresetsPath()), before);
    }
    cancelAt_ = 1; // during the receive
    ExchangeServer server(Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>")), 1);
    // A Cancel at 1 breaks off the receive itself and so looks like any failed receive: the same
    // message, and the time is stored.
    EXPECT_EQ(Failure(server), "Could not access the preset exchange server.");
    ZXmlItem root;
    ReadPresets(root);
    EXPECT_EQ(Str(root.GetAttribute("LastOnlineExchange", "")), "2026-05-04 03:02:01");
    // Only "A" is there; the server's preset was not merged.
    EXPECT_EQ(root.GetSubItemCount(), 1);
}

TEST_F(PresetExchange, AddressComesFromTheConfigurationOnly) {
    // No configuration file exists yet, which means no address and the exchange switched off.
    EXPECT_EQ(Str(ZPresetManagerBase::GetConfiguredExchangeAddress()), "");
    EXPECT_FALSE(ZPresetManagerBase::IsOnlineExchangeEnabled());
    struct Case {
        const char* host;
        const char* address;
    };
    // A host name or number with an optional port is taken and gets the fixed path. A path, a user
    // part, a port above 65535, a colon without a port and an empty host each give an empty
    // address.
    const Case cases[] = {
        {"presets.example.org", "http://presets.example.org/zonlinepresetexchange.php"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080/zonlinepresetexchange.php"},
        {"evil.org/other", ""},
        {"user@evil.org", ""},
        {"host:99999", ""},
        {"host:", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        WriteFile(data_ / "Orvanel" / "ZPluginConfiguration.xml",
                  std::string("<Configuration OnlinePresetExchange=\"1\" OnlinePresetExchangeHost=\"") +
                      c.host + "\"/>");
        // The file is read again on each call, so rewriting it is enough to change the answer. The
        // switch is separate from the host: it stays on when the host is refused.
        EXPECT_EQ(Str(ZPresetManagerBase::GetConfiguredExchangeAddress()), c.address) << c.host;
        EXPECT_TRUE(ZPresetManagerBase::IsOnlineExchangeEnabled());
    }
    // With no address nothing is touched.
    EXPECT_THROW(m_.presets.PerformOnlineExchange(ZString(), nullptr), ZException);
    EXPECT_FALSE(fs::exists(PresetsPath()));
}

TEST_F(PresetExchange, DueAfterThePeriod) {
    ZDateTime now;
    now.date.year = 2026;
    now.date.month = 5;
    now.date.day = 11;
    now.hour = 3;
    now.minute = 2;
    now.second = 1;
    struct Case {
        const char* last;
        bool due;
    };
    // Now is 2026-05-11 03:02:01. Seven days are 604800 s: exactly that much is not yet due, one
    // second more is. A missing or unreadable time counts as due.
    const Case cases[] = {
        {nullptr, true},
        {"2026-05-04 03:02:01", false}, // exactly 7 x 86400 s
        {"2026-05-04 03:02:00", true},
        {"2026-05-10 00:00:00", false},
        {"garbage", true},
    };
    for (const Case& c : cases) {
        ZXmlItem root;
        root.SetName("Vandrelpresets");
        // The null entry stands for a file that was never exchanged, with no attribute at all.
        if (c.last) root.SetAttribute("LastOnlineExchange", c.last);
        EXPECT_EQ(ZPresetManagerBase::IsOnlineExchangeDue(root, 7, now), c.due) << (c.last ? c.last : "none");
    }
}

TEST_F(PresetExchange, CompressedPresetsKeepTheirRoundInsideTheBody) {
    // A received preset after its window compressed it: the round lives in the body only.
    const std::string body =
        std::string(Declaration) + "<preset ExchangeIndex=\"3\" name=\"Received\" v=\"1\"/>\n";
    // The outer element shows no round. The exchange has to unpack the body to find the 3;
    // otherwise "Received" would look like the user's own preset and be sent.
    WritePresets("<Vandrelpresets ExchangeIndex=\"4\"><preset compressed=\"1\" name=\"Received\">" +
                 Hex(Deflate(body)) + "</preset><preset name=\"Own\"/></Vandrelpresets>");
    ExchangeServer server(Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"4\"/></presets>")), 2);
    EXPECT_EQ(Exchange(server), 1);
    server.Stop();
    ASSERT_EQ(server.Requests().size(), 2u);
    ZXmlItem sent;
    SentDocument(server.Requests()[1], sent);
    ASSERT_EQ(sent.GetSubItemCount(), 1); // only "Own"; the received preset does not go back
    EXPECT_EQ(Str(sent.GetSubItemAt(0)->GetAttribute("name", "")), "Own");
    ZXmlItem root;
    ReadPresets(root);
    EXPECT_FALSE(root.GetSubItemAt(0)->HasAttribute("ExchangeIndex")); // left as it was stored

    // Replacing it keeps its round as well.
    m_.prompt = false;
    m_.presets.currentPresetIndex = 0;
    // The managed state has no ExchangeIndex, so the 3 checked below can only come from the body
    // being replaced. With prompt off, the save goes through without a dialog.
    ASSERT_TRUE(m_.presets.ReplaceCurrentPreset(nullptr));
    ReadPresets(root);
    ZXmlItem plain;
    ZPresetManagerBase::GetPresetContent(*root.GetSubItemAt(0), plain);
    EXPECT_EQ(Str(plain.GetAttribute("ExchangeIndex", "")), "3");
}

TEST_F(PresetExchange, OpeningTheWindowExchangesWhenDue) {
    // The name contains "preset", so nothing is sent and one connection covers the exchange.
    WritePresets("<Vandrelpresets><preset name=\"Preset 1\" v=\"1\"/></Vandrelpresets>");
    {
        ExchangeServer server(Answers(Doc("<presets><preset name=\"R\" ExchangeIndex=\"0\"/></presets>")), 1);
        m_.presets.exchangeAddress = Z(server.Address());
        // The exchange runs inside this call, before the document is handed out, so the window
        // shows the merged list from the start.
        auto document = m_.presets.OpenWindowDocument(nullptr);
        server.Stop();
        EXPECT_EQ(server.Requests().size(), 1u);
        ASSERT_EQ(document->GetRoot().GetSubItemCount(),
                  2); // the received preset is in the window's document
        // Opening the window also compresses presets that were stored plain.
        EXPECT_EQ(Str(document->GetRoot().GetSubItemAt(0)->GetAttribute("compressed", "")), "1");
    }
    // Just exchanged: not due again, and without an address never.
    ExchangeServer idle(Answers(Reply{}), 1);
    // The clock has not moved since the last exchange, so the period has not passed; a request
    // made anyway would be recorded by this server.
    m_.presets.exchangeAddress = Z(idle.Address());
    m_.presets.OpenWindowDocument(nullptr);
    m_.presets.exchangeAddress = ZString();
    // With an empty address opening the window just skips the exchange, where a direct
    // PerformOnlineExchange throws.
    m_.presets.OpenWindowDocument(nullptr);
    idle.Stop();
    EXPECT_TRUE(idle.Requests().empty());
}
