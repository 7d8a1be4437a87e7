#pragma once
// The text edit: one line of text, or several lines in ZMultiLineEdit, with its own cursor and
// selection, line wrapping, two scroll bars of its own, a character filter, a length limit, a
// show character for passwords, the clipboard, a context menu and, on request, a button that
// opens the on-screen keyboard over it.
//
// Character positions are indexes into the text: the cursor stands before the character of
// its index. The selection runs from min(anchor, end) to max(anchor, end) - 1; an end of -1
// means none, and then the anchor equals the cursor.

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZCharFilter.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"

class ZButton;
class ZDrawer;
class ZFont;
class ZKeyboardControl;
class ZMenu;
class ZScrollBar;

class ZEdit : public ZControl {
public:
    enum : int32_t { TypeEdit = 14, CursorIBeam = 3 };
    // The option bits.
    enum Options : uint8_t {
        WrapOption = 1,
        ReadOnly = 2,
        MultiLine = 4,
        CenterText = 8,
        ClipboardAllowed = 16
    };
    struct Line {
        int32_t start = 0;
        int32_t length = 0;
    };

    // With the keyboard button, the edit has a "Key" button at its right end that opens the
    // on-screen keyboard.
    ZEdit(ZControl* parent, const ZString& name, const ZString& text, bool keyboardButton);
    ~ZEdit() override;

    // --- Text, cursor and selection ---
    ZString GetText();
    // The text as painted: a single-line edit with a show character shows that character once
    // per character of the text.
    ZString GetDisplayText();
    // A text equal to the present one without regard to case and accents is not taken;
    // otherwise stored, the cursor clamped, lines rebuilt, the selection cleared, repainted.
    // Posts nothing.
    void SetText(const ZString& text);
    // The selected characters, inclusive, limited to the text; last < first when none.
    void GetSelection(int32_t& first, int32_t& last);
    // Anchor and end clamped into 0..length (an end of -1 stays "none"); repaints on a change.
    void SetSelection(int32_t start, int32_t end);
    void ClearSelection();
    void ExtendSelection();
    bool HasSelection() const { return selectionEnd >= 0; }
    // Removes the selected characters and puts the cursor where they began; posts nothing.
    void DeleteSelection();
    // Clamped into 0..length; without a selection the anchor moves along.
    void SetCursorPos(int32_t index);
    int32_t GetCursorPos() const { return cursor; }
    // The line that holds the cursor (a cursor after a line's last character belongs to it).
    int32_t GetCursorLine();
    // The cursor position for a point in the control's coordinates.
    int32_t GetPositionAt(int32_t x, int32_t y);
    // Deletes the selection, inserts the character at the cursor and posts the change.
    void InsertChar(char16_t character);
    // Multi-line: the first line and the pixel offset follow the cursor.
    void ScrollToCursor();

    // --- Clipboard and menu ---
    // The selection to the clipboard; a clipboard failure is shown in an error box. Refused
    // with a show character set: a password never leaves the edit.
    void CopySelection();
    // The clipboard's text at the cursor through the filter and the length limit.
    void Paste();
    // Copy and Cut are offered: clipboard commands allowed and no show character.
    bool CanCopy() const;
    // The context menu's items: translated text, standard icon, value, enabled.
    struct ContextItem {
        ZString text;
        int32_t icon = -1;
        int32_t value = 0;
        bool enabled = false;
    };
    static constexpr int32_t ContextItemCount = 4;
    void GetContextMenuItems(ContextItem (&items)[ContextItemCount]);
    // The context menu of the right button (replacing the previous one), shown over the edit.
    void ShowContextMenu();
    ZMenu* GetContextMenu() const { return contextMenu_; }
    // Acts on the context menu's chosen value (0 copy, 1 paste, 2 cut, 3 clear).
    void OnContextMenuItem(int32_t value);

    // --- Options ---
    void SetCharFilter(const ZCharFilter::Interface* filter);
    const ZCharFilter::Interface* GetCharFilter() const { return filter_; }
    void SetMaxLength(int32_t length);
    int32_t GetMaxLength() const { return maxLength_; }
    // Sets or clears option bits; a change of wrapping or multi-line rebuilds the lines.
    void SetOption(uint8_t option, bool on);
    bool HasOption(uint8_t option) const { return (options & option) != 0; }
    bool IsMultiLine() const { return HasOption(MultiLine); }
    void SetShowChar(char16_t character);
    char16_t GetShowChar() const { return showChar_; }
    // Copies text, font, cursor, selection, limits, filter, show character, hint, rows, options
    // and the minimal client size into another edit.
    void CopyStateTo(ZEdit& target);

