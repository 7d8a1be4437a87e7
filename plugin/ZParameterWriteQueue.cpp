#include "plugin/ZParameterWriteQueue.h"

#include <algorithm>

void ZParameterWriteQueue::Resize(int32_t count) {
    count = std::max(count, 0);
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<Write> kept;
    kept.reserve(size_t(count));
    for (size_t k = head_; k < writes_.size(); ++k)
        if (writes_[k].parameter >= 0 && writes_[k].parameter < count) kept.push_back(writes_[k]);
    writes_.swap(kept);
    head_ = 0;
    slots_.assign(size_t(count), -1);
    for (size_t k = 0; k < writes_.size(); ++k)
        slots_[size_t(writes_[k].parameter)] = int32_t(k);
    pending_.store(!writes_.empty(), std::memory_order_seq_cst);
}

bool ZParameterWriteQueue::Push(int32_t parameter, double value, bool fromEditor) {
    std::lock_guard<std::mutex> guard(lock_);
    if (parameter < 0 || size_t(parameter) >= slots_.size()) return false;
    int32_t& slot = slots_[size_t(parameter)];
    // A second write goes to the end, after the writes that came between: one of those may set
    // this parameter too (a parameter that drives others), and the later write must win. The
    // first one stays behind as a gap.
    if (slot >= 0) writes_[size_t(slot)].parameter = -1;
    // Each parameter waits at most once, so the waiting writes always fit the room made by
    // Resize: when the end reaches it, they move to the front and the gaps go.
    if (writes_.size() == writes_.capacity()) {
        size_t n = 0;
        for (size_t k = head_; k < writes_.size(); ++k)
            if (writes_[k].parameter >= 0) {
                writes_[n] = writes_[k];
                slots_[size_t(writes_[n].parameter)] = int32_t(n);
                ++n;
            }
        writes_.resize(n);
        head_ = 0;
    }
    slot = int32_t(writes_.size());
    writes_.push_back(Write{parameter, value, fromEditor});
    pending_.store(true, std::memory_order_seq_cst);
    return true;
}

bool ZParameterWriteQueue::Pop(Write& write) {
    std::lock_guard<std::mutex> guard(lock_);
    while (head_ < writes_.size() && writes_[head_].parameter < 0)
        ++head_;
    if (head_ >= writes_.size()) {
        writes_.clear();
        head_ = 0;
        pending_.store(false, std::memory_order_seq_cst);
        return false;
    }
    write = writes_[head_];
    slots_[size_t(write.parameter)] = -1;
    if (++head_ == writes_.size()) {
        writes_.clear();
        head_ = 0;
        pending_.store(false, std::memory_order_seq_cst);
    }
    return true;
}
