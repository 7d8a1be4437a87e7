/*
 * Binds one value, or a minimum and maximum pair, to a control that shows it as text and lets the
 * user change it by steps, drags, keys, typing or a menu. A user's change alters the value under
 * the window lock and valueLock; after both are released, Actualise rebuilds the shown content and
 * PostChange reports the change. The values are owned or borrowed, as bits in flags record.
 * Prompts and menus answer through handlers or after a nested modal run, so the state is checked
 * again before an answer is applied.
 */
#include "controls/value/ZControlValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "controls/ZButton.h"
#include "controls/menu/ZMenu.h"
#include "controls/menu/ZWindowMenu.h"
#include "core/ZLock.h"
#include "core/ZTranslate.h"
#include "dialogs/ZEditTextBox.h"
#include "gui/layout/ZLayout.h"
#include "gui/markup/ZXmlLoader.h"
#include "gui/win32/ZLiveControls.h"
#include "io/ZXmlItem.h"
#include "values/ZValue.h"

namespace {

// A shared record is copied before its layout flags change.
ZContentRef WithTextFlags(ZContentRef content, uint8_t textFlags) {
    content.Detach().textFlags = textFlags;
    return content;
}

// The attribute holds a number that is not finite ("nan", "inf", or one beyond the doubles).
bool HoldsNonFinite(ZXmlItem& item, const ZString& name) {
    if (!item.HasAttribute(name)) return false;
    const ZString text = item.GetAttribute(name, ZString());
    std::string ascii;
    // Only the first 64 characters are looked at, and a character beyond ASCII becomes a question
    // mark, where the number ends for strtod.
    for (int32_t i = 0; i < text.GetLength() && i < 64; ++i)
        ascii += text[i] < 128 ? char(text[i]) : '?';
    const char* start = ascii.c_str();
    char* end = nullptr;
    const double read = std::strtod(start, &end);
    // Some text must have been read as a number: "1e999" overflows to infinity and counts, while
    // "abc" leaves end at start and does not.
    return end != start && !std::isfinite(read);
}

// Loads a value from an item; a stored number that is not finite counts as absent.
void LoadValue(ZValue* value, ZXmlItem& item) {
    if (HoldsNonFinite(item, value->GetName()))
        value->SetToDefault();
    else
        value->Load(item);
    ZSanitizeLoadedValue(value);
}

// A value made from markup; its "value" attribute when not finite counts as absent.
ZValue* MakeValue(ZXmlItem& item) {
    ZValue* value = ZControl::ZXmlLoader::CreateValue(item);
    if (!value) return nullptr;
    if (HoldsNonFinite(item, ZString("value"))) value->SetToDefault();
    ZSanitizeLoadedValue(value);
    return value;
}

} // namespace

// The finite tests come before Clamp because every comparison with NaN is false, so limiting alone
// might let it through.
void ZSanitizeLoadedValue(ZValue* value) {
    if (!value) return;
    if (!std::isfinite(value->Get01())) value->SetToDefault();
    // A default that is not finite either gives way to the bottom of the range.
    if (!std::isfinite(value->Get01())) value->Set01(0);
    value->Clamp();
}

ZControlValue::ZControlValue(ZControl* parent, const ZString& name, ZValue* value, bool ownsValue,
                             ZValue* maxValue, bool ownsMaxValue)
    : ZControlContent(parent, name), value_(value), maxValue_(maxValue) {
    SetContentQuiet(ZContentRef(ZString(), 24));
    // Each value is deleted by the control only if its own bit is set here. The menu and typing
    // start enabled.
    flags = uint8_t((ownsValue ? OwnsValue : 0) | (ownsMaxValue ? OwnsMaxValue : 0) | ValuesMenuEnabled |
                    TypingEnabled);
    if (value_) Actualise();
}

ZControlValue::~ZControlValue() {
    ReleaseValues();
    delete textPrompt_;
    // Cleared first: the menu closing on its way out finds no control to answer.
    ZMenu* menu = valuesMenu_;
    valuesMenu_ = nullptr;
    delete menu;
}

// Clears the pointers but leaves the ownership bits, so a caller that installs new values must set
// the bits to match.
void ZControlValue::ReleaseValues() {
    if (flags & OwnsValue) delete value_;
    if (flags & OwnsMaxValue) delete maxValue_;
    value_ = maxValue_ = nullptr;
}

