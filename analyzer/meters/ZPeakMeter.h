#pragma once
// The editor's level meters: up to four meter items (input, side chain, output, gain reduction)
// of up to eight channel bars each, and the decibel axes beside them. The holder is the shell's
// ZMeterGroup (its data, channel window and time base live in the shell, which links no
// controls); ZPeakMeter<4,8,1,1,0,32,32> names the items and axes and offers the operations that
// make them as functions over the holder.
//
// The audio thread feeds each item one peak (or block) per channel and block; the GUI thread
// turns the accumulated levels into bar positions, hold markers and the largest level, shown on
// the item's value button. No lock is taken between the two: every level, state, held value and
// counter is a relaxed atomic, written and read whole; a reading that mixes channels of
// different blocks is acceptable.
//
// Time base: the sample rate of the fed levels. The squared level falls by b = e^(-1/T) per
// sample fed (T = 0.3 x rate: 0.3 s), and a hold marker stays 2 x rate samples (2 s) unless a
// higher peak arrives.

#include <atomic>
#include <cstdint>
#include <vector>

#include "analyzer/graph/ZAxisRenderer.h"
#include "controls/ZBarMeter.h"
#include "gui/control/ZPanel.h"
#include "shell/effect/ZMeterGroup.h"

class ZButton;
class ZMenu;
class ZStatic;
class ZStaticAxis;
struct ZOnMenuParams;

template <int Items, int Channels, int A, int B, int C, int ValueWidth, int ValueHeight>
class ZPeakMeter;

template <>
class ZPeakMeter<4, 8, 1, 1, 0, 32, 32> {
public:
    static constexpr int32_t MaxChannels = 8;
    static constexpr int32_t ItemCount = 4;

    class Item;
    class PeakMeter;
    class GainReductionMeter;
    class GainReductionMeterLogarithmic;
    class AxisBase;
    class AxisdB;
    class AxisdBLogarithmic;

    // A peak meter as a child of parent named (and captioned) name in slot index of the holder,
    // sized and timed as the holder's other items.
    static PeakMeter* AddPeakMeter(ZMeterGroup& holder, ZControl* parent, int32_t index, const ZString& name);
    // The same with a logarithmic gain-reduction meter over rangeDb (a negative dB value) in the
    // colour of the style's colour index.
    static GainReductionMeterLogarithmic*
    AddGainReductionMeterLogarithmic(ZMeterGroup& holder, ZControl* parent, int32_t index,
                                     const ZString& name, double rangeDb, int32_t colorIndex);
    // A dB scale for the peak meters; side 1 stands right of the meters.
    static AxisdB* AddAxisdB(ZControl* parent, bool side, bool ticks);
    // A dB scale from minDb to maxDb every step dB with the unit; a step of 0 or less becomes a
    // quarter of the range rounded half up, and 1 for a range narrower than 2 dB.
    static AxisdBLogarithmic* AddAxisdBLogarithmic(ZControl* parent, bool side, bool ticks, double minDb,
                                                   double maxDb, int32_t step);
    static AxisdB* CreateAxisdB(ZControl* parent, bool side, bool ticks) {
        return AddAxisdB(parent, side, ticks);
    }
    static AxisdBLogarithmic* CreateAxisdBLogarithmic(ZControl* parent, bool side, bool ticks, double minDb,
                                                      double maxDb, int32_t step) {
        return AddAxisdBLogarithmic(parent, side, ticks, minDb, maxDb, step);
    }
    // With more channels than a view shows, one item per first channel s: "Show channels "
    // followed by s + 1 .. s + g joined by " & ", icon 48 for the current first channel and 47
    // for the others, value s. Nothing otherwise.
    static void FillChannelMenu(ZMeterGroup& holder, ZMenu& menu);
    struct ChannelChoice {
        ZString text;
        int32_t icon;
        int32_t value;
    };
    // The items FillChannelMenu makes.
    static std::vector<ChannelChoice> ChannelChoices(const ZMeterGroup& holder);
    // The step a logarithmic axis uses for the asked one.
    static int32_t AxisStep(double minDb, double maxDb, int32_t step);
};

