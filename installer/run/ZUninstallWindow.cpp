/*
 * Asks why the software is being removed, then removes it on a worker thread while the dialog
 * shows progress. The constructor loads setup.state, the installation log, and builds the
 * controls; OnUninstall sends the optional note, disables the buttons and starts the thread. The
 * thread works from the window's log and paths, sets the status text and asks for repaints through
 * PostDisplayRefresh. Its end event leads to OnFinished, which reports the outcome and closes the
 * dialog. The thread holds a plain pointer to the window, so the window has to outlive the run.
 */
#include "installer/run/ZUninstallWindow.h"

#include <mutex>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "controls/edit/ZEdit.h"
#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZGuiThreadCall.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/layout/ZLayout.h"
#include "installer/system/ZSetupLinks.h"
#include "installer/system/ZUninstallEntry.h"
#include "installer/update/ZUpdateRoads.h"
#include "installer/update/ZWindowHeader.h"
#include "io/ZWebForm.h"
#include "shellui/ZWebFormToken.h"

namespace {

constexpr int32_t StatusFlags = 24;

std::mutex NoteHostLock;
ZString NoteHost;

// What the link functions need of the uninstall run.
class UninstallLinkHost : public ZSetupLinkHost {
public:
    UninstallLinkHost(const ZString& mainFolder, bool admin) : mainFolder_(mainFolder), admin_(admin) {}
    bool HasAdminRights() const override { return admin_; }
    ZString GetMainFolder() const override { return mainFolder_; }
    // The log holds expanded paths.
    ZString ExpandPath(const ZString& path) const override { return path; }

private:
    ZString mainFolder_;
    bool admin_;
};

// Probes by reading the entry: a ZException from the read, whatever its cause, counts as no entry.
bool UninstallEntryExists(const ZXmlItem& root) {
    try {
        ZReadUninstallString(ZUninstallKeyName(root));
        return true;
    } catch (const ZException&) {
        return false;
    }
}

} // namespace

const char* const ZUninstallWindow::Reasons[ReasonCount] = {
    "I like it, I will install it again.",
    "It is too complicated for me.",
    "It is too slow.",
    "I just don't like it.",
    "It does not work... <i>(please specify what it does)</i>",
    "I use another software... <i>(please specify)</i>",
    "Something else... <i>(please specify)</i>",
};

// ---- the uninstall run ---------------------------------------------------------------------

UninstallThread::~UninstallThread() {
    // The run uses members of this object, so it has to be over before they are destroyed.
    Stop();
    WaitForEnd(-1);
}

int32_t UninstallThread::Thread() {
    // Cleared at the start because OnFinished takes a non-empty text as failure; the return value
    // is not looked at there.
    errorText = ZString();
    linkFailures_ = 0;
    try {
        Uninstall();
        return 0;
    } catch (const ZException& e) {
        errorText = e.GetMessage();
    } catch (...) {
        // The window waits for the end event: it must come whatever ended the run.
        ZReportSystemException("UninstallThread::Run");
        errorText = ZString("Fatal exception occured. Please contact the developer.");
    }
    return -1;
}

