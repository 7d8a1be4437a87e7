/*
 * Holds the settings of a six-band equalizer with a high-pass and a low-pass line, stores and
 * loads them, and passes changes on. A changed band is marked for host automation;
 * RefreshAutomationCache uses up the marks and re-reads the marked values, while OnBandEdited and
 * OnBandPointChanged also report to the host and refresh controls. Update turns the two line
 * positions into filter designs and must follow a change of line, slope, sample rate or listening
 * state. Store sets the lines but leaves the design to the next Update.
 */
#include "equalizer/engine/TorvaneBase.h"

#include <algorithm>
#include <cmath>

#include "core/ZRandomState.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZString.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneBandImages.h"
#include "equalizer/filters/ZFilterTypeHasPercentQ.h"
#include "gui/ZControl.h"
#include "io/ZXmlItem.h"
#include "values/ZEnumNames.h"
#include "values/ZFormatUnits.h"

namespace {

// A NaN passes through, because both comparisons are false.
double Limit(double v, double low, double high) {
    return v < low ? low : (v > high ? high : v);
}
// Compares in 64 bits before narrowing: 4294967301 with an upper limit of 9 gives 9, not the 5
// that a plain cast would leave.
int32_t LimitInt(int64_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : int32_t(v));
}

// A real attribute into value when present; a text that is no finite number gives `fallback`.
void LoadReal(ZXmlItem& item, const ZString& name, double& value, double fallback) {
    if (!item.HasAttribute(name)) return;
    // GetAttribute() without a name reads the attribute that HasAttribute has just found, so no
    // other lookup on the item may come between the two.
    const double v = ZString::ToDouble(item.GetAttribute());
    value = std::isfinite(v) ? v : fallback;
}
// An integer attribute, or the default when absent.
int64_t LoadInt(ZXmlItem& item, const ZString& name, int64_t defaultValue) {
    if (!item.HasAttribute(name)) return defaultValue;
    return ZString::ToInt64(item.GetAttribute());
}

// Written when it differs from the default (reals within 1e-50), removed otherwise; absent on
// load gives the default.
void StoreReal(const ZStoreArchive& archive, const ZString& name, double& value, double defaultValue) {
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        // A default value removes the attribute instead of just skipping it, because a reused item
        // would otherwise keep its older value.
        if (std::fabs(value - defaultValue) < 1e-50)
            item.RemoveAttribute(name);
        else
            item.SetAttribute(name, value);
    } else {
        value = defaultValue;
        LoadReal(item, name, value, defaultValue);
    }
}
void StoreInt(const ZStoreArchive& archive, const ZString& name, int32_t& value, int32_t defaultValue,
              int32_t low, int32_t high) {
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        if (value == defaultValue)
            item.RemoveAttribute(name);
        else
            item.SetAttribute(name, value);
    } else {
        // The limits apply on loading alone; saving writes the value as it stands.
        value = LimitInt(LoadInt(item, name, defaultValue), low, high);
    }
}
// A switch written only when it differs from its default, as 1 or 0.
void StoreFlag(const ZStoreArchive& archive, const ZString& name, uint8_t& flag, bool defaultOn) {
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        if ((flag != 0) == defaultOn)
            item.RemoveAttribute(name);
        else
            item.SetAttribute(name, int32_t(flag != 0 ? 1 : 0));
    } else {
        flag = LoadInt(item, name, defaultOn ? 1 : 0) != 0 ? 1 : 0;
    }
}

double DrawUnit() {
    // Takes 15 bits and divides by their largest value, so both ends can be reached: 0 gives 0 and
    // 32767 gives 1.
    return double((ZRandomState::Step() >> 16) & 0x7fff) / 32767.0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// BandPoint

void TorvaneBase::BandPoint::StorePoint(const ZStoreArchive& archive) {
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        item.SetAttribute("x", x);
        item.SetAttribute("y", y);
    } else {
        // The current value serves as the fallback, so a missing or non-finite coordinate leaves
        // the band where it was.
        LoadReal(item, "x", x, x);
        LoadReal(item, "y", y, y);
    }
    StoreFlag(archive, "enabled", enabled, true);
}

