// The on-screen keyboard's keys and their handlers, and the pop-up keyboard of an edit.

#include "controls/edit/ZKeyboardControl.h"

#include <algorithm>

#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZCheckBox.h"
#include "controls/edit/ZEdit.h"
#include "controls/edit/ZKeyIcons.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"

namespace {

// These codes travel as key events, unlike the character keys' codes: 46 is Delete here but a full
// stop on a character key.
enum : int32_t { KeyBack = 8, KeyTab = 9, KeyEnter = 13, KeyDelete = 46 };
constexpr int32_t KeyFont = 4;

ZString OneChar(char16_t c) {
    ZString s;
    s += c;
    return s;
}

// No filter means that every character is accepted.
bool Accepts(const ZCharFilter::Interface* filter, char16_t c) {
    return !filter || filter->Accept(c);
}

} // namespace

// Builds the blocks from left to right, each one added to the layout its parent received last. The
// top and bottom layouts must therefore be made before the horizontal one: the helpers take
// GetLayouts().back(), and the blocks belong in the horizontal layout.
ZKeyboardControl::ZKeyboardControl(ZControl* parent, const ZString& name,
                                   const ZCharFilter::Interface* filter, bool multiLine)
    : ZControl(parent, name) {
    controlType = TypeEmpty;
    enterIcon_.LoadFromData(ZEnterKeyIcon, int32_t(sizeof ZEnterKeyIcon));
    backspaceIcon_.LoadFromData(ZBackspaceKeyIcon, int32_t(sizeof ZBackspaceKeyIcon));
    enterIcon_.ToColoredBitmap(enterBitmap_, ZColor(0xFFFFFFFFu));
    backspaceIcon_.ToColoredBitmap(backspaceBitmap_, ZColor(0xFFFFFFFFu));
    topLayout_ = new ZLayoutTop(this);
    bottomLayout_ = new ZLayoutBottom(this);
    new ZLayoutHorizontal(this);

    // The blocks follow from the bits of the filter's kind. Letters need bit 1 or bit 8, digits
    // need bit 2, and punctuation needs 16, 4 and 2 together. The default 23 is 16 + 4 + 2 + 1 and
    // shows all three, while a kind of 2 shows digits only.
    const uint8_t code = filter ? filter->GetKind() : 23;
    const bool letters = (code & 9) != 0;
    const bool digits = (code & 2) != 0;
    const bool punctuation = (code & 22) == 22;

    if (letters) {
        ZControl* spec = AddContainer(this, "SpecKeys1", 0);
        new ZLayoutVertical(spec);
        AddContainer(spec, "Filler", 100);
        const char* names[3] = {"AutoCapsLock", "CapsLock", "NoCapsLock"};
        const char* texts[3] = {" Auto Caps ", " Caps Lock ", " Disabled "};
        // The group keeps the first box on: automatic capitals start selected.
        for (int32_t i = 0; i < 3; ++i) {
            auto* box = new ZCheckBox(spec, ZString(names[i]), ZContentRef(ZString(texts[i]), 24),
                                      ZBoundValue<ZCheckBoxState>(i == 0 ? ZCheckBoxOn : ZCheckBoxOff));
            box->radio = true;
            box->tabStop = false;
            box->GetSystemData().Set(KeyCodeTag, 1, i);
            box->onChange.AddHandler(this, &ZKeyboardControl::OnCapsOption);
            spec->GetLayouts().back()->AddControl(box);
            capsGroup_.Add(box);
            capsOptions_[i] = box;
        }
        // The mode comes from the two flags, so the selected option and the flags agree from the
        // start.
        SetCapsMode(autoCaps ? AutoCaps : capsLock ? CapsLock : NoCaps);

        ZControl* block = AddContainer(this, "Letters", 10);
        new ZLayoutVertical(block);
        // The key captions are capitals and CharacterFor turns them into small letters when the
        // mode asks for it. The growing left borders 0, 10 and 20 stagger the three rows.
        AddKeyRow(block, "QWERTYUIOP", filter, 0, 0);
        AddKeyRow(block, "ASDFGHJKL", filter, 10, 10);
        AddKeyRow(block, "ZXCVBNM", filter, 20, 30);
        auto* bar = new ZPanel(block, ZString("SpacebarContainer"), false);
        block->GetLayouts().back()->AddControl(bar);
        new ZLayoutOccupyBorder(bar, 30, 0, 40, 0);
        // The space key is created outside the layout because it becomes the overlay control of
        // its bar, which supplies the side borders. It is an ordinary character key with code 32,
        // but FindKey knows it as "Spacebar".
        ZButton* space = AddKey(bar, ZString("Spacebar"), ZContentRef(ZString(), 24), 32, false, false);
        bar->SetOverlayControl(space);
        space->SetEnabled(Accepts(filter, u' '));
        AddSpacer(this);
    }
    if (digits) {
        ZControl* block = AddContainer(this, "Numbers", 3);
        new ZLayoutVertical(block);
        // Keys that the filter refuses stay in their rows, disabled, so the block keeps its shape
        // for every filter.
        for (const char* row : {"789", "456", "123", ".0-"})
            AddKeyRow(block, row, filter, 0, 0);
        if (!letters) block->minClientSizeX = 150;
    }
    AddSpacer(this);
    ZControl* special = AddContainer(this, "SpecKeys2", 0);
    new ZLayoutVertical(special);
    ZContentRef backspace(&backspaceBitmap_, 1, 0);
    backspace.SetText(ZString("Backspace"));
    AddKey(special, ZString("BackSpace"), backspace, KeyBack, true);
    AddKey(special, ZString("Delete"), ZContentRef(ZString("Delete"), 24), KeyDelete, true);
    // A single line edit gets neither Tab nor Enter.
    if (multiLine) {
        AddKey(special, ZString("Tab"), ZContentRef(ZString("Tab"), 24), KeyTab, true);
        ZContentRef enter(&enterBitmap_, 1, 0);
        enter.SetText(ZString("Enter"));
        AddKey(special, ZString("Enter"), enter, KeyEnter, true);
    }
    if (punctuation) {
        AddSpacer(this);
        ZControl* block = AddContainer(this, "SpecChar", 0);
        new ZLayoutVertical(block);
        for (const char* row : {"+-/*=", ".,!?:", "`@#$%", "<>()~"})
            AddKeyRow(block, row, filter, 0, 0);
    }
}

