// What the user changes in the product's editor reaches the host through the real adapters: each
// editor action is driven through the editor's own controls (headless), and the recording host
// must have heard every parameter the action changed, once, with its new value, and nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/ZButton.h"
#include "controls/ZSelector.h"
#include "controls/ZTracker.h"
#include "controls/value/ZControlValue.h"
#include "core/ZFile.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/hooks/ZEditorHooks.h"
#include "editors/modulator/ZModulatorEditor.h"
#include "equalizer/engine/TorvaneBase.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZRenderer.h"
#include "platform/win32/WindowEmulation.h"
#include "plugin/ZAudioPluginEditor.h"
#include "plugin/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "shellui/controllers/ZControllerEditors.h"
#include "shellui/menu/ZMainMenu.h"
#include "shellui/morph/ZABCDEditor.h"
#include "tests/host/Vst3HostKit.h"
#include "tests/support/InProcessPlugin.h"

namespace {
constexpr uint8_t EqCtrl = 1u << 4;

std::string Text(const ZString& s) {
    std::string r;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        r.push_back(char(s[i]));
    return r;
}

// The descendant of that name, depth first, or null.
ZControl* Find(ZControl* control, const char* name) {
    if (Text(control->GetName()) == name) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Find(child, name)) return found;
    return nullptr;
}

// What a host was told: VST 2.4 audioMasterAutomate, VST 3 performEdit, in order.
std::vector<std::pair<int32_t, double>> reports;

intptr_t Host2(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    if (opcode == audioMasterAutomate) reports.emplace_back(index, double(opt));
    return opcode == audioMasterVersion ? 2400 : opcode == audioMasterSizeWindow ? 1 : 0;
}

class Handler3 : public host3::Handler {
public:
    Vst3::tresult performEdit(Vst3::ParamID id, Vst3::ParamValue value) override {
        if (id < 32767) reports.emplace_back(int32_t(id), value);
        return Vst3::kResultOk;
    }
};

// One instance through one format's real adapter, its editor open as a host opens it.
class Instance {
public:
    explicit Instance(bool vst3) {
        if (vst3) {
            v3 = std::make_unique<host3::PluginInstance>(&GetPluginFactory);
            if (!v3->Ready()) return;
            v3->controller->setComponentHandler(&handler3);
            v3->Start();
            if (auto* adapter = dynamic_cast<ZAudioPluginVST3Adapter*>(v3->component))
                plugin = adapter->GetPlugin();
        } else {
            effect = ZVst2PluginMain(Host2);
            if (!effect) return;
            auto* adapter =
                static_cast<Vst2::ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(effect->object));
            plugin = adapter->GetPlugin();
        }
        shell = dynamic_cast<ZOrvanelAudioEffectPlugin*>(plugin);
        if (!shell) return;
        shell->SetDefaultEditorSize(600, 580);
        if (!shell->CreateEditor()) return;
        shell->PrepareEditorForHost();
        // The modifier keys the header's commands read (the header sets the pointer's own).
        shell->modifierKeys = [this] { return keys; };
        shell->SetEditorOpen(true);
    }
    ~Instance() {
        if (shell) {
            shell->SetEditorOpen(false);
            shell->DestroyEditor();
        }
        if (v3) v3->controller->setComponentHandler(nullptr);
        v3.reset();
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    }
    std::vector<double> Values() {
        std::vector<double> v(static_cast<size_t>(plugin->GetParameterCount()));
        for (size_t g = 0; g < v.size(); ++g)
            v[g] = plugin->GetParameter(int32_t(g));
        return v;
    }
    ZControl* Control(const char* name) { return Find(shell->GetEditor(), name); }
    ZControlValue* Value(const char* name) { return dynamic_cast<ZControlValue*>(Control(name)); }

    std::unique_ptr<host3::PluginInstance> v3;
    Handler3 handler3;
    AEffect* effect = nullptr;
    ZAudioPlugin* plugin = nullptr;
    ZOrvanelAudioEffectPlugin* shell = nullptr;
    uint8_t keys = 0;
};

void Settle() {
    for (int i = 0; i < 4; ++i)
        ZGlobalEventProcessor.ExecuteEvents();
}