void TorvaneBase::BandPoint::Store(const ZStoreArchive& archive) {
    StorePoint(archive);
    ZXmlItem& item = *archive.item;
    if (archive.IsSaving()) {
        // Saved as the shown Q, not as the internal q, so loading has to invert the mapping. A
        // type outside the named range is written under the name of type 0.
        item.SetAttribute("q", ZString::FromDouble(ZQFromNormalized(q), 6));
        item.SetAttribute("type", ZFilterTypeName(type < 0 || type > ZAudioFilters::AllPass6 ? 0 : type));
    } else {
        // The shown Q back through the fourth power: a missing Q reads as 0, which makes q = 1;
        // a Q above 20 folds back to a narrower one (30 reads as Q 10.03). A Q so far out that
        // the power overflows is as narrow as one that does not.
        const double shown = ZString::ToDouble(item.GetAttribute("q", ZString()));
        // Q 1 gives (-19 / 19.95)^4 = 0.823 and Q 20 gives 0. A Q below 0.05 would come out above
        // 1 and is held there by std::min.
        q = std::isfinite(shown) ? std::min(std::pow((shown - 20) / 19.95, 4.0), 1.0) : ZDefaultNormalizedQ;
        if (item.HasAttribute("type"))
            type = ZEnumNameTable<ZAudioFilters::FilterType>::Find(item.GetAttribute());
    }
    StoreInt(archive, "Order", order, 0, 0, 9);
    StoreReal(archive, "Harmonics.Depth", harmonicsDepth, 0);
    StoreInt(archive, "Harmonics.MaxCount", harmonicsMaximum, 16, 1, 16);
    StoreReal(archive, "Harmonics.Semitones", harmonicsSemitones, 12);
    StoreFlag(archive, "Harmonics.Linear", harmonicsLinear, false);
    StoreFlag(archive, "L", left, true);
    StoreFlag(archive, "R", right, true);
    if (archive.IsSaving()) {
        // A switch of the older form in a reused item would be read before the attribute.
        const ZStoreArchive harmonics = archive.SubArchive("Harmonics");
        for (int i = 0; i < HarmonicCount; ++i) {
            const ZString name = ZString("Item") + ZString::FromInt64(i);
            harmonics.item->RemoveSubItems(name);
            StoreFlag(harmonics, name, harmonicFlags[i], true);
        }
    } else {
        // Without "Harmonics" the switches stay as they are. Inside it, a switch is read from a
        // sub-item of its name (the older form, its "value") or else from the attribute, and is
        // on when neither is there.
        if (ZXmlItem* harmonics = item.FindSubItem("Harmonics")) {
            for (int i = 0; i < HarmonicCount; ++i) {
                const ZString name = ZString("Item") + ZString::FromInt64(i);
                int64_t on = 1;
                ZXmlItem* old = harmonics->FindSubItem(name);
                if (old && old->HasAttribute("value"))
                    on = ZString::ToInt64(old->GetAttribute());
                else if (harmonics->HasAttribute(name))
                    on = ZString::ToInt64(harmonics->GetAttribute());
                harmonicFlags[i] = on != 0 ? 1 : 0;
            }
        }
        // Runs last, once every key has been read, since StoreReal and the type lookup apply no
        // range of their own.
        Limit();
    }
}

void TorvaneBase::BandPoint::Limit() {
    // Stored values come from outside: a band key beyond its range would overflow the section
    // table (order), blow up the harmonic gains (depth) or leave inf/NaN in the filter memory.
    if (!std::isfinite(x)) x = MinPosition;
    // Infinity counts as invalid, not as very large: an infinite gain becomes 0 dB, not MaxGain.
    if (!std::isfinite(y)) y = 0;
    if (!std::isfinite(q)) q = ZDefaultNormalizedQ;
    if (!std::isfinite(harmonicsDepth)) harmonicsDepth = 0;
    if (!std::isfinite(harmonicsSemitones)) harmonicsSemitones = 12;
    // The :: is needed, because inside the class Limit names this member function and hides the
    // file's helper. The finite tests have to come first, since the helper lets a NaN through.
    x = ::Limit(x, MinPosition, MaxPosition);
    y = ::Limit(y, MinGain, MaxGain);
    q = ::Limit(q, 0, 1);
    type = LimitInt(type, 0, 8);
    order = LimitInt(order, 0, 9);
    harmonicsDepth = ::Limit(harmonicsDepth, -1, 1);
    harmonicsMaximum = LimitInt(harmonicsMaximum, 1, 16);
    harmonicsSemitones = ::Limit(harmonicsSemitones, 1, 48);
}

