#pragma once
// The page that installs. Entering it registers every "directory" of the definition as a path
// macro and creates its folder, then starts the install thread, which copies the files, writes
// "setup" into the main installation folder, registers the uninstall entry, creates the links and
// saves the installation log "setup.state". The page cannot be left by the user ("Next >" and
// "< Previous" disabled, no "Exit"); when the thread ends it moves on to the success page, or
// shows the error and moves to the error page.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "core/ZThread.h"
#include "installer/ZSetupRollback.h"
#include "installer/wizard/ZSetupPage.h"

class ZProgressBar;
class ZStatic;
struct ZOnThreadNotifyParams;

class ZProcessingSetupPage : public ZSetupPage {
public:
    // The install run: everything inside one catch; the first failure stores its message as the
    // error text and skips the later steps. Every exception is caught in the body, so the end
    // event always follows.
    class InstallThread : public ZThread {
    public:
        InstallThread() = default;
        ~InstallThread() override;
        const ZString& GetErrorText() const { return errorText; }

        ZProcessingSetupPage* page = nullptr;
        int32_t adminRights = 0;
        ZString errorText;
        // Every change of the run, the page's folders included: a run that fails is undone.
        ZSetupRollback rollback;

    protected:
        int32_t Thread() override;

    private:
        void Install();
    };

    explicit ZProcessingSetupPage(ZSetupWindow* window);
    ~ZProcessingSetupPage() override;

    bool OnEnter(int32_t direction) override;
    bool CanGoNext() override { return false; }
    bool CanGoBack() override { return false; }
    bool CanExit() override { return false; }
    // The run is stopped: a pending end no longer reaches the page, and the page waits for the
    // thread.
    void OnFinish() override;
    // The wizard is going: a run that has not started never will, a running one is waited for.
    void StopRun();
    // The thread-end event's handler, on the GUI thread.
    void OnInstallFinished(ZOnThreadNotifyParams* params);

    // From the install thread: the GUI thread repaints the four displays soon (one pending call
    // at a time), so what the thread set reaches the screen while it works.
    void PostDisplayRefresh();

    const ZString& GetMainPath() const { return mainPath_; }
    InstallThread& GetInstallThread() { return thread_; }
    ZStatic* GetInfo() const { return info_; }
    ZStatic* GetFileInfo() const { return fileInfo_; }
    ZProgressBar* GetTotalProgress() const { return totalProgress_; }
    ZProgressBar* GetFileProgress() const { return fileProgress_; }

private:
    void StopThread();
    void EndRunning();

    InstallThread thread_;
    bool running_ = false;
    std::atomic<bool> refreshPending_{false};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ZString mainPath_;
    ZStatic* info_ = nullptr;
    ZStatic* fileInfo_ = nullptr;
    ZProgressBar* totalProgress_ = nullptr;
    ZProgressBar* fileProgress_ = nullptr;
};
