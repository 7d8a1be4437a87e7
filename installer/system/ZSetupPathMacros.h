#pragma once
// The installer's path macros: the system folders, the executable extension and one macro per
// "directory" entry, each a word in braces ({programfiles}) with its value. Words match without
// regard to case; the first entry of a name takes effect.

#include <cstdint>

#include "core/ZString.h"
#include "core/ZStringList.h"

// The executable extension of this system: programs have none, so {.exe} expands to "".
extern const char* const ZExecutableExtension;

class ZSetupPathMacros {
public:
    ZSetupPathMacros() = default;

    // Rebuilds the table from scratch: the system folders 0 to 15 (a folder the system lacks
    // leaves its macro out) and {.exe}. With the 64-bit flag " (x86)" is removed from every
    // folder, in any letter case.
    void Resolve();
    // Appends {name} with its value.
    void Add(const ZString& name, const ZString& value);
    // The path with every macro replaced, pass after pass until a pass replaces nothing; text in
    // braces that names no macro stays. Throws "Could not expand the path macros of {0}." when
    // values hold their own macros and the passes would never end.
    ZString Expand(const ZString& path) const;

    void Set64Bit(bool on) { is64Bit_ = on; }
    bool Is64Bit() const { return is64Bit_; }
    int32_t GetCount() const { return names_.GetCount(); }
    const ZString& GetName(int32_t index) const { return names_[index]; }
    const ZString& GetValue(int32_t index) const { return values_[index]; }
    // For tests: the number of passes the last Expand made.
    int32_t GetLastPassCount() const { return lastPasses_; }

private:
    ZStringList names_;
    ZStringList values_;
    bool is64Bit_ = false;
    mutable int32_t lastPasses_ = 0;
};
