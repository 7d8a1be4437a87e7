#pragma once
// A delay line: every sample comes out L samples after it went in. The filter class names it
// ZAudioFilters::Delay (equalizer/filters/ZAudioFilters.h).

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/ZArray.h"
#include "core/ZObject.h"

template <class T>
class ZAudioDelayT : public ZObject {
public:
    ZAudioDelayT() = default;
    ~ZAudioDelayT() override = default;

    int32_t GetLength() const { return length_; }
    int32_t GetPosition() const { return position_; }

    // n below 1 counts as 1. False when the length stays. Otherwise the ring is laid anew from
    // position 0, oldest sample first: a longer line puts zeros ahead of the held samples (they
    // come out later, delayed by the new length), a shorter one drops its oldest samples. The
    // storage only grows; this is the only operation that allocates.
    bool SetLength(int32_t n) {
        if (n < 1) n = 1;
        if (n == length_) return false;
        if (storage_.GetCount() < n) storage_.AppendFill(n - storage_.GetCount(), T(0));
        T* ring = storage_.GetItems();
        const int32_t held = length_;
        if (held > 0) std::rotate(ring, ring + position_, ring + held);
        if (n > held) {
            std::memmove(ring + (n - held), ring, sizeof(T) * size_t(held));
            std::fill(ring, ring + (n - held), T(0));
        } else {
            std::memmove(ring, ring + (held - n), sizeof(T) * size_t(n));
        }
        length_ = n;
        position_ = 0;
        return true;
    }

    // Copies the n values from the position on (wrapping), without moving.
    void Peek(T* out, int32_t n) const {
        if (length_ <= 0) return;
        const T* ring = storage_.GetItems();
        int32_t p = position_;
        for (int32_t done = 0; done < n;) {
            const int32_t m = std::min(n - done, length_ - p);
            std::memcpy(out + done, ring + p, sizeof(T) * size_t(m));
            done += m;
            p = 0;
        }
    }

    // Stores n values at the position (wrapping) and advances it by n modulo L.
    void Write(const T* in, int32_t n) {
        if (length_ <= 0) return;
        T* ring = storage_.GetItems();
        for (int32_t done = 0; done < n;) {
            const int32_t m = std::min(n - done, length_ - position_);
            std::memcpy(ring + position_, in + done, sizeof(T) * size_t(m));
            done += m;
            position_ += m;
            if (position_ == length_) position_ = 0;
        }
    }

    // out[i] = the input L samples earlier. in and out are the same block or do not overlap.
    // Before the first SetLength the line has no length and copies.
    void Process(const T* in, T* out, int32_t n) {
        if (n <= 0) return;
        if (length_ <= 0) {
            if (in != out) std::memmove(out, in, sizeof(T) * size_t(n));
            return;
        }
        T* ring = storage_.GetItems();
        for (int32_t done = 0; done < n;) {
            const int32_t m = std::min(n - done, length_ - position_);
            T* r = ring + position_;
            if (in == out) {
                std::swap_ranges(r, r + m, out + done);
            } else {
                std::memcpy(out + done, r, sizeof(T) * size_t(m));
                std::memcpy(r, in + done, sizeof(T) * size_t(m));
            }
            done += m;
            position_ += m;
            if (position_ == length_) position_ = 0;
        }
    }

private:
    ZArray<T> storage_; // at least L values; never shrinks
    int32_t length_ = 0;
    int32_t position_ = 0;
};
