// The edit's construction, its text, cursor and selection operations, its options, markup and
// state.

#include "controls/edit/ZEdit.h"

#include <algorithm>

#include "controls/ZButton.h"
#include "controls/ZControlDescription.h"
#include "controls/ZScrollBar.h"
#include "controls/edit/ZKeyIcons.h"
#include "controls/edit/ZKeyboardControl.h"
#include "controls/list/ZListBoxSupport.h"
#include "graphics/ZFont.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

// Both scroll bars are made for single-line edits too, so the later UpdateScrollBars and mouse
// wheel code can use their pointers without a null test. Only the keyboard button may be missing.
ZEdit::ZEdit(ZControl* parent, const ZString& name, const ZString& text, bool keyboardButton)
    : ZControl(parent, name), text_(text) {
    vScroll_ = new ZScrollBar(this, ZString("VScrollBar"), 2, 0, 100, 0, 10, 1);
    hScroll_ = new ZScrollBar(this, ZString("HScrollBar"), 1, 0, 100, 0, 10, 1);
    vScroll_->SetVisible(false);
    hScroll_->SetVisible(false);
    // Both bars report to one handler.
    vScroll_->onChange.AddHandler(this, &ZEdit::OnScrollBarChanged);
    hScroll_->onChange.AddHandler(this, &ZEdit::OnScrollBarChanged);
    (new ZLayoutRight(this))->AddControl(vScroll_);
    (new ZLayoutBottom(this))->AddControl(hScroll_);
    // The icon must be turned into keyBitmap_ before the button gets its content, because the
    // content holds a pointer to that bitmap. The bitmap is a member so that it outlives this
    // constructor.
    if (keyboardButton) {
        keyIcon_.LoadFromData(ZKeyboardButtonIcon, int32_t(sizeof ZKeyboardButtonIcon));
        keyIcon_.ToColoredBitmap(keyBitmap_, ZColor(0xFFFFFFFFu));
        keyButton_ = new ZButton(this, ZString("Key"));
        keyButton_->SetContentQuiet(ZContentRef(&keyBitmap_, 1, 0));
        keyButton_->controlType = 1;
        keyButton_->onClick.AddHandler(this, &ZEdit::OnKeyButton);
        (new ZLayoutRight(this))->AddControl(keyButton_);
    }
    controlType = TypeEdit;
    showsHover = true;
    layoutRatioY = 0;
    // Called during construction, so a virtual call made from here reaches ZEdit's version, not
    // that of a derived class.
    SetDefaultSize();
}

// A keyboard window is deleted only while the edit owns it.
ZEdit::~ZEdit() {
    if (keyboard_ && ownsKeyboard_) delete keyboard_;
    keyboard_ = nullptr;
    DeleteContextMenu();
}

ZMultiLineEdit::ZMultiLineEdit(ZControl* parent, const ZString& name, const ZString& text,
                               bool keyboardButton)
    : ZEdit(parent, name, text, keyboardButton) {
    // The options start as WrapOption | ClipboardAllowed, 1 + 16 = 17; with MultiLine they become
    // 21.
    SetOption(MultiLine, true);
    UpdateScrollBars();
    // Replaces the 0 set by the ZEdit constructor.
    layoutRatioY = 100;
}

// Methods in this file that only read pass false to the lock, and those that change the edit pass
// true. Locks nest, since SetText and others call methods that lock again.
ZString ZEdit::GetText() {
    ZWindowLock lock(this, false);
    return text_;
}

// With '*' as show character "abc" gives "***". The length stays the same, so cursor and selection
// indexes fit both strings. A multi-line edit ignores the show character.
ZString ZEdit::GetDisplayText() {
    ZWindowLock lock(this, false);
    if (!IsMultiLine() && showChar_ != 0) {
        ZString shown;
        shown.AppendFill(showChar_, text_.GetLength());
        return shown;
    }
    return text_;
}

void ZEdit::SetText(const ZString& text) {
    ZWindowLock lock(this, true);
    if (ZString::CompareNoCase(text, text_) == 0) return;
    text_ = text;
    // The text must be stored first, because the clamp uses its length: a cursor at 10 goes to 4
    // when the new text has 4 characters.
    SetCursorPos(cursor);
    WrapLines();
    ClearSelection();
    Invalidate();
}

