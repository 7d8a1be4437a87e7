#pragma once
// Owning lists of pointers to heap objects.
//
// ZList<T,2> keeps {capacity, items, count} with the growth rule of ZArray; its slots point to
// objects made with new, which the list owns: removing an element deletes it (through the
// virtual destructor when T is polymorphic) unless the operation is told only to detach it, in
// which case the caller keeps it. The objects themselves never move; only the pointer array
// does. Slots of removed elements are set to null before the storage is released, and a null
// slot is skipped when elements are destroyed.
//
// The pointer array may also be one the list does not own (an arena's, MoveToStorage): the list
// uses it until it needs another size, then moves to storage of its own, and never frees it.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/ZArray.h"

// How lists delete their elements: with delete, unless a kind whose elements may live in an
// arena specializes this (ZXmlItem, ZAttribute).
template <class T>
struct ZListElementDeleter {
    static void Delete(T* element) { delete element; }
};

template <class T, int Ownership = 2>
class ZList {
    static_assert(Ownership == 2, "lists of the framework own their elements");

public:
    ZList() = default;
    // Deep copy: every element is copied into a new object (a null slot stays null).
    ZList(const ZList& other) { CopyFrom(other); }
    ZList(ZList&& other) noexcept
        : capacity(other.capacity), items(other.items), count(other.count), borrowed(other.borrowed) {
        other.capacity = 0;
        other.items = nullptr;
        other.count = 0;
        other.borrowed = false;
    }
    // Clear (destroying), then as the copy constructor.
    ZList& operator=(const ZList& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ZList& operator=(ZList&& other) noexcept {
        if (this != &other) {
            Clear();
            std::swap(capacity, other.capacity);
            std::swap(items, other.items);
            std::swap(count, other.count);
            std::swap(borrowed, other.borrowed);
        }
        return *this;
    }
    // The elements are destroyed and the storage is freed.
    ~ZList() { Clear(); }

    int32_t GetCount() const { return count; }
    int32_t GetCapacity() const { return capacity; }
    T** GetItems() { return items; }
    T* const* GetItems() const { return items; }
    T* operator[](int32_t i) const { return items[i]; }
    T* const* begin() const { return items; }
    T* const* end() const { return items + count; }

    // Stores the element at the end; the list owns it from then on.
    void Add(T* element) {
        Reserve(count + 1);
        items[count++] = element;
    }

    // Appends n new copies of the value (nothing for n <= 0).
    void AppendFill(int32_t n, const T& value) {
        if (n <= 0) return;
        Reserve(count + n);
        for (int32_t i = 0; i < n; ++i)
            items[count++] = new T(value);
    }

    // Stores the element at the index clamped to 0..count; the elements from there on move up
    // by one. Returns the clamped index.
    int32_t Insert(int32_t index, T* element) {
        if (index < 0) index = 0;
        if (index > count) index = count;
        Reserve(count + 1);
        std::memmove(items + index + 1, items + index, sizeof(T*) * static_cast<size_t>(count - index));
        items[index] = element;
        ++count;
        return index;
    }

    // Removes the element at the index, deleting it unless detaching; throws "Index out of
    // range." and changes nothing when the index is outside 0..count-1.
    void RemoveAt(int32_t index, bool detachOnly = false) {
        if (index < 0 || index >= count) ZThrowIndexOutOfRange();
        T* removed = items[index];
        std::memmove(items + index, items + index + 1, sizeof(T*) * static_cast<size_t>(count - index - 1));
        items[--count] = nullptr;
        if (!detachOnly) ZListElementDeleter<T>::Delete(removed);
        FitCapacity();
    }

    // Keeps the first newCount elements (a negative count counts as 0, a larger one does
    // nothing); the rest are deleted unless detaching.
    void Truncate(int32_t newCount, bool detachOnly = false) {
        if (newCount > count) return;
        if (newCount < 0) newCount = 0;
        for (int32_t i = newCount; i < count; ++i) {
            T* removed = items[i];
            items[i] = nullptr;
            if (!detachOnly) ZListElementDeleter<T>::Delete(removed);
        }
        count = newCount;
        FitCapacity();
    }

    // Deletes every element unless detaching and frees the storage.
    void Clear(bool detachOnly = false) {
        for (int32_t i = 0; i < count; ++i) {
            T* removed = items[i];
            items[i] = nullptr;
            if (!detachOnly) ZListElementDeleter<T>::Delete(removed);
        }
        if (!borrowed) std::free(items);
        items = nullptr;
        capacity = 0;
        count = 0;
        borrowed = false;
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
    // way); the elements between shift by one towards from. Nothing on an empty list.
    void Move(int32_t from, int32_t to) {
        if (count == 0) return;
        from = from < 0 ? 0 : (from >= count ? count - 1 : from);
        to = to < 0 ? 0 : (to >= count ? count - 1 : to);
        if (from == to) return;
        T* held = items[from];
        if (from < to)
            std::memmove(items + from, items + from + 1, sizeof(T*) * static_cast<size_t>(to - from));
        else
            std::memmove(items + to + 1, items + to, sizeof(T*) * static_cast<size_t>(from - to));
        items[to] = held;
    }

    // Exchanges two elements; the indexes are not checked.
    void Swap(int32_t i, int32_t j) { std::swap(items[i], items[j]); }

    // Moves every element to the end of target, in order, and leaves this list empty with no
    // storage. An empty target takes over this list's storage block as it is.
    void MoveAppendTo(ZList& target) {
        if (&target == this) return;
        if (target.count == 0) {
            if (!target.borrowed) std::free(target.items);
            target.items = items;
            target.capacity = capacity;
            target.count = count;
            target.borrowed = borrowed;
        } else if (count > 0) {
            target.Reserve(target.count + count);
            std::memcpy(target.items + target.count, items, sizeof(T*) * static_cast<size_t>(count));
            target.count += count;
            if (!borrowed) std::free(items);
        } else if (!borrowed) {
            std::free(items);
        }
        items = nullptr;
        capacity = 0;
        count = 0;
        borrowed = false;
    }

    // Moves the pointers to storage of newCapacity slots (at least the count) that the list does
    // not own and will never free, such as an arena's; the list's own storage is freed.
    void MoveToStorage(T** storage, int32_t newCapacity) {
        if (count > 0) std::memcpy(storage, items, sizeof(T*) * static_cast<size_t>(count));
        if (!borrowed) std::free(items);
        items = storage;
        capacity = newCapacity;
        borrowed = true;
    }
    // An empty list takes count elements in storage of capacity slots that it does not own and
    // will never free, as MoveToStorage leaves it.
    void AdoptStorage(T** storage, int32_t newCapacity, int32_t newCount) {
        if (items && !borrowed) std::free(items);
        items = storage;
        capacity = newCapacity;
        count = newCount;
        borrowed = true;
    }
    bool HasBorrowedStorage() const { return borrowed; }

private:
    void Resize(int32_t newCapacity) {
        if (borrowed) {
            // Storage of its own from here on; the borrowed slots are left as they are.
            T** own =
                static_cast<T**>(ZResizeStorage(nullptr, sizeof(T*) * static_cast<size_t>(newCapacity)));
            const int32_t kept = count < newCapacity ? count : newCapacity;
            if (kept > 0) std::memcpy(own, items, sizeof(T*) * static_cast<size_t>(kept));
            items = own;
            capacity = newCapacity;
            borrowed = false;
            return;
        }
        items = static_cast<T**>(ZResizeStorage(items, sizeof(T*) * static_cast<size_t>(newCapacity)));
        capacity = newCapacity;
    }

    void CopyFrom(const ZList& other) {
        Reserve(other.count);
        try {
            for (int32_t i = 0; i < other.count; ++i) {
                items[i] = other.items[i] ? new T(*other.items[i]) : nullptr;
                count = i + 1;
            }
        } catch (...) {
            Clear();
            throw;
        }
    }

    int32_t capacity = 0;
    T** items = nullptr;
    int32_t count = 0;
    bool borrowed = false;
};
