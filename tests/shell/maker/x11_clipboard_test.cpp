// The header's copy and paste through the X11 CLIPBOARD selection on an Xvfb of the suite's own:
// settings copied in one instance reach another, and what another X11 program offers is loaded
// only when it is a whole settings document under the settings' own format.

#include <string>

#include "gui/ZWindow.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "tests/shell/maker/MakerFixture.h"

// Xlib's macros come after every framework header.
#include "tests/gui/X11Fixture.h"

#include <X11/Xatom.h>

#include "tests/gui/X11ClipboardOwner.h"

namespace {

using MakerRig = statetest::Rig<ZOrvanelAudioEffectPlugin>;

std::string Settings(MakerRig& rig) {
    ZXmlItem item;
    item.SetName("s");
    rig.plugin.StoreSettings(item, true);
    ZMemoryStream stream;
    item.WriteToStream(stream, false);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

// The document the copy command writes for an instance whose gain is gain.
std::string CopiedDocument(double gain) {
    MakerRig source;
    source.SetGain(gain);
    source.plugin.CopySettingsToClipboard();
    ZBuffer data;
    ZClipboard::GetData(ZClipboard::RegisterFormat("ZAudioPluginSettings"), data);
    return std::string(reinterpret_cast<const char*>(data.GetData()), size_t(data.GetSize()));
}

class HeaderClipboardX11 : public X11Fixture<HeaderClipboardX11> {};

TEST_F(HeaderClipboardX11, SettingsTravelThroughTheSelectionAndForeignOffersChangeNothing) {
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    Place(w, 10, 10, 200, 60);
    w.ShowWindow();
    Pump(50);
    ZClipboard::RegisterFormat("ZAudioPluginSettings");

    // Copied in one instance, pasted in another.
    {
        MakerRig source;
        source.SetGain(4.5);
        source.plugin.CopySettingsToClipboard();
        MakerRig target;
        target.plugin.PasteSettingsFromClipboard();
        EXPECT_DOUBLE_EQ(target.Gain(), 4.5);
        EXPECT_EQ(Settings(target), Settings(source));
    }

    const std::string whole = CopiedDocument(-3.0);
    ASSERT_NE(whole.find("parameterGain=\"-3\""), std::string::npos) << whole;
    {
        // Another program offering a whole document under the settings' format (one that no
        // instance here copied).
        std::string offered = whole;
        const std::string gain = "parameterGain=\"-3\"";
        offered.replace(offered.find(gain), gain.size(), "parameterGain=\"-7\"");
        X11ClipboardOwner program(server.Display(), "ZAudioPluginSettings", offered);
        MakerRig target;
        target.plugin.PasteSettingsFromClipboard();
        EXPECT_DOUBLE_EQ(target.Gain(), -7.0);
    }
    const struct {
        const char* what;
        const char* target;
        std::string bytes;
    } refused[] = {
        {"another program's text", "UTF8_STRING", whole},
        {"a cut document", "ZAudioPluginSettings", whole.substr(0, whole.size() - 40)},
        {"no XML", "ZAudioPluginSettings", "Gain: -3 dB"},
    };
    for (const auto& c : refused) {
        X11ClipboardOwner program(server.Display(), c.target, c.bytes);
        MakerRig target;
        target.SetGain(6.0);
        const std::string before = Settings(target);
        target.plugin.PasteSettingsFromClipboard();
        EXPECT_DOUBLE_EQ(target.Gain(), 6.0) << c.what;
        EXPECT_EQ(Settings(target), before) << c.what;
    }
}

} // namespace
