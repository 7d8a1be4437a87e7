#pragma once
// The installer's module object and its one decision road: the checksum word "md5"; in an
// installation (no payload, "setup.state" beside the program) the update manager, the
// replacement of "setup" or the uninstaller; otherwise the library from the program's own
// payload or from "setup.dat" (checked against "setup.dat.md5"), and the wizard or a package
// installation; a payload that is no library goes to the web downloader.

#include <cstdint>

#include "core/module/ZWindowsModule.h"
#include "installer/ZLargeResourceLibrary.h"
#include "io/ZStdFileStream.h"

class ZSfx;
class ZStream;

class ZSetupApplication : public ZWindowsModule {
public:
    ZSetupApplication();
    ~ZSetupApplication() override;

    // The road; 0, or -1 when the user declines to install from a damaged "setup.dat".
    int32_t Run() override;

    ZLargeResourceLibrary& GetLibrary() { return library_; }

    // The longest the replacement of "setup" keeps trying, one attempt a second.
    static constexpr int32_t ReplaceAttempts = 60;

private:
    void GenerateMD5();
    // False when the user declined to install from a damaged "setup.dat".
    bool CheckSetupData();
    void RunSetup();
    void RunPackageUpdate();
    void ReplaceSetupExecutable();

    ZSfx* sfx_ = nullptr;
    ZStdFileStream setupData_;
    ZStream* source_ = nullptr;
    ZLargeResourceLibrary library_;
};
