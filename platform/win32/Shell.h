#pragma once
// The shell's file information: the icon of a file or folder. Folders (paths ending in a
// backslash that name a folder) and files get built-in 16 x 16 icons; a path that names nothing
// on disk gets none.

#include "platform/win32/WinDef.h"

constexpr UINT SHGFI_ICON = 0x100;
constexpr UINT SHGFI_SMALLICON = 0x1;

struct SHFILEINFOW {
    HICON hIcon = nullptr;
    int iIcon = 0;
    DWORD dwAttributes = 0;
    WCHAR szDisplayName[260] = {};
    WCHAR szTypeName[80] = {};
};

// Fills info->hIcon with a new icon (the caller destroys it) when flags ask for SHGFI_ICON and
// the path exists; answers non-zero then, else 0.
UINT_PTR SHGetFileInfoW(const WCHAR* path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags);

// For tests: the flags of the last SHGetFileInfoW call.
UINT ShellLastFileInfoFlags();
