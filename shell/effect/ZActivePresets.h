#pragma once
// The active-preset list: named whole-plug-in presets delivered with the product in the file
// "<product>presets.active" of the maker's folder, from which the editor offers a simple view.
// The shell owns the list (ZActivePresets.cpp also holds the shell's operations on it); the
// program only reads the file.

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZCaptionButton;
class ZControl;
class ZXmlItem;

struct ZActivePresetEntry {
    ZString name;
    ZString content; // the preset's XML as hexadecimal text, zlib-compressed or plain
};

class ZActivePresetList {
public:
    // The editor controls of the list's views.
    static constexpr int32_t ControlCount = 8;

    // "<product>presets.active" in the maker's folder of the user's application data.
    static ZString GetFileName(const ZString& product);

    // Appends the file's "preset" items behind the entries there are, each named the root's
    // "NamePrefix" directly followed by its "Name". False when the file is missing or cannot be
    // read; a file that exists but cannot be read is reported and left as it is.
    bool ReadFile(const ZString& path);
    // Parses an entry's content into item: hexadecimal, then zlib-compressed or plain XML, neither
    // above the host state's size limit. Throws ZException when it is no such document; the item
    // is filled only from a complete one.
    static void Decode(const ZString& content, ZXmlItem& item);

    int32_t GetCount() const { return int32_t(entries_.size()); }
    const ZActivePresetEntry& Get(int32_t i) const { return entries_[size_t(i)]; }
    void Add(const ZString& name, const ZString& content) { entries_.push_back({name, content}); }
    void Clear() { entries_.clear(); }

    ZControl* controls[ControlCount] = {};
    // One further editor object whose flag bit 0 follows the edit mode, when the editor keeps one
    // there (forgotten with the controls).
    ZCaptionButton* editModeFlagTarget = nullptr;

private:
    std::vector<ZActivePresetEntry> entries_;
};
