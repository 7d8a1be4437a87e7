#pragma once
// The generic parameter panel as the host parameters and the panel's own controls see it: the
// handlers bound to the controls it builds and to its plug-in's notifications.
//
// Unfinished: stand-in until the editors (editors/, on the control core of controls/) land the
// panel; the two refreshes and the panel's own parameter-changed operation only record what was
// asked, in place of re-reading the bound control and repainting, and the text of a text
// parameter's control comes through ReadControlText until the edit control exists.

#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZObject.h"
#include "core/ZString.h"
#include "core/ZTagTable.h"

class ZCaptionButton;
class ZControl;
class ZPluginHost;
class ZPluginParameterInfo;

// The panel's parameter-change record: the item of the control's change and the parameter.
struct ZOnPluginParameterChangedParams : ZEventParams {
    intptr_t item = 0;
    int32_t index = -1;
};

class ZPluginParameters : public ZEventTarget {
public:
    // The tag under which a control or caption button the panel built holds its parameter index.
    static constexpr uint32_t ParameterTag = 0x54495050;
    // The tag under which the plug-in's notification record holds the panel.
    static constexpr uint32_t PanelTag = 0x74506445;

    // Releases what the panel holds of its plug-in.
    ~ZPluginParameters() override { ReleasePlugin(); }

    // Called when the panel gets another plug-in or is destroyed: under the window lock the
    // panel's lists and buffers are emptied; with a plug-in attached, the generated controls are
    // deleted, the plug-in's record no longer names the panel and the plug-in is forgotten.
    // Unfinished: telling the plug-in its editor closed comes with the host's editor messages.
    void ReleasePlugin();

    // Refreshes the control bound to description index d.
    void UpdateParameterControl(int32_t d) { updatedControls.push_back(d); }
    // Re-places and repaints the whole panel.
    void Refresh() { ++refreshCalls; }

    // Bound to a value control's change event: a text parameter takes the control's text first;
    // the plug-in is told, the panel notified, the change posted and the GUI thread woken.
    void OnValueControlChanged(ZControl* control, intptr_t item);
    // Bound to the click of a caption button on a parameter control: the same without the text.
    void OnCaptionButtonClicked(ZCaptionButton* button, intptr_t item);
    // Bound into the plug-in's notification record: the panel found there posts its change event
    // (with the data) and wakes the GUI thread. A record without a panel is left alone.
    static void OnPluginChanged(ZTagTable<8>& record);
    static void OnPluginChanged(ZTagTable<8>& record, intptr_t data);

    // The panel's own reaction to a parameter change.
    virtual void ParameterChanged(int32_t index) { changedParameters.push_back(index); }
    // The text a control shows; false when it shows none.
    virtual bool ReadControlText(ZControl* control, ZString& text) { return false; }

    ZPluginHost* plugin = nullptr; // not owned; null while no plug-in is attached
    // The container of the controls built for the plug-in's parameters (not owned: the panel's
    // control tree holds it and outlives the panel's own part).
    ZControl* controlsParent = nullptr;
    // The plug-in's notification record, which names the panel under PanelTag.
    ZTagTable<8>* pluginRecord = nullptr;
    // Posted through the global processor.
    ZEvent<ZOnPluginParameterChangedParams> onParameterChange;
    ZEvent<ZOnItemParams<intptr_t>> onChange;

    std::vector<int32_t> updatedControls;
    int32_t refreshCalls = 0;
    std::vector<int32_t> changedParameters;

private:
    void ParameterChangedBy(int32_t index, intptr_t item, ZControl* control);
    void PostChange(intptr_t data);
};
