// The preset side of envelope graphs: the save hook with the ranges, the preview of a preset's
// curve, and the manager of "zenvelope" presets.

#include <cmath>
#include <memory>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/control/ZRenderer.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "presets/ZKindPresets.h"

namespace {
// SavePreset and CreatePresetPreview pair these names by index with their ranges arrays, so the
// order here must match both.
const char* const RangeNames[4] = {"minx", "maxx", "miny", "maxy"};
} // namespace

bool ZEnvelopePresetBase::SavePreset(ZXmlItem& item) {
    ZEnvelope* envelope = GetEnvelope();
    if (!envelope) return false;
    // The lock covers the range copy and Store together, so the saved ranges belong to the saved
    // curve.
    ZSynchronizerGuard guard(GetLock(), -1);
    const double ranges[4] = {envelope->xMin, envelope->xMax, envelope->yMin, envelope->yMax};
    for (int32_t k = 0; k < 4; ++k)
        item.SetAttribute(ZString(RangeNames[k]), ranges[k]);
    envelope->Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return true;
}

// Draws the preset's curve in a small bitmap. False means no preview: there is no envelope or
// control, or the preset was stored for other ranges.
bool ZEnvelopePresetBase::CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl* control) {
    ZEnvelope* envelope = GetEnvelope();
    if (!envelope || !control) return false;
    std::unique_ptr<ZBitmap> bitmap;
    {
        ZSynchronizerGuard guard(GetLock(), -1);
        const double ranges[4] = {envelope->xMin, envelope->xMax, envelope->yMin, envelope->yMax};
        for (int32_t k = 0; k < 4; ++k) {
            const ZString key(RangeNames[k]);
            // A missing attribute is the current range itself: read back from a six-decimal text
            // a range like 0..1/3 would differ from itself and never show.
            if (!item.HasAttribute(key)) continue;
            const double stored = ZString::ToDouble(item.GetAttribute(key, ZString()));
            // For ranges of ordinary size this tolerance amounts to exact equality: a stored 0.5
            // against a current 0.25 is refused. The negated comparison also refuses a current
            // range that is NaN.
            if (!std::isfinite(stored) || !(std::fabs(stored - ranges[k]) < 1e-50)) return false;
        }
        // The preset is loaded into a temporary envelope with the current ranges, so the live
        // curve is left alone.
        ZEnvelope shown;
        shown.xMin = ranges[0];
        shown.xMax = ranges[1];
        shown.yMin = ranges[2];
        shown.yMax = ranges[3];
        shown.Store(ZStoreArchive(ZStoreArchive::Load, &item));

        bitmap.reset(ZNewPresetPreviewBitmap(control->StyleScaleX(48), control->StyleScaleY(48)));
        ZDrawerUsingStyle drawer(control, control->GetStyle(), bitmap.get());
        ZColor frame = drawer.GetColor(7);
        // Kept as int32_t because the channel is cleared for the transparent fill, and so that
        // alpha + 1 cannot wrap. An alpha of 255 gives a frame alpha of 256 >> 3 = 32.
        const int32_t alpha = frame.a;
        frame.a = 0;
        bitmap->Fill(frame);
        frame.a = uint8_t((alpha + 1) >> 3);
        bitmap->FrameRectangle(ZRect{0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1},
                               ZPixelOp<ZColorOp::Copy>(frame));
        ZDrawEnvelopeShape(shown, drawer, int32_t(ZColorOp::Overlay));
    }
    // The drawer's scope has ended here, so nothing still draws into the bitmap when the
    // unique_ptr gives it up.
    ZSetPresetPreview(content, bitmap.release());
    return true;
}

ZEnvelopeGraphPresetManager::ZEnvelopeGraphPresetManager() = default;
ZEnvelopeGraphPresetManager::~ZEnvelopeGraphPresetManager() = default;

void ZEnvelopeGraphPresetManager::Attach(ZEnvelopeGraph* graph, ZControl* control) {
    SetOwner(graph);
    name = ZString("zenvelope");
    ownerControl = control;
    refreshControl = control;
}

bool ZPresetKindT<ZEnvelopeGraph>::Save(ZPresetManagerT<ZEnvelopeGraph>& manager, ZEnvelopeGraph& graph,
                                        ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    // The prompt comes first: if it fails, nothing of the graph is written into the item.
    if (!manager.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
    return graph.SavePreset(item);
}

bool ZPresetKindT<ZEnvelopeGraph>::Load(ZPresetManagerT<ZEnvelopeGraph>&, ZEnvelopeGraph& graph,
                                        ZXmlItem& item, ZControl* context) {
    return graph.LoadPreset(item, context);
}

bool ZPresetKindT<ZEnvelopeGraph>::Content(ZPresetManagerT<ZEnvelopeGraph>&, ZEnvelopeGraph& graph,
                                           ZXmlItem& item, ZContentRef& content, ZControl* control) {
    return graph.CreatePresetPreview(item, content, control);
}