void ZControlValue::SetValue(ZValue* value, bool owned) {
    {
        ZWindowLock lock(this, true);
        // Passing the current value again must not delete it; then only the ownership changes.
        if (value_ != value && (flags & OwnsValue)) delete value_;
        value_ = value;
        flags = uint8_t(owned ? flags | OwnsValue : flags & ~OwnsValue);
    }
    Actualise();
}

void ZControlValue::Actualise() {
    ZWindowLock lock(this, true);
    // The values are read as they are written: under the lock other threads write them under;
    // the content is handed over after it is let go (the content lock comes first).
    ZContentRef content;
    {
        ZSynchronizerGuard values(valueLock, -1);
        if (!value_) {
            content = ZContentRef(ZString(), 24);
        } else if (maxValue_) {
            const double low = value_->Get01(), high = maxValue_->Get01();
            // Keeps the pair in order. Both positions were read before either is written, so 0.7
            // and 0.3 become 0.3 and 0.7.
            if (high < low) {
                value_->Set01(high);
                maxValue_->Set01(low);
            }
            content = value_->GetDisplayContent();
            // Detached before the text changes, so a content record shared with others is not
            // altered. The pair reads like "10 .. 50".
            ZContentData& data = content.Detach();
            data.text = value_->GetDisplayText() + " .. " + maxValue_->GetDisplayText();
            data.textFlags = 25;
        } else {
            content = WithTextFlags(value_->GetDisplayContent(), 25);
        }
    }
    SetContentQuiet(content);
    {
        // OnShown runs under valueLock again, but only after the new content is in place.
        ZSynchronizerGuard values(valueLock, -1);
        OnShown();
    }
    Invalidate();
}

void ZControlValue::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    {
        ZWindowLock lock(this, true);
        std::lock_guard<std::recursive_mutex> hold(GetContentLock());
        GetContentRef()->LoadFromXml(item);
        ReleaseValues();
        // The old bits described the values just released; a value made below sets its bit again,
        // because the control owns what it creates from markup.
        flags = uint8_t(flags & ~(OwnsValue | OwnsMaxValue));
        if (ZXmlItem* sub = item.FindSubItem(ZString("value"))) {
            value_ = MakeValue(*sub);
            if (value_) flags |= OwnsValue;
        }
        if (ZXmlItem* sub = item.FindSubItem(ZString("maxvalue"))) {
            maxValue_ = MakeValue(*sub);
            if (maxValue_) flags |= OwnsMaxValue;
        }
    }
    Actualise();
}

bool ZControlValue::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    bool written = ZControlContent::SaveState(item);
    if (value_) written = value_->Store(item);
    // The maximum goes into a sub-item of its own, so its keys cannot overwrite those of the first
    // value. LoadState looks for the same name.
    if (maxValue_) written |= maxValue_->Store(*item.GetOrAddSubItem(ZString("MaxValue")));
    return written;
}

void ZControlValue::LoadState(ZXmlItem& item) {
    {
        ZWindowLock lock(this, true);
        ZControlContent::LoadState(item);
        ZSynchronizerGuard values(valueLock, -1);
        // The values are loaded under valueLock. If the "MaxValue" sub-item is absent, the maximum
        // keeps its present position.
        if (value_) LoadValue(value_, item);
        if (maxValue_)
            if (ZXmlItem* sub = item.FindSubItem(ZString("MaxValue"))) LoadValue(maxValue_, *sub);
    }
    Actualise();
    ZOnNotifyParams params;
    params.sender = this;
    // Loading is reported through onStateChange, not through PostChange as a user's change is.
    onStateChange.Call(params);
}

void ZControlValue::StepBy(int32_t n, bool onMax) {
    bool changed = false;
    {
        ZWindowLock lock(this, true);
        ZSynchronizerGuard values(valueLock, -1);
        ZValue* target = Target(onMax);
        if (!target || n == 0) return;
        changed = target->StepBy(n);
    }
    // Reached with valueLock released, as Actualise hands over content and the content lock has to
    // come before valueLock. A step that changes nothing, for instance because the value refuses
    // it, is not reported.
    if (changed) {
        Actualise();
        PostChange();
    }
}

