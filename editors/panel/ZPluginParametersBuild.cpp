// The parameter panel's build: the areas, the order by displacement, the controls of the
// descriptions, their labels and help, and the groups.

#include <algorithm>
#include <charconv>
#include <type_traits>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZKnob.h"
#include "controls/ZSelector.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "controls/value/ZSwitcher.h"
#include "controls/value/ZValueButton.h"
#include "core/ZFormat.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "editors/panel/ZPluginParameters.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "plugin/ZPlugin.h"
#include "presets/ZPresetButtons.h"
#include "values/ZEnumNames.h"
#include "values/ZPluginParameterInfo.h"
#include "values/ZValueList.h"
#include "values/ZValueNumber.h"
#include "values/ZValueScale.h"

namespace {

// The description's number value with the panel's steps and default; the value the description
// holds is shown clamped but never written back by being shown.
template <class T, int I>
class ParameterNumber : public ZValueNumber<T, T, I, 0> {
public:
    // The target is the description's own field, so the description must outlive the number. The
    // base is built on the minimum as a stand-alone value, and only the later change of binding_
    // ties the number to the field.
    ParameterNumber(T* target, T minimum, T maximum, T defaultValue, const ZString& format)
        : ZValueNumber<T, T, I, 0>(ZBoundValue<T>(minimum), minimum, maximum) {
        // Bound only once built: the number's constructor pulls what it is built on into range,
        // and the audio thread reads the description's field all the while.
        this->binding_ = ZBoundValue<T>(target);
        this->default_ = defaultValue;
        // Only real numbers take their steps from the range: 0 to 200 gives a fine step of 0.1 and
        // a coarse one of 1. Integers keep the base's steps, since 0.0005 of a range such as 0 to
        // 100 is no whole number.
        if constexpr (I == 0) {
            this->fine_ = (maximum - minimum) * 0.0005;
            this->coarse_ = (maximum - minimum) * 0.005;
        }
        // An empty pattern leaves the format the base class has set.
        if (!format.IsEmpty()) this->format_ = format;
    }
};

// What a choice's list works on; a base of the choice, so that it exists before the list.
struct ChoiceShadow {
    // Mutable because the const readers (GetText, FormatValue, Get01) refresh it through Pull.
    mutable int32_t shadow;
};

// The description's choice with the description's default. The list works on a shadow of the
// index, so that building and showing it write nothing the audio thread reads: the shadow takes
// the description's index before every use, and an edit hands its result back only when it
// differs from what the description holds.
class ParameterChoice : private ChoiceShadow, public ZValueTextList {
public:
    // The shadow starts at the default index, not at the field's; the first Pull replaces it. The
    // field is kept as a pointer and has to stay valid as long as the choice.
    ParameterChoice(int32_t* field, const char* const* names, int32_t count, int32_t defaultIndex)
        : ChoiceShadow{defaultIndex}, ZValueTextList(ZBoundValue<int32_t>(&shadow), names, count),
          field_(field) {}