void ClickCaption(Instance& i, const char* name, ZControl* on = nullptr) {
    for (ZCaptionButton* b : (on ? on : i.shell->GetEditor())->GetCaptionButtonList())
        if (Text(b->name) == name) {
            ZOnItemParams<ZCaptionButton*> params;
            params.item = b;
            b->onClick.Call(params);
            return;
        }
    ADD_FAILURE() << "no caption button " << name;
}

void ClickButton(Instance& i, const char* name) {
    auto* b = dynamic_cast<ZButton*>(i.Control(name));
    ASSERT_NE(b, nullptr) << name;
    b->Click(1, 1);
}

// A value control of modulator 1's window, the window opened as its button opens it.
ZControlValue* ModulatorValue(Instance& i, const char* name) {
    if (!ZFindModulatorEditor(*i.shell, 0)) i.shell->OpenModulatorEditor(0);
    ZModulatorEditor* window = ZFindModulatorEditor(*i.shell, 0);
    if (!window) {
        ADD_FAILURE() << "no modulator window";
        return nullptr;
    }
    // The first value control of that name (a panel may carry the name too).
    std::function<ZControlValue*(ZControl*)> find = [&](ZControl* at) -> ZControlValue* {
        if (auto* v = dynamic_cast<ZControlValue*>(at); v && Text(at->GetName()) == name) return v;
        for (ZControl* child : at->GetChildren())
            if (ZControlValue* found = find(child)) return found;
        return nullptr;
    };
    ZControlValue* c = find(window);
    if (!c) ADD_FAILURE() << "no " << name << " in the modulator window";
    return c;
}

// The MIDI settings window, opened from the main menu as the user opens it.
ZControllerEditor* MidiSettings(Instance& i) {
    if (!ZFindControllerEditor(*i.shell))
        ZRunMainMenuCommand(*i.shell, ZMainMenuMidiSettings, i.shell->GetEditor());
    ZControllerEditor* window = ZFindControllerEditor(*i.shell);
    if (!window) {
        ADD_FAILURE() << "no MIDI settings window";
        return nullptr;
    }
    // Both panels switched on by their caption boxes, as the user does before editing them.
    for (ZCaptionButton* enable : {window->controllersEnable, window->notesEnable}) {
        if (enable->IsChecked()) continue;
        enable->SetChecked(true);
        ZOnItemParams<ZCaptionButton*> click;
        click.item = enable;
        enable->onClick.Call(click);
    }
    return window;
}

// The Morph command as the user runs it: the pad's handle moved to (x, y) (and on to (1 - x, y)
// with a second move), then OK or Cancel.
// A question on OK (keep slots A to D by moving to E) is answered No.
void Morph(Instance& i, double x, double y, bool ok, bool secondMove = false) {
    Win32AddIdleStep([=, &i] {
        // The pad among the top-level windows: the list is walked by taking its entries aside
        // and putting them back in their order.
        ZWindows* root = ZGlobalWindows.load();
        std::vector<ZControl*> aside;
        ZOrvanelAudioEffectPlugin::ABCDEditor* pad = nullptr;
        while (ZControl* w = root->GetFirstWindow()) {
            root->RemoveWindow(w);
            aside.push_back(w);
            if (!pad) pad = dynamic_cast<ZOrvanelAudioEffectPlugin::ABCDEditor*>(w);
        }
        for (ZControl* w : aside)
            root->AddWindow(w);
        ASSERT_NE(pad, nullptr);
        pad->x = x;
        pad->y = y;
        pad->ApplyMorph();
        if (secondMove) {
            pad->x = 1 - x;
            pad->ApplyMorph();
        }
        pad->EndModal(ok ? ZControl::ModalOk : ZControl::ModalCancel);
    });
    i.shell->OnPresetMorph();
    Win32ClearIdleSteps();
}

struct Action {
    const char* name;
    std::function<void(Instance&)> act;
    // A slot switch tells the host every parameter of the slot it loaded, changed or not.
    bool everyParameter = false;
};

class EditorReports : public testing::TestWithParam<bool> {
protected:
    // A fresh home each time, so that a repeated run sets the suite up again.
    static void SetUpTestSuite() { ASSERT_TRUE(inprocess::SetUpPluginProcess("vandrel-reports")); }
};

