// The main menu's "Style": the style's configuration window, the choice kept in "Style.cfg" and
// the host window brought to the editor's new size.

#include "core/ZException.h"
#include "core/ZFile.h"
#include "gui/ZWindows.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMakerStyle.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "styles/ZBaseStyle.h"

void ZSpecialEventTarget::OnEditStyle(ZOnClickParams*) {
    try {
        ZWindows* root = ZWindows::GetLiveRoot();
        ZStyle* style = root ? root->GetDefaultStyle() : nullptr;
        if (!style) return;
        ZControl* editor = plugin_->GetEditor();
        ZAudioPlugin* plugin = plugin_;
        auto askHost = [plugin] {
            int32_t width = 0, height = 0;
            if (ZAudioPluginAdapter* host = plugin->GetHostAdapter())
                if (plugin->GetEditorSize(width, height)) host->ChangeEditorSize(width, height);
        };
        auto* configured = dynamic_cast<ZBaseStyle*>(style);
        // A new size the window gives the editor is asked of the host at once (a colour alone
        // changes no size).
        double resizeX = configured ? configured->GetResizeX() : 1,
               resizeY = configured ? configured->GetResizeY() : 1;
        if (configured)
            configured->onRestyled = [&] {
                if (configured->GetResizeX() == resizeX && configured->GetResizeY() == resizeY) return;
                resizeX = configured->GetResizeX();
                resizeY = configured->GetResizeY();
                askHost();
            };
        struct Forget {
            ZBaseStyle* style;
            ~Forget() {
                if (style) style->onRestyled = nullptr;
            }
        } forget{configured};
        style->CreateConfigurationWindow(editor);
        if (auto* base = dynamic_cast<ZBaseStyle*>(style)) {
            ZXmlItem settings;
            settings.SetName("StyleConfiguration");
            base->SaveSettings(settings);
            // The file is written beside the old one and takes its place only when complete.
            settings.SaveToFile(ZFile::ResolveRelativePath(plugin_->GetGlobalConfigurationFolder(),
                                                           ZString(ZMakerStyle::FileName)),
                                false, "utf-8");
        }
        askHost();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZSpecialEventTarget::OnEditStyle"));
    }
}
