/*
 * Applies, feeds and stores the analyzer's settings. ApplySettings sets up the core under the
 * settings lock, configures the inputs and copies the switches and channel mode that Feed and
 * FeedSilence go by, so an edited setting of that kind reaches the feed only through another
 * ApplySettings call. Feed picks or mixes channels into one or two inputs. Store runs the same
 * list of attributes for saving and loading, with small helpers that decide whether a default is
 * written out, and limits some loaded values at the end.
 */
#include "equalizer/torvane/TorvaneAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "analyzer/ZSpectralAnalyzerEnums.h"
#include "io/ZXmlItem.h"

namespace {

// Always written; an absent attribute leaves the setting as it is.
void StoreAlways(const ZStoreArchive& archive, const char* name, uint8_t& flag) {
    if (archive.IsSaving()) {
        archive.item->SetAttribute(ZString(name), int32_t(flag != 0));
    } else if (archive.item->HasAttribute(ZString(name))) {
        // GetAttribute takes no name; the HasAttribute test just before it is what names the
        // attribute, so keep the two together.
        flag = ZString::ToInt64(archive.GetAttribute(), 10) != 0 ? 1 : 0;
    }
}

// Omitted at its default; an absent attribute gives the default.
void StoreDefault(const ZStoreArchive& archive, const char* name, uint8_t& flag, uint8_t defaultValue) {
    if (archive.IsSaving()) {
        // Both sides are compared as truth values, so a flag of 2 counts as equal to a default of
        // 1 and is omitted.
        if ((flag != 0) == (defaultValue != 0))
            archive.item->RemoveAttribute(ZString(name));
        else
            archive.item->SetAttribute(ZString(name), int32_t(flag != 0));
    } else {
        flag = archive.item->HasAttribute(ZString(name))
                   ? (ZString::ToInt64(archive.GetAttribute(), 10) != 0 ? 1 : 0)
                   : defaultValue;
    }
}

// Omitted at its default like the flags. The tolerance of 1e-50 is far below the spacing of
// doubles near 0.1 or 1.0, so for such defaults only an exact match is left out.
void StoreDefault(const ZStoreArchive& archive, const char* name, double& value, double defaultValue) {
    if (archive.IsSaving()) {
        if (std::fabs(value - defaultValue) < 1e-50)
            archive.item->RemoveAttribute(ZString(name));
        else
            archive.item->SetAttribute(ZString(name), value);
    } else {
        // The default goes in first, so an absent attribute and a text that reads as infinity or
        // NaN both end with it.
        value = defaultValue;
        if (archive.item->HasAttribute(ZString(name))) {
            const double v = ZString::ToDouble(archive.GetAttribute());
            if (std::isfinite(v)) value = v;
        }
    }
}

// Since a value equal to the default leaves no attribute, changing a default also changes how
// documents saved without it load.
void StoreDefault(const ZStoreArchive& archive, const char* name, int32_t& value, int32_t defaultValue) {
    if (archive.IsSaving()) {
        if (value == defaultValue)
            archive.item->RemoveAttribute(ZString(name));
        else
            archive.item->SetAttribute(ZString(name), value);
    } else {
        value = archive.item->HasAttribute(ZString(name))
                    ? int32_t(ZString::ToInt64(archive.GetAttribute(), 10))
                    : defaultValue;
    }
}

// Stores the value by its name in the enum's table, even at the default, so the text in a document
// does not depend on the numbering.
template <class E>
void StoreEnum(const ZStoreArchive& archive, const char* name, int32_t& value, int32_t defaultValue) {
    if (archive.IsSaving()) {
        archive.item->SetAttribute(ZString(name), ZEnumNameTable<E>::GetName(value));
    } else {
        value = archive.item->HasAttribute(ZString(name))
                    ? int32_t(ZEnumNameTable<E>::Find(archive.GetAttribute()))
                    : defaultValue;
    }
}

} // namespace

// The mix buffer gets its full 1024 samples here, so Feed never has to allocate.
TorvaneAnalyzer::TorvaneAnalyzer() : mix_(MixChunk) {
    // Slot 0 shows a filled average with peaks and a colour strip; the others are off and keep
    // their own colours.
    slots[0] = Slot{1, 1, 1, 1, 0, 0};
}

int32_t TorvaneAnalyzer::GetAnalysisSize() const {
    if (superResolution) return 2048;
    // Index 2 gives 1024 << 2 = 4096 and index 4 gives 16384; the clamp keeps the shift in range
    // whatever the field holds.
    return 1024 << std::clamp(fftSizeIndex, 0, 4);
}

void TorvaneAnalyzer::ApplySettings(double rate, bool reconfigure) {
    ZSynchronizerGuard guard(settingsLock);
    Setup(rate, GetAnalysisSize(), 20000);
    if (reconfigure && GetFFTSize() > 0) {
        InputSettings s;
        s.averageTime = averageLength;
        // Stored states may carry any overlap: the count is kept to 1 .. 16.
        s.overlapFraction = 1.0 - 1.0 / double(std::clamp(overlap, 1, 16));
        s.superResolution = superResolution != 0;
        s.logarithmic = true;
        for (int32_t i = 0; i < SlotCount; ++i)
            s.processorEnabled[i] = enabled && slots[i].enabled;
        // The sonogram needs processor 0, which therefore runs even when slot 0 or the whole
        // analyzer is switched off.
        if (sonogramEnabled) s.processorEnabled[0] = true;
        // Taken over only with reconfigure, beside the inputs it decides on: LeftAndRight also
        // needs the second one configured. The two on switches below are copied on every call.
        appliedChannelMode = channelMode;
        if (enabled || sonogramEnabled) {
            ConfigureInput(GetInput1(), s);
            if (appliedChannelMode == LeftAndRight) ConfigureInput(GetInput2(), s);
        }
    }
    appliedEnabled = enabled;
    appliedSonogram = sonogramEnabled;
}

