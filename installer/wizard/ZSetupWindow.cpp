/*
 * Builds the wizard from the setup definition and hands user input to the page on show. The
 * constructor first offers to uninstall older products and resolves the path macros, then lays out
 * the images, the pages the definition calls for and the button bar, and activates the first page
 * last. Pages report themselves through SetCurrentPage when they are entered; the button handlers
 * and close requests go to that page, which does the navigating. The path macros kept here are
 * shared by the pages through ExpandPath.
 */
#include "installer/wizard/ZSetupWindow.h"

#include <memory>

#include "controls/ZButton.h"
#include "controls/ZColorBox.h"
#include "controls/ZPanelGradient.h"
#include "controls/ZStatic.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/layout/ZLayout.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/system/ZRegistryKey.h"
#include "installer/wizard/ZComponentSetupPage.h"
#include "installer/wizard/ZConfigurationSetupPage.h"
#include "installer/wizard/ZDirectorySetupPage.h"
#include "installer/wizard/ZInfoSetupPage.h"
#include "installer/wizard/ZLicenceSetupPage.h"
#include "installer/wizard/ZProcessingSetupPage.h"
#include "installer/wizard/ZSetupPage.h"

ZSetupWindow::ZSetupWindow(ZLargeResourceLibrary& library)
    : ZControl(nullptr, ZString("ZSetupWindow")), library_(library) {
    FindOlderProducts();
    ResolvePathMacros();
    // Installations are per user.
    administratorRights = 0;

    productName_ = library_.GetRequiredAttribute(ZString("name"));
    const ZString title = productName_ + ZTranslate(ZString(" installer"));
    // The size of 1 by 1 is a mere start: the minimum of 750 by 400 set below and
    // ZFitDialogToContent decide the real one.
    SetUpWindow(nullptr, title, 0, {0, 0}, {1, 1}, false);
    SetCaptionType(0);
    SetCaptionButtons(0);
    autoSaveState = false;

    // Without a "topimage" item the header shows the title text instead.
    ZContentRef top =
        LoadImage("topimage", topImage_) ? ZContentRef(&topImage_, uint8_t(0)) : ZContentRef(title, 8);
    auto* gradient = new ZPanelGradientBlack(this, ZString("gradient"), top, true);
    gradient->fontIndex = 6;
    (new ZLayoutTop(this))->AddControl(gradient);

    auto* bottom = new ZLayoutBottom(this);

    if (LoadImage("leftimage", leftImage_)) {
        ZContentRef left(&leftImage_, uint8_t(0));
        ZContentData& data = left.Detach();
        data.borderX = data.borderY = 0;
        auto* image = new ZStatic(this, ZString("leftimage"), left);
        (new ZLayoutLeft(this))->AddControl(image);
    }

    new ZLayoutOccupyBorder(this, 8, 8, 8, 0);
    switch_ = new ZLayoutSwitch(this);

    // The order of the AddPage calls is the order of the wizard. Pages up to the directories exist
    // only if the definition has their item, while processing and success are added regardless: a
    // definition with just "files" gives components, processing, success.
    ZXmlItem* onstart = library_.FindSubItem(ZString("onstart"));
    if (onstart) AddPage(new ZInfoSetupPage(this, ZString("onstart"), onstart, false));
    if (ZXmlItem* licence = library_.FindSubItem(ZString("licence")))
        AddPage(new ZLicenceSetupPage(this, ZString("licence"), *licence));
    if (library_.FindSubItem(ZString("configuration")))
        AddPage(new ZConfigurationSetupPage(this, ZString("configuration")));
    if (library_.FindSubItem(ZString("files"))) AddPage(new ZComponentSetupPage(this, ZString("components")));
    if (library_.FindSubItem(ZString("directory")))
        AddPage(new ZDirectorySetupPage(this, ZString("directories")));
    AddPage(new ZProcessingSetupPage(this));
    // Of the info pages, only the success page can get this flag set, and only if the definition
    // has an "updateaddress".
    const bool updateBox =
        const_cast<ZLargeResourceLibrary&>(library_).HasAttribute(ZString("updateaddress"));
    ZSetupPage* success =
        new ZInfoSetupPage(this, ZString("onsuccess"), library_.FindSubItem(ZString("onsuccess")), updateBox);
    AddPage(success);
    success->finished = true;
    // Links the chain before the abort and error pages join the list. Those two therefore keep
    // null links, and the success page has no nextPage; linked after them, it would lead on to the
    // abort page.
    for (int32_t i = 0; i < pages_.GetCount(); ++i) {
        pages_[i]->previousPage = i > 0 ? pages_[i - 1] : nullptr;
        pages_[i]->nextPage = i + 1 < pages_.GetCount() ? pages_[i + 1] : nullptr;
        pages_[i]->minClientSizeX = 400;
        pages_[i]->minClientSizeY = 0;
    }
    switch_->Select(pages_.GetCount() ? pages_[0] : nullptr, true);
    minClientSizeX = 750;
    minClientSizeY = 400;

    abortPage_ =
        new ZInfoSetupPage(this, ZString("onabort"), library_.FindSubItem(ZString("onabort")), false);
    errorPage_ =
        new ZInfoSetupPage(this, ZString("onerror"), library_.FindSubItem(ZString("onerror")), false);
    // These pages are reached by a direct Activate call, not through links. They still go through
    // AddPage, because the switch has to hold a page to select it. Being finished, they hide "Next
    // >" and "< Previous".
    for (ZSetupPage* end : {abortPage_, errorPage_}) {
        end->finished = true;
        end->minClientSizeX = 400;
        AddPage(end);
    }

    auto* bar = new ZColorBox(this, ZString("Buttons"));
    bar->colorIndex = 4;
    bar->layoutRatioY = 0;
    bar->autoDetectMinimalSize = true;
    bottom->AddControl(bar);
    auto* row = new ZLayoutHorizontal(bar);
    row->defaultItemBorderX = 4;
    row->defaultItemBorderY = 4;
    previous_ = new ZButton(bar, ZString("Prev"), ZContentRef(ZString("< Previous"), 24), this,
                            &ZSetupWindow::OnPreviousButton);
    next_ = new ZButton(bar, ZString("Next"), ZContentRef(ZString("Next >"), 24), this,
                        &ZSetupWindow::OnNextButton);
    exit_ = new ZButton(bar, ZString("Exit"), ZContentRef(ZString("Exit"), 24), this,
                        &ZSetupWindow::OnExitButton);
    for (ZButton* button : {previous_, next_, exit_}) {
        button->fontIndex = 4;
        row->AddControl(button);
    }
    next_->SetFocus();

    closeOnEscape = false;
    // The window grows from its initial size to what its parts and pages need.
    ZFitDialogToContent(*this, true, false);
    // Has to stay last: Activate uses the switch, the three buttons and the window's sizes, and
    // turns to the error page if the first page cannot be entered.
    if (pages_.GetCount()) pages_[0]->Activate(0);
}