// Each action must change something, and the host must hear exactly what changed: each changed
// parameter once, with the value the plug-in now holds (every parameter once for a slot switch).
void ExpectReportsMatchChanges(Instance& i, const Action& a) {
    SCOPED_TRACE(a.name);
    const std::vector<double> before = i.Values();
    reports.clear();
    a.act(i);
    Settle();
    const std::vector<double> after = i.Values();
    std::map<int32_t, int32_t> heard;
    for (auto [g, v] : reports) {
        ++heard[g];
        ASSERT_LT(size_t(g), after.size());
        EXPECT_NEAR(v, after[size_t(g)], 1e-6) << "parameter " << Text(i.plugin->GetParameterID(g));
    }
    // Changed as the host holds it: a VST 2.4 host holds floats, and a change below a float's
    // precision (a value read back from a stored preset) is none to it.
    const auto held = [&](double v) { return i.v3 ? v : double(float(v)); };
    int32_t changed = 0;
    for (size_t g = 0; g < after.size(); ++g) {
        const std::string id = Text(i.plugin->GetParameterID(int32_t(g)));
        if (held(after[g]) != held(before[g])) {
            ++changed;
            EXPECT_EQ(heard[int32_t(g)], 1) << "changed, not reported once: " << id;
        } else {
            EXPECT_EQ(heard[int32_t(g)], a.everyParameter ? 1 : 0) << "unchanged: " << id;
        }
    }
    EXPECT_GT(changed, 0) << "the action changed nothing";
}

} // namespace

