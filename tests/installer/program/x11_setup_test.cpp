// Vandrel-setup on X11, as a user's desktop shows it: under an Xvfb of the test's own the
// program shows a real window, the unattended script installs through it, and the welcome page
// looks as its golden picture.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "graphics/ZBitmap.h"
#include "tests/gui/XvfbServer.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/installer/InstallerSandbox.h"
#include "tests/installer/program/ProgramKit.h"

// Xlib last: its macros would rename words of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using namespace programkit;

class X11SetupTest : public sandbox::InstallerSandbox {};

TEST_F(X11SetupTest, ShowsTheWizardAndInstalls) {
    XvfbServer xvfb;
    if (!xvfb.Ready()) GTEST_SKIP() << "Xvfb could not be started";
    const fs::path shot = Root() / "welcome.png";
    const fs::path script = Root() / "x11.script";
    std::ofstream(script)
        << "expect onstart\nsnapshot " << shot.string()
        << "\nclick Next\nexpect licence\ntick licenceagree\nclick Next\nexpect components\nclick "
           "Next\nexpect directories\nclick Next\nexpect onsuccess\n"
           "click Exit\n";
    const fs::path transcript = Root() / "transcript.txt";
    const std::string command = std::string("DISPLAY=") + xvfb.Display() +
                                " VANDREL_INSTALLER_SCRIPT=" + Quote(script.string()) +
                                " VANDREL_INSTALLER_TRANSCRIPT=" + Quote(transcript.string()) + " " +
                                Quote(VANDREL_SETUP) + " >" + Quote((Root() / "out.txt").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = ReadFile(transcript) + ReadFile(Root() / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    ASSERT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_NE(log.find("window ZSetupWindow onsuccess"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(Home() / ".vst/Vandrel.so"));
    EXPECT_TRUE(fs::exists(Home() / ".vst3/Vandrel.vst3/Contents/x86_64-linux/Vandrel.so"));

    ZBitmap picture;
    picture.LoadPNGFile(sandbox::Z(shot.string()));
    ExpectGoldenPicture(picture,
                        std::string(VANDREL_SOURCE_DIR) + "/tests/installer/program/golden/welcome.png",
                        "welcome.png");
}

// One picture of a window as the X server holds it.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Frame& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

// The program's windows come and go while the test looks at them: a window listed by XQueryTree
// may be gone by the next request. Such an error only means that window is not shown.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

Display* OpenPeer(const char* display) {
    Display* peer = XOpenDisplay(display);
    if (peer) XSetErrorHandler(&IgnoreXError);
    return peer;
}

// The shown top-level windows.
int CountShownWindows(Display* peer) {
    ::Window root = DefaultRootWindow(peer), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(peer, root, &root, &parent, &children, &count)) return 0;
    int shown = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        shown += XGetWindowAttributes(peer, children[i], &a) && a.map_state == IsViewable;
    }
    if (children) XFree(children);
    return shown;
}

// The largest shown top-level window, read back from the server; empty when there is none.
Frame ReadLargestWindow(Display* peer) {
    Frame frame;
    ::Window root = DefaultRootWindow(peer), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(peer, root, &root, &parent, &children, &count)) return frame;
    ::Window best = 0;
    long bestArea = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(peer, children[i], &a) || a.map_state != IsViewable) continue;
        if (long(a.width) * a.height > bestArea) {
            bestArea = long(a.width) * a.height;
            best = children[i];
            frame.width = a.width;
            frame.height = a.height;
        }
    }
    if (children) XFree(children);
    if (!best) return Frame{};
    XImage* image =
        XGetImage(peer, best, 0, 0, unsigned(frame.width), unsigned(frame.height), AllPlanes, ZPixmap);
    if (!image) return Frame{};
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            frame.pixels[size_t(y * frame.width + x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return frame;
}

void SaveFrame(const Frame& frame, const std::string& path) {
    ZBitmap bitmap;
    bitmap.SetSize(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t rgb = frame.pixels[size_t(y * frame.width + x)];
            ZColor& c = bitmap.GetRow(y)[x];
            c.a = 255;
            c.r = uint8_t(rgb >> 16);
            c.g = uint8_t(rgb >> 8);
            c.b = uint8_t(rgb);
        }
    bitmap.SavePNGFile(sandbox::Z(path));
}

// While the real product installs, the processing page's bars grow and its texts change on the
// screen: the window is read back from the X server while the page is the current one.
TEST_F(X11SetupTest, TheProcessingPageShowsItsProgressOnTheScreen) {
    XvfbServer xvfb;
    if (!xvfb.Ready()) GTEST_SKIP() << "Xvfb could not be started";
    const fs::path script = Root() / "x11.script";
    std::ofstream(script)
        << "expect onstart\nclick Next\nexpect licence\ntick licenceagree\nclick Next\nexpect "
           "components\nclick Next\nexpect directories\nclick Next\nexpect onsuccess\nclick Exit\n";
    const fs::path transcript = Root() / "transcript.txt";
    const std::string command = std::string("DISPLAY=") + xvfb.Display() +
                                " VANDREL_INSTALLER_SCRIPT=" + Quote(script.string()) +
                                " VANDREL_INSTALLER_TRANSCRIPT=" + Quote(transcript.string()) + " " +
                                Quote(VANDREL_SETUP) + " >" + Quote((Root() / "out.txt").string()) + " 2>&1";
    Display* peer = OpenPeer(xvfb.Display());
    ASSERT_NE(peer, nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The pictures that differ from the one before, each with the page the transcript named last
    // when it was taken. The script's steps rest while the install runs, so the transcript names
    // no processing page: the pictures after the directory page's own, up to the success page,
    // are the processing page's.
    std::vector<Frame> frames;
    std::vector<std::string> pages;
    int status = 0;
    auto lastPage = [&] {
        const std::string log = ReadFile(transcript);
        const size_t at = log.rfind("window ");
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    for (;;) {
        if (waitpid(child, &status, WNOHANG) == child) break;
        const std::string before = lastPage();
        Frame frame = ReadLargestWindow(peer);
        if (!frame.pixels.empty() && (frames.empty() || !(frames.back() == frame)) && lastPage() == before) {
            frames.push_back(std::move(frame));
            pages.push_back(before);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    {
        std::vector<Frame> processing;
        for (size_t i = 0; i < frames.size(); ++i)
            if (pages[i] == "window ZSetupWindow directories") processing.push_back(std::move(frames[i]));
        // The first is the directory page itself; the last may already be the success page.
        if (!processing.empty()) processing.erase(processing.begin());
        if (!processing.empty()) processing.pop_back();
        frames = std::move(processing);
    }
    XCloseDisplay(peer);
    const std::string log = ReadFile(transcript) + ReadFile(Root() / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    ASSERT_EQ(WEXITSTATUS(status), 0) << log;
    ASSERT_GE(frames.size(), 3u) << "the screen changed while the files were copied\n" << log;

    // The bars grow: more and more of the last picture's changed pixels are there in each.
    const Frame& first = frames.front();
    const Frame& last = frames.back();
    auto grown = [&](const Frame& f) {
        int64_t n = 0;
        for (size_t p = 0; p < f.pixels.size() && p < last.pixels.size(); ++p)
            n += first.pixels[p] != last.pixels[p] && f.pixels[p] == last.pixels[p];
        return n;
    };
    int rises = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        rises += grown(frames[i]) > grown(frames[i - 1]);
    EXPECT_GE(rises, 2) << frames.size() << " pictures";
    if (const char* folder = std::getenv("VANDREL_PROGRESS_SHOTS")) {
        SaveFrame(frames.front(), std::string(folder) + "/processing-1.png");
        SaveFrame(frames[frames.size() / 2], std::string(folder) + "/processing-2.png");
        SaveFrame(frames.back(), std::string(folder) + "/processing-3.png");
    }
}

// When the uninstall run is over, its window shows the run's last status and a full bar beside
// the completion box: the window as the server holds it is no longer the one before the run.
TEST_F(X11SetupTest, TheUninstallWindowShowsTheEndOfItsRunBesideTheBox) {
    XvfbServer xvfb;
    if (!xvfb.Ready()) GTEST_SKIP() << "Xvfb could not be started";
    const std::string data = std::string(VANDREL_SOURCE_DIR) + "/installer/data/";
    const std::string install =
        "env -u DISPLAY VANDREL_INSTALLER_SCRIPT=" + Quote(data + "unattended-install.script") + " " +
        Quote(VANDREL_SETUP) + " >" + Quote((Root() / "install.txt").string()) + " 2>&1";
    ASSERT_EQ(ExitCode(std::system(install.c_str())), 0) << ReadFile(Root() / "install.txt");
    const fs::path setup = Home() / ".local/lib/Orvanel/Vandrel/setup";
    ASSERT_TRUE(fs::exists(setup));

    // No answer for the completion box: it stays up until the test ends the program.
    const fs::path script = Root() / "uninstall.script";
    // The window as it was drawn before the run, "Preparing..." and an empty bar.
    const fs::path shot = Root() / "before.png";
    std::ofstream(script) << "expect uninstaller\nsnapshot " << shot.string() << "\nclick Uninstall\n";
    const fs::path transcript = Root() / "transcript.txt";
    const std::string command = "cd " + Quote(setup.parent_path().string()) +
                                " && DISPLAY=" + xvfb.Display() +
                                " VANDREL_INSTALLER_SCRIPT=" + Quote(script.string()) +
                                " VANDREL_INSTALLER_TRANSCRIPT=" + Quote(transcript.string()) + " exec " +
                                Quote(setup.string()) + " >" + Quote((Root() / "out.txt").string()) + " 2>&1";
    Display* peer = OpenPeer(xvfb.Display());
    ASSERT_NE(peer, nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The window as it was drawn before the run, read once the program has written it.
    Frame before;
    auto readBefore = [&] {
        if (!before.pixels.empty()) return true;
        ZBitmap drawn;
        if (!fs::exists(shot)) return false;
        try {
            drawn.LoadPNGFile(sandbox::Z(shot.string()));
        } catch (...) {
            return false; // still being written
        }
        before.width = drawn.GetWidth();
        before.height = drawn.GetHeight();
        before.pixels.clear();
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x) {
                const ZColor c = drawn.GetRow(y)[x];
                before.pixels.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return true;
    };
    auto differing = [&](const Frame& after) {
        int64_t differ = 0;
        for (size_t p = 0; p < before.pixels.size() && p < after.pixels.size(); ++p)
            differ += before.pixels[p] != after.pixels[p];
        return differ;
    };
    // Once the box is up, the window behind it (the larger one) is read until it shows the end of
    // the run, which a loaded machine may take a while to draw; the deadline only bounds a
    // failure.
    Frame after;
    int status = 0;
    bool ended = false;
    bool boxShown = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        if (boxShown || CountShownWindows(peer) >= 2) {
            boxShown = true;
            after = ReadLargestWindow(peer);
            if (readBefore() && before.width == after.width && differing(after) > 500) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    XCloseDisplay(peer);
    const std::string log = ReadFile(transcript) + ReadFile(Root() / "out.txt");
    ASSERT_TRUE(boxShown) << "no completion box appeared\n" << log;
    ASSERT_FALSE(after.pixels.empty()) << "no completion box appeared\n" << log;
    ASSERT_TRUE(readBefore()) << log;
    ASSERT_EQ(before.width, after.width);
    EXPECT_GT(differing(after), 500) << "the window still shows what it showed before the run";
    if (const char* folder = std::getenv("VANDREL_PROGRESS_SHOTS")) {
        SaveFrame(before, std::string(folder) + "/uninstall-before.png");
        SaveFrame(after, std::string(folder) + "/uninstall-after.png");
    }
}

} // namespace