    // The readers pull first, so an index the effect has changed meanwhile shows without the list
    // being told.
    ZString GetText() const override {
        Pull();
        return ZValueTextList::GetText();
    }
    ZString FormatValue() const override {
        Pull();
        return ZValueTextList::FormatValue();
    }
    double Get01() const override {
        Pull();
        return ZValueTextList::Get01();
    }
    void SetText(const ZString& text) override {
        // Edit passes a bool on, so a base method that returns nothing is wrapped in a comma
        // expression yielding true; the result is dropped here.
        Edit([&] { return (ZValueTextList::SetText(text), true); });
    }
    bool SetToDefault() override {
        return Edit([&] { return ZValueTextList::SetToDefault(); });
    }
    void Load(ZXmlItem& item) override {
        Edit([&] { return (ZValueTextList::Load(item), true); });
    }
    bool ParseText(const ZString& text) override {
        return Edit([&] { return ZValueTextList::ParseText(text); });
    }
    // Called from outside, this is an edit like the others, and the index the clamping leaves is
    // written back when it differs from the field. Called by the list within an edit, it touches
    // the shadow alone.
    void Clamp() override {
        Edit([&] { return (ZValueTextList::Clamp(), true); });
    }
    bool Step(int32_t n, int32_t level) override {
        return Edit([&] { return ZValueTextList::Step(n, level); });
    }
    bool StepBy(int32_t n) override {
        return Edit([&] { return ZValueTextList::StepBy(n); });
    }
    bool Set01(double x) override {
        return Edit([&] { return ZValueTextList::Set01(x); });
    }
    bool SetStep(int32_t i) override {
        return Edit([&] { return ZValueTextList::SetStep(i); });
    }

private:
    // Within an edit the list calls its own overridden methods (an assignment clamps): those
    // work on the shadow as it stands.
    void Pull() const {
        // Without this check a nested call, such as the clamp after an assignment, would overwrite
        // the half-made edit with the field's old index.
        if (!editing_) shadow = *field_;
    }
    template <class F>
    bool Edit(F edit) {
        // Only the outermost call pulls and writes back. With 2 in the field, Step(1) pulls 2 and
        // the list moves the shadow to 3; a Clamp called on the way works directly on that 3; then
        // 3 is stored, as it differs from 2.
        if (editing_) return edit();
        Pull();
        editing_ = true;
        const bool result = edit();
        editing_ = false;
        if (*field_ != shadow) *field_ = shadow;
        // This is the list's own answer; it does not depend on whether the field was written.
        return result;
    }

    int32_t* field_;
    bool editing_ = false;
};

// The text hook of a value whose description has a display-text function.
ZString& DescriptionText(ZString& result, ZValue& value, const ZString& text) {
    // The word is the description's address, attached by BuildControls. With no word or no
    // display-text function the result stays as it came in.
    auto* d = reinterpret_cast<ZPluginParameterInfo*>(value.GetAttached().GetWord());
    if (d && d->callback) d->callback(result, *d, text);
    return result;
}

// The mode must be 0, 1 or 2, as it indexes the table directly. The same number picks the entry of
// a description's columns and moves.
uint32_t JoinFlag(int32_t mode) {
    static const uint32_t flags[3] = {ZPluginParameterInfo::FlagNewContainer0,
                                      ZPluginParameterInfo::FlagNewContainer1,
                                      ZPluginParameterInfo::FlagNewContainer2};
    return flags[mode];
}

// A control made without a size takes the style's default one now, so that the groups measured
// during the build hold it.
void Sized(ZControl* control) {
    // Both sizes must be zero: a control given only a width or only a height keeps what it has.
    if (control->useDefaultSize && control->sizeX == 0 && control->sizeY == 0) control->SetDefaultSize();
}

// Such a description gets no control and cannot be the first group, but it still holds a place in
// the order, so it counts in displacements and in the numbers of generated names.
bool IsHidden(const ZPluginParameterInfo& d) {
    return d.HasFlag(ZPluginParameterInfo::FlagNoContainer);
}

// The callers pass the place in the final order, so a group at place 3 is "Group3". The numbers
// may have gaps, because every description uses up a place.
ZString Numbered(const char* prefix, int32_t k) {
    return ZString(prefix) + ZString::FromInt64(k, 10);
}

ZString FixedSix(double value) {
    // The conversion is given one byte less than the buffer, which leaves room for the terminator
    // that to_chars does not write. Fixed notation with six digits turns 0.5 into "0.500000" in
    // any locale.
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, 6);
    *result.ptr = 0;
    return ZString::Copy8Bit(text);
}

// The text of a value description at a number: its display-text function, else its pattern,
// else the plain number. The function is asked about a copy holding the number: the audio thread
// reads the description's own value meanwhile.
template <class T>
ZString TextAt(const ZPluginParameterInfo& d, T number) {
    // T must match the description's kind, because it decides which member of v in the copy
    // receives the number.
    ZString text;
    if (d.callback) {
        ZPluginParameterInfo at(d);
        if constexpr (std::is_same_v<T, double>)
            at.v.real.value = number;
        else
            at.v.integer.value = number;
        d.callback(text, at, ZString());
    } else if (!d.format.IsEmpty()) {
        ZFormat format(d.format);
        format.Arg(number);
        text = format.ToString();
    } else if constexpr (std::is_same_v<T, double>) {
        text = FixedSix(number);
    } else {
        text = ZString::FromInt64(number, 10);
    }
    return text;
}

} // namespace

