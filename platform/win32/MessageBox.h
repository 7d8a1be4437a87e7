#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The system message box. There is no desktop to show it on, so the text goes to
// standard error as UTF-8 and every call is kept in a recorder that tests read.
// The box is only used where nothing else can report (fatal errors), so it never
// blocks: it answers IDOK at once.

typedef void* HWND;

constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr uint32_t MB_ICONQUESTION = 0x00000020;
constexpr uint32_t MB_ICONWARNING = 0x00000030;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;

// text and caption may be null (a null caption is the system's default).
int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, uint32_t type);

// One recorded call.
struct Win32MessageBoxRecord {
    HWND Owner = nullptr;
    std::u16string Text;
    std::u16string Caption;
    bool HasCaption = false;
    uint32_t Type = 0;
};

// The calls recorded so far, oldest first, and a way to forget them.
std::vector<Win32MessageBoxRecord> Win32GetMessageBoxRecords();
void Win32ClearMessageBoxRecords();
