#pragma once
// Answers for the dialogs, queued ahead (tests, hosts without a display): every box and prompt
// shown is recorded, and an observer sees each repaint of a progress window (and may press its
// Cancel button).
//
// With the dialog windows installed (dialogs/windows) and a window system up, a queued answer is
// given through the real window once it is laid out and painted: the text typed into the editor
// and the button clicked by injected input, so the window's own handlers run; the record then
// keeps the window's picture as it was shown. With no answer queued, the user answers on a
// display; the headless back end with no idle script ends the dialog at once with its cancel
// result (Cancel, No, false), so a host without a display never blocks. Without the windows the
// answers are taken as they stand.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZBitmap.h"

class ZProgressWindow;

class ZDialogScript {
public:
    enum Kind : int32_t { ErrorBox = 0, InformationBox = 1, TextPrompt = 2, QuestionBox = 3 };
    struct Shown {
        Kind kind = ErrorBox;
        ZString message; // the box's message or the prompt's text
        ZString caption;
        ZString text; // the prompt's editable text as it was offered
        // The window as it was shown before the answer was given; null when no window was shown.
        std::shared_ptr<ZBitmap> picture;
        uint64_t serial = 0;
    };
    // A box's answer: the modal value of the button to press (0: none queued) and what runs while
    // the box is shown, before the button is pressed.
    struct BoxAnswer {
        int32_t modal = 0;
        std::function<void()> action;
    };
    using ProgressObserver = std::function<void(ZProgressWindow& window)>;

    // The next text prompt closes with OK and this text.
    static void AnswerTextPrompt(const ZString& text);
    // The next text prompt is cancelled. A prompt with no answer queued is cancelled as well.
    static void CancelTextPrompt();
    // The next question box is answered "Yes" (true) or "No"; a given action runs first, on the
    // thread that asks, while the box would be shown. A question with no answer queued is
    // answered "No", as closing the box would.
    static void AnswerQuestion(bool yes, std::function<void()> action = nullptr);
    // The next information or error box is ended with the button of this modal value (1, its one
    // button), or, for a value no button has, through the window's close request.
    static void AnswerBox(int32_t modal, std::function<void()> action = nullptr);
    // The boxes and prompts shown since the last call, oldest first (at most the last 256).
    static std::vector<Shown> TakeShown();
    // Drops queued answers, records and the observer.
    static void Reset();

    static void SetProgressObserver(ProgressObserver observer);
    // The progress window shown last that is still shown, or null.
    static ZProgressWindow* GetActiveProgressWindow();

    // Used by the dialogs: the record's serial.
    static uint64_t Record(Kind kind, const ZString& message, const ZString& caption, const ZString& text);
    // The window's picture into the record of that serial (when it is still kept).
    static void RecordPicture(uint64_t serial, const ZBitmap& picture);
    // The prompt's answer: 1 OK with the text, 2 cancelled, 0 none queued (text unchanged).
    static int32_t TakeTextAnswer(ZString& text);
    // The next answer of a box of the kind (questions answer from their own queue).
    static BoxAnswer TakeBoxAnswer(Kind kind);
    static void ProgressShown(ZProgressWindow* window, bool shown);
    static void ProgressRepainted(ZProgressWindow& window);

    // File dialogs
    struct FileDialogShown {
        ZString name;
        ZString caption;
        bool save = false;
        std::vector<std::pair<ZString, ZString>> filters; // description, extension
    };
    // The next file dialog is confirmed with this path.
    static void AnswerFileDialog(const ZString& path);
    // The next file dialog is cancelled. A dialog with no answer queued is cancelled as well.
    static void CancelFileDialog();
    // The file dialogs shown since the last call, oldest first (at most the last 256); Reset
    // drops them with the queued answers.
    static std::vector<FileDialogShown> TakeFileDialogs();
    // Used by the file dialog: records it and takes its answer (false when cancelled).
    static bool TakeFileAnswer(const FileDialogShown& shown, ZString& path);
    // An answer for the next file dialog is queued.
    static bool HasQueuedFileAnswer();
    // Used by the file dialog's window: when an answer is queued, records the dialog and takes
    // it: 1 confirmed with path, 2 cancelled; 0 (nothing recorded) when none is queued, so the
    // window waits for its user.
    static int32_t TakeQueuedFileAnswer(const FileDialogShown& shown, ZString& path);
};
