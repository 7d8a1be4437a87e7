// The X11 presentation back end.

#include "platform/win32/x11/X11Backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Clipboard.h"
#include "platform/win32/ClipboardStore.h"
#include "platform/win32/WindowManagerState.h"

namespace win32 {
namespace x11 {
namespace {

// Shows the window manager's windows on an X server over one connection and feeds the server's
// events back as window-manager input. Win32SelectX11 fills a Connection and publishes it in
// Current; most entry points get it through Mine(), which yields it only on the thread that opened
// it, so elsewhere they do nothing. The hooks that take a State expect its lock to be held and
// mirror create, show, move and reparent into X calls, and Present copies a window's back buffer
// out. Pump takes the lock itself to match an event to a window, then lets go before it passes the
// input on. Clipboard and file drops run over the same connection, and Win32CloseX11 takes
// everything down in a fixed order.
struct Connection {
    Display* display = nullptr;
    int screen = 0;
    ::Window root = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 24;
    // The thread that opened the connection. Mine() compares against it, which keeps nearly all
    // Xlib calls on this one thread.
    std::thread::id thread;
    // An eventfd that Wait polls beside the X connection; Wake writes to it from whichever thread
    // has work for the X thread.
    int wakeFd = -1;
    Atom netWmName = 0, utf8 = 0, netWmState = 0, above = 0, skipTaskbar = 0, workArea = 0, deleteWindow = 0,
         protocols = 0;
    // Files dragged in by another program (XDND, text/uri-list).
    Atom xdndAware = 0, xdndEnter = 0, xdndPosition = 0, xdndStatus = 0, xdndLeave = 0, xdndDrop = 0,
         xdndFinished = 0, xdndSelection = 0, xdndActionCopy = 0, uriList = 0, dropProperty = 0;
    ::Window dragSource = 0;
    // The clipboard: a hidden window owns the selection; transfers in INCR pieces.
    ::Window clipWindow = 0;
    Atom clipboard = 0, targets = 0, incr = 0, clipProperty = 0;
    // One clipboard answer too large for a single property, kept until the requestor has taken its
    // last piece.
    struct Outgoing {
        ::Window requestor;
        Atom property;
        Atom type;
        std::string data;
        // Bytes already handed over. Once it equals data.size() the next piece is empty, which
        // tells the requestor that the transfer is complete.
        size_t offset;
    };
    // Transfers under way, told apart by requestor and property together, so one requestor can
    // fetch several targets at once.
    std::vector<Outgoing> outgoing;
    Atom xembedInfo = 0;
    // Errors of this connection are counted here; others go to the handler before ours.
    XErrorHandler previousHandler = nullptr;
    Cursor cursor = 0;     // the pointer shown over our windows
    POINT dragPoint{0, 0}; // screen coordinates of the window manager
    bool dragAccepted = false;
    // The pop-up that should hold the pointer and keys (the front one shown) and the one that
    // holds them.
    ::Window grabWanted = 0, grabbed = 0;
};

// Stored with release order only after the atoms and the clipboard window are set, so a thread
// that loads it with acquire order sees a filled Connection.
std::atomic<Connection*> Current{nullptr};
std::atomic<int32_t> ErrorCount{0};

// Xlib's default handler ends the process. An error of our own connection (a host that destroyed
// its window before taking the editor out, a parent id that names nothing) is counted and
// otherwise left: the calls that met it answer their failure.
int OnXError(Display* display, XErrorEvent* error) {
    Connection* c = Current.load(std::memory_order_acquire);
    if (c && display == c->display) {
        ErrorCount.fetch_add(1);
        return 0;
    }
    // Xlib has one error handler for the whole process, so errors of other displays also arrive
    // here and are passed to the handler that was installed before.
    if (c && c->previousHandler) return c->previousHandler(display, error);
    return 0;
}

// Joins surrogate pairs before encoding. D83D DE00 becomes 0xF400 + 0x200 + 0x10000 = 0x1F600 and
// leaves as the four bytes F0 9F 98 80.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // The second unit is checked before it is read, so a high surrogate at the end of the text
        // does not reach past it. A matched pair consumes both units through the ++i.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 63)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 63)));
            out.push_back(char(0x80 | (c & 63)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 63)));
            out.push_back(char(0x80 | ((c >> 6) & 63)));
            out.push_back(char(0x80 | (c & 63)));
        }
    }
    return out;
}

// The connection when the caller is on its thread, otherwise null. Callers must handle null, which
// means either that X11 is not open or that this is another thread.
Connection* Mine() {
    Connection* c = Current.load(std::memory_order_acquire);
    return c && c->thread == std::this_thread::get_id() ? c : nullptr;
}

// Writes the whole state list anew from the extended style. With neither style set, n is 0 and the
// empty list removes what an earlier call put there.
void SetStates(Connection& c, Window* w) {
    Atom states[2];
    int n = 0;
    if (w->exStyle & WS_EX_TOPMOST) states[n++] = c.above;
    if (w->exStyle & WS_EX_TOOLWINDOW) states[n++] = c.skipTaskbar;
    // Properties of format 32 are passed to Xlib as arrays of long, whatever the size of long;
    // Atom is an unsigned long, so the array can go in as it is.
    XChangeProperty(c.display, ::Window(w->xid), c.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), n);
}

// A window manager places a window where we put it (it would pick a place of its own otherwise).
void SetPlacementHints(Connection& c, Window* w) {
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PSize;
    hints.x = w->rect.left;
    hints.y = w->rect.top;
    // X refuses windows of zero width or height, so an empty or inverted rectangle is given as one
    // pixel. The same clamp stands wherever a size goes to the server.
    hints.width = std::max<LONG>(1, w->rect.right - w->rect.left);
    hints.height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
    XSetWMNormalHints(c.display, ::Window(w->xid), &hints);
}

// The window of ours an X window belongs to.
Window* FindByX(State& s, ::Window xid) {
    // Host windows also carry an xid but are skipped, as their events are not ours to handle. The
    // clipboard window is not in this table, so it is not found here either.
    for (auto& [id, w] : s.windows)
        if (w->xid == xid && !w->foreign) return w.get();
    return nullptr;
}

