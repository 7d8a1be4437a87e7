#include "gui/ZContentRef.h"

#include <utility>

ZContentRef::ZContentRef(const ZString& text, int32_t font) : block_(new Block{{1}, text, font}) {}

ZContentRef::ZContentRef(const ZContentRef& other) noexcept : block_(other.block_) {
    if (block_) block_->uses.fetch_add(1, std::memory_order_relaxed);
}

ZContentRef::ZContentRef(ZContentRef&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}

ZContentRef& ZContentRef::operator=(const ZContentRef& other) noexcept {
    Block* block = other.block_; // read first: other may be this handle
    if (block) block->uses.fetch_add(1, std::memory_order_relaxed);
    Release();
    block_ = block;
    return *this;
}

ZContentRef& ZContentRef::operator=(ZContentRef&& other) noexcept {
    if (this != &other) {
        Release();
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

ZContentRef::~ZContentRef() {
    Release();
}

ZString ZContentRef::GetText() const {
    return block_ ? block_->text : ZString();
}

void ZContentRef::Release() noexcept {
    if (block_ && block_->uses.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
    block_ = nullptr;
}
