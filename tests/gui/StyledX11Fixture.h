#pragma once
// A test of framework windows through the X11 back end (see X11Fixture.h) whose root takes a style
// file of the generated styles ("Default.zrf", "Silver.zrf"). Include it after the framework's
// headers: Xlib's macros would rename words of headers included later.

#include "tests/gui/StyleFile.h"
#include "tests/gui/X11Fixture.h"

template <class Suite>
class StyledX11Fixture : public X11Fixture<Suite> {
protected:
    explicit StyledX11Fixture(const char* file = "Silver.zrf") : file_(file) {}
    void SetUp() override {
        // The fixture's first root looks for a default style: it gets one ready; the root of the
        // test then takes the loaded style.
        auto* first = new ZTexturedStyle;
        LoadStyle(*first);
        ZSetNextDefaultStyle(first);
        X11Fixture<Suite>::SetUp();
        ZSetNextDefaultStyle(nullptr); // not taken when the fixture skipped
        if (this->IsSkipped()) return;
        LoadStyle(styled);
        ZGlobalWindows = nullptr;
        delete this->root;
        this->root = new ZWindows(nullptr, &styled, nullptr);
        ZGlobalWindows = this->root;
        this->ws = this->root->GetWindowSystem();
    }
    // How a style is made from the file; a suite may add to it.
    virtual void LoadStyle(ZTexturedStyle& target) { LoadStyleFile(target, file_); }
    ZTexturedStyle styled;

private:
    const char* file_;
};
