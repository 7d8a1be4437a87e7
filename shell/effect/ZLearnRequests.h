#pragma once
// The MIDI sources and notes that arrived while the GUI may be learning, recorded by the audio
// thread without a lock or an allocation and taken by the GUI side in one pass. Every key
// (channel and source, or channel and note) is one slot holding the stamp of its latest arrival,
// so repeats of one controller between two passes coalesce and the record never grows: a stream
// of any length leaves at most one learn call per key for the GUI.

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <vector>

class ZLearnRequests {
public:
    static constexpr int32_t Channels = 16; // 1-16
    static constexpr int32_t Sources = 132; // controllers 0-127, aftertouch, pitch bend, velocities
    static constexpr int32_t Notes = 128;
    static constexpr int32_t Keys = Channels * (Sources + Notes);

    ZLearnRequests() {
        for (std::atomic<uint32_t>& s : stamps_)
            s.store(0, std::memory_order_relaxed);
        taken_.reserve(Keys);
    }

    // Any thread; numbers outside the ranges are ignored.
    void RecordSource(int32_t channel, int32_t source) {
        if (source >= 0 && source < Sources) Record(channel, source);
    }
    void RecordNote(int32_t channel, int32_t note) {
        if (note >= 0 && note < Notes) Record(channel, Sources + note);
    }

    // Calls take(note, channel, number) for every key recorded since the last pass, in the order
    // of their latest arrivals. A second thread taking meanwhile gets nothing.
    template <class Take>
    int32_t TakeAll(Take take) {
        if (taking_.exchange(true, std::memory_order_acquire)) return 0;
        struct Done {
            std::atomic<bool>& taking;
            ~Done() { taking.store(false, std::memory_order_release); }
        } done{taking_};
        if (!any_.exchange(false, std::memory_order_acq_rel)) return 0;
        taken_.clear();
        for (int32_t k = 0; k < Keys; ++k)
            if (uint32_t stamp = stamps_[k].exchange(0, std::memory_order_acq_rel))
                taken_.push_back(Taken{stamp, k});
        std::sort(taken_.begin(), taken_.end(),
                  [](const Taken& a, const Taken& b) { return int32_t(a.stamp - b.stamp) < 0; });
        for (const Taken& t : taken_) {
            const int32_t channel = t.key / (Sources + Notes) + 1;
            const int32_t number = t.key % (Sources + Notes);
            if (number < Sources)
                take(false, channel, number);
            else
                take(true, channel, number - Sources);
        }
        return int32_t(taken_.size());
    }

private:
    struct Taken {
        uint32_t stamp;
        int32_t key;
    };

    void Record(int32_t channel, int32_t number) {
        if (channel < 1 || channel > Channels) return;
        uint32_t stamp = next_.fetch_add(1, std::memory_order_relaxed);
        if (stamp == 0) stamp = next_.fetch_add(1, std::memory_order_relaxed); // 0 marks a free slot
        stamps_[(channel - 1) * (Sources + Notes) + number].store(stamp, std::memory_order_release);
        any_.store(true, std::memory_order_release);
    }

    std::atomic<uint32_t> stamps_[Keys];
    std::atomic<uint32_t> next_{1};
    std::atomic<bool> any_{false};
    std::atomic<bool> taking_{false};
    std::vector<Taken> taken_; // the taker's room, reserved for every key
};