// Both cases of a letter give the same code: 'a' and 'A' both yield 0x41, and F5 yields 0x70 + 4 =
// 0x74. A result of 0 means that no key code is known, and Pump then tries to deliver the key as a
// character.
int VirtualKey(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return int('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return int('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return int('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F12) return 0x70 + int(sym - XK_F1);
    switch (sym) {
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
        return VK_MENU;
    case XK_Return:
        return VK_RETURN;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_Tab:
        return VK_TAB;
    case XK_BackSpace:
        return VK_BACK;
    case XK_Delete:
        return VK_DELETE;
    case XK_space:
        return VK_SPACE;
    case XK_Left:
        return VK_LEFT;
    case XK_Right:
        return VK_RIGHT;
    case XK_Up:
        return VK_UP;
    case XK_Down:
        return VK_DOWN;
    default:
        return 0;
    }
}

// Sends a message of five longs with an empty event mask, which makes the server deliver it to the
// client that created the target window. The flush matters because a drag source waits for these
// replies.
void SendClient(Connection& c, ::Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = c.display;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(c.display, to, False, NoEventMask, &e);
    XFlush(c.display);
}

// The value of one hex digit in either case, or -1, which ParseUriList takes as a broken escape.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// UTF-8 to UTF-16; false for a malformed sequence.
bool Utf16(const std::string& in, std::u16string& out) {
    for (size_t i = 0; i < in.size();) {
        // The lead byte gives the top bits of the character and the number of continuation bytes.
        // A stray continuation byte matches none of the patterns and fails the whole text.
        const uint8_t b = uint8_t(in[i]);
        uint32_t c = 0;
        int more = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            more = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            more = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            more = 3;
        } else {
            return false;
        }
        // The last continuation byte, at i + more, must lie inside the string: E2 82 alone has i =
        // 0, more = 2 and size 2, so 2 >= 2 rejects it. For a single byte more is 0 and the test
        // cannot fire.
        if (i + size_t(more) >= in.size() + (more ? 0 : 1) && more) return false;
        for (int k = 1; k <= more; ++k) {
            const uint8_t n = uint8_t(in[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        // The smallest character each length may encode. C0 AF decodes to 0x2F, below 0x80, and is
        // refused as an overlong form. Surrogates, values above 0x10FFFF and the null character
        // are refused too, so accepted text holds no embedded terminator.
        const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[more] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) || c == 0) return false;
        i += size_t(more) + 1;
        if (c >= 0x10000) {
            // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper ten bits 0x3D give
            // D83D and whose lower ten bits 0x200 give DE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return true;
}

// The most data put into one property, in bytes. Anything larger goes out in INCR pieces of this
// size: 200000 bytes make three full pieces, one of 3392 bytes, and the empty one that ends it.
constexpr size_t IncrPiece = 65536;

// Turns clipboard text, kept as raw UTF-16 bytes with a terminator, into UTF-8 for other programs.
// It stops at the first null unit, so the terminator and what follows are not sent, and an odd
// last byte is dropped.
std::string Utf8OfUnits(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    const size_t end = units.find(u'\0');
    if (end != std::u16string::npos) units.resize(end);
    return Utf8(units);
}

// Named formats are offered to other programs under an atom of the same name, created if need be.
// A format without a name gives 0, and the list of targets leaves it out.
Atom AtomOfFormat(Connection& c, UINT format) {
    const std::u16string name = ClipboardFormatName(format);
    return name.empty() ? Atom(0) : XInternAtom(c.display, Utf8(name).c_str(), False);
}

// Answers one request for the clipboard (or refuses it with property None).
void Serve(Connection& c, const XSelectionRequestEvent& r) {
    XEvent n{};
    n.xselection.type = SelectionNotify;
    n.xselection.requestor = r.requestor;
    n.xselection.selection = r.selection;
    n.xselection.target = r.target;
    n.xselection.time = r.time;
    // Zero means refused. It is replaced only once a property has been written, so an unknown
    // target gets an answer instead of leaving the requestor waiting.
    n.xselection.property = 0;
    // Old clients may leave the property out; by the selection convention the target's atom then
    // names the property.
    const Atom property = r.property ? r.property : r.target;
    const auto content = ClipboardSnapshot();
    if (r.target == c.targets) {
        // The list of what can be asked for: TARGETS itself, UTF8_STRING when there is Unicode
        // text, and the atom of each named format in the store.
        std::vector<Atom> list{c.targets};
        for (const auto& [format, bytes] : content) {
            if (format == CF_UNICODETEXT) list.push_back(c.utf8);
            if (Atom a = AtomOfFormat(c, format)) list.push_back(a);
        }
        XChangeProperty(c.display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list.data()), int(list.size()));
        n.xselection.property = property;
    } else {
        std::string data;
        bool found = false;
        for (const auto& [format, bytes] : content) {
            // Only the UTF-8 target is converted. A format asked for by its own atom is handed
            // over as the bytes stored.
            if (r.target == c.utf8 && format == CF_UNICODETEXT) {
                data = Utf8OfUnits(bytes);
                found = true;
            } else if (r.target == AtomOfFormat(c, format)) {
                data = bytes;
                found = true;
            }
        }
        if (found) {
            if (data.size() > IncrPiece) {
                long size = long(data.size());
                // Must come before the notification below: the requestor deletes the property when
                // it is ready, and without this mask no PropertyNotify would reach
                // ContinueOutgoing to send the first piece.
                XSelectInput(c.display, r.requestor, PropertyChangeMask);
                XChangeProperty(c.display, r.requestor, property, c.incr, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&size), 1);
                // No data has gone out yet. The property holds only the total size under the INCR
                // type, and the pieces start from offset 0 when the requestor deletes it.
                c.outgoing.push_back({r.requestor, property, r.target, std::move(data), 0});
            } else {
                XChangeProperty(c.display, r.requestor, property, r.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
            }
            n.xselection.property = property;
        }
    }
    // Sent after the property is written, since the requestor reads the property as soon as this
    // arrives.
    XSendEvent(c.display, r.requestor, False, NoEventMask, &n);
    XFlush(c.display);
}

// The next piece of an INCR transfer once the requestor deleted the last one.
bool ContinueOutgoing(Connection& c, const XPropertyEvent& p) {
    // Our own writes to the property are reported as well, as new values; only a deletion shows
    // that the requestor is ready for more.
    if (p.state != PropertyDelete) return false;
    for (auto it = c.outgoing.begin(); it != c.outgoing.end(); ++it) {
        if (it->requestor != p.window || it->property != p.atom) continue;
        // After the last real piece nothing is left and n is 0, so one more deletion is answered
        // with an empty property. Data of exactly 65536 bytes does not get here, as Serve sends it
        // whole.
        const size_t n = std::min(IncrPiece, it->data.size() - it->offset);
        XChangeProperty(c.display, it->requestor, it->property, it->type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(it->data.data() + it->offset), int(n));
        it->offset += n;
        if (n == 0) c.outgoing.erase(it); // the empty piece ends it
        XFlush(c.display);
        // One deletion earns one piece. The loop must not go on from here either, because the
        // erase may have invalidated the iterator.
        return true;
    }
    return false;
}

// Waits up to the deadline for an event of the clipboard window matching the predicate.
bool WaitClipEvent(Connection& c, XEvent& out, int type, Atom atom, int64_t ms) {
    struct Want {
        ::Window window;
        int type;
        Atom atom;
    } want{c.clipWindow, type, atom};
    // Xlib runs this over its queued events, and it must not call Xlib itself. Events that do not
    // match stay queued in order for Pump, so input that arrives during a clipboard transfer is
    // kept.
    auto predicate = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const Want& w = *reinterpret_cast<Want*>(arg);
        if (e->xany.window != w.window || e->type != w.type) return False;
        if (w.type == PropertyNotify)
            return e->xproperty.atom == w.atom && e->xproperty.state == PropertyNewValue;
        return True;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The queue is looked at before the time is, so a wait of 0 ms is a single check without
        // sleeping. Receive uses that to drain old notices.
        if (XCheckIfEvent(c.display, &out, predicate, reinterpret_cast<XPointer>(&want))) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(c.display), POLLIN, 0};
        // Sleeps in slices of at most 50 ms, then looks at the queue and the remaining time again.
        // Events of other windows may also wake it, which costs only another turn.
        poll(&fd, 1, int(std::min<int64_t>(left.count(), 50)));
    }
}

// One target of the clipboard's owner, INCR included; false when it did not come as bytes of the
// expected type.
bool Receive(Connection& c, Atom target, std::string& data) {
    // Clears what an earlier transfer may have left, so that an old value is not read as the
    // answer to this request.
    XDeleteProperty(c.display, c.clipWindow, c.clipProperty);
    XConvertSelection(c.display, c.clipboard, target, c.clipProperty, c.clipWindow, CurrentTime);
    XFlush(c.display);
    XEvent e;
    // A property of 0 is the owner's refusal. An owner that does not answer holds this thread up
    // for 2 seconds for each target asked.
    if (!WaitClipEvent(c, e, SelectionNotify, 0, 2000) || e.xselection.property == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* bytes = nullptr;
    // The length counts four-byte units, so 1 << 24 allows 64 MiB. Passing True deletes the
    // property once it has been read to the end, which in an INCR transfer is also the signal to
    // the owner to write the next piece.
    if (XGetWindowProperty(c.display, c.clipWindow, c.clipProperty, 0, 1 << 24, True, AnyPropertyType, &type,
                           &format, &count, &after, &bytes) != Success)
        return false;
    if (type == c.incr) {
        if (bytes) XFree(bytes);
        // The notice of the INCR property itself came before this read: drop it.
        while (WaitClipEvent(c, e, PropertyNotify, c.clipProperty, 0)) {
        }
        XFlush(c.display);
        data.clear();
        for (;;) {
            if (!WaitClipEvent(c, e, PropertyNotify, c.clipProperty, 2000)) return false; // cut off
            bytes = nullptr;
            if (XGetWindowProperty(c.display, c.clipWindow, c.clipProperty, 0, 1 << 24, True, AnyPropertyType,
                                   &type, &format, &count, &after, &bytes) != Success)
                return false;
            XFlush(c.display);
            if (type == 0) continue; // already taken
            // Every piece must have the target's type and come as bytes. A piece of another kind
            // gives up the whole transfer, though its buffer is freed first.
            const bool ok = type == target && format == 8;
            if (ok && count) data.append(reinterpret_cast<const char*>(bytes), count);
            if (bytes) XFree(bytes);
            if (!ok) return false;
            // The empty piece marks the end, so only a transfer that was finished counts as
            // received. The 2 second limit applies to each piece, not to the total.
            if (count == 0) return true;
        }
    }
    const bool ok = bytes && type == target && format == 8;
    if (ok) data.assign(reinterpret_cast<const char*>(bytes), count);
    if (bytes) XFree(bytes);
    return ok;
}

// Under the lock: the surface's top-left corner is at (x, y) of the root now. A top-level
// window takes it as its place; one embedded in a host's window moves the host's rectangle
// under it.
void PlaceSurface(State& s, Window* w, int x, int y) {
    Window* parent = Find(s, w->parent);
    // Picks the rectangle to correct: the host's when the surface is embedded in one, otherwise
    // the window's own.
    RECT& r = parent && parent->foreign ? parent->rect : w->rect;
    if (parent && !parent->foreign) return;
    // How far the surface has moved. With a host at left 200, the window at 5 inside it and the
    // server reporting 230, dx is 230 - 5 - 200 = 25, so the host moves to 225. Both edges shift
    // alike, so the size stays.
    const LONG dx = x - (parent ? w->rect.left : 0) - r.left, dy = y - (parent ? w->rect.top : 0) - r.top;
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// A grab the server refuses now (another client holds one, as a window manager does for a
// moment around a click) is asked for again with the next events.
void TryGrab(Connection& c) {
    if (!c.grabWanted || c.grabbed) return;
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask;
    // The True asks that events over our own windows go to those windows as usual; only what
    // happens elsewhere is reported to the grabbing pop-up.
    if (XGrabPointer(c.display, c.grabWanted, True, mask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) != GrabSuccess)
        return;
    XGrabKeyboard(c.display, c.grabWanted, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    c.grabbed = c.grabWanted;
    XFlush(c.display);
}

// Under the lock: the front pop-up shown holds the pointer and the keys (its events and those
// of our other windows come as usual, the rest to it); none holds them while none is shown.
void UpdateGrab(State& s, Connection& c) {
    ::Window want = 0;
    // The order is front first, so the first match is the front pop-up. It counts only once its X
    // window is override-redirect, which OnShow arranges before it calls here.
    for (HWND h : s.zorder) {
        Window* w = Find(s, h);
        if (w && w->popup && w->xPopup && w->xid && !w->foreign && w->visible && !w->iconic) {
            want = ::Window(w->xid);
            break;
        }
    }
    // The old grab is given up before a new one is asked for. When the wanted window already holds
    // it, nothing is released and TryGrab returns at once.
    if (c.grabbed && c.grabbed != want) {
        XUngrabPointer(c.display, CurrentTime);
        XUngrabKeyboard(c.display, CurrentTime);
        c.grabbed = 0;
        XFlush(c.display);
    }
    c.grabWanted = want;
    TryGrab(c);
}

} // namespace

// Asks the server where the surface's corner lies on the root and corrects our rectangle, since a
// host or window manager can move it without our doing. The state lock must be held, and off the X
// thread the rectangles stay as they were.
void RefreshScreenOrigin(State& s, Window* w) {
    Connection* c = Mine();
    Window* surface = w ? SurfaceWindow(s, w) : nullptr;
    if (!c || !surface || !surface->xid || surface->foreign || surface->parentGone) return;
    int x = 0, y = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(c->display, ::Window(surface->xid), c->root, 0, 0, &x, &y, &child))
        PlaceSurface(s, surface, x, y);
}

bool WarpPointer(int x, int y) {
    Connection* c = Mine();
    if (!c) return false;
    XWarpPointer(c->display, 0, c->root, 0, 0, 0, 0, x, y);
    XFlush(c->display);
    return true;
}

// Takes a system cursor id, or an image with an optional mask; with neither, the windows go back
// to the pointer they inherit. It locks the state itself, so the caller must not hold the lock.
void ShowCursor(int systemId, int width, int height, int hotX, int hotY, const uint32_t* color,
                const uint32_t* mask) {
    Connection* c = Mine();
    if (!c) return;
    Cursor cursor = 0;
    if (systemId) {
        static const std::pair<int, unsigned> shapes[] = {
            {32512, 68},  {32513, 152}, {32514, 150}, {32515, 34}, {32642, 14}, {32643, 12},
            {32644, 108}, {32645, 116}, {32646, 52},  {32648, 0},  {32649, 60}};
        // The shape used for an id that the table does not list.
        unsigned shape = 68;
        for (const auto& [id, font] : shapes)
            if (id == systemId) shape = font;
        cursor = XCreateFontCursor(c->display, shape);
    } else if (color && width > 0 && height > 0) {
        // Bitmap rows have one bit for a pixel and are padded to whole bytes: a width of 20 gives
        // 27 / 8 = 3 bytes.
        const int stride = (width + 7) / 8;
        std::vector<char> source(size_t(stride) * size_t(height)), visible(source.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = color[y * width + x];
                // With a mask, a pixel shows where the mask's colour is zero; without one, where
                // its alpha is at least 128.
                const bool shown = mask ? (mask[y * width + x] & 0xFFFFFF) == 0 : (p >> 24) >= 128;
                // The cursor has two colours only, so each pixel is judged by weighted brightness:
                // pure red gives 76 and turns black, pure green gives 153 and turns white.
                const uint32_t luminance = (((p >> 16) & 255) * 3 + ((p >> 8) & 255) * 6 + (p & 255)) / 10;
                // Bits fill each byte from the lowest up, as XCreateBitmapFromData expects. The
                // pixel at x = 10 is bit 2 of byte 1.
                if (shown) visible[size_t(y * stride + x / 8)] |= char(1 << (x % 8));
                if (shown && luminance < 128) source[size_t(y * stride + x / 8)] |= char(1 << (x % 8));
            }
        Pixmap src =
            XCreateBitmapFromData(c->display, c->root, source.data(), unsigned(width), unsigned(height));
        Pixmap msk =
            XCreateBitmapFromData(c->display, c->root, visible.data(), unsigned(width), unsigned(height));
        XColor black{}, white{};
        white.red = white.green = white.blue = 0xFFFF;
        // Set bits of the source are drawn in the first colour, black, and the other visible ones
        // in white. The server no longer needs the two bitmaps once the cursor is made, so they
        // are freed right away.
        cursor = XCreatePixmapCursor(c->display, src, msk, &black, &white, unsigned(std::max(0, hotX)),
                                     unsigned(std::max(0, hotY)));
        XFreePixmap(c->display, src);
        XFreePixmap(c->display, msk);
    }
    State& s = GetState();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        for (auto& [id, w] : s.windows) {
            if (!w->xid || w->foreign) continue;
            if (cursor)
                XDefineCursor(c->display, ::Window(w->xid), cursor);
            else
                XUndefineCursor(c->display, ::Window(w->xid));
        }
    }
    // The old cursor is released only after the windows have been given the new one.
    if (c->cursor) XFreeCursor(c->display, c->cursor);
    c->cursor = cursor;
    XFlush(c->display);
}

// Only claims ownership; no data is sent. Other programs then ask the clipboard window, and Pump
// answers each request through Serve from the store as it is at that time.
void ClaimClipboard() {
    Connection* c = Mine();
    if (!c) return;
    XSetSelectionOwner(c->display, c->clipboard, c->clipWindow, CurrentTime);
    XFlush(c->display);
}

void FetchClipboard() {
    Connection* c = Mine();
    if (!c) return;
    const ::Window owner = XGetSelectionOwner(c->display, c->clipboard);
    // Without an owner there is nothing to fetch, and when we own the selection the store already
    // has the content. Asking ourselves would also wait in vain, as Pump does not run meanwhile.
    if (owner == 0 || owner == c->clipWindow) return;
    // What is asked for is what this program knows: text and its registered formats.
    std::vector<std::pair<UINT, std::string>> content;
    std::string bytes;
    const auto names = ClipboardFormatNames();
    if (Receive(*c, c->utf8, bytes)) {
        std::u16string units;
        if (Utf16(bytes, units)) {
            // The text arrives without a terminator, and Utf16 refuses embedded nulls, so this is
            // the only one. It is counted in the stored bytes.
            units.push_back(u'\0');
            content.emplace_back(CF_UNICODETEXT,
                                 std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2));
        }
    }
    for (const auto& [format, name] : names) {
        const Atom a = XInternAtom(c->display, Utf8(name).c_str(), False);
        if (Receive(*c, a, bytes)) content.emplace_back(format, bytes);
    }
    // When nothing could be received, the store keeps what it had.
    if (!content.empty()) ClipboardReplace(content);
}

