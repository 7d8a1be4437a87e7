/*
 * Holds queued answers for prompts, boxes and file dialogs, and records of what was shown, behind
 * one lock. A test queues answers; a dialog records itself, takes the front answer of its queue
 * and may add a picture under the serial it got; the test then drains the records. Answers are
 * matched by order alone, so they must be queued in the order the dialogs will open. Progress
 * windows are tracked separately, as borrowed pointers.
 */
#include "dialogs/ZDialogScript.h"

#include <deque>
#include <mutex>

namespace {

// Applies to shown and to fileDialogs separately: with 256 entries held, the next one first drops
// the oldest.
constexpr size_t MaxRecords = 256;

struct Answer {
    bool ok;
    ZString text;
};

struct QueuedBox {
    int32_t modal;
    std::function<void()> action;
};

struct Script {
    // Recursive because TakeQueuedFileAnswer calls TakeFileAnswer while it already holds the lock.
    std::recursive_mutex lock;
    std::deque<Answer> answers;
    std::deque<QueuedBox> questions;
    std::deque<QueuedBox> boxes;
    std::deque<ZDialogScript::Shown> shown;
    // Reset leaves this running, so a serial handed out before a Reset cannot match a record made
    // after it. The first serial is 1.
    uint64_t serial = 0;
    ZDialogScript::ProgressObserver observer;
    // Not owned: a window must be taken off with ProgressShown(window, false) before it is
    // deleted, or GetActiveProgressWindow would return a dangling pointer. The last element is the
    // one shown most recently.
    std::vector<ZProgressWindow*> progress;
    std::deque<Answer> fileAnswers;
    std::deque<ZDialogScript::FileDialogShown> fileDialogs;
};

Script& TheScript() {
    // Built on first use, so callers running during static initialisation find it ready.
    static Script script;
    return script;
}

} // namespace

void ZDialogScript::AnswerTextPrompt(const ZString& text) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    s.answers.push_back(Answer{true, text});
}

void ZDialogScript::CancelTextPrompt() {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    s.answers.push_back(Answer{false, ZString()});
}

void ZDialogScript::AnswerQuestion(bool yes, std::function<void()> action) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // 3 is the modal value for yes and 4 the one for no; 0 stays free to mean that no answer is
    // queued.
    s.questions.push_back(QueuedBox{yes ? 3 : 4, std::move(action)});
}

void ZDialogScript::AnswerBox(int32_t modal, std::function<void()> action) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    s.boxes.push_back(QueuedBox{modal, std::move(action)});
}

ZDialogScript::BoxAnswer ZDialogScript::TakeBoxAnswer(Kind kind) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // Error and information boxes share one queue, so their answers must be queued in the combined
    // order of both kinds.
    std::deque<QueuedBox>& queue = kind == QuestionBox ? s.questions : s.boxes;
    if (queue.empty()) return {};
    // The action is handed to the caller instead of being run here, so it does not run under this
    // lock.
    BoxAnswer answer{queue.front().modal, std::move(queue.front().action)};
    queue.pop_front();
    return answer;
}

std::vector<ZDialogScript::Shown> ZDialogScript::TakeShown() {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    std::vector<Shown> result(s.shown.begin(), s.shown.end());
    s.shown.clear();
    return result;
}

// Progress windows still on show stay listed, since they outlast the script's answers and must
// still be found.
void ZDialogScript::Reset() {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    s.answers.clear();
    s.questions.clear();
    s.boxes.clear();
    s.shown.clear();
    s.observer = nullptr;
    s.fileAnswers.clear();
    s.fileDialogs.clear();
}

void ZDialogScript::SetProgressObserver(ProgressObserver observer) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    s.observer = std::move(observer);
}

ZProgressWindow* ZDialogScript::GetActiveProgressWindow() {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    return s.progress.empty() ? nullptr : s.progress.back();
}

uint64_t ZDialogScript::Record(Kind kind, const ZString& message, const ZString& caption,
                               const ZString& text) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    if (s.shown.size() >= MaxRecords) s.shown.pop_front();
    Shown entry;
    entry.kind = kind;
    entry.message = message;
    entry.caption = caption;
    entry.text = text;
    entry.serial = ++s.serial;
    s.shown.push_back(entry);
    return entry.serial;
}

void ZDialogScript::RecordPicture(uint64_t serial, const ZBitmap& picture) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // If the record has been dropped or taken meanwhile, no serial matches and the picture is
    // discarded.
    for (Shown& entry : s.shown)
        if (entry.serial == serial) entry.picture = std::make_shared<ZBitmap>(picture);
}

int32_t ZDialogScript::TakeTextAnswer(ZString& text) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    if (s.answers.empty()) return 0;
    Answer answer = s.answers.front();
    s.answers.pop_front();
    // A cancelled answer leaves the caller's text alone, just as an empty queue does; the two
    // differ in the result, 2 against 0.
    if (answer.ok) text = answer.text;
    return answer.ok ? 1 : 2;
}

void ZDialogScript::ProgressShown(ZProgressWindow* window, bool shown) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // Erasing first keeps a window from being listed twice and moves one shown again to the end:
    // after A, B and A again the list is B, A, so hiding A makes B the active one.
    std::erase(s.progress, window);
    if (shown) s.progress.push_back(window);
}

void ZDialogScript::ProgressRepainted(ZProgressWindow& window) {
    ProgressObserver observer;
    {
        Script& s = TheScript();
        std::lock_guard<std::recursive_mutex> hold(s.lock);
        // Copied under the lock and called after its release: the observer can replace itself
        // without destroying the function that is running, and other threads are not held up by
        // it.
        observer = s.observer;
    }
    if (observer) observer(window);
}

void ZDialogScript::AnswerFileDialog(const ZString& path) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    s.fileAnswers.push_back(Answer{true, path});
}

void ZDialogScript::CancelFileDialog() {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    s.fileAnswers.push_back(Answer{false, ZString()});
}

std::vector<ZDialogScript::FileDialogShown> ZDialogScript::TakeFileDialogs() {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    std::vector<FileDialogShown> result(s.fileDialogs.begin(), s.fileDialogs.end());
    s.fileDialogs.clear();
    return result;
}

bool ZDialogScript::HasQueuedFileAnswer() {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    return !s.fileAnswers.empty();
}

int32_t ZDialogScript::TakeQueuedFileAnswer(const FileDialogShown& shown, ZString& path) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // The check and the taking happen under one hold of the lock, so no other thread can take the
    // answer in between. With an answer certain to be there, false from TakeFileAnswer can mean
    // nothing but cancelled.
    if (s.fileAnswers.empty()) return 0;
    return TakeFileAnswer(shown, path) ? 1 : 2;
}

bool ZDialogScript::TakeFileAnswer(const FileDialogShown& shown, ZString& path) {
    Script& s = TheScript();
    std::lock_guard<std::recursive_mutex> hold(s.lock);
    // The dialog is recorded even when no answer is queued, unlike in TakeQueuedFileAnswer, which
    // returns before it gets here.
    if (s.fileDialogs.size() >= MaxRecords) s.fileDialogs.pop_front();
    s.fileDialogs.push_back(shown);
    if (s.fileAnswers.empty()) return false;
    Answer answer = s.fileAnswers.front();
    s.fileAnswers.pop_front();
    if (answer.ok) path = answer.text;
    return answer.ok;
}