ZKeyboardControl::~ZKeyboardControl() = default;

// The container joins the parent's newest layout if there is one. AddSpacer, AddKeyRow and a laid
// out AddKey make no such test and need a parent that already has a layout.
ZControl* ZKeyboardControl::AddContainer(ZControl* parent, const char* name, int32_t ratioX) {
    auto* container = new ZPanel(parent, ZString(name), false);
    container->layoutRatioX = ratioX;
    if (!parent->GetLayouts().empty()) parent->GetLayouts().back()->AddControl(container);
    return container;
}

void ZKeyboardControl::AddSpacer(ZControl* parent) {
    auto* spacer = new ZSpacer(parent, ZString("spacer"), {8, 8});
    parent->GetLayouts().back()->AddControl(spacer);
}

// Creates one key and stores its code under KeyCodeTag, where the click handlers read it back. The
// special flag chooses the handler, and with it whether the code is sent as a character or as a
// key press. Pass laidOut as false when the caller places the key itself.
ZButton* ZKeyboardControl::AddKey(ZControl* parent, const ZString& name, const ZContentRef& content,
                                  int32_t code, bool special, bool laidOut) {
    auto* key = new ZButton(parent, name);
    key->SetContentQuiet(content);
    key->GetSystemData().Set(KeyCodeTag, 1, code);
    key->tabStop = false;
    key->fontIndex = KeyFont;
    if (special)
        key->onClick.AddHandler(this, &ZKeyboardControl::OnSpecialKey);
    else
        key->onClick.AddHandler(this, &ZKeyboardControl::OnCharacterKey);
    if (laidOut) parent->GetLayouts().back()->AddControl(key);
    return key;
}

// Each key is named after its character, which is how FindKey reaches it. The characters are
// widened one char at a time, so a row must be plain ASCII.
void ZKeyboardControl::AddKeyRow(ZControl* parent, const char* characters,
                                 const ZCharFilter::Interface* filter, int32_t left, int32_t right) {
    auto* row = new ZPanel(parent, ZString(), false);
    parent->GetLayouts().back()->AddControl(row);
    new ZLayoutOccupyBorder(row, left, 0, right, 0);
    // The horizontal layout has to be the row's last one, because AddKey puts the keys into the
    // newest layout.
    new ZLayoutHorizontal(row);
    for (const char* c = characters; *c; ++c) {
        const char16_t ch = char16_t(*c);
        ZButton* key = AddKey(row, OneChar(ch), ZContentRef(OneChar(ch), 24), ch, false);
        if (!Accepts(filter, ch)) key->SetEnabled(false);
    }
}

