// The library's own start: the attach, and "main" as a second name of the VST 2.4 entry (a C++
// program cannot declare a function of that name, so the assembler gives it).

#include "apps/plugin/entries/ZPluginEntries.h"
#include "core/ZStartup.h"

namespace {

__attribute__((constructor(ZSTARTUP_ATTACH_PRIORITY))) void ZVandrelAttach() {
    // A constructor cannot refuse the load; a failed attach makes every entry answer null.
    if (!ZLibraryAttach(reinterpret_cast<const void*>(&ZVandrelAttach))) ZPluginAttachFailed = true;
}

} // namespace

ZPLUGIN_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    return ZVst2PluginMain(audioMaster);
}

asm(".globl main\n"
    ".type main, @function\n"
    ".set main, VSTPluginMain\n");
