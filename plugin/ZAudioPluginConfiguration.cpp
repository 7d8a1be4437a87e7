// The plug-in's two configuration files.
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZFormatScanner.h"
#include "core/module/ZModule.h"
#include "gui/ZWindowSystemHooks.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlDocument.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginConfiguration.h"

namespace {

const char* const PluginConfigurationName = "ZPluginConfiguration.xml";
const char* const GlobalConfigurationName = "GlobalConfiguration.xml";
// The position in this list is the mode number that GetEditorMode returns and SetEditorMode takes,
// but the file holds the word. Changing a word makes modes stored under the old one read back as
// 0.
const char* const EditorModeNames[3] = {"Sliders", "Knobs", "Buttons"};

ZPluginConfigurationFile PluginFile() {
    return ZPluginConfigurationFile(ZAudioPlugin::GetPluginConfigurationFolder(), PluginConfigurationName);
}

// The default makes the round trip through text, so a missing attribute and a stored one take the
// same parsing path.
int64_t ReadInteger(const ZXmlItem& root, const char* name, int64_t defaultValue) {
    return ZString::ToInt64(root.GetAttribute(name, ZString::FromInt64(defaultValue)));
}

} // namespace

// Drops each character with a code of 32 or below, so "My Synth 2" gives "MySynth2". The result
// becomes part of an XML attribute name, where a space is not allowed.
ZString ZAudioPlugin::GetNameWithoutSpaces() const {
    ZString result;
    for (int32_t i = 0; i < productName.GetLength(); ++i)
        if (productName[i] > 32) result += char16_t(productName[i]);
    return result;
}

ZString ZAudioPlugin::GetPluginConfigurationFolder() {
    return ZFile::GetSystemFolder(1);
}

ZString ZAudioPlugin::GetGlobalConfigurationFolder() const {
    if (ZModuleInstance) return ZModuleInstance->GetDataPath();
    return ZModule::GetDataPath(productName);
}

// A ZException while loading may leave root half filled, so it is emptied and named again. Callers
// that ignore the result can then still ask for attributes and get their own defaults. Other
// exception types pass through to the caller.
bool ZAudioPlugin::LoadGlobalConfiguration(ZXmlItem& root) {
    try {
        return ZPluginConfigurationFile(GetGlobalConfigurationFolder(), GlobalConfigurationName).Load(root);
    } catch (const ZException&) {
        root.ClearContent();
        root.SetName("Configuration");
        return false;
    }
}

bool ZAudioPlugin::LoadPluginConfiguration(ZXmlItem& root) {
    try {
        return PluginFile().Load(root);
    } catch (const ZException&) {
        root.ClearContent();
        root.SetName("Configuration");
        return false;
    }
}

void ZAudioPlugin::SaveGlobalConfiguration(ZXmlItem& root) {
    ZPluginConfigurationFile(GetGlobalConfigurationFolder(), GlobalConfigurationName).Save(root);
}

void ZAudioPlugin::SavePluginConfiguration(ZXmlItem& root) {
    PluginFile().Save(root);
}

bool ZAudioPlugin::GetSurroundSetting() {
    ZXmlItem root;
    LoadPluginConfiguration(root);
    // Just the low byte of the stored number counts: 1 and 255 mean on, 256 means off.
    return uint8_t(ReadInteger(root, "Surround", 0)) != 0;
}

void ZAudioPlugin::SetSurroundSetting(bool on) {
    PluginFile().Change([&](ZXmlItem& root) { root.SetAttribute("Surround", int32_t(on ? 1 : 0)); });
}

bool ZAudioPlugin::GetConfirmationEnabled() {
    ZXmlItem root;
    LoadPluginConfiguration(root);
    return uint8_t(ReadInteger(root, "ConfirmationEnabled", 1)) != 0;
}

void ZAudioPlugin::SetConfirmationEnabled(bool on) {
    PluginFile().Change(
        [&](ZXmlItem& root) { root.SetAttribute("ConfirmationEnabled", int32_t(on ? 1 : 0)); });
}

// The current ZTabletMode is its own default, so a file without the attribute leaves it unchanged.
// CreateEditor calls this for that side effect, before it builds the controls, and ignores the
// result.
uint8_t ZAudioPlugin::GetTabletMode() {
    try {
        ZXmlItem root;
        LoadPluginConfiguration(root);
        ZTabletMode = uint8_t(ReadInteger(root, "TabletMode", ZTabletMode));
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::GetEditorMode");
    }
    return ZTabletMode;
}

void ZAudioPlugin::SetTabletMode(uint8_t mode) {
    // Set before the file is touched, so the new mode holds for this session even if writing
    // throws.
    ZTabletMode = mode;
    PluginFile().Change([&](ZXmlItem& root) { root.SetAttribute("TabletMode", int32_t(mode)); });
}

