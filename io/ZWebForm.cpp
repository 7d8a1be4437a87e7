/*
 * Turns a note or a preset into HTTP form fields, posts them and throws unless the answer is an
 * accepted, empty one. A preset runs from XML item to memory stream to hexadecimal text, while a
 * note goes in as it is; both end in the same post. Nothing is kept between calls.
 */
#include "io/ZWebForm.h"

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "io/ZHTTPStream.h"
#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/ZURL.h"
#include "io/ZXmlItem.h"

// The three texts are joined without a separator, so the receiver has to join them in the same
// order to get the same digest.
ZString ZWebFormHash(const ZString& token, const ZString& subject, const ZString& email) {
    ZBuffer bytes = (token + subject + email).ToAscii();
    ZMD5Stream md5;
    md5.Write(bytes.GetData(), bytes.GetSize());
    md5.Finish();
    return md5.GetDigestAsHex();
}

void ZPostWebForm(const ZString& url, const ZString& subject, const ZString& token, const ZString& text,
                  const ZString& email, const ZString& attachmentName, const ZString& attachment,
                  bool attachmentIsHex) {
    ZHTTPStream::FieldList fields;
    fields.push_back({ZString("email"), email});
    fields.push_back({ZString("text"), text});
    fields.push_back({ZString("subject"), subject});
    fields.push_back({ZString("hash"), ZWebFormHash(token, subject, email)});
    // The name decides whether an attachment is sent: without one the attachment text is ignored,
    // whatever it holds.
    if (!attachmentName.IsEmpty()) {
        fields.push_back({ZString("attachementname"), attachmentName});
        fields.push_back({attachmentIsHex ? ZString("attachementhex") : ZString("attachement"), attachment});
    }

    ZString host, path;
    uint16_t port = 80;
    ZParseURL(url, host, path, port);
    ZHTTPStream http;
    http.Post(host, path, fields, port);
    bool accepted = http.SendRequest(1);
    // The body is read before the status is judged, so the server's own words win: "Bad hash" is
    // thrown as it stands with status 500 and with status 200 alike.
    ZString reply = http.ReadAllText(false);
    if (!reply.IsEmpty()) ZThrow(reply, ZException::General);
    // An error page without text (or a redirect not followed) is no success.
    if (!accepted)
        ZThrow(ZFormat(ZTranslate("The server did not accept the form (HTTP status {0})."))
                   .Arg(http.GetStatus())
                   .ToString(),
               ZException::HTTP);
}

void ZSendFeedback(const ZString& url, const ZString& subject, const ZString& token, const ZString& note,
                   const ZString& email) {
    if (note.IsEmpty()) ZThrow(ZTranslate("You did not specify any note."), ZException::General);
    ZPostWebForm(url, subject, token, note, email, ZString(), ZString(), false);
}

ZString ZPresetSubmissionText(const ZPresetSubmissionTexts& texts) {
    ZString text("TESTING PRESET\n");
    const struct {
        const char* label;
        const ZString* value;
    } lines[] = {
        {"Name: ", &texts.name}, {"E-mail: ", &texts.email}, {"WWW: ", &texts.www}, {"Notes: ", &texts.note}};
    // Table order is line order. A name "Pad" and a note "Soft" alone add "Name: Pad" and "Notes:
    // Soft" under the heading.
    for (const auto& line : lines) {
        if (line.value->IsEmpty()) continue;
        text += line.label;
        text += *line.value;
        text += "\n";
    }
    return text;
}

void ZPostPresetSubmission(ZStream& preset, const ZString& url, const ZString& subject, const ZString& token,
                           const ZString& attachmentName, const ZPresetSubmissionTexts& texts) {
    ZString text = ZPresetSubmissionText(texts);
    // ZSubmitPreset hands over a stream it has just written, so reading has to begin at the start
    // and not at the current position.
    ZString attachment = preset.ReadAllAsHex(true);
    ZPostWebForm(url, subject, token, text, texts.email, attachmentName, attachment, true);
}

void ZSubmitPreset(const ZXmlItem& preset, const ZString& url, const ZString& subject, const ZString& token,
                   const ZString& attachmentName, const ZPresetSubmissionTexts& texts) {
    ZMemoryStream document;
    preset.WriteToStream(document, false, ZString("utf-8"));
    ZPostPresetSubmission(document, url, subject, token, attachmentName, texts);
}