// ---------------------------------------------------------------------------------------------
// ZValueQ

TorvaneBase::ZValueQ::ZValueQ(double* qValue)
    : ZValueNumber<double, double, 0, 0>(ZBoundValue<double>(qValue), 0.0, 1.0) {}

// Delegates so that the range 0 to 1 is set in one place. The band is kept as well because its
// type decides how the value is shown and parsed; it must outlive this object, which points into
// it.
TorvaneBase::ZValueQ::ZValueQ(BandPoint* band) : ZValueQ(&band->q) {
    band_ = band;
    default_ = ZDefaultNormalizedQ;
}

ZString TorvaneBase::ZValueQ::FormatValue() const {
    // The type is read on each call, so the text follows a change of type. The relaxed load pairs
    // with the adapter's stores from the host's threads.
    return band_ ? ZFormatQ(GetValue(), ZRelaxedLoad(band_->type)) : ZFormatQ(GetValue());
}

bool TorvaneBase::ZValueQ::ParseText(const ZString& text) {
    const double shown = ZString::ToDouble(text);
    // A NaN is refused and leaves the value unchanged; numbers out of range are accepted and
    // limited.
    if (std::isnan(shown)) return false;
    // For these types the text is a percentage: 50 sets q to 0.5, without the Q mapping used
    // below.
    if (band_ && ZFilterTypeHasPercentQ(ZRelaxedLoad(band_->type))) return AssignClamped(shown * 0.01);
    return AssignClamped(ZNormalizedFromQ(shown));
}

// ---------------------------------------------------------------------------------------------
// TorvaneBase

TorvaneBase::TorvaneBase(bool parallelSupport)
    : parallelSupported(parallelSupport), automationAdapter_(std::make_unique<AutomationAdapterType>(this)) {
    // No band has been read yet; the entries stay at -1, outside the host range, until
    // RefreshAutomationCache fills them.
    for (double& v : automationCache)
        v = -1;
    stage.highPass.count = 10;
    stage.lowPass.count = 10;
    // Needs the adapter, which the initializer list has already made, because resetting marks the
    // bands through it. This call also fills the list up to six bands, which the rest of the class
    // relies on.
    ResetBands(true);
    InitDisplay();
    TorvaneLoadBandImages();
}

TorvaneBase::~TorvaneBase() {
    // A window that is not owned is left alone and only its pointer is dropped.
    if (bandWindow && bandWindowOwned) delete bandWindow;
    bandWindow = nullptr;
    FreeDisplayBuffers();
}

// Swapping with an empty vector gives the memory back, which clear() does not promise. Pointers
// and ownership flags are reset after the delete, so a second call finds nothing left to free.
void TorvaneBase::FreeDisplayBuffers() {
    for (auto& band : bandCurves)
        for (auto& curve : band)
            std::vector<float>().swap(curve);
    std::vector<float>().swap(sharedCurve);
    for (int i = 0; i < 2; ++i) {
        if (displayObjectOwned[i]) delete displayObjects[i];
        displayObjects[i] = nullptr;
        displayObjectOwned[i] = 0;
    }
}

