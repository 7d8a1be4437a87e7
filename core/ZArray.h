#pragma once
// Plain arrays of records stored inline, and the growth rule that every container shares.
//
// A container keeps {capacity, items, count}; its capacity always follows its count by one
// rule (ZContainerCapacity): adding elements grows the storage to the rule's value for the new
// count (Reserve, never shrinking), removing elements resizes it to exactly the rule's value
// (FitCapacity), so an emptied container holds no storage at all.
//
// The storage is one block from the runtime library (realloc/free). Records are moved inside
// it as raw bytes, so an element type must not point into itself; the framework's records,
// texts included, never do. Records are constructed in place by copy and destroyed when they
// are removed, unless the operation is told only to detach them (the caller then owns whatever
// the removed bytes held).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// The capacity kept for n elements: n itself for 0, 1 and 2, otherwise the smallest power of
// two not below n (3 -> 4, 5 -> 8, 1000 -> 1024).
constexpr int32_t ZContainerCapacity(int32_t n) {
    if (n <= 2) return n < 0 ? 0 : n;
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
}

// Throws ZException "Index out of range." (code 0).
[[noreturn]] void ZThrowIndexOutOfRange();

// Resizes a container's storage block to bytes with the runtime library; 0 frees the block and
// gives null. Throws ZException "Out of memory." (code 0) when the block cannot be had; the old
// block then stays as it was.
void* ZResizeStorage(void* block, size_t bytes);

// Exchanges two elements as raw bytes (no copy constructor runs, no reference count changes).
template <class T>
inline void ZSwapRaw(T& a, T& b) {
    if constexpr (std::is_trivially_copyable_v<T>) {
        T t = a;
        a = b;
        b = t;
    } else {
        alignas(T) unsigned char t[sizeof(T)];
        std::memcpy(t, static_cast<void*>(&a), sizeof(T));
        std::memcpy(static_cast<void*>(&a), static_cast<const void*>(&b), sizeof(T));
        std::memcpy(static_cast<void*>(&b), t, sizeof(T));
    }
}