void UninstallThread::Uninstall() {
    ZXmlItem& root = window->GetInstallationLog();
    adminRights = uint8_t(ZString::ToInt64(root.GetRequiredAttribute(ZString("adminrights"))) != 0);
    window->GetInfo()->SetContent(ZContentRef(ZTranslate(ZString("Removing files...")), StatusFlags));
    window->PostDisplayRefresh();
    // The hook runs on this thread, so it only posts a repaint and touches no control.
    processor.SetDisplayHook([w = window] { w->PostDisplayRefresh(); });
    // Uninstall mode needs no library, and only the total bar is passed. A ZException from here
    // skips the rest of the function, so the uninstall entry and setup.state are not removed by
    // the steps below.
    processor.Process(root, nullptr, nullptr, nullptr, nullptr, window->GetProgress(), true);

    UninstallLinkHost host(window->GetMainPath(), adminRights != 0);
    // Two places are tried: folder 9 or 10 first, and 7 or 8 only when that throws. Just the
    // second failure is counted, and neither ZException ends the run.
    try {
        ZRemoveSetupLinks(host, ZFile::GetSystemFolder(adminRights ? 9 : 10), root);
    } catch (const ZException&) {
        try {
            ZRemoveSetupLinks(host, ZFile::GetSystemFolder(adminRights ? 7 : 8), root);
        } catch (const ZException&) {
            ++linkFailures_;
        }
    }

    // An entry that is already gone counts as removed, so an uninstall that stopped after it can
    // be run again.
    try {
        ZDeleteUninstallEntry(root);
    } catch (const ZException&) {
        // An entry that can still be read was not deleted: the exception goes on to Thread, which
        // reports the run as failed.
        if (UninstallEntryExists(root)) throw;
    }

    // The log file goes only after the entry, so a failure up to here leaves it on disk for
    // another run. root is already in memory and stays usable for RemoveCreatedFolders below.
    const ZString folder = window->GetFolder();
    ZFile::Delete(ZFile::ResolveRelativePath(folder, ZString("setup.state")));

    // The running program can be unlinked here: its own copy goes too, then the main folder
    // when nothing else is left in it.
    const ZString setup = ZFile::ResolveRelativePath(folder, ZString("setup"));
    try {
        if (ZFile::Exists(setup) && !ZFile::DirectoryExists(setup)) ZFile::Delete(setup);
    } catch (const ZException&) {
        ++linkFailures_;
    }
    // A folder that still has something in it is an accepted outcome, so the exception is dropped
    // and not counted as a failure.
    try {
        // Only an empty folder is removed.
        const ZString main = window->GetMainPath();
        if (ZFile::DirectoryExists(main)) ZFile::RemoveDirectory(main);
    } catch (const ZException&) {
    }
    // The folders the installation made around the main folder, now that it is gone.
    ZSetupFileProcessor::RemoveCreatedFolders(root);

    window->GetInfo()->SetContent(ZContentRef(ZTranslate(ZString("Done.")), StatusFlags));
    window->PostDisplayRefresh();
}

// ---- the window ----------------------------------------------------------------------------

ZUninstallWindow::ZUninstallWindow(ZControl* parent)
    : ZWindow(parent, ZString("uninstaller"), ZTranslate(ZString("Uninstaller"))) {
    closeOnEscape = false;
    autoSaveState = false;
    // setup.state is loaded by its bare name, so the program has to be started with the folder
    // that holds it as current directory; the path is kept for the thread, which deletes files
    // there.
    folder_ = ZFile::GetCurrentDirectory();
    try {
        state_.LoadFromFile(ZString("setup.state"));
    } catch (const ZException&) {
        ZErrorBox(
            ZContentRef(ZTranslate(ZString("Sorry. The software definition file has not been found.")), 0));
        // The constructor stops here with no controls built; ShowModal checks the flag and does
        // not show the window.
        loadFailed_ = true;
        return;
    }
    name_ = state_.GetRequiredAttribute(ZString("name"));
    ZSetWindowHeader(this, name_ + ZTranslate(ZString(" uninstaller")));

    auto* top = new ZStatic(
        this, ZString("top"),
        ZContentRef(
            ZFormat(ZTranslate(ZString("Are you sure you want to uninstall {0}?"))).Arg(name_).ToString(),
            StatusFlags));
    top->fontIndex = 4;
    top->minClientSizeX = 500;
    (new ZLayoutTop(this))->AddControl(top);
    Gap();
    auto* explanation = new ZStaticMultiLine(
        this, ZString("top2"),
        ZContentRef(ZTranslate(ZString(
                        "If you are certain you want to remove the software from your computer, please "
                        "help us improve it by selecting the reasons you are doing so. We would "
                        "appreciate any information that would help us make our software better. "
                        "Thank you!")),
                    0));
    explanation->plastic = true;
    (new ZLayoutTop(this))->AddControl(explanation);
    Gap();
    for (int32_t i = 0; i < ReasonCount; ++i) {
        ZContentRef content;
        content.Detach().SetSTML(ZTranslate(ZString(Reasons[i])));
        reasons_[i] = new ZCheckBox(this, ZString("option") + ZString::FromInt64(i, 10), content);
        (new ZLayoutTop(this))->AddControl(reasons_[i]);
    }
    Gap();
    details_ = new ZMultiLineEdit(this, ZString("details"), ZString(), false);
    details_->layoutRatioY = 100;
    details_->minClientSizeY = 64;
    details_->SetCaption(ZTranslate(ZString("Comments")), 1);
    details_->enableSaveState = false;
    (new ZLayoutTop(this))->AddControl(details_);

    auto* bottom = new ZLayoutBottom(this);
    uninstall_ =
        new ZButton(this, ZString("Uninstall"), ZContentRef(ZTranslate(ZString("Uninstall")), StatusFlags),
                    this, &ZUninstallWindow::OnUninstall);
    update_ = new ZButton(this, ZString("Update"), ZContentRef(ZTranslate(ZString("Update")), StatusFlags),
                          this, &ZUninstallWindow::OnUpdate);
    cancel_ = new ZButton(this, ZString("Cancel"), ZContentRef(ZTranslate(ZString("Cancel")), StatusFlags));
    cancel_->modalValue = ZControl::ModalCancel;
    for (ZButton* button : {uninstall_, update_, cancel_}) {
        button->fontIndex = 4;
        bottom->AddControl(button);
    }

    Gap();
    info_ = new ZStatic(this, ZString("info"), ZContentRef(ZTranslate(ZString("Preparing...")), StatusFlags));
    info_->layoutRatioX = 100;
    (new ZLayoutTop(this))->AddControl(info_);
    Gap();
    progress_ = new ZProgressBar(this, ZString("progress"), 0, 100);
    (new ZLayoutTop(this))->AddControl(progress_);
    Gap();
    minClientSizeX = 400;
    mainPath_ = state_.GetRequiredAttribute(ZString("mainpath"));

    thread_.window = this;
    // The end event is handed to the global event processor instead of running on the worker,
    // since OnFinished waits for that worker and uses controls.
    thread_.SetEventProcessor(&ZGlobalEventProcessor);
    ZFitDialogToContent(*this, true);
}