ZString ZPluginParameters::MakeHelpText(ZPluginParameterInfo& d) {
    // Without a help text the range is dropped too, so no control gets a help made of a range
    // alone.
    if (d.help.IsEmpty()) return d.help;
    ZString range[3];
    if (d.kind == ZPluginParameterInfo::KindReal) {
        ZPluginParameterInfo::Real& r = d.v.real;
        // A real from 0 to 1 with default 0.5, without function or pattern, ends as "Range:
        // 0.000000 to 1.000000, default 0.500000"; an integer from 0 to 127 with default 64 ends
        // as "Range: 0 to 127, default 64".
        range[0] = TextAt(d, r.minimum);
        range[1] = TextAt(d, r.maximum);
        range[2] = TextAt(d, r.defaultValue);
    } else if (d.kind == ZPluginParameterInfo::KindInt) {
        ZPluginParameterInfo::Integer& n = d.v.integer;
        range[0] = TextAt(d, n.minimum);
        range[1] = TextAt(d, n.maximum);
        range[2] = TextAt(d, n.defaultValue);
    } else {
        return d.help;
    }
    // The pattern is translated before the numbers go in, so one phrase serves all parameters. The
    // Arg calls fill {0}, {1} and {2} in their order.
    ZFormat format(ZTranslate(ZString("<p><range>Range: {0} to {1}, default {2}</range>")));
    format.Arg(range[0]);
    format.Arg(range[1]);
    format.Arg(range[2]);
    return d.help + format.ToString();
}

// Hands back through value the object that may get the text hook, the number or the list; it stays
// null for check boxes and edits. A null return means the kind has no value control, and the
// caller then adds nothing to the grid or the maps.
ZControl* ZPluginParameters::CreateParameterControl(ZPluginParameterInfo& d, ZControl* parent, ZValue*& value,
                                                    bool& needsLabel, int32_t mode) {
    needsLabel = true;
    value = nullptr;
    ZControl* control = nullptr;
    const ZContentRef caption(d.name, 24);
    // A number control by mode: tracker, knob carrying the name (no label), value button.
    auto numberControl = [&](ZValue* v) -> ZControl* {
        if (mode == 1) {
            auto* knob = new ZKnob(parent, d.key, v, true);
            knob->SetLabel(caption);
            needsLabel = false;
            return knob;
        }
        if (mode == 2) return new ZValueButton(parent, d.key, v, true);
        return new ZTracker(parent, d.key, v, true);
    };
    switch (d.kind) {
    case ZPluginParameterInfo::KindReal: {
        ZPluginParameterInfo::Real& r = d.v.real;
        ZValue* number =
            new ParameterNumber<double, 0>(&r.value, r.minimum, r.maximum, r.defaultValue, d.format);
        // This stays the bare number even when a scale is put around it below: the text hook goes
        // to the number, while the control works on the scale.
        value = number;
        ZValue* shown = number;
        if (r.scale == ZPluginParameterInfo::ScaleSquare)
            shown = new ZValueScaleSqr(number, true);
        else if (r.scale == ZPluginParameterInfo::ScaleFourth)
            shown = new ZValueScalePower<4>(number, true);
        control = numberControl(shown);
        break;
    }
    case ZPluginParameterInfo::KindInt: {
        ZPluginParameterInfo::Integer& n = d.v.integer;
        ZValue* number =
            new ParameterNumber<int32_t, 1>(&n.value, n.minimum, n.maximum, n.defaultValue, d.format);
        value = number;
        // The extra field wins over the mode: such an integer is a switcher in all three.
        control = n.extra ? new ZSwitcher(parent, d.key, number, true) : numberControl(number);
        break;
    }
    case ZPluginParameterInfo::KindChoice: {
        ZPluginParameterInfo::Choice& c = d.v.choice;
        auto* list = new ParameterChoice(&c.value, c.names, c.count, c.defaultIndex);
        value = list;
        // The mode plays no part for choices; extra alone decides between selector and switcher.
        // Both leave needsLabel true, so they get a separate label even in mode 1.
        if (c.extra) {
            auto* selector = new ZSelector(parent, d.key, list, true);
            selector->options |= ZSelector::ButtonLook;
            selector->minClientSizeY = 24;
            control = selector;
        } else {
            control = new ZSwitcher(parent, d.key, list, true);
        }
        break;
    }
    case ZPluginParameterInfo::KindBool: {
        // The box keeps its own state, copied from the description here and on every refresh,
        // and back before the effect hears of a click.
        const ZCheckBoxState state = ZRelaxedLoad(d.v.boolean.value) ? ZCheckBoxOn : ZCheckBoxOff;
        control = new ZCheckBox(parent, d.key, caption, ZBoundValue<ZCheckBoxState>(state));
        needsLabel = false;
        break;
    }
    case ZPluginParameterInfo::KindText:
        // The value stays null here, so an edit gets no text hook even if its description has a
        // display-text function.
        control = new ZEdit(parent, d.key, d.textValue, false);
        break;
    default:
        return nullptr;
    }
    control->SetHelp(MakeHelpText(d));
    return control;
}