// Reads the legacy attributes into bands 0, 3 and 5; the other three bands keep their settings.
// All gains are then doubled unless "halfgain" is 0.
void TorvaneBase::ImportLegacySettings(ZXmlItem& item) {
    auto limit = [](double v, double lo, double hi) {
        if (!(v >= lo)) return lo; // also NaN
        return v > hi ? hi : v;
    };
    auto real = [&item](const char* name, const char* fallback) {
        return ZString::ToDouble(item.GetAttribute(ZString(name), ZString(fallback)));
    };
    auto integer = [&item](const char* name, const char* fallback) {
        return ZString::ToInt64(item.GetAttribute(ZString(name), ZString(fallback)), 10);
    };
    if (GetBandCount() != BandCount) ResetBands(true);
    MarkAllBandsChanged();

    // This one attribute stands for the whole set: without it none of the three bands is read,
    // though the gain step at the end still runs.
    if (item.HasAttribute(ZString("parameterhighfreq"))) {
        struct Legacy {
            int32_t band;
            const char* shelf; // null: always a peak
            int32_t shelfType;
            const char* frequency;
            const char* gain;
            const char* q;
        };
        static const Legacy legacy[3] = {
            {0, "parameterlowshelf", ZAudioFilters::LowShelf, "parameterlowfreq", "parameterlowgain",
             "parameterlowq"},
            {5, "parameterhighshelf", ZAudioFilters::HighShelf, "parameterhighfreq", "parameterhighgain",
             "parameterhighq"},
            {3, nullptr, ZAudioFilters::Peak, "parametermidfreq", "parametermiddlegain", "parametermiddleq"},
        };
        for (const Legacy& l : legacy) {
            BandPoint& b = GetBand(l.band);
            b.type = l.shelf && integer(l.shelf, "0") != 0 ? l.shelfType : int32_t(ZAudioFilters::Peak);
            // Positions are log10 Hz; a band without one sits at 1 kHz.
            b.x = limit(real(l.frequency, "3"), MinPosition, MaxPosition);
            b.y = limit(real(l.gain, "0"), MinGain, MaxGain);
            // The same fourth-power mapping as in BandPoint::Store, but a missing Q counts as 1
            // here and gives q = 0.823, where Store would arrive at 1.
            b.q = limit(std::pow((real(l.q, "1") - 20) / 19.95, 4.0), 0, 1);
            b.enabled = 1;
        }
    }

    // A missing "halfgain" counts as 1. The doubling covers every band, also those not read above:
    // 6 dB becomes 12 dB, and the gain limits apply to the result.
    if (integer("halfgain", "1") != 0)
        for (BandPoint* band : bandGraph.points)
            band->y = limit(2 * band->y, MinGain, MaxGain);
}

void TorvaneBase::RefreshAutomationCache() {
    // The marks are taken before the values are read: a write after the read marks again.
    uint64_t bits = changedBandParameters_.exchange(0, std::memory_order_acq_rel);
    if (GetBandCount() != BandCount) {
        // Every value reads 0 without six bands; the values are read again once they are back.
        bits = ~uint64_t(0);
        changedBandParameters_.fetch_or(bits, std::memory_order_acq_rel);
    }
    // Bit i belongs to parameter i, so bit 16 is the gain of band 2. The 42 parameters fit into
    // one 64-bit word; the bits above them are set by the calls that mark everything and are
    // ignored here.
    for (int32_t i = 0; i < AutomationParameterCount; ++i)
        if (bits & (uint64_t(1) << i)) automationCache[i] = automationAdapter_->GetValue(i);
}

void TorvaneBase::MarkBandParametersChanged(uint64_t bits) {
    changedBandParameters_.fetch_or(bits, std::memory_order_acq_rel);
}

void TorvaneBase::MarkBandChanged(int32_t band) {
    if (band < 0 || band >= BandCount) return;
    const int32_t k = AutomationAdapterType::KindCount;
    // Seven ones moved to the band's place: band 2 gives 127 << 14, which is bits 14 to 20.
    MarkBandParametersChanged(((uint64_t(1) << k) - 1) << (band * k));
    // The adapter is told of each parameter separately from the engine's own bits, and both
    // records have to be set.
    for (int32_t i = band * k; i < band * k + k; ++i)
        automationAdapter_->MarkChanged(i);
}

void TorvaneBase::MarkAllBandsChanged() {
    MarkBandParametersChanged(~uint64_t(0));
    // Without a plug-in only the engine's bits are set. With one, all of its parameters are
    // marked, not just those of the bands.
    if (automationAdapter_->plugin) automationAdapter_->plugin->MarkAllParametersChanged();
}

