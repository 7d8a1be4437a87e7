/*
 * Shows the update window and drives one run of it. In manager mode RequestIndex fills updates_
 * and packages_ with pointers into index_, the lists are rebuilt from them and ShowSummary derives
 * itemCount_. With a package item there are no lists, and packageStream must be set before the
 * run. OnProcess then starts the thread, whose ProcessAll leaves its outcome in errorText_ and
 * installedCount_. The thread's end event leads to Finish, which reads both, reports and ends the
 * window; an open Exit question postpones it.
 */
#include "installer/update/ZUpdateInstallerWindow.h"

#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZProgressBar.h"
#include "controls/ZStatic.h"
#include "core/ZException.h"
#include "core/ZFileSize.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "installer/ZSetupDefinition.h"
#include "installer/update/ZWindowHeader.h"

namespace {

// The same markup goes in twice, once as STML and once as the content's text.
ZContentRef Markup(const ZString& markup) {
    ZContentRef content;
    ZContentData& data = content.Detach();
    data.SetSTML(markup);
    data.text = markup;
    return content;
}

// A missing "size" throws, so an item without one can be neither listed nor summed up.
int64_t Size(ZXmlItem& item) {
    return ZString::ToInt64(item.GetRequiredAttribute(ZString("size")), 10);
}

} // namespace

// ---- the lists -----------------------------------------------------------------------------

ZUpdateInstallerWindow::ListBoxType::ListBoxType(ZControl* parent, const ZString& name,
                                                 std::vector<ZXmlItem*>* bound)
    : ZListBoxT<ZList<ZListBoxItem, 2>>(parent, name), bound_(bound) {
    SetItemHeight(0);
    minClientSizeY = 150;
}

ZUpdateInstallerWindow::ListBoxType::~ListBoxType() = default;

// "name", "size" and "time" are required and throw when absent, while the description is simply
// the item's text. The time is parsed and formatted for display, so it need not look as it does in
// the index.
ZString ZUpdateInstallerWindow::RowMarkup(ZXmlItem& item) {
    const ZString name = item.GetRequiredAttribute(ZString("name"));
    ZString description = item.GetText();
    // Line breaks are removed, not turned into spaces: two lines "new" and "fonts" come out as
    // "newfonts".
    description.Replace(u'\n', ZString());
    const int64_t size = Size(item);
    const ZDateTime time = ZDateTime::Parse(item.GetRequiredAttribute(ZString("time")));
    return ZFormat("<tr><td valign=center width=140><center>{0}<center><i>{1}</i></td><td><justify><b>{2}</b>"
                   "</justify>{3}</td></tr>")
        .Arg(ZFormatFileSize(size))
        .Arg(time.ToDisplayText())
        .Arg(name)
        .Arg(description)
        .ToString();
}

// Rebuilds all rows in the order of the bound array. Ticked relies on this, because it takes row n
// to stand for packages_[n]. The old rows are dropped, so ticks made in them are not carried over.
void ZUpdateInstallerWindow::ListBoxType::Actualise() {
    {
        // The lock covers only the exchange of the rows; the inner block releases it before the
        // base class does its own update.
        ZWindowLock lock(this, true);
        CreateItemList();
        items->Clear();
        for (ZXmlItem* entry : *bound_) {
            auto* row = new ZListBoxItem(Markup(RowMarkup(*entry)));
            row->flags = ZItemEnabled | ZItemHasCheckBox;
            items->Add(row);
        }
    }
    ZListBoxT<ZList<ZListBoxItem, 2>>::Actualise();
}

// ---- the thread ----------------------------------------------------------------------------

int32_t ZUpdateInstallerWindow::ZProcessingThread::Thread() {
    // ProcessAll catches its exceptions itself, so the thread's result is always 0 and success or
    // failure is read from the window's members.
    window->ProcessAll();
    return 0;
}

// ---- the window ----------------------------------------------------------------------------

