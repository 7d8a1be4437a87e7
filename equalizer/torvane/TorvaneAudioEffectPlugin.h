#pragma once
// The product effect behind the plug-in's effect interface function: the four global parameters,
// the six-band engine with its saturator, and the spectrum analyzer. The shell drives it with the
// messages 100 to 107 and the ZPlugin operations.
//
// Locks: the effect lock is the ZPlugin base's lock in use (the shell points it at its processing
// lock). Process, Update, SetFormat, DestroyEditor, the analyzer's advance and the document part
// of LoadSettings run under it. The effect never takes a window lock while it holds its own: after
// a load the band-control refresh is posted to the GUI thread, which takes the editor window's
// lock first and the effect lock, if at all, second.
//
// The editor: message 5 hands the effect the shell's editor record, whose first field is the
// container the effect fills (CreateEditor); the graph editor and its window's lock are recorded
// in the two fields below under the effect lock, and message 6 forgets them.
//
// The analyzer is fed while the analyzer-active flag of the shell's state record (through the
// description's host-state pointer, shell/objects/ZAdapterState.h) or its "EnableWhenHidden"
// setting is on. The record carries no window-system link: neither the engine nor the analyzer
// takes one, so SetFormat hands none.

#include <cstdint>

#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "core/ZERWLock.h"
#include "core/ZEvent.h"
#include "equalizer/engine/TorvaneProcessorPlugin.h"
#include "plugin/ZPlugin.h"

class ZButton;
class ZCaptionButton;
class ZContentRef;
class ZControl;
class ZGraphEditor;
class ZXmlItem;

class TorvaneAudioEffectPlugin : public ZAudioEffectPlugin {
public:
    // Indexes of the global parameters.
    enum : int32_t { DryWet = 0, Gain = 1, SoftSaturation = 2, ParallelMode = 3, ParameterCount = 4 };

    TorvaneAudioEffectPlugin();
    ~TorvaneAudioEffectPlugin() override;

    // With a sample rate: under the effect lock, the engine update from the parameters.
    void Update() override;
    // Message 5: fills the container that the editor record's first field names (nothing
    // without one) with BuildEditor.
    void CreateEditor(intptr_t record) override;
    // GUI thread, under the editor lock: the analyzer's graph editor with the equalizer's graphs
    // filling the container, Areas, Auto-listen and the analyzer's tool bar along its top, and the
    // collapsible "Bands" panel with the band table and its Reset and Invert caption buttons at the
    // bottom (collapsed until the window's saved state says otherwise); then, under the effect
    // lock, the graph editor is recorded, and the band controls are refreshed. Returns the graph
    // editor.
    ZGraphEditor* BuildEditor(ZControl* container);
    // Under the effect lock: forgets the editor and frees the engine's display buffers; then the
    // analyzer forgets its graph editor.
    void DestroyEditor(intptr_t parent) override;
    // The parameters, the engine, the "Analyzer" item and "halfgain" 0; false.
    bool SaveSettings(ZXmlItem& item) override;
    // Under the effect lock: the engine, the analyzer, the older three-band attributes, the gain
    // doubling of documents without "halfgain" 0 and the parameters. Then, outside the lock, the
    // refresh of the band controls is posted to the GUI thread. False.
    bool LoadSettings(ZXmlItem& item) override;
    // The randomisable global parameters (Gain is not), then the bands.
    int32_t Randomize(double amount) override;

    // Message 100: the format; frees the band-section filter states and gives the analyzer the
    // effect lock and the rate.
    int32_t SetFormat(int32_t channels, double rate) override;
    // Message 101: the analyzer feed before or after the engine, the engine with its output gain
    // and saturation, all under the effect lock. Inputs and outputs may be the same buffers.
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t count) override;
    // Message 106 (GUI thread: the editor's timer and the idle call): repaints the analyzer's graph
    // editor while the analyzer or its sonogram is on.
    void ProcessUpdate() override;
    // Message 102.
    int32_t OnMessage102() override { return 1; }
    // Message 103.
    int32_t GetProcessingLatency() override { return 0; }
    // Message 105: (active band sections + 1) x 1024.
    int32_t GetEffectValue() override { return GetFilterSpan(); }
    // Message 104.
    void OnMessage104(intptr_t count) override { AdvanceAnalyzer(count); }

    int32_t GetFilterSpan() const;
    // Under the effect lock: the analyzer advances its graphs by count samples of silence.
    void AdvanceAnalyzer(intptr_t count);

    ZSynchronizer* GetEffectLock() const { return lockInUse; }
    int32_t GetChannelCount() const { return channelCount; }
    double GetSampleRate() const { return sampleRate; }

    int32_t channelCount = 0;
    double sampleRate = 0;
    ZObject* editor = nullptr;            // the open editor, not owned
    ZERWLock* editorWindowLock = nullptr; // the lock of the editor's window while it is open
    TorvaneProcessorPlugin engine;
    ZSpectralAnalyzerAdvancedT<float, 1024> analyzer;
    // The gain labels along the graph editor's left edge (the analyzer's levels go to the right).
    ZAxisRendererVolumedBValues gainAxis{TorvaneBase::MinGain, TorvaneBase::MaxGain, 6, true};

    // The band table into the parent (a 6-column grid: the header row, then one row per band with
    // its enable and type buttons and its frequency, Q, gain and harmonics trackers); the parent
    // owns the controls, the engine's registry points at them.
    void CreateBandTable(ZControl* parent);
    // A push button in the parent's last layout: look 1, font 1, the help text.
    static ZButton* CreateButton(ZControl* parent, const ZString& name, const ZContentRef& content,
                                 const ZString& help);
    // The Invert and Reset commands of the editor: every band's gain negated, or the six bands
    // back to their defaults; the controls refresh and the engine updates. Nothing is sent to the
    // host. An error is shown in an error box over the editor.
    void InvertBands();
    void ResetBands();
    // Refreshes every band's type icon and control states.
    void RefreshAllBandControls();

private:
    void OnAreasClick(ZOnClickParams* params);
    void OnResetBandsClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnInvertBandsClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnBandControlChanged(ZOnNotifyParams* params);
    void OnBandEnableClick(ZOnClickParams* params);
    void OnShowBandWindowClick(ZOnClickParams* params);
    // GUI thread: the controls of bands 0 to 5 under the editor window's lock.
    void OnRefreshBandControls(ZOnNotifyParams* params);
    // The engine's host notifications go to the shell through the effect's host.
    static intptr_t EngineHostCall(intptr_t effect, int32_t message, void* params);

    ZEvent<ZOnNotifyParams> refreshBandControls_;
};