// Works for a selection made in either direction. With anchor 5, end 2 and length 10, first is 2
// and last is 4, which makes last - first + 1 = 3 characters.
void ZEdit::GetSelection(int32_t& first, int32_t& last) {
    ZWindowLock lock(this, false);
    const int32_t length = text_.GetLength();
    first = std::min(std::min(selectionStart, selectionEnd), length - 1);
    last = std::min(std::max(selectionStart, selectionEnd) - 1, length - 1);
    // Without a selection the result is 0 and -1, so the count last - first + 1 is 0.
    if (selectionEnd < 0) {
        first = 0;
        last = -1;
    }
    // In an empty text length - 1 is -1; first is raised to 0 while last stays -1, which again
    // counts as nothing.
    first = std::max(first, 0);
}

void ZEdit::SetSelection(int32_t start, int32_t end) {
    ZWindowLock lock(this, true);
    // Outside values (markup, callers) never reach the painting or the deletion unclamped.
    const int32_t length = text_.GetLength();
    start = std::clamp(start, 0, length);
    // Any negative end becomes -1. With length 5, a call with (-3, 9) stores (0, 5).
    end = end < 0 ? -1 : std::min(end, length);
    if (start == selectionStart && end == selectionEnd) return;
    selectionStart = start;
    selectionEnd = end;
    Invalidate();
}

// The anchor has to return to the cursor here, because a later Shift move starts its selection
// from it.
void ZEdit::ClearSelection() {
    ZWindowLock lock(this, true);
    if (selectionEnd != -1) Invalidate();
    selectionEnd = -1;
    selectionStart = cursor;
}

// Moves only the end; the caller must have the anchor in place, as Move does before calling this.
void ZEdit::ExtendSelection() {
    ZWindowLock lock(this, true);
    if (selectionEnd == cursor) return;
    selectionEnd = cursor;
    Invalidate();
}

// In "abcdef" with anchor 4 and end 1 the range is 1 to 3, which leaves "aef" and the cursor at 1.
// SetCursorPos leaves the anchor alone while a selection exists, so ClearSelection must follow it.
// Posting the change is left to the caller.
void ZEdit::DeleteSelection() {
    ZWindowLock lock(this, true);
    if (selectionEnd < 0) return;
    int32_t first = 0, last = -1;
    GetSelection(first, last);
    if (last >= first) text_.Remove(first, last - first + 1);
    SetCursorPos(first);
    ClearSelection();
    WrapLines();
}

void ZEdit::SetCursorPos(int32_t index) {
    ZWindowLock lock(this, true);
    index = std::clamp(index, 0, text_.GetLength());
    // Without a selection the anchor stands at the cursor, where a later selection starts.
    if (selectionEnd < 0) selectionStart = index;
    // The anchor is set before this return, so it is right even when the cursor does not move.
    if (index == cursor) return;
    cursor = index;
    Invalidate();
}

int32_t ZEdit::GetCursorLine() {
    ZWindowLock lock(this, false);
    const int32_t count = lines_.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = cursor - lines_[i].start;
        if (c >= 0 && (i == count - 1 || lines_[i].length >= c)) return i;
    }
    // Gives -1 when there are no lines, which MoveToLine checks for.
    return count - 1;
}

// The callers in the input code test ReadOnly before they come here.
void ZEdit::InsertChar(char16_t character) {
    {
        ZWindowLock lock(this, true);
        DeleteSelection();
        text_.InsertChar(cursor, character);
        ++cursor;
        // DeleteSelection leaves no selection, so the anchor must follow the cursor by hand. The
        // lines are rebuilt before scrolling, which depends on them.
        selectionStart = cursor;
        WrapLines();
        ScrollToCursor();
        Invalidate();
    }
    // Posted after the block has released this method's lock.
    PostChange();
}