// The wait belongs in this body, because members such as macros_ are destroyed as soon as it ends,
// before the ZControl base.
ZSetupWindow::~ZSetupWindow() {
    // An install run reads this window's definition and macros: it ends before they go.
    for (ZSetupPage* page : pages_)
        if (auto* processing = dynamic_cast<ZProcessingSetupPage*>(page)) processing->StopRun();
    // Follows the wait above, since a run that fails may still have to take the remembered folders
    // back.
    rememberedPaths.Commit();
}

void ZSetupWindow::AddPage(ZSetupPage* page) {
    pages_.Add(page);
    switch_->AddControl(page);
}

// Collects the "uninstall" items whose uninstaller is found on disk. The item's text is both the
// name of the registry key and the name shown to the user; names and uninstallers grow together,
// so the question lists just what would be run. Each item has its own try block, so one failure
// does not stop the search.
void ZSetupWindow::FindOlderProducts() {
    ZStringList names;
    ZStringList uninstallers;
    for (int32_t i = 0; i < library_.GetSubItemCount(); ++i) {
        ZXmlItem* item = library_.GetSubItemAt(i);
        if (ZString::CompareNoCase(item->GetName(), ZString("uninstall")) != 0) continue;
        try {
            ZRegistryKey key;
            key.Open(HKEY_LOCAL_MACHINE,
                     ZString("software\\microsoft\\windows\\currentversion\\uninstall\\") + item->GetText(),
                     KEY_QUERY_VALUE);
            const ZString path = ZFile::CombinePath(key.GetValue(ZString("UninstallString")));
            if (ZFile::Exists(path)) {
                names.Add(item->GetText());
                uninstallers.Add(path);
            }
        } catch (const ZException&) {
            // An unreadable entry leaves its product out.
        }
    }
    if (names.GetCount() == 0) return;
    const ZString question =
        ZTranslate(ZString("Setup needs to uninstall following software from your computer.")) +
        ZString("\n\n") + names.Join(ZString("\n")) + ZString("\n\n") +
        ZTranslate(ZString("Do you want to proceed?"));
    // The question has no parent, as the window is not set up yet. Refusing skips the
    // uninstallers, and the constructor carries on with the wizard.
    if (!ZQuestionBox(ZContentRef(question, 0), nullptr, true)) return;
    ZStringList arguments;
    arguments.Add(ZString("uninstall"));
    for (int32_t i = 0; i < uninstallers.GetCount(); ++i) {
        try {
            ZFile::Execute(uninstallers[i], &arguments, ZString(), true);
        } catch (const ZException&) {
            // One that cannot be started is passed over.
        }
    }
}

// False means that the item is absent, and the caller then does without the image. Exceptions from
// opening or reading the file are not caught here and leave the constructor.
bool ZSetupWindow::LoadImage(const char* itemName, ZBitmap& bitmap) {
    ZXmlItem* item = library_.FindSubItem(ZString(itemName));
    if (!item) return false;
    std::unique_ptr<ZLargeResourceLibraryStream> stream(library_.OpenFile(*item, false));
    bitmap.LoadTGA(*stream, false);
    return true;
}

void ZSetupWindow::ResolvePathMacros() {
    // x64 is still 0 when the constructor calls this. Changing the field later does not reach the
    // macros by itself; it takes another call.
    macros_.Set64Bit(x64 != 0);
    macros_.Resolve();
}

void ZSetupWindow::AddPathMacro(const ZString& name, const ZString& value) {
    macros_.Add(name, value);
}

// Uses the macros known at the time of the call, so a directory's macro has to be added before a
// path that names it is expanded.
ZString ZSetupWindow::ExpandPath(const ZString& path) const {
    return macros_.Expand(path);
}

bool ZSetupWindow::OnCloseRequest() {
    // CanExit is tested here because OnExitClick does not test it. The processing page answers
    // false, so a close request during the installation is ignored.
    if (current_ && current_->CanExit()) current_->OnExitClick();
    return false;
}

// current_ is null until a page has been entered, hence the test in each of the three handlers.
void ZSetupWindow::OnPreviousButton(ZOnClickParams*) {
    if (current_) current_->OnPreviousClick();
}

void ZSetupWindow::OnNextButton(ZOnClickParams*) {
    if (current_) current_->OnNextClick();
}

void ZSetupWindow::OnExitButton(ZOnClickParams*) {
    if (current_) current_->OnExitClick();
}
