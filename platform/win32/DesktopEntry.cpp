/*
 * Turns a link into the text of a desktop entry and puts that text on disk in one step.
 * ZWriteDesktopLink takes the whole text from ZDesktopLinkText, which chooses the entry type by
 * looking at the target on disk at that moment, so the same link can give another type once its
 * target exists or becomes executable. Program arguments pass through two layers, quoting for Exec
 * first and value escaping second, because a reader undoes them in the reverse order. The counter
 * for temporary names is the only state kept between calls.
 */
#include "platform/win32/DesktopEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// stat follows symbolic links, so a link to a program counts as one; a single execute bit, whoever
// it is for, is enough.
bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

std::string ZDesktopEscapeValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); i++) {
        char c = value[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else if (uint8_t(c) < 32 || c == 127)
            continue; // other control characters have no escape: left out
        else
            out += c;
    }
    return out;
}

std::string ZDesktopExecArgument(const std::string& argument) {
    static const char reserved[] = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument is quoted too, or it would vanish between two blanks. The length leaves
    // out the closing zero byte of the array.
    bool quote =
        argument.empty() || argument.find_first_of(reserved, 0, sizeof(reserved) - 1) != std::string::npos;
    std::string out;
    if (quote) out += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
        if (c == '%') out += '%';
    }
    if (quote) out += '"';
    return out;
}

std::string ZDesktopFileURL(const std::string& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (char c : path) {
        uint8_t b = uint8_t(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~' || b == '/') {
            out += c;
        } else {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out;
}

std::string ZDesktopLinkText(const ZDesktopLink& link) {
    std::string text = "[Desktop Entry]\n";
    bool web = link.Target.find("://") != std::string::npos;
    if (!web && IsExecutableFile(link.Target)) {
        // An argument a\b becomes "a\\b" here, and the value escaping below doubles both
        // backslashes again, giving four.
        std::string exec = ZDesktopExecArgument(link.Target);
        for (const std::string& argument : link.Arguments)
            exec += " " + ZDesktopExecArgument(argument);
        text += "Type=Application\n";
        text += "Name=" + ZDesktopEscapeValue(link.Name) + "\n";
        text += "Comment=" + ZDesktopEscapeValue(link.Comment) + "\n";
        text += "Exec=" + ZDesktopEscapeValue(exec) + "\n";
        text += "Path=" + ZDesktopEscapeValue(FolderOf(link.Target)) + "\n";
        return text;
    }
    text += "Type=Link\n";
    text += "Name=" + ZDesktopEscapeValue(link.Name) + "\n";
    text += "Comment=" + ZDesktopEscapeValue(link.Comment) + "\n";
    text += "URL=" + ZDesktopEscapeValue(web ? link.Target : ZDesktopFileURL(link.Target)) + "\n";
    return text;
}

int ZWriteDesktopLink(const std::string& file, const ZDesktopLink& link) {
    struct stat info;
    // lstat looks at the name itself, so a symbolic link gives EEXIST instead of being replaced. A
    // missing file makes lstat fail and the write goes on.
    if (lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? EISDIR : EEXIST;
    static std::atomic<unsigned> counter{0};
    // The temporary file lies in the folder of the final one, since rename can't cross file
    // systems.
    std::string temporary = file + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    std::string text = ZDesktopLinkText(link);
    size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = put < 0 ? errno : EIO;
            break;
        }
        done += size_t(put);
    }
    // close can report a late write failure; an earlier error is kept, as it came first.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
}
