/*
 * Serves the registry calls from a text file that is parsed into a map of keys and written back
 * whole. Apart from RegCloseKey, a call turns its handle into a path with BasePath, then builds a
 * HiveSession, which takes the file lock and loads the keys, and works on that copy in memory.
 * Changes reach the disk through Save alone, so a return before it drops them with the session.
 * FormatHive and ParseHive are the two directions of the file format and have to change together.
 * No key or value stays in memory between calls; the handle table does, guarded by handleLock.
 */
#include "platform/win32/Registry.h"
#include "platform/win32/Utf8Append.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Value {
    std::string name; // UTF-8, first spelling
    DWORD type = REG_NONE;
    // The raw bytes as the caller set them, including the NULs of strings; the readable forms
    // exist only in the file.
    std::vector<BYTE> data;
};

struct Key {
    std::string path; // full path with the root's name, first spelling of each level
    std::vector<Value> values;
};

// The keys by their lower-case full path.
using Hive = std::map<std::string, Key>;

// Holds a path and not a pointer to a Key, because each session loads its own map and the key may
// be deleted, even by another process, while the handle is open.
struct Handle {
    std::string path; // lower case
    REGSAM access = 0;
};

std::mutex handleLock;
std::map<uintptr_t, Handle> handles;
// Ids start here and grow by 16, so they are multiples of 16 and cannot equal a predefined root,
// whose values end in 1 and 2. A closed id is not handed out again, so a stale handle is reported
// as unknown instead of naming another key.
uintptr_t nextHandle = 0x10000;

// Changes ASCII letters only. That works bytewise on UTF-8, since the bytes of longer sequences
// lie outside A to Z, but letters such as Ä and ä stay different names.
std::string Lower(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return result;
}

const char* RootName(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    return nullptr;
}

// A null pointer gives an empty text, which stands for the key itself as a sub-key and for the
// unnamed value as a value name. An unpaired surrogate gives false.
bool ToUTF8(const char16_t* units, std::string& out) {
    out.clear();
    if (!units) return true;
    for (size_t i = 0; units[i]; i++) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00) {
            // Reading one unit ahead stays inside the text: the current unit is not zero, so the
            // next one is at worst the terminator, which fails this test. As an example, D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (units[i + 1] < 0xDC00 || units[i + 1] >= 0xE000) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xDC00 && c < 0xE000) {
            return false;
        }
        Win32AppendUtf8(out, c);
    }
    return true;
}

