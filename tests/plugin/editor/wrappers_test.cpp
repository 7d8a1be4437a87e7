// The host's views of the editor, VST 2.4 and VST 3, in process over the headless window system:
// the host's parent is a window of the emulation, the host's frame records what it is asked.

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "plugin/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "plugin/ZEditorEmbedding.h"
#include "tests/gui/ReportRecorder.h"
#include "tests/host/Vst3HostKit.h"
#include "tests/plugin/adapters/TestPlugin.h"
#include "tests/plugin/editor/EditorKit.h"

using namespace editortest;
using Vst2::ZAudioPluginVSTAdapter;

namespace {

// What the VST 2.4 callback records and how it answers. It is global because Callback is a plain
// function that gets nothing of the test's. sizes holds (width, height) pairs in the order asked,
// and sizeWindow picks the answer.
struct Vst2Host {
    bool sizeWindow = true;
    std::vector<std::pair<intptr_t, intptr_t>> sizes;
};
Vst2Host vst2Host;

// The size request is recorded before it is answered, so a refused one shows up in sizes as well.
// Opcodes other than these two get 0.
intptr_t Callback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float) {
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterSizeWindow:
        vst2Host.sizes.emplace_back(index, value);
        return vst2Host.sizeWindow ? 1 : 0;
    default:
        return 0;
    }
}

intptr_t Call(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
              float opt = 0) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// Without a parent the window is a popup, with one it is a child placed at x, y inside it. The
// caller destroys it, and destroying a parent takes its children along.
HWND HostWindow(const char16_t* className, HWND parent, int x, int y, int width, int height) {
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = className;
    RegisterClassExW(&wc); // a second registration of the class changes nothing
    HWND hwnd = CreateWindowExW(0, className, u"host", parent ? WS_CHILD : WS_POPUP, x, y, width, height,
                                parent, nullptr, nullptr, nullptr);
    // EXPECT and not ASSERT: a fatal assertion returns without a value and so cannot stand in a
    // function that returns a handle.
    EXPECT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

SIZE SizeOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// A frame that answers a resize as a host does: reads the size (still the old one), then sets
// the new one through onSize, in the same call stack.
class ResizingFrame : public host3::Unknown<Vst3::IPlugFrame> {
public:
    Vst3::tresult resizeView(Vst3::IPlugView* view, Vst3::ViewRect* rect) override {
        asked.push_back(*rect);
        // Read before onSize below, so during holds what the view reports while the plug-in's
        // request is still pending.
        view->getSize(&during);
        // A second request from inside the first, 5 pixels larger each way: 655 by 605 when 650 by
        // 600 was asked. The test checks that it is answered true, brings no second resizeView and
        // does not change the final size.
        if (adapter) askedAgain = adapter->ChangeEditorSize(rect->right + 5, rect->bottom + 5);
        view->onSize(rect);
        return Vst3::kResultOk;
    }
    std::vector<Vst3::ViewRect> asked;
    Vst3::ViewRect during{};
    // Null until a test sets it; with null the frame makes no nested request.
    ZAudioPluginVST3Adapter* adapter = nullptr;
    bool askedAgain = false;
};

// Keeps each adapter a test makes and closes them all in TearDown, so tests can hold raw pointers
// and return early from a failed ASSERT without leaving an instance open.
class Wrappers : public EditorTest {
protected:
    void SetUp() override {
        unsetenv("DISPLAY"); // the parents here are the emulation's windows
        EditorTest::SetUp();
        // The record is global and would otherwise carry sizes and a refusal over from the test
        // before.
        vst2Host = Vst2Host();
        Reports.clear();
    }
    // The adapters go before the base fixture is torn down, because closing them may still reach
    // the editor windows and the window system that the fixture provides.
    void TearDown() override {
        for (AEffect* e : effects_)
            Call(e, effClose);
        for (ZAudioPluginVST3Adapter* a : adapters_) {
            // A component is terminated first and released second, as the VST 3 life cycle has it.
            a->terminate();
            // The adapter implements several interfaces, so the cast names the one through which
            // its reference is given back.
            static_cast<Vst3::IComponent*>(a)->release();
        }
        EditorTest::TearDown();
    }
    // Hands the plug-in to a new adapter and notes the effect for TearDown. The tests never delete
    // the plug-in themselves.
    AEffect* MakeVst2(EditorPlugin* plugin) {
        auto* adapter = new ZAudioPluginVSTAdapter(Callback, plugin);
        effects_.push_back(adapter->getAeffect());
        return adapter->getAeffect();
    }
    ZAudioPluginVST3Adapter* MakeVst3(EditorPlugin* plugin) {
        auto* adapter = new ZAudioPluginVST3Adapter(plugin);
        adapters_.push_back(adapter);
        // The host context is a member of the fixture, so it outlives the adapters, which TearDown
        // terminates before the members are destroyed.
        EXPECT_EQ(adapter->initialize(&application_), Vst3::kResultOk);
        return adapter;
    }
    std::vector<AEffect*> effects_;
    std::vector<ZAudioPluginVST3Adapter*> adapters_;
    host3::Application application_;
};

} // namespace

