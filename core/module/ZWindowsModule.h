#pragma once
// The module of a deliverable with windows: it owns the window-system root ZWindows when it
// created it, and offers the three window services "ZWindowsConfiguration",
// "ZWindowsCreateStyle" and "ZWindowsRegisterStyle".

#include <atomic>
#include <cstdint>

#include "core/module/ZModule.h"

class ZWindows;
class ZStyle;
class ZWindowSystemMSWindows;

class ZWindowsModule : public ZModule {
public:
    ZWindowsModule();
    // Deletes the global ZWindows when this module created it and it still exists.
    ~ZWindowsModule() override;

    // ZModule::DLLLoaded, then hands the library the global ZWindows (service
    // "ZWindowsConfiguration") when there is one.
    void DLLLoaded(ZLibrary& library) override;
    // ZModule::Initialize, then the three window services.
    void Initialize() override;
    // 0 in the base.
    virtual int32_t CreateStyle(const ZString& name);
    // Nothing in the base.
    virtual void RegisterStyle(bool on);

    // When no global ZWindows exists: creates one with this module, the style and the window
    // system (either may be null), makes it the global one and remembers that this module made it.
    void EnsureWindows(ZStyle* style, ZWindowSystemMSWindows* windowSystem);
    bool CreatedWindows() const { return createdWindows_ != 0; }
    // Deletes the global ZWindows when this module created it and it still exists, and clears
    // the global pointer; otherwise nothing.
    void DestroyWindows();

private:
    uint8_t createdWindows_ = 0;
};

// The global window-system root, the byte every control copies into its flags, and the two hooks
// through which the module creates and deletes the root. They live here, below gui/ in the link
// order; gui/ZWindows.cpp installs the hooks at load (tests of the module install their own).
// Atomic: the GUI thread sets and clears it while the audio and deferred-work threads ask for it.
extern std::atomic<ZWindows*> ZGlobalWindows;
extern uint8_t ZControlDefaultFlag;
struct ZWindowsHooks {
    ZWindows* (*create)(ZWindowsModule* module, ZStyle* style,
                        ZWindowSystemMSWindows* windowSystem) = nullptr;
    void (*destroy)(ZWindows* windows) = nullptr;
};
void ZSetWindowsHooks(const ZWindowsHooks& hooks);