ZUninstallWindow::~ZUninstallWindow() {
    *alive_ = false;
    // First no finished event may reach this half-destroyed window, then the worker, which uses
    // the window, must end before the members go.
    thread_.OnThreadEndEvent.RemoveTarget(this);
    thread_.OnThreadEndEvent.CancelPending();
    thread_.WaitForEnd(-1);
}

void ZUninstallWindow::PostDisplayRefresh() {
    // Many changes share one repaint: exchange returns true while a call is still queued, so ten
    // quick changes post one call.
    if (refreshPending_.exchange(true)) return;
    // The call may run after the window is gone, so it reads its own share of the flag before
    // touching any member.
    std::shared_ptr<bool> alive = alive_;
    ZPostGuiCall([this, alive] {
        if (!*alive) return;
        // Cleared before the repaint, so a change arriving from now on posts a new call instead of
        // being lost.
        refreshPending_ = false;
        if (info_) info_->Invalidate();
        if (progress_) progress_->Invalidate();
    });
}

void ZUninstallWindow::Gap() {
    new ZLayoutOccupyBorder(this, 0, 10, 0, 0);
}

int32_t ZUninstallWindow::ShowModal(ZControl* owner) {
    if (loadFailed_) return ZControl::ModalOk;
    return ZWindow::ShowModal(owner);
}

bool ZUninstallWindow::OnCloseRequest() {
    // The worker uses this window, so it cannot be closed until OnFinished clears running_.
    if (running_) return false;
    return ZWindow::OnCloseRequest();
}

ZString ZUninstallWindow::GetNoteAddress() {
    std::lock_guard<std::mutex> hold(NoteHostLock);
    const ZString host = NoteHost.IsEmpty() ? ZString(VANDREL_NOTE_HOST) : NoteHost;
    return ZString("http://") + host + ZString("/submitnoteprog.php");
}

void ZUninstallWindow::SetNoteHost(const ZString& host) {
    std::lock_guard<std::mutex> hold(NoteHostLock);
    NoteHost = host;
}