// Searches the whole control tree with an explicit stack and returns the first button of that
// name; a control of the same name that is no button is passed over. Names can occur twice, as "."
// does among the digits and the punctuation, and then the one reached first is returned.
ZButton* ZKeyboardControl::FindKey(const ZString& name) {
    std::vector<ZControl*> stack{this};
    while (!stack.empty()) {
        ZControl* c = stack.back();
        stack.pop_back();
        if (c != this && ZString::Compare(c->GetName(), name) == 0)
            if (auto* button = dynamic_cast<ZButton*>(c)) return button;
        for (ZControl* child : c->GetChildren())
            stack.push_back(child);
    }
    return nullptr;
}

// The flags are set before the group's selection, so they already agree with it if selecting
// reports a change to OnCapsOption. A value outside the three modes clears both flags and leaves
// the selection alone.
void ZKeyboardControl::SetCapsMode(CapsMode mode) {
    autoCaps = mode == AutoCaps;
    capsLock = mode == CapsLock;
    if (mode >= AutoCaps && mode <= NoCaps && capsOptions_[mode]) capsGroup_.Select(capsOptions_[mode]);
}

void ZKeyboardControl::OnCapsOption(ZOnNotifyParams*) {
    // The group has already moved its selection to the box that was clicked.
    for (int32_t i = 0; i < 3; ++i)
        if (capsOptions_[i] && capsOptions_[i] == capsGroup_.GetSelected()) {
            autoCaps = i == AutoCaps;
            capsLock = i == CapsLock;
        }
}

// Takes the capital on the key and returns it or its small form, where 'A' (65) + 32 gives 'a'
// (97); other characters pass unchanged. With automatic capitals it walks back from the insertion
// point to the first character that decides. After "Hi. " it skips the space, meets the full stop
// and keeps the capital; after "Hi " it meets the i and gives a small letter. Nothing decisive
// before the cursor, as in an empty text, also gives a capital.
char16_t ZKeyboardControl::CharacterFor(char16_t c) {
    const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (autoCaps && target) {
        const ZString text = target->GetText();
        int32_t first = 0, last = -1;
        // With a selection, the insertion point is the selection's start; otherwise it is the
        // cursor.
        target->GetSelection(first, last);
        // The character before the insertion point decides.
        int32_t p = (last >= first ? first : target->GetCursorPos()) - 1;
        p = std::min(p, text.GetLength() - 1);
        for (; p >= 0; --p) {
            const char16_t t = text.GetChar(p);
            // Only ASCII letters and digits count as being inside a sentence. Spaces, line feeds,
            // quotes and other characters are skipped.
            if ((t >= u'a' && t <= u'z') || (t >= u'0' && t <= u'9') || (t >= u'A' && t <= u'Z'))
                return lower;
            if (t == u'.' || t == u'!' || t == u'?') return c;
        }
        return c;
    }
    return capsLock ? c : lower;
}

// Builds one event as if it came from a real keyboard, with the present modifier state and the
// cursor position relative to the target, or to the receiver when there is no target.
void ZKeyboardControl::SendToTarget(int32_t type, int32_t key, char16_t character) {
    if (!target && !receiver) return;
    ZSystemEvent event;
    event.type = type;
    event.key = key;
    event.character = character;
    event.state = GetMouseKeysState();
    // The press of Tab carries Ctrl as well, so the controls see Ctrl+Tab and not a plain Tab; the
    // release does not carry it.
    if (type == ZSystemEvent::KeyDown && key == KeyTab) event.state |= Ctrl;
    const ZPoint p = (target ? static_cast<ZControl*>(target) : receiver)->GetCursorPosition();
    event.x = p.x;
    event.y = p.y;
    // The receiver first, then the target, each with the key as it was sent.
    if (receiver) {
        ZSystemEvent copy = event;
        receiver->OnEvent(copy);
    }
    if (target) target->OnEvent(event);
}

