#pragma once
// The update check: a GET of "/updatecheck.php?cmd=check&product=<product>" on the maker's
// server, answered with plain text lines: the status word ("OK" when the server knows the
// product, any case) and the newest version. Further lines are ignored.
//
// The reply is outside input: each line it takes is read up to 256 bytes (a longer one fails
// like a lost connection), and the version is cut to 32 characters and only ever shown as plain
// text.

#include <cstdint>

#include "core/ZString.h"
#include "shellui/menu/ZMakerAddresses.h"

class ZControl;
class ZStream;

struct ZUpdateCheckAnswer {
    bool newer = false; // the server names another version than the product's
    ZString version;    // the version it names (at most 32 characters)
};

constexpr int32_t ZUpdateReplyMaxLineBytes = 256;
constexpr int32_t ZUpdateVersionMaxLength = 32;

// The next line of a reply: its bytes up to the line feed (one carriage return before it
// dropped, not counted), each byte one character. False at the end of the reply with nothing
// read; throws "The server's reply has a line that is too long." (code 256) past maxBytes and
// "The server's reply is not text." for a NUL byte.
bool ZReadReplyLine(ZStream& stream, ZString& line, int32_t maxBytes = ZUpdateReplyMaxLineBytes);

// Asks the server. Throws ZException for no server, no connection, an HTTP failure, a reply
// shorter than the lines it needs, or a line that is too long. A first line other than "OK" is
// no newer version, whatever the status.
ZUpdateCheckAnswer ZAskForUpdate(const ZMakerServer& server, const ZString& product, const ZString& version);

// The address of the download page: "/updatecheck.php?cmd=redirect&product=" and the product.
ZString ZUpdateDownloadAddress(const ZMakerServer& server, const ZString& product);

// The main menu's command: the answer as an information box or as the question whether to open
// the download page (which Yes opens), every failure as the connection error; all over owner.
void ZRunUpdateCheck(const ZString& product, ZControl* owner);
