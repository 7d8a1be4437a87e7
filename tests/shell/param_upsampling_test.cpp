// The product object's handler of the up-sampling control.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/shell/ParamShellFixture.h"

// What reaches the report hook (the link wraps it for this test).
static std::vector<std::string> Reports;
// The linker's --wrap option sends calls of ZReportSystemException to the __wrap_ symbol and keeps
// the original reachable as __real_. Both labels spell the mangled name, so they must follow a
// change to that function's name or parameter.
void WrappedReport(const ZString& where) __asm__("__wrap__Z22ZReportSystemExceptionRK7ZString");
void RealReport(const ZString& where) __asm__("__real__Z22ZReportSystemExceptionRK7ZString");
void WrappedReport(const ZString& where) {
    Reports.push_back(Utf8(ZSystemExceptionText(where)));
    RealReport(where);
}

namespace {

class Product : public ZOrvanelAudioEffectPlugin {
public:
    int32_t failure = 0; // 1: ZException, 2: another exception
    void UpdateUpsamplingFactor() override {
        // The base runs first, so the update is already done when the error is thrown.
        ZOrvanelAudioEffectPlugin::UpdateUpsamplingFactor();
        if (failure == 1) ZThrow(ZString("busy"));
        if (failure == 2) throw std::runtime_error("broken");
    }
};

} // namespace

TEST(BuildUpsampling, InvalidatesOnlyWithAnOpenEditor) {
    Product p;
    p.specialEvents.OnUpsamplingChange();
    EXPECT_EQ(p.upsamplingUpdates, 1);
    EXPECT_EQ(p.upsamplingControl.invalidateCalls, 0);
    p.editorOpen = true;
    p.specialEvents.OnUpsamplingChange();
    EXPECT_EQ(p.upsamplingUpdates, 2);
    EXPECT_EQ(p.upsamplingControl.invalidateCalls, 1);
}

TEST(BuildUpsampling, ErrorsEndTheHandler) {
    Product p;
    p.editorOpen = true;
    Reports.clear();
    p.failure = 1;
    p.specialEvents.OnUpsamplingChange();
    // A ZException ends the handler without reaching the report hook; another exception type is
    // reported with the handler's name.
    EXPECT_TRUE(Reports.empty());
    p.failure = 2;
    p.specialEvents.OnUpsamplingChange();
    EXPECT_EQ(Reports,
              (std::vector<std::string>{"SYSTEM EXCEPTION! ZSpecialEventTarget::OnUpsamplingChange"}));
    // The editor is open, yet neither failure lets the handler get as far as the control.
    EXPECT_EQ(p.upsamplingControl.invalidateCalls, 0);
}