void ZKeyboardControl::OnCharacterKey(ZOnClickParams* params) {
    auto* key = dynamic_cast<ZControl*>(params->sender);
    if (!key) return;
    const char16_t c = char16_t(key->GetSystemData().Lookup(KeyCodeTag));
    SendToTarget(ZSystemEvent::Character, 0, CharacterFor(c));
}

void ZKeyboardControl::OnSpecialKey(ZOnClickParams* params) {
    auto* key = dynamic_cast<ZControl*>(params->sender);
    if (!key) return;
    const int32_t code = int32_t(key->GetSystemData().Lookup(KeyCodeTag));
    // One click is a full press: the key goes down and comes up again at once.
    SendToTarget(ZSystemEvent::KeyDown, code, 0);
    SendToTarget(ZSystemEvent::KeyUp, code, 0);
}

// --- The pop-up keyboard of an edit ---

void ZEdit::OnKeyButton(ZOnClickParams*) {
    ShowKeyboard();
}

// Opens a keyboard with its own mirror edit, which takes the typing. This edit keeps its text
// until the window closes and OnKeyboardClosed copies the mirror's state back. A keyboard left
// from an earlier call is deleted first.
void ZEdit::ShowKeyboard(ZOnNotifyParams*) {
    if (keyboard_ && ownsKeyboard_) delete keyboard_;
    keyboard_ = new ZKeyboardControl(nullptr, ZString("Keyboard"), filter_, IsMultiLine());
    ownsKeyboard_ = true;
    mirror_ = new ZEdit(keyboard_, ZString("Edit"), GetText(), false);
    mirror_->fontIndex = 4;
    // The mirror takes over this edit's state before the minimal sizes are determined.
    CopyStateTo(*mirror_);
    keyboard_->GetTopLayout()->AddControl(mirror_);
    keyboard_->target = mirror_;
    // The Close kind ends the pop-up by its modal value; its close callback takes the text over.
    auto* close = new ZButton(keyboard_, ZString("Close"), ZButton::KindClose);
    keyboard_->GetBottomLayout()->AddControl(close);

    keyboard_->SetUpWindow(this, ZString("Keyboard"), 0, {0, 0}, {1, 1}, false);
    keyboard_->SetCaptionType(0);
    keyboard_->moveToScreenCenter = false;
    keyboard_->autoSaveState = false;
    keyboard_->closeOnEscape = true;
    keyboard_->DetectMinimalSizes();
    keyboard_->autoDetectMinimalSize = false;
    // The sizes are read only after DetectMinimalSizes, and the larger of the present and the
    // minimal size is used.
    const int32_t width = std::max(keyboard_->sizeX, keyboard_->minSizeX);
    const int32_t height = std::max(keyboard_->sizeY, keyboard_->minSizeY);

    // Over the edit, its mirror lying on the edit itself, moved (never shrunk) into the work area.
    const ZPoint at = GetScreenPosition();
    // Centred on the edit: an edit at 100 with width 200 and a keyboard 600 wide give 100 + 100 -
    // 300 = -100, which the checks below move to the area's left edge.
    int32_t x = at.x + sizeX / 2 - width / 2;
    int32_t y = at.y;
    ZRect area;
    GetWorkArea(area);
    // Edges are inclusive: with area.right = 1919 and width 600, the largest x is 1320. The left
    // and top checks come last, so a keyboard larger than the area keeps its top left corner in
    // view.
    if (x + width - 1 > area.right) x = area.right - width + 1;
    if (y + height - 1 > area.bottom) y = area.bottom - height + 1;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    keyboard_->SetWindowRect({x, y, x + width - 1, y + height - 1});
    // The close handler and the focus are set before the window is shown.
    keyboard_->onClose.AddHandler(this, &ZEdit::OnKeyboardWindowClosed);
    mirror_->SetFocus();
    keyboard_->Show(this);
}

void ZEdit::OnKeyboardWindowClosed(ZOnNotifyParams*) {
    OnKeyboardClosed();
}

void ZEdit::OnKeyboardClosed(ZOnNotifyParams*) {
    // Without a mirror there is no state to take over. Otherwise a change is posted even if the
    // text stayed the same.
    if (!mirror_) return;
    mirror_->CopyStateTo(*this);
    PostChange();
}
