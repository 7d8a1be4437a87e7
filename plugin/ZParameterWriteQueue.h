#pragma once
// Parameter writes that wait for the processing lock.
//
// A host thread that writes a parameter while a block or a state load holds the processing lock
// leaves the write here and returns at once; the next thread to take or release the lock applies
// every waiting write, in the order the writes arrived. A second write to a parameter that is
// still waiting replaces the first and takes its place at the end. The queue's own lock is a
// leaf, held only for one write going in or out; its room is made when the index is numbered, so
// no write allocates.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class ZParameterWriteQueue {
public:
    struct Write {
        int32_t parameter = 0; // global index
        double value = 0.0;
        bool fromEditor = false;
    };

    // Room for parameters 0..count-1; waiting writes beyond the new count are dropped.
    void Resize(int32_t count);
    // False for an index outside the room (nothing is queued then).
    bool Push(int32_t parameter, double value, bool fromEditor);
    // Takes the oldest waiting write; false when none waits. One at a time, so that a write
    // applied while another is being applied (a parameter that sets others) keeps the order.
    bool Pop(Write& write);
    // Whether some write waits; read without the queue's lock.
    bool IsPending() const { return pending_.load(std::memory_order_seq_cst); }
    const std::atomic<bool>& PendingFlag() const { return pending_; }

private:
    std::mutex lock_;
    std::vector<Write> writes_; // waiting from head_ on; parameter -1 is a replaced write's gap
    size_t head_ = 0;
    std::vector<int32_t> slots_; // per parameter: its position in writes_, or -1
    std::atomic<bool> pending_{false};
};