std::vector<std::u16string> ParseUriList(const char* data, size_t size) {
    std::vector<std::u16string> files;
    std::string text(data, size);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, 7, "file://") != 0) continue; // only local files
        std::string rest = line.substr(7);
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) continue;
        const std::string host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") continue; // another machine's file
        std::string path;
        bool ok = true;
        for (size_t i = slash; i < rest.size() && ok; ++i) {
            if (rest[i] != '%') {
                path.push_back(rest[i]);
                continue;
            }
            // Both digits must be present, so "%4" at the end of the line fails. "%00" is refused
            // too, because a path cannot contain a null.
            const int hi = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
            const int lo = i + 2 < rest.size() ? HexDigit(rest[i + 2]) : -1;
            if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
                ok = false;
                break;
            }
            // Escapes give bytes, not characters: %C3%A9 becomes two bytes that only the later
            // UTF-8 decoding turns into one letter.
            path.push_back(char(hi * 16 + lo));
            i += 2;
        }
        std::u16string name;
        if (ok && Utf16(path, name) && !name.empty()) files.push_back(name);
    }
    return files;
}

// True on every thread while a connection is open; IsXThread is the narrower question whether the
// caller may use it.
bool Active() {
    return Current.load(std::memory_order_acquire) != nullptr;
}