int32_t ZAudioPlugin::GetEditorMode() {
    try {
        ZXmlItem root;
        LoadGlobalConfiguration(root);
        // No stored mode gives defaultEditorMode, while a stored word that matches no name gives
        // 0. Case is ignored: "knobs" gives 1.
        if (!root.HasAttribute("EditorMode")) return defaultEditorMode;
        // Without a name, GetAttribute reads the attribute that HasAttribute has just found, so no
        // other lookup may come between the two.
        ZString text = root.GetAttribute();
        for (int32_t i = 0; i < 3; ++i)
            if (ZString::CompareNoCase(text, ZString(EditorModeNames[i])) == 0) return i;
        return 0;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::GetEditorMode");
    }
    return defaultEditorMode;
}

void ZAudioPlugin::SetEditorMode(int32_t mode) {
    // The lambda indexes EditorModeNames with this value, so it must be 0 to 2 by then; a mode of
    // 3 is stored as "Sliders".
    if (mode < 0 || mode > 2) mode = 0;
    ZPluginConfigurationFile(GetGlobalConfigurationFolder(), GlobalConfigurationName)
        .Change([&](ZXmlItem& root) { root.SetAttribute("EditorMode", EditorModeNames[mode]); });
}

ZIntPair ZAudioPlugin::GetDefaultEditorSize() {
    ZXmlItem root;
    LoadGlobalConfiguration(root);
    ZString key = ZString("DefaultSize") + GetNameWithoutSpaces();
    // A default pair stands for "nothing stored"; PrepareEditorForHost tests the width for <= 0
    // and falls back on initialEditorSize.
    if (!root.HasAttribute(key)) return ZIntPair();
    ZIntPair size = ZIntPairFromText(root.GetAttribute());
    ZRect area;
    if (ZGetWorkArea(area)) {
        // The right edge counts as inside the area: from 0 to 1919 it is 1920 wide, and the limit
        // is 1888. Just the width is cut; the height stays as stored.
        int32_t limit = area.right - area.left + 1 - 32;
        if (size.first > limit) size.first = limit;
    }
    return size;
}

void ZAudioPlugin::SetDefaultEditorSize(int32_t width, int32_t height) {
    ZString text = ZFormat("{0.6},{1.6}").Arg(int64_t(width)).Arg(int64_t(height)).ToString();
    // GetDefaultEditorSize and ResetDefaultEditorSize build the same key, so the three must change
    // together.
    ZString key = ZString("DefaultSize") + GetNameWithoutSpaces();
    ZPluginConfigurationFile(GetGlobalConfigurationFolder(), GlobalConfigurationName)
        .Change([&](ZXmlItem& root) { root.SetAttribute(key, text); });
}

void ZAudioPlugin::SaveEditorSizeAsDefault() {
    int32_t width = 0, height = 0;
    // Without an editor GetEditorSize returns false and the stored size stays as it was.
    if (GetEditorSize(width, height)) SetDefaultEditorSize(width, height);
}

void ZAudioPlugin::ResetDefaultEditorSize() {
    ZString key = ZString("DefaultSize") + GetNameWithoutSpaces();
    ZPluginConfigurationFile(GetGlobalConfigurationFolder(), GlobalConfigurationName)
        .Change([&](ZXmlItem& root) { root.RemoveAttribute(key); });
}

void ZAudioPlugin::SetDefaultSettingsToCurrent() {
    try {
        ZXmlDocument document("Settings");
        // The settings are collected before the configuration file is opened for change, so an
        // exception here leaves that file alone.
        Store(document);
        ZPluginConfigurationFile(GetGlobalConfigurationFolder(), GlobalConfigurationName)
            .Change([&](ZXmlItem& root) {
                // The whole settings tree goes in as the text of one sub-item. LoadDefaultSettings
                // passes the same true when it reads the text back, so the two flags must agree.
                root.GetOrAddSubItem("DefaultSettings")->SetTextFromItem(document.GetRoot(), true);
            });
    } catch (const ZException& e) {
        ZDebugReport(e.GetMessage());
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::SetDefaultSettingsToCurrent");
    }
}

bool ZAudioPlugin::LoadDefaultSettings() {
    try {
        ZXmlItem root;
        LoadGlobalConfiguration(root);
        ZXmlItem* child = root.FindSubItem("DefaultSettings");
        if (!child) return false;
        ZMemoryStream bytes;
        child->GetTextToStream(bytes, true);
        // Filling the stream leaves its position at the end; without going back to the start, the
        // parser would find nothing to read.
        bytes.Seek(0, 0);
        ZXmlItem settings;
        if (!settings.LoadFromStream(bytes)) return false;
        ZStoreArchive archive(ZStoreArchive::Load, &settings);
        // The same Store that loads a host's state, so an open editor is also refreshed and its
        // adapters queued for update.
        Store(archive);
        return true;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::LoadDefaultSettings");
    }
    return false;
}
