#pragma once
// Shared, reference-counted byte block.
//
// A ZBuffer is a handle (one pointer, null allowed) to a box {count, data, size, flags}.
// Copies of a handle share the box; the count changes atomically, so handles to one box
// may be copied and dropped on different threads (the bytes themselves are not guarded).
// The box frees its data with the last handle unless the data is attached (not owned).

#include <atomic>
#include <cstdint>

class ZBuffer {
public:
    enum : uint8_t {
        FlagNotOwned = 1, // bit 0: attached memory, never freed or reallocated by the box
    };

    struct Box {
        std::atomic<int32_t> refs;
        uint8_t* data;
        int32_t size;
        uint8_t flags;
    };

    // A new box with count 1, no data, size 0.
    ZBuffer();
    ZBuffer(const ZBuffer& other);
    ZBuffer(ZBuffer&& other) noexcept;
    ZBuffer& operator=(const ZBuffer& other);
    ZBuffer& operator=(ZBuffer&& other) noexcept;
    ~ZBuffer();

    // A handle without a box.
    static ZBuffer Null();
    // A handle on a fresh box holding size owned bytes (uninitialised).
    static ZBuffer WithSize(int32_t size);
    // A handle on a fresh box over the caller's memory, not owned.
    static ZBuffer Borrowed(const void* data, int32_t size);

    bool IsNull() const { return box_ == nullptr; }
    uint8_t* GetData() const { return box_ ? box_->data : nullptr; }
    int32_t GetSize() const { return box_ ? box_->size : 0; }
    uint8_t GetFlags() const { return box_ ? box_->flags : 0; }
    bool IsOwned() const { return box_ && !(box_->flags & FlagNotOwned); }
    int32_t GetRefCount() const { return box_ ? box_->refs.load(std::memory_order_relaxed) : 0; }
    bool IsShared() const { return GetRefCount() > 1; }
    Box* GetBox() const { return box_; }

    // Drops this handle's reference and takes a fresh box of its own with size owned bytes.
    void Allocate(int32_t size);
    // Drops this handle's reference and takes a fresh box over the caller's memory (not owned).
    void Attach(const void* data, int32_t size);
    // Copy on write: when the box is shared (or its data attached), gives this handle a box
    // of its own holding an owned copy of all size bytes. A null handle gets an empty box.
    void Unshare();
    // Unshares, then resizes the block to size bytes keeping the leading bytes.
    void Resize(int32_t size);
    // Drops the reference; the handle becomes null.
    void Release();

private:
    explicit ZBuffer(Box* box) : box_(box) {}
    static Box* NewBox();
    static void Drop(Box* box);
    // Frees the data of a box unless it is attached; the box keeps size 0 and no data.
    static void FreeData(Box* box);

    Box* box_;
};
