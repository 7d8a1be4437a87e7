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
        int32_t width = 0, height = 0;
        if (ZAudioPluginAdapter* host = plugin_->GetHostAdapter())
            if (plugin_->GetEditorSize(width, height)) host->ChangeEditorSize(width, height);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZSpecialEventTarget::OnEditStyle"));
    }
}
