// The installer's entry: the module object, the arguments (argv[1] onwards, or the program's own
// path when there are none), the road, and the exit code (-1 leaves as 255).

#include <cstdlib>
#include <cstring>

#include "apps/installer/ZInstallerStyle.h"
#include "apps/installer/ZSetupApplication.h"
#include "controls/ZControlMarkupTags.h"
#include "core/ZCPUFeatures.h"
#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZMessageBox.h"
#include "core/module/ZModule.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "installer/ZSfx.h"
#include "installer/script/ZInstallerScript.h"
#include "platform/win32/WindowEmulation.h"

// The result starts as a failure and changes only when Run returns. Apart from the early 255
// without a module, an exit passes through script.Finish, which receives the code and returns the
// one to use.
int main(int argc, char** argv) {
    ZCPUFeatures::Detect();
    int32_t result = -1;
    ZInstallerScript script;
    try {
        ZInstallControlMarkupTags();
        ZInstallDialogWindows();
        const char* display = std::getenv("DISPLAY");
        // X11 is selected only when DISPLAY is set and not empty.
        if (display && *display) Win32SelectX11(nullptr);
        // The factory has to be in place before the instance is created.
        ZSetModuleFactory([]() -> ZModule* { return new ZSetupApplication; });
        ZCreateModuleInstance();
        ZModule* module = ZModuleInstance;
        if (!module) return 255;
        try {
            ZStringList& arguments = module->GetArguments();
            if (argc > 1)
                for (int i = 1; i < argc; ++i)
                    arguments.Add(ZEncoding::UTF8Codec::Instance.Decode(
                        ZBuffer::Borrowed(argv[i], int32_t(std::strlen(argv[i])))));
            else
                arguments.Add(ZSfx::GetProgramPath());
            module->Initialize();
            // The style is added after the module's initialization and before Run, which opens the
            // first windows that need it.
            ZAddInstallerStyle(*module);
            script.Start();
            result = module->Run();
            ZDestroyModuleInstance();
        } catch (const ZException& e) {
            // The message is shown while the module still exists; only then is it destroyed, as on
            // the normal road.
            ZMessageBox(e.GetMessage());
            ZDestroyModuleInstance();
            result = -1;
        }
    } catch (...) {
        ZShowFatalExceptionMessage();
        result = -1;
    }
    result = script.Finish(result);
    return result & 0xff;
}
