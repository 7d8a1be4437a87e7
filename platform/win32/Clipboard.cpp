/*
 * Keeps a process-wide clipboard in one mutex-guarded store that owns a global memory block per
 * format. A thread opens it, empties, sets or gets, and closes; those middle calls fail unless
 * that thread is the opener. Changes only raise a flag, and closing then calls the X11 back end.
 * The functions in namespace win32 skip the opener check and rely on the mutex alone. Since the
 * mutex is not recursive, it is released around the X11 calls.
 */
#include "platform/win32/Clipboard.h"

#include <cstring>
#include <vector>

#include "platform/win32/ClipboardStore.h"
#include "platform/win32/x11/X11Backend.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct ClipboardStore {
    std::mutex lock;
    // Names folded to upper case, mapped to their numbers.
    std::map<std::u16string, UINT> formats;
    // The names as first registered, by number.
    std::map<UINT, std::u16string> names;
    // Whether the content changed while the clipboard was open (the X11 selection is claimed on
    // closing then).
    bool changed = false;
    // Wider than 16 bits so that it can reach 0x10000, which means that all 16384 numbers from
    // 0xC000 to 0xFFFF are used up.
    UINT nextFormat = CF_FIRSTREGISTERED;
    std::map<UINT, HGLOBAL> data;
    bool open = false;
    std::thread::id opener;
};

// Never destroyed, like the system's clipboard: it outlives every static object
// that might still touch it at exit.
ClipboardStore& Store() {
    static ClipboardStore* store = new ClipboardStore;
    return *store;
}

std::u16string FoldName(const char16_t* name) {
    std::u16string folded;
    for (; *name; ++name) {
        char16_t c = *name;
        // Only a to z are folded; accented letters of different case stay different names.
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        folded.push_back(c);
    }
    return folded;
}

// Caller holds the store lock.
bool HeldByCaller(const ClipboardStore& store) {
    return store.open && store.opener == std::this_thread::get_id();
}

} // namespace

UINT RegisterClipboardFormatW(const char16_t* name) {
    if (!name || !*name) {
        errno = EINVAL;
        return 0;
    }
    std::u16string folded = FoldName(name);
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    auto found = store.formats.find(folded);
    if (found != store.formats.end()) return found->second;
    if (store.nextFormat > 0xFFFF) {
        errno = ENOSPC;
        return 0;
    }
    UINT format = store.nextFormat++;
    store.formats.emplace(std::move(folded), format);
    store.names.emplace(format, name);
    return format;
}

// The inner block drops the mutex before the fetch, while the open flag already keeps other
// threads out with EBUSY.
BOOL OpenClipboard(HWND) {
    {
        ClipboardStore& store = Store();
        std::lock_guard<std::mutex> guard(store.lock);
        if (store.open && store.opener != std::this_thread::get_id()) {
            errno = EBUSY;
            return 0;
        }
        // Opens are not counted: a repeated one skips the fetch, and a single close ends them all.
        if (store.open) return 1;
        store.open = true;
        store.opener = std::this_thread::get_id();
        store.changed = false;
    }
    // Another program's content, when it owns the X11 selection.
    win32::x11::FetchClipboard();
    return 1;
}

BOOL CloseClipboard() {
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    if (!HeldByCaller(store)) {
        errno = EPERM;
        return 0;
    }
    store.open = false;
    store.opener = std::thread::id();
    // Copied and reset before the mutex is dropped, because another thread may open the clipboard
    // and raise the flag anew during the claim.
    const bool changed = store.changed;
    store.changed = false;
    if (changed) {
        store.lock.unlock();
        win32::x11::ClaimClipboard();
        // Locked again because guard unlocks the mutex when the function returns.
        store.lock.lock();
    }
    return 1;
}

