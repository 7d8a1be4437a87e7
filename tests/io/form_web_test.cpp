// Notes and preset proposals posted to a scripted form server on 127.0.0.1.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "io/ZMemoryStream.h"
#include "io/ZWebForm.h"
#include "io/ZXmlItem.h"
#include "tests/io/net_test_server.h"

namespace {

using nettest::Str;
using nettest::ThrownMessage;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Plays back one scripted reply for each connection, picked by its index, and keeps the raw
// requests for inspection. The handler captures this, so an instance must stay where it was
// constructed.
struct FormServer {
    std::vector<std::string> requests;
    // Declared after requests on purpose: the list exists before the server can call the handler,
    // and it is destroyed only after the server is gone.
    nettest::RawServer server;
    // The handler takes its own copy of replies, because it outlives the constructor's parameter.
    explicit FormServer(std::vector<std::string> replies)
        : server(
              [this, replies](int fd, int index) {
                  requests.push_back(nettest::ReadRequest(fd));
                  nettest::SendAll(fd, replies[size_t(index)]);
                  return true;
              },
              int(replies.size())) {}
    ZString Url() const {
        return ZString::Copy8Bit(
            ("http://127.0.0.1:" + std::to_string(server.Port()) + "/submitnoteprog.php").c_str());
    }
    // Stops the server first, so the list is not copied while the handler may still append to it.
    std::vector<std::string> Finish() {
        server.Stop();
        return requests;
    }
};

TEST(FormNote, PostsFieldsInOrderWithTheHash) {
    FormServer form({"HTTP/1.0 200 OK\n\n", "HTTP/1.0 200 OK\n\n"});
    ZSendFeedback(form.Url(), ZString("Note"), ZString("12345"), ZString("Hello & bye"), ZString(""));
    ZSendFeedback(form.Url(), ZString("Note"), ZString("12345"), ZString("x"), ZString("a@b.c"));
    std::vector<std::string> got = form.Finish();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(0u, got[0].find("POST /submitnoteprog.php HTTP/1.0\n"));
    // The posted order is email, text, subject, hash, which differs from the argument order of
    // ZSendFeedback. Comparing the whole list also catches extra fields and a wrongly decoded
    // ampersand.
    EXPECT_EQ((Fields{{"email", ""},
                      {"text", "Hello & bye"},
                      {"subject", "Note"},
                      {"hash", "34CD667DCA6642423788339E49998A22"}}),
              nettest::FormFields(got[0]));
    EXPECT_EQ("4CD21BA167D735794CCC3DD61BFE93C5", nettest::FormFields(got[1])[3].second);
    EXPECT_EQ("a@b.c", nettest::FormFields(got[1])[0].second);
}

TEST(FormNote, EmptyNoteFailsBeforeAnyConnection) {
    nettest::RawServer server([](int, int) { return true; }, 1, 300);
    std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/submitnoteprog.php";
    // Starts at -1 so that the 0 checked below must have come from the exception.
    int32_t code = -1;
    EXPECT_EQ("You did not specify any note.", ThrownMessage(
                                                   [&] {
                                                       ZSendFeedback(ZString::Copy8Bit(url.c_str()),
                                                                     ZString("Note"), ZString("1"),
                                                                     ZString(""), ZString(""));
                                                   },
                                                   &code));
    EXPECT_EQ(0, code);
    server.Stop();
    // No connection was accepted, so the empty note was refused before the network was used.
    EXPECT_EQ(0, server.Accepted());
}

TEST(FormReply, SuccessNeedsTwoHundredAndAnEmptyBody) {
    // A body in a complete reply is the server's complaint and becomes the message with code 0,
    // even with status 200. With an empty body the status decides: 200 is success, anything else
    // here gives a message naming the status, with code 513.
    struct Case {
        const char* reply;
        const char* message; // "" for success
        int32_t code;
    } cases[] = {
        {"HTTP/1.0 200 OK\n\n", "", 0},
        {"HTTP/1.0 200 OK\n\nOK", "OK", 0},
        // A reply cut before the body it announced is no acceptance, whatever its status.
        {"HTTP/1.0 200 OK\nContent-Length: 40\n\n", "HTTP reply is incomplete.", 513},
        {"HTTP/1.0 200 OK\nContent-Length: 40\n\nOK", "HTTP reply is incomplete.", 513},
        {"HTTP/1.0 500 Internal Server Error\n\nDatabase down", "Database down", 0},
        {"HTTP/1.0 404 Not Found\n\n", "The server did not accept the form (HTTP status 404).", 513},
        {"HTTP/1.0 500 Internal Server Error\n\n", "The server did not accept the form (HTTP status 500).",
         513},
    };
    for (const Case& c : cases) {
        FormServer form({c.reply});
        int32_t code = -1;
        EXPECT_EQ(c.message, ThrownMessage(
                                 [&] {
                                     ZSendFeedback(form.Url(), ZString("Note"), ZString("1"), ZString("text"),
                                                   ZString(""));
                                 },
                                 &code))
            << c.reply;
        // On success nothing is thrown, so there is no code to compare.
        if (*c.message) {
            EXPECT_EQ(c.code, code) << c.reply;
        }
        form.Finish();
    }
}

TEST(FormReply, RedirectIsFollowedOnceWithTheBody) {
    // The Location is relative, so it has to be resolved against the form's address to reach the
    // same server again.
    FormServer form({"HTTP/1.0 302 Found\nLocation: again\n\n", "HTTP/1.0 200 OK\n\n"});
    ZSendFeedback(form.Url(), ZString("Note"), ZString("1"), ZString("text"), ZString(""));
    std::vector<std::string> got = form.Finish();
    ASSERT_EQ(2u, got.size());
    // The second request must carry the form fields again, not turn into a request without a body.
    EXPECT_EQ(nettest::FormFields(got[0]), nettest::FormFields(got[1]));

    // Redirects beyond the one allowed, with nothing to say, are no success.
    FormServer loop({"HTTP/1.0 302 Found\nLocation: a\n\n", "HTTP/1.0 302 Found\nLocation: b\n\n"});
    // The second 302 is taken as the final answer. Its body is empty, so the status supplies the
    // message.
    EXPECT_EQ("The server did not accept the form (HTTP status 302).", ThrownMessage([&] {
                  ZSendFeedback(loop.Url(), ZString("Note"), ZString("1"), ZString("text"), ZString(""));
              }));
    loop.Finish();
}

TEST(FormPreset, SubmissionCarriesTextAndHexDocument) {
    FormServer form({"HTTP/1.0 200 OK\n\n"});
    ZXmlItem preset;
    preset.SetName(ZString("preset"));
    preset.AddSubItem(ZString("band"));
    ZPresetSubmissionTexts texts;
    texts.name = ZString("Warm");
    texts.note = ZString("Soft top");
    ZSubmitPreset(preset, form.Url(), ZString("Preset"), ZString("777"), ZString("Warm.xml"), texts);
    std::vector<std::string> got = form.Finish();
    ASSERT_EQ(1u, got.size());
    Fields fields = nettest::FormFields(got[0]);
    ASSERT_EQ(6u, fields.size());
    EXPECT_EQ("email", fields[0].first);
    EXPECT_EQ("", fields[0].second);
    // Only the name and the note were filled in, so no lines appear for the other two texts.
    EXPECT_EQ("TESTING PRESET\nName: Warm\nNotes: Soft top\n", fields[1].second);
    EXPECT_EQ("Preset", fields[2].second);
    // Computed with the hash function itself, so this checks which values go in; fixed digests are
    // compared in the FormNote test.
    EXPECT_EQ(Str(ZWebFormHash(ZString("777"), ZString("Preset"), ZString(""))), fields[3].second);
    // The spelling is the field name as posted, so a sender that changes it fails here.
    EXPECT_EQ((std::pair<std::string, std::string>("attachementname", "Warm.xml")), fields[4]);
    EXPECT_EQ("attachementhex", fields[5].first);
    std::string document;
    // Two hex digits make one byte: "3C" becomes "<". The i + 1 bound keeps a stray last digit
    // from being decoded on its own.
    for (size_t i = 0; i + 1 < fields[5].second.size(); i += 2)
        document += char(std::stoi(fields[5].second.substr(i, 2), nullptr, 16));
    EXPECT_EQ(0u, document.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << document;
    EXPECT_NE(std::string::npos, document.find("<band"));
}

TEST(FormPreset, TextLabelsEveryFilledEdit) {
    ZPresetSubmissionTexts texts;
    // With nothing filled in, only the heading line remains.
    EXPECT_EQ("TESTING PRESET\n", Str(ZPresetSubmissionText(texts)));
    texts.name = ZString("N");
    texts.email = ZString("e@x");
    texts.www = ZString("w");
    texts.note = ZString("n");
    EXPECT_EQ("TESTING PRESET\nName: N\nE-mail: e@x\nWWW: w\nNotes: n\n", Str(ZPresetSubmissionText(texts)));
}

TEST(FormPreset, PlainAttachmentFieldName) {
    FormServer form({"HTTP/1.0 200 OK\n\n"});
    ZPostWebForm(form.Url(), ZString("S"), ZString("1"), ZString("t"), ZString("e"), ZString("a.txt"),
                 ZString("plain"), false);
    // Finish returns a temporary vector; FormFields works on its first request before that vector
    // is destroyed at the end of the statement.
    Fields fields = nettest::FormFields(form.Finish()[0]);
    ASSERT_EQ(6u, fields.size());
    // With false as the last argument the content is posted as it is, under a name without the
    // "hex" ending used for the preset.
    EXPECT_EQ((std::pair<std::string, std::string>("attachement", "plain")), fields[5]);
}

} // namespace
