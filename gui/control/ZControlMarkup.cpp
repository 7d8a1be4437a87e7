// The common attributes every control reads from its markup item.

#include <algorithm>
#include <atomic>

#include "core/ZString.h"
#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"
#include "gui/stml/ZSTML.h"
#include "io/ZXmlItem.h"

namespace {

// Both are null until SetMarkupHooks stores them. Without them, loading still works: no children
// are created and each looked-up name becomes 0.
std::atomic<void (*)(ZControl*, ZXmlItem&, bool)> ChildrenHook{nullptr};
std::atomic<int32_t (*)(int32_t, const ZString&)> NameHook{nullptr};

// The attribute's text when the item has it.
bool Read(ZXmlItem& item, const char* key, ZString& text) {
    const ZString name(key);
    // A missing attribute leaves the caller's text as it was, and the other readers keep to the
    // same rule, so a preset value acts as the default.
    if (!item.HasAttribute(name)) return false;
    text = item.GetAttribute(); // the attribute the search just found
    return true;
}

// A number kept to lo..hi as it is read (a flag or a choice: the int range).
bool ReadInt(ZXmlItem& item, const char* key, int32_t& value, int64_t lo = INT32_MIN,
             int64_t hi = INT32_MAX) {
    ZString text;
    if (!Read(item, key, text)) return false;
    // Read as 64 bits and only then limited, so 5000000000 becomes the largest int instead of
    // wrapping round to some other number.
    value = int32_t(std::clamp<int64_t>(ZString::ToInt64(text, 10), lo, hi));
    return true;
}

// Positions, sizes and borders: to the order of the largest screens, so the layouts' sums of
// them stay far inside the int range. Sizes and borders are never negative.
constexpr int64_t MaxLength = ZLayout::MaxLength;

// A negative length becomes 0, one that is too large becomes MaxLength.
bool ReadLength(ZXmlItem& item, const char* key, int32_t& value) {
    return ReadInt(item, key, value, 0, MaxLength);
}

// Positions may be negative, so the lower limit is the mirror of the upper one.
bool ReadPosition(ZXmlItem& item, const char* key, int32_t& value) {
    return ReadInt(item, key, value, -MaxLength, MaxLength);
}

// Weights of the layouts' shares: a sum of many of them still fits the int range.
constexpr int64_t MaxRatio = 1 << 20;

// Any nonzero number sets the flag. The result tells whether the attribute was there, not what it
// said.
bool ReadFlag(ZXmlItem& item, const char* key, bool& flag) {
    int32_t value = 0;
    if (!ReadInt(item, key, value)) return false;
    flag = value != 0;
    return true;
}

int32_t FindName(int32_t list, const ZString& text) {
    auto find = NameHook.load(std::memory_order_acquire);
    return find ? find(list, text) : 0;
}

// The placement bits of an alignment: left 1, right 2, top 4, bottom 8; a centred axis none.
uint8_t PlacementOf(ZAlignment alignment) {
    // The value holds the horizontal choice in its remainder by 4 and the vertical one in its
    // quotient. For 6, 6 % 4 = 2 is right and 6 / 4 = 1 is top, giving the bits 2 and 4. A part of
    // 0 or 3 sets no bit.
    const int32_t horizontal = alignment.value % 4;
    const int32_t vertical = alignment.value / 4;
    uint8_t bits = 0;
    if (horizontal == 1) bits |= ZControl::PlaceLeft;
    if (horizontal == 2) bits |= ZControl::PlaceRight;
    if (vertical == 1) bits |= ZControl::PlaceTop;
    if (vertical == 2) bits |= ZControl::PlaceBottom;
    return bits;
}

} // namespace

// The release stores pair with the acquire loads, so what the caller prepared before this call is
// visible to a thread that picks up a hook. The two are stored one after the other: a reader in
// between can see one new and one old.
void ZControl::SetMarkupHooks(const MarkupHooks& hooks) {
    ChildrenHook.store(hooks.createChildren, std::memory_order_release);
    NameHook.store(hooks.findName, std::memory_order_release);
}

ZControl::MarkupHooks ZControl::GetMarkupHooks() {
    MarkupHooks hooks;
    hooks.createChildren = ChildrenHook.load(std::memory_order_acquire);
    hooks.findName = NameHook.load(std::memory_order_acquire);
    return hooks;
}

