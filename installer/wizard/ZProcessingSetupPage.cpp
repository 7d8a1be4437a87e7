#include "installer/wizard/ZProcessingSetupPage.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "core/ZERWLock.h"
#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZTranslate.h"
#include "dialogs/ZGuiThreadCall.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupDefinition.h"
#include "installer/ZSetupFileProcessor.h"
#include "installer/ZSfx.h"
#include "installer/system/ZSetupLinks.h"
#include "installer/system/ZSetupPathMacros.h"
#include "installer/system/ZUninstallEntry.h"
#include "installer/wizard/ZSetupWindow.h"
#include "installer/wizard/ZStaticHeader.h"
#include "io/ZStdFileStream.h"
#include "platform/win32/WindowEmulation.h"

namespace {

constexpr int32_t StatusFont = 24;

// What the link functions need of the install run.
class InstallLinkHost : public ZSetupLinkHost {
public:
    InstallLinkHost(ZSetupWindow& window, const ZString& mainFolder, bool admin)
        : window_(window), mainFolder_(mainFolder), admin_(admin) {}
    bool HasAdminRights() const override { return admin_; }
    ZString GetMainFolder() const override { return mainFolder_; }
    ZString ExpandPath(const ZString& path) const override { return window_.ExpandPath(path); }

private:
    ZSetupWindow& window_;
    ZString mainFolder_;
    bool admin_;
};

// Writes the running program without its payload to path, executable. The file stream
// replaces path only once the copy is complete, so a failed copy never leaves a cut program.
void WriteSetupProgram(const ZString& path, ZSetupRollback& rollback) {
    const bool existed = ZFile::Exists(path);
    if (existed) rollback.KeepBeforeReplacing(path);
    ZSfx self;
    std::unique_ptr<ZStream> source(self.OpenExecutablePart());
    ZStdFileStream out;
    out.Open(path, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    ZCopyStream(*source, out);
    out.Close();
    if (!existed) rollback.Created(path);
    const ZBuffer name = path.ToUTF8(true);
    ::chmod(reinterpret_cast<const char*>(name.GetData()), 0755);
}

// Saves the installation log; a first save notes the file in the run's record.
void SaveLog(ZXmlItem& root, const ZString& path, ZSetupRollback& rollback, bool& noted) {
    if (!noted) {
        const bool existed = ZFile::Exists(path);
        if (existed) rollback.KeepBeforeReplacing(path);
        root.SaveToFile(path, false, ZString("utf-8"));
        if (!existed) rollback.Created(path);
        noted = true;
        return;
    }
    root.SaveToFile(path, false, ZString("utf-8"));
}

// The folders this installation made, for the uninstall to remove where it leaves them empty:
// those an earlier installation into the same place made and this run found, then this run's.
void NoteCreatedFolders(ZXmlItem& root, const ZString& logPath, const std::vector<ZString>& made) {
    std::vector<ZString> folders;
    if (ZFile::Exists(logPath)) {
        try {
            ZXmlItem previous;
            previous.LoadFromFile(logPath);
            ZXmlItemIterator listed(&previous, ZString("createdpath"));
            while (ZXmlItem* folder = listed.Next())
                folders.push_back(folder->GetAttribute(ZString("path"), ZString()));
        } catch (const ZException&) {
        }
    }
    folders.insert(folders.end(), made.begin(), made.end());
    root.RemoveSubItems(ZString("createdpath"));
    for (const ZString& folder : folders) {
        bool known = false;
        ZXmlItemIterator listed(&root, ZString("createdpath"));
        while (ZXmlItem* item = listed.Next())
            known = known || ZString::Compare(item->GetAttribute(ZString("path"), ZString()), folder) == 0;
        if (!known && !folder.IsEmpty())
            root.AddSubItem(ZString("createdpath"))->SetAttribute(ZString("path"), folder);
    }
}

} // namespace

// ---- the install run -----------------------------------------------------------------------

ZProcessingSetupPage::InstallThread::~InstallThread() {
    Stop();
    WaitForEnd(-1);
}

int32_t ZProcessingSetupPage::InstallThread::Thread() {
    errorText = ZString();
    try {
        Install();
        rollback.Commit();
        return 0;
    } catch (const ZException& e) {
        errorText = e.GetMessage();
    } catch (...) {
        // The page waits for the end event: it must come whatever ended the run.
        ZReportSystemException("ZProcessingSetupPage::InstallThread::Run");
        errorText = ZString("Fatal exception occured. Please contact the developer.");
    }
    rollback.Undo();
    page->GetSetupWindow()->rememberedPaths.Undo();
    errorText +=
        ZString(" ") +
        ZTranslate(ZString("The installation has been undone; nothing was changed on this computer."));
    return 0;
}

void ZProcessingSetupPage::InstallThread::Install() {
    ZSetupWindow& window = *page->GetSetupWindow();
    ZLargeResourceLibrary& root = window.GetDefinition();
    adminRights = window.administratorRights;

    // Destinations: a copy that is enabled under a disabled entry is still installed.
    ZXmlItemIterator entries(&root, ZString("files"));
    while (ZXmlItem* entry = entries.Next()) {
        if (ZSetupFlag(*entry, ZString("enabled"), ZString("0")))
            entry->SetAttribute(ZString("currentpath"),
                                window.ExpandPath(entry->GetRequiredAttribute(ZString("destination"))));
        ZXmlItemIterator copies(entry, ZString("copy"));
        while (ZXmlItem* copy = copies.Next())
            if (ZSetupFlag(*copy, ZString("enabled"), ZString("0")))
                copy->SetAttribute(ZString("currentpath"),
                                   window.ExpandPath(copy->GetRequiredAttribute(ZString("destination"))));
    }

    ZSetupFileProcessor processor;
    processor.SetRollback(&rollback);
    processor.SetDisplayHook([p = page] { p->PostDisplayRefresh(); });
    processor.Process(root, &root, page->GetInfo(), page->GetFileInfo(), page->GetFileProgress(),
                      page->GetTotalProgress(), false);

    const ZString mainPath = page->GetMainPath();
    const ZString setupPath =
        ZFile::ResolveRelativePath(mainPath, ZString("setup") + ZString(ZExecutableExtension));
    window.installedSetupPath = setupPath;
    // Without "directory" items the main folder is the default one, which may not exist yet.
    rollback.CreatePath(mainPath);
    WriteSetupProgram(setupPath, rollback);

    // The log is saved as soon as "setup" exists, so an installation that fails later can still
    // be uninstalled; it is saved again complete at the end.
    root.SetAttribute(ZString("mainpath"), mainPath);
    root.SetAttribute(ZString("adminrights"), ZString::FromInt64(adminRights, 10));
    const ZString logPath = ZFile::ResolveRelativePath(mainPath, ZString("setup.state"));
    // The shortcuts' folder is made here when it is missing, so that it counts as this
    // installation's own.
    const ZString linkFolder = ZFile::GetSystemFolder(adminRights ? 9 : 10);
    rollback.CreatePath(linkFolder);
    NoteCreatedFolders(root, logPath, rollback.GetCreatedFolders());
    bool logNoted = false;
    SaveLog(root, logPath, rollback, logNoted);

    // An entry and shortcuts of an earlier installation are rewritten in place; a new one goes
    // again when the run fails after it was made.
    bool newEntry = false;
    try {
        ZReadUninstallString(ZUninstallKeyName(root));
    } catch (const ZException&) {
        newEntry = true;
    }
    InstallLinkHost host(window, mainPath, adminRights != 0);
    try {
        ZWriteUninstallEntry(root, setupPath);
        page->GetInfo()->SetContent(ZContentRef(ZString("Creating shortcuts..."), StatusFont));
        page->PostDisplayRefresh();
        ZCreateSetupLinks(host, linkFolder, root);
        SaveLog(root, logPath, rollback, logNoted);
    } catch (...) {
        if (newEntry) {
            try {
                ZRemoveSetupLinks(host, linkFolder, root);
            } catch (const ZException&) {
            }
            try {
                ZDeleteUninstallEntry(root);
            } catch (const ZException&) {
            }
        }
        throw;
    }
}

// ---- the page ------------------------------------------------------------------------------

ZProcessingSetupPage::ZProcessingSetupPage(ZSetupWindow* window) : ZSetupPage(window, ZString("processing")) {
    try {
        mainPath_ = ZFile::GetSystemFolder(0);
    } catch (const ZException&) {
    }
    auto* header = new ZStaticHeader(
        this, ZString("header"), ZTranslate(ZString("Setup is now installing the software, please wait.")));
    (new ZLayoutTop(this))->AddControl(header);
    auto* grid = new ZLayoutGrid(this, 2, 0);
    (void)grid;
    info_ = new ZStatic(this, ZString("Info"), ZContentRef(ZString(), StatusFont));
    info_->fontIndex = 1;
    AddLabeledControl(ZTranslate(ZString("Actually performing")), info_);
    fileInfo_ = new ZStatic(this, ZString("FileInfo"), ZContentRef(ZString(), StatusFont));
    // A file deep in its folders keeps its name whole on the one line.
    fileInfo_->pathEllipsis = true;
    AddLabeledControl(ZString(), fileInfo_);
    auto* space = new ZPanel(this, ZString("space"), false);
    space->layoutRatioX = 0;
    space->layoutRatioY = 0;
    space->minClientSizeY = 24;
    grid->AddControl(space);
    grid->NextCell();
    totalProgress_ = new ZProgressBar(this, ZString("TotalProgess"), 0, 100);
    AddLabeledControl(ZTranslate(ZString("Total progress")), totalProgress_);
    fileProgress_ = new ZProgressBar(this, ZString("OpProgress"), 0, 100);
    AddLabeledControl(ZTranslate(ZString("File progress")), fileProgress_);

    thread_.page = this;
    thread_.SetEventProcessor(&ZGlobalEventProcessor);
    thread_.OnThreadEndEvent.AddHandler(this, &ZProcessingSetupPage::OnInstallFinished);
}

ZProcessingSetupPage::~ZProcessingSetupPage() {
    *alive_ = false;
    StopThread();
}

void ZProcessingSetupPage::StopThread() {
    thread_.OnThreadEndEvent.RemoveTarget(this);
    thread_.OnThreadEndEvent.CancelPending();
    thread_.Stop();
    // The worker takes the window's lock for every display it fills: whatever this thread holds
    // of it is given up while it waits (a window being destroyed holds it), then taken again.
    ZERWLock* lock = GetLock();
    const int32_t reads = lock ? lock->GetThreadReadHolds() : 0;
    const int32_t writes = lock ? lock->GetThreadWriteHolds() : 0;
    for (int32_t i = 0; i < reads; ++i)
        lock->Release(0);
    for (int32_t i = 0; i < writes; ++i)
        lock->Release(1);
    thread_.WaitForEnd(-1);
    for (int32_t i = 0; i < writes; ++i)
        lock->Acquire(1);
    for (int32_t i = 0; i < reads; ++i)
        lock->Acquire(0);
    EndRunning();
}

void ZProcessingSetupPage::StopRun() {
    *alive_ = false;
    StopThread();
}

void ZProcessingSetupPage::EndRunning() {
    if (!running_) return;
    running_ = false;
    Win32EndBackgroundWork();
}

bool ZProcessingSetupPage::OnEnter(int32_t) {
    ZSetupWindow& window = *GetSetupWindow();
    bool first = true;
    ZXmlItemIterator directories(&window.GetDefinition(), ZString("directory"));
    while (ZXmlItem* directory = directories.Next()) {
        // The directory page writes absolute paths; a definition's own may still hold macros.
        const ZString path = window.ExpandPath(directory->GetRequiredAttribute(ZString("path")));
        if (first) mainPath_ = path;
        first = false;
        window.AddPathMacro(directory->GetRequiredAttribute(ZString("id")), path);
        try {
            thread_.rollback.CreatePath(path);
        } catch (...) {
            thread_.rollback.Undo();
            throw;
        }
    }
    // The thread starts from the modal loop: the worker takes the window's lock, which a
    // window destroyed before it ever ran would hold while it waits for the worker. The run
    // counts as background work from here on, so that nothing scripted acts on the page in
    // between.
    if (!running_) {
        running_ = true;
        Win32BeginBackgroundWork();
    }
    std::shared_ptr<bool> alive = alive_;
    ZPostGuiCall([this, alive] {
        if (!*alive) return;
        if (GetSetupWindow()->GetCurrentPage() != this) {
            EndRunning();
            return;
        }
        thread_.page = this;
        thread_.Start();
    });
    return false;
}

void ZProcessingSetupPage::PostDisplayRefresh() {
    Win32NoteBackgroundProgress();
    if (refreshPending_.exchange(true)) return;
    std::shared_ptr<bool> alive = alive_;
    ZPostGuiCall([this, alive] {
        if (!*alive) return;
        refreshPending_ = false;
        for (ZControl* display :
             {static_cast<ZControl*>(info_), static_cast<ZControl*>(fileInfo_),
              static_cast<ZControl*>(totalProgress_), static_cast<ZControl*>(fileProgress_)})
            display->Invalidate();
    });
}

void ZProcessingSetupPage::OnFinish() {
    StopThread();
}

void ZProcessingSetupPage::OnInstallFinished(ZOnThreadNotifyParams*) {
    ZSetupWindow* window = GetSetupWindow();
    thread_.WaitForEnd(-1);
    if (window->GetCurrentPage() != this) {
        EndRunning();
        return;
    }
    const ZString error = thread_.GetErrorText();
    // The box belongs to the run: nothing scripted acts on the page until it is answered.
    if (!error.IsEmpty()) ZErrorBox(ZContentRef(error, 0), this, ZString());
    EndRunning();
    ZSetupPage* following = error.IsEmpty() ? nextPage : window->GetErrorPage();
    SetVisible(false);
    if (following)
        following->Activate(0);
    else
        window->EndModal(ZControl::ModalOk);
}
