#pragma once
// The product instance the entry points make, with the plug-in's user interface installed as the
// library installs it, the documentation texts the project ships in the module's documentation
// folder, and helpers that read the built editor back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/plugin/ZBuiltinResources.h"
#include "apps/plugin/entries/ZPluginEntries.h"
#include "apps/plugin/entries/ZPluginUserInterface.h"
#include "controls/ZButton.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"
#include "io/ZMemoryStream.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/shell/effect/StateFixture.h"

namespace editortest {

using statetest::Text;

// Copies the documentation texts of shellui/editor/data into the module's documentation folder.
inline void InstallDocumentation(ZModule& module) {
    namespace fs = std::filesystem;
    const ZString folder =
        ZFile::ResolveRelativePath(ZModule::GetGlobalDataPath(), module.GetDocumentationFolder());
    ZFile::CreatePath(folder);
    for (const auto& entry : fs::directory_iterator(fs::path(VANDREL_SOURCE_DIR) / "shellui/editor/data"))
        fs::copy_file(entry.path(), fs::path(Text(folder)) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

// The first documentation line of a text: what the help begins with.
inline std::string Start(const ZString& help) {
    const std::string text = Text(help);
    return text.substr(0, text.find("</name>") == std::string::npos ? 0 : text.find("</name>") + 7);
}

// A host that records what the plug-in tells it.
class RecordingHost : public ZAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override { ++automation; }
    void SendBypassAutomation(bool on) override { bypass.push_back(on); }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    void ReportLatency() override { ++latencyReports; }
    std::vector<bool> bypass;
    int32_t automation = 0;
    int32_t latencyReports = 0;
};

// The caption button of that name, or null.
inline ZCaptionButton* CaptionButton(ZControl* window, const char* name) {
    for (ZCaptionButton* b : window->GetCaptionButtonList())
        if (Text(b->name) == name) return b;
    return nullptr;
}

// Fires a caption button's click as its made button does: a checkable one has toggled first.
inline void Click(ZCaptionButton* button) {
    if (button->HasFlag(ZCaptionButton::Checkable)) button->SetChecked(!button->IsChecked());
    ZOnItemParams<ZCaptionButton*> params;
    params.item = button;
    button->onClick.Call(params);
}

// The names of the caption buttons in their order.
inline std::vector<std::string> CaptionNames(ZControl* window) {
    std::vector<std::string> names;
    for (ZCaptionButton* b : window->GetCaptionButtonList())
        names.push_back(Text(b->name));
    return names;
}

// The names of the controls a layout holds, in its order.
inline std::vector<std::string> LayoutNames(ZLayout* layout) {
    std::vector<std::string> names;
    for (ZControl* c : layout->GetItems())
        names.push_back(Text(c->GetName()));
    return names;
}

// The descendant of that name, depth first, or null.
inline ZControl* Find(ZControl* control, const char* name) {
    if (Text(control->GetName()) == name) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Find(child, name)) return found;
    return nullptr;
}

// The product from the entry points with the module that reads the documentation texts.
class EditorFixture {
protected:
    void MakePlugin() {
        shelltest::UseFreshDataFolder();
        previousModule = ZModuleInstance;
        module.SetProductName(ZString("Vandrel"));
        // The library's built-in images (band points, filter types), as the shipped module has them.
        ZMemoryStream block;
        block.Attach(const_cast<uint8_t*>(ZBuiltinResourceBlock), ZBuiltinResourceBlockSize);
        module.GetResources().LoadFromMemoryStream(block);
        ZModuleInstance = &module;
        InstallDocumentation(module);
        ZInstallPluginUserInterface();
        made.reset(ZCreateOrvanelPlugin());
        ASSERT_NE(made, nullptr);
        plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
        ASSERT_NE(plugin, nullptr);
    }
    void EndPlugin() {
        if (plugin) plugin->SetHostAdapter(nullptr);
        made.reset();
        plugin = nullptr;
        ZModuleInstance = previousModule;
    }
    // Opens the editor as a host does, at the size a user left (600 x 580).
    ZAudioPlugin::ZEditor* Open() {
        plugin->SetDefaultEditorSize(600, 580);
        EXPECT_TRUE(plugin->CreateEditor());
        plugin->PrepareEditorForHost();
        return plugin->GetEditor();
    }

    ZModule module;
    ZModule* previousModule = nullptr;
    std::unique_ptr<ZAudioPlugin> made;
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
};

} // namespace editortest
