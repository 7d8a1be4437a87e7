#include "core/ZArena.h"

#include <cstdlib>
#include <cstring>

#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {

// Blocks start small, so a small document costs little, and double up to a size at which the
// calls to the system no longer count.
constexpr size_t FirstBlockBytes = 16 * 1024;
constexpr size_t LargestBlockBytes = 1024 * 1024;

} // namespace

ZArena::~ZArena() {
    while (blocks_) {
        Block* next = blocks_->next;
        std::free(blocks_);
        blocks_ = next;
    }
}

void* ZArena::AllocateSlow(size_t bytes, size_t alignment) {
    const size_t header = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (bytes > (size_t(1) << 40)) ZThrow(ZTranslate("Out of memory."));
    if (nextSize_ == 0) nextSize_ = FirstBlockBytes;
    const size_t needed = header + bytes + alignment;
    // A request larger than a quarter of a block gets a block of its own behind the current
    // one (if any), which stays the one handed out from.
    if (needed > nextSize_ / 4) {
        Block* own = static_cast<Block*>(std::malloc(needed));
        if (!own) ZThrow(ZTranslate("Out of memory."));
        own->size = needed;
        Block*& before = blocks_ ? blocks_->next : blocks_;
        own->next = before;
        before = own;
        reserved_ += needed;
        const uintptr_t start = reinterpret_cast<uintptr_t>(own) + header;
        return reinterpret_cast<void*>((start + (alignment - 1)) & ~uintptr_t(alignment - 1));
    }
    size_t size = nextSize_;
    while (size < needed)
        size *= 2;
    Block* block = static_cast<Block*>(std::malloc(size));
    if (!block) ZThrow(ZTranslate("Out of memory."));
    block->size = size;
    block->next = blocks_;
    blocks_ = block;
    reserved_ += size;
    if (nextSize_ < LargestBlockBytes) nextSize_ *= 2;
    cursor_ = reinterpret_cast<char*>(block) + header;
    end_ = reinterpret_cast<char*>(block) + size;
    return Allocate(bytes, alignment);
}

void ZArena::Reset() noexcept {
    Block* largest = nullptr;
    for (Block* block = blocks_; block; block = block->next)
        if (!largest || block->size > largest->size) largest = block;
    while (blocks_) {
        Block* next = blocks_->next;
        if (blocks_ != largest) std::free(blocks_);
        blocks_ = next;
    }
    reserved_ = 0;
    cursor_ = end_ = nullptr;
    if (!largest) return;
    const size_t header = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    largest->next = nullptr;
    blocks_ = largest;
    reserved_ = largest->size;
    cursor_ = reinterpret_cast<char*>(largest) + header;
    end_ = reinterpret_cast<char*>(largest) + largest->size;
}
