#include <gtest/gtest.h>

#include "analyzer/advanced/ZAdvancedSettings.h"
#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"

namespace {

using Analyzer = ZSpectralAnalyzerAdvancedT<float, 1024>;
using Settings = Analyzer::ZAdvancedSettings;

// The first control of that name in the tree under root, depth first.
ZControl* Find(ZControl* root, const char* name) {
    for (ZControl* c : root->GetChildren()) {
        if (ZString::Compare(c->GetName(), ZString(name)) == 0) return c;
        if (ZControl* d = Find(c, name)) return d;
    }
    return nullptr;
}

} // namespace

TEST(AdvancedSettingsWindow, Builds) {
    Analyzer a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    EXPECT_NE(w.opacity, nullptr);
}
