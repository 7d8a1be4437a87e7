/*
 * Answers file information queries with one of two built-in 16 by 16 icons. SHGetFileInfoW
 * converts the path with SystemPath, checks with stat that it exists, and has MakeIcon draw the
 * folder or the file picture. The flags of the latest call are kept in an atomic, which
 * ShellLastFileInfoFlags reads back.
 */
#include "platform/win32/Shell.h"
#include "platform/win32/Utf8Append.h"

#include <sys/stat.h>

#include <atomic>
#include <string>

#include "platform/win32/WinGdi.h"

namespace {

std::atomic<UINT> lastFlags{0};

// UTF-16 to UTF-8, backslashes turned back into slashes.
std::string SystemPath(const WCHAR* path) {
    std::string out;
    for (const WCHAR* p = path; *p; ++p) {
        uint32_t c = *p;
        // An unpaired surrogate is handed on as it is; p[1] is at worst the terminator.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
            ++p;
        }
        if (c == '\\') c = '/';
        Win32AppendUtf8(out, c);
    }
    return out;
}

// The two built-in pictures, one character a pixel: '.' clear, 'o' outline, 'f' fill, 'l' light.
const char* const folderPicture[16] = {
    "................", "................", ".ooooo..........", "offfffo.........",
    "offfffoooooooo..", "olllllllllllllo.", "offffffffffffo..", "offffffffffffo..",
    "offffffffffffo..", "offffffffffffo..", "offffffffffffo..", "offffffffffffo..",
    "offffffffffffo..", "oooooooooooooo..", "................", "................"};
const char* const filePicture[16] = {
    "..oooooooo......", "..olllllloo.....", "..ollllllolo....", "..ollllllollo...",
    "..ollllllooooo..", "..olffffflllo...", "..ollllllllllo..", "..olffffffffllo.",
    "..ollllllllllo..", "..olffffffffllo.", "..ollllllllllo..", "..olffffffffllo.",
    "..ollllllllllo..", "..ollllllllllo..", "..oooooooooooo..", "................"};

HICON MakeIcon(bool folder) {
    const char* const* picture = folder ? folderPicture : filePicture;
    BITMAPINFO info;
    info.bmiHeader.biWidth = 16;
    // A negative height means rows from the top down, so row 0 of the picture is row 0 in memory.
    info.bmiHeader.biHeight = -16;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!color || !bits) return nullptr;
    auto* pixels = static_cast<uint32_t*>(bits);
    const uint32_t fill = folder ? 0xFFE8B84Au : 0xFF9DB7D8u;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = picture[y][x];
            pixels[y * 16 + x] = c == 'o' ? 0xFF404040u : c == 'f' ? fill : c == 'l' ? 0xFFF4F4F4u : 0u;
        }
    ICONINFO icon;
    icon.hbmColor = color;
    HICON handle = CreateIconIndirect(&icon);
    DeleteObject(color);
    return handle;
}

} // namespace

UINT_PTR SHGetFileInfoW(const WCHAR* path, DWORD, SHFILEINFOW* info, UINT size, UINT flags) {
    // Stored before the checks, so refused calls are recorded too.
    lastFlags = flags;
    if (!path || !info || size < sizeof(SHFILEINFOW)) return 0;
    info->hIcon = nullptr;
    std::string file = SystemPath(path);
    // Read before the slashes are trimmed. The folder picture needs both a trailing separator and
    // a real directory: "C\" can get it, "C" gets the file picture.
    const bool asFolder = !file.empty() && file.back() == '/';
    while (file.size() > 1 && file.back() == '/')
        file.pop_back();
    struct stat st;
    if (file.empty() || stat(file.c_str(), &st) != 0) return 0;
    // Without SHGFI_ICON the result only says that the path exists, and hIcon stays null.
    if (!(flags & SHGFI_ICON)) return 1;
    info->hIcon = MakeIcon(asFolder && S_ISDIR(st.st_mode));
    return info->hIcon ? 1 : 0;
}

UINT ShellLastFileInfoFlags() {
    return lastFlags;
}
