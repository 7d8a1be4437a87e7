#pragma once
// A GUI thread as a host has one: it makes the window-system root (so it is the root's GUI
// thread), runs a message loop that empties the deferred calls after each message, and deletes
// the root at the end. Nothing runs the deferred calls but a message reaching this loop.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

class HeadlessGuiThread {
public:
    HeadlessGuiThread()
        : thread_([this] {
              Win32SetIdleLimitMS(30000);
              auto* root = new ZWindows(nullptr, nullptr, nullptr);
              {
                  std::lock_guard<std::mutex> guard(mutex_);
                  id_ = std::this_thread::get_id();
                  threadId_ = GetCurrentThreadId();
                  ZGlobalWindows = root;
                  ready_ = true;
              }
              ready.notify_all();
              root->GetWindowSystem()->RunMessageLoop(); // until WM_QUIT
              ZGlobalWindows = nullptr;
              delete root;
          }) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready.wait(lock, [this] { return ready_; });
    }
    ~HeadlessGuiThread() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    std::thread::id GetId() const { return id_; }

private:
    std::mutex mutex_;
    std::condition_variable ready;
    bool ready_ = false;
    std::thread::id id_;
    DWORD threadId_ = 0;
    std::thread thread_;
};
