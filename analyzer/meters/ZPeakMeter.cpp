/*
 * Turns fed levels into bar positions and a maximum text for a group of channel meters. Feeding
 * ends in Accumulate, which updates a decaying squared level, a held peak and an overall maximum
 * in relaxed atomics; UpdateText reads them later and sets the bar limits. Peak meters accumulate
 * the level itself, while gain-reduction meters accumulate 1 - gain and convert back for display.
 * The ZMeterGroup supplies channel count, time base and first shown channel. A meter needs its
 * channel count before its time base, and its ranges before BuildContent.
 */
#include "analyzer/meters/ZPeakMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "controls/axis/ZStaticAxis.h"
#include "controls/menu/ZMenu.h"
#include "core/ZVector.h"
#include "gui/layout/ZLayout.h"
#include "values/ZFormatUnits.h"

namespace {

// Relaxed access keeps single values whole but gives no order between them: a reader may see a new
// level beside an older held peak.
constexpr auto Relaxed = std::memory_order_relaxed;

// Limited to 0 .. 1; no number gives fallback.
double Unit(double v, double fallback) {
    // std::clamp would pass a NaN through, so it is caught first.
    if (std::isnan(v)) return fallback;
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

using Meters = ZPeakMeter<4, 8, 1, 1, 0, 32, 32>;

// ---- the holder's operations ------------------------------------------------------------------

Meters::PeakMeter* Meters::AddPeakMeter(ZMeterGroup& holder, ZControl* parent, int32_t index,
                                        const ZString& name) {
    auto* item = new PeakMeter(parent, name);
    // An index outside the table leaves the meter out of the holder's list, but it is still
    // created and joined to the group.
    if (index >= 0 && index < ZMeterGroup::MeterCount) holder.meters[index] = item;
    item->SetGroup(&holder);
    // The count goes first because SetTimeBase and ApplyChannelVisibility both work from
    // channelCount.
    item->SetChannelCount(holder.shownCount);
    item->SetTimeBase(holder.timeBase);
    item->ApplyChannelVisibility();
    return item;
}

Meters::GainReductionMeterLogarithmic*
Meters::AddGainReductionMeterLogarithmic(ZMeterGroup& holder, ZControl* parent, int32_t index,
                                         const ZString& name, double rangeDb, int32_t colorIndex) {
    auto* item = new GainReductionMeterLogarithmic(parent, name, colorIndex, rangeDb);
    if (index >= 0 && index < ZMeterGroup::MeterCount) holder.meters[index] = item;
    // As for peak meters, the channel count must precede the time base and the visibility.
    item->SetGroup(&holder);
    item->SetChannelCount(holder.shownCount);
    item->SetTimeBase(holder.timeBase);
    item->ApplyChannelVisibility();
    return item;
}

Meters::AxisdB* Meters::AddAxisdB(ZControl* parent, bool side, bool ticks) {
    return new AxisdB(parent, side, ticks);
}

int32_t Meters::AxisStep(double minDb, double maxDb, int32_t step) {
    if (step > 0) return step;
    // A quarter of the range, rounded half up.
    const double q = (maxDb - minDb) * 0.25;
    // Infinite or NaN limits give step 0.
    if (!std::isfinite(q)) return 0;
    const double f = std::floor(q);
    const double rounded = q - f >= 0.5 ? f + 1 : f;
    // A range narrower than 2 dB still gets its labels, every dB.
    if (rounded < 1 && q >= 0) return 1;
    // A reversed range has a negative quarter and ends at 0; the upper bound keeps the cast within
    // int32_t.
    return int32_t(std::clamp(rounded, 0.0, double(std::numeric_limits<int32_t>::max())));
}

Meters::AxisdBLogarithmic* Meters::AddAxisdBLogarithmic(ZControl* parent, bool side, bool ticks, double minDb,
                                                        double maxDb, int32_t step) {
    return new AxisdBLogarithmic(parent, side, ticks, minDb, maxDb, AxisStep(minDb, maxDb, step), true);
}

// Lists the possible runs of neighbouring channels. With 4 channels and 2 shown, the starts 0, 1
// and 2 read "1 & 2", "2 & 3" and "3 & 4". The list is empty when all channels fit.
std::vector<Meters::ChannelChoice> Meters::ChannelChoices(const ZMeterGroup& holder) {
    std::vector<ChannelChoice> choices;
    const int32_t n = holder.channelCount, g = holder.shownCount;
    if (n <= g) return choices;
    for (int32_t s = 0; s <= n - g; ++s) {
        ZString text("Show channels ");
        for (int32_t c = s; c < s + g; ++c) {
            if (c > s) text = text + " & ";
            text = text + ZString::FromInt64(c + 1);
        }
        // The text counts channels from 1, the value from 0. Icon 48 marks the current start.
        choices.push_back(ChannelChoice{text, s == holder.firstShown ? 48 : 47, s});
    }
    return choices;
}

void Meters::FillChannelMenu(ZMeterGroup& holder, ZMenu& menu) {
    for (const ChannelChoice& c : ChannelChoices(holder))
        menu.AddItem(ZCreateMenuItem(c.text, c.icon, c.value));
}

// ---- items ------------------------------------------------------------------------------------

Meters::Item::Item(ZControl* parent, const ZString& aName) : ZContainer(parent, aName, false) {
    useParentHelp = true;
    layoutRatioX = 0;
}

Meters::Item::~Item() {
    // The holder keeps plain pointers to its meters, so the slot must be cleared before this one
    // is gone.
    if (source)
        for (ZLevelMeterInterface*& m : source->meters)
            if (m == this) m = nullptr;
    // The menu is created without a parent, so the item has to delete it.
    if (ownsContextMenu) delete contextMenu;
}

// Called from the derived constructors once levelRange and holdRange are filled, because the bars
// take those pointers here.
void Meters::Item::BuildContent(const ZString& captionText) {
    if (!captionText.IsEmpty()) {
        caption = new ZStatic(this, ZString("name"), ZContentRef(captionText, 25));
        caption->SetFont(1);
        caption->useParentHelp = true;
        (new ZLayoutTop(this))->AddControl(caption);
    }
    valueButton =
        new ZButton(this, ZString("Content"), ZContentRef(ZString(" "), 24), this, &Item::OnValueClick);
    valueButton->SetFont(0);
    valueButton->minClientSizeX = 32;
    valueButton->minClientSizeY = 16;
    valueButton->layoutRatioX = 100;
    valueButton->layoutRatioY = 0;
    valueButton->useParentHelp = true;
    valueButton->onRightClick.AddHandler(this, &Item::OnRightClick);
    (new ZLayoutBottom(this))->AddControl(valueButton);
    ZLayout* row = new ZLayoutHorizontal(this);
    for (int32_t i = 0; i < MaxChannels; ++i) {
        ZBarMeter* bar = new ZBarMeter(this, ZString("Channel") + ZString::FromInt64(i));
        bar->useParentHelp = true;
        bar->onRightClick.AddHandler(this, &Item::OnRightClick);
        bar->AddRange(levelRange[i]);
        bar->AddRange(holdRange[i]);
        bar->SetVisible(i < channelCount);
        row->AddControl(bar);
        bars[i] = bar;
    }
}

void Meters::Item::ClearMaximum() {
    maximum.store(0.0, Relaxed);
}

// Sets the fall of the level and the length of the hold, both in fed samples. At a rate of 48000
// the squared level falls to 1/e in 14400 samples and a peak is held for 96000. An unusable rate
// becomes 0: the old level then drops at once and the held peak is replaced with each block.
void Meters::Item::SetTimeBase(double rate) {
    if (!(std::isfinite(rate) && rate > 0)) rate = 0;
    const double t = 0.3 * rate;
    // The test avoids dividing by zero when the rate is 0.
    const double b = std::abs(t) < 1e-50 ? 0.0 : std::exp(-1.0 / t);
    // Limited before the cast, since twice a huge rate would not fit into int32_t.
    const int32_t length = int32_t(std::min(rate * 2, double(std::numeric_limits<int32_t>::max())));
    const int32_t n = std::clamp(channelCount, 0, MaxChannels);
    for (int32_t c = 0; c < n; ++c) {
        release[c].b.store(b, Relaxed);
        release[c].a.store(1 - b, Relaxed);
        hold[c].length.store(length, Relaxed);
    }
}

void Meters::Item::ApplyChannelVisibility() {
    for (int32_t i = 0; i < MaxChannels; ++i)
        if (bars[i]) bars[i]->SetVisible(i < channelCount);
    PlaceTree();
    Invalidate();
}

ZString Meters::Item::FormatLevel(double value) {
    return ZFormatVolumeNumber(value);
}

void Meters::Item::FeedSamples(int32_t channel, const float* samples, int32_t count) {
    // The block is reduced to its largest absolute sample; a null or empty block passes 0. The
    // count goes along because decay and hold are measured in samples.
    FeedLevel(channel, count > 0 && samples ? ZVector::MaxAbs(samples, count) : 0.0, count);
}

void Meters::Item::FeedSecondSamples(int32_t channel, const float* samples, int32_t count) {
    FeedSecondLevel(channel, count > 0 && samples ? ZVector::MaxAbs(samples, count) : 0.0, count);
}

// Takes in one block for channel c, which the caller has checked. Loads and stores are separate
// steps, not one atomic update, so this relies on a single feeding thread.
void Meters::Item::Accumulate(int32_t c, double x, int32_t count) {
    if (!std::isfinite(x)) x = 0; // a broken level is not kept: the block counts as silence
    if (count < 0) count = 0;
    Release& r = release[c];
    // The power applies the decay of the whole block at once. A count of 0 gives 1 and leaves the
    // old level as it is.
    const double decay = std::pow(r.b.load(Relaxed), double(count));
    // The state is a squared level, so x is squared before the comparison. From level 1, 14400
    // silent samples at rate 48000 leave a state of 0.368, a level of about 0.61. The small addend
    // keeps the state above zero.
    r.state.store(std::max(x * x, decay * r.state.load(Relaxed)) + 1e-15, Relaxed);
    Hold& h = hold[c];
    // Summed in 64 bits because counter plus count may exceed int32_t. The cast in the else branch
    // fits, as the sum is then below length.
    const int64_t counter = int64_t(h.counter.load(Relaxed)) + count;
    // A higher level replaces the held peak at once. After length samples the current level
    // replaces it even when lower.
    if (x > h.held.load(Relaxed) || counter >= h.length.load(Relaxed)) {
        h.held.store(x, Relaxed);
        h.counter.store(0, Relaxed);
    } else {
        h.counter.store(int32_t(counter), Relaxed);
    }
    // One maximum serves all channels and does not decay; it stays until ClearMaximum.
    if (x > maximum.load(Relaxed)) maximum.store(x, Relaxed);
}

// Leaves maximum alone; a meter that wants it cleared does so itself.
void Meters::Item::ResetChannels() {
    const int32_t n = std::clamp(channelCount, 0, MaxChannels);
    for (int32_t c = 0; c < n; ++c) {
        release[c].state.store(0.0, Relaxed);
        hold[c].held.store(0.0, Relaxed);
        hold[c].counter.store(0, Relaxed);
    }
}

void Meters::Item::SetLimits(ZBarMeter::RangeBase* range, double lower, double upper) {
    if (!range) return;
    range->lower.Get() = lower;
    range->upper.Get() = upper;
}

void Meters::Item::UpdateText() {
    if (valueButton) valueButton->SetContent(ZContentRef(FormatLevel(GetMaximum()), 24));
}

void Meters::Item::OnValueClick(ZOnClickParams*) {
    const bool ctrl = (ZControl::GetMouseKeysState() & ZControl::Ctrl) != 0;
    ZMeterGroup::ResetFromClick(this, source, ctrl);
}

void Meters::Item::OnRightClick(ZOnClickParams*) {
    ShowContextMenu(this);
}

void Meters::Item::ShowContextMenu(ZControl* owner) {
    if (!source) return;
    // The menu outlives Show, so the previous one is deleted here on the next opening, or else in
    // the destructor.
    if (ownsContextMenu) delete contextMenu;
    contextMenu = new ZMenu(nullptr, ZString("ChannelMenu"));
    ownsContextMenu = true;
    FillChannelMenu(*source, *contextMenu);
    // When all channels are already shown there is nothing to choose, and no menu opens.
    if (contextMenu->GetItemCount() == 0) return;
    for (int32_t i = 0; i < contextMenu->GetItemCount(); ++i)
        contextMenu->GetItem(i)->onChosen.AddHandler(this, &Item::OnChannelMenuClick);
    contextMenu->Show(owner);
}

void Meters::Item::OnChannelMenuClick(ZOnMenuParams* params) {
    if (!params || !source) return;
    const intptr_t v = params->value2;
    // Checked against the present channel count, which may have changed since the menu was filled.
    if (v < 0 || v >= source->channelCount) return;
    source->firstShown = int32_t(v);
    source->invalidator.InvalidateAll();
}

// ---- peak meters ------------------------------------------------------------------------------

Meters::PeakMeter::PeakMeter(ZControl* parent, const ZString& aName) : Item(parent, aName) {
    for (int32_t i = 0; i < MaxChannels; ++i) {
        for (ZBarMeter::Range2Colors* r : {&levels_[i], &holds_[i]}) {
            r->colorIndex = 1;
            r->colorIndex2 = 5;
            r->split = 0.9;
        }
        levelRange[i] = &levels_[i];
        holdRange[i] = &holds_[i];
    }
    // Must come last: the bars pick up the range pointers set in the loop.
    BuildContent(aName);
}

void Meters::PeakMeter::ResetLevels() {
    ResetChannels();
    ClearMaximum();
}

void Meters::PeakMeter::FeedLevel(int32_t channel, double x, int32_t count) {
    if (channel < 0 || channel >= MaxChannels) return;
    Accumulate(channel, x, count);
}

void Meters::PeakMeter::UpdateText() {
    const int32_t n = std::clamp(channelCount, 0, MaxChannels);
    for (int32_t c = 0; c < n; ++c) {
        // The first root turns the squared state into a level, the second spreads low levels over
        // the bar: level 0.25 is stored as 0.0625 and shown at 0.5. The held peak is stored
        // unsquared, so one root puts it on the same scale.
        SetLimits(levelRange[c], 0.0, std::sqrt(std::sqrt(GetState(c))));
        const double held = std::sqrt(GetHeld(c));
        // Equal limits reduce the range to a mark at the held position.
        SetLimits(holdRange[c], held, held);
    }
    Item::UpdateText();
}

// ---- gain-reduction meters --------------------------------------------------------------------

Meters::GainReductionMeter::GainReductionMeter(ZControl* parent, const ZString& aName, int32_t colorIndex)
    : Item(parent, aName) {
    for (int32_t i = 0; i < MaxChannels; ++i) {
        levels_[i].colorIndex = colorIndex;
        holds_[i].colorIndex = colorIndex;
        // Both limits at 1 mean a gain of 1, so the bar starts without any reduction.
        levels_[i].lower.Get() = 1.0;
        levels_[i].upper.Get() = 1.0;
        levelRange[i] = &levels_[i];
        holdRange[i] = &holds_[i];
    }
    BuildContent(aName);
}

// Unlike the peak meter's reset, this keeps the maximum reduction.
void Meters::GainReductionMeter::ResetLevels() {
    ResetChannels();
}

ZString Meters::GainReductionMeter::FormatLevel(double value) {
    // The stored maximum is a reduction, so a value of 0.75 is formatted as gain 0.25.
    return ZFormatVolumeNumber(1 - value);
}

void Meters::GainReductionMeter::FeedLevel(int32_t channel, double gain, int32_t count) {
    if (channel < 0 || channel >= MaxChannels) return;
    if (!std::isfinite(gain)) gain = 1; // no reduction is silence for this meter
    // A gain of 0.25 is accumulated as 0.75; a gain above 1 counts as no reduction.
    Accumulate(channel, std::max(1 - gain, 0.0), count);
}

double Meters::GainReductionMeter::RemainingLevel(int32_t c) const {
    // Turns the decaying reduction back into a gain: state 0.5625 is reduction 0.75, so 0.25
    // remains. A reduction above 1 is limited to gain 0.
    return Unit(1 - std::sqrt(GetState(c)), 0.0);
}

double Meters::GainReductionMeter::RemainingHeld(int32_t c) const {
    return Unit(1 - GetHeld(c), 0.0);
}

void Meters::GainReductionMeter::UpdateText() {
    const int32_t n = std::clamp(channelCount, 0, MaxChannels);
    for (int32_t c = 0; c < n; ++c) {
        // The bar hangs from the top: a remaining gain of 0.25 fills it from 0.5 to 1.
        SetLimits(levelRange[c], std::sqrt(RemainingLevel(c)), 1.0);
        const double held = std::sqrt(RemainingHeld(c));
        SetLimits(holdRange[c], held, held);
    }
    Item::UpdateText();
}

double Meters::GainReductionMeterLogarithmic::Position(double gain) const {
    // A gain of 0 has no logarithm: the position limits to 0, the bar is full.
    return Unit((20 * std::log10(gain) - range) / (0 - range), 1.0);
}

void Meters::GainReductionMeterLogarithmic::UpdateText() {
    const int32_t n = std::clamp(channelCount, 0, MaxChannels);
    for (int32_t c = 0; c < n; ++c) {
        // Position already spreads the levels in dB, so the square root of the linear meter is not
        // applied here.
        SetLimits(levelRange[c], Position(RemainingLevel(c)), 1.0);
        const double held = Position(RemainingHeld(c));
        SetLimits(holdRange[c], held, held);
    }
    Item::UpdateText();
}

// ---- axes -------------------------------------------------------------------------------------

Meters::AxisBase::AxisBase(ZControl* parent, bool withoutUnit) : ZContainer(parent, ZString(), false) {
    layoutRatioX = 0;
    nameStatic = new ZStatic(this, ZString("name"), ZContentRef(ZString(), 24));
    nameStatic->minClientSizeX = withoutUnit ? 21 : 32;
    nameStatic->useParentHelp = true;
    (new ZLayoutTop(this))->AddControl(nameStatic);
    contentStatic = new ZStatic(this, ZString("Content"), ZContentRef(ZString(" "), 24));
    contentStatic->SetFont(3);
    // The same minimum height as the value button below a meter's bars.
    contentStatic->minClientSizeY = 16;
    contentStatic->layoutRatioX = 0;
    contentStatic->layoutRatioY = 0;
    contentStatic->useParentHelp = true;
    (new ZLayoutBottom(this))->AddControl(contentStatic);
}

// Kept apart from the AxisBase constructor because the renderer is a member of the derived class
// and does not exist until the base is built. The axis receives a pointer to it, so the renderer
// must stay in place while the axis uses it.
void Meters::AxisBase::AddScale(ZAxisRenderer* renderer, bool side, bool ticks) {
    axis = new ZStaticAxis(this, ZString("dB"), renderer);
    axis->drawTicks = ticks ? 1 : 0;
    axis->side = side ? 1 : 0;
    axis->useParentHelp = true;
    SetOverlayControl(axis);
}

Meters::AxisdB::AxisdB(ZControl* parent, bool side, bool ticks) : AxisBase(parent, false) {
    AddScale(&renderer, side, ticks);
}

Meters::AxisdBLogarithmic::AxisdBLogarithmic(ZControl* parent, bool side, bool ticks, double minDb,
                                             double maxDb, int32_t step, bool withUnit)
    : AxisBase(parent, !withUnit), renderer(minDb, maxDb, step, withUnit) {
    AddScale(&renderer, side, ticks);
}
