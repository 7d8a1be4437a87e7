#pragma once
// Notes and preset proposals sent to the maker's form script as HTTP form posts.
//
// The "hash" field is an integrity marker (MD5 of token, subject and e-mail), not
// authentication: anyone who knows the token rule can make one. The fields travel as plain
// HTTP, as the receiving server speaks HTTP/1.0 only.

#include "core/ZString.h"

class ZStream;
class ZXmlItem;

// The texts of the preset submission window's edits.
struct ZPresetSubmissionTexts {
    ZString name;
    ZString email;
    ZString www;
    ZString note;
};

// Posts the form fields "email", "text", "subject", "hash" and, with an attachment name,
// "attachementname" and "attachementhex" or "attachement" (one redirect is followed).
// Success is a 2xx status with an empty body. A non-empty body is the server's error message
// (code 0); an empty body with another status throws "The server did not accept the form
// (HTTP status {0})." (code 513).
void ZPostWebForm(const ZString& url, const ZString& subject, const ZString& token, const ZString& text,
                  const ZString& email, const ZString& attachmentName, const ZString& attachment,
                  bool attachmentIsHex);
// The hash field: MD5 of token + subject + email as 8-bit text, in upper-case hexadecimal.
ZString ZWebFormHash(const ZString& token, const ZString& subject, const ZString& email);

// A note of the note window: throws "You did not specify any note." (code 0) for an empty
// note before anything goes out.
void ZSendFeedback(const ZString& url, const ZString& subject, const ZString& token, const ZString& note,
                   const ZString& email);
// "TESTING PRESET\n" and a labelled line for each filled edit.
ZString ZPresetSubmissionText(const ZPresetSubmissionTexts& texts);
// A preset proposal: the text above, and the preset stream (from its start) as hexadecimal
// attachment.
void ZPostPresetSubmission(ZStream& preset, const ZString& url, const ZString& subject, const ZString& token,
                           const ZString& attachmentName, const ZPresetSubmissionTexts& texts);
// The same with the preset item written as an indented UTF-8 document.
void ZSubmitPreset(const ZXmlItem& preset, const ZString& url, const ZString& subject, const ZString& token,
                   const ZString& attachmentName, const ZPresetSubmissionTexts& texts);
