// The active-presets panel's level meters as a user's X server shows them: blocks fed on an audio
// thread of their own move the "In" meter on the screen at the editor's own periodic refresh.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyzer/meters/ZPeakMeter.h"
#include "apps/plugin/entries/ZPluginEntries.h"
#include "io/ZMemoryStream.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/shell/effect/StateFixture.h"

#include "tests/gui/StyledX11Fixture.h"

#include <X11/Xutil.h>

namespace {

class ActiveMetersX11Test : public StyledX11Fixture<ActiveMetersX11Test> {};

// The pixels of a window's rectangle as the server has them.
std::vector<uint32_t> ScreenPixels(Display* peer, ::Window xw, const ZRect& r) {
    std::vector<uint32_t> out;
    XImage* image = XGetImage(peer, xw, r.left, r.top, unsigned(r.right - r.left + 1),
                              unsigned(r.bottom - r.top + 1), AllPlanes, ZPixmap);
    if (!image) return out;
    for (int32_t y = 0; y <= r.bottom - r.top; ++y)
        for (int32_t x = 0; x <= r.right - r.left; ++x)
            out.push_back(uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return out;
}

int32_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int32_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

TEST_F(ActiveMetersX11Test, TheInMeterMovesWithTheLevelTheAudioThreadFeeds) {
    shelltest::UseFreshDataFolder();
    std::unique_ptr<ZAudioPlugin> made(ZCreateOrvanelPlugin());
    auto* plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
    ASSERT_NE(plugin, nullptr);
    {
        ZXmlItem state;
        state.SetName("settings");
        plugin->StoreSettings(state, true);
        ZMemoryStream stream;
        state.WriteToStream(stream, false);
        plugin->activePresetList.Add(ZString("Warm"), stream.ReadAllAsHex(true));
    }
    plugin->SetSampleRate(44100);
    plugin->hostInputChannelsPerBus = plugin->hostOutputChannelsPerBus = plugin->hostChannelsPerBus = 2;
    plugin->InitProcessing();

    ASSERT_TRUE(plugin->CreateEditor());
    ZControl* editor = plugin->GetEditor();
    ASSERT_NE(plugin->BuildActivePresetsPanel(), nullptr);
    auto* in = dynamic_cast<ZControl*>(plugin->meterGroup.meters[ZMeterGroup::Input]);
    ASSERT_NE(in, nullptr);
    // The editor at the size a host gives it.
    editor->minClientSizeX = 600;
    editor->minClientSizeY = 300;
    // Every control measures its minimal size, as the pictures of the panel have it.
    std::function<void(ZControl*)> detect = [&](ZControl* c) {
        c->autoDetectMinimalSize = true;
        for (ZControl* child : c->GetChildren())
            detect(child);
    };
    detect(editor);
    editor->DetectMinimalSizes();
    const int32_t width = std::max(600, editor->minSizeX), height = std::max(300, editor->minSizeY);
    editor->SetSize(width, height);
    ws->SetRect(editor, {10, 10, 10 + width - 1, 10 + height - 1});
    editor->ShowWindow();
    plugin->SetEditorOpen(true);
    Pump(300);
    const ::Window xw = ::Window(Win32GetX11Window(static_cast<HWND>(ws->GetNativeHandle(editor))));
    ASSERT_NE(xw, 0u);
    const ZRect meter = in->GetWindowRect();
    ASSERT_GT(meter.bottom - meter.top, 20) << "the meter is laid out";
    ASSERT_TRUE(meter.left >= 0 && meter.top >= 0 && meter.right < editor->sizeX &&
                meter.bottom < editor->sizeY)
        << meter.left << "," << meter.top << "," << meter.right << "," << meter.bottom << " in "
        << editor->sizeX << " x " << editor->sizeY;
    const std::vector<uint32_t> silent = ScreenPixels(peer, xw, meter);
    ASSERT_FALSE(silent.empty());

    std::vector<float> buffers[4];
    float* inputs[128] = {};
    float* outputs[128] = {};
    auto feed = [&](float level) {
        for (int c = 0; c < 2; ++c) {
            buffers[c].assign(512, level);
            buffers[2 + c].assign(512, 0.0f);
            inputs[c] = buffers[c].data();
            outputs[c] = buffers[2 + c].data();
        }
        // The host's audio thread, not the GUI thread.
        std::thread audio([&] {
            for (int block = 0; block < 8; ++block)
                plugin->ProcessBlock(inputs, outputs, 512, true);
        });
        audio.join();
    };
    feed(0.9f);
    auto* item = dynamic_cast<ZPeakMeters::Item*>(plugin->meterGroup.meters[ZMeterGroup::Input]);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->GetState(0), 0.1) << "the blocks fed the meter";
    // The editor's timer refreshes the meters; the invalidator thread has the panel repainted.
    // The deadline only bounds a failure: the wait ends when the screen shows the change.
    std::vector<uint32_t> loud;
    EXPECT_TRUE(PumpUntil([&] {
        loud = ScreenPixels(peer, xw, meter);
        return Differing(silent, loud) > 20;
    })) << "the In meter did not move on the screen";

    plugin->SetEditorOpen(false);
    editor->HideWindow();
}

} // namespace
