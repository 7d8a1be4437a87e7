#pragma once
// A queue of values that carries audio between blocks of different sizes: values are appended at
// the end and taken from the start, and the rest moves down after every read, so the oldest value
// is at index 0 between operations. The storage only grows (to the largest stored + n seen), so a
// prefilled queue runs without allocation.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZObject.h"
#include "core/ZTranslate.h"

template <class T>
class ZArrayQueue : public ZObject {
    static_assert(std::is_trivially_copyable_v<T>, "queue values are moved as bytes");

public:
    ZArrayQueue() = default;
    ~ZArrayQueue() override = default;

    int32_t GetStored() const { return stored_; }
    int32_t GetStorageCount() const { return storage_.GetCount(); }
    int32_t GetStorageCapacity() const { return storage_.GetCapacity(); }
    // The stored values, oldest first.
    const T* GetData() const { return storage_.GetItems() + front_; }

    void Append(const T* values, int32_t n) {
        if (n <= 0) return;
        MakeContiguous();
        EnsureStorage(stored_ + n);
        std::memcpy(storage_.GetItems() + stored_, values, sizeof(T) * size_t(n));
        stored_ += n;
    }

    // n copies of one value (a delay prefilled with silence).
    void AppendFill(const T& value, int32_t n) {
        if (n <= 0) return;
        MakeContiguous();
        EnsureStorage(stored_ + n);
        T* p = storage_.GetItems() + stored_;
        for (int32_t i = 0; i < n; ++i)
            p[i] = value;
        stored_ += n;
    }

    // Takes the n oldest values. Fewer stored throws "Not enough data in the queue." and changes
    // nothing.
    void Read(T* out, int32_t n) {
        if (n <= 0) return;
        if (stored_ < n) ZThrow(ZTranslate("Not enough data in the queue."));
        MakeContiguous();
        T* p = storage_.GetItems();
        std::memcpy(out, p, sizeof(T) * size_t(n));
        std::memmove(p, p + n, sizeof(T) * size_t(stored_ - n));
        stored_ -= n;
    }

    // Brings the stored values to the start of the storage (the values ahead of them go behind).
    void MakeContiguous() {
        if (front_ <= 0) return;
        EnsureStorage(stored_ + front_);
        T* p = storage_.GetItems();
        std::rotate(p, p + front_, p + front_ + stored_);
        front_ = 0;
    }

private:
    void EnsureStorage(int32_t n) {
        if (storage_.GetCount() < n) storage_.AppendFill(n - storage_.GetCount(), T());
    }

    ZArray<T> storage_;
    int32_t stored_ = 0;
    int32_t front_ = 0;
};