using ZPeakMeters = ZPeakMeter<4, 8, 1, 1, 0, 32, 32>;

// One meter item: a caption, one bar per channel and the value button with the largest level.
class ZPeakMeter<4, 8, 1, 1, 0, 32, 32>::Item : public ZContainer, public ZLevelMeterInterface {
public:
    Item(ZControl* parent, const ZString& name);
    ~Item() override;

    // ---- the item's own operations --------------------------------------------------------------

    // The largest level shown starts anew.
    void ClearMaximum() override;
    // The channel menu of the holder, when it has items, as a pop-up over the owner.
    virtual void ShowContextMenu(ZControl* owner);
    // T = 0.3 x rate (b = e^(-1/T), 0 without smoothing), hold length 2 x rate samples; a rate
    // that is no finite positive number counts as 0.
    void SetTimeBase(double rate) override;
    void SetChannelCount(int32_t count) override { channelCount = count; }
    void SetBarCount(int32_t count) { SetChannelCount(count); }
    void SetUpdateRate(double rate) { SetTimeBase(rate); }
    // Bars 0 .. count - 1 shown, the others hidden; laid out again.
    void ApplyChannelVisibility() override;
    virtual void ResetLevels() = 0;
    virtual ZString FormatLevel(double value);
    // Audio thread: one level of a shown channel over count samples.
    virtual void FeedLevel(int32_t channel, double value, int32_t count) {}
    // Audio thread: FeedLevel with the block's largest absolute sample.
    virtual void FeedSamples(int32_t channel, const float* samples, int32_t count);
    virtual void FeedSecondLevel(int32_t channel, double value, int32_t count) {}
    virtual void FeedSecondSamples(int32_t channel, const float* samples, int32_t count);
    // GUI thread: the bars and hold markers from the levels, then the value text.
    void UpdateText() override;

    // ---- what the shell calls -------------------------------------------------------------------
    void SetValue(int32_t channel, double value, int32_t count) override { FeedLevel(channel, value, count); }
    void SetBlock(int32_t channel, const float* samples, int32_t count) override {
        FeedSamples(channel, samples, count);
    }
    void Reset() override { ResetLevels(); }
    void EndOfBlock() override {}
    void SetGroup(ZMeterGroup* group) override { source = group; }

    // The value button's click: without Ctrl (and with a holder) every item's maximum clears,
    // with Ctrl only this one's.
    void OnValueClick(ZOnClickParams* params);
    void OnRightClick(ZOnClickParams* params);
    void OnChannelMenuClick(ZOnMenuParams* params);

    double GetMaximum() const { return maximum.load(std::memory_order_relaxed); }
    double GetState(int32_t c) const { return release[c].state.load(std::memory_order_relaxed); }
    double GetHeld(int32_t c) const { return hold[c].held.load(std::memory_order_relaxed); }
    int32_t GetHoldLength(int32_t c) const { return hold[c].length.load(std::memory_order_relaxed); }
    double GetDecay(int32_t c) const { return release[c].b.load(std::memory_order_relaxed); }

    ZBarMeter* bars[MaxChannels] = {};
    ZButton* valueButton = nullptr;
    ZStatic* caption = nullptr;
    int32_t channelCount = MaxChannels;
    ZMeterGroup* source = nullptr;
    ZMenu* contextMenu = nullptr;
    bool ownsContextMenu = true;
    // The two ranges of each bar, made by the meter kinds: the level and the hold marker.
    ZBarMeter::RangeBase* levelRange[MaxChannels] = {};
    ZBarMeter::RangeBase* holdRange[MaxChannels] = {};

protected:
    struct Release {
        std::atomic<double> state{0.0};
        std::atomic<double> a{0.0};
        std::atomic<double> b{0.0};
    };
    struct Hold {
        std::atomic<double> held{0.0};
        std::atomic<int32_t> counter{0};
        std::atomic<int32_t> length{256};
    };
    // Builds the caption, the value button and the eight bars; the kinds call it once their
    // ranges exist.
    void BuildContent(const ZString& captionText);
    // The smoothing and the hold of one channel for a level x (a gain reduction for those
    // meters); a level that is no finite number counts as silence.
    void Accumulate(int32_t channel, double x, int32_t count);
    // The filter state, held level and hold counter of every shown channel become 0.
    void ResetChannels();
    // Sets a range's two limits.
    static void SetLimits(ZBarMeter::RangeBase* range, double lower, double upper);