TEST_P(EditorReports, EveryEditorActionReportsWhatItChangedOnce) {
    Instance i(GetParam());
    ASSERT_NE(i.shell, nullptr);
    ASSERT_NE(i.shell->GetEditor(), nullptr);
    const std::vector<Action> actions = {
        {"gain knob dragged", [](Instance& i) { i.Value("gain")->Set01(0.64); }},
        {"gain knob wheeled", [](Instance& i) { i.Value("gain")->StepBy(3); }},
        {"gain knob typed",
         [](Instance& i) {
             ZControlValue* c = i.Value("gain");
             c->EditAsText(false);
             ZOnStringParams p;
             p.text = ZString("-3");
             c->OnTextEntered(&p);
         }},
        {"gain knob reset", [](Instance& i) { i.Value("gain")->ResetToDefault(); }},
        {"dry/wet knob dragged", [](Instance& i) { i.Value("depth")->Set01(0.3); }},
        {"soft saturation knob keys", [](Instance& i) { i.Value("SoftSaturation")->StepBy(5); }},
        {"mode switcher stepped", [](Instance& i) { i.Value("mode")->CycleStep(1); }},
        {"band 4 gain tracker", [](Instance& i) { i.Value("gain4")->Set01(0.8); }},
        {"band 2 frequency tracker", [](Instance& i) { i.Value("freq2")->StepBy(-4); }},
        {"band 5 enabled", [](Instance& i) { ClickButton(i, "enable5"); }},
        {"multiparameter 1 value",
         [](Instance& i) {
             ZControl* mp = i.Control("multiparam0");
             ASSERT_NE(mp, nullptr);
             auto* v = dynamic_cast<ZControlValue*>(Find(mp, "value"));
             ASSERT_NE(v, nullptr);
             v->Set01(0.7);
         }},
        {"bands inverted", [](Instance& i) { ClickCaption(i, "Invert", i.Control("editors")); }},
        {"band 4 moved after the inversion", [](Instance& i) { i.Value("freq4")->StepBy(2); }},
        {"bands reset", [](Instance& i) { ClickCaption(i, "Reset", i.Control("editors")); }},
        {"Random", [](Instance& i) { ClickCaption(i, "random"); }},
        {"Shift+Random",
         [](Instance& i) {
             i.keys = ZControl::Shift;
             ClickCaption(i, "random");
             i.keys = 0;
         }},
        {"Random by a little (Ctrl)",
         [](Instance& i) {
             i.keys = ZControl::Ctrl;
             ClickCaption(i, "random");
             i.keys = 0;
         }},
        {"slot B",
         [](Instance& i) {
             auto* slots = dynamic_cast<ZSelector*>(i.Control("presets"));
             ASSERT_NE(slots, nullptr);
             slots->SetSelected(1, true);
         },
         true},
        {"A/B", [](Instance& i) { ClickButton(i, "AH"); }, true},
        {"Random after a copy",
         [](Instance& i) {
             ClickButton(i, "copy");
             Settle();
             ClickCaption(i, "random");
         }},
        {"paste", [](Instance& i) { ClickButton(i, "paste"); }},
        {"morph ended with OK", [](Instance& i) { Morph(i, 0.3, 0.6, true); }},
        {"MIDI settings: controller 4 ticked",
         [](Instance& i) {
             if (ZControllerEditor* w = MidiSettings(i)) w->controllers->ToggleCheck(3, false);
         }},
        {"MIDI settings: controller 4 value",
         [](Instance& i) {
             if (ZControllerEditor* w = MidiSettings(i)) {
                 w->controllers->SetSelected(3, true);
                 Settle();
                 w->controllerValue->Set01(0.4);
             }
         }},
        {"MIDI settings: note controller 3 max value",
         [](Instance& i) {
             if (ZControllerEditor* w = MidiSettings(i)) {
                 w->noteControllers->SetSelected(2, true);
                 Settle();
                 w->noteMaxValue->Set01(0.3);
             }
         }},
        {"modulator 1 preset loaded",
         [](Instance& i) {
             // The modulator's own preset, as its window saves it, with another rate.
             ZXmlItem preset;
             i.shell->modulators[0].SavePreset(preset, 0, nullptr, true);
             preset.SetAttribute(ZString("Frequency"), 0.37);
             i.shell->modulators[0].LoadPreset(preset, nullptr);
         }},
        {"multiparameter 2 given a MIDI controller",
         [](Instance& i) { i.shell->AttachController(ZString("Multiparameter 2")); }},
        {"modulator depth knob dragged",
         [](Instance& i) {
             if (auto* c = ModulatorValue(i, "Depth")) c->Set01(0.35);
         }},
        {"modulator depth knob wheeled",
         [](Instance& i) {
             if (auto* c = ModulatorValue(i, "Depth")) c->StepBy(-3);
         }},
        {"modulator depth knob reset",
         [](Instance& i) {
             if (auto* c = ModulatorValue(i, "Depth")) c->ResetToDefault();
         }},
        {"modulator value knob",
         [](Instance& i) {
             if (auto* c = ModulatorValue(i, "Value")) c->Set01(0.8);
         }},
        {"modulator frequency",
         [](Instance& i) {
             if (auto* c = ModulatorValue(i, "Frequency")) c->StepBy(4);
         }},
    };
    for (const Action& a : actions)
        ExpectReportsMatchChanges(i, a);
}

INSTANTIATE_TEST_SUITE_P(Formats, EditorReports, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Vst3" : "Vst2";
                         });

// A morph that is cancelled takes every blended parameter back, and the host hears each of
// them return to its value, once; nothing the morph left alone is sent.
TEST_P(EditorReports, ACancelledMorphReportsEachParameterItTakesBack) {
    Instance i(GetParam());
    ASSERT_NE(i.shell, nullptr);
    // Slots that differ: B random, A as it is.
    auto* slots = dynamic_cast<ZSelector*>(i.Control("presets"));
    ASSERT_NE(slots, nullptr);
    slots->SetSelected(1, true);
    Settle();
    ClickCaption(i, "random");
    Settle();
    slots->SetSelected(0, true);
    Settle();
    const std::vector<double> before = i.Values();
    reports.clear();
    Morph(i, 0.7, 0.2, false, true);
    Settle();
    const std::vector<double> after = i.Values();
    std::map<int32_t, std::vector<double>> heard;
    for (auto [g, v] : reports)
        heard[g].push_back(v);
    EXPECT_GT(heard.size(), 50u) << "the morph blended little";
    for (size_t g = 0; g < before.size(); ++g) {
        SCOPED_TRACE(Text(i.plugin->GetParameterID(int32_t(g))));
        EXPECT_NEAR(after[g], before[g], 1e-6) << "not taken back";
        const auto it = heard.find(int32_t(g));
        if (it == heard.end()) continue;
        // Each move's value, then the value taken back, last and once.
        ASSERT_GE(it->second.size(), 2u);
        EXPECT_NEAR(it->second.back(), before[g], 1e-6);
        EXPECT_LE(it->second.size(), 3u);
    }
}