// Call this after the field has been written, since NotifyChanged reads the field and sends it to
// the host. A kind outside 0 to 6 stands for the whole band.
void TorvaneBase::OnBandEdited(int32_t band, int32_t kind) {
    if (band < 0 || band >= BandCount) return;
    MarkBandChanged(band);
    if (kind >= 0 && kind < AutomationAdapterType::KindCount)
        automationAdapter_->NotifyChanged(band, kind, kind);
    else
        automationAdapter_->NotifyChanged(band, 0, AutomationAdapterType::KindCount - 1);
    Update();
    automationAdapter_->RefreshBands();
}

// Unlike OnBandEdited, this goes through all seven kinds and refreshes the controls of this band
// instead of every band's. NotifyChanged drops values that did not change, so moving a point sends
// just its position and gain.
void TorvaneBase::OnBandPointChanged(int32_t band) {
    if (band < 0 || band >= BandCount) return;
    MarkBandChanged(band);
    automationAdapter_->NotifyChanged(band, 0, AutomationAdapterType::KindCount - 1);
    Update();
    BandControls& c = bandControls[band];
    for (ZControl* control : c.controls)
        if (control) control->Actualise();
    if (c.enable) c.enable->Actualise();
    UpdateBandControls(band);
    RefreshBoundWindowControls();
}

void TorvaneBase::ApplySettings(const Settings& settings) {
    RefreshAutomationCache();
    sampleRate = settings.sampleRate;
    wetFactor = float(settings.wet);
    stage.parallelMode = settings.parallelMode;
    // Comes last because the filter design needs the new sample rate.
    Update();
}

// Brings the list to exactly six bands and gives all of them default settings. Without force, a
// list that already has six is left untouched, so Store can call it as a final check without
// losing what was loaded.
void TorvaneBase::ResetBands(bool force) {
    if (!force && GetBandCount() == BandCount) return;
    MarkAllBandsChanged();
    while (GetBandCount() < BandCount)
        bandGraph.points.Add(new BandPoint());
    while (GetBandCount() > BandCount)
        bandGraph.points.RemoveAt(GetBandCount() - 1);
    for (int i = 0; i < BandCount; ++i) {
        BandPoint& b = GetBand(i);
        b.q = ZDefaultNormalizedQ;
        b.type = i == 0 ? ZAudioFilters::LowShelf
                        : (i == BandCount - 1 ? ZAudioFilters::HighShelf : ZAudioFilters::Peak);
        b.order = 0;
        b.harmonicsDepth = 0;
        b.harmonicsMaximum = 16;
        b.harmonicsSemitones = 12;
        for (uint8_t& f : b.harmonicFlags)
            f = 1;
        b.harmonicsLinear = 0;
        b.left = 1;
        b.right = 1;
        b.y = 0;
        b.enabled = i == 3 ? 1 : 0;
        // Spaces the bands evenly and leaves the ends of the range free: band 0 sits at 1/7 of the
        // range and band 5 at 6/7.
        b.x = MinPosition + (MaxPosition - MinPosition) * (i + 1) / 7;
    }
}

void TorvaneBase::RandomizeBands(double amount) {
    MarkAllBandsChanged();
    for (BandPoint* band : bandGraph.points) {
        BandPoint& b = *band;
        // 2 * DrawUnit() - 1 lies in [-1, 1], so amount scales the largest step: 0.5 moves a
        // position by up to 1.5 decades and a gain by up to 12 dB, before the limits.
        b.x = ::Limit(b.x + 3 * amount * (2 * DrawUnit() - 1), MinPosition, MaxPosition);
        b.y = ::Limit(b.y + 24 * amount * (2 * DrawUnit() - 1), MinGain, MaxGain);
        b.q = ::Limit(b.q + amount * (2 * DrawUnit() - 1), 0, 1);
        // Smaller amounts keep each band's type and switch. The remainder by 9 gives the types 0
        // to 8.
        if (amount + 1e-50 >= 0.5) {
            b.type = int32_t((ZRandomState::Step() >> 16) % 9);
            b.enabled = uint8_t(((ZRandomState::Step() >> 16) & 0x7fff) % 2);
        }
    }
}