ZUpdateInstallerWindow::ZUpdateInstallerWindow(ZXmlItem* packageItem)
    : ZWindow(nullptr, ZString("updateinstaller"), ZTranslate(ZString("Update installer"))),
      packageItem_(packageItem) {
    closeOnEscape = false;
    autoSaveState = false;
    // A log that does not load and one without "mainpath" end in the same message. This comes
    // before any control is made, as nothing here works without the log.
    try {
        state_.LoadFromFile(ZString("setup.state"));
        mainPath_ = state_.GetRequiredAttribute(ZString("mainpath"));
    } catch (const ZException&) {
        ZThrow(ZTranslate(
            ZString("Software definition file has not been found. Please reinstall the application.")));
    }
    ZSetWindowHeader(this,
                     state_.GetRequiredAttribute(ZString("name")) + ZTranslate(ZString(" update manager")));

    auto* bottom = new ZLayoutBottom(this);
    process_ =
        new ZButton(this, ZString("Process"),
                    ZContentRef(ZTranslate(ZString(packageItem_ ? "Install" : "Download and install")), 0),
                    this, &ZUpdateInstallerWindow::OnProcess);
    process_->MakeDefault();
    exit_ = new ZButton(this, ZString("Exit"), ZContentRef(ZTranslate(ZString("Exit")), 0), this,
                        &ZUpdateInstallerWindow::OnExit);
    for (ZButton* button : {process_, exit_}) {
        button->fontIndex = 4;
        bottom->AddControl(button);
    }

    switch_ = new ZLayoutSwitch(this);
    settings_ = new ZPanel(this, ZString("settings"), false);
    settings_->minClientSizeY = 200;
    processing_ = new ZPanel(this, ZString("processing"), false);
    switch_->AddControl(settings_);
    switch_->AddControl(processing_);

    // The mode is fixed here for the window's life. With a package item updatesList_,
    // packagesList_ and summary_ stay null, so code that touches them must run in manager mode
    // only.
    if (packageItem_) {
        const bool package = ZSetupNumber(*packageItem_, ZString("package"), ZString("0")) != 0;
        const ZString intro = ZTranslate(ZString(
            package ? "<justify>You are going to install a package with following information:<p><p>"
                    : "<justify>You are going to install an update with following information:<p><p>"));
        auto* info =
            new ZStatic(settings_, ZString("info"),
                        Markup(intro + ZFormat("<b>{0}</b><p><p>{1}")
                                           .Arg(packageItem_->GetAttribute(ZString("name"), ZString()))
                                           .Arg(packageItem_->GetText())
                                           .ToString()));
        info->layoutRatioX = 100;
        info->layoutRatioY = 100;
        info->minClientSizeX = 600;
        info->plastic = true;
        (new ZLayoutTop(settings_))->AddControl(info);
    } else {
        auto* column = new ZLayoutVertical(settings_);
        auto* updatesLabel = new ZStatic(settings_, ZString(), ZContentRef(ZString("Available updates"), 0));
        updatesLabel->layoutRatioY = 0;
        column->AddControl(updatesLabel);
        updatesList_ = new ListBoxType(settings_, ZString("UpdatesListBox"), &updates_);
        // Updates cannot be deselected: a run takes all of them in order, and only packages are a
        // matter of choice.
        updatesList_->SetOption(ListBoxType::ItemChecks, false);
        column->AddControl(updatesList_);
        column->AddControl(new ZSpacer(settings_, ZString(), ZPoint{8, 8}));
        auto* packagesLabel =
            new ZStatic(settings_, ZString(), ZContentRef(ZString("Available packages"), 0));
        packagesLabel->layoutRatioY = 0;
        column->AddControl(packagesLabel);
        packagesList_ = new ListBoxType(settings_, ZString("PackagesListBox"), &packages_);
        packagesList_->SetOption(ListBoxType::ItemChecks, true);
        // Each tick changes the sizes and the item count, so the summary is worked out again every
        // time.
        packagesList_->onItemCheckChanged.AddHandler(this, &ZUpdateInstallerWindow::OnPackageCheck);
        column->AddControl(packagesList_);
        summary_ = new ZStaticMultiLine(settings_, ZString("info"), ZContentRef(ZString(), 0));
        summary_->layoutRatioY = 0;
        column->AddControl(summary_);
        // Both arrays are still empty, so this sets the count to 0 and keeps the process button
        // disabled until RequestIndex has found something.
        ShowSummary();
    }
    minClientSizeX = 400;

    processingInfo_ = new ZStaticMultiLine(processing_, ZString("info"),
                                           ZContentRef(ZTranslate(ZString("Processing files...")), 0));
    processingInfo_->fontIndex = 1;
    processingInfo_->plastic = true;
    (new ZLayoutTop(processing_))->AddControl(processingInfo_);
    auto* grid = new ZLayoutGrid(processing_, 2, 0);
    (void)grid;
    totalProgress_ = new ZProgressBar(processing_, ZString("totalprogress"), 0, 100);
    processing_->AddLabeledControl(ZTranslate(ZString("Total progress")), totalProgress_);
    fileInfo_ = new ZStatic(processing_, ZString("fileinfo"),
                            ZContentRef(ZTranslate(ZString("Processing files...")), 0));
    processing_->AddLabeledControl(ZString(), fileInfo_);
    fileProgress_ = new ZProgressBar(processing_, ZString("opprogress"), 0, 100);
    processing_->AddLabeledControl(ZTranslate(ZString("File progress")), fileProgress_);

    switch_->Select(settings_, false);

    // Unlike "mainpath", a missing or unreadable "time" does not stop the window; a very early
    // time takes its place.
    try {
        installedTime_ = ZDateTime::Parse(state_.GetRequiredAttribute(ZString("time")));
    } catch (const ZException&) {
        // Every listed update counts as newer.
        installedTime_ = ZDateTime();
        installedTime_.date.year = 1;
    }

    // Made only now because it is given installedTime_, which the lines above settle, and the
    // progress controls made earlier. It keeps a reference to state_, so both the window and the
    // installation work on one log.
    installation_ =
        std::make_unique<ZPackageInstallation>(state_, mainPath_, installedTime_, packageItem_ != nullptr);
    installation_->info = processingInfo_;
    installation_->fileInfo = fileInfo_;
    installation_->fileProgress = fileProgress_;
    installation_->totalProgress = totalProgress_;
    thread_.window = this;
    // The end of the run is announced through the global event processor, so a notice may still be
    // pending when the window goes; the destructor cancels it.
    thread_.SetEventProcessor(&ZGlobalEventProcessor);
    ZFitDialogToContent(*this, true);
}