// Closes the group before, makes the new panel and leaves it as currentParent_ with a fresh grid,
// so that the descriptions after it land inside until the next group. Its parent is
// controlsContainer_, which BuildControls points at the area for the controls while it runs.
void ZPluginParameters::StartGroup(ZPluginParameterInfo& d, int32_t index, int32_t k, int32_t mode) {
    ZControl* target = controlsContainer_;
    const bool joined = d.HasFlag(JoinFlag(mode));
    const bool framed = d.HasFlag(ZPluginParameterInfo::FlagFramedGroup);
    ZControl* previous = currentParent_;
    if (previous != target) {
        // The next group is starting, so the previous one now holds all its controls and can be
        // measured. The bare area is no group and is left out.
        previous->ComputeLayoutSize();
        previous->collapsable = false;
        sizedParents_.push_back(previous);
    }
    // With groups A, B and C of which only B is joined, A opens a top layout, B goes into A's, and
    // C opens another. A joined group with nothing before it opens its own as well.
    if (!joined || previous == target || !currentTop_) currentTop_ = new ZLayoutTop(target);
    auto* group = new ZPanel(target, Numbered("Group", k), framed);
    group->minClientSizeX = 195;
    group->SetCaption(d.name, 1);
    group->collapsable = (options & CollapsableGroups) != 0 || d.HasFlag(ZPluginParameterInfo::FlagControl);
    ZRelaxedStore(d.boundControl, static_cast<void*>(group));
    currentTop_->AddControl(group);
    if (joined && previous != target) group->LinkCollapse(previous);
    if (!framed && joined) new ZLayoutOccupyBorder(group, 8, 8, 8, 8);
    ZPluginParameterInfo::Group& g = d.v.group;
    if (g.icon) {
        auto* icon = new ZStatic(group, ZString("icon"), ZContentRef(g.icon, 0), false);
        (new ZLayoutRight(group))->AddControl(icon);
    }
    // A count of zero or less means the group sets none and takes that of the first description.
    // Each column is a label cell and a control cell, so 3 columns make a grid 6 cells wide.
    const int32_t columns = d.columns[mode] > 0 ? d.columns[mode] : firstColumns_;
    currentGrid_ = new ZLayoutGrid(group, 2 * columns, 0);
    if (g.presets) ZAddPresetsButtons(*g.presets, group, false, false);
    if (g.state) {
        auto* button =
            new ZCaptionButton(ZString(), ZContentRef(ZContentIcon{ZStdIconEnable}, 0), true, nullptr);
        button->name = ZString("enable");
        button->SetChecked(*g.state != 0);
        // The button carries two tags: the index leads to the description, the group to the panel
        // it switches.
        button->GetTags().Set(ParameterTag, 1, index);
        button->GetTags().Set(GroupTag, 1, reinterpret_cast<intptr_t>(group));
        button->onClick.AddHandler(this, &ZPluginParameters::OnGroupEnableClicked);
        group->AddCaptionButton(button);
        // The entry keeps the address of the state byte, not its value, so the switch can be read
        // afresh on each refresh.
        groupSwitches_.push_back(GroupSwitch{group, g.state, button});
    }
    if (!d.help.IsEmpty()) {
        group->SetHelp(d.help);
    } else {
        group->SetCaptionButtons(7);
    }
    group->GetSystemData().Set(ParameterTag, 1, index);
    // This looks at the description's own flag only; the enable byte is applied at the end of the
    // build.
    group->SetEnabled(d.HasFlag(ZPluginParameterInfo::FlagEnabled));
    MapAdd(controlMap_, 32, index, group);
    ++controlCount_;
    currentParent_ = group;
    // An unframed group leaves the last framed one in place, so a styled boolean below it goes
    // into the caption of that earlier group.
    if (framed) captionGroup_ = group;
}

