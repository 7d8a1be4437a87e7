#pragma once
// A clipboard that fails: another thread holds it open.

#include <atomic>
#include <thread>

#include "platform/win32/Clipboard.h"

// Another thread holds the clipboard open for the scope, so every clipboard call fails.
class ClipboardHolder {
public:
    ClipboardHolder()
        : thread_([this] {
              OpenClipboard(nullptr);
              opened_ = true;
              while (!release_)
                  std::this_thread::yield();
              CloseClipboard();
          }) {
        while (!opened_)
            std::this_thread::yield();
    }
    ~ClipboardHolder() {
        release_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> opened_{false}, release_{false};
    std::thread thread_;
};
