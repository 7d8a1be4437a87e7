/*
 * Plays a scripted run against the live windows, one step at a time from the message loop's idle
 * time, and keeps a transcript of it. Start parses the script, hands the answers to the dialogs at
 * once and stores the other steps; RunNext then tries the step that is due and queues itself again
 * until none is left. A second thread in Watch ends the process when the tries stop coming. The
 * two threads share the time of the last try, the line of the due step and the busy mark as
 * atomics, and the transcript file under a lock. Start sets the transcript's path, so it has to
 * run before Finish.
 */
#include "installer/script/ZInstallerScript.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/edit/ZEdit.h"
#include "core/ZThread.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/windows/ZDialogPlayback.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/win32/ZLiveControls.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

namespace {

std::string Text(const ZString& s) {
    ZBuffer bytes = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

ZString Z(const std::string& s) {
    return ZString::Copy8Bit(s.c_str());
}

// The steady clock does not follow changes of the system time, so a clock adjustment during a run
// can neither shorten nor stretch a wait.
int64_t NowMS() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A control can be marked visible inside a hidden page, so the whole parent chain has to be
// visible.
bool Shown(ZControl* control) {
    for (ZControl* c = control; c; c = c->GetParent())
        if (!c->IsVisible()) return false;
    return true;
}

// The name of the window's current page: the visible child of its page switch, when it has one.
std::string CurrentPage(ZControl* window) {
    for (ZControl* child : window->GetChildren())
        if (child->IsVisible() && child->GetParent() == window) {
            const std::string name = Text(child->name);
            // The call rfind("on", 0) == 0 tests for a prefix: any name that begins with "on"
            // counts as a page, while the other names must match in full.
            if (name == "processing" || name.rfind("on", 0) == 0 || name == "licence" ||
                name == "configuration" || name == "components" || name == "directories" ||
                name == "directory")
                return name;
        }
    return std::string();
}

const char* KindName(ZDialogScript::Kind kind) {
    switch (kind) {
    case ZDialogScript::ErrorBox:
        return "error";
    case ZDialogScript::InformationBox:
        return "information";
    case ZDialogScript::TextPrompt:
        return "prompt";
    case ZDialogScript::QuestionBox:
        return "question";
    }
    return "box";
}

// Keeps a box of several lines on one transcript line: "a\nb" becomes "a|b".
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '|';
    return text;
}

} // namespace

ZControl* ZInstallerActiveWindow() {
    HWND hwnd = GetActiveWindow();
    if (!hwnd) return nullptr;
    return ZLiveControls::Find(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

ZControl* ZInstallerFindControl(ZControl* window, const std::string& name) {
    if (!window) return nullptr;
    // The search goes depth first and the first match wins. A hidden control of the same name is
    // passed over, so two pages may use one name as long as only one of them is shown.
    if (Text(window->name) == name && Shown(window)) return window;
    for (ZControl* child : window->GetChildren())
        if (ZControl* found = ZInstallerFindControl(child, name)) return found;
    return nullptr;
}

void ZInstallerScript::Start() {
    if (const char* path = std::getenv("VANDREL_INSTALLER_TRANSCRIPT")) transcript_ = path;
    // Empties the file of an earlier run, because Transcribe only appends.
    if (!transcript_.empty()) std::ofstream(transcript_, std::ios::trunc);
    const char* path = std::getenv("VANDREL_INSTALLER_SCRIPT");
    if (!path || !*path) return;
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "script line 0: cannot read %s\n", path);
        std::fflush(stderr);
        std::_Exit(3);
    }
    std::string line;
    int32_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A script with CRLF line ends would otherwise carry the '\r' into the name or the text of
        // its step.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
        std::istringstream words(line);
        Step step;
        step.line = number;
        words >> step.word;
        if (step.word.empty() || step.word[0] == '#') continue;
        words >> step.name;
        // The text is the rest of the line with its inner spaces: "type owner John Smith" gives
        // the name "owner" and the text "John Smith". With nothing left on the line it stays
        // empty.
        std::getline(words >> std::ws, step.text);
        // Answers are queued while the script is read, before the first step runs. Their order
        // among themselves matters, their place between the other steps does not.
        if (step.word == "answer") {
            // The answers are queued in script order; the boxes take them in turn.
            if (step.name == "yes" || step.name == "no")
                ZDialogScript::AnswerQuestion(step.name == "yes");
            else if (step.name == "ok")
                ZDialogScript::AnswerBox(1);
            else if (step.name == "cancel")
                ZDialogScript::CancelTextPrompt();
            else if (step.name == "text")
                ZDialogScript::AnswerTextPrompt(Z(step.text));
            else
                Fail(step, "unknown answer \"" + step.name + "\"");
            continue;
        }
        // Checked while reading, so a misspelled word far down the script fails before any step
        // has touched a window.
        if (step.word != "click" && step.word != "tick" && step.word != "untick" && step.word != "type" &&
            step.word != "expect" && step.word != "snapshot")
            Fail(step, "unknown step \"" + step.word + "\"");
        if (step.name.empty()) Fail(step, "\"" + step.word + "\" needs a name");
        steps_.push_back(step);
    }
    if (!steps_.empty()) {
        // Both values must be set before the thread starts: from its initial 0, lastTry_ could
        // already look older than the limit.
        lastTry_ = NowMS();
        stepLine_ = steps_.front().line;
        watch_ = std::thread([this] { Watch(); });
    }
    // Queued even without steps, so that RunNext notes the active window and the boxes once.
    Queue();
}

