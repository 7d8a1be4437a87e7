#include "shellui/menu/ZUpdateCheck.h"

#include <string>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "io/ZHTTPStream.h"
#include "io/ZURL.h"

bool ZReadReplyLine(ZStream& stream, ZString& line, int32_t maxBytes) {
    std::string bytes;
    bool any = false;
    uint8_t c = 0;
    while (stream.Read(&c, 1) > 0) {
        any = true;
        if (c == '\n') break;
        // The carriage return of a "\r\n" ending is no byte of the line: it may follow a line
        // that is exactly at the limit.
        const int32_t held = int32_t(bytes.size());
        if (held >= maxBytes && !(c == '\r' && held == maxBytes))
            ZThrow(ZTranslate(ZString("The server's reply has a line that is too long.")),
                   ZException::InvalidData);
        // A NUL byte would end the text early wherever it is compared or shown.
        if (c == 0) ZThrow(ZTranslate(ZString("The server's reply is not text.")), ZException::InvalidData);
        bytes += char(c);
    }
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    line = ZString();
    for (char byte : bytes)
        line += char16_t(uint8_t(byte));
    return any;
}

ZUpdateCheckAnswer ZAskForUpdate(const ZMakerServer& server, const ZString& product, const ZString& version) {
    if (!server.IsSet()) ZThrow(ZMakerServerConnectionError());
    ZHTTPStream http;
    http.Get(server.host, ZString("/updatecheck.php"),
             {{ZString("cmd"), ZString("check")}, {ZString("product"), product}}, server.port);
    // An error status still has a page whose first line is read: it is no "OK".
    http.SendRequest(1);
    ZString status, newest;
    if (!ZReadReplyLine(http, status))
        ZThrow(ZTranslate(ZString("Could not load a line from stream.")), ZException::InvalidData);
    ZUpdateCheckAnswer answer;
    if (ZString::CompareNoCase(status, ZString("OK")) != 0) return answer;
    if (!ZReadReplyLine(http, newest))
        ZThrow(ZTranslate(ZString("Could not load a line from stream.")), ZException::InvalidData);
    if (ZString::CompareNoCase(newest, version) == 0) return answer;
    answer.newer = true;
    answer.version = newest.Mid(0, ZUpdateVersionMaxLength);
    return answer;
}

ZString ZUpdateDownloadAddress(const ZMakerServer& server, const ZString& product) {
    return server.GetWebAddress(ZString("/updatecheck.php?cmd=redirect&product=") + ZURLEncode(product));
}

void ZRunUpdateCheck(const ZString& product, ZControl* owner) {
    const ZMakerServer server = ZGetMakerServer();
    ZUpdateCheckAnswer answer;
    try {
        answer = ZAskForUpdate(server, product, ZString(ZProductVersion));
    } catch (const ZException&) {
        ZErrorBox(ZContentRef(ZMakerServerConnectionError(), 24), owner);
        return;
    }
    if (!answer.newer) {
        ZInformationBox(ZContentRef(ZTranslate(ZString("No new updates have been found.")), 24), owner);
        return;
    }
    // The version is the server's text: a plain content, never markup.
    const ZString question =
        ZFormat(ZTranslate(ZString("There is a newer version {0} available. Would you like to "
                                   "proceed to the download page?")))
            .Arg(answer.version)
            .ToString();
    if (ZQuestionBox(ZContentRef(question, 24), owner, true))
        ZFile::ExecuteWWW(ZUpdateDownloadAddress(server, product));
}
