#pragma once
// The dialog windows as a user meets them, each built by its real builder, shown on the screen of
// the headless back end (or X11) and read back: the three boxes, the three prompt forms, both
// note forms and the progress window with one and with three levels.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/edit/ZEdit.h"
#include "core/ZClock.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZProgressWindow.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "dialogs/windows/ZMessageDialogWindow.h"
#include "dialogs/windows/ZNoteWindow.h"
#include "dialogs/windows/ZNoteWindowWithAttachement.h"

namespace dialogsheet {

// A clock that stands still (the statistics show no time passing).
class StillClock : public ZClockSource {
public:
    uint64_t MonotonicMilliseconds() override { return 1000; }
    void LocalTime(ZClockTime& out) override { out = ZClockTime{}; }
    void UTCTime(ZClockTime& out) override { out = ZClockTime{}; }
};

inline ZContentRef Text(const char* text) {
    return ZContentRef(ZString(text), 24);
}

// Each dialog of the sheet, built over the owner; the window to show is returned with the objects
// that keep it.
struct Dialog {
    std::string name;
    std::shared_ptr<ZControl> window;
};

inline std::vector<Dialog> BuildDialogs(ZControl* owner) {
    std::vector<Dialog> out;
    // The boxes with the captions their entry points give.
    auto box = [&](const char* name, int32_t kind, const char* caption, const char* message,
                   bool defaultYes) {
        out.push_back(
            {name,
             std::shared_ptr<ZControl>(
                 ZBuildMessageBox(kind, Text(message), owner, ZString(caption), defaultYes).release())});
    };
    box("information", ZDialogScript::InformationBox, "Information", "The presets were saved.", false);
    box("error", ZDialogScript::ErrorBox, "Error",
        "The file \"<b>x.zpresets\" could not be read: the file is damaged or not a presets file.", false);
    box("question", ZDialogScript::QuestionBox, "Question", "Are you sure you want to cancel the operation?",
        false);

    auto prompt = [&](const char* name, const char* text, const char* initial, bool cancel,
                      const char* caption, bool password, bool multiLine) {
        auto dialog = std::make_shared<ZEditTextDialog>(owner, Text(text), ZString(initial), cancel,
                                                        ZString(caption), nullptr, password, multiLine);
        out.push_back({name, dialog});
    };
    prompt("prompt", "Enter new preset name", "Warm pad", true, "New preset", false, false);
    prompt("password", "Password", "s3cret", true, "Log in", true, false);
    prompt("multiline", "Notes", "First line\nSecond line", true, "Notes", false, true);

    auto note = std::make_shared<ZNoteWindow>(owner, ZString("NoteWindow"), ZString(),
                                              Text("Tell us what you think."));
    out.push_back({"note", note});
    auto form = std::make_shared<ZNoteWindowWithAttachement>(ZString("SubmitPreset"), ZString());
    form->email->SetText(ZString("me@example.org"));
    form->SetOwner(owner);
    out.push_back({"submission", form});

    auto one = std::make_shared<ZProgressWindow>(Text("Processing presets"), owner, 0, 10, 4, 1, 1);
    out.push_back({"progress1", one});
    auto three = std::make_shared<ZProgressWindow>(Text("Processing presets"), owner, 0, 10, 0, 1, 3,
                                                   ZString("Batch"));
    three->SetProgress(3, 0);
    three->SetProgress(5, 1);
    three->SetInfo(Text("Folder \"Pads\""), 1);
    three->SetInfo(Text("Preset 7 of 12"), 2);
    out.push_back({"progress3", three});
    return out;
}

// The pictures side by side in two columns, 8 pixels apart on a grey ground.
inline ZBitmap ComposeSheet(const std::vector<ZBitmap>& pictures) {
    const size_t half = (pictures.size() + 1) / 2;
    int32_t columnWidth[2] = {0, 0}, columnHeight[2] = {8, 8};
    for (size_t i = 0; i < pictures.size(); ++i) {
        const size_t c = i < half ? 0 : 1;
        columnWidth[c] = std::max(columnWidth[c], pictures[i].GetWidth());
        columnHeight[c] += pictures[i].GetHeight() + 8;
    }
    ZBitmap sheet;
    sheet.SetSize(8 + columnWidth[0] + 8 + columnWidth[1] + 8, std::max(columnHeight[0], columnHeight[1]));
    for (int32_t y = 0; y < sheet.GetHeight(); ++y)
        for (int32_t x = 0; x < sheet.GetWidth(); ++x)
            sheet.GetRow(y)[x] = ZColor(0xFF808080u);
    int32_t at[2] = {8, 8};
    for (size_t i = 0; i < pictures.size(); ++i) {
        const size_t c = i < half ? 0 : 1;
        const int32_t left = c == 0 ? 8 : 16 + columnWidth[0];
        const ZBitmap& p = pictures[i];
        for (int32_t y = 0; y < p.GetHeight(); ++y)
            for (int32_t x = 0; x < p.GetWidth(); ++x) {
                ZColor v = p.GetRow(y)[x];
                v.a = 0xFF;
                sheet.GetRow(at[c] + y)[left + x] = v;
            }
        at[c] += p.GetHeight() + 8;
    }
    return sheet;
}

} // namespace dialogsheet