void ZEdit::SetCharFilter(const ZCharFilter::Interface* filter) {
    ZWindowLock lock(this, true);
    // Null stands for the filter that accepts everything, so filter_ can be used without a null
    // test. Only the pointer is kept; the filter must live as long as the edit uses it.
    if (!filter) filter = &ZCharFilter::AllFilter::Instance;
    if (filter == filter_) return;
    filter_ = filter;
    Refresh();
}

void ZEdit::SetMaxLength(int32_t length) {
    ZWindowLock lock(this, true);
    if (length == maxLength_) return;
    // A negative limit counts as 0.
    maxLength_ = std::max(length, 0);
    if (text_.GetLength() > maxLength_) {
        // The text is cut first because the two calls after it clamp to its length. With a limit
        // of 5, "abcdefgh" becomes "abcde" and a cursor at 7 goes to 5.
        text_ = text_.Mid(0, maxLength_);
        SetCursorPos(cursor);
        SetSelection(selectionStart, selectionEnd);
        WrapLines();
    }
    Invalidate();
}

// SetOption can run before the window is set up, for example from a constructor; the lines are
// then not built here.
void ZEdit::RewrapIfLive() {
    if (!GetWindow()->live) return;
    WrapLines();
    Invalidate();
}

void ZEdit::SetOption(uint8_t option, bool on) {
    ZWindowLock lock(this, true);
    // Setting a bit that is already set, or clearing one already clear, returns early and costs no
    // rewrap or repaint.
    const uint8_t before = options;
    options = on ? uint8_t(options | option) : uint8_t(options & ~option);
    if (before == options) return;
    if (option & (MultiLine | WrapOption)) RewrapIfLive();
    if (option & MultiLine) UpdateScrollBars();
    if (option & CenterText) Invalidate();
    // The on-screen keyboard is of no use for a read-only edit, so its button, if there is one,
    // hides.
    if ((option & ReadOnly) && keyButton_) keyButton_->SetVisible(!on);
}

void ZEdit::SetShowChar(char16_t character) {
    ZWindowLock lock(this, true);
    if (character == showChar_) return;
    showChar_ = character;
    Invalidate();
}

bool ZEdit::CanCopy() const {
    return HasOption(ClipboardAllowed) && showChar_ == 0;
}

// Fields are written directly, so no change is posted for the target. Its ReadOnly option stays as
// it was.
void ZEdit::CopyStateTo(ZEdit& target) {
    ZWindowLock lock(this, false);
    ZWindowLock other(&target, true);
    // The text itself, even when it differs only in letter case.
    target.text_ = text_;
    target.fontIndex = fontIndex;
    target.maxLength_ = maxLength_;
    target.filter_ = filter_;
    target.showChar_ = showChar_;
    target.hint = hint;
    target.rows = rows;
    target.SetOption(MultiLine, IsMultiLine());
    // SetOption returns early when the target already had the same MultiLine bit, so the bars are
    // updated here in either case.
    target.UpdateScrollBars();
    target.SetOption(WrapOption, HasOption(WrapOption));
    target.SetOption(CenterText, HasOption(CenterText));
    target.SetOption(ClipboardAllowed, HasOption(ClipboardAllowed));
    target.cursor = std::clamp(cursor, 0, target.text_.GetLength());
    // The positions fit without clamping because the target now holds the same text.
    target.selectionStart = selectionStart;
    target.selectionEnd = selectionEnd;
    target.minClientSizeX = minClientSizeX;
    target.minClientSizeY = minClientSizeY;
    target.WrapLines();
    target.Invalidate();
}

