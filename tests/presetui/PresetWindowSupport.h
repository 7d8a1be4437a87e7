#pragma once
// The preset window over a real presets file in a private data folder: the window of a recording
// managed kind, the last shown prompt or box, and the folder and list read back as names.

#include <memory>
#include <string>
#include <vector>

#include "presetui/ZPresetWindow.h"
#include "presetui/ZPresetWindows.h"
#include "tests/presets/PresetTestSupport.h"

namespace presetuitest {

using namespace presettest;
using Window = ZPresetManagerT<Managed>::PresetWindow;

class PresetWindowTest : public PresetTest {
protected:
    void SetUp() override {
        PresetTest::SetUp();
        ZInstallPresetWindows();
    }
    void TearDown() override {
        window.reset();
        PresetTest::TearDown();
    }
    Window& Open(const std::string& xml) {
        WritePresets(xml);
        window = std::make_unique<Window>(managed.presets, nullptr);
        ZDialogScript::TakeShown(); // the window's opening is not part of what a test looks at
        return *window;
    }
    // The folder named by the path of names below the root ("" for the root).
    PresetTree* Folder(std::initializer_list<const char*> path) {
        PresetTree* node = window->folders->root;
        for (const char* name : path) {
            PresetTree* found = nullptr;
            for (int32_t i = 0; i < node->GetChildCount(); ++i)
                if (Str(node->GetChild(i)->name) == name) found = node->GetChild(i);
            if (!found) return nullptr;
            node = found;
        }
        return node;
    }
    void Select(PresetTree* folder) {
        ASSERT_NE(folder, nullptr);
        window->folders->SetSelectedItem(folder, false);
        window->Actualise();
    }
    // The list's rows as their texts.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < window->list->GetItemCount(); ++i)
            rows.push_back(Str(window->list->GetItem(i)->content.GetText()));
        return rows;
    }
    // The names of the folder's children (folders and presets) in the window's document.
    static std::vector<std::string> Children(const ZXmlItem& element) {
        std::vector<std::string> names;
        for (const ZXmlItem* sub : element.GetSubItems()) {
            auto* item = const_cast<ZXmlItem*>(sub);
            std::string name = Str(item->Name()) + ":";
            if (item->HasAttribute("name")) name += Str(item->GetAttribute()); // either case
            names.push_back(name);
        }
        return names;
    }
    std::string FileBytes() { return ReadFile(PresetsPath()); }

    Managed managed;
    std::unique_ptr<Window> window;
};

} // namespace presetuitest
