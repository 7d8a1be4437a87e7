#pragma once
// The generic parameter panel as the host parameters see it.
//
// Unfinished: stand-in until the editors (editors/, on the control core of controls/) land the
// panel; the two refreshes only record what was asked, in place of re-reading the bound control
// and repainting.

#include <cstdint>
#include <vector>

#include "core/ZObject.h"

class ZPluginParameters : public ZObject {
public:
    // Refreshes the control bound to description index d.
    void UpdateParameterControl(int32_t d) { updatedControls.push_back(d); }
    // Re-places and repaints the whole panel.
    void Refresh() { ++refreshCalls; }

    std::vector<int32_t> updatedControls;
    int32_t refreshCalls = 0;
};