// UTF-8 to UTF-16 units (no terminator); false for a malformed text.
bool ToUTF16(const std::string& text, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        uint8_t b = uint8_t(text[i]);
        uint32_t c;
        int more;
        if (b < 0x80) {
            c = b, more = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, more = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, more = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, more = 3;
        } else {
            return false;
        }
        // The whole sequence has to lie inside the text before its following bytes are read. A
        // two-byte sequence at index 0 needs a size of at least 2.
        if (more > 0 && i + more >= text.size()) return false;
        for (int k = 1; k <= more; k++) {
            uint8_t n = uint8_t(text[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        i += more + 1;
        if (c >= 0x10000) {
            // Splits the code point into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
            // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return true;
}

std::string HiveFolder() {
    const char* config = getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute path is taken, for both variables; a relative one would make the hive
    // depend on the working directory.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = getenv("HOME");
        base = std::string(home && home[0] == '/' ? home : "/") + "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Orvanel";
}

// Makes each level in turn, for "/a/b" first "/a" and then "/a/b". The results of mkdir are not
// looked at, because existing levels fail as a matter of course; a folder that is really missing
// shows up when the lock file cannot be opened.
void MakeFolders(const std::string& folder) {
    for (size_t i = 1; i <= folder.size(); i++)
        if (i == folder.size() || folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0700);
}

// LF has to be escaped because ParseHive cuts the file at every LF before it looks at quotes.
std::string Escape(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

// Reads one quoted text at pos; false when it is malformed.
bool Unescape(const std::string& line, size_t& pos, std::string& out) {
    out.clear();
    if (pos >= line.size() || line[pos] != '"') return false;
    for (pos++; pos < line.size(); pos++) {
        char c = line[pos];
        if (c == '"') {
            pos++;
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size()) return false;
            char e = line[pos];
            if (e == 'n')
                out += '\n';
            else if (e == 'r')
                out += '\r';
            else if (e == '"' || e == '\\')
                out += e;
            else
                return false;
        } else {
            out += c;
        }
    }
    return false;
}

// The UTF-16 strings of a value's bytes: one for REG_SZ and REG_EXPAND_SZ (ending with its
// NUL), the list of a REG_MULTI_SZ (ending with an empty one); false when the bytes do not fit.
bool StringsOf(const Value& value, std::vector<std::string>& strings) {
    const std::vector<BYTE>& d = value.data;
    // An empty value or an odd number of bytes cannot be UTF-16 with its NUL, so FormatValue
    // writes it as hex.
    if (d.size() < 2 || d.size() % 2) return false;
    std::u16string units(d.size() / 2, u'\0');
    std::memcpy(units.data(), d.data(), d.size());
    if (units.back() != 0) return false;
    if (value.type == REG_MULTI_SZ) {
        if (units.size() < 2 || units[units.size() - 2] != 0) {
            // A lone NUL is taken as an empty list, the form ParseValue builds for "multi_sz:"
            // with nothing behind it.
            if (units.size() != 1) return false;
        }
    } else if (units.find(u'\0') != units.size() - 1) {
        return false;
    }
    strings.clear();
    size_t start = 0;
    // Leaves the NUL that closes a list out of the walk. For the units a 0 b 0 0 the end is 4, so
    // strings start at 0 and 2 and the loop stops at 4.
    size_t end = value.type == REG_MULTI_SZ ? (units.size() == 1 ? 0 : units.size() - 1) : units.size();
    while (start < end) {
        size_t nul = units.find(u'\0', start);
        std::string text;
        if (!ToUTF8(units.substr(start, nul - start).c_str(), text)) return false;
        strings.push_back(text);
        start = nul + 1;
    }
    return true;
}

// Picks the readable form only when the bytes fit the type; otherwise control falls through to
// hex, which keeps type and bytes exactly. A REG_DWORD of the two bytes 01 02 becomes
// hex(4):01,02, and a REG_SZ without its NUL or with an unpaired surrogate goes the same way.
std::string FormatValue(const Value& value) {
    std::string line = Escape(value.name) + "=";
    std::vector<std::string> strings;
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && StringsOf(value, strings) &&
        strings.size() == 1)
        return line + (value.type == REG_SZ ? "sz:" : "expand_sz:") + Escape(strings[0]);
    if (value.type == REG_MULTI_SZ && StringsOf(value, strings)) {
        line += "multi_sz:";
        for (size_t i = 0; i < strings.size(); i++)
            line += (i ? "," : "") + Escape(strings[i]);
        return line;
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        uint32_t v;
        std::memcpy(&v, value.data.data(), 4);
        return line + "dword:" + std::to_string(v);
    }
    if (value.type == REG_QWORD && value.data.size() == 8) {
        uint64_t v;
        std::memcpy(&v, value.data.data(), 8);
        return line + "qword:" + std::to_string(v);
    }
    line += "hex(" + std::to_string(value.type) + "):";
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < value.data.size(); i++) {
        if (i) line += ',';
        line += digits[value.data[i] >> 4];
        line += digits[value.data[i] & 15];
    }
    return line;
}

// Ignores the result of ToUTF16, so callers have to convert the text once themselves and reject it
// on failure; ParseValue does this with its "check" string.
void AppendUnits(std::vector<BYTE>& data, const std::string& text) {
    std::u16string units;
    ToUTF16(text, units);
    units += u'\0';
    const BYTE* bytes = reinterpret_cast<const BYTE*>(units.data());
    data.insert(data.end(), bytes, bytes + units.size() * 2);
}

bool ParseNumber(const std::string& text, uint64_t limit, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = uint64_t(c - '0');
        // Tests before multiplying, so the sum cannot overflow. With the limit 4294967295 and out
        // at 429496729, the digit 5 passes, while 6 lowers the bound to 429496728 and is refused.
        if (out > (limit - digit) / 10) return false;
        out = out * 10 + digit;
    }
    return true;
}

bool ParseValue(const std::string& line, Value& value) {
    size_t pos = 0;
    if (!Unescape(line, pos, value.name) || pos >= line.size() || line[pos] != '=') return false;
    // The search starts behind the quoted name and its "=", so a colon in the name does no harm.
    size_t colon = line.find(':', ++pos);
    if (colon == std::string::npos) return false;
    std::string kind = line.substr(pos, colon - pos);
    std::string rest = line.substr(colon + 1);
    value.data.clear();
    std::u16string check;
    if (kind == "sz" || kind == "expand_sz") {
        value.type = kind == "sz" ? REG_SZ : REG_EXPAND_SZ;
        std::string text;
        size_t p = 0;
        if (!Unescape(rest, p, text) || p != rest.size() || !ToUTF16(text, check)) return false;
        AppendUnits(value.data, text);
        return true;
    }
    if (kind == "multi_sz") {
        value.type = REG_MULTI_SZ;
        size_t p = 0;
        while (p < rest.size()) {
            std::string text;
            if (!Unescape(rest, p, text) || text.empty() || !ToUTF16(text, check)) return false;
            AppendUnits(value.data, text);
            if (p < rest.size() && rest[p++] != ',') return false;
            // The comma was consumed by the line before; one at the very end promises a string
            // that is not there.
            if (p == rest.size() && rest.back() == ',') return false;
        }
        // Two zero bytes are the one UTF-16 NUL that closes the list, after the NUL AppendUnits
        // gave each string.
        value.data.push_back(0);
        value.data.push_back(0);
        return true;
    }
    if (kind == "dword" || kind == "qword") {
        uint64_t number;
        bool dword = kind == "dword";
        if (!ParseNumber(rest, dword ? 0xFFFFFFFFull : ~0ull, number)) return false;
        value.type = dword ? REG_DWORD : REG_QWORD;
        value.data.resize(dword ? 4 : 8);
        if (dword) {
            uint32_t v = uint32_t(number);
            std::memcpy(value.data.data(), &v, 4);
        } else {
            std::memcpy(value.data.data(), &number, 8);
        }
        return true;
    }
    if (kind.size() > 5 && kind.compare(0, 4, "hex(") == 0 && kind.back() == ')') {
        uint64_t type;
        if (!ParseNumber(kind.substr(4, kind.size() - 5), 0xFFFFFFFFull, type)) return false;
        value.type = DWORD(type);
        // Each byte takes three characters, two digits and a comma, with no comma after the last.
        // For "0a,ff" p is 0 and then 3; an empty rest gives a value without bytes.
        for (size_t p = 0; p < rest.size(); p += 3) {
            if (p + 2 > rest.size() || (p + 2 < rest.size() && rest[p + 2] != ',')) return false;
            // A character that is not a lower-case hex digit makes find return npos, which turns
            // into -1 here and is caught below.
            int hi = std::string("0123456789abcdef").find(rest[p]);
            int lo = std::string("0123456789abcdef").find(rest[p + 1]);
            if (hi < 0 || lo < 0) return false;
            value.data.push_back(BYTE(hi * 16 + lo));
        }
        return rest.empty() || rest.back() != ',';
    }
    return false;
}

// FormatHive writes paths without escaping, so a line break in a name would split the section
// header. The cast lets the bytes of non-ASCII UTF-8 characters pass.
bool ValidKeyName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (uint8_t(c) < 32 || c == 127) return false;
    return true;
}