template <class T>
class ZArray {
public:
    ZArray() = default;
    // Capacity by the rule for the other's count, then every record copied.
    ZArray(const ZArray& other) { CopyFrom(other); }
    ZArray(ZArray&& other) noexcept : capacity(other.capacity), items(other.items), count(other.count) {
        other.capacity = 0;
        other.items = nullptr;
        other.count = 0;
    }
    // Clear (destroying), then as the copy constructor.
    ZArray& operator=(const ZArray& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ZArray& operator=(ZArray&& other) noexcept {
        if (this != &other) {
            Clear();
            std::swap(capacity, other.capacity);
            std::swap(items, other.items);
            std::swap(count, other.count);
        }
        return *this;
    }
    ~ZArray() { Clear(); }

    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    T* GetItems() { return items; }
    const T* GetItems() const { return items; }
    T& operator[](int32_t i) { return items[i]; }
    const T& operator[](int32_t i) const { return items[i]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // Stores a copy of the element at the end. The element may be one of this array's own.
    void Add(const T& element) { Insert(count, element); }

    // Appends n copies of the value (nothing for n <= 0).
    void AppendFill(int32_t n, const T& value) {
        if (n <= 0) return;
        T fill(value); // the value may live in this array's storage
        Reserve(count + n);
        for (int32_t i = 0; i < n; ++i) {
            new (items + count) T(fill);
            ++count;
        }
    }

    // Stores a copy of the element at the index clamped to 0..count; the elements from there on
    // move up by one. Returns the clamped index.
    int32_t Insert(int32_t index, const T& element) {
        if (index < 0) index = 0;
        if (index > count) index = count;
        alignas(T) unsigned char made[sizeof(T)];
        T* fresh = new (made) T(element); // before the storage moves: the element may be ours
        try {
            Reserve(count + 1);
        } catch (...) {
            fresh->~T();
            throw;
        }
        std::memmove(static_cast<void*>(items + index + 1), static_cast<const void*>(items + index),
                     sizeof(T) * static_cast<size_t>(count - index));
        std::memcpy(static_cast<void*>(items + index), made, sizeof(T));
        ++count;
        return index;
    }

    // Removes the element at the index (destroyed unless detaching); throws "Index out of
    // range." and changes nothing when the index is outside 0..count-1.
    void RemoveAt(int32_t index, bool detachOnly = false) {
        if (index < 0 || index >= count) ZThrowIndexOutOfRange();
        if (!detachOnly) items[index].~T();
        std::memmove(static_cast<void*>(items + index), static_cast<const void*>(items + index + 1),
                     sizeof(T) * static_cast<size_t>(count - index - 1));
        --count;
        FitCapacity();
    }

    // Keeps the first newCount elements (a negative count counts as 0, a larger one does
    // nothing); the rest are destroyed unless detaching.
    void Truncate(int32_t newCount, bool detachOnly = false) {
        if (newCount > count) return;
        if (newCount < 0) newCount = 0;
        if (!detachOnly)
            for (int32_t i = newCount; i < count; ++i)
                items[i].~T();
        count = newCount;
        FitCapacity();
    }

    // Destroys every element unless detaching and frees the storage.
    void Clear(bool detachOnly = false) {
        if (!detachOnly)
            for (int32_t i = 0; i < count; ++i)
                items[i].~T();
        Free();
    }

    // Frees the storage without touching the elements.
    void Free() {
        std::free(items);
        items = nullptr;
        capacity = 0;
        count = 0;
    }

    // Grows the storage to the rule's value for newCount when that is above the capacity.
    void Reserve(int32_t newCount) {
        int32_t wanted = ZContainerCapacity(newCount);
        if (wanted > capacity) Resize(wanted);
    }
    void Reserve() { Reserve(count); }

    // Resizes the storage to exactly the rule's value for the count, growing or shrinking.
    void FitCapacity() {
        int32_t wanted = ZContainerCapacity(count);
        if (wanted != capacity) Resize(wanted);
    }

    // Takes the element at from (clamped to 0..count-1) out and puts it at to (clamped the same
    // way); the elements between shift by one towards from. Nothing on an empty array.
    void Move(int32_t from, int32_t to) {
        if (count == 0) return;
        from = from < 0 ? 0 : (from >= count ? count - 1 : from);
        to = to < 0 ? 0 : (to >= count ? count - 1 : to);
        if (from == to) return;
        alignas(T) unsigned char held[sizeof(T)];
        std::memcpy(held, static_cast<const void*>(items + from), sizeof(T));
        if (from < to)
            std::memmove(static_cast<void*>(items + from), static_cast<const void*>(items + from + 1),
                         sizeof(T) * static_cast<size_t>(to - from));
        else
            std::memmove(static_cast<void*>(items + to + 1), static_cast<const void*>(items + to),
                         sizeof(T) * static_cast<size_t>(from - to));
        std::memcpy(static_cast<void*>(items + to), held, sizeof(T));
    }

    // Exchanges two elements; the indexes are not checked.
    void Swap(int32_t i, int32_t j) { ZSwapRaw(items[i], items[j]); }

    // Moves every element to the end of target, in order, and leaves this array empty with no
    // storage. An empty target takes over this array's storage block as it is.
    void MoveAppendTo(ZArray& target) {
        if (&target == this) return;
        if (target.count == 0) {
            std::free(target.items);
            target.items = items;
            target.capacity = capacity;
            target.count = count;
        } else if (count > 0) {
            target.Reserve(target.count + count);
            std::memcpy(static_cast<void*>(target.items + target.count), static_cast<const void*>(items),
                        sizeof(T) * static_cast<size_t>(count));
            target.count += count;
            std::free(items);
        } else {
            std::free(items);
        }
        items = nullptr;
        capacity = 0;
        count = 0;
    }

private:
    void Resize(int32_t newCapacity) {
        items = static_cast<T*>(ZResizeStorage(items, sizeof(T) * static_cast<size_t>(newCapacity)));
        capacity = newCapacity;
    }

    void CopyFrom(const ZArray& other) {
        Reserve(other.count);
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (other.count > 0)
                std::memcpy(static_cast<void*>(items), static_cast<const void*>(other.items),
                            sizeof(T) * static_cast<size_t>(other.count));
            count = other.count;
        } else {
            try {
                for (int32_t i = 0; i < other.count; ++i) {
                    new (items + i) T(other.items[i]);
                    count = i + 1;
                }
            } catch (...) {
                Clear();
                throw;
            }
        }
    }

    int32_t capacity = 0;
    T* items = nullptr;
    int32_t count = 0;
};