bool IsXThread() {
    return Mine() != nullptr;
}

// Makes an X window for a free top-level window only. A window inside a host gets its own through
// OnReparent.
void OnCreate(State& s, Window* w) {
    Connection* c = Mine();
    if (!c || w->parent || w->foreign) return;
    const unsigned width = unsigned(std::max<LONG>(1, w->rect.right - w->rect.left));
    const unsigned height = unsigned(std::max<LONG>(1, w->rect.bottom - w->rect.top));
    ::Window xw = XCreateSimpleWindow(c->display, c->root, w->rect.left, w->rect.top, width, height, 0, 0, 0);
    // Set before the calls below, because OnTitle and OnOwner return without doing anything while
    // xid is 0.
    w->xid = xw;
    XSelectInput(c->display, xw,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask | LeaveWindowMask);
    XSetWMProtocols(c->display, xw, &c->deleteWindow, 1);
    // The drag-and-drop protocol version we announce. It is held in an Atom because a format 32
    // property is read as longs.
    Atom version = 5;
    XChangeProperty(c->display, xw, c->xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
    OnTitle(s, w);
    SetStates(*c, w);
    // The window draws its own caption and frame (it has no system caption): a window manager
    // adds none, so the window is as large on the screen as it is laid out.
    const Atom motif = XInternAtom(c->display, "_MOTIF_WM_HINTS", False);
    long decorations[5] = {2, 0, 0, 0, 0}; // the decorations field given, and none
    XChangeProperty(c->display, xw, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(decorations), 5);
    SetPlacementHints(*c, w);
    if (w->owner) OnOwner(s, w);
    // Mapped last, so that the title, hints and owner are already there when a window manager
    // first looks at the window.
    if (w->visible) XMapWindow(c->display, xw);
    XFlush(c->display);
}

void OnDestroy(State& s, Window* w) {
    Connection* c = Mine();
    if (!c || !w->xid || w->foreign) return;
    XDestroyWindow(c->display, ::Window(w->xid));
    XFlush(c->display);
    // Cleared before the grab is worked out again, so that the destroyed window cannot be chosen.
    // Events still queued for it then match no window and are dropped by Pump.
    w->xid = 0;
    UpdateGrab(s, *c);
}

void OnShow(State& s, Window* w) {
    Connection* c = Mine();
    if (!c || w->foreign) return;
    // A window taken out of a host's window has no X window until it is shown again.
    if (!w->xid && !w->parent && w->visible) OnCreate(s, w);
    if (!w->xid) return;
    Window* parent = Find(s, w->parent);
    const bool hostMaps = parent && parent->foreign && w->hostMaps;
    if (w->visible && !w->iconic) {
        if (!w->parent && w->popup != w->xPopup) {
            // No window manager places or frames it: it stands where it was put.
            XSetWindowAttributes a{};
            // Changed before the map request below, since the server decides at mapping time
            // whether the window manager gets a say.
            a.override_redirect = w->popup ? True : False;
            XChangeWindowAttributes(c->display, ::Window(w->xid), CWOverrideRedirect, &a);
            w->xPopup = w->popup;
        }
        // A top-level window shown comes in front, as ShowWindow brings it.
        if (!w->parent)
            XMapRaised(c->display, ::Window(w->xid));
        else if (!hostMaps)
            XMapWindow(c->display, ::Window(w->xid));
    } else {
        // A minimised window is unmapped just like a hidden one.
        XUnmapWindow(c->display, ::Window(w->xid));
    }
    XFlush(c->display);
    // After the map or unmap request, because the server grants a grab only to a window that can
    // be seen. Hiding the front pop-up passes the grab to the next one or releases it.
    if (!w->parent) UpdateGrab(s, *c);
}

void OnGeometry(State&, Window* w) {
    Connection* c = Mine();
    if (!c || !w->xid) return;
    if (w->foreign) {
        // A host's window resized for the editor (the fallback of a refused size request).
        XResizeWindow(c->display, ::Window(w->xid), unsigned(std::max<LONG>(1, w->rect.right - w->rect.left)),
                      unsigned(std::max<LONG>(1, w->rect.bottom - w->rect.top)));
        XFlush(c->display);
        return;
    }
    if (!w->parent) SetPlacementHints(*c, w);
    // A top-level rectangle is in screen coordinates and a child's is relative to its parent,
    // which is also how the server reads the position, so neither needs converting.
    XMoveResizeWindow(c->display, ::Window(w->xid), w->rect.left, w->rect.top,
                      unsigned(std::max<LONG>(1, w->rect.right - w->rect.left)),
                      unsigned(std::max<LONG>(1, w->rect.bottom - w->rect.top)));
    XFlush(c->display);
}

void OnTitle(State&, Window* w) {
    Connection* c = Mine();
    if (!c || !w->xid || w->foreign) return;
    const std::string title = Utf8(w->title);
    // The title is stored twice: as UTF-8 for window managers that read _NET_WM_NAME, and below as
    // the older WM_NAME.
    XChangeProperty(c->display, ::Window(w->xid), c->netWmName, c->utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    XStoreName(c->display, ::Window(w->xid), title.c_str());
    XFlush(c->display);
}

// The X window of a window embedded into a host's: made directly inside the host's window with
// the parent's depth and visual, no background (the back buffer paints it all) and
// _XEMBED_INFO {version 0, flags 0} in the same flush, so that an embedder that looks at the
// CreateNotify finds it. No _XEventProc: our own connection reads the window's events.
void CreateEmbedded(Connection& c, Window* w, ::Window parent) {
    const unsigned width = unsigned(std::max<LONG>(1, w->rect.right - w->rect.left));
    const unsigned height = unsigned(std::max<LONG>(1, w->rect.bottom - w->rect.top));
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | StructureNotifyMask | LeaveWindowMask;
    // Placed at the host window's top-left corner, whatever the position in the rectangle; only
    // the size is taken from it.
    const ::Window xw = XCreateWindow(c.display, parent, 0, 0, width, height, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWBackPixmap | CWEventMask, &a);
    long info[2] = {0, 0};
    XChangeProperty(c.display, xw, c.xembedInfo, c.xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(info), 2);
    XFlush(c.display);
    w->xid = xw;
    w->embeddedX = true;
    w->parentGone = false;
    // With hostMaps set, mapping is left to the host, and OnShow keeps to the same rule.
    if (w->visible && !w->hostMaps) XMapWindow(c.display, xw);
    XFlush(c.display);
}

void OnReparent(State& s, Window* w) {
    Connection* c = Mine();
    if (!c || w->foreign) return;
    Window* parent = Find(s, w->parent);
    if (parent && parent->foreign) {
        // Every embedding makes a new X window inside the host's.
        if (w->xid && !w->parentGone) XDestroyWindow(c->display, ::Window(w->xid));
        // Forgotten whether or not it was destroyed here: when the host took the window down, the
        // id names nothing any more.
        w->xid = 0;
        CreateEmbedded(*c, w, ::Window(parent->xid));
        return;
    }
    if (w->embeddedX) {
        // Out of the host's window: its X window goes (unless the host took it with its own).
        if (w->xid && !w->parentGone) XDestroyWindow(c->display, ::Window(w->xid));
        XFlush(c->display);
        w->xid = 0;
        w->embeddedX = false;
        // A hidden window gets no new X window yet; OnShow makes it when the window is next shown.
        // One that moved under another parent ends at the xid test below.
        if (!parent) {
            if (w->visible) OnCreate(s, w); // a shown free window again
            return;
        }
    }
    if (!w->xid) return;
    if (parent && parent->xid) {
        XReparentWindow(c->display, ::Window(w->xid), ::Window(parent->xid), w->rect.left, w->rect.top);
    } else {
        // Back on the root, the position has to be in screen coordinates.
        const POINT o = ScreenOrigin(s, w);
        XReparentWindow(c->display, ::Window(w->xid), c->root, o.x, o.y);
    }
    if (w->visible) XMapWindow(c->display, ::Window(w->xid));
    XFlush(c->display);
}

void OnOwner(State& s, Window* w) {
    Connection* c = Mine();
    if (!c || !w->xid || w->foreign) return;
    Window* owner = Find(s, w->owner);
    ::Window over = owner ? ::Window(SurfaceWindow(s, owner)->xid) : 0;
    // The owner may sit inside a host's window: its top-level X window is the one to stand over.
    while (over) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        // A failed query, as for a window that is already gone, ends the climb with no window, and
        // the hint is then removed instead of set.
        if (!XQueryTree(c->display, over, &root, &parent, &children, &n)) {
            over = 0;
            break;
        }
        // Xlib allocates the list of children on each step, though only the parent is wanted here.
        if (children) XFree(children);
        if (parent == root) break;
        over = parent;
    }
    if (over)
        XSetTransientForHint(c->display, ::Window(w->xid), over);
    else
        XDeleteProperty(c->display, ::Window(w->xid), XA_WM_TRANSIENT_FOR);
    XFlush(c->display);
}

void Present(State&, Window* w, const RECT& rect) {
    Connection* c = Mine();
    if (!c || !w->xid || w->screen.empty()) return;
    // Clips to the back buffer, so that a rectangle reaching past it does not read outside its
    // memory. One that is empty after clipping sends nothing.
    const int left = std::max<int>(0, rect.left), top = std::max<int>(0, rect.top);
    const int right = std::min<int>(w->screenWidth, rect.right),
              bottom = std::min<int>(w->screenHeight, rect.bottom);
    if (right <= left || bottom <= top) return;
    // Wraps the back buffer without copying it: 32 bits for a pixel and rows of width times 4
    // bytes, so a width of 200 gives 800.
    XImage* image = XCreateImage(c->display, c->visual, unsigned(c->depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(w->screen.data()), unsigned(w->screenWidth),
                                 unsigned(w->screenHeight), 32, w->screenWidth * 4);
    if (!image) return;
    XPutImage(c->display, ::Window(w->xid), c->gc, image, left, top, left, top, unsigned(right - left),
              unsigned(bottom - top));
    image->data = nullptr; // the screen stays ours
    XDestroyImage(image);
    XFlush(c->display);
}

// Handles the events that have arrived and returns when none is left; it does not wait. The state
// lock must not be held, as it is taken here for each event.
void Pump() {
    Connection* c = Mine();
    if (!c) return;
    TryGrab(*c);
    while (XPending(c->display)) {
        XEvent e;
        XNextEvent(c->display, &e);
        // Selection and property events must be dealt with before the lookup below: they concern
        // the clipboard window or a requestor's window, neither of which is in our table, and
        // would be dropped there.
        if (e.type == SelectionRequest) {
            if (e.xselectionrequest.selection == c->clipboard) Serve(*c, e.xselectionrequest);
            continue;
        }
        if (e.type == PropertyNotify) {
            ContinueOutgoing(*c, e.xproperty);
            continue;
        }
        if (e.type == SelectionClear) continue; // another program owns it now; fetched on opening
        State& s = GetState();
        HWND hwnd = nullptr;
        POINT screen{0, 0};
        bool outside = false;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            Window* w = FindByX(s, e.xany.window);
            if (!w) continue;
            // The handle is kept, not the pointer: once the lock is released the window can be
            // destroyed, so later steps look it up again.
            hwnd = w->handle;
            // A button reported to the pop-up's grab outside it is outside every window of ours
            // (ours get their own events).
            if ((e.type == ButtonPress || e.type == ButtonRelease) && c->grabbed &&
                e.xbutton.window == c->grabbed && !e.xany.send_event)
                outside = e.xbutton.x < 0 || e.xbutton.y < 0 || e.xbutton.x >= w->rect.right - w->rect.left ||
                          e.xbutton.y >= w->rect.bottom - w->rect.top;
            // The server's own screen position: the host may have moved or reparented its
            // window since we last looked. An event another program sent carries the root
            // position it wrote: only its window position is taken.
            const POINT o = ScreenOrigin(s, w);
            if (e.xany.send_event && (e.type == ButtonPress || e.type == ButtonRelease)) {
                screen = {o.x + e.xbutton.x, o.y + e.xbutton.y};
            } else if (e.xany.send_event && e.type == MotionNotify) {
                screen = {o.x + e.xmotion.x, o.y + e.xmotion.y};
            } else if (e.type == ButtonPress || e.type == ButtonRelease) {
                screen = {e.xbutton.x_root, e.xbutton.y_root};
                // The root position less the position in the window is the window's corner: a
                // click at root 540 and window 40 puts the left edge at 500. Every click and
                // movement so corrects our rectangles.
                PlaceSurface(s, w, e.xbutton.x_root - e.xbutton.x, e.xbutton.y_root - e.xbutton.y);
            } else if (e.type == MotionNotify) {
                screen = {e.xmotion.x_root, e.xmotion.y_root};
                PlaceSurface(s, w, e.xmotion.x_root - e.xmotion.x, e.xmotion.y_root - e.xmotion.y);
            }
        }
        // From here the lock is free, except where a case takes it again. The input calls can lead
        // to window procedures, which must not run under it.
        switch (e.type) {
        case DestroyNotify: {
            // The host destroyed its window with ours inside: nothing of it is left to destroy.
            std::lock_guard<std::mutex> guard(s.lock);
            Window* w = Find(s, hwnd);
            if (w && w->embeddedX && w->xid == e.xdestroywindow.window) {
                w->xid = 0;
                w->parentGone = true;
            }
            break;
        }
        case Expose: {
            // Expose gives a position and size while RECT holds edges: x = 10 with width 20 gives
            // the right edge 30.
            RECT r{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height};
            InvalidateRect(hwnd, &r, FALSE);
            break;
        }
        case MotionNotify:
            InputPointerOver(hwnd, screen.x, screen.y);
            break;
        case ButtonPress:
        case ButtonRelease: {
            if (outside) {
                if (e.type == ButtonPress) InputPressOutside();
                break;
            }
            // The pointer is moved first, so that the button counts at the place of this event and
            // not at that of the last movement.
            InputPointerOver(hwnd, screen.x, screen.y);
            const unsigned b = e.xbutton.button;
            if (b == Button4 || b == Button5) {
                // X reports each wheel step as a press and a release of button 4 or 5; counting
                // only the press keeps it one step.
                if (e.type == ButtonPress) Win32InputMouseWheel(b == Button4 ? WHEEL_DELTA : -WHEEL_DELTA);
            } else if (b >= 1 && b <= 3) {
                // X numbers left, middle and right as 1, 2 and 3; here they become 0, 2 and 1.
                Win32InputMouseButton(b == 1 ? 0 : b == 3 ? 1 : 2, e.type == ButtonPress);
            }
            break;
        }
        case KeyPress:
        case KeyRelease: {
            char text[8] = {};
            KeySym sym = 0;
            // Shift is already applied to both results, so a shifted digit may come as a
            // punctuation sign that VirtualKey does not know and then goes on as a character.
            const int n = XLookupString(&e.xkey, text, sizeof(text), &sym, nullptr);
            const int vk = VirtualKey(sym);
            // Known keys report press and release. Others give one character on the press alone;
            // the byte is Latin-1, whose values equal the UTF-16 units, so E9 becomes U+00E9.
            // Control codes below 32 are left out.
            if (vk)
                Win32InputKey(vk, e.type == KeyPress);
            else if (e.type == KeyPress && n == 1 && uint8_t(text[0]) >= 32)
                Win32InputChar(char16_t(uint8_t(text[0])));
            break;
        }
        case ClientMessage: {
            const Atom type = e.xclient.message_type;
            const ::Window xw = e.xclient.window;
            if (type == c->protocols && Atom(e.xclient.data.l[0]) == c->deleteWindow) {
                // The close button only posts a request; the window's own procedure decides what
                // happens to it.
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
            } else if (type == c->xdndEnter) {
                c->dragSource = ::Window(e.xclient.data.l[0]);
                c->dragAccepted = false;
            } else if (type == c->xdndPosition && ::Window(e.xclient.data.l[0]) == c->dragSource) {
                // The root position comes packed in one number, x in the upper 16 bits: 0x012C00C8
                // is x = 300, y = 200.
                const int rx = int((e.xclient.data.l[2] >> 16) & 0xFFFF),
                          ry = int(e.xclient.data.l[2] & 0xFFFF);
                int cx = 0, cy = 0;
                ::Window child = 0;
                XTranslateCoordinates(c->display, c->root, xw, rx, ry, &cx, &cy, &child);
                {
                    std::lock_guard<std::mutex> guard(s.lock);
                    Window* w = Find(s, hwnd);
                    const POINT o = w ? ScreenOrigin(s, w) : POINT{0, 0};
                    // Converted through the window, not taken from the root directly, so that the
                    // point agrees with the window manager's own rectangles. The drop later uses
                    // this last point.
                    c->dragPoint = {o.x + cx, o.y + cy};
                    Window* target = WindowAtLocked(s, c->dragPoint);
                    // The deepest window need not accept files itself; the nearest ancestor that
                    // does is enough.
                    while (target && !target->acceptFiles)
                        target = Find(s, target->parent);
                    c->dragAccepted = target != nullptr;
                }
                // Every position message is answered, also with a refusal, since the source waits
                // for the status before it sends the next one.
                SendClient(*c, c->dragSource, c->xdndStatus, long(xw), c->dragAccepted ? 1 : 0, 0, 0,
                           c->dragAccepted ? long(c->xdndActionCopy) : 0);
            } else if (type == c->xdndLeave) {
                c->dragSource = 0;
            } else if (type == c->xdndDrop && ::Window(e.xclient.data.l[0]) == c->dragSource) {
                // The file list is requested with the drop's own timestamp and arrives later as
                // SelectionNotify, where the drag is finished. A refused drop is finished at once.
                if (c->dragAccepted)
                    XConvertSelection(c->display, c->xdndSelection, c->uriList, c->dropProperty, xw,
                                      Time(e.xclient.data.l[2]));
                else
                    SendClient(*c, c->dragSource, c->xdndFinished, long(xw), 0, 0, 0, 0);
                XFlush(c->display);
            }
            break;
        }
        case SelectionNotify: {
            if (e.xselection.selection != c->xdndSelection || !c->dragSource) break;
            bool dropped = false;
            // A source that could not supply the list answers with no property; dropped then stays
            // false and the drag still ends properly.
            if (e.xselection.property == c->dropProperty) {
                Atom type = 0;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(c->display, e.xselection.requestor, c->dropProperty, 0, 1 << 20, True,
                                       AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                    data) {
                    // Only text/uri-list in bytes is taken; anything else is left.
                    if (type == c->uriList && format == 8) {
                        const auto files = ParseUriList(reinterpret_cast<const char*>(data), count);
                        if (!files.empty()) dropped = Win32InputDropFiles(c->dragPoint, files);
                    }
                    XFree(data);
                }
            }
            // Sent after the data has been read and for failures as well, because the source keeps
            // its data until it hears this.
            SendClient(*c, c->dragSource, c->xdndFinished, long(e.xselection.requestor), dropped ? 1 : 0,
                       dropped ? long(c->xdndActionCopy) : 0, 0, 0);
            c->dragSource = 0;
            break;
        }
        default:
            break;
        }
    }
}

void Wait(int64_t ms) {
    Connection* c = Mine();
    if (!c) return;
    pollfd fds[2] = {{ConnectionNumber(c->display), POLLIN, 0}, {c->wakeFd, POLLIN, 0}};
    // Xlib may already have read events into its own queue, where poll cannot see them; sleeping
    // then could leave them waiting. The call also flushes requests not sent yet.
    if (XPending(c->display)) return;
    // A negative time waits without limit, and a long one is cut so that it fits poll's int.
    const int timeout = ms < 0 ? -1 : int(std::min<int64_t>(ms, 1 << 30));
    if (poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) {
        // Reading sets the eventfd back to zero, so several wakes before this point end in one
        // return. Left unread, it would make every later poll return at once.
        uint64_t value = 0;
        (void)!read(c->wakeFd, &value, sizeof(value));
    }
}

// May be called from any thread. The eventfd keeps its count, so a wake that comes just before
// Wait starts to poll is not lost.
void Wake() {
    Connection* c = Current.load(std::memory_order_acquire);
    if (!c) return;
    const uint64_t one = 1;
    (void)!write(c->wakeFd, &one, sizeof(one));
}

bool ForeignGeometry(uintptr_t xid, RECT& rect) {
    Connection* c = Mine();
    if (!c || !xid) return false;
    XWindowAttributes a{};
    // A window that has gone fails here, and OnXError counts the error instead of ending the
    // process.
    if (!XGetWindowAttributes(c->display, ::Window(xid), &a)) return false;
    int sx = 0, sy = 0;
    ::Window child = 0;
    // The x and y among the attributes are relative to the parent, so the screen position is asked
    // for separately.
    XTranslateCoordinates(c->display, ::Window(xid), c->root, 0, 0, &sx, &sy, &child);
    rect = {sx, sy, LONG(sx + a.width), LONG(sy + a.height)};
    return true;
}

uintptr_t ForeignParent(uintptr_t xid) {
    Connection* c = Mine();
    if (!c || !xid) return 0;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(c->display, ::Window(xid), &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    // A window directly on the root has no parent as far as callers are concerned and gives 0, the
    // same as a failed query.
    return parent == root ? 0 : uintptr_t(parent);
}

std::u16string ForeignClassName(uintptr_t xid) {
    Connection* c = Mine();
    std::u16string out;
    if (!c || !xid) return out;
    XClassHint hint{};
    if (!XGetClassHint(c->display, ::Window(xid), &hint)) return out;
    std::u16string name;
    // A class name that is not valid UTF-8 gives an empty result, never a partly decoded one.
    if (hint.res_class && Utf16(hint.res_class, name)) out = name;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return out;
}

// Reports the whole X screen as a single monitor. Its work area comes from the window manager, or
// is the full screen when none is published. The lock is taken only after the server has answered.
void RefreshMonitors() {
    Connection* c = Mine();
    if (!c) return;
    const int width = DisplayWidth(c->display, c->screen), height = DisplayHeight(c->display, c->screen);
    RECT work{0, 0, width, height};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c->display, c->root, c->workArea, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (format == 32 && count >= 4) {
            const long* v = reinterpret_cast<const long*>(data);
            // The property holds position and size, as longs: 0, 30, 1920, 1050 gives the edges 0,
            // 30, 1920, 1080. A request of four values reads only the first such group.
            work = {LONG(v[0]), LONG(v[1]), LONG(v[0] + v[2]), LONG(v[1] + v[3])};
        }
        XFree(data);
    }
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.monitors = {{{0, 0, width, height}, work}};
}

} // namespace x11
} // namespace win32