// Attributes that are absent leave the control as it was, so values set beforehand serve as
// defaults. Those with a setter go through it so that its other effects happen; the rest are
// written straight into their fields.
void ZControl::LoadFromXml(ZXmlItem& item) {
    ZString text;
    int32_t number = 0;
    bool flag = false;

    if (Read(item, "id", text)) name = text;
    if (ReadFlag(item, "visible", flag)) SetVisible(flag);
    if (Read(item, "controltype", text)) SetControlType(FindName(MarkupNameControlType, text));
    if (ReadFlag(item, "enabled", flag)) SetEnabled(flag);
    ReadFlag(item, "tabstop", tabStop);
    if (Read(item, "font", text)) SetFont(FindName(MarkupNameFont, text));
    ReadPosition(item, "posx", posX);
    ReadPosition(item, "posy", posY);
    ReadLength(item, "sizex", sizeX);
    ReadLength(item, "sizey", sizeY);
    ReadLength(item, "minclientsizex", minClientSizeX);
    ReadLength(item, "minclientsizey", minClientSizeY);
    ReadFlag(item, "autodetectminimalsize", autoDetectMinimalSize);
    ReadFlag(item, "overlaycontrol", overlay);
    ReadFlag(item, "adaptsize", adaptSize);
    ReadFlag(item, "plastic", plastic);
    ReadFlag(item, "plasticadaptsize", plasticAdaptSize);
    ReadFlag(item, "collapsable", collapsable);
    if (ReadFlag(item, "collapsed", flag)) SetCollapsed(flag);
    // A negative weight could cancel a positive one and leave a layout dividing by zero.
    if (ReadInt(item, "layoutratiox", number, 0, MaxRatio)) layoutRatioX = number;
    if (ReadInt(item, "layoutratioy", number, 0, MaxRatio)) layoutRatioY = number;
    ReadLength(item, "layoutborderx", layoutBorderX);
    ReadLength(item, "layoutbordery", layoutBorderY);
    // The variable is shared and still holds the last ratio read. Without the reset, a control
    // with layoutratioy 2 and no clientlayout would be made its parent's overlay.
    number = 0;
    ReadInt(item, "clientlayout", number);
    // Has an effect only if the control already has a parent, so it must be added before its
    // markup is read.
    if (number != 0 && GetParent()) GetParent()->SetOverlayControl(this);
    if (Read(item, "layoutplacement", text)) placement = PlacementOf(ZAlignment::Parse(text));
    ReadFlag(item, "layoutsaveratio", layoutSaveRatio);
    if (Read(item, "caption", text)) SetCaption(text, 2);
    if (Read(item, "captiontype", text)) SetCaptionType(FindName(MarkupNameCaptionType, text));
    // Preset to 1, so the help button is added unless the markup says showhelp 0. The or keeps the
    // buttons set earlier.
    number = 1;
    ReadInt(item, "showhelp", number);
    if (number != 0) SetCaptionButtons(uint8_t(captionButtons | HelpButton));
    if (Read(item, "help", text)) SetHelp(text);
    ReadFlag(item, "useparenthelp", useParentHelp);
    ReadFlag(item, "closeonescape", closeOnEscape);
    ReadFlag(item, "movetoscreencenter", moveToScreenCenter);
    ReadFlag(item, "autosavestate", autoSaveState);
    ReadFlag(item, "savewindowpos", saveWindowPos);
    ReadFlag(item, "savewindowsize", saveWindowSize);
    ReadFlag(item, "enablesavestate", enableSaveState);
    ReadFlag(item, "savesubcontrolstate", saveSubControlState);

    // Comes last, so the children are created under a control that has all its common attributes.
    if (auto create = ChildrenHook.load(std::memory_order_acquire)) create(this, item, false);
}

void ZControl::DescribeControl(ZXmlItem& item) {
    // Without a help text the item gets no "info" at all, which CollectHelpTexts takes as nothing
    // to list.
    if (!help.IsEmpty()) item.SetAttribute(ZString("info"), help);
}

// Joins the texts of the visible caption buttons and then of the children, in list order. Each
// text brings its own separator in front, so texts A and B give separator, A, separator, B, and a
// control with none adds nothing.
ZString ZControl::CollectHelpTexts(ZControl* control) {
    ZString result;
    if (!control || !control->collectsHelp) return result;
    const ZString separator("<justify><s/></justify>");
    for (ZCaptionButton* button : control->GetCaptionButtonList()) {
        if (!button->HasFlag(ZCaptionButton::Visible)) continue;
        const ZString text = button->GetHelp();
        if (text.IsEmpty()) continue;
        result += separator;
        result += text;
    }
    for (ZControl* child : control->GetChildren()) {
        if (!child->visible || !child->listsHelp) continue;
        // A group adds the texts found inside it, not its own, and no separator, as those texts
        // already carry theirs.
        if (child->groupsHelp) {
            result += CollectHelpTexts(child);
            continue;
        }
        ZXmlItem info;
        child->DescribeControl(info);
        if (!info.HasAttribute(ZString("info"))) continue;
        result += separator;
        result += info.GetAttribute(ZString("info"), ZString());
    }
    return result;
}
