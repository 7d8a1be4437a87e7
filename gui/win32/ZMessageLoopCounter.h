#pragma once
// Ties the window system's back end to the thread that runs it. Counting mode: the back end's
// message-loop count rises for the scope and the calling thread becomes the message-loop thread.
// Checking mode: throws "MessageLoopCounter not available." when another thread runs a counted
// operation now; otherwise changes nothing. Both throw "Could not acquire mutex." when the count
// lock cannot be taken.

class ZWindowSystemMSWindows;

class ZMessageLoopCounter {
public:
    ZMessageLoopCounter(ZWindowSystemMSWindows* windowSystem, bool checking);
    ~ZMessageLoopCounter();
    ZMessageLoopCounter(const ZMessageLoopCounter&) = delete;
    ZMessageLoopCounter& operator=(const ZMessageLoopCounter&) = delete;

private:
    ZWindowSystemMSWindows* windowSystem_;
    bool counting_;
};