void TorvaneBase::Store(const ZStoreArchive& archive) {
    if (archive.IsLoading()) {
        MarkAllBandsChanged();
        ResetBands(true);
        // Bands start switched off, but a "point" item without "enabled" still turns its band on,
        // since that is the default in StorePoint.
        for (BandPoint* band : bandGraph.points)
            band->enabled = 0;
    }
    const ZStoreArchive graph = archive.SubArchive("Graph");
    if (archive.IsSaving()) {
        bandGraph.points.StoreFixed(graph);
    } else {
        // The list takes one band per "point" item; a count other than six gives the six default
        // bands, never a half-set equalizer. The band objects themselves stay: bound values and
        // windows point into them.
        int32_t count = 0;
        ZXmlItemIterator counter(graph.item, "point");
        while (counter.Next())
            ++count;
        // With four points, for example, the reset also undoes the switching off above, so band 3
        // is on again with 0 dB.
        if (count == BandCount)
            bandGraph.points.StoreFixed(graph);
        else
            ResetBands(true);
    }
    areasGraph.Store(archive.SubArchive("Areas"));
    ResetBands(false);

    ZXmlItem& item = *archive.item;
    StoreFlag(archive, "AutoListenEnabled", autoListen, false);
    if (archive.IsSaving()) {
        // A line at its end of the range is left out of the item, while its slope is written in
        // every case.
        if (std::fabs(highPassLine.position - MinPosition) < 1e-50)
            item.RemoveAttribute("HighPassF");
        else
            item.SetAttribute("HighPassF", highPassLine.position);
        item.SetAttribute("HighPassType", ZHighPassSlopeName(highPassOrder));
        if (std::fabs(lowPassLine.position - MaxPosition) < 1e-50)
            item.RemoveAttribute("LowPassF");
        else
            item.SetAttribute("LowPassF", lowPassLine.position);
        item.SetAttribute("LowPassType", ZLowPassSlopeName(lowPassOrder));
    } else {
        // The line positions are limited to the graph's range like the bands'.
        highPassLine.position = MinPosition;
        LoadReal(item, "HighPassF", highPassLine.position, MinPosition);
        highPassLine.position = ::Limit(highPassLine.position, MinPosition, MaxPosition);
        // A missing position puts the line back at its end of the range, but a missing slope keeps
        // the current one.
        if (item.HasAttribute("HighPassType"))
            highPassOrder = ZEnumNameTable<ZHighPassSlope>::Find(item.GetAttribute());
        lowPassLine.position = MaxPosition;
        LoadReal(item, "LowPassF", lowPassLine.position, MaxPosition);
        lowPassLine.position = ::Limit(lowPassLine.position, MinPosition, MaxPosition);
        if (item.HasAttribute("LowPassType"))
            lowPassOrder = ZEnumNameTable<ZLowPassSlope>::Find(item.GetAttribute());
    }
}

void TorvaneBase::Update() {
    // Cleared first, so that each early return below leaves both filters off whatever an earlier
    // call has designed.
    stage.highPassOn = false;
    stage.lowPassOn = false;
    if ((autoListen && selectedBand >= 0) || pointListening) return;
    // Written as a negated test so that a NaN is turned away along with zero and negative rates.
    if (!(sampleRate > 0)) return;
    const double highF = std::pow(10.0, highPassLine.position);
    // Positions are log10 Hz: position 2 is 100 Hz and switches the high-pass on. The design below
    // runs even when the flag is off.
    stage.highPassOn = highF >= 21;
    stage.highPass.DesignHighPass(highF, sampleRate, highPassOrder);
    const double lowF = std::pow(10.0, lowPassLine.position);
    // Position 4 is 10000 Hz and switches the low-pass on, while 20000 Hz lies above the bound and
    // leaves it off.
    stage.lowPassOn = lowF <= 19999;
    stage.lowPass.DesignLowPass(lowF, sampleRate, lowPassOrder);
}