using namespace win32;

bool Win32SelectX11(const char* name) {
    // A second call opens nothing, whatever name it gives; it tells the caller whether this is the
    // thread that may use the open connection.
    if (x11::Active()) return x11::IsXThread();
    Display* display = XOpenDisplay(name);
    if (!display) return false;
    auto* c = new x11::Connection;
    c->display = display;
    c->screen = DefaultScreen(display);
    c->root = RootWindow(display, c->screen);
    c->visual = DefaultVisual(display, c->screen);
    c->depth = DefaultDepth(display, c->screen);
    c->gc = DefaultGC(display, c->screen);
    c->thread = std::this_thread::get_id();
    c->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    c->netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    c->utf8 = XInternAtom(display, "UTF8_STRING", False);
    c->netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    c->above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    c->skipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    c->workArea = XInternAtom(display, "_NET_WORKAREA", False);
    c->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    c->protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    c->xdndAware = XInternAtom(display, "XdndAware", False);
    c->xdndEnter = XInternAtom(display, "XdndEnter", False);
    c->xdndPosition = XInternAtom(display, "XdndPosition", False);
    c->xdndStatus = XInternAtom(display, "XdndStatus", False);
    c->xdndLeave = XInternAtom(display, "XdndLeave", False);
    c->xdndDrop = XInternAtom(display, "XdndDrop", False);
    c->xdndFinished = XInternAtom(display, "XdndFinished", False);
    c->xdndSelection = XInternAtom(display, "XdndSelection", False);
    c->xdndActionCopy = XInternAtom(display, "XdndActionCopy", False);
    c->uriList = XInternAtom(display, "text/uri-list", False);
    c->dropProperty = XInternAtom(display, "VANDREL_DROP", False);
    c->clipboard = XInternAtom(display, "CLIPBOARD", False);
    c->targets = XInternAtom(display, "TARGETS", False);
    c->incr = XInternAtom(display, "INCR", False);
    c->clipProperty = XInternAtom(display, "VANDREL_CLIPBOARD", False);
    c->xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    // Never mapped, so never seen: it exists to own the selection and to receive converted data.
    c->clipWindow = XCreateSimpleWindow(display, c->root, -10, -10, 1, 1, 0, 0, 0);
    // Receive waits for PropertyNotify on this window during INCR transfers and would time out
    // without this mask.
    XSelectInput(display, c->clipWindow, PropertyChangeMask);
    // Published before the error handler is set, which reads it, and before RefreshMonitors, which
    // gets the connection through Mine().
    x11::Current.store(c, std::memory_order_release);
    c->previousHandler = XSetErrorHandler(&x11::OnXError);
    x11::RefreshMonitors();
    return true;
}

