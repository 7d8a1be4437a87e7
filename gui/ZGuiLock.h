#pragma once
// The lock of the GUI's work. The GUI thread holds it while it does what the host gives it time
// for (an idle pass, a view's timer or descriptor, opening, closing, sizing, keys: painting,
// input and the deferred event calls all run inside), and a host's other threads take it before
// they load or save the whole state the editor shows. So a state load on one of the host's
// threads never writes while the editor reads, and the editor needs no lock of the plug-in for
// every value it paints. The audio thread never takes it: a block never waits for the GUI.
//
// Process-wide (one GUI thread serves every instance) and re-entrant. Whoever holds it may take
// the plug-in's own locks (state, editor, processing) and the windows' locks; none of those is
// ever held while it is taken. A wait of the GUI thread for the next message lets it go
// (ZGuiLockRelease), so a modal loop does not keep a state load waiting.

#include <cstdint>

class ZGuiLock {
public:
    static void Lock();
    static void Unlock();
    // The calling thread's holds.
    static int32_t HeldHere();
};

class ZGuiLockGuard {
public:
    ZGuiLockGuard() { ZGuiLock::Lock(); }
    ~ZGuiLockGuard() { ZGuiLock::Unlock(); }
    ZGuiLockGuard(const ZGuiLockGuard&) = delete;
    ZGuiLockGuard& operator=(const ZGuiLockGuard&) = delete;
};

// Lets every hold of the calling thread go for a scope and takes them again at its end.
class ZGuiLockRelease {
public:
    ZGuiLockRelease();
    ~ZGuiLockRelease();
    ZGuiLockRelease(const ZGuiLockRelease&) = delete;
    ZGuiLockRelease& operator=(const ZGuiLockRelease&) = delete;

private:
    int32_t holds_;
};
