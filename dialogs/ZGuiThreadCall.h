#pragma once
// Work handed to the GUI thread: the boxes may be called from any thread (an installer's worker),
// but their windows live on the GUI thread, which runs them through a posted call while the
// caller waits. Also the deferred call that destroys a dialog after its close path returned.

#include <functional>

// Queues the work as a deferred call of the global event processor and wakes the GUI thread; the
// work runs the next time that thread runs its deferred calls.
void ZPostGuiCall(std::function<void()> work);

// Runs the work on the GUI thread of the live root and waits until it ran; an exception it throws
// is thrown here. False, with nothing run, when the calling thread is the GUI thread or there is
// no root with a window system: the caller then runs the work itself. When that root goes away
// before its thread began the work, the work is dropped and never runs (true returned).
bool ZCallOnGuiThread(const std::function<void()>& work);