void ZControlValue::Set01(double x, bool onMax) {
    bool changed = false;
    {
        ZWindowLock lock(this, true);
        ZSynchronizerGuard values(valueLock, -1);
        ZValue* target = Target(onMax);
        if (!target) return;
        // NaN is neither end: it leaves the value alone.
        if (!(x == x)) return;
        // Positions outside the range end at its edge: 1.3 becomes 1 and -0.2 becomes 0.
        changed = target->Set01(std::clamp(x, 0.0, 1.0));
    }
    if (changed) {
        Actualise();
        PostChange();
    }
}

void ZControlValue::ResetToDefault() {
    bool changed = false;
    {
        ZWindowLock lock(this, true);
        ZSynchronizerGuard values(valueLock, -1);
        if (!value_) return;
        changed = value_->SetToDefault();
        // The operator evaluates its right side in any case, so the maximum is reset even when the
        // first value has already changed.
        if (maxValue_) changed |= maxValue_->SetToDefault();
    }
    if (changed) {
        Actualise();
        PostChange();
    }
}

bool ZControlValue::HasValuesMenu() {
    ZWindowLock lock(this, false);
    // A pair has no menu, and neither has a value without steps. CycleStep also depends on the
    // count being above zero, since it divides by it.
    return value_ && !maxValue_ && value_->GetStepCount() > 0;
}

void ZControlValue::CycleStep(int32_t d) {
    {
        ZWindowLock lock(this, true);
        ZSynchronizerGuard values(valueLock, -1);
        if (!HasValuesMenu()) return;
        const int64_t n = value_->GetStepCount(), i = value_->GetStepIndex();
        // In 64 bits: the wrap-round term cannot overflow for any step count.
        value_->SetStep(int32_t(((i + 100 * n + d) % n + n) % n));
    }
    Actualise();
    PostChange();
    Refresh();
}

void ZControlValue::OnTextEntered(ZOnStringParams* params) {
    {
        ZWindowLock lock(this, true);
        ZSynchronizerGuard values(valueLock, -1);
        // The prompt does not block, so the value may have been removed by the time the answer
        // arrives.
        if (!value_) return;
        value_->SetFromDisplayText(params->text);
    }
    Actualise();
    PostChange();
}

void ZControlValue::OnMaxTextEntered(ZOnStringParams* params) {
    {
        ZWindowLock lock(this, true);
        ZSynchronizerGuard values(valueLock, -1);
        // The maximum may likewise be gone by now. A typed maximum below the minimum is not
        // refused: Actualise swaps the two.
        if (!maxValue_) return;
        maxValue_->SetFromDisplayText(params->text);
    }
    Actualise();
    PostChange();
}

void ZControlValue::EditAsText(bool onMax) {
    ZValue* target = onMax ? maxValue_ : value_;
    if (!target) return;
    const ZContentRef prompt(ZTranslate(ZString(onMax ? "Enter new maximum value" : "Enter new value")), 24);
    ZString text;
    {
        // The lock covers only the reading of the text and is free again before the prompt opens.
        ZSynchronizerGuard values(valueLock, -1);
        text = target->GetDisplayText();
    }
    const ZCharFilter::Interface* filter = &target->GetCharFilter();
    // The previous prompt goes first: a scripted prompt answers while it is being opened.
    delete textPrompt_;
    textPrompt_ = nullptr;
    ZEditTextDialog* dialog =
        onMax ? ZEditTextBoxNonBlocking(prompt, text, this, &ZControlValue::OnMaxTextEntered, true, this,
                                        ZString(), filter, false)
              : ZEditTextBoxNonBlocking(prompt, text, this, &ZControlValue::OnTextEntered, true, this,
                                        ZString(), filter, false);
    // Kept so that the next prompt or the destructor can delete this one. The answer may already
    // have been handled by now.
    textPrompt_ = dialog;
}

