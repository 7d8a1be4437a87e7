#pragma once
// The translation hook. No dictionary is installed by the system, so every text comes
// back as written; a dictionary, when one is installed, maps (text, context) pairs.

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZTranslationDictionary {
public:
    ZTranslationDictionary();
    ~ZTranslationDictionary();
    ZTranslationDictionary(const ZTranslationDictionary&) = delete;
    ZTranslationDictionary& operator=(const ZTranslationDictionary&) = delete;

    // Adds or replaces the translation of (text, context).
    void Add(const ZString& text, const ZString& context, const ZString& translation);
    // The translation on a hit, the text itself on a miss.
    ZString Lookup(const ZString& text, const ZString& context) const;

    static uint32_t BucketOf(const ZString& text, const ZString& context);

private:
    struct Entry {
        ZString text;
        ZString context;
        ZString translation;
    };
    std::vector<Entry> buckets_[256];
};

// The installed dictionary (null: none). The pointer is not owned here.
ZTranslationDictionary* ZGetTranslationDictionary();
void ZSetTranslationDictionary(ZTranslationDictionary* dictionary);

// The translation of a text in a context; a copy of the text when no dictionary is installed.
ZString ZTranslate(const ZString& text, const ZString& context = ZString());