// Needs an attached host and the controls container. It chooses the areas, puts the descriptions
// in order, opens the first container and grid, then makes the controls; StartGroup depends on the
// parent, grid and top layout the earlier steps leave in the build state.
void ZPluginParameters::BuildControls(const std::vector<ZPluginParameterInfo*>& list, int32_t mode) {
    ZWindowLock lock(this, true);
    ZControl* target = controlsContainer_;
    // Without a host description the flags are 0, and unless StandardOnly is set the last branch
    // below uses the whole container.
    const uint8_t flags = host_->description ? host_->description->flags[0] : 0;
    auto makeContainer = [](ZControl* parent, const char* name) {
        return new ZContainer(parent, ZString(name), false);
    };
    ZControl* parent = target;
    userContainer_ = nullptr;
    rightContainer_ = nullptr;
    // This option is tested before the effect's own flags and leaves both area pointers null.
    if (options & StandardOnly) {
        ZControl* standard = makeContainer(target, "standard");
        (new ZLayoutLeft(target))->AddControl(standard);
        parent = standard;
    } else if ((flags & ZPluginDescription::PanelAreas) && (flags & ZPluginDescription::PanelTwoColumns)) {
        auto* columns = new ZLayoutHorizontal(target);
        ZControl* left = makeContainer(target, "left");
        ZControl* right = makeContainer(target, "right");
        columns->AddControl(left);
        columns->AddControl(right);
        if (flags & ZPluginDescription::PanelRightSide) {
            right->layoutRatioX = 0;
        } else {
            left->ratioFromMinimalSize = true;
            right->ratioFromMinimalSize = true;
        }
        auto* stack = new ZLayoutVertical(left);
        ZControl* standard = makeContainer(left, "standard");
        ZControl* user = makeContainer(left, "user");
        stack->AddControl(standard);
        stack->AddControl(user);
        standard->layoutRatioY = 0;
        parent = standard;
        userContainer_ = user;
        rightContainer_ = right;
    } else if (flags & ZPluginDescription::PanelAreas) {
        ZControl* standard = makeContainer(target, "standard");
        ZControl* user = makeContainer(target, "user");
        ZControl* right = makeContainer(target, "right");
        // With this flag the right area is docked by a layout; without it, it belongs to no layout
        // and becomes the container's overlay control.
        if (flags & ZPluginDescription::PanelRightSide) {
            (new ZLayoutRight(target))->AddControl(right);
            auto* stack = new ZLayoutVertical(target);
            stack->AddControl(standard);
            stack->AddControl(user);
        } else {
            auto* side = new ZLayoutLeft(target);
            side->AddControl(standard);
            side->AddControl(user);
            target->SetOverlayControl(right);
        }
        standard->layoutRatioY = 0;
        parent = standard;
        userContainer_ = user;
        rightContainer_ = right;
    } else {
        // The controls and the effect's own area share one container here.
        userContainer_ = target;
    }
    // The parameter index of a description is its place in the table.
    struct Item {
        ZPluginParameterInfo* d;
        // Taken before the ordering, so a move changes only where a control appears, while maps
        // and tags keep the index of the table.
        int32_t index;
        bool moved;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < list.size(); ++i)
        items.push_back(Item{list[i], int32_t(i), false});
    const int32_t count = int32_t(items.size());
    // Each description moves at most once; after a move to the right the one now at i is next.
    for (int32_t i = 0; i < count;) {
        Item& item = items[size_t(i)];
        const int32_t d = item.d->moves[mode];
        // The mark keeps an item that was carried to the right from moving again when i reaches
        // its new place.
        if (item.moved || d == 0) {
            ++i;
            continue;
        }
        item.moved = true;
        // Added in 64 bits, so a large displacement cannot overflow, then held inside the list: of
        // 4 items, +5 at place 3 stays at 3 and -5 goes to 0.
        const int32_t to = int32_t(std::clamp(int64_t(i) + d, int64_t(0), int64_t(count - 1)));
        // Copied before the erase, since item refers into the vector and would afterwards name
        // another element or none. The copy already carries the moved mark.
        const Item moving = item;
        items.erase(items.begin() + i);
        items.insert(items.begin() + to, moving);
        // With A, B, C, D and +2 on A the order becomes B, C, A, D, and i stays at 0 for B. With
        // -2 on D it becomes A, D, B, C; the item now at place 3 was handled before, so i goes on.
        if (to <= i) ++i;
    }

    // The ungrouped controls before a joined first group share its top layout.
    const ZPluginParameterInfo* firstGroup = nullptr;
    // Searched in the final order, as a move can change which group comes first.
    for (const Item& item : items)
        if (!IsHidden(*item.d) && item.d->kind == ZPluginParameterInfo::KindGroup) {
            firstGroup = item.d;
            break;
        }
    ZControl* saved = controlsContainer_;
    controlsContainer_ = parent; // groups go into the area that holds the controls
    currentTop_ = nullptr;
    captionGroup_ = nullptr;
    currentParent_ = parent;
    // Without this container the current parent would be the bare area, and StartGroup would treat
    // the joined group as having nothing before it and open a new top layout.
    if (firstGroup && firstGroup->HasFlag(JoinFlag(mode))) {
        ZControl* main = makeContainer(parent, "MainContainer");
        currentTop_ = new ZLayoutTop(parent);
        currentTop_->AddControl(main);
        currentParent_ = main;
    }
    // The first description in the final order, hidden or not, sets the default for later groups;
    // a count below 1 becomes 1.
    firstColumns_ = count > 0 ? std::max(items[0].d->columns[mode], 1) : 1;
    currentGrid_ = new ZLayoutGrid(currentParent_, 2 * firstColumns_, 0);

    // Has to come before the loop, which fills the maps and the lists of groups again.
    ClearMaps();

    for (int32_t k = 0; k < count; ++k) {
        ZPluginParameterInfo& d = *items[size_t(k)].d;
        const int32_t index = items[size_t(k)].index;
        if (IsHidden(d)) continue;
        if (d.kind == ZPluginParameterInfo::KindGroup) {
            StartGroup(d, index, k, mode);
            continue;
        }
        // Place 0 is left out because its count has already shaped the first grid. Further on, a
        // count starts a new grid in the same parent, and the descriptions after it continue
        // there.
        if (k > 0 && d.columns[mode] > 0)
            currentGrid_ = new ZLayoutGrid(currentParent_, 2 * d.columns[mode], 0);
        ZControl* control = nullptr;
        ZValue* value = nullptr;
        switch (d.kind) {
        case ZPluginParameterInfo::KindBool:
            // On this path control stays null and the common part after the switch is skipped, so
            // tag, handler and enabled flag are set here. With no framed group so far, the boolean
            // falls through and becomes a check box.
            if (d.v.boolean.style && captionGroup_) {
                auto* button = new ZCaptionButton(d.help, ZContentRef(d.name, 24), true, nullptr);
                button->name = d.key;
                button->SetChecked(ZRelaxedLoad(d.v.boolean.value) != 0);
                button->GetTags().Set(ParameterTag, 1, index);
                button->onClick.AddHandler(this, &ZPluginParameters::OnCaptionSwitchClicked);
                if (!d.HasFlag(ZPluginParameterInfo::FlagEnabled))
                    button->flags &= uint16_t(~ZCaptionButton::Enabled);
                captionGroup_->AddCaptionButton(button);
                MapAdd(captionMap_, 8, index, button);
                ++captionCount_;
                break;
            }
            [[fallthrough]];
        case ZPluginParameterInfo::KindReal:
        case ZPluginParameterInfo::KindInt:
        case ZPluginParameterInfo::KindChoice:
        case ZPluginParameterInfo::KindText: {
            bool needsLabel = true;
            control = CreateParameterControl(d, currentParent_, value, needsLabel, mode);
            if (!control) break;
            Sized(control);
            MapAdd(controlMap_, 32, index, control);
            ++controlCount_;
            if (needsLabel) {
                auto* label = new ZStatic(currentParent_, d.key + ZString("Label"),
                                          ZContentRef(d.name, uint8_t(mode == 0 ? 24 : 25)));
                label->layoutBorderX = 2;
                if (d.HasFlag(ZPluginParameterInfo::FlagEmphasised)) label->SetFont(1);
                // Knobs carry their own name, so in mode 1 this concerns the labels of switchers,
                // selectors and edits.
                if (mode == 1) {
                    label->layoutRatioX = 0;
                    label->placement = 0;
                }
                control->SetLinkedControl(label);
                // The label goes in just before its control, so that the two fill the neighbouring
                // cells of one column.
                currentGrid_->AddControl(label);
                currentGrid_->AddControl(control);
            } else {
                // Taking both cells of the column keeps the following pairs in step, label first.
                currentGrid_->AddControl(control);
                currentGrid_->SetSpan(control, 2, true);
            }
            break;
        }
        // Despite its name this kind makes a push button. It has no value to show and is neither
        // entered in controlMap_ nor counted; control stays null, so its tag, handler and enabled
        // state are set here.
        case ZPluginParameterInfo::KindReserved: {
            auto* button = new ZButton(currentParent_, Numbered("Button", k), ZContentRef(d.name, 24));
            Sized(button);
            button->onClick.AddHandler(this, &ZPluginParameters::OnButtonClicked);
            if (!d.help.IsEmpty()) button->SetHelp(d.help);
            currentGrid_->AddControl(button);
            currentGrid_->SetSpan(button, 2, true);
            button->GetSystemData().Set(ParameterTag, 1, index);
            button->SetEnabled(d.HasFlag(ZPluginParameterInfo::FlagEnabled));
            break;
        }
        default:
            break;
        }
        if (!control) continue;
        // DescriptionText finds the description only through this word, which holds its address,
        // so the description must outlive the value.
        if (value && d.callback) {
            value->GetAttached().AttachWord(reinterpret_cast<intptr_t>(&d));
            value->SetTextCallback(&DescriptionText);
        }
        // Other threads read the description's value under the effect's value lock.
        if (auto* valued = dynamic_cast<ZControlValue*>(control))
            valued->valueLock = host_->description ? host_->description->valueLock : nullptr;
        // FindParameterIndex relies on this tag to get from a control back to its parameter.
        control->GetSystemData().Set(ParameterTag, 1, index);
        control->onChange.AddHandler(this, &ZPluginParameters::OnControlChanged);
        control->SetEnabled(d.HasFlag(ZPluginParameterInfo::FlagEnabled));
    }
    // StartGroup closes a group only when another follows, so the last one, or "MainContainer", is
    // measured and recorded here.
    if (currentParent_ != parent) {
        currentParent_->ComputeLayoutSize();
        sizedParents_.push_back(currentParent_);
    }
    // Ends the swap made for StartGroup: the field again names the whole container, not the area
    // inside it.
    controlsContainer_ = saved;
    // Comes last because the groups and their controls must all exist; the SetEnabled calls above
    // looked only at each description's own flag.
    ApplyGroupSwitches();
}