TEST_F(Wrappers, Vst2SizeOpenAndCloseOverOneEditorWindow) {
    // Stored before the plug-in exists, so that its first rectangle is 600 by 580 and not some
    // built-in size.
    StoreDefaultSize("600,580");
    auto* plugin = new EditorPlugin;
    AEffect* e = MakeVst2(plugin);
    EXPECT_EQ(Call(e, effEditGetRect), 0); // no record pointer: refused
    ERect* rect = nullptr;
    // Asked before any effEditOpen, as a host does to size its own window: the query alone has to
    // create and prepare the editor.
    ASSERT_EQ(Call(e, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 600);
    EXPECT_EQ(rect->bottom - rect->top, 580);
    EXPECT_TRUE(plugin->editorPrepared);
    ZControl* window = plugin->GetEditor();

    // A second instance's answer lands in the same record.
    StoreDefaultSize("640,600");
    AEffect* other = MakeVst2(new EditorPlugin);
    ERect* second = nullptr;
    ASSERT_EQ(Call(other, effEditGetRect, 0, 0, &second), 1);
    // The pointer got from the first instance now reads 640 where it read 600, so a host has to
    // copy the numbers before it asks another instance.
    EXPECT_EQ(second, rect);
    EXPECT_EQ(rect->right, 640);

    EXPECT_EQ(Call(e, effEditOpen, 0, 0, nullptr), 0);
    // Neither a null parent nor a number that names no window may open the editor, and the open
    // flag stays down after both refusals.
    EXPECT_EQ(Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x7654321))), 0);
    EXPECT_FALSE(plugin->editorOpen);
    HWND host = HostWindow(u"Foreign", nullptr, 10, 10, 800, 700);
    ASSERT_EQ(Call(e, effEditOpen, 0, 0, host), 1);
    EXPECT_TRUE(plugin->editorOpen);
    EXPECT_TRUE(window->embedded);
    // The handle is kept to ask after the close whether this very window has been hidden.
    HWND own = static_cast<HWND>(ws->GetNativeHandle(window));
    EXPECT_EQ(GetParent(own), host);
    EXPECT_TRUE(IsWindowVisible(own));
    // The host's idle runs the window system's pass while the editor is open, and leaves it
    // alone once the editor is closed: some hosts idle every plug-in without an editor.
    constexpr UINT Marker = WM_USER + 77;
    MSG m;
    // The marker sits in the host window's queue and not in the editor's. If effEditIdle runs a
    // message pass it is dispatched and gone; if not, the PeekMessageW below still finds it.
    PostMessageW(host, Marker, 0, 0);
    Call(e, effEditIdle);
    EXPECT_FALSE(PeekMessageW(&m, host, Marker, Marker, PM_REMOVE)) << "the open editor's idle dispatched it";
    Call(e, effEditClose);
    EXPECT_FALSE(plugin->editorOpen);
    EXPECT_FALSE(window->embedded);
    EXPECT_FALSE(IsWindowVisible(own));
    PostMessageW(host, Marker, 0, 0);
    Call(e, effEditIdle);
    // PM_REMOVE also takes the marker out, so nothing of this check is left for the second
    // opening.
    EXPECT_TRUE(PeekMessageW(&m, host, Marker, Marker, PM_REMOVE)) << "the closed editor's idle pumped";
    // Opened again: the same window.
    ASSERT_EQ(Call(e, effEditOpen, 0, 0, host), 1);
    EXPECT_EQ(plugin->GetEditor(), window);
    // Two openings, one build: closing hides and detaches the window but keeps its contents.
    EXPECT_EQ(plugin->contentsBuilt, 1);
    // The editor is still open in this window when it is destroyed; effClose follows only in
    // TearDown, so closing has to cope with a parent that has gone.
    DestroyWindow(host);
}

