#pragma once
// Answers for the modal dialogs while there is no window system to show them on (tests, hosts
// without a display): the text prompt takes its answers from a queue, every box shown is recorded,
// and an observer sees each repaint of a progress window (and may press its Cancel button).
//
// Unfinished: the dialog windows (on the window system of gui/) show the dialogs as windows; the
// script then stays as the headless back end's answer source.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/ZString.h"

class ZProgressWindow;

class ZDialogScript {
public:
    enum Kind : int32_t { ErrorBox = 0, InformationBox = 1, TextPrompt = 2, QuestionBox = 3 };
    struct Shown {
        Kind kind = ErrorBox;
        ZString message; // the box's message or the prompt's text
        ZString caption;
        ZString text; // the prompt's editable text as it was offered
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
    // The boxes and prompts shown since the last call, oldest first (at most the last 256).
    static std::vector<Shown> TakeShown();
    // Drops queued answers, records and the observer.
    static void Reset();

    static void SetProgressObserver(ProgressObserver observer);
    // The progress window shown last that is still shown, or null.
    static ZProgressWindow* GetActiveProgressWindow();

    // Used by the dialogs.
    static void Record(Kind kind, const ZString& message, const ZString& caption, const ZString& text);
    // False when the prompt is cancelled.
    static bool TakeTextAnswer(ZString& text);
    // The next question's answer (its action run); false ("No") when none is queued.
    static bool TakeQuestionAnswer();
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
};