    std::atomic<double> maximum{0.0};
    Release release[MaxChannels];
    Hold hold[MaxChannels];
};

// Peak levels: the bar at the fourth root of the smoothed squared peak (the square root of the
// peak), the marker at the square root of the held peak; shape colour up to 0.9, red above.
class ZPeakMeter<4, 8, 1, 1, 0, 32, 32>::PeakMeter : public Item {
public:
    PeakMeter(ZControl* parent, const ZString& name);
    void ResetLevels() override;
    void FeedLevel(int32_t channel, double value, int32_t count) override;
    void UpdateText() override;

private:
    ZBarMeter::Range2Colors levels_[MaxChannels];
    ZBarMeter::Range2Colors holds_[MaxChannels];
};

// Gain reduction: fed the gain factor (1 = none), the bar hangs from 1.0 down by the reduction.
class ZPeakMeter<4, 8, 1, 1, 0, 32, 32>::GainReductionMeter : public Item {
public:
    GainReductionMeter(ZControl* parent, const ZString& name, int32_t colorIndex);
    void ResetLevels() override;
    ZString FormatLevel(double value) override;
    void FeedLevel(int32_t channel, double value, int32_t count) override;
    void UpdateText() override;

protected:
    // 1 - sqrt(state) and 1 - held of a channel, each limited to 0 .. 1 (a full reduction leaves
    // state a little above 1).
    double RemainingLevel(int32_t c) const;
    double RemainingHeld(int32_t c) const;

private:
    ZBarMeter::RangeColor levels_[MaxChannels];
    ZBarMeter::RangeColor holds_[MaxChannels];
};

// The same on a dB scale from range (negative) to 0 dB.
class ZPeakMeter<4, 8, 1, 1, 0, 32, 32>::GainReductionMeterLogarithmic : public GainReductionMeter {
public:
    GainReductionMeterLogarithmic(ZControl* parent, const ZString& name, int32_t colorIndex, double rangeDb)
        : GainReductionMeter(parent, name, colorIndex), range(rangeDb) {}
    void UpdateText() override;
    // (20 log10 g - R) / (0 - R) limited to 0 .. 1; 1 for no number.
    double Position(double gain) const;

    double range;
};

// An axis column: a top row (the "name" static, 21 pixels wide without unit, 32 with) and a
// bottom row (the "Content" static of one space in the small font, 16 high) around the scale.
class ZPeakMeter<4, 8, 1, 1, 0, 32, 32>::AxisBase : public ZContainer {
public:
    AxisBase(ZControl* parent, bool withoutUnit);

    ZStatic* nameStatic = nullptr;
    ZStatic* contentStatic = nullptr;
    ZStaticAxis* axis = nullptr;

protected:
    void AddScale(ZAxisRenderer* renderer, bool side, bool ticks);
};

class ZPeakMeter<4, 8, 1, 1, 0, 32, 32>::AxisdB : public AxisBase {
public:
    AxisdB(ZControl* parent, bool side, bool ticks);
    ZAxisRendererVolumedB renderer{0};
};

class ZPeakMeter<4, 8, 1, 1, 0, 32, 32>::AxisdBLogarithmic : public AxisBase {
public:
    AxisdBLogarithmic(ZControl* parent, bool side, bool ticks, double minDb, double maxDb, int32_t step,
                      bool withUnit);
    ZAxisRendererVolumedBValues renderer;
};