ZInstallerScript::~ZInstallerScript() {
    // The flag comes before the join, which then waits for little more than one 50 ms sleep.
    // Destroying a thread that is still joinable would terminate the program.
    stopWatch_ = true;
    if (watch_.joinable()) watch_.join();
}

void ZInstallerScript::Watch() {
    while (!stopWatch_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int32_t line = stepLine_;
        const uint64_t progress = Win32GetBackgroundProgress();
        if (Win32IsBackgroundWorkUnderWay() && progress != progressSeen_) {
            progressSeen_ = progress;
            busySeen_ = true;
            lastTry_ = NowMS();
            continue;
        }
        if (line == 0 || NowMS() - lastTry_ <= ExpectLimitMS) continue;
        std::string boxes;
        // The thread that runs the steps is held up at this point and cannot flush the boxes, so
        // they are written from here, to the transcript and into the error message.
        for (const ZDialogScript::Shown& shown : ZDialogScript::TakeShown()) {
            const std::string text = OneLine(Text(shown.message));
            Transcribe(std::string(KindName(shown.kind)) + " " + text);
            boxes += (boxes.empty() ? "" : "; ") + std::string(KindName(shown.kind)) + " \"" + text + "\"";
        }
        std::fprintf(stderr, "script line %d: no step could run within 30 s%s\n", line,
                     boxes.empty() ? "" : (" (shown: " + boxes + ")").c_str());
        std::fflush(stderr);
        Transcribe("exit 3");
        std::_Exit(3);
    }
}

void ZInstallerScript::Queue() {
    Win32AddIdleStep([this] { RunNext(); });
}

void ZInstallerScript::RunNext() {
    lastTry_ = NowMS();
    // An expected page's wait starts again after a busy spell: the installation, not the page,
    // took that time.
    if (busySeen_.exchange(false)) expectStart_ = -1;
    NoteActiveWindow();
    FlushBoxes();
    if (next_ >= steps_.size()) {
        stepLine_ = 0;
        return;
    }
    // An unfinished step leaves next_ alone and is tried again; the 20 ms pause keeps that wait
    // from spinning.
    if (Run(steps_[next_])) {
        ++next_;
        expectStart_ = -1;
        stepLine_ = next_ < steps_.size() ? steps_[next_].line : 0;
    } else {
        ZThread::Sleep(20);
    }
    Queue();
}