// Random, then Shift+Random: every parameter Random moved is back where it was, and the host
// heard each move and each return.
TEST_P(EditorReports, ShiftRandomRestoresEveryParameterRandomMoved) {
    Instance i(GetParam());
    ASSERT_NE(i.shell, nullptr);
    // From settings away from the defaults, as a user has them.
    i.Value("gain")->Set01(0.7);
    i.Value("gain4")->Set01(0.2);
    Settle();
    // A first Random moves the modulators off their defaults too.
    ClickCaption(i, "random");
    Settle();
    const std::vector<double> before = i.Values();
    reports.clear();
    ClickCaption(i, "random");
    Settle();
    const std::vector<double> moved = i.Values();
    int32_t changed = 0;
    for (size_t g = 0; g < before.size(); ++g)
        changed += moved[g] != before[g] ? 1 : 0;
    EXPECT_GT(changed, 100);
    reports.clear();
    i.keys = ZControl::Shift;
    ClickCaption(i, "random");
    i.keys = 0;
    Settle();
    const std::vector<double> restored = i.Values();
    ASSERT_EQ(restored.size(), before.size());
    for (size_t g = 0; g < before.size(); ++g)
        EXPECT_NEAR(restored[g], before[g], 1e-9) << Text(i.plugin->GetParameterID(int32_t(g)));
    EXPECT_EQ(int32_t(reports.size()), changed);
    // Once only.
    reports.clear();
    i.keys = ZControl::Shift;
    ClickCaption(i, "random");
    i.keys = 0;
    Settle();
    for (auto [g, v] : reports)
        ADD_FAILURE() << "reported after nothing changed: " << Text(i.plugin->GetParameterID(g));
}

namespace {

// The controls that show one host parameter each, with the parameter's identifier.
const std::pair<const char*, const char*> Shown[] = {
    {"gain", "Gain"},
    {"depth", "Dry/wet"},
    {"SoftSaturation", "Soft saturation"},
    {"gain4", "Equalizer band 4 - Gain 4"},
    {"freq2", "Equalizer band 2 - Frequency 2"},
    {"q3", "Equalizer band 3 - Q 3"},
};

// The controls whose shown value differs from their parameter's.
std::vector<std::string> Stale(Instance& i) {
    std::vector<std::string> stale;
    for (auto [control, id] : Shown) {
        ZControlValue* c = i.Value(control);
        const int32_t g = i.plugin->FindParameterByID(ZString(id));
        if (!c || !c->GetValue() || g < 0) {
            stale.push_back(std::string(control) + " (missing)");
            continue;
        }
        if (std::fabs(c->GetValue()->Get01() - i.plugin->GetParameter(g)) > 1e-3) stale.push_back(control);
    }
    return stale;
}

// Runs the GUI thread's events until every control shows its parameter; the automation-update
// thread posts its refresh within its period, so this ends as soon as the refresh ran.
std::vector<std::string> StaleAfterRefresh(Instance& i) {
    std::vector<std::string> stale = Stale(i);
    for (int k = 0; k < 500 && !stale.empty(); ++k) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stale = Stale(i);
    }
    return stale;
}

} // namespace