// The order counts: the text comes before the cursor and selection, which are clamped to its
// length, and the cursor before the selection, because it moves the anchor.
void ZEdit::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    ZWindowLock lock(this, true);
    int32_t value = 0;
    if (ZReadItemInt(item, "wraplines", value)) SetOption(WrapOption, value != 0);
    if (ZReadItemInt(item, "readonly", value)) SetOption(ReadOnly, value != 0);
    if (ZReadItemInt(item, "multiline", value)) SetOption(MultiLine, value != 0);
    if (ZReadItemInt(item, "centertext", value)) SetOption(CenterText, value != 0);
    if (ZReadItemInt(item, "maxlength", value)) SetMaxLength(value);
    const ZString textKey("text");
    if (item.HasAttribute(textKey)) SetText(item.GetAttribute(textKey, ZString()));
    if (ZReadItemInt(item, "cursorpos", value)) SetCursorPos(value);
    const ZString show = item.GetAttribute(ZString("showchar"), ZString());
    if (!show.IsEmpty()) SetShowChar(show.GetChar(0));
    // The present values are the defaults, so one attribute is enough. With cursorpos 2 and only
    // selectionend 3, the anchor is 2 and the character at 2 is selected.
    int32_t start = selectionStart, end = selectionEnd;
    const bool hasStart = ZReadItemInt(item, "selectionstart", start);
    const bool hasEnd = ZReadItemInt(item, "selectionend", end);
    if (hasStart || hasEnd) SetSelection(start, end);
    const ZString filterKey("filter");
    if (item.HasAttribute(filterKey)) {
        const ZString name = item.GetAttribute(filterKey, ZString());
        // Names are compared without regard to case; any name other than these two selects the
        // filter that accepts everything.
        if (ZString::CompareNoCase(name, ZString("int")) == 0)
            SetCharFilter(&ZCharFilter::IntegerFilter::Instance);
        else if (ZString::CompareNoCase(name, ZString("float")) == 0)
            SetCharFilter(&ZCharFilter::FloatFilter::Instance);
        else
            SetCharFilter(&ZCharFilter::AllFilter::Instance);
    }
}

bool ZEdit::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::SaveState(item);
    // A password field keeps its text out of the plain state file.
    if (showChar_ == 0) item.SetAttribute(ZString("text"), text_);
    return true;
}

void ZEdit::LoadState(ZXmlItem& item) {
    {
        ZWindowLock lock(this, true);
        ZControl::LoadState(item);
        const ZString key("text");
        if (item.HasAttribute(key)) {
            // Assigned directly because SetText would skip a text that differs only in case.
            text_ = item.GetAttribute(key, ZString());
            // A state file is outside input: its text takes the way of a pasted one, control
            // characters blanked on one line and the filter's refusals dropped.
            if (!IsMultiLine()) {
                ZString blanked;
                for (int32_t i = 0; i < text_.GetLength(); ++i)
                    blanked += text_.GetChar(i) < 32 ? u' ' : text_.GetChar(i);
                text_ = blanked;
            }
            // Filtering comes before the cut, so refused characters use up no room: with a limit
            // of 5 and letters refused, "12ab345" keeps "12345", not "123".
            text_.Filter(*filter_);
            // A text saved under a larger limit, or written by hand, keeps to the limit.
            if (text_.GetLength() > maxLength_) text_ = text_.Mid(0, maxLength_);
            // The saved text may be shorter than where the cursor and the selection stood.
            cursor = std::min(cursor, text_.GetLength());
            // An end of -1 passes the next test unchanged and still means no selection.
            selectionStart = std::min(selectionStart, text_.GetLength());
            if (selectionEnd > text_.GetLength()) selectionEnd = text_.GetLength();
        }
    }
    // Called with this method's lock released, and also when the state held no text.
    ZOnNotifyParams params;
    params.sender = this;
    onStateChange.Call(params);
}

void ZEdit::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::Edit, false);
}

// Only the height is set, and width keeps the caller's value. Three rows of 16 pixels give 48.
void ZEdit::GetContentSize(int32_t& width, int32_t& height) {
    ZWindowLock lock(this, false);
    height = rows * LineHeight();
}

uint8_t ZEdit::GetFillFlags() {
    return IsMultiLine() ? 3 : 1;
}

int32_t ZEdit::GetCursorAt(int32_t, int32_t, ZCursor*&) {
    return CursorIBeam;
}

ZFont* ZEdit::GetEditFont() {
    return GetFont();
}

// Never below 1, even without a font, so a positive number of rows has a positive height.
int32_t ZEdit::LineHeight() {
    ZFont* font = GetEditFont();
    return font ? std::max(font->GetLineHeight(), 1) : 1;
}