// Returns true when the step is done. Fail never returns, so the code after each check can rely on
// the window, control or cast it tested.
bool ZInstallerScript::Run(const Step& step) {
    ZControl* window = ZInstallerActiveWindow();
    if (step.word == "expect") {
        // A negative start means that the wait has not begun. The first try sets it, and later
        // tries of the same step measure from there.
        if (expectStart_ < 0) expectStart_ = NowMS();
        // No active window is acceptable here, as between two windows, and just prolongs the wait.
        // The other steps fail at once without one.
        if (window && (Text(window->name) == step.name || CurrentPage(window) == step.name)) return true;
        if (NowMS() - expectStart_ > ExpectLimitMS)
            Fail(step, "\"" + step.name + "\" did not appear within 30 s (active: " +
                           (window ? Text(window->name) + " " + CurrentPage(window) : std::string("none")) +
                           ")");
        return false;
    }
    if (!window) Fail(step, "no active window");
    if (step.word == "snapshot") {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        if (!Win32ReadWindowScreen(GetActiveWindow(), pixels, width, height))
            Fail(step, "the active window has no picture");
        ZBitmap bitmap;
        bitmap.SetSize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Pixels lie row by row with alpha in the top byte: 0xFF204060 gives a 255, r 32,
                // g 64 and b 96.
                const uint32_t argb = pixels[size_t(y * width + x)];
                ZColor& c = bitmap.GetRow(y)[x];
                c.a = uint8_t(argb >> 24);
                c.r = uint8_t(argb >> 16);
                c.g = uint8_t(argb >> 8);
                c.b = uint8_t(argb);
            }
        bitmap.SavePNGFile(Z(step.name));
        return true;
    }
    ZControl* control = ZInstallerFindControl(window, step.name);
    if (!control) Fail(step, "no visible control \"" + step.name + "\" in " + Text(window->name));
    if (!control->enabled) Fail(step, "\"" + step.name + "\" is disabled");
    if (step.word == "click") {
        ZClickAnswer(*control);
    } else if (step.word == "tick" || step.word == "untick") {
        auto* box = dynamic_cast<ZCheckBox*>(control);
        if (!box) Fail(step, "\"" + step.name + "\" is no check box");
        // Any state but off counts as ticked. The box is clicked only when its state differs, so
        // "tick" on a ticked box changes nothing.
        const bool on = box->GetCheckState() != ZCheckBoxOff;
        if (on != (step.word == "tick")) ZClickAnswer(*box);
    } else if (step.word == "type") {
        auto* edit = dynamic_cast<ZEdit*>(control);
        if (!edit) Fail(step, "\"" + step.name + "\" is no edit");
        edit->SetText(Z(step.text));
    }
    return true;
}

void ZInstallerScript::Fail(const Step& step, const std::string& reason) {
    // Silences the watch first, so that it does not end the process with its own message while
    // this one is written.
    stepLine_ = 0;
    std::fprintf(stderr, "script line %d: %s\n", step.line, reason.c_str());
    std::fflush(stderr);
    // Finish has to write the transcript before _Exit, which runs no destructors.
    Finish(3);
    std::_Exit(3);
}

void ZInstallerScript::NoteActiveWindow() {
    ZControl* window = ZInstallerActiveWindow();
    if (!window) return;
    std::string name = Text(window->name);
    const std::string page = CurrentPage(window);
    if (!page.empty()) name += " " + page;
    // Repeated tries on the same window and page add no line; going back to an earlier window
    // does.
    if (name == lastWindow_) return;
    lastWindow_ = name;
    Transcribe("window " + name);
}

void ZInstallerScript::FlushBoxes() {
    for (const ZDialogScript::Shown& shown : ZDialogScript::TakeShown())
        Transcribe(std::string(KindName(shown.kind)) + " " + OneLine(Text(shown.message)));
}

void ZInstallerScript::Transcribe(const std::string& line) {
    if (transcript_.empty()) return;
    // The watch and the step thread both write here. Opening and closing the file for each line
    // puts it out before a later _Exit could lose it.
    std::lock_guard<std::mutex> hold(transcriptLock_);
    std::ofstream(transcript_, std::ios::app) << line << "\n";
}

int32_t ZInstallerScript::Finish(int32_t result) {
    FlushBoxes();
    // The transcript shows the low byte only, so -1 is written as "exit 255", while the caller
    // gets the full value back.
    Transcribe("exit " + std::to_string(result & 0xff));
    return result;
}
