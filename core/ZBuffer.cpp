/*
 * Implements the handles and the counted box they share. Copying a handle adds a reference, moving
 * one hands it over, and Drop frees the box with the last. Resize goes through Unshare first, so
 * other handles keep their size and bytes; writing through GetData has no such step, so callers
 * unshare beforehand.
 */
#include "core/ZBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ZException.h"
#include "core/ZTranslate.h"

namespace {

uint8_t* AllocateBytes(int32_t size) {
    if (size <= 0) return nullptr;
    void* data = std::malloc(size_t(size));
    if (!data) ZThrow(ZTranslate("Out of memory."));
    return static_cast<uint8_t*>(data);
}

} // namespace

ZBuffer::Box* ZBuffer::NewBox() {
    Box* box = new Box;
    box->refs.store(1, std::memory_order_relaxed);
    box->data = nullptr;
    box->size = 0;
    box->flags = 0;
    return box;
}

void ZBuffer::FreeData(Box* box) {
    if (!(box->flags & FlagNotOwned)) std::free(box->data);
    box->data = nullptr;
    box->size = 0;
}

void ZBuffer::Drop(Box* box) {
    if (!box) return;
    // Release ordering publishes this thread's writes, and acquire lets the last holder see them
    // all before freeing.
    if (box->refs.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) {
        FreeData(box);
        delete box;
    }
}

ZBuffer::ZBuffer() : box_(NewBox()) {}

ZBuffer::ZBuffer(const ZBuffer& other) : box_(other.box_) {
    if (box_) box_->refs.fetch_add(1, std::memory_order_relaxed);
}

ZBuffer::ZBuffer(ZBuffer&& other) noexcept : box_(other.box_) {
    other.box_ = nullptr;
}

ZBuffer& ZBuffer::operator=(const ZBuffer& other) {
    // Counting up before dropping the old box keeps self-assignment from reaching zero and freeing
    // it.
    if (other.box_) other.box_->refs.fetch_add(1, std::memory_order_relaxed);
    Box* old = box_;
    box_ = other.box_;
    Drop(old);
    return *this;
}

ZBuffer& ZBuffer::operator=(ZBuffer&& other) noexcept {
    if (this != &other) {
        Box* old = box_;
        box_ = other.box_;
        other.box_ = nullptr;
        Drop(old);
    }
    return *this;
}

ZBuffer::~ZBuffer() {
    Drop(box_);
}

ZBuffer ZBuffer::Null() {
    return ZBuffer(static_cast<Box*>(nullptr));
}

ZBuffer ZBuffer::WithSize(int32_t size) {
    ZBuffer buffer;
    buffer.box_->data = AllocateBytes(size);
    buffer.box_->size = size > 0 ? size : 0;
    return buffer;
}

ZBuffer ZBuffer::Borrowed(const void* data, int32_t size) {
    ZBuffer buffer;
    buffer.box_->data = static_cast<uint8_t*>(const_cast<void*>(data));
    buffer.box_->size = size > 0 ? size : 0;
    buffer.box_->flags = FlagNotOwned;
    return buffer;
}

// The new box is complete before the old one is dropped, so running out of memory leaves this
// handle unchanged.
void ZBuffer::Allocate(int32_t size) {
    *this = WithSize(size);
}

void ZBuffer::Attach(const void* data, int32_t size) {
    *this = Borrowed(data, size);
}

void ZBuffer::Unshare() {
    if (!box_) {
        box_ = NewBox();
        return;
    }
    // Attached memory is copied even with a single handle, because Resize must not pass the
    // caller's block to realloc.
    if (box_->refs.load(std::memory_order_acquire) == 1 && !(box_->flags & FlagNotOwned)) return;
    ZBuffer copy = WithSize(box_->size);
    if (box_->size > 0) std::memcpy(copy.box_->data, box_->data, size_t(box_->size));
    *this = std::move(copy);
}

void ZBuffer::Resize(int32_t size) {
    if (size < 0) size = 0;
    Unshare();
    if (size == box_->size) return;
    if (size == 0) {
        FreeData(box_);
        return;
    }
    void* data = std::realloc(box_->data, size_t(size));
    // A failed realloc keeps the old block, so data and size still match when this throws.
    if (!data) ZThrow(ZTranslate("Out of memory."));
    box_->data = static_cast<uint8_t*>(data);
    box_->size = size;
}

// Leaves no box at all, unlike a default-constructed handle, which has an empty one.
void ZBuffer::Release() {
    Drop(box_);
    box_ = nullptr;
}
