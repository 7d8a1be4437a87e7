#pragma once
// A block allocator for objects that live and die together, such as the items of one loaded
// XML tree: memory is handed out from large blocks in order and given back only all at once,
// by Reset or by destroying the arena. Nothing is destroyed for the caller: whoever made an
// object here runs its destructor and frees nothing. Not safe to use from two threads at once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class ZArena {
public:
    ZArena() = default;
    ~ZArena();
    ZArena(const ZArena&) = delete;
    ZArena& operator=(const ZArena&) = delete;

    // Memory for bytes at the given alignment (a power of two up to that of max_align_t);
    // throws "Out of memory." (code 0) when no block can be had.
    void* Allocate(size_t bytes, size_t alignment = alignof(std::max_align_t)) {
        uintptr_t at = (reinterpret_cast<uintptr_t>(cursor_) + (alignment - 1)) & ~uintptr_t(alignment - 1);
        if (at + bytes > reinterpret_cast<uintptr_t>(end_) || !cursor_) return AllocateSlow(bytes, alignment);
        cursor_ = reinterpret_cast<char*>(at + bytes);
        return reinterpret_cast<void*>(at);
    }

    template <class T>
    T* Make() {
        return new (Allocate(sizeof(T), alignof(T))) T;
    }

    // A copy of count units followed by a NUL unit.
    char16_t* CopyUnits(const char16_t* units, int32_t count) {
        if (count < 0) count = 0;
        char16_t* copy =
            static_cast<char16_t*>(Allocate(sizeof(char16_t) * (size_t(count) + 1), alignof(char16_t)));
        if (count > 16)
            std::memcpy(copy, units, sizeof(char16_t) * size_t(count));
        else
            for (int32_t i = 0; i < count; ++i) // names and numbers: no call for a few units
                copy[i] = units[i];
        copy[count] = 0;
        return copy;
    }

    // Gives back everything at once; the largest block is kept for what comes next.
    void Reset() noexcept;

    // Bytes of the blocks held now.
    size_t GetReservedBytes() const { return reserved_; }

private:
    struct Block {
        Block* next;
        size_t size; // bytes, this header included
    };

    void* AllocateSlow(size_t bytes, size_t alignment);

    Block* blocks_ = nullptr; // newest first
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    size_t reserved_ = 0;
    size_t nextSize_ = 0;
};