// Any malformed line fails the whole text, and the hive may then be partly filled; HiveSession
// clears it in that case.
bool ParseHive(const std::string& text, Hive& hive) {
    hive.clear();
    Key* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) return false; // every line ends with LF
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) return false;
            std::string path = line.substr(1, line.size() - 2);
            size_t from = 0;
            for (;;) {
                size_t sep = path.find('\\', from);
                if (!ValidKeyName(path.substr(from, sep == std::string::npos ? sep : sep - from)))
                    return false;
                if (sep == std::string::npos) break;
                from = sep + 1;
            }
            std::string lower = Lower(path);
            // Keys that differ only in case share one map entry, so a second section would merge
            // silently into the first.
            if (hive.count(lower)) return false;
            // The pointer stays valid while further keys are added, because a std::map does not
            // move its elements.
            current = &hive[lower];
            current->path = path;
            continue;
        }
        // A value line before the first section has no key to belong to.
        if (!current) return false;
        Value value;
        if (!ParseValue(line, value)) return false;
        for (const Value& other : current->values)
            if (Lower(other.name) == Lower(value.name)) return false;
        current->values.push_back(value);
    }
    return true;
}

// Sections come out in the order of the lower-case paths, values in their stored order. Blank
// lines and comments of the old file are not kept, since ParseHive skips them.
std::string FormatHive(const Hive& hive) {
    std::string text = "; Orvanel registry\n";
    for (const auto& entry : hive) {
        text += "[" + entry.second.path + "]\n";
        for (const Value& value : entry.second.values)
            text += FormatValue(value) + "\n";
    }
    return text;
}