// The handler and pending notices go first, so that OnProcessingFinished cannot be called on a
// window being destroyed. Then the thread is asked to stop and waited for, because ProcessAll uses
// members that are destroyed right after this body.
ZUpdateInstallerWindow::~ZUpdateInstallerWindow() {
    thread_.OnThreadEndEvent.RemoveTarget(this);
    thread_.OnThreadEndEvent.CancelPending();
    thread_.Stop();
    thread_.WaitForEnd(-1);
}

// For manager mode only, and to be called before the lists are used. Only a missing address is
// handled here with a box; failures of the download, the signature or the parsing leave as
// exceptions for the caller.
void ZUpdateInstallerWindow::RequestIndex() {
    try {
        server_.SetAddress(state_);
    } catch (const ZException&) {
        ZErrorBox(
            ZContentRef(ZTranslate(ZString("Sorry. This software does not support automatic updates.")), 0),
            this, ZString());
        EndModal(ZControl::ModalOk);
        return;
    }
    // The arrays receive pointers to items owned by index_, so index_ must stay loaded and
    // unchanged for as long as they are in use.
    server_.RequestIndex(state_, installedTime_, index_, updates_, packages_);
    if (updates_.empty() && packages_.empty()) {
        ZInformationBox(
            ZContentRef(ZTranslate(ZString("No updates or packages are available at the moment.")), 0), this);
        EndModal(ZControl::ModalOk);
        return;
    }
    // The rows must exist before ShowSummary, since Ticked answers false for an index without a
    // row.
    updatesList_->Actualise();
    packagesList_->Actualise();
    ShowSummary();
}

