#pragma once
// An audio sample shown as a waveform picture inside a graph editor: the visible part of the
// sample is rendered into a bitmap of the graph area's size whenever that size or the view
// changes, and the bitmap is stretched onto the graph area with the image alpha. Time runs
// along x, or upwards along y with FlagVertical.

#include <cstdint>

#include "analyzer/graph/ZGraph.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"

class ZAudioSample;

// Renders samples first..last (limited to the sample's frames) of every channel into the bitmap:
// more samples than time pixels as one min/max span per pixel, touching their neighbours, else
// as lines through the samples; one channel in black, several in colour B (even channels) and
// A (odd ones), all at strength 240; then the bitmap is softened once. Amplitude mode: 0 the
// value, 1 its magnitude, 2 its square, 3 and 4 its level over 90 and 120 dB. Throws "Bitmap is
// not initialized." for a bitmap without pixels; a sample without frames leaves the bitmap.
void ZDrawWaveform(const ZAudioSample& sample, ZBitmap& bitmap, bool vertical, int64_t first, int64_t last,
                   double amplitudeStart, double amplitudeEnd, ZColor colorA, ZColor colorB, int32_t mode);

class ZAudioImageGraph : public ZGraph {
public:
    enum : uint32_t { FlagVertical = 0x10 };

    // What SetImage takes: an outside bitmap to render into, or (copy) the image as it is.
    struct ImageReference {
        ZBitmap* bitmap = nullptr;
        bool copy = false;
    };

    ZAudioImageGraph() = default;
    ZAudioImageGraph(const ZAudioImageGraph&) = delete;
    ZAudioImageGraph& operator=(const ZAudioImageGraph&) = delete;

    // Takes the sample (not owned; null shows nothing) and the bitmap to render into; the image
    // is released so that the next paint renders it anew.
    void SetImage(ZAudioSample* sample, const ImageReference& reference);
    void SetImage(ZAudioSample* sample) { SetImage(sample, ImageReference{nullptr, false}); }

    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
    void Attach(ZGraphEditor& editor) override { Render(editor); }
    // Renders the editor's visible part of the sample into the image at the graph area's size.
    void Render(ZGraphEditor& editor);

    ZAudioSample* GetSample() const { return sample_; }
    ZBitmap* GetImage() const { return image_; }

    uint8_t imageAlpha = 200;
    int32_t amplitudeMode = 0; // 0: -1..1 on the amplitude axis, others 0..1
    uint8_t imageSet = 0;

private:
    ZAudioSample* sample_ = nullptr;
    ZBitmap ownBitmap_;
    ZBitmap* image_ = &ownBitmap_;
};