// The word by which steps are grouped: "Sine 1" gives "Sine", a text without a space gives itself,
// and a text such as "12 dB" that does not start with an ASCII letter gives an empty word, which
// never joins a group.
ZString ZControlValue::GroupWord(const ZString& text) {
    if (text.IsEmpty()) return ZString();
    const char16_t first = text[0];
    if (!((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z'))) return ZString();
    const int32_t space = text.Find(u' ');
    return space < 0 ? text : text.Mid(0, space);
}

// Collects the word of each step, decides from them whether grouping pays, then deals the step
// numbers into rows. The steps keep their order in either form.
ZControlValue::ValuesMenu ZControlValue::ArrangeValuesMenu() {
    ZWindowLock lock(this, false);
    ValuesMenu menu;
    if (!value_) return menu;
    const int32_t count = value_->GetStepCount();
    std::vector<ZString> words;
    words.reserve(size_t(std::max(count, 0)));
    for (int32_t j = 0; j < count; ++j)
        words.push_back(GroupWord(value_->GetStepContent(j).GetText()));
    auto same = [&](int32_t a, int32_t b) {
        return ZString::CompareNoCase(words[size_t(a)], words[size_t(b)]) == 0;
    };
    // Grouped when at least 20 steps have somewhere five in a row with one non-empty word.
    if (count >= 20) {
        int32_t run = 1;
        for (int32_t j = 1; j < count && !menu.grouped; ++j) {
            // The run counts its first step too, so four matches in succession make five. An empty
            // word starts again at 1.
            run = !words[size_t(j)].IsEmpty() && same(j, j - 1) ? run + 1 : 1;
            if (run >= 5) menu.grouped = true;
        }
    }
    if (!menu.grouped) {
        // An ungrouped menu is a single row holding every step.
        menu.rows.emplace_back();
        for (int32_t j = 0; j < count; ++j)
            menu.rows.back().push_back(j);
        return menu;
    }
    menu.name = GetName() + "Menu";
    menu.rows.emplace_back();
    bool rowContinues = false; // a step of the current row continued its predecessor's word
    for (int32_t j = 0; j < count; ++j) {
        // Steps worded Off, Noise, Click, Sine, Sine give the rows 0, 1 to 2 and 3 to 4. The
        // second row starts at the first change of word; Click stays with Noise, as neither
        // belongs to a group; Sine starts a row because the next step repeats it.
        if (j > 0) {
            const bool continues = !words[size_t(j)].IsEmpty() && same(j, j - 1);
            if (continues) {
                rowContinues = true;
            } else if (menu.rows.size() == 1 || rowContinues || (j + 1 < count && same(j + 1, j))) {
                menu.rows.emplace_back();
                // The new row has only its first step so far, so nothing in it has continued a
                // word yet.
                rowContinues = false;
            }
        }
        menu.rows.back().push_back(j);
    }
    return menu;
}

void ZControlValue::ApplyStep(int32_t step) {
    {
        ZWindowLock lock(this, true);
        ZSynchronizerGuard values(valueLock, -1);
        // The step comes from a menu built earlier, and the value or its step count may have
        // changed since.
        if (!value_ || step < 0 || step >= value_->GetStepCount()) return;
        value_->SetStep(step);
    }
    Actualise();
    PostChange();
    Refresh();
}

void ZControlValue::ShowValuesMenu() {
    // The menu can be switched off by its flag even for a value that has steps.
    if (!HasValuesMenu() || !(flags & ValuesMenuEnabled)) return;
    const ValuesMenu menu = ArrangeValuesMenu();
    if (menu.grouped)
        ShowGroupedMenu(menu);
    else
        ShowPlainMenu();
}

void ZControlValue::ShowGroupedMenu(const ValuesMenu& menu) {
    // Owned by this call and not by the control, so it is freed on return even when the control
    // was deleted during the modal run.
    std::unique_ptr<ZWindowMenu> window = std::make_unique<ZWindowMenu>(menu.name);
    {
        ZWindowLock lock(this, false);
        window->TakeStyleFrom(this);
        for (const std::vector<int32_t>& row : menu.rows) {
            auto* layout = new ZLayoutLeft(window.get());
            for (const int32_t j : row) {
                auto* button = new ZButton(window.get(), ZString::FromInt64(j), value_->GetStepContent(j));
                // The offset keeps step answers apart from the ordinary modal results: step 0
                // answers 100 and step 7 answers 107. The end of this method takes the 100 off
                // again.
                button->modalValue = j + 100;
                layout->AddControl(button);
            }
        }
    }
    // The sizes must be known before the window is placed, as its rectangle is built from them.
    window->DetectMinimalSizes();
    window->ComputeLayoutSize();
    const ZPoint at = GetCursorScreenPosition();
    window->SetWindowRect({at.x, at.y, at.x + window->sizeX - 1, at.y + window->sizeY - 1});
    window->MoveOnScreen(at.x, at.y);
    // A borrowed pointer for the time of the run; it has to be cleared before the window is
    // destroyed.
    windowMenu_ = window.get();
    int32_t answer = 0;
    try {
        answer = window->ShowModal(this);
    } catch (...) {
        // An exception can also arrive after the control was deleted, so the member is written
        // only if the control is still registered as live.
        if (ZLiveControls::Find(reinterpret_cast<intptr_t>(this))) windowMenu_ = nullptr;
        throw;
    }
    // While the menu ran, the window may have closed and deleted this control.
    if (!ZLiveControls::Find(reinterpret_cast<intptr_t>(this))) return;
    windowMenu_ = nullptr;
    // Answers below 100 are not steps, so a cancelled run changes nothing.
    if (answer >= 100) ApplyStep(answer - 100);
}

void ZControlValue::ShowPlainMenu() {
    // This menu does not block and outlives the call, hence a plain pointer that passes to
    // valuesMenu_ once the items are in.
    auto* menu = new ZMenu(nullptr, GetName() + "Menu");
    try {
        ZWindowLock lock(this, false);
        const int32_t count = value_ ? value_->GetStepCount() : 0;
        for (int32_t j = 0; j < count; ++j)
            menu->AddItem(new ZMenuItem(value_->GetStepContent(j), j));
    } catch (...) {
        // The member does not hold the menu yet, so nobody else would delete it.
        delete menu;
        throw;
    }
    // The member is switched before the old menu is deleted, so that an old menu closing on its
    // way out no longer matches it in OnValuesMenuClosed.
    ZMenu* previous = valuesMenu_;
    valuesMenu_ = menu;
    delete previous;
    menu->onClose.AddHandler(this, &ZControlValue::OnValuesMenuClosed);
    menu->Show(this);
}

void ZControlValue::OnValuesMenuClosed(ZOnNotifyParams* params) {
    // A menu already replaced (or one closing while this control goes) answers nothing.
    if (!valuesMenu_ || !params || params->sender != valuesMenu_) return;
    // A cancelled menu has no chosen item. For a chosen one the value is the step number that
    // ShowPlainMenu gave as the command id.
    if (!valuesMenu_->GetChosenItem()) return;
    const int32_t step = valuesMenu_->GetChosenValue();
    if (step >= 0) ApplyStep(step);
}

ZPoint ZControlValue::LocalPoint(const ZSystemEvent& event) {
    // Turns the event's point into one relative to the control: x = 130 with the window's left
    // edge at 100 gives 30.
    const ZRect at = GetWindowRect();
    return {event.x - at.left, event.y - at.top};
}

void ZControlValue::SavePosition(bool onMax) {
    ZSynchronizerGuard values(valueLock, -1);
    ZValue* target = Target(onMax);
    // Remembers which value was saved, so that RestoreSavedPosition writes to the same one.
    // Without a maximum it stays false.
    savedOnMax = onMax && maxValue_;
    savedPosition = target ? target->Get01() : 0;
}

void ZControlValue::BeginRelativeDrag(int32_t x, int32_t y, bool onMax) {
    flags |= RelativeDrag;
    referenceX = x;
    referenceY = y;
    // The position at the start of the drag is kept for HandleDragKeys, which can bring it back.
    SavePosition(onMax);
}

void ZControlValue::RelativeDragMove(int32_t x, int32_t y, int32_t f, bool onMax) {
    // A pointer jump of any size stays a 32-bit step count.
    const int64_t up = std::clamp<int64_t>(int64_t(referenceY) - y, -65535, 65535);
    // Screen coordinates grow downwards, so moving up counts as positive: from reference 100 to y
    // = 97 with f = 4 makes 12 steps.
    StepBy(int32_t(up * f), onMax);
    // Putting the pointer back can raise another move event at the reference point. That one steps
    // by 0 and stops here instead of setting the pointer again.
    if (x == referenceX && y == referenceY) return;
    // The pointer returns to the reference so that a drag is not stopped by the screen edge. If
    // that fails, the reference follows the pointer, so the next move counts only the new
    // distance.
    if (!SetCursorPosition(referenceX, referenceY)) {
        referenceX = x;
        referenceY = y;
    }
}

void ZControlValue::RestoreSavedPosition() {
    {
        ZWindowLock lock(this, true);
        ZSynchronizerGuard values(valueLock, -1);
        // Uses the remembered side, whichever value the pointer is over now.
        ZValue* target = Target(savedOnMax);
        if (!target) return;
        target->Set01(savedPosition);
    }
    Actualise();
    PostChange();
}

int32_t ZControlValue::HandleValueKeys(const ZSystemEvent& event, bool onMax) {
    // Windows virtual-key codes.
    constexpr int32_t End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
    const int32_t key = event.key;
    const bool ours = key == End || key == Home || key == Left || key == Up || key == Right || key == Down;
    if (!ours) return 0;
    // The release of a key handled here is consumed without effect; the press has already done the
    // work.
    if (event.type == ZSystemEvent::KeyUp) return 1;
    if (event.type != ZSystemEvent::KeyDown) return 0;
    if (key == End)
        Set01(1, onMax);
    else if (key == Home)
        Set01(0, onMax);
    else
        StepBy(key == Left || key == Down ? -1 : 1, onMax);
    return 1;
}

// The bits in dragBits say which drags Escape and Backspace may undo. Outside such a drag the
// press returns 0 and is left to the caller. Undoing keeps the drag bits set, so the drag itself
// goes on until it is ended elsewhere.
int32_t ZControlValue::HandleDragKeys(const ZSystemEvent& event, bool onMax, uint8_t dragBits) {
    constexpr int32_t KeyBack = 0x08, KeyEscape = 0x1B;
    if (event.key != KeyEscape && event.key != KeyBack) return HandleValueKeys(event, onMax);
    if (event.type == ZSystemEvent::KeyUp) return (flags & RelativeDrag) ? 1 : 0;
    if (event.type != ZSystemEvent::KeyDown || !(flags & dragBits)) return 0;
    RestoreSavedPosition();
    return 1;
}

int32_t ZControlValue::HandleDialEvent(ZSystemEvent& event, bool typingPoint) {
    const bool typing = (flags & TypingEnabled) && typingPoint;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
    case ZSystemEvent::LeftButtonDoubleClick: {
        // A press on the typing area starts no drag; the prompt opens when the button is released.
        if (typing) return 1;
        const ZPoint p = LocalPoint(event);
        BeginRelativeDrag(p.x, p.y, false);
        return 1;
    }
    case ZSystemEvent::RightButtonDown:
        ResetToDefault();
        return 1;
    case ZSystemEvent::LeftButtonUp:
        // A release without a press on this control is left to the base.
        if (!leftPressed) break;
        // A drag that began elsewhere and ends over the typing area must not open the prompt, so
        // the drag bit is tested before it is cleared.
        if (!(flags & RelativeDrag) && typing) EditAsText(false);
        flags = uint8_t(flags & ~RelativeDrag);
        return 1;
    case ZSystemEvent::MouseMove: {
        if (!(flags & RelativeDrag)) break;
        const ZPoint p = LocalPoint(event);
        // Ctrl or the middle button gives fine control: one step for each pixel instead of four.
        RelativeDragMove(p.x, p.y, (event.state & Ctrl) || middlePressed ? 1 : 4, false);
        return 1;
    }
    case ZSystemEvent::MouseWheel:
        StepBy(ZSystemEvent::GetWheelSteps(event.wheelDelta));
        return 1;
    case ZSystemEvent::KeyDown:
    case ZSystemEvent::KeyUp:
        // A result of 0 means the key was not used, and the event goes on to the base.
        if (int32_t r = HandleDragKeys(event, false, RelativeDrag)) return r;
        break;
    default:
        break;
    }
    return ZControlContent::OnEvent(event);
}

int32_t ZControlValue::DialCursor(bool typingPoint) {
    // The typing area takes precedence, even while a drag is running.
    if ((flags & TypingEnabled) && typingPoint) return CursorLink;
    if (flags & RelativeDrag) return CursorHollow;
    return CursorArrowUpDown;
}
