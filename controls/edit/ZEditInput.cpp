// What the user does with an edit: keys, characters, the mouse, the focus and the clipboard.

#include <algorithm>

#include "controls/ZScrollBar.h"
#include "controls/edit/ZEdit.h"
#include "controls/edit/ZEditErrors.h"
#include "core/ZException.h"
#include "graphics/ZFont.h"
#include "io/ZClipboard.h"

namespace {

// The values are the Windows virtual-key codes, where letters and digits have the codes of their
// ASCII capitals and digits. IsAlnumKey relies on this.
enum : int32_t {
    KeyBack = 8,
    KeyTab = 9,
    KeyEnter = 13,
    KeySpace = 32,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyDelete = 46,
    KeyA = 65,
    KeyC = 67,
    KeyV = 86,
};

// Takes key codes, not characters, so the range for lower-case letters is left out.
bool IsAlnumKey(int32_t key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Decides where a double-click selection stops. The character is folded before the test, and
// whatever then falls outside letters and digits ends the word.
bool IsWordChar(char16_t c) {
    c = ZString::FoldChar(c);
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

// Callers may pass a position one step outside the text, since SetCursorPos clamps it.
void ZEdit::Move(int32_t position, bool shift) {
    ZWindowLock lock(this, true);
    // A selection extended by Shift keeps the anchor it had before the cursor moved.
    const int32_t anchor = selectionStart;
    SetCursorPos(position);
    if (shift) {
        // SetCursorPos moved the anchor along if nothing was selected. For Shift+Right from 4 the
        // anchor goes to 5 and is put back to 4 here, so the character at 4 is selected.
        selectionStart = anchor;
        ExtendSelection();
    } else {
        ClearSelection();
    }
    ScrollToCursor();
}

// The common end of Backspace and Delete. Clearing first puts the anchor at the cursor that the
// deletion left; scrolling comes after the rewrap because it needs the new lines. The change is
// posted once the lock's block is closed.
void ZEdit::EditEpilogue() {
    {
        ZWindowLock lock(this, true);
        ClearSelection();
        WrapLines();
        ScrollToCursor();
        Invalidate();
    }
    PostChange();
}

// Measures the pixel width from the line's start to the cursor and looks up the index at that
// width in the target line. The width is measured anew on each call, so a pass through a short
// line does not remember the old column.
void ZEdit::MoveToLine(int32_t target, bool shift) {
    ZWindowLock lock(this, true);
    const int32_t line = GetCursorLine();
    if (line < 0 || target < 0 || target >= lines_.GetCount()) return;
    const ZString text = GetDisplayText();
    ZFont* font = GetEditFont();
    const Line from = lines_[line];
    const int32_t x = font ? font->GetTextWidth(text.Mid(from.start, cursor - from.start)) : 0;
    const Line to = lines_[target];
    const int32_t index = font ? font->GetTextLineWidths(text.Mid(to.start, to.length), x, nullptr) : 0;
    // The index is capped at the line's length: on a target with start 20 and length 2 the cursor
    // goes no further than 22. Without a font it goes to the line's start.
    Move(to.start + std::min(index, to.length), shift);
}

// Returning 1 means the key was used. A case that breaks instead reaches the end of the method,
// where letters and digits are still claimed and the rest goes to ZControl.
int32_t ZEdit::HandleKeyDown(ZSystemEvent& event) {
    const bool ctrl = (event.state & Ctrl) != 0;
    const bool shift = (event.state & Shift) != 0;
    const bool readOnly = HasOption(ReadOnly);
    const bool multi = IsMultiLine();
    switch (event.key) {
    case KeyBack:
        if (readOnly) break;
        {
            ZWindowLock lock(this, true);
            if (HasSelection()) {
                DeleteSelection();
            } else if (cursor > 0) {
                // The cursor steps back first, so with the cursor at 3 the character at 2 is
                // removed. EditEpilogue brings the anchor along.
                --cursor;
                text_.Remove(cursor, 1);
            }
        }
        EditEpilogue();
        return 1;
    case KeyTab:
        if (readOnly || !ctrl) break;
        // Inserted here because the Character event refuses codes below 32. A plain Tab is left to
        // ZControl.
        InsertChar(9);
        return 1;
    case KeyEnter:
        if (readOnly) break;
        if (multi) {
            // Like the tab, a line break is below 32 and has to be inserted from the key.
            InsertChar(10);
            return 1;
        } else {
            ZOnNotifyParams params;
            params.sender = this;
            // Enter is used up only if the post succeeds; otherwise it goes on to ZControl.
            if (onEnter.Post(&ZGlobalEventProcessor, params)) return 1;
        }
        break;
    case KeySpace:
        if (readOnly) break;
        // Claims the key only; the space itself is inserted by the Character event.
        return 1;
    case KeyPageUp:
    case KeyPageDown:
    case KeyUp:
    case KeyDown: {
        if (!multi) break;
        ZWindowLock lock(this, true);
        const int32_t line = GetCursorLine();
        const int32_t last = lines_.GetCount() - 1;
        const int32_t page = std::max(visibleRows_, 1);
        if (event.key == KeyPageUp && line > 0) MoveToLine(std::max(0, line - page), shift);
        if (event.key == KeyUp && line > 0) MoveToLine(line - 1, shift);
        if (event.key == KeyPageDown && line < last) MoveToLine(std::min(last, line + page), shift);
        if (event.key == KeyDown && line < last) MoveToLine(line + 1, shift);
        return 1;
    }
    case KeyEnd: {
        ZWindowLock lock(this, true);
        if (multi && lines_.GetCount() > 0) {
            const Line line = lines_[std::max(GetCursorLine(), 0)];
            // On a line with start 10 and length 5 the cursor goes to 15, which GetCursorLine
            // still counts to this line.
            Move(line.start + line.length, shift);
        } else {
            Move(text_.GetLength(), shift);
        }
        return 1;
    }
    case KeyHome: {
        ZWindowLock lock(this, true);
        if (multi && lines_.GetCount() > 0)
            Move(lines_[std::max(GetCursorLine(), 0)].start, shift);
        else
            Move(0, shift);
        return 1;
    }
    case KeyLeft:
    case KeyRight: {
        ZWindowLock lock(this, true);
        const bool left = event.key == KeyLeft;
        // An arrow without Shift drops the selection and goes to its edge, not one character
        // beyond: with anchor 2 and end 6, Left gives 2 and Right gives 6.
        if (!shift && HasSelection()) {
            const int32_t edge =
                left ? std::min(selectionStart, selectionEnd) : std::max(selectionStart, selectionEnd);
            Move(edge, false);
        } else {
            Move(cursor + (left ? -1 : 1), shift);
        }
        return 1;
    }
    case KeyDelete:
        if (readOnly) break;
        {
            // The cursor stays where it is, as the removed character stands after it.
            ZWindowLock lock(this, true);
            if (HasSelection())
                DeleteSelection();
            else if (cursor < text_.GetLength())
                text_.Remove(cursor, 1);
        }
        EditEpilogue();
        return 1;
    case KeyA:
        if (!ctrl) break;
        {
            ZWindowLock lock(this, true);
            // The cursor goes to the end of the text to match the selection's end, so a following
            // Shift move changes the selection from there and keeps anchor 0. This also works in a
            // read-only edit.
            selectionStart = 0;
            cursor = text_.GetLength();
            selectionEnd = cursor;
            Invalidate();
        }
        return 1;
    case KeyC:
        // ReadOnly is not tested, because copying changes nothing. CopySelection itself refuses
        // when a show character is set.
        if (!ctrl || !HasOption(ClipboardAllowed)) break;
        CopySelection();
        return 1;
    case KeyV:
        if (readOnly || !ctrl || !HasOption(ClipboardAllowed)) break;
        Paste();
        return 1;
    default:
        break;
    }
    // The key is claimed here, and its text arrives as a separate Character event.
    if (!readOnly && IsAlnumKey(event.key)) return 1;
    return ZControl::OnEvent(event);
}

// Claims the release of keys the edit handles, so that they do not reach ZControl. A read-only
// edit passes every release on.
int32_t ZEdit::HandleKeyUp(ZSystemEvent& event) {
    if (HasOption(ReadOnly)) return ZControl::OnEvent(event);
    const bool ctrl = (event.state & Ctrl) != 0;
    switch (event.key) {
    case KeyBack:
    case KeySpace:
    case KeyEnd:
    case KeyHome:
    case KeyLeft:
    case KeyRight:
    case KeyDelete:
        return 1;
    case KeyEnter:
        // A single-line edit claims Enter only when onEnter has a handler.
        if (IsMultiLine() || onEnter.GetHandlerCount() > 0) return 1;
        break;
    case KeyUp:
    case KeyDown:
        if (IsMultiLine()) return 1;
        break;
    default:
        break;
    }
    if (IsAlnumKey(event.key)) {
        // Ctrl with A, C or V, and every letter and digit typed.
        (void)ctrl;
        return 1;
    }
    return ZControl::OnEvent(event);
}

int32_t ZEdit::HandleMouse(ZSystemEvent& event) {
    const ZRect at = GetWindowRect();
    // Event positions are relative to the window, while GetPositionAt expects the control's own: x
    // 130 with the control's left at 100 gives 30.
    const int32_t x = event.x - at.left, y = event.y - at.top;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
        Move(GetPositionAt(x, y), (event.state & Shift) != 0);
        return 1;
    // Grows the range from the clicked position in both directions. In "say hello" a click at 6
    // gives anchor 4 and end 9, which selects "hello"; the cursor stays at 6.
    case ZSystemEvent::LeftButtonDoubleClick: {
        ZWindowLock lock(this, true);
        const int32_t p = std::clamp(GetPositionAt(x, y), 0, text_.GetLength());
        cursor = p;
        int32_t anchor = p, end = p;
        while (anchor > 0 && IsWordChar(text_.GetChar(anchor - 1)))
            --anchor;
        while (end < text_.GetLength() && IsWordChar(text_.GetChar(end)))
            ++end;
        selectionStart = anchor;
        selectionEnd = end;
        ScrollToCursor();
        Invalidate();
        return 1;
    }
    case ZSystemEvent::MouseMove:
        if (!leftPressed) return ZControl::OnEvent(event);
        {
            ZWindowLock lock(this, true);
            // The first move of a drag has no selection yet, so SetCursorPos would take the anchor
            // along. Saving it keeps the place where the button went down.
            const int32_t anchor = selectionStart;
            SetCursorPos(GetPositionAt(x, y));
            selectionStart = anchor;
            selectionEnd = cursor;
            Invalidate();
            ScrollToCursor();
        }
        return 1;
    case ZSystemEvent::RightButtonDown:
        // The press is claimed here, and the menu opens on release.
        return 1;
    case ZSystemEvent::RightButtonUp:
        ShowContextMenu();
        return 1;
    case ZSystemEvent::MouseWheel:
        // The bar handles the wheel, and its onChange leads back to OnScrollBarChanged.
        if (IsMultiLine()) return vScroll_->DispatchEvent(event);
        return ZControl::OnEvent(event);
    default:
        return ZControl::OnEvent(event);
    }
}

int32_t ZEdit::OnEvent(ZSystemEvent& event) {
    switch (event.type) {
    case ZSystemEvent::KeyDown:
        return HandleKeyDown(event);
    case ZSystemEvent::KeyUp:
        return HandleKeyUp(event);
    case ZSystemEvent::Character: {
        // Only the decision is made under this lock. InsertChar runs after the block, so its
        // change is posted without the lock still held here.
        bool insert = false;
        {
            ZWindowLock lock(this, true);
            // The selected characters give way to the typed one, so they leave room for it.
            int32_t first = 0, last = -1;
            GetSelection(first, last);
            // With a limit of 5, "abcde" and two characters selected, 3 are kept and the typed one
            // is accepted; with nothing selected 5 are kept and it is refused.
            const int32_t kept = text_.GetLength() - std::max(last - first + 1, 0);
            insert = !HasOption(ReadOnly) && kept < maxLength_ && event.character >= 32 &&
                     filter_->Accept(event.character);
        }
        if (insert) InsertChar(event.character);
        // A refused character counts as used too.
        return 1;
    }
    case ZSystemEvent::FocusGained:
        ShowCaret();
        return ZControl::OnEvent(event);
    case ZSystemEvent::FocusLost:
        HideCaret();
        return ZControl::OnEvent(event);
    default:
        if (event.IsMouse()) return HandleMouse(event);
        return ZControl::OnEvent(event);
    }
}

void ZEdit::CopySelection() {
    ZString selected;
    {
        ZWindowLock lock(this, false);
        // A password never leaves the edit.
        if (!HasSelection() || !CanCopy()) return;
        int32_t first = 0, last = -1;
        GetSelection(first, last);
        if (last < first) return;
        selected = text_.Mid(first, last - first + 1);
    }
    // The text was copied under the lock, which is released before the clipboard or the error box
    // is used.
    try {
        ZClipboard::SetText(selected);
    } catch (const ZException& e) {
        ZShowEditError(e.GetMessage(), this);
    }
}

void ZEdit::Paste() {
    ZString pasted;
    // The clipboard is read before anything is deleted, so a failure leaves text and selection as
    // they were.
    try {
        pasted = ZClipboard::GetText();
    } catch (const ZException& e) {
        ZShowEditError(e.GetMessage(), this);
        return;
    }
    {
        ZWindowLock lock(this, true);
        DeleteSelection();
        if (text_.GetLength() >= maxLength_) {
            WrapLines();
            Invalidate();
            return;
        }
        // Done before the filter, which therefore sees spaces in place of line breaks. A carriage
        // return with a line feed becomes two spaces.
        if (!IsMultiLine()) {
            // Line breaks, tabs and other control characters become spaces on one line.
            ZString blanked;
            for (int32_t i = 0; i < pasted.GetLength(); ++i)
                blanked += pasted.GetChar(i) <= 32 ? u' ' : pasted.GetChar(i);
            pasted = blanked;
        }
        pasted.Filter(*filter_);
        // Measured after the selection is gone and the filter has run, so neither takes up room.
        // With a limit of 6 and 4 characters left, at most 2 are inserted.
        const int32_t room = maxLength_ - text_.GetLength();
        if (pasted.GetLength() > room) pasted = pasted.Mid(0, room);
        text_.Insert(cursor, pasted);
        cursor += pasted.GetLength();
        // The cursor now stands after the pasted text, and with no selection the anchor must stand
        // there too.
        selectionStart = cursor;
        WrapLines();
        ScrollToCursor();
        Invalidate();
    }
    PostChange();
}
