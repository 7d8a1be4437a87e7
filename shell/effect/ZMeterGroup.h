#pragma once
// The editor's level meters as the shell feeds them: input, side-chain input, output and the
// per-channel values, each showing a window of at most eight consecutive channels.
//
// The peak-meter controls (analyzer/meters/) implement the small interface below; the shell links
// no controls and talks to its meters only through it. The group's control (the panel that holds
// the meters) is repainted through the invalidator thread, so the audio thread only marks it.

#include <atomic>
#include <cstdint>

#include "gui/events/ZControlInvalidator.h"

class ZMeterGroup;

// What the shell calls on one level meter. SetValue and SetBlock come from the audio thread, the
// rest from the GUI thread or the processing set-up; a meter takes no lock: every value the two
// sides share is written and read whole (atomically).
class ZLevelMeterInterface {
public:
    virtual ~ZLevelMeterInterface() = default;
    // The number of channel bars in use.
    virtual void SetChannelCount(int32_t count) = 0;
    // The time base: samples per second of the fed levels (the sample rate).
    virtual void SetTimeBase(double rate) = 0;
    // One value for a shown channel (0 .. shown count - 1) over count samples.
    virtual void SetValue(int32_t channel, double value, int32_t count) = 0;
    // One block of samples for a shown channel.
    virtual void SetBlock(int32_t channel, const float* samples, int32_t count) = 0;
    // The levels start anew (the processing set-up).
    virtual void Reset() = 0;
    // The largest level shown since the last clear starts anew (a click on the meter).
    virtual void ClearMaximum() = 0;
    // The host block has ended.
    virtual void EndOfBlock() = 0;
    // GUI thread: the shown bars and texts from the levels fed so far (nothing for a meter that
    // shows nothing).
    virtual void UpdateText() {}
    // GUI thread: the bars of the shown channels visible, the others hidden.
    virtual void ApplyChannelVisibility() {}
    virtual void SetGroup(ZMeterGroup* group) = 0;
};

// Repaints the group's control from any thread: a request marks the whole control, and the
// invalidator thread has the GUI thread repaint it.
class ZMeterInvalidator {
public:
    // Active while the window system exists and a control is attached.
    bool IsActive() const;
    void Attach(void* aControl);
    void Detach();
    void InvalidateAll() {
        invalidations.fetch_add(1, std::memory_order_relaxed);
        repaint_.InvalidateAll();
    }

    void* control = nullptr;
    std::atomic<int32_t> invalidations{0}; // bumped from the audio and the GUI thread

private:
    ZControlInvalidator repaint_{nullptr};
};

class ZMeterGroup {
public:
    enum Meter { Input = 0, SideChain = 1, Output = 2, ChannelValues = 3, MeterCount = 4 };
    static constexpr int32_t MaxShown = 8;

    // Stores the channel count, clips the first shown channel to 0 .. count - 8, shows at most
    // eight channels and hands every present meter the shown count, the time base and the group.
    void SetCount(int32_t count);
    void SetChannelCount(int32_t count) { SetCount(count); }
    // Unless forced, nothing when the rate lies within 1e-50 of the time base; else stores it and
    // hands it to every present meter with the group.
    void SetTimeBase(double rate, bool force);
    bool IsActive() const { return invalidator.IsActive(); }
    // The shown index of a channel, or -1 when the channel lies outside the shown window.
    int32_t ShownIndex(int32_t channel) const {
        const int32_t k = channel - firstShown;
        return k >= 0 && k < shownCount ? k : -1;
    }
    // Forgets the meters and the control and detaches the invalidator (the editor is going).
    void Detach();
    // Resets the levels of every present meter, then asks the invalidator once to repaint them all.
    void ResetAll();
    // Clears the maximum of every present meter, then asks the invalidator once to repaint them.
    void ClearMaxima();
    // While the editor window exists, every present meter updates its bars and texts, then the
    // invalidator repaints them once (the editor's periodic refresh).
    void Update();
    // While the editor window exists, every present meter shows the bars of its shown channels,
    // then the invalidator repaints them once.
    void ApplyChannelVisibility();
    // A click on a meter item: without Ctrl and with a group, every meter of the group clears its
    // maximum; with Ctrl (or without a group) only the item itself. Nothing for no item.
    static void ResetFromClick(ZLevelMeterInterface* item, ZMeterGroup* group, bool ctrl);

    ZLevelMeterInterface* meters[MeterCount] = {};
    ZMeterInvalidator invalidator;
    int32_t channelCount = MaxShown; // the count last given to SetCount
    int32_t shownCount = MaxShown;
    int32_t firstShown = 0;
    double timeBase = 0.0;
    void* control = nullptr;
};
