#pragma once
// The uninstaller: the window an installed "setup" shows. It asks whether the product is really
// to be removed, offers reasons and a comment for a note to the maker, and removes the
// installation that "setup.state" in the current folder records on its own thread while it
// shows the progress. "Update" switches to the update manager instead; "Cancel" ends with 2.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "core/ZThread.h"
#include "gui/ZWindow.h"
#include "installer/ZSetupFileProcessor.h"
#include "io/ZXmlItem.h"

class ZButton;
class ZCheckBox;
class ZMultiLineEdit;
class ZOnClickParams;
class ZProgressBar;
class ZStatic;
class ZUninstallWindow;
struct ZOnThreadNotifyParams;

// The uninstall run over the loaded installation log. Every exception is caught in the body:
// the end event always follows, and the error text tells why the run stopped.
class UninstallThread : public ZThread {
public:
    ~UninstallThread() override;

    ZUninstallWindow* window = nullptr;
    ZSetupFileProcessor processor;
    uint8_t adminRights = 0;
    ZString errorText;
    // Files, folders and links that could not be removed.
    int32_t GetFailureCount() const { return processor.GetFailureCount() + linkFailures_; }

protected:
    int32_t Thread() override;

private:
    void Uninstall();

    int32_t linkFailures_ = 0;
};

class ZUninstallWindow : public ZWindow {
public:
    // The seven reasons as the note carries them.
    static constexpr int32_t ReasonCount = 7;
    static const char* const Reasons[ReasonCount];

    // Loads "setup.state" from the current folder; without one it says so and the window ends
    // at once (modal result 1) with no controls.
    explicit ZUninstallWindow(ZControl* parent);
    ~ZUninstallWindow() override;

    // Close requests are ignored while the uninstall runs.
    bool OnCloseRequest() override;
    // A window whose log could not be loaded ends at once with 1.
    int32_t ShowModal(ZControl* owner) override;

    // The address the note goes to ("http://" + the note host + "/submitnoteprog.php").
    static ZString GetNoteAddress();
    // For tests: the note host (host or host:port); empty restores the build's setting.
    static void SetNoteHost(const ZString& host);
    // The note's text: the ticked reasons, each followed by a line feed, then "\n\n" and the
    // trimmed comment; empty when there is neither.
    static ZString NoteText(const bool ticked[ReasonCount], const ZString& comment);

    ZXmlItem& GetInstallationLog() { return state_; }
    const ZString& GetMainPath() const { return mainPath_; }
    const ZString& GetFolder() const { return folder_; }
    ZStatic* GetInfo() const { return info_; }
    ZProgressBar* GetProgress() const { return progress_; }
    UninstallThread& GetThread() { return thread_; }
    bool IsRunning() const { return running_; }
    // From the uninstall thread: the GUI thread repaints the status and the bar soon.
    void PostDisplayRefresh();

private:
    void OnUninstall(ZOnClickParams* params);
    void OnUpdate(ZOnClickParams* params);
    void OnFinished(ZOnThreadNotifyParams* params);
    void Gap();

    ZStatic* info_ = nullptr;
    ZProgressBar* progress_ = nullptr;
    ZMultiLineEdit* details_ = nullptr;
    ZButton* uninstall_ = nullptr;
    ZButton* update_ = nullptr;
    ZButton* cancel_ = nullptr;
    ZCheckBox* reasons_[ReasonCount] = {};
    ZString mainPath_;
    ZString name_;
    ZString folder_;
    ZXmlItem state_;
    UninstallThread thread_;
    bool running_ = false;
    std::atomic<bool> refreshPending_{false};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool loadFailed_ = false;
};
