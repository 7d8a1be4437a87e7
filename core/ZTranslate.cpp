/*
 * Keeps translations in 256 hash buckets, each a sorted vector searched by halving. Add and Lookup
 * choose the bucket through BucketOf and order entries through CompareKeys, so a change to either
 * function affects both. ZTranslate loads the installed dictionary from an atomic pointer and
 * returns the text itself when there is none.
 */
#include "core/ZTranslate.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<ZTranslationDictionary*> InstalledDictionary{nullptr};

// Entries of a bucket are ordered by text, then context, without regard to case or accents.
int32_t CompareKeys(const ZString& text, const ZString& context, const ZString& entryText,
                    const ZString& entryContext) {
    const int32_t byText = ZString::CompareNoCase(text, entryText);
    return byText ? byText : ZString::CompareNoCase(context, entryContext);
}

} // namespace

ZTranslationDictionary::ZTranslationDictionary() = default;
ZTranslationDictionary::~ZTranslationDictionary() = default;

uint32_t ZTranslationDictionary::BucketOf(const ZString& text, const ZString& context) {
    // A text equal to its context cancels out and lands in bucket 0.
    return (context.HashNoCase() ^ text.HashNoCase()) & 0xFF;
}

void ZTranslationDictionary::Add(const ZString& text, const ZString& context, const ZString& translation) {
    std::vector<Entry>& bucket = buckets_[BucketOf(text, context)];
    // The 0 is a dummy search value; the lambda compares with the captured key instead.
    auto at = std::lower_bound(bucket.begin(), bucket.end(), 0, [&](const Entry& entry, int) {
        return CompareKeys(entry.text, entry.context, text, context) < 0;
    });
    if (at != bucket.end() && CompareKeys(text, context, at->text, at->context) == 0)
        at->translation = translation;
    else
        bucket.insert(at, Entry{text, context, translation});
}

ZString ZTranslationDictionary::Lookup(const ZString& text, const ZString& context) const {
    const std::vector<Entry>& bucket = buckets_[BucketOf(text, context)];
    // An empty bucket gives hi = -1, so the loop is skipped.
    int32_t lo = 0, hi = int32_t(bucket.size()) - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const int32_t order =
            CompareKeys(text, context, bucket[size_t(mid)].text, bucket[size_t(mid)].context);
        if (order == 0) return bucket[size_t(mid)].translation;
        if (order < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return text;
}

ZTranslationDictionary* ZGetTranslationDictionary() {
    return InstalledDictionary.load(std::memory_order_acquire);
}

void ZSetTranslationDictionary(ZTranslationDictionary* dictionary) {
    // The release store pairs with the acquire load above, so a thread that sees the pointer also
    // sees entries added before it.
    InstalledDictionary.store(dictionary, std::memory_order_release);
}

ZString ZTranslate(const ZString& text, const ZString& context) {
    // One load serves both the test and the call, so a change in between cannot turn the pointer
    // null.
    const ZTranslationDictionary* dictionary = ZGetTranslationDictionary();
    return dictionary ? dictionary->Lookup(text, context) : text;
}
