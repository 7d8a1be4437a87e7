#pragma once
// A test of framework windows through the X11 back end under an Xvfb of the suite's own, with a
// second connection to that server (peer) to look at what another program sees. Each fixture
// class passes itself, so every suite starts one server. Include it after the framework's
// headers: Xlib's macros would rename words of headers included later.

#include "tests/gui/WindowKit.h"
#include "tests/gui/XvfbServer.h"

#include <X11/Xlib.h>

template <class Suite>
class X11Fixture : public WindowTest {
protected:
    void SetUp() override {
        if (!server.Ready()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(Win32SelectX11(server.Display()));
        peer = XOpenDisplay(server.Display());
        ASSERT_NE(peer, nullptr);
        WindowTest::SetUp();
    }
    void TearDown() override {
        if (!server.Ready()) return;
        WindowTest::TearDown();
        if (peer) XCloseDisplay(peer);
        Win32CloseX11();
    }
    void Pump(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    static inline XvfbServer server;
    Display* peer = nullptr;
};