// Called for the summary and also by ProcessAll on the processing thread, hence the lock around
// the look at the row.
bool ZUpdateInstallerWindow::Ticked(int32_t index) {
    ZWindowLock lock(packagesList_, false);
    return packagesList_->IsValidIndex(index) && (packagesList_->GetItem(index)->flags & ZItemCheckMask) != 0;
}

// Recomputes itemCount_, which later serves as the range of the total progress and as the total in
// the "stopped" message. With updates of 10 and 5 MB and one of three packages ticked at 20 MB,
// the count is 2 + 1 = 3, the packages read "1 of 3" and the download is 35 MB.
void ZUpdateInstallerWindow::ShowSummary() {
    if (packageItem_) return;
    int64_t updatesSize = 0, packagesSize = 0;
    for (ZXmlItem* update : updates_)
        updatesSize += Size(*update);
    int32_t ticked = 0;
    for (size_t i = 0; i < packages_.size(); ++i)
        if (Ticked(int32_t(i))) {
            ++ticked;
            packagesSize += Size(*packages_[i]);
        }
    itemCount_ = int32_t(updates_.size()) + ticked;
    process_->SetEnabled(itemCount_ > 0);
    summary_->SetContent(Markup(
        ZFormat(ZTranslate(ZString("<tr><td><p>Number of updates: {0}<p>Size: {1}</td><td><p>Number of "
                                   "packages: {2} of {3}<p>Size: {4}</td><td valign=center><p><b>To "
                                   "download: <cred>{5}</cred></b>")))
            .Arg(int64_t(updates_.size()))
            .Arg(ZFormatFileSize(updatesSize))
            .Arg(ticked)
            .Arg(int64_t(packages_.size()))
            .Arg(ZFormatFileSize(packagesSize))
            .Arg(ZFormatFileSize(updatesSize + packagesSize))
            .ToString()));
}

void ZUpdateInstallerWindow::OnPackageCheck(ZOnItemParams<ZListBoxItem*>*) {
    ShowSummary();
}

// Starts the run once per window; started_ blocks a second start and also changes what OnExit does
// from now on.
void ZUpdateInstallerWindow::OnProcess(ZOnClickParams*) {
    if (started_) return;
    switch_->Select(processing_, true);
    process_->SetEnabled(false);
    // A single package cannot be interrupted. OnExit returns at once while this button is
    // disabled, which covers close requests too.
    if (packageItem_) exit_->SetEnabled(false);
    // The handler is attached and started_ is set before the thread starts, so even a run that
    // ends immediately finds both in place.
    thread_.OnThreadEndEvent.AddHandler(this, &ZUpdateInstallerWindow::OnProcessingFinished);
    started_ = true;
    thread_.Start();
}

void ZUpdateInstallerWindow::OnExit(ZOnClickParams*) {
    if (started_) {
        // asking_ keeps a second click or close request from opening another question on top of
        // the first.
        if (!exit_->enabled || asking_) return;
        // The run's end that arrives while these boxes are open waits for them: its own box would
        // open on top of an unanswered one.
        asking_ = true;
        // Clears asking_ also when one of the boxes throws; otherwise the run's end would be put
        // off forever.
        struct Asked {
            ZUpdateInstallerWindow& window;
            ~Asked() { window.asking_ = false; }
        } asked{*this};
        if (ZQuestionBox(
                ZContentRef(ZTranslate(ZString("Are you sure you want to terminate the installation?")), 0),
                this, false)) {
            // Finish needs to know that the user asked for the stop, to tell it from a run that
            // ended early because an item wants a restart.
            stopRequested_ = true;
            // This is only a request. ProcessAll looks at it between items, so the item being
            // installed is completed first.
            thread_.Stop();
            ZInformationBox(
                ZContentRef(
                    ZTranslate(ZString("Program will terminate as soon as current update is installed.")), 0),
                this);
        }
        // Cleared here and not left to the guard, which acts only at the return, after Finish has
        // already run. A run that ended during the question is finished now, whatever the answer
        // was.
        asking_ = false;
        if (finishPending_) {
            finishPending_ = false;
            Finish();
        }
        return;
    }
    if (ZQuestionBox(ZContentRef(ZTranslate(ZString("Are you sure you want to close the application?")), 0),
                     this, false))
        EndModal(1);
}