// Two thresholds meet here. A width of 3 makes the size query lay the window out first, while a
// width of 4 does not. After that, a width or height up to 4 is reported as 0.
TEST_F(Wrappers, ANarrowWindowIsLaidOutOnceAndTinySizesReadAsZero) {
    struct Case {
        const char* what;
        int32_t width, height;
        bool laidOut;
    } cases[] = {
        {"width 3: laid out first", 3, 300, true},
        {"width 4: read as 0, height kept", 4, 300, false},
        {"height 4: read as 0", 300, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* plugin = new EditorPlugin;
        AEffect* e = MakeVst2(plugin);
        ASSERT_TRUE(plugin->CreateEditor());
        plugin->PrepareEditorForHost();
        ZControl* editor = plugin->GetEditor();
        // Written straight into the fields, after the editor has been prepared, so that the size
        // query is the first to see these numbers.
        editor->sizeX = c.width;
        editor->sizeY = c.height;
        ERect* rect = nullptr;
        ASSERT_EQ(Call(e, effEditGetRect, 0, 0, &rect), 1);
        if (c.laidOut) {
            // The layout replaced the width of 3 by one of at least 200, and the record has to
            // show that new width, not the one from before the layout.
            EXPECT_GE(rect->right, 200);
            EXPECT_EQ(rect->right, editor->sizeX);
        } else {
            // Each side is judged alone: 4 by 300 reads as 0 by 300, and 300 by 4 as 300 by 0.
            EXPECT_EQ(rect->right, c.width <= 4 ? 0 : c.width);
            EXPECT_EQ(rect->bottom, c.height <= 4 ? 0 : c.height);
        }
        // The same through the VST 3 view of another instance with the same window sizes.
        auto* plugin3 = new EditorPlugin;
        // A separate instance, because the query above may have laid out the first editor and
        // changed its size.
        ZAudioPluginVST3Adapter* a = MakeVst3(plugin3);
        ASSERT_TRUE(plugin3->CreateEditor());
        plugin3->PrepareEditorForHost();
        plugin3->GetEditor()->sizeX = c.width;
        plugin3->GetEditor()->sizeY = c.height;
        Vst3::IPlugView* view = a->createView("editor");
        Vst3::ViewRect r{};
        ASSERT_EQ(view->getSize(&r), Vst3::kResultOk);
        // rect holds the VST 2.4 answer for the same starting size, so both wrappers must apply
        // the same two thresholds.
        EXPECT_EQ(r.right, rect->right);
        EXPECT_EQ(r.bottom, rect->bottom);
        EXPECT_EQ(view->getSize(nullptr), Vst3::kInvalidArgument);
        view->release();
    }
}

// One view goes through the calls of its life in order: creation, size query, constraint, sizes
// set by the host, sizes asked by the plug-in, release. Later steps build on the size that earlier
// ones left.
TEST_F(Wrappers, Vst3ViewSizesConstraintsAndResizing) {
    auto* plugin = new EditorPlugin;
    ZAudioPluginVST3Adapter* a = MakeVst3(plugin);
    plugin->SetDefaultEditorSize(600, 580);
    // The view name is compared with its case: "editor" gives a view, "Editor" and a null name
    // give none.
    EXPECT_EQ(a->createView("Editor"), nullptr);
    EXPECT_EQ(a->createView(nullptr), nullptr);
    Vst3::IPlugView* view = a->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), Vst3::kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), Vst3::kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), Vst3::kResultFalse);
    EXPECT_EQ(view->canResize(), Vst3::kResultTrue);
    Vst3::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), Vst3::kResultOk);
    EXPECT_EQ(size.right, 600);
    EXPECT_EQ(size.bottom, 580);
    ZControl* editor = plugin->GetEditor();

    // Constraints: raised to the minimal size, the rest kept.
    Vst3::ViewRect small{10, 20, 30, 40};
    EXPECT_EQ(view->checkSizeConstraint(&small), Vst3::kResultOk);
    EXPECT_EQ(small.right, 10 + editor->minSizeX);
    EXPECT_EQ(small.bottom, 20 + editor->minSizeY);
    Vst3::ViewRect large{0, 0, 900, 800};
    view->checkSizeConstraint(&large);
    EXPECT_EQ(large.right, 900);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), Vst3::kInvalidArgument);

    // The host's sizes are taken within 1..16384.
    Vst3::ViewRect host{0, 0, 700, 640};
    view->onSize(&host);
    EXPECT_EQ(editor->sizeX, 700);
    EXPECT_EQ(editor->sizeY, 640);
    // Only the width is out of range: 100000 is cut to 16384, and 900 would pass as it is.
    Vst3::ViewRect huge{0, 0, 100000, 900};
    view->onSize(&huge);
    EXPECT_EQ(editor->sizeX, 16384);

    // Resizing from the plug-in: no frame, no resize.
    EXPECT_FALSE(a->ChangeEditorSize(650, 600));
    // The frame lives on the stack and the view keeps a pointer to it, so the view has to be
    // released before this test returns.
    ResizingFrame frame;
    frame.adapter = a;
    EXPECT_EQ(view->setFrame(&frame), Vst3::kResultFalse); // kept all the same
    Vst3::ViewRect before{};
    // The editor is 16384 wide from the step above, far from the 650 asked next, so the value read
    // inside resizeView clearly tells old from new.
    view->getSize(&before);
    // The request goes from the plug-in through the adapter to the frame's resizeView, and the
    // frame calls onSize back. The new size is therefore in place when this returns.
    EXPECT_TRUE(plugin->ResizeEditor(650, 600));
    ASSERT_EQ(frame.asked.size(), 1u); // the request from inside the resize asked nothing more
    EXPECT_TRUE(frame.askedAgain);
    EXPECT_EQ(frame.asked[0].left, 0);
    EXPECT_EQ(frame.asked[0].right, 650);
    EXPECT_EQ(frame.asked[0].bottom, 600);
    EXPECT_EQ(frame.during.right, before.right); // the old size inside resizeView
    // 650 and not 655: the outer request decides the size, although the nested one was answered
    // true.
    EXPECT_EQ(editor->sizeX, 650);
    EXPECT_EQ(editor->sizeY, 600);
    view->setFrame(nullptr);
    EXPECT_FALSE(a->ChangeEditorSize(650, 600));
    // The released view is forgotten: no request reaches it.
    view->setFrame(&frame);
    view->release();
    EXPECT_EQ(a->GetCurrentView(), nullptr);
    EXPECT_FALSE(a->ChangeEditorSize(660, 610));
    EXPECT_EQ(frame.asked.size(), 1u);
}

