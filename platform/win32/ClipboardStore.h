#pragma once
// What the X11 back end needs of the clipboard store: its content as bytes per format, the names
// of registered formats, and replacing the content by what another program offers.

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/GlobalMemory.h"

namespace win32 {

std::vector<std::pair<UINT, std::string>> ClipboardSnapshot();
// The name a format was first registered with; empty for a standard or unknown format.
std::u16string ClipboardFormatName(UINT format);
std::vector<std::pair<UINT, std::u16string>> ClipboardFormatNames();
// All or nothing: false (and the content unchanged) when memory runs out.
bool ClipboardReplace(const std::vector<std::pair<UINT, std::string>>& content);

} // namespace win32