TEST_P(EditorReports, EveryControlShowsItsParameterAfterChangesFromOutside) {
    Instance i(GetParam());
    ASSERT_NE(i.shell, nullptr);
    EXPECT_TRUE(Stale(i).empty());
    auto set = [&](const char* id, double v) {
        const int32_t g = i.plugin->FindParameterByID(ZString(id));
        ASSERT_GE(g, 0) << id;
        if (i.v3)
            i.v3->controller->setParamNormalized(Vst3::ParamID(g), v);
        else
            i.effect->setParameter(i.effect, g, float(v));
    };
    const std::vector<Action> changes = {
        {"host automation",
         [&](Instance&) {
             set("Gain", 0.2);
             set("Soft saturation", 0.9);
             set("Equalizer band 4 - Gain 4", 0.9);
             set("Equalizer band 3 - Q 3", 0.3);
         }},
        {"slot B (other values in it)",
         [&](Instance& i) {
             auto* slots = dynamic_cast<ZSelector*>(i.Control("presets"));
             ASSERT_NE(slots, nullptr);
             slots->SetSelected(1, true);
             Settle();
             set("Dry/wet", 0.1);
             set("Equalizer band 2 - Frequency 2", 0.2);
             set("Soft saturation", 0.0);
             StaleAfterRefresh(i);
             ClickButton(i, "AH");
         }},
        {"Random and its undo",
         [&](Instance& i) {
             ClickCaption(i, "random");
             Settle();
             i.keys = ZControl::Shift;
             ClickCaption(i, "random");
             i.keys = 0;
         }},
    };
    for (const Action& a : changes) {
        SCOPED_TRACE(a.name);
        a.act(i);
        for (const std::string& s : StaleAfterRefresh(i))
            ADD_FAILURE() << "shows another value than its parameter: " << s;
    }
}

// A host that does not process (its transport stopped) still sees the response curve follow a
// band change and a Random: the curve is the bands' own.
TEST_P(EditorReports, TheResponseCurveFollowsTheBandsWithoutAudio) {
    Instance i(GetParam());
    ASSERT_NE(i.shell, nullptr);
    TorvaneBase& engine = dynamic_cast<TorvaneAudioEffectPlugin&>(*i.shell->effect).engine;
    auto curveAt = [&](int32_t band) {
        TorvaneBase::EqShapeGraph& shape = engine.shapeGraphs[0];
        shape.Snapshot();
        return shape.Response(engine.GetBand(band).x);
    };
    // Band 4 on, as a peak of +12 dB.
    if (!engine.GetBand(3).enabled) ClickButton(i, "enable4");
    Settle();
    i.Value("gain4")->Set01((12.0 + 24) / 48);
    Settle();
    ASSERT_TRUE(engine.GetBand(3).enabled);
    EXPECT_NEAR(engine.GetBand(3).y, 12.0, 1e-6);
    EXPECT_NEAR(curveAt(3), 12.0, 1.0);
    i.Value("gain4")->Set01((-9.0 + 24) / 48);
    Settle();
    EXPECT_NEAR(curveAt(3), -9.0, 1.0);
}

namespace {

// The equalizer's graph in the open product editor, driven as the window hands it the mouse.
struct HintProbe {
    Instance& i;
    TorvaneBase& engine;
    ZGraphEditor& graph;
    explicit HintProbe(Instance& i)
        : i(i), engine(dynamic_cast<TorvaneAudioEffectPlugin&>(*i.shell->effect).engine),
          graph(*engine.graphEditor) {}
    // Pointer positions in the graph editor's coordinates.
    int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t state = 0) {
        ZSystemEvent e;
        e.type = type;
        e.x = x + graph.windowPosX;
        e.y = y + graph.windowPosY;
        e.state = state;
        return graph.OnEvent(e);
    }
    // The hint the editor draws now.
    std::string Hint() {
        ZBitmap bitmap(std::max(graph.sizeX, 1), std::max(graph.sizeY, 1));
        ZDrawerUsingStyle drawer(&graph, graph.GetStyle(), &bitmap);
        graph.PaintContent(drawer);
        return Text(graph.GetShownHint());
    }
    TorvaneBase::BandPoint& Band(int32_t b) { return engine.GetBand(b); }
    int32_t Col(int32_t b) { return int32_t(std::lround(engine.bandGraph.PixelX(Band(b).x))); }
    int32_t Row(int32_t b) { return int32_t(std::lround(engine.bandGraph.PixelY(Band(b).y))); }
    std::string BandText(int32_t b) { return Text(graph.FormatPoint(Band(b).x, Band(b).y)); }
};

} // namespace

