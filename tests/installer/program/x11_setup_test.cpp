// Vandrel-setup on X11, as a user's desktop shows it: under an Xvfb of the test's own the
// program shows a real window, the unattended script installs through it, and the welcome page
// looks as its golden picture.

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
    Display* peer = XOpenDisplay(xvfb.Display());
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

} // namespace
