#pragma once
// A plug-in with an editor on the headless window system: its contents are one control with a
// minimal size, its adapters record their editor refreshes, and its host adapter answers size
// requests as the test says. The fixture gives each test a fresh data folder and a root with the
// test style.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ZFile.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginEditor.h"
#include "tests/gui/WindowKit.h"
#include "tests/support/TempPattern.h"

namespace editortest {

// The order in which adapters were refreshed, across all of them.
inline std::vector<int32_t>& Refreshes() {
    static std::vector<int32_t> order;
    return order;
}

class RefreshingAdapter : public ZAudioPlugin::AutomationAdapter {
public:
    explicit RefreshingAdapter(int32_t id) : id(id) { name = "Refreshing"; }
    void UpdateEditor() override { Refreshes().push_back(id); }
    int32_t id;
};

class HostAdapter : public ZAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override {}
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    bool ChangeEditorSize(int32_t width, int32_t height) override {
        asked.emplace_back(width, height);
        return agree;
    }
    bool agree = true;
    std::vector<std::pair<int32_t, int32_t>> asked;
};

// A control whose content needs a given number of pixels each way, as its minimal-size detection
// measures it.
class NeedingControl : public FocusControl {
public:
    NeedingControl(ZControl* parent, const char* name, const int32_t& need) : FocusControl(parent, name), need_(need) {}
    void GetContentSize(int32_t& width, int32_t& height) override { width = height = need_; }

private:
    const int32_t& need_;
};

// The contents: a control that needs minimal x minimal pixels.
class EditorPlugin : public ZAudioPlugin {
public:
    EditorPlugin() {
        productName = "Vandrel";
        SetHostAdapter(&host);
    }
    ~EditorPlugin() override { DestroyEditor(); }
    void CreateEditorContents() override {
        ++contentsBuilt;
        content = new NeedingControl(GetEditor(), "content", minimal);
        content->minSizeX = minimal;
        content->minSizeY = minimal;
        content->sizeX = content->sizeY = minimal;
        GetEditor()->SetOverlayControl(content);
    }
    void OnEditorDestroy() override { ++editorDestroyed; }
    void ProcessUpdate() override { ++updates; }
    HostAdapter host;
    FocusControl* content = nullptr;
    int32_t minimal = 200;
    int32_t contentsBuilt = 0, editorDestroyed = 0, updates = 0;
};

class EditorTest : public WindowTest {
protected:
    void SetUp() override {
        std::string folderPattern = TempPattern("vandrel-editor-XXXXXX");
        char* folder = folderPattern.data();
        ASSERT_NE(mkdtemp(folder), nullptr);
        data_ = folder;
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        WindowTest::SetUp();
        Refreshes().clear();
    }
    void TearDown() override {
        WindowTest::TearDown();
        ZFile::DeleteTree(ZString(data_.c_str()), false);
    }
    // The product's global configuration with the one attribute.
    void StoreDefaultSize(const char* text) {
        std::filesystem::create_directories(data_ + "/Orvanel/Vandrel");
        std::ofstream(data_ + "/Orvanel/Vandrel/GlobalConfiguration.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration DefaultSizeVandrel=\"" << text
            << "\"/>\n";
    }
    std::string data_;
};

} // namespace editortest