    // --- Lines, scrolling, caret ---
    void WrapLines();
    void UpdateScrollBars();
    void SetScrollX(int32_t value);
    void OnScrollBarChanged(ZOnNotifyParams* params);
    void ShowCaret();
    void HideCaret();
    const ZArray<Line>& GetLines() const { return lines_; }
    int32_t GetScrollX() const { return scrollX_; }
    int32_t GetFirstVisibleLine() const { return firstLine_; }
    int32_t GetVisibleRows() const { return visibleRows_; }
    bool IsCaretShown() const { return caretShown_; }
    ZScrollBar* GetVerticalScrollBar() const { return vScroll_; }
    ZScrollBar* GetHorizontalScrollBar() const { return hScroll_; }
    ZButton* GetKeyboardButton() const { return keyButton_; }

    // --- On-screen keyboard ---
    // Opens the pop-up keyboard with a mirror of this edit over it.
    void ShowKeyboard(ZOnNotifyParams* params = nullptr);
    // The pop-up closed: the mirror's state comes back and the change is posted.
    void OnKeyboardClosed(ZOnNotifyParams* params = nullptr);
    ZKeyboardControl* GetKeyboardWindow() const { return keyboard_; }
    ZEdit* GetMirrorEdit() const { return mirror_; }

    // --- Control slots ---
    // The rectangle the text is laid out in for the content rectangle; unchanged here.
    virtual ZRect GetTextRect(const ZRect& content) { return content; }
    void LoadFromXml(ZXmlItem& item) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    uint8_t GetFillFlags() override;
    void Place() override;
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    int32_t OnEvent(ZSystemEvent& event) override;
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    void OnTimer() override;
    // The base keys and "text"; an edit with a show character writes no text.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    uint8_t options = WrapOption | ClipboardAllowed;
    ZString hint; // painted in italics while the edit is empty and has no focus
    int32_t rows = 1;
    // Posted with the edit as sender when Enter is pressed in a single-line edit.
    ZEvent<ZOnNotifyParams> onEnter;

protected:
    // The font of the edit's font index as the style gives it (null without a style).
    ZFont* GetEditFont();
    int32_t LineHeight();
    // Keys, mouse and characters; the combo edit adds its own keys in front.
    int32_t HandleKeyDown(ZSystemEvent& event);
    int32_t HandleKeyUp(ZSystemEvent& event);
    int32_t HandleMouse(ZSystemEvent& event);

private:
    void Move(int32_t position, bool shift);
    void EditEpilogue();
    // Page Up, Page Down, Up and Down: the same pixel column on the target line.
    void MoveToLine(int32_t target, bool shift);
    // A change of the multi-line or wrap option: lines rebuilt and repainted in a set-up window.
    void RewrapIfLive();
    void OnContextMenuClosed(ZOnNotifyParams* params);
    void DeleteContextMenu();
    void OnKeyButton(ZOnClickParams* params);
    void OnKeyboardWindowClosed(ZOnNotifyParams* params);
    void PaintMultiLine(ZDrawer& drawer, ZFont* font, ZRect rect, int32_t first, int32_t last, ZColor color);
    void PaintSingleLine(ZDrawer& drawer, ZFont* font, const ZRect& rect, const ZString& display,
                         int32_t first, int32_t last, ZColor color);

    ZArray<Line> lines_;
    int32_t cursor = 0;
    int32_t scrollX_ = 0;
    int32_t firstLine_ = 0;
    int32_t visibleRows_ = 1;
    int32_t widestLine_ = 0;
    bool caretShown_ = false;
    ZString text_;
    int32_t selectionStart = 0;
    int32_t selectionEnd = -1;
    ZScrollBar* vScroll_ = nullptr;
    ZScrollBar* hScroll_ = nullptr;
    int32_t maxLength_ = 2147483647;
    const ZCharFilter::Interface* filter_ = &ZCharFilter::AllFilter::Instance;
    char16_t showChar_ = 0;
    ZAlphaMask keyIcon_;
    ZBitmap keyBitmap_;
    ZButton* keyButton_ = nullptr;
    ZMenu* contextMenu_ = nullptr;
    bool ownsContextMenu_ = true;
    ZKeyboardControl* keyboard_ = nullptr;
    bool ownsKeyboard_ = true;
    ZEdit* mirror_ = nullptr;
};

// An edit of several lines: the multi-line option set, taking spare height in layouts.
class ZMultiLineEdit : public ZEdit {
public:
    ZMultiLineEdit(ZControl* parent, const ZString& name, const ZString& text, bool keyboardButton);
};