// Two passes with a new view each time over one plug-in, as when a host closes and reopens its
// editor window. The window and its contents must survive the first pass.
TEST_F(Wrappers, Vst3AttachAndRemoveEmbedAndDetachTheSameWindow) {
    auto* plugin = new EditorPlugin;
    ZAudioPluginVST3Adapter* a = MakeVst3(plugin);
    HWND host = HostWindow(u"Foreign", nullptr, 0, 0, 800, 700);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Vst3::IPlugView* view = a->createView("editor");
        // A missing platform type is an invalid argument, a missing parent merely a failure. Both
        // come before the real attach, which shows that a refused call does not spoil the view.
        EXPECT_EQ(view->attached(host, nullptr), Vst3::kInvalidArgument);
        EXPECT_EQ(view->attached(nullptr, "X11EmbedWindowID"), Vst3::kResultFalse);
        ASSERT_EQ(view->attached(host, "X11EmbedWindowID"), Vst3::kResultOk);
        EXPECT_TRUE(plugin->editorOpen);
        HWND own = static_cast<HWND>(ws->GetNativeHandle(plugin->GetEditor()));
        EXPECT_EQ(GetParent(own), host);
        EXPECT_EQ(view->removed(), Vst3::kResultOk);
        EXPECT_FALSE(plugin->editorOpen);
        EXPECT_FALSE(plugin->GetEditor()->embedded);
        view->release();
    }
    // Counted after both passes: the second view found the contents already built.
    EXPECT_EQ(plugin->contentsBuilt, 1);
    DestroyWindow(host);
}

