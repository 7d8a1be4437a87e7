#include "plugin/ZParameterWriteQueue.h"

#include <algorithm>

void ZParameterWriteQueue::Resize(int32_t count) {
    count = std::max(count, 0);
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<Write> kept;
    kept.reserve(size_t(count));
    for (const Write& w : writes_)
        if (w.parameter < count) kept.push_back(w);
    writes_.swap(kept);
    writes_.reserve(size_t(count));
    slots_.assign(size_t(count), -1);
    for (size_t k = 0; k < writes_.size(); ++k)
        slots_[size_t(writes_[k].parameter)] = int32_t(k);
    pending_.store(!writes_.empty(), std::memory_order_seq_cst);
}

bool ZParameterWriteQueue::Push(int32_t parameter, double value, bool fromEditor) {
    std::lock_guard<std::mutex> guard(lock_);
    if (parameter < 0 || size_t(parameter) >= slots_.size()) return false;
    int32_t& slot = slots_[size_t(parameter)];
    if (slot >= 0) {
        writes_[size_t(slot)].value = value;
        writes_[size_t(slot)].fromEditor = fromEditor;
    } else {
        // Each parameter waits at most once, so the room made by Resize always suffices.
        slot = int32_t(writes_.size());
        writes_.push_back(Write{parameter, value, fromEditor});
    }
    pending_.store(true, std::memory_order_seq_cst);
    return true;
}

void ZParameterWriteQueue::Take(std::vector<Write>& out) {
    out.clear();
    std::lock_guard<std::mutex> guard(lock_);
    for (const Write& w : writes_)
        slots_[size_t(w.parameter)] = -1;
    // Both keep their room: the swap hands over the buffers without allocating.
    writes_.swap(out);
    if (writes_.capacity() < slots_.size()) writes_.reserve(slots_.size());
    pending_.store(false, std::memory_order_seq_cst);
}

int32_t ZParameterWriteQueue::GetRoom() const {
    std::lock_guard<std::mutex> guard(lock_);
    return int32_t(slots_.size());
}
