#pragma once
// Helpers shared by the files that implement ZFile; not for use elsewhere.

#include <string>

#include "core/ZString.h"

// The bytes a path text reaches the system as (UTF-8).
std::string ZFileSystemText(const ZString& text);
// A text the system gave (UTF-8) as a ZString.
ZString ZFileFromSystemText(const char* text);
// Throws ZException (code 0): the message, then " " and the system's text for error.
[[noreturn]] void ZFileThrowSystemError(const ZString& message, int error);
// True when the path names a symbolic link (not followed).
bool ZFileIsSymbolicLink(const ZString& path);
