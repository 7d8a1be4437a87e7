#pragma once
// What the parameter-panel tests share: a small effect whose description table each test writes,
// created through a real effect host; the effect logs the messages the panel sends it, a panel
// and a listener log what they hear into the same list, so that tests read the order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editors/panel/ZPluginParameters.h"
#include "gui/ZWindow.h"
#include "plugin/ZPlugin.h"
#include "tests/controls/value/ValueKit.h"
#include "tests/gui/WindowKit.h"
#include "values/ZPluginParameterInfo.h"

namespace panelkit {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Fills the effect's description table; set before the effect is created.
inline std::function<void(ZPluginDescription&)>& TableWriter() {
    static std::function<void(ZPluginDescription&)> writer;
    return writer;
}

class TestEffect : public ZAudioEffectPlugin {
public:
    TestEffect() {
        if (TableWriter()) TableWriter()(description);
    }
    intptr_t HandleMessage(int32_t message, ZServiceParams* params) override {
        if (message >= 4 && message <= 6) {
            const intptr_t argument = params ? params->pairs[0].pointer : 0;
            Log().push_back(
                std::to_string(message) + ":" +
                (message == 4 ? std::to_string(argument) : std::string(argument ? "ref" : "null")));
            if (message != 4) editorRecords.push_back(argument);
            if (message == 4 && textAtMessage4) textsSeen.push_back(textAtMessage4());
        }
        return ZAudioEffectPlugin::HandleMessage(message, params);
    }
    // The effect's reports: host call 2 (everything changed) and 3 (one parameter).
    void ReportAll() { NotifyParametersChanged(); }
    void Report(int32_t index) {
        ZServiceParams params;
        params.pairs[0] = {1, intptr_t(index)};
        if (hostCallback) hostCallback(hostHandle, 3, &params);
    }
    std::vector<intptr_t> editorRecords;
    // What a test reads of the descriptions when message 4 arrives.
    std::function<std::string()> textAtMessage4;
    std::vector<std::string> textsSeen;
};

inline intptr_t TestEffectInterface(intptr_t handle, int32_t message, ZServiceParams* params) {
    if (!handle) handle = reinterpret_cast<intptr_t>(new TestEffect);
    return reinterpret_cast<ZPlugin*>(handle)->HandleMessage(message, params);
}

// A host of a new test effect with the given table; the effect goes with the host.
struct EffectHost {
    explicit EffectHost(std::function<void(ZPluginDescription&)> writer) {
        TableWriter() = std::move(writer);
        EXPECT_EQ(ZAudioEffectPluginHost::Create(&system, &TestEffectInterface, ZString("Test"), &host), 0);
        TableWriter() = nullptr;
    }
    ~EffectHost() { delete host; }
    TestEffect& Effect() { return *reinterpret_cast<TestEffect*>(host->effectHandle); }
    ZPluginDescription& Table() { return *host->description; }
    ZPluginSystem system;
    ZAudioEffectPluginHost* host = nullptr;
};

// Descriptions as a test writes them: enabled, nothing else from the default flags.
inline ZPluginParameterInfo& Add(ZPluginDescription& table, int32_t kind, const char* name, const char* key) {
    table.parameters.emplace_back();
    ZPluginParameterInfo& d = table.parameters.back();
    d.flags = ZPluginParameterInfo::FlagEnabled;
    d.kind = kind;
    d.name = ZString(name);
    d.key = ZString(key);
    return d;
}
inline ZPluginParameterInfo& AddReal(ZPluginDescription& table, const char* name, const char* key, double min,
                                     double max, double def, double value) {
    ZPluginParameterInfo& d = Add(table, ZPluginParameterInfo::KindReal, name, key);
    d.v.real = {min, max, def, value, value, value, 0};
    return d;
}
inline ZPluginParameterInfo& AddBool(ZPluginDescription& table, const char* name, const char* key, bool value,
                                     bool inCaption = false) {
    ZPluginParameterInfo& d = Add(table, ZPluginParameterInfo::KindBool, name, key);
    d.v.boolean = {0, uint8_t(value), uint8_t(inCaption)};
    return d;
}
inline ZPluginParameterInfo& AddGroup(ZPluginDescription& table, const char* name, bool framed,
                                      uint8_t* enable = nullptr) {
    ZPluginParameterInfo& d = Add(table, ZPluginParameterInfo::KindGroup, name, "");
    if (framed) d.flags |= ZPluginParameterInfo::FlagFramedGroup;
    d.v.group.state = enable;
    return d;
}

// A panel that logs its own hook.
class LoggingPanel : public ZPluginParameters {
public:
    using ZPluginParameters::ZPluginParameters;
    void OnParameterChanged(int32_t index) override { Log().push_back("panel:" + std::to_string(index)); }
};

class ChangeListener : public ZEventTarget {
public:
    explicit ChangeListener(ZPluginParameters& panel) {
        panel.onParameterChange.AddHandler(this, &ChangeListener::On);
    }
    void On(ZOnPluginParameterChangeParams* p) {
        Log().push_back("event:" + std::to_string(p->value2));
        senders.push_back(p->sender);
        controls.push_back(reinterpret_cast<ZControl*>(p->value1));
    }
    std::vector<ZObject*> senders;
    std::vector<ZControl*> controls;
};

// A headless window with the value controls' test style, holding a panel.
class PanelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ZGlobalWindows = nullptr;
        delete root;
        root = new ZWindows(nullptr, &valueStyle, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        Log().clear();
        window = new ZWindow(nullptr, ZString("Panel"), ZString("Panel"));
        Place(*window, 100, 100, 400, 300);
    }
    void TearDown() override {
        delete window;
        window = nullptr;
        WindowTest::TearDown();
    }
    // A panel filling the window.
    LoggingPanel* MakePanel(bool scrollable = false) {
        auto* panel = new LoggingPanel(window, ZString("MainPluginParameters"), false, scrollable);
        window->SetOverlayControl(panel);
        return panel;
    }
    // A press and a release at a point of the control, as the window receives them.
    void ClickOn(ZControl* control, int32_t x, int32_t y) {
        window->PlaceTree();
        for (int32_t type : {int32_t(ZSystemEvent::LeftButtonDown), int32_t(ZSystemEvent::LeftButtonUp)}) {
            ZSystemEvent e;
            e.type = type;
            e.x = control->windowPosX + x;
            e.y = control->windowPosY + y;
            window->DispatchEvent(e);
        }
    }
    static std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        out.swap(Log());
        return out;
    }
    ValueTestStyle valueStyle;
    ZWindow* window = nullptr;
};

template <class C>
C* As(ZControl* control) {
    return dynamic_cast<C*>(control);
}

inline ZControl* Child(ZControl* parent, const char* name) {
    if (!parent) return nullptr;
    for (ZControl* c : parent->GetChildren())
        if (ZString::Compare(c->name, ZString(name)) == 0) return c;
    return nullptr;
}

} // namespace panelkit
