#pragma once
// Scripted runs of the installer. When VANDREL_INSTALLER_SCRIPT names a file, its lines are
// steps, run from the program's message loops one at a time:
//   click NAME, tick NAME, untick NAME, type NAME TEXT   input on a named control of the active
//                                                        window (missing, hidden or disabled
//                                                        fails the step)
//   answer yes|no|ok|cancel|text TEXT                    the answer of the next box or prompt
//   expect NAME                                          waits (at most 30 s) until the active
//                                                        window, or its current page, has that
//                                                        name
//   snapshot FILE                                        the active window as a PNG
// Empty lines and lines starting with "#" are skipped. A failed step ends the program with 3
// and "script line N: reason" on standard error. While steps are left, a run in which no step
// could be tried for the limit of an "expect" (a box that no answer and no step ends holds the
// program in its own loop) fails the same way, the boxes shown in the transcript. When
// VANDREL_INSTALLER_TRANSCRIPT names a file, it receives one line per window that became active and per box
// shown (with its text), and the exit code.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZControl;

class ZInstallerScript {
public:
    // The maximum time of one "expect", in milliseconds.
    static constexpr int32_t ExpectLimitMS = 30000;

    ZInstallerScript() = default;
    // Stops the watch over the steps.
    ~ZInstallerScript();
    ZInstallerScript(const ZInstallerScript&) = delete;
    ZInstallerScript& operator=(const ZInstallerScript&) = delete;

    // Reads the script (when one is set) and queues its first step.
    void Start();
    // Writes the transcript's last lines; returns the exit code to use.
    int32_t Finish(int32_t result);

    // The step lines as read, for tests.
    const std::vector<std::string>& GetLines() const { return lines_; }

private:
    struct Step {
        int32_t line = 0;
        std::string word;
        std::string name;
        std::string text;
    };
    void Queue();
    void RunNext();
    // False while an "expect" waits.
    bool Run(const Step& step);
    [[noreturn]] void Fail(const Step& step, const std::string& reason);
    void NoteActiveWindow();
    void Transcribe(const std::string& line);
    void FlushBoxes();
    // The watch: ends a run whose steps have not been tried for the limit. Time in which an
    // installation made progress (background work, during which the steps wait as a user waits
    // for a busy program) does not count: on a slow or loaded machine a long installation is not
    // an unanswered box. An installation that stops making progress (a box waits for an answer)
    // counts again.
    void Watch();

    std::vector<std::string> lines_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int64_t expectStart_ = -1;
    std::string transcript_;
    std::string lastWindow_;
    std::mutex transcriptLock_;
    std::atomic<int64_t> lastTry_{0};  // when a step was last tried
    std::atomic<int32_t> stepLine_{0}; // the line of the step due, 0 when none is left
    std::atomic<bool> stopWatch_{false};
    std::atomic<bool> busySeen_{false}; // the watch saw background work since the last try
    uint64_t progressSeen_ = 0;         // the watch's last look at the work's progress
    std::thread watch_;
};

// The control of the active top-level window, or null.
ZControl* ZInstallerActiveWindow();
// The visible descendant (or the window itself) of that name, or null.
ZControl* ZInstallerFindControl(ZControl* window, const std::string& name);