BOOL EmptyClipboard() {
    ClipboardStore& store = Store();
    std::map<UINT, HGLOBAL> dropped;
    {
        std::lock_guard<std::mutex> guard(store.lock);
        if (!HeldByCaller(store)) {
            errno = EPERM;
            return 0;
        }
        // Taken out under the mutex and freed after it is released, so that other threads do not
        // wait for the frees.
        dropped.swap(store.data);
        store.changed = true;
    }
    for (auto& entry : dropped)
        GlobalFree(entry.second);
    return 1;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
    ClipboardStore& store = Store();
    HGLOBAL replaced = nullptr;
    {
        std::lock_guard<std::mutex> guard(store.lock);
        if (!HeldByCaller(store)) {
            errno = EPERM;
            return nullptr;
        }
        // Only real global blocks are taken, since the clipboard frees what it holds.
        errno = 0;
        // GlobalSize returns 0 for an empty block as well as for a bad handle; errno, cleared just
        // before, tells them apart. On failure the caller still owns mem.
        if (format == 0 || !mem || (GlobalSize(mem) == 0 && errno == EINVAL)) {
            errno = EINVAL;
            return nullptr;
        }
        HGLOBAL& slot = store.data[format];
        // Setting the same handle again must not free it. For a new format the slot starts as
        // null, so nothing is freed.
        if (slot != mem) replaced = slot;
        slot = mem;
        store.changed = true;
    }
    if (replaced) GlobalFree(replaced);
    return mem;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    if (!HeldByCaller(store)) {
        errno = EPERM;
        return nullptr;
    }
    auto found = store.data.find(format);
    if (found == store.data.end()) {
        errno = ENODATA;
        return nullptr;
    }
    // The handle stays valid only until its format is replaced or the clipboard is emptied, so the
    // caller must not free it.
    return found->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    // Answers from the store as it stands, without fetching from X11.
    return store.data.count(format) ? 1 : 0;
}

namespace win32 {

// Copies the bytes out under the mutex, so the result stays usable after the blocks are freed.
// Blocks that cannot be locked are left out.
std::vector<std::pair<UINT, std::string>> ClipboardSnapshot() {
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    std::vector<std::pair<UINT, std::string>> out;
    for (auto& [format, mem] : store.data) {
        const SIZE_T size = GlobalSize(mem);
        const char* bytes = static_cast<const char*>(GlobalLock(mem));
        if (!bytes) continue;
        out.emplace_back(format, std::string(bytes, size));
        GlobalUnlock(mem);
    }
    return out;
}

// Empty for numbers that were never registered, among them predefined ones such as CF_TEXT.
std::u16string ClipboardFormatName(UINT format) {
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    auto found = store.names.find(format);
    return found == store.names.end() ? std::u16string() : found->second;
}

std::vector<std::pair<UINT, std::u16string>> ClipboardFormatNames() {
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    return {store.names.begin(), store.names.end()};
}

// Builds every block before touching the store, so a failed allocation leaves the old content
// intact.
bool ClipboardReplace(const std::vector<std::pair<UINT, std::string>>& content) {
    std::vector<std::pair<UINT, HGLOBAL>> blocks;
    for (const auto& [format, bytes] : content) {
        // Asks for at least one byte, because a movable block of size 0 has no memory to lock.
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
        if (!mem) break;
        char* p = static_cast<char*>(GlobalLock(mem));
        if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(mem);
        blocks.emplace_back(format, mem);
    }
    // Fewer blocks than entries means that the loop stopped early.
    if (blocks.size() != content.size()) {
        for (auto& b : blocks)
            GlobalFree(b.second);
        return false;
    }
    ClipboardStore& store = Store();
    std::map<UINT, HGLOBAL> dropped;
    {
        std::lock_guard<std::mutex> guard(store.lock);
        // The changed flag stays as it was, so this replacement alone does not make CloseClipboard
        // claim the selection.
        dropped.swap(store.data);
        for (auto& b : blocks)
            store.data[b.first] = b.second;
    }
    for (auto& entry : dropped)
        GlobalFree(entry.second);
    return true;
}

} // namespace win32
