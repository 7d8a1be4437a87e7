#pragma once
// Shell links as desktop entries (the freedesktop.org desktop entry format, version 1.5): the
// stand-in for the shell link object and for Internet shortcut files. Texts are UTF-8.

#include <string>
#include <vector>

struct ZDesktopLink {
    std::string Name;                   // shown name
    std::string Comment;                // description
    std::string Target;                 // an address with "://", or an absolute path
    std::vector<std::string> Arguments; // for a program target
};

// The file text of a link: a target with "://" gives Type=Link with URL=target; an executable
// file Type=Application with Exec (the target and the arguments, each quoted where the
// desktop entry format asks and "%" doubled) and Path (the target's folder); any other path
// Type=Link with a file:// URL of the percent-encoded path. Every value is escaped (backslash, line
// breaks, tabs, a leading blank), so no text can add keys or sections.
std::string ZDesktopLinkText(const ZDesktopLink& link);
// One argument of an Exec key, quoted when it holds a reserved character (before the general
// escaping of the value).
std::string ZDesktopExecArgument(const std::string& argument);
// A string value escaped by the desktop entry format's rules.
std::string ZDesktopEscapeValue(const std::string& value);
// "file://" and the path with every byte but unreserved characters and "/" percent-encoded.
std::string ZDesktopFileURL(const std::string& path);
// Writes the link's text to file through a temporary file renamed over it (an existing entry
// is replaced, a folder of that name is not). 0 on success, else the errno of the failure.
int ZWriteDesktopLink(const std::string& file, const ZDesktopLink& link);
