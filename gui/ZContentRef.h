#pragma once
// A shared, reference-counted block of display content: a text and the index of the font it is
// drawn with. Copies share one block; the block goes when its last handle does.
//
// Unfinished: the content model of the control toolkit (images, icons, layout of mixed content,
// measuring and drawing) is left for the window system's owner; this holds only what values
// produce.

#include <atomic>
#include <cstdint>

#include "core/ZString.h"

class ZContentRef {
public:
    // No block: the empty content.
    ZContentRef() noexcept = default;
    // A new block with a use count of 1.
    ZContentRef(const ZString& text, int32_t font);
    ZContentRef(const ZContentRef& other) noexcept;
    ZContentRef(ZContentRef&& other) noexcept;
    ZContentRef& operator=(const ZContentRef& other) noexcept;
    ZContentRef& operator=(ZContentRef&& other) noexcept;
    ~ZContentRef();

    bool IsEmpty() const { return block_ == nullptr; }
    // The text, empty for the empty content.
    ZString GetText() const;
    // The font index, -1 for the empty content.
    int32_t GetFont() const { return block_ ? block_->font : -1; }
    // Handles sharing the block, 0 for the empty content.
    int32_t GetUseCount() const { return block_ ? block_->uses.load(std::memory_order_relaxed) : 0; }

private:
    struct Block {
        std::atomic<int32_t> uses;
        ZString text;
        int32_t font;
    };
    void Release() noexcept;

    Block* block_ = nullptr;
};
