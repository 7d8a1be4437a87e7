#include "platform/win32/Clipboard.h"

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
    return format;
}

BOOL OpenClipboard(HWND) {
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    if (store.open && store.opener != std::this_thread::get_id()) {
        errno = EBUSY;
        return 0;
    }
    store.open = true;
    store.opener = std::this_thread::get_id();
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
        dropped.swap(store.data);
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
        if (format == 0 || !mem || (GlobalSize(mem) == 0 && errno == EINVAL)) {
            errno = EINVAL;
            return nullptr;
        }
        HGLOBAL& slot = store.data[format];
        if (slot != mem) replaced = slot;
        slot = mem;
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
    return found->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    return store.data.count(format) ? 1 : 0;
}