// One call's view of the hive: the lock is held for the object's life.
class HiveSession {
public:
    explicit HiveSession(bool write) : write_(write) {
        folder_ = HiveFolder();
        path_ = folder_ + "/registry";
        // A read session makes no folders, so merely querying leaves the disk as it was when
        // nothing was ever stored.
        if (write_) MakeFolders(folder_);
        // The lock sits on a file of its own because Save replaces the hive file by rename, and a
        // lock on the replaced file would no longer hold off those who open the new one. Every
        // session opens its own descriptor, so flock also keeps threads of one process apart.
        lockFd_ = open((folder_ + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // flock works on a read-only descriptor too, so a user who may not write the lock file can
        // still lock it.
        if (lockFd_ < 0) lockFd_ = open((folder_ + "/registry.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd_ >= 0) {
            while (flock(lockFd_, write_ ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
            }
        }
        struct stat info;
        if (stat(path_.c_str(), &info) != 0) {
            parsed_ = true; // no hive yet: empty
            return;
        }
        // The mode bits are tested explicitly because renaming over a file needs write permission
        // on the folder, not on the file.
        readOnly_ = (info.st_mode & 0222) == 0;
        int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            readOnly_ = true;
            return;
        }
        std::string text;
        char buffer[65536];
        for (;;) {
            ssize_t got = read(fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                parsed_ = got == 0;
                break;
            }
            text.append(buffer, size_t(got));
        }
        close(fd);
        if (parsed_) parsed_ = ParseHive(text, hive_);
        // Drops keys read before the faulty line, so callers see no half-loaded hive.
        if (!parsed_) hive_.clear();
    }
    ~HiveSession() {
        if (lockFd_ >= 0) close(lockFd_); // releases the lock
    }
    HiveSession(const HiveSession&) = delete;
    HiveSession& operator=(const HiveSession&) = delete;

    Hive& Keys() { return hive_; }
    // Whether changes may be made at all.
    LONG Writable() const {
        // Comes before the access test, so a hive that could not be loaded reports ERROR_BADDB
        // even when it is also read-only.
        if (!parsed_) return ERROR_BADDB;
        // A read session without a lock file only means that no hive was made yet.
        if (readOnly_ || (write_ && lockFd_ < 0)) return ERROR_ACCESS_DENIED;
        return ERROR_SUCCESS;
    }
    LONG Save() {
        LONG status = Writable();
        if (status != ERROR_SUCCESS) return status;
        static std::atomic<unsigned> counter{0};
        // The process id separates processes and the counter separates saves within one; O_EXCL
        // below refuses a name that is already taken.
        std::string temporary = path_ + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
        std::string text = FormatHive(hive_);
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return errno == EACCES || errno == EROFS ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
        size_t done = 0;
        while (done < text.size()) {
            ssize_t put = write(fd, text.data() + done, text.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) break;
            done += size_t(put);
        }
        // The data is flushed before the rename, so the hive's name does not move to contents that
        // are still unwritten.
        bool ok = done == text.size() && fsync(fd) == 0;
        // close stands first in the condition so that it runs even after a failed write.
        ok = close(fd) == 0 && ok;
        if (!ok || rename(temporary.c_str(), path_.c_str()) != 0) {
            unlink(temporary.c_str());
            return ERROR_WRITE_FAULT;
        }
        return ERROR_SUCCESS;
    }

private:
    bool write_;
    std::string folder_;
    std::string path_;
    int lockFd_ = -1;
    bool parsed_ = false;
    bool readOnly_ = false;
    Hive hive_;
};

// The lower-case full path and the first-spelling path a key handle names; false for an
// unknown handle.
bool BasePath(HKEY key, std::string& path, REGSAM* access) {
    if (const char* root = RootName(key)) {
        // Roots come back in upper case, handles in lower case; callers that append sub-key names
        // pass the result through Lower first.
        path = root;
        if (access) *access = KEY_ALL_ACCESS;
        return true;
    }
    std::lock_guard<std::mutex> guard(handleLock);
    auto found = handles.find(reinterpret_cast<uintptr_t>(key));
    if (found == handles.end()) return false;
    path = found->second.path;
    if (access) *access = found->second.access;
    return true;
}

// Splits a sub-key path into names; false for an empty name or a control character.
bool SplitSubKey(const char16_t* subKey, std::vector<std::string>& names) {
    names.clear();
    std::string text;
    if (!ToUTF8(subKey, text)) return false;
    if (text.empty()) return true;
    size_t from = 0;
    for (;;) {
        size_t sep = text.find('\\', from);
        std::string name = text.substr(from, sep == std::string::npos ? sep : sep - from);
        if (!ValidKeyName(name)) return false;
        names.push_back(name);
        if (sep == std::string::npos) return true;
        from = sep + 1;
    }
}

bool IsRootPath(const std::string& lower) {
    return lower == "hkey_local_machine" || lower == "hkey_current_user";
}

// The keys every system has, whether or not the hive holds them yet.
const char* const StandardKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_CURRENT_USER\\Software",
};

const char* StandardSpelling(const std::string& lower) {
    for (const char* key : StandardKeys)
        if (Lower(key) == lower) return key;
    return nullptr;
}

bool IsBuiltIn(const std::string& lower) {
    return IsRootPath(lower) || StandardSpelling(lower) != nullptr;
}

bool KeyExists(Hive& hive, const std::string& lower) {
    return IsBuiltIn(lower) || hive.count(lower) != 0;
}

// The spelling of an existing key.
std::string Spelling(Hive& hive, const std::string& lower) {
    auto found = hive.find(lower);
    if (found != hive.end()) return found->second.path;
    if (const char* standard = StandardSpelling(lower)) return standard;
    return lower == "hkey_local_machine" ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// Writes the standard keys on the way to a key into the hive.
void Materialize(Hive& hive, const std::string& lower) {
    for (size_t sep = lower.find('\\');; sep = lower.find('\\', sep + 1)) {
        std::string level = lower.substr(0, sep);
        if (const char* standard = StandardSpelling(level))
            if (!hive.count(level)) hive[level].path = standard;
        if (sep == std::string::npos) break;
    }
}

HKEY NewHandle(const std::string& lower, REGSAM access) {
    std::lock_guard<std::mutex> guard(handleLock);
    uintptr_t id = nextHandle;
    nextHandle += 16;
    handles[id] = Handle{lower, access};
    return reinterpret_cast<HKEY>(id);
}

bool WantsWrite(REGSAM access) {
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x00010000 /* DELETE */ |
                      0x00040000 /* WRITE_DAC */ | 0x00080000 /* WRITE_OWNER */)) != 0;
}

// The pointer leads into the key's vector and holds only until a value is added.
Value* FindValue(Key& key, const std::string& name) {
    std::string lower = Lower(name);
    for (Value& value : key.values)
        if (Lower(value.name) == lower) return &value;
    return nullptr;
}

} // namespace

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM access, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string base;
    if (!BasePath(key, base, nullptr)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    if (!SplitSubKey(subKey, names)) return ERROR_FILE_NOT_FOUND;
    HiveSession hive(false);
    std::string path = Lower(base);
    for (const std::string& name : names)
        path += "\\" + Lower(name);
    // Refuses write access at opening time, before the key is looked up, so a read-only hive gives
    // ERROR_ACCESS_DENIED even for a missing key.
    if (WantsWrite(access)) {
        LONG status = hive.Writable();
        if (status != ERROR_SUCCESS) return status;
    }
    if (!KeyExists(hive.Keys(), path)) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path, access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, char16_t*, DWORD, REGSAM access, void*,
                     HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string base;
    REGSAM parentAccess = 0;
    if (!BasePath(key, base, &parentAccess)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    if (!SplitSubKey(subKey, names)) return ERROR_INVALID_PARAMETER;
    HiveSession hive(true);
    Hive& keys = hive.Keys();
    std::string lower = Lower(base);
    // The handle may be older than the deletion of its key; creating below it would leave a
    // sub-key without its parent.
    if (!KeyExists(keys, lower)) return ERROR_KEY_DELETED;
    // The first spelling of the base path.
    std::string spelled = Spelling(keys, lower);
    bool created = false;
    for (const std::string& name : names) {
        lower += "\\" + Lower(name);
        if (KeyExists(keys, lower)) {
            spelled = Spelling(keys, lower);
        } else {
            // Existing levels keep their stored spelling and only new ones take the caller's.
            // Creating "SOFTWARE\New" under HKEY_CURRENT_USER stores
            // "HKEY_CURRENT_USER\Software\New".
            spelled += "\\" + name;
            keys[lower].path = spelled;
            created = true;
        }
    }
    if (created) Materialize(keys, lower);
    if (created || WantsWrite(access)) {
        // The new keys exist only in this session's copy so far, so returning here leaves the file
        // unchanged.
        if (created && !(parentAccess & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        LONG status = created ? hive.Save() : hive.Writable();
        if (status != ERROR_SUCCESS) return status;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(lower, access);
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyW(HKEY key, const char16_t* subKey) {
    std::string base;
    REGSAM access = 0;
    if (!BasePath(key, base, &access)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    if (!SplitSubKey(subKey, names) || names.empty()) return ERROR_INVALID_PARAMETER;
    HiveSession hive(true);
    Hive& keys = hive.Keys();
    std::string lower = Lower(base);
    for (const std::string& name : names)
        lower += "\\" + Lower(name);
    if (IsBuiltIn(lower)) return ERROR_ACCESS_DENIED;
    // An unreadable hive also looks empty, so the two cases are told apart here.
    if (!keys.count(lower)) return hive.Writable() == ERROR_BADDB ? ERROR_BADDB : ERROR_FILE_NOT_FOUND;
    // A sibling whose name continues with a character below "\" can sort between a key and
    // its sub-keys: look at every key.
    for (const auto& entry : keys)
        if (entry.first.size() > lower.size() && entry.first.compare(0, lower.size() + 1, lower + "\\") == 0)
            return ERROR_ACCESS_DENIED;
    keys.erase(lower);
    return hive.Save();
}

LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    std::string path;
    REGSAM access = 0;
    if (!BasePath(key, path, &access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    std::string valueName;
    if (!ToUTF8(name, valueName)) return ERROR_FILE_NOT_FOUND;
    HiveSession hive(false);
    auto found = hive.Keys().find(path);
    // A standard key may not be in the hive yet and then simply lacks the value; an ordinary key
    // that is gone was deleted after the handle was opened.
    if (found == hive.Keys().end()) return IsBuiltIn(path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    Value* value = FindValue(found->second, valueName);
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    DWORD needed = DWORD(value->data.size());
    if (data) {
        // The type is already set at this point, so a caller whose buffer is too small learns both
        // type and size.
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed) std::memcpy(data, value->data.data(), needed);
    }
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::string path;
    REGSAM access = 0;
    if (!BasePath(key, path, &access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (size && !data) return ERROR_INVALID_PARAMETER;
    std::string valueName;
    if (!ToUTF8(name, valueName)) return ERROR_INVALID_PARAMETER;
    HiveSession hive(true);
    LONG status = hive.Writable();
    if (status != ERROR_SUCCESS) return status;
    if (IsRootPath(path)) return ERROR_ACCESS_DENIED;
    // Has to run before the lookup, which would otherwise miss a standard key that the hive does
    // not hold yet.
    if (StandardSpelling(path)) Materialize(hive.Keys(), path);
    auto found = hive.Keys().find(path);
    if (found == hive.Keys().end()) return ERROR_KEY_DELETED;
    Value* value = FindValue(found->second, valueName);
    if (!value) {
        found->second.values.push_back(Value{valueName, type, {}});
        // Taken anew from the vector, since push_back may have moved the values. An existing value
        // keeps its name's first spelling and gets only type and data replaced.
        value = &found->second.values.back();
    }
    value->type = type;
    value->data.assign(data, data + size);
    return hive.Save();
}

LONG RegCloseKey(HKEY key) {
    // Roots are not in the handle table, so closing one succeeds and changes nothing.
    if (RootName(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(handleLock);
    return handles.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