// Several views can exist for one plug-in, but there is one editor window. Only the view that
// attached it last may detach it, whatever order the host removes and releases the others in.
TEST_F(Wrappers, Vst3OnlyTheViewThatHoldsTheEditorTakesItOut) {
    auto* plugin = new EditorPlugin;
    ZAudioPluginVST3Adapter* a = MakeVst3(plugin);
    HWND first = HostWindow(u"Foreign", nullptr, 0, 0, 800, 700);
    HWND second = HostWindow(u"Foreign", nullptr, 0, 0, 800, 700);
    // True only if the plug-in's flag, the control's embedded state and the real native parent all
    // agree on this host window.
    auto shownIn = [&](HWND host) {
        return plugin->editorOpen && plugin->GetEditor()->embedded &&
               GetParent(static_cast<HWND>(ws->GetNativeHandle(plugin->GetEditor()))) == host;
    };
    // A host opening its new view before it let go of the old one.
    Vst3::IPlugView* old = a->createView("editor");
    ASSERT_EQ(old->attached(first, "X11EmbedWindowID"), Vst3::kResultOk);
    Vst3::IPlugView* view = a->createView("editor");
    // Attaching the second view moves the editor over to the second window while the first view
    // still believes it is attached.
    ASSERT_EQ(view->attached(second, "X11EmbedWindowID"), Vst3::kResultOk);
    // The late removed and release of the old view both succeed, but must leave the editor where
    // it now is.
    EXPECT_EQ(old->removed(), Vst3::kResultOk);
    old->release();
    EXPECT_TRUE(shownIn(second));
    // A view that never attached, removed.
    Vst3::IPlugView* unused = a->createView("editor");
    EXPECT_EQ(unused->removed(), Vst3::kResultOk);
    unused->release();
    // Released without a single call between: the clean-up in release must also check that the
    // view holds the editor.
    a->createView("editor")->release();
    EXPECT_TRUE(shownIn(second));
    // The holding view released without removed: the editor is out of the host's window.
    view->release();
    // Release alone has to do what removed would have done, or the editor would stay inside a
    // window the host is about to destroy.
    EXPECT_FALSE(plugin->editorOpen);
    EXPECT_FALSE(plugin->GetEditor()->embedded);
    // And a new view shows it again.
    view = a->createView("editor");
    ASSERT_EQ(view->attached(first, "X11EmbedWindowID"), Vst3::kResultOk);
    EXPECT_TRUE(shownIn(first));
    EXPECT_EQ(view->removed(), Vst3::kResultOk);
    view->release();
    // Three attachments in two windows, and the contents were built once.
    EXPECT_EQ(plugin->contentsBuilt, 1);
    DestroyWindow(first);
    DestroyWindow(second);
}