void TorvaneAnalyzer::Feed(float* const* channels, int32_t n, int32_t channelCount) {
    // The graph editor and freeze are read live, so they act from the next block on, without
    // ApplySettings.
    if (!(appliedEnabled || appliedSonogram) || !graphEditor || freeze) return;
    if (!channels || n <= 0 || channelCount <= 0) return;
    // A single channel goes to the first input in every mode, because the modes below may read
    // channels[1].
    if (channelCount < 2) {
        WriteInput(GetInput1(), channels[0], n);
        return;
    }
    switch (appliedChannelMode) {
    case Left:
        WriteInput(GetInput1(), channels[0], n);
        break;
    case Right:
        WriteInput(GetInput1(), channels[1], n);
        break;
    case Mix: {
        // The mix is an average, so its level does not grow with the channel count: six channels
        // weigh 1/6 each.
        const float k = channelCount == 2 ? 0.5f : 1.0f / float(channelCount);
        // Longer blocks pass through the buffer in pieces: 2500 samples become 1024, 1024 and 452.
        for (int32_t done = 0; done < n; done += MixChunk) {
            const int32_t m = std::min(MixChunk, n - done);
            float* mix = mix_.data();
            if (channelCount == 2) {
                for (int32_t i = 0; i < m; ++i)
                    mix[i] = k * channels[0][done + i] + k * channels[1][done + i];
            } else {
                std::fill(mix, mix + m, 0.0f);
                for (int32_t c = 0; c < channelCount; ++c)
                    for (int32_t i = 0; i < m; ++i)
                        mix[i] += channels[c][done + i];
                for (int32_t i = 0; i < m; ++i)
                    mix[i] *= k;
            }
            WriteInput(GetInput1(), mix, m);
        }
        break;
    }
    case LeftAndRight:
        WriteInput(GetInput1(), channels[0], n);
        WriteInput(GetInput2(), channels[1], n);
        break;
    // A mode outside the four feeds nothing.
    default:
        break;
    }
}

void TorvaneAnalyzer::FeedSilence(int32_t count) {
    if (!(appliedEnabled || appliedSonogram) || !graphEditor || freeze || count <= 0) return;
    WriteSilence(GetInput1(), count);
    // The second input gets silence only in the mode in which Feed writes to it.
    if (appliedChannelMode == LeftAndRight) WriteSilence(GetInput2(), count);
}

void TorvaneAnalyzer::Store(const ZStoreArchive& archive) {
    StoreAlways(archive, "Enabled", enabled);
    StoreAlways(archive, "UseSideChain", useSideChain);
    StoreAlways(archive, "Pre", pre);
    StoreEnum<ZSpectralAnalyzerChannelMode>(archive, "AnalyzerChannelMode", channelMode, Mix);
    StoreDefault(archive, "Freeze", freeze, 0);
    StoreDefault(archive, "SuperResolution", superResolution, 0);
    StoreDefault(archive, "Alpha", alpha, 1.0);
    StoreDefault(archive, "AverageLength", averageLength, 0.1);
    StoreAlways(archive, "EnableWhenHidden", enableWhenHidden);
    StoreEnum<ZSpectralAnalyzerFFTSize>(archive, "FFTSize", fftSizeIndex, 2);
    StoreDefault(archive, "Overlap", overlap, 2);
    for (int32_t i = 0; i < SlotCount; ++i) {
        // Each slot has its own item, "Processor0" to "Processor3", so the same attribute names
        // can serve all four.
        const ZStoreArchive slot = archive.SubArchive(ZString("Processor") + ZString::FromInt64(i));
        Slot& s = slots[i];
        StoreAlways(slot, "Enabled", s.enabled);
        StoreAlways(slot, "Fill", s.fill);
        StoreAlways(slot, "Peaks", s.peaks);
        StoreAlways(slot, "ShowColorValues", s.showColorValues);
        StoreAlways(slot, "ShowColorValuesFill", s.showColorValuesFill);
        StoreAlways(slot, "OverrideColor", s.overrideColor);
    }
    const ZStoreArchive sonogram = archive.SubArchive("Sonogram");
    StoreAlways(sonogram, "Enabled", sonogramEnabled);
    StoreDefault(sonogram, "Alpha", sonogramAlpha, 0.5);
    if (archive.IsLoading()) {
        // Loaded values come from outside.
        fftSizeIndex = std::clamp(fftSizeIndex, 0, 4);
        // Keeps 1 - 1 / overlap between 0 and 0.9375.
        overlap = std::clamp(overlap, 1, 16);
        // Written as a negated test so that a NaN, for which every comparison is false, would
        // become 0 just like a negative length.
        if (!(averageLength >= 0)) averageLength = 0;
        averageLength = std::min(averageLength, 1.0);
    }
}