bool ZUpdateInstallerWindow::OnCloseRequest() {
    // OnExit does not use its parameter, so null will do. Returning false leaves the closing to
    // EndModal, after the user's consent or at the end of the run.
    OnExit(nullptr);
    return false;
}

// Runs on the processing thread and opens no box itself; it reports through errorText_ and
// installedCount_. Updates go first, in index order, then the ticked packages. The first failure
// ends the run, and the items counted until then remain installed.
void ZUpdateInstallerWindow::ProcessAll() {
    errorText_ = ZString();
    installedCount_ = 0;
    try {
        if (packageItem_) {
            totalProgress_->SetRangeAndValue(0, 1, 0);
            // The restart answer is not needed here, as there is no further item to hold back.
            installation_->Install(*packageItem_, *packageStream);
            installedCount_ = 1;
            return;
        }
        totalProgress_->SetRangeAndValue(0, itemCount_, 0);
        for (ZXmlItem* update : updates_) {
            if (thread_.IsStopRequested()) return;
            const bool restart = installation_->InstallUpdate(server_, *update);
            // Counted before the restart check, so the item that asks for the restart is included.
            ++installedCount_;
            // A wanted restart ends the whole run; later updates and all packages are left out of
            // it.
            if (restart) return;
        }
        for (size_t i = 0; i < packages_.size(); ++i) {
            if (thread_.IsStopRequested()) return;
            if (!Ticked(int32_t(i))) continue;
            const bool restart = installation_->InstallUpdate(server_, *packages_[i]);
            ++installedCount_;
            if (restart) return;
        }
    } catch (const ZException& e) {
        errorText_ = e.GetMessage();
    } catch (...) {
        // Anything that is not a ZException is reported and replaced by a general text, so that
        // Finish still has an error to show.
        ZReportSystemException("ZUpdateInstallerWindow::ProcessAll");
        errorText_ = ZString("Fatal exception occured. Please contact the developer.");
    }
}

void ZUpdateInstallerWindow::OnProcessingFinished(ZOnThreadNotifyParams*) {
    if (asking_) {
        finishPending_ = true;
        return;
    }
    Finish();
}

void ZUpdateInstallerWindow::Finish() {
    // After this the thread no longer writes errorText_ and installedCount_, so they can be read
    // without a lock.
    thread_.WaitForEnd(-1);
    // An error outranks a stop. The stop message needs items left over: stopped after 2 of 5 it
    // says so, but a stop requested during the last item gives 5 of 5 and the normal message.
    if (!errorText_.IsEmpty()) {
        ZErrorBox(ZContentRef(errorText_, 0), this, ZString());
    } else if (!packageItem_ && installedCount_ < itemCount_ && stopRequested_) {
        ZInformationBox(
            ZContentRef(ZFormat(ZTranslate(ZString("The installation of updates has been stopped. {0} of "
                                                   "{1} items have been installed.")))
                            .Arg(installedCount_)
                            .Arg(itemCount_)
                            .ToString(),
                        0),
            this);
    } else {
        ZInformationBox(ZContentRef(ZTranslate(ZString("Updates has been successfuly installed.")), 0), this);
    }
    EndModal(1);
}
