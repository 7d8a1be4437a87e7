// Dropped files from other programs: the local files of a text/uri-list, and nothing from a
// malformed one.

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/x11/X11Backend.h"

namespace {

std::vector<std::u16string> Parse(const std::string& text) {
    return win32::x11::ParseUriList(text.data(), text.size());
}

TEST(UriList, LocalFilesDecodedAndTheRestLeftOut) {
    struct Case {
        std::string text;
        std::vector<std::u16string> files;
    } cases[] = {
        {"file:///tmp/a.vpreset\r\nfile:///home/u/B%C3%A4nd%20x.vpreset\r\n",
         {u"/tmp/a.vpreset", u"/home/u/Bänd x.vpreset"}},
        {"# a comment\nfile://localhost/tmp/b\n\nhttp://example.invalid/c\nfile://otherhost/tmp/d\n",
         {u"/tmp/b"}},
        {"file:///tmp/last-line-without-end", {u"/tmp/last-line-without-end"}},
        // Malformed: bad or cut escapes, NUL, broken UTF-8, no path, nothing at all.
        {"file:///tmp/%G1\nfile:///tmp/%4\nfile:///tmp/%00x\nfile:///tmp/%C3%28\nfile://\nfile:///ok",
         {u"/ok"}},
        {std::string("file:///tmp/\xFF\xFE", 15), {}},
        {"", {}},
        {"\r\n\r\n", {}},
        {std::string(5000, '%'), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text), c.files) << c.text.substr(0, 60);
}

} // namespace
