#pragma once
// The installer's owning wrapper of one registry key handle. Every failure throws ZException
// with the plain (untranslated) message of the operation.

#include <cstdint>

#include "core/ZString.h"
#include "platform/win32/Registry.h"

class ZRegistryKey {
public:
    ZRegistryKey() = default;
    ~ZRegistryKey();
    ZRegistryKey(const ZRegistryKey&) = delete;
    ZRegistryKey& operator=(const ZRegistryKey&) = delete;

    // Opens the sub-key path of root (a predefined key or the key this object holds); the held
    // key is closed once the new one is open. Look-ups pass KEY_READ. Throws "Cannot open
    // registry key " + path + ".".
    void Open(HKEY root, const ZString& path, REGSAM access = KEY_ALL_ACCESS);
    // Creates or opens the sub-key name of parent with full access and holds it. Throws
    // "Cannot create registry key " + name + ".".
    void Create(HKEY parent, const ZString& name);
    // Deletes a sub-key without sub-keys of its own. Throws "Cannot delete registry key " +
    // name + ".".
    void DeleteSubKey(HKEY key, const ZString& name);
    // The value as text: strings (an expandable one unexpanded, the first of a list), 32- and
    // 64-bit numbers in decimal, "" for every other type. Throws "Cannot get registry value " +
    // name + ".".
    ZString GetValue(const ZString& name);
    // Throw "Cannot set registry value " + name + ".".
    void SetDWordValue(const ZString& name, uint32_t value);
    void SetStringValue(const ZString& name, const ZString& text);
    void Close();

    HKEY GetHandle() const { return key_; }
    bool IsOpen() const { return key_ != nullptr; }

private:
    void Hold(HKEY key);

    HKEY key_ = nullptr;
};