// Works only on the thread that opened the connection and takes the state lock itself, so the
// caller must not hold it.
void Win32CloseX11() {
    x11::Connection* c = x11::Mine();
    if (!c) return;
    {
        State& s = GetState();
        std::lock_guard<std::mutex> guard(s.lock);
        for (auto& [id, w] : s.windows) {
            // Host windows belong to other programs and are only forgotten, not destroyed.
            if (w->xid && !w->foreign) XDestroyWindow(c->display, ::Window(w->xid));
            w->xid = 0;
        }
    }
    XDestroyWindow(c->display, c->clipWindow);
    if (c->cursor) XFreeCursor(c->display, c->cursor);
    // Waits until the server has handled all requests, so that errors from the destroy calls above
    // arrive while our handler is still in place.
    XSync(c->display, False);
    // Our handler goes once nothing of ours can still report.
    const XErrorHandler current = XSetErrorHandler(c->previousHandler);
    if (current != &x11::OnXError) XSetErrorHandler(current); // a later handler stays
    // Cleared before the display is closed and the Connection deleted, so that calls made
    // afterwards find no connection.
    x11::Current.store(nullptr, std::memory_order_release);
    XCloseDisplay(c->display);
    close(c->wakeFd);
    delete c;
    Win32ResetMonitors();
}

// Gives -1 while no connection is open, which the host loop takes as a sign to stop watching the
// old descriptor.
int Win32GetX11Descriptor() {
    x11::Connection* c = x11::Current.load(std::memory_order_acquire);
    return c ? ConnectionNumber(c->display) : -1;
}

// The count is not reset when a connection closes, so a caller should compare two readings and not
// test for zero.
int32_t Win32GetX11ErrorCount() {
    return x11::ErrorCount.load();
}

bool Win32IsX11() {
    return x11::Active();
}

// Gives 0 for a dead handle and for a window without an X window of its own. For a window that
// stands for a host's, it is the host's id.
uintptr_t Win32GetX11Window(HWND hwnd) {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    win32::Window* w = Find(s, hwnd);
    return w ? w->xid : 0;
}