// Builds the note from the untranslated reasons, so they read the same in every interface
// language. With reasons 0 and 2 ticked and the comment " too big ", the result is the two reason
// lines, two line feeds and "too big". Nothing ticked and a blank comment give an empty string,
// which OnUninstall takes as nothing to send.
ZString ZUninstallWindow::NoteText(const bool ticked[ReasonCount], const ZString& comment) {
    ZString reasons;
    for (int32_t i = 0; i < ReasonCount; ++i)
        if (ticked[i]) {
            reasons += ZString(Reasons[i]);
            reasons.AppendNewLine();
        }
    ZString details = comment;
    details.Trim();
    if (reasons.IsEmpty() && details.IsEmpty()) return ZString();
    return reasons + ZString("\n\n") + details;
}

void ZUninstallWindow::OnUninstall(ZOnClickParams*) {
    try {
        if (running_) return;
        bool ticked[ReasonCount];
        for (int32_t i = 0; i < ReasonCount; ++i)
            ticked[i] = reasons_[i]->GetCheckState() != ZCheckBoxOff;
        const ZString text = NoteText(ticked, details_->GetText());
        if (!text.IsEmpty()) {
            try {
                ZPostWebForm(GetNoteAddress(), ZString("UNINSTALLATION - ") + name_, ZMakeWebFormToken(),
                             text, ZString(), ZString(), ZString(), false);
            } catch (const ZException&) {
                // A note that cannot be sent never stops the uninstall.
            } catch (...) {
                ZReportSystemException("ZUninstallWindow::OnUninstall");
            }
        }
        for (ZButton* button : {uninstall_, update_, cancel_})
            button->SetEnabled(false);
        // The handler and running_ are set before Start, because a short run could end before the
        // next line executes.
        thread_.OnThreadEndEvent.AddHandler(this, &ZUninstallWindow::OnFinished);
        thread_.window = this;
        running_ = true;
        thread_.Start();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZUninstallWindow::OnUninstall");
    }
}

void ZUninstallWindow::OnUpdate(ZOnClickParams*) {
    try {
        // The dialog is ended and hidden first, so the update installer does not run beside it.
        EndModal(ZControl::ModalOk);
        HideWindow();
        try {
            ZRunUpdateInstaller();
        } catch (const ZException& e) {
            // The user hears why the update manager could not run.
            ZErrorBox(ZContentRef(e.GetMessage(), 0));
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZUninstallWindow::OnUpdate");
    }
}

void ZUninstallWindow::OnFinished(ZOnThreadNotifyParams*) {
    try {
        // The end event can come while the thread is still finishing; after the wait, errorText
        // and the failure count no longer change.
        thread_.WaitForEnd(-1);
        running_ = false;
        // A range of 0 to 1 with value 1 fills the bar whatever range the run used, also after a
        // failed one.
        progress_->SetRangeAndValue(0, 1, 1);
        // The last status the run set is on the screen beside the box that follows.
        info_->Invalidate();
        if (!thread_.errorText.IsEmpty()) {
            ZErrorBox(ZContentRef(ZFormat(ZTranslate(ZString("Uninstallation has not been completed: {0}")))
                                      .Arg(thread_.errorText)
                                      .ToString(),
                                  0),
                      this);
        } else if (thread_.GetFailureCount() == 0) {
            ZInformationBox(ZContentRef(ZTranslate(ZString("Uninstallation has been completed.")), 0), this);
        } else {
            const ZString markup = ZTranslate(
                ZString("<b>Uninstallation has been completed.</b><p><p>Some of the files could not be "
                        "deleted. You may delete them manually, but they are completely harmless."));
            ZContentRef message;
            ZContentData& data = message.Detach();
            data.SetSTML(markup);
            // The markup also as the text, for the record of what was shown.
            data.text = markup;
            ZInformationBox(message, this);
        }
        EndModal(ZControl::ModalOk);
    } catch (const ZException&) {
        // The buttons are still disabled, so the dialog has to close even when showing the result
        // fails.
        EndModal(ZControl::ModalOk);
    } catch (...) {
        ZReportSystemException("ZUninstallWindow::OnFinished");
        EndModal(ZControl::ModalOk);
    }
}
