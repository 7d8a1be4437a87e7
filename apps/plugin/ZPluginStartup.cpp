// The plug-in's own rows of the start-up table.

#include "apps/plugin/Module.h"
#include "apps/plugin/ZBuiltinResources.h"
#include "core/ZStaticInit.h"
#include "core/module/ZStyleResources.h"

namespace {

// Row 6: the built-in resource block is registered before any module can exist; the module
// factory goes with it, so the first instance finds both.
struct ZRegisterPluginResources {
    ZRegisterPluginResources() {
        ZRegisterGlobalResourceBlob(ZBuiltinResourceBlock, ZBuiltinResourceBlockSize);
        ZSetModuleFactory(ZCreatePluginModule);
    }
} registerPluginResources ZSTARTUP_ROW(ZStartupRow::GlobalResourceBlock);

} // namespace