// When the host answers 0 to audioMasterSizeWindow, the adapter resizes the host's windows itself.
// It starts at the container and goes up parent by parent, keeping the extra each parent had
// around its child.
TEST_F(Wrappers, Vst2HostThatRefusesSizeWindowHasItsWindowsResized) {
    struct Case {
        const char* what;
        int frameWidth, frameHeight;
        // An editor of 400 by 300 makes the container 401 by 301. A frame of 320 by 230 around a
        // container of 300 by 200 adds 20 and 30, so it becomes 421 by 331. A frame 400 wide adds
        // 100, over the limit of 80, and keeps its size.
        SIZE container, frame;
    } cases[] = {
        {"up to the window below the MDI client", 320, 230, {401, 301}, {421, 331}},
        {"a frame adding more than 80 pixels stops the walk", 400, 220, {401, 301}, {400, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* plugin = new EditorPlugin;
        plugin->minimal = 50;
        AEffect* e = MakeVst2(plugin);
        // The class name matters: the walk ends below a window of class MDIClient, which is why
        // its width is still 1000 at the end.
        HWND mdi = HostWindow(u"MDIClient", nullptr, 0, 0, 1000, 800);
        HWND frame = HostWindow(u"Foreign", mdi, 10, 10, c.frameWidth, c.frameHeight);
        HWND container = HostWindow(u"Foreign", frame, 5, 20, 300, 200);
        // object is an untyped pointer to the AudioEffect base, so it is cast back to exactly that
        // type first. Casting it directly to the adapter could give a wrong address when the class
        // has several bases.
        EXPECT_FALSE(static_cast<ZAudioPluginAdapter*>(
                         static_cast<ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(e->object)))
                         ->ChangeEditorSize(400, 300)); // not open yet
        ASSERT_EQ(Call(e, effEditOpen, 0, 0, container), 1);
        vst2Host.sizeWindow = false;
        EXPECT_TRUE(plugin->ResizeEditor(400, 300));
        // The host is asked first and only its refusal starts the walk. back() is used because the
        // list grows over both cases.
        EXPECT_EQ(vst2Host.sizes.back(), (std::pair<intptr_t, intptr_t>(400, 300)));
        EXPECT_EQ(SizeOf(container).cx, c.container.cx);
        EXPECT_EQ(SizeOf(container).cy, c.container.cy);
        EXPECT_EQ(SizeOf(frame).cx, c.frame.cx);
        EXPECT_EQ(SizeOf(frame).cy, c.frame.cy);
        EXPECT_EQ(SizeOf(mdi).cx, 1000);
        EXPECT_EQ(plugin->GetEditor()->sizeX, 400);
        Call(e, effEditClose);
        // Destroying the outermost window destroys the frame and the container too. The editor was
        // closed just before, so it is no longer inside them.
        DestroyWindow(mdi);
    }
}

namespace {

// Records the keyboard events that reach the editor's window, answering them as told.
class KeyEditor : public ZAudioPlugin::ZEditor {
public:
    using ZAudioPlugin::ZEditor::ZEditor;
    // Nothing is passed on to the base class, so the wrapper sees exactly the answer the test has
    // set.
    int32_t DispatchEvent(ZSystemEvent& e) override {
        events.push_back(e);
        return answer;
    }
    std::vector<ZSystemEvent> events;
    int32_t answer = 0;
};

// Puts a KeyEditor where the plug-in's own editor window would be created and keeps a pointer to
// it. The pointer is null until CreateEditor has run.
class KeyPlugin : public EditorPlugin {
public:
    ZControl* CreateEditorWindow(ZControl* parent, const ZString& name) override {
        editor = new KeyEditor(parent, name, this);
        return editor;
    }
    KeyEditor* editor = nullptr;
};

// Turns events into one line for comparison, with codes in decimal and in order of arrival: Shift
// and q read "char 81 down 81".
std::string Describe(const std::vector<ZSystemEvent>& events) {
    std::string out;
    for (const ZSystemEvent& e : events) {
        if (!out.empty()) out += " ";
        if (e.type == ZSystemEvent::Character) out += "char " + std::to_string(int(e.character));
        if (e.type == ZSystemEvent::KeyDown) out += "down " + std::to_string(e.key);
        if (e.type == ZSystemEvent::KeyUp) out += "up " + std::to_string(e.key);
    }
    return out;
}

} // namespace

TEST_F(Wrappers, HostKeysBecomeKeyboardEventsThroughBothInterfaces) {
    // Each row is one host key and the events expected in the editor, whose key codes are the
    // Windows virtual keys. A character gives a Character event first and, for letters and digits,
    // a KeyDown with the unshifted key. Shift and 1 gives only 33, the exclamation mark. A release
    // gives a KeyUp alone.
    struct Case {
        const char* what;
        bool down;
        int32_t vstKey, character;
        bool shift;
        const char* events;
    } cases[] = {
        {"back", true, 1, 0, false, "down 8"},
        {"tab", true, 2, 0, false, "down 9"},
        {"return", true, 4, 0, false, "down 13"},
        {"enter", true, 19, 0, false, "down 13"},
        {"escape", true, 6, 0, false, "down 27"},
        {"next", true, 8, 0, false, "down 34"},
        {"page down", true, 16, 0, false, "down 34"},
        {"end", true, 9, 0, false, "down 35"},
        {"home", true, 10, 0, false, "down 36"},
        {"left", true, 11, 0, false, "down 37"},
        {"up", true, 12, 0, false, "down 38"},
        {"right", true, 13, 0, false, "down 39"},
        {"down", true, 14, 0, false, "down 40"},
        {"page up", true, 15, 0, false, "down 33"},
        {"print", true, 18, 0, false, "down 42"},
        {"insert", true, 21, 0, false, "down 45"},
        {"delete", true, 22, 0, false, "down 46"},
        {"help", true, 23, 0, false, "down 47"},
        {"a code outside the table", true, 3, 0, false, ""},
        {"another one", true, 57, 0, false, ""},
        {"tab with its character", true, 2, 9, false, "char 9"},
        {"q with Shift", true, 0, 'q', true, "char 81 down 81"},
        {"q", true, 0, 'q', false, "char 113 down 81"},
        {"1 with Shift", true, 0, '1', true, "char 33"},
        {"7", true, 0, '7', false, "char 55 down 55"},
        {"space", true, 7, 0, false, "char 32 down 32"},
        {"q released", false, 0, 'q', false, "up 81"},
        {"space released", false, 7, 0, false, "up 32"},
    };
    auto* p2 = new KeyPlugin;
    AEffect* e = MakeVst2(p2);
    ASSERT_TRUE(p2->CreateEditor());
    auto* p3 = new KeyPlugin;
    ZAudioPluginVST3Adapter* a = MakeVst3(p3);
    ASSERT_TRUE(p3->CreateEditor());
    Vst3::IPlugView* view = a->createView("editor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The modifiers come from the window system's state; the host's own are ignored.
        Win32ResetInput();
        if (c.shift) Win32InputKey(VK_SHIFT, true);
        // Each key is sent twice, once to a window that leaves the event unhandled and once to one
        // that takes it, to see the answer carried back to the host.
        for (int answer : {0, 1}) {
            p2->editor->events.clear();
            p2->editor->answer = answer;
            // The character travels in index and the key code in value. The float, which carries
            // the host's modifiers, says the opposite of the real Shift state on purpose, so a
            // wrapper that used it would fail the check below.
            const intptr_t r2 = Call(e, c.down ? effEditKeyDown : effEditKeyUp, c.character, c.vstKey,
                                     nullptr, c.shift ? 0.0f : 1.0f);
            EXPECT_EQ(Describe(p2->editor->events), c.events);
            const bool any = std::strlen(c.events) > 0;
            // The host is told the key was used only if an event was sent and the window took it.
            // Key code 3 sends none, so the answer is 0 even when the window would say 1.
            EXPECT_EQ(r2, answer && any ? 1 : 0);
            for (const ZSystemEvent& ev : p2->editor->events)
                EXPECT_EQ((ev.state & ZControl::Shift) != 0, c.shift);

            p3->editor->events.clear();
            p3->editor->answer = answer;
            // The modifiers argument is 0 also in the Shift rows; the expected "char 81" can then
            // come only from the window system's state.
            const Vst3::tresult r3 = c.down ? view->onKeyDown(char16_t(c.character), int16_t(c.vstKey), 0)
                                            : view->onKeyUp(char16_t(c.character), int16_t(c.vstKey), 0);
            EXPECT_EQ(Describe(p3->editor->events), c.events);
            EXPECT_EQ(r3, answer && any ? Vst3::kResultOk : Vst3::kResultFalse);
        }
    }
    // The key state belongs to the emulation and not to this test, so it is cleared for the tests
    // that follow.
    Win32ResetInput();
    view->release();
}

namespace {

// A plug-in whose operations fail with an exception that is not the framework's.
class FailingPlugin : public EditorPlugin {
public:
    bool CreateEditor() override {
        // Thrown before the base class does anything, so no half-made editor is left behind.
        if (failCreate) throw std::runtime_error("no editor");
        return EditorPlugin::CreateEditor();
    }
    void SetEditorOpen(bool open) override {
        // The flag keeps its old value when this throws, so the plug-in still counts as open after
        // a failed close.
        if (failOpen) throw std::runtime_error("no flag");
        EditorPlugin::SetEditorOpen(open);
    }
    // Throws without a switch; the idle case relies on it.
    void ProcessUpdate() override { throw std::runtime_error("no update"); }
    bool failCreate = false, failOpen = false;
};

} // namespace

// Each case makes one entry point fail and checks two things: the exception does not get out to
// the host, and the report carries the name of that entry point.
TEST_F(Wrappers, EachWrapperReportsUnderItsOwnNameAndAnswersNeutrally) {
    HWND host = HostWindow(u"Foreign", nullptr, 0, 0, 800, 700);
    struct Case {
        const char* context;
        std::function<bool(FailingPlugin&, AEffect*, Vst3::IPlugView*)> call; // true: the neutral answer
    } cases[] = {
        {"ZAudioPluginVSTAdapter::ZEditor::getRect",
         [](FailingPlugin& p, AEffect* e, Vst3::IPlugView*) {
             p.failCreate = true;
             ERect* r = nullptr;
             // The null record pointer shows that nothing was handed out on the failed query.
             return Call(e, effEditGetRect, 0, 0, &r) == 0 && r == nullptr;
         }},
        {"ZAudioPluginVSTAdapter::ZEditor::open",
         [host](FailingPlugin& p, AEffect* e, Vst3::IPlugView*) {
             p.failCreate = true;
             return Call(e, effEditOpen, 0, 0, host) == 0;
         }},
        {"ZAudioPluginVSTAdapter::ZEditor::close",
         [host](FailingPlugin& p, AEffect* e, Vst3::IPlugView*) {
             Call(e, effEditOpen, 0, 0, host);
             // Set only after the editor has been opened, so the exception comes from the close
             // and not from the opening.
             p.failOpen = true;
             // effEditClose gives no useful answer, so returning true leaves the proof to the
             // report found below.
             Call(e, effEditClose);
             return true;
         }},
        {"ZAudioPluginVSTAdapter::ZEditor::idle",
         [host](FailingPlugin&, AEffect* e, Vst3::IPlugView*) {
             // The idle call does its work only while the editor is open, so without this the
             // exception would never be reached.
             Call(e, effEditOpen, 0, 0, host);
             Call(e, effEditIdle);
             return true;
         }},
        {"ZAudioPluginVST3Adapter::ZEditor::attached",
         [host](FailingPlugin& p, AEffect*, Vst3::IPlugView* v) {
             p.failCreate = true;
             return v->attached(host, "X11EmbedWindowID") == Vst3::kResultFalse;
         }},
        {"ZAudioPluginVST3Adapter::ZEditor::removed",
         [host](FailingPlugin& p, AEffect*, Vst3::IPlugView* v) {
             v->attached(host, "X11EmbedWindowID");
             p.failOpen = true;
             return v->removed() == Vst3::kResultFalse;
         }},
        {"ZAudioPluginVST3Adapter::ZEditor::ZEditor",
         [](FailingPlugin& p, AEffect*, Vst3::IPlugView* v) {
             p.failCreate = true;
             Vst3::ViewRect r{};
             return v->getSize(&r) == Vst3::kResultFalse;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        // Without this a report from an earlier case could satisfy the search below.
        Reports.clear();
        auto* p2 = new FailingPlugin;
        AEffect* e = MakeVst2(p2);
        auto* p3 = new FailingPlugin;
        Vst3::IPlugView* view = MakeVst3(p3)->createView("editor");
        // Both wrappers exist in every case, and the name in context decides whose plug-in is made
        // to fail.
        FailingPlugin& failing = std::string(c.context).find("VST3") != std::string::npos ? *p3 : *p2;
        EXPECT_TRUE(c.call(failing, e, view));
        EXPECT_NE(std::find(Reports.begin(), Reports.end(), std::string("SYSTEM EXCEPTION! ") + c.context),
                  Reports.end());
        // Must come before the release and TearDown: both may close an editor that the failed call
        // left open, and that would throw again.
        failing.failCreate = failing.failOpen = false;
        view->release();
    }
    DestroyWindow(host);
}

TEST_F(Wrappers, WithoutAWindowSystemThereIsNoEditorAndTheAudioGoesOn) {
    // A window system that cannot be made.
    class NoWindows : public adapters::TestPlugin {
    public:
        bool InitializeZWindows() override { return false; }
    };
    // The fixture's window system is taken away, so the plug-in has to make its own, and its
    // InitializeZWindows refuses.
    ZGlobalWindows = nullptr;
    auto* plugin = new NoWindows;
    // Built by hand because MakeVst2 takes an EditorPlugin. The effect is still added to effects_,
    // so TearDown closes it.
    auto* adapter = new ZAudioPluginVSTAdapter(Callback, plugin);
    AEffect* e = adapter->getAeffect();
    effects_.push_back(e);
    // Value 1 switches processing on, as a host does before it sends audio.
    Call(e, effMainsChanged, 0, 1);
    HWND host = HostWindow(u"Foreign", nullptr, 0, 0, 800, 700);
    ERect* rect = nullptr;
    EXPECT_EQ(Call(e, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(Call(e, effEditOpen, 0, 0, host), 0);
    Call(e, effEditIdle);
    EXPECT_EQ(plugin->GetEditor(), nullptr);
    EXPECT_FALSE(plugin->editorOpen);
    EXPECT_FALSE(plugin->GetAutomationUpdateThread().HasSystemThread());
    // The test plug-in doubles its input at the gain's default of one half: the input comes back.
    std::vector<float> left(64, 0.25f), right(64, -0.5f), outLeft(64, 9.0f), outRight(64, 9.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    e->processReplacing(e, inputs, outputs, 64);
    EXPECT_EQ(outLeft, left);
    EXPECT_EQ(outRight, right);
    // Put back before TearDown, which needs the window system for the base fixture.
    ZGlobalWindows = root;
    DestroyWindow(host);
}
