// The plug-in's module class: its display name, set by the operation its constructor installs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/plugin/Module.h"

namespace {

std::string Utf8(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(true);
    return reinterpret_cast<const char*>(bytes.GetData());
}

int32_t Calls = 0;
int32_t CountingName(Module& module) {
    ++Calls;
    return Module::GetDisplayName(module);
}

} // namespace

TEST(PluginModule, TheConstructorInstallsAndRunsTheDisplayNameOperation) {
    // Made the way the plug-in's start-up makes it, before any initialisation.
    std::unique_ptr<ZModule> made(ZCreatePluginModule());
    auto* module = dynamic_cast<Module*>(made.get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->displayNameOperation, &Module::GetDisplayName);
    EXPECT_EQ(Utf8(module->displayName), "Orvanel Vandrel");

    // The installed operation sets the name again (and only the name) whenever it is called.
    module->displayName = ZString("x");
    module->displayNameOperation = &CountingName;
    EXPECT_EQ(module->displayNameOperation(*module), 0);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Utf8(module->displayName), "Orvanel Vandrel");
    EXPECT_EQ(Utf8(module->GetProductName()), "") << "the product name stays the module's own";
}
