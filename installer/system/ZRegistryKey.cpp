/*
 * Wraps the Windows registry calls around one owned handle: names and texts become NUL-terminated
 * UTF-16 for the call, and a result other than ERROR_SUCCESS turns into an exception through Fail.
 * Open and Create swap the new handle in through Hold, and Close or the destructor gives it back.
 * Values are read and written on the held key, so Open or Create has to come first.
 */
#include "installer/system/ZRegistryKey.h"

#include <cstring>
#include <vector>

#include "core/ZException.h"

namespace {

// The text as NUL-terminated UTF-16.
ZBuffer Units(const ZString& text) {
    return text.ToUTF16(true);
}

const char16_t* UnitsOf(const ZBuffer& buffer) {
    return reinterpret_cast<const char16_t*>(buffer.GetData());
}

[[noreturn]] void Fail(const char* what, const ZString& name) {
    ZThrow(ZString(what) + name + ".");
}

} // namespace

ZRegistryKey::~ZRegistryKey() {
    Close();
}

void ZRegistryKey::Hold(HKEY key) {
    // The old handle is closed before the new one is stored, so key must not be the handle already
    // held: it would be closed here and then kept.
    Close();
    key_ = key;
}

void ZRegistryKey::Open(HKEY root, const ZString& path, REGSAM access) {
    ZBuffer units = Units(path);
    // The new key goes into a local first. A failed open leaves the held key as it was, and root
    // may be the held key itself, because that one is closed only in Hold.
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, UnitsOf(units), 0, access, &opened) != ERROR_SUCCESS)
        Fail("Cannot open registry key ", path);
    Hold(opened);
}

void ZRegistryKey::Create(HKEY parent, const ZString& name) {
    ZBuffer units = Units(name);
    HKEY created = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(parent, UnitsOf(units), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &created, &disposition) != ERROR_SUCCESS)
        Fail("Cannot create registry key ", name);
    Hold(created);
}

void ZRegistryKey::DeleteSubKey(HKEY key, const ZString& name) {
    ZBuffer units = Units(name);
    if (RegDeleteKeyW(key, UnitsOf(units)) != ERROR_SUCCESS) Fail("Cannot delete registry key ", name);
}

ZString ZRegistryKey::GetValue(const ZString& name) {
    ZBuffer units = Units(name);
    DWORD size = 0;
    // A null buffer asks for the byte count only; the second call fetches the bytes and sets size
    // again. A value that grew in between fails there instead of being cut.
    if (RegQueryValueExW(key_, UnitsOf(units), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        Fail("Cannot get registry value ", name);
    // Two more bytes, set to zero, end a string whose stored bytes lack their NUL.
    std::vector<uint8_t> data(size_t(size) + 2, 0);
    DWORD type = 0;
    if (RegQueryValueExW(key_, UnitsOf(units), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        Fail("Cannot get registry value ", name);
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ: {
        // The first string: up to the first NUL unit (an odd byte count is cut to whole units).
        std::vector<char16_t> text(size / 2 + 1, u'\0');
        std::memcpy(text.data(), data.data(), (size / 2) * 2);
        return ZString(text.data());
    }
    case REG_DWORD: {
        uint32_t value = 0;
        // Fewer than 4 stored bytes leave the rest of value zero: 05 01 alone reads as 261 on a
        // little-endian machine.
        std::memcpy(&value, data.data(), size < 4 ? size : 4);
        return ZString::FromUInt64(value);
    }
    case REG_QWORD: {
        uint64_t value = 0;
        std::memcpy(&value, data.data(), size < 8 ? size : 8);
        return ZString::FromUInt64(value);
    }
    default:
        return ZString();
    }
}

void ZRegistryKey::SetDWordValue(const ZString& name, uint32_t value) {
    ZBuffer units = Units(name);
    if (RegSetValueExW(key_, UnitsOf(units), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) !=
        ERROR_SUCCESS)
        Fail("Cannot set registry value ", name);
}

void ZRegistryKey::SetStringValue(const ZString& name, const ZString& text) {
    ZBuffer units = Units(name);
    ZBuffer data = text.ToUTF16(true); // 2 x length + 2 bytes
    // The size counts the closing NUL: "ab" is stored with 6 bytes.
    if (RegSetValueExW(key_, UnitsOf(units), 0, REG_SZ, static_cast<const BYTE*>(data.GetData()),
                       DWORD(data.GetSize())) != ERROR_SUCCESS)
        Fail("Cannot set registry value ", name);
}

void ZRegistryKey::Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
}
