#pragma once
// The product instance the entry points make, with a host adapter that records automation (and
// whether the processing lock was held when it came), three continuous parameters given their own
// values in slots A to D, and a headless window system for the pad.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/morph/ZABCDEditor.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/effect/StateFixture.h"

namespace morphtest {

using statetest::Text;

struct Sent {
    int32_t index;
    double value;
    bool underProcessingLock;
};

class RecordingHost : public ZAudioPluginAdapter {
public:
    explicit RecordingHost(ZAudioPlugin* plugin) : plugin_(plugin) {}
    void SendAutomation(int32_t index, double value) override {
        sent.push_back({index, value, plugin_->IsProcessingLockHeldHere()});
    }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    std::vector<Sent> sent;

private:
    ZAudioPlugin* plugin_;
};

// Slot values of the three parameters (rows: slots A to D).
constexpr double SlotValues[4][3] = {{0.1, 0.2, 0.3}, {0.9, 0.4, 0.3}, {0.3, 0.8, 0.3}, {0.5, 0.6, 0.3}};

class MorphTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        shelltest::UseFreshDataFolder();
        made.reset(ZCreateOrvanelPlugin());
        ASSERT_NE(made, nullptr);
        plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
        ASSERT_NE(plugin, nullptr);
        host = std::make_unique<RecordingHost>(plugin);
        plugin->SetHostAdapter(host.get());
        // Three parameters that take any value between 0 and 1 as it is.
        for (int32_t g = 0; g < plugin->GetParameterCount() && params.size() < 3; ++g) {
            const double before = plugin->GetParameter(g);
            plugin->SetParameter(g, 0.37, false);
            if (std::fabs(plugin->GetParameter(g) - 0.37) < 1e-9) params.push_back(g);
            plugin->SetParameter(g, before, false);
        }
        ASSERT_EQ(params.size(), 3u);
        for (int32_t s = 0; s < 4; ++s) {
            SetLive(SlotValues[s]);
            ZXmlItem& item = plugin->presetSlots.Item(s);
            item.ClearContent();
            plugin->StoreSettings(item, true);
        }
        const double live[3] = {0.7, 0.7, 0.7};
        SetLive(live);
        host->sent.clear();
    }
    void TearDown() override {
        if (plugin) plugin->SetHostAdapter(nullptr);
        made.reset();
        WindowTest::TearDown();
    }
    void SetLive(const double (&v)[3]) {
        for (int32_t k = 0; k < 3; ++k)
            plugin->SetParameter(params[size_t(k)], v[k], false);
    }
    double Live(int32_t k) { return plugin->GetParameter(params[size_t(k)]); }
    std::map<std::string, std::string> Stored() {
        ZXmlItem root;
        root.SetName("state");
        plugin->StoreSettings(root, true);
        return statetest::Flat(root);
    }
    // The pad the morph command shows (the only top-level window of these tests).
    ZOrvanelAudioEffectPlugin::ABCDEditor* ShownPad() {
        return dynamic_cast<ZOrvanelAudioEffectPlugin::ABCDEditor*>(root->GetFirstWindow());
    }
    // A left press, moves and a release at own coordinates of the pad.
    static void Mouse(ZControl& pad, int32_t type, int32_t x, int32_t y) {
        ZSystemEvent e;
        e.type = type;
        e.x = x + pad.windowPosX;
        e.y = y + pad.windowPosY;
        e.state = type == ZSystemEvent::LeftButtonUp ? 0 : ZControl::LeftButton;
        pad.OnEvent(e);
    }
    static void Lay(ZControl& pad) {
        Place(pad, 0, 0, 340, 380);
        pad.PlaceTree();
    }

    std::unique_ptr<ZAudioPlugin> made;
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
    std::unique_ptr<RecordingHost> host;
    std::vector<int32_t> params;
};

} // namespace morphtest
