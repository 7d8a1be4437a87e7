#pragma once
// The meters panel the pictures show: a dB scale on the left, "In" and "Out", the reduction's own
// scale and "R", fed a few known levels and updated as the editor's periodic refresh does.

#include "analyzer/meters/ZPeakMeter.h"
#include "gui/layout/ZLayout.h"

// Every control measures its minimal size, as the editor's window does when first laid out.
inline void DetectSizesOfTree(ZControl* control) {
    control->autoDetectMinimalSize = true;
    for (ZControl* child : control->GetChildren())
        DetectSizesOfTree(child);
}

inline void BuildMetersPanel(ZControl& window, ZMeterGroup& holder) {
    holder.SetCount(2);
    holder.SetTimeBase(48000, true);
    ZLayout* row = new ZLayoutHorizontal(&window);
    row->AddControl(ZPeakMeters::AddAxisdB(&window, false, false));
    ZPeakMeters::PeakMeter* in =
        ZPeakMeters::AddPeakMeter(holder, &window, ZMeterGroup::Input, ZString("In"));
    row->AddControl(in);
    ZPeakMeters::PeakMeter* out =
        ZPeakMeters::AddPeakMeter(holder, &window, ZMeterGroup::Output, ZString("Out"));
    row->AddControl(out);
    row->AddControl(ZPeakMeters::AddAxisdBLogarithmic(&window, false, false, -20, 0, 0));
    ZPeakMeters::GainReductionMeterLogarithmic* r = ZPeakMeters::AddGainReductionMeterLogarithmic(
        holder, &window, ZMeterGroup::ChannelValues, ZString("R"), -20, 7);
    row->AddControl(r);
    in->FeedLevel(0, 0.5, 256);
    in->FeedLevel(1, 0.25, 256);
    out->FeedLevel(0, 0.2, 256);
    out->FeedLevel(0, 0.95, 256); // the hold marker in the red part above 0.9
    out->FeedLevel(0, 0.3, 9600); // the level falls meanwhile
    out->FeedLevel(1, 0.1, 256);
    r->FeedLevel(0, 0.5, 256);
    r->FeedLevel(1, 0.8, 256);
    for (ZPeakMeters::Item* item : {static_cast<ZPeakMeters::Item*>(in), static_cast<ZPeakMeters::Item*>(out),
                                    static_cast<ZPeakMeters::Item*>(r)})
        item->UpdateText();
    DetectSizesOfTree(&window);
    window.DetectMinimalSizes();
    window.RefreshWindow();
}