// The equalizer graph's value hint shows the band being dragged, beside it, and goes with the
// drag: at the release, when the pointer leaves the editor, when the editor closes; a Ctrl drag
// and a resize during the drag keep it on the band's own values.
TEST_P(EditorReports, TheValueHintNeverOutlivesItsDrag) {
    Instance i(GetParam());
    ASSERT_NE(i.shell, nullptr);
    if (!dynamic_cast<TorvaneAudioEffectPlugin&>(*i.shell->effect).engine.GetBand(3).enabled)
        ClickButton(i, "enable4");
    Settle();
    struct Case {
        const char* name;
        uint8_t state;
        int32_t dx, dy;
        std::function<void(HintProbe&)> during; // while the button is held
        std::function<void(HintProbe&)> end;    // what ends the drag
    };
    auto release = [](HintProbe& h) { h.Mouse(ZSystemEvent::LeftButtonUp, h.Col(3), h.Row(3)); };
    const Case cases[] = {
        {"released", 0, 30, -10, nullptr, release},
        {"Ctrl drag", EqCtrl, 200, 40, nullptr, release},
        {"resized while dragging", 0, -40, 15,
         [](HintProbe& h) {
             h.graph.sizeX -= 120;
             h.graph.sizeY += 30;
             h.graph.Place();
         },
         release},
        {"pointer left", 0, 25, 10, nullptr, [](HintProbe& h) { h.Mouse(ZSystemEvent::MouseLeave, -5, -5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintProbe h(i);
        h.graph.Place();
        const int32_t x = h.Col(3), y = h.Row(3);
        ASSERT_EQ(h.Mouse(ZSystemEvent::LeftButtonDown, x, y, c.state), 1);
        h.Mouse(ZSystemEvent::MouseMove, x + c.dx, y + c.dy, c.state);
        if (c.during) c.during(h);
        EXPECT_EQ(h.Hint(), h.BandText(3));
        // Beside the band, whatever the pointer did.
        const ZRect box = h.graph.GetShownHintBox();
        EXPECT_LE(std::abs((box.left + box.right) / 2 - h.Col(3)), 20 + (box.right - box.left) / 2 + 1);
        EXPECT_LE(box.top, h.Row(3) + 1);
        EXPECT_GE(box.bottom, std::min(h.Row(3), h.graph.graphArea.bottom - 2));
        c.end(h);
        Settle();
        EXPECT_EQ(h.Hint(), "") << "after the drag";
        // Nor when the pointer comes back over the graph without a button.
        h.Mouse(ZSystemEvent::MouseMove, h.Col(3) + 3, h.Row(3) + 3);
        EXPECT_EQ(h.Hint(), "") << "hovering";
        EXPECT_EQ(h.engine.selectedBand, -1);
    }
    // Listening (Shift-click beside the bands) shows the listened frequency until the pointer
    // leaves, which ends the listening as a release does.
    {
        HintProbe h(i);
        const ZRect& a = h.graph.graphArea;
        ASSERT_EQ(h.Mouse(ZSystemEvent::LeftButtonDown, a.left + 3, a.top + 3, 1u << 6), 1);
        EXPECT_NE(h.Hint(), "");
        h.Mouse(ZSystemEvent::MouseLeave, -5, -5);
        EXPECT_EQ(h.engine.pointListening, 0);
        EXPECT_EQ(h.Hint(), "") << "listening after the leave";
    }
    // A drag the editor's closing cut short leaves no hint in the next editor.
    {
        HintProbe h(i);
        h.graph.Place();
        ASSERT_EQ(h.Mouse(ZSystemEvent::LeftButtonDown, h.Col(3), h.Row(3)), 1);
        h.Mouse(ZSystemEvent::MouseMove, h.Col(3) + 20, h.Row(3) - 20);
        ASSERT_NE(h.Hint(), "");
    }
    i.shell->SetEditorOpen(false);
    i.shell->DestroyEditor();
    Settle();
    ASSERT_TRUE(i.shell->CreateEditor());
    i.shell->PrepareEditorForHost();
    i.shell->SetEditorOpen(true);
    Settle();
    HintProbe h(i);
    h.graph.Place();
    EXPECT_EQ(h.Hint(), "") << "reopened";
    h.Mouse(ZSystemEvent::MouseMove, h.Col(3) + 2, h.Row(3) + 2);
    EXPECT_EQ(h.Hint(), "") << "reopened, hovering over the band";
    EXPECT_EQ(h.engine.selectedBand, -1);
}
