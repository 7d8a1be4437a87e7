/*
 * Builds the help window, runs it modally and lets a script stand in for the user. Both show
 * functions go through RunHelpWindow, which records the window, takes at most one queued answer
 * and then returns early, plays the answer or waits for the user. The answers and the records are
 * shared by the process and guarded by one lock, which is never held while a window runs. An
 * answer has to be queued before the window it is meant for, and answers are used up in the order
 * they were queued.
 */
#include "dialogs/windows/help/ZViewerWindow.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "controls/ZButton.h"
#include "controls/ZScroller.h"
#include "core/ZTranslate.h"
#include "dialogs/ZCursorLift.h"
#include "dialogs/windows/ZDialogPlayback.h"
#include "gui/layout/ZLayout.h"

namespace {

std::mutex ScriptLock;
std::deque<int32_t> Answers;
std::vector<ZHelpWindowShown> Shown;

// Returns 0 for an empty queue, so a queued 0 has the same effect as no answer, except that it
// uses up its place.
int32_t TakeAnswer() {
    std::lock_guard<std::mutex> hold(ScriptLock);
    if (Answers.empty()) return 0;
    const int32_t modal = Answers.front();
    Answers.pop_front();
    return modal;
}

void RecordShown(ZViewerWindow& window, ZButton* exportButton, const ZContentRef& content) {
    ZHelpWindowShown shown;
    shown.caption = window.GetCaption();
    // The row is read from the layout, so the texts come in the order the buttons were added, with
    // the export button before OK.
    for (ZControl* item : window.bar.layout->GetItems())
        if (auto* button = dynamic_cast<ZButton*>(item))
            shown.buttons.push_back(button->GetContent().GetText());
    if (exportButton) shown.exportHelp = exportButton->GetHelp();
    shown.autoSaveState = window.autoSaveState;
    shown.minClientSizeX = window.minClientSizeX;
    shown.document = content.GetText();
    std::lock_guard<std::mutex> hold(ScriptLock);
    // Drops the oldest record at 256, so a process that never collects the records does not grow
    // without bound.
    if (Shown.size() >= 256) Shown.erase(Shown.begin());
    Shown.push_back(std::move(shown));
}

int32_t RunHelpWindow(const ZContentRef& content, ZControl* parent, const ZString& caption, bool withExport) {
    ZCursorLift lift;
    ZViewerWindow window(parent, ZString("help"), content, caption, 1);
    window.autoSaveState = false;
    window.minClientSizeX = 400;
    ZButton* exportButton = nullptr;
    if (withExport) {
        exportButton =
            new ZButton(&window, ZString("Generate"), ZContentRef(ZTranslate("View in web browser"), 24));
        exportButton->modalValue = ZControl::ModalYes;
        exportButton->SetHelp(ZTranslate("<name>View in web browser button</name> generates the "
                                         "documentation as HTML and opens it in your web "
                                         "browser. This has a few advantages. First you can control the "
                                         "layout, font sizes etc., the same way you "
                                         "are used to in your browser. Second, you can browse it offline, "
                                         "thus without having the software open, "
                                         "on your mobile for instance."));
        // Before the OK button.
        window.bar.layout->RemoveControl(window.bar.ok);
        window.bar.layout->AddControl(exportButton);
        window.bar.layout->AddControl(window.bar.ok);
    }
    // Recorded before the answer is looked at, so a window that is never displayed still leaves
    // its record.
    RecordShown(window, exportButton, content);
    const int32_t answer = TakeAnswer();
    // Without a display the scripted answer is returned directly, or Cancel if there is none. With
    // a display but neither an answer nor a user to wait for, the result is Cancel as well.
    if (!ZCanShowDialogWindows() || (!answer && !ZDialogWaitsForUser()))
        return answer ? answer : ZControl::ModalCancel;
    if (answer) {
        ZShowForAnswer(window, 0);
        if (!window.IsWindowVisible())
            return window.GetModalResult() ? window.GetModalResult() : ZControl::ModalCancel;
        ZButton* pressed = nullptr;
        for (ZControl* item : window.bar.layout->GetItems())
            if (auto* button = dynamic_cast<ZButton*>(item); button && button->modalValue == answer)
                pressed = button;
        if (pressed)
            ZClickAnswer(*pressed);
        else
            ZCloseAnswer(window);
    }
    // Reached by a window left to the user and by a scripted one after its click or close request.
    return window.ShowModal(ZControl::KeepOwner);
}

} // namespace

ZViewerWindow::ZViewerWindow(ZControl* parent, const ZString& name, const ZContentRef& content,
                             const ZString& caption, uint32_t windowKind)
    : ZControl(nullptr, name) {
    const ZString shownCaption = caption.IsEmpty() ? ZTranslate(ZString("Information"), ZString()) : caption;
    if (parent) TakeStyleFrom(parent->GetWindow());
    ZRect area{0, 0, -1, -1};
    ZControl::GetWorkArea(area, parent);
    // Half the work area's width, but at least 400. The edges are inclusive: 0 to 1919 is 1920
    // wide and gives 960, while the initial 0 to -1 is zero wide and gives 400.
    SetUpWindow(parent, shownCaption, windowKind, {0, 0},
                {std::max((area.right - area.left + 1) / 2, 400), 300}, false);
    closeOnEscape = true;
    auto* viewer = new ZViewer(this, ZString("viewer"), content, true);
    viewer->SetControlType(1);
    SetOverlayControl(viewer);
    bar = ZOkCancelBar::Create(this, false);
}

void ZShowHelpWindow(const ZContentRef& content, ZControl* parent, const ZString& caption) {
    RunHelpWindow(content, parent, caption, false);
}

bool ZShowHelpWindowWithExport(const ZContentRef& content, ZControl* parent, const ZString& caption) {
    return RunHelpWindow(content, parent, caption, true) == ZControl::ModalYes;
}

void ZAnswerHelpWindow(int32_t modal) {
    std::lock_guard<std::mutex> hold(ScriptLock);
    Answers.push_back(modal);
}

std::vector<ZHelpWindowShown> ZTakeHelpWindowsShown() {
    std::lock_guard<std::mutex> hold(ScriptLock);
    std::vector<ZHelpWindowShown> out;
    // The swap empties the shared list, so each record is handed out once.
    out.swap(Shown);
    return out;
}
