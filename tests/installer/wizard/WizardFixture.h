#pragma once
// The wizard over a definition written in the test, in the installer sandbox, on the headless
// back end: the buttons are clicked by injected input from the modal loop's idle steps, the
// boxes answered through the dialog script, and the pages entered are read between the clicks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZButton.h"
#include "core/ZEvent.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/windows/ZDialogPlayback.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/ZWindows.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/wizard/ZSetupPage.h"
#include "installer/wizard/ZSetupWindow.h"
#include "io/ZMemoryStream.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/gui/support/TestStyle.h"
#include "tests/installer/InstallerSandbox.h"
#include "tests/installer/wizard/WizardPictures.h"

namespace fs = std::filesystem;

class WizardTest : public sandbox::InstallerSandbox {
protected:
    void SetUp() override {
        sandbox::InstallerSandbox::SetUp();
        Win32ResetInput();
        Win32SetIdleLimitMS(2000);
        root_ = new ZWindows(nullptr, &style_, nullptr);
        ZGlobalWindows = root_;
        ZDialogScript::Reset();
        ZInstallDialogWindows();
    }
    void TearDown() override {
        Win32ClearIdleSteps();
        ZDialogScript::Reset();
        ZGlobalWindows = nullptr;
        delete root_;
        ZGlobalEventProcessor.ExecuteEvents();
        sandbox::InstallerSandbox::TearDown();
    }

    // The definition from its XML text (root "install"); single quotes stand for double ones.
    void Define(std::string xml) {
        for (char& c : xml)
            if (c == '\'') c = '"';
        ZMemoryStream stream;
        stream.Write(xml.data(), int32_t(xml.size()));
        stream.Seek(0, 0);
        ASSERT_TRUE(library_.LoadFromStream(stream));
    }

    // The definition packed into a library file with the given source files (names below the
    // source folder, contents), opened on its own file stream; single quotes as in Define.
    void DefinePacked(const std::string& xml, const std::vector<std::pair<std::string, std::string>>& files,
                      ZLargeResourceLibrary& library) {
        wizardpictures::Pack(xml, files, Root(), library);
    }

    static std::string PageName(ZSetupWindow& window) {
        ZSetupPage* page = window.GetCurrentPage();
        return page ? sandbox::Text(page->name) : std::string("-");
    }

    // The buttons as shown: "P" "N" "E" for visible ones, lower case when disabled.
    static std::string Buttons(ZSetupWindow& window) {
        std::string out;
        auto put = [&](ZButton* b, char c) {
            if (b->IsVisible()) out += b->enabled ? c : char(c + 32);
        };
        put(window.GetPreviousButton(), 'P');
        put(window.GetNextButton(), 'N');
        put(window.GetExitButton(), 'E');
        return out;
    }

    // The control of that name below the control (depth first), or null.
    static ZControl* Find(ZControl* control, const std::string& name) {
        for (ZControl* child : control->GetChildren()) {
            if (sandbox::Text(child->name) == name) return child;
            if (ZControl* found = Find(child, name)) return found;
        }
        return nullptr;
    }
    template <class T>
    static T* Find(ZControl* control, const std::string& name) {
        return dynamic_cast<T*>(Find(control, name));
    }

    // Runs the wizard modally: before each click (a button's control name, or the name of a
    // control of the current page) the current page and its buttons go to the transcript
    // ("page:buttons"); the result is the modal value.
    int32_t Run(ZSetupWindow& window, const std::vector<std::string>& clicks) {
        for (const std::string& click : clicks) {
            Win32AddIdleStep([&window, click, this] {
                transcript.push_back(PageName(window) + ":" + Buttons(window));
                ZControl* target = click == "Prev"   ? window.GetPreviousButton()
                                   : click == "Next" ? window.GetNextButton()
                                   : click == "Exit" ? window.GetExitButton()
                                                     : Find(window.GetCurrentPage(), click);
                ASSERT_NE(target, nullptr) << click;
                ZClickAnswer(*target);
            });
        }
        const int32_t result = window.ShowModal(nullptr);
        Win32ClearIdleSteps();
        return result;
    }

    TestStyle style_;
    ZWindows* root_ = nullptr;
    ZLargeResourceLibrary library_;
    std::vector<std::string> transcript;
};
