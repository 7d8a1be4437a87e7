#pragma once
// The two- or three-state check box: a content drawn beside a state image, its state (off, on,
// grayed) kept in its own byte or in an outside variable, and the radio group that keeps one of
// its boxes on. The box with an information text shows a bold title over a description.

#include <vector>

#include "controls/ZControlContent.h"
#include "values/ZBoundValue.h"
#include "values/ZEnumNames.h"

class ZBitmap;
class ZRadioGroup;

class ZCheckBox : public ZControlContent {
public:
    enum : int32_t { TypeCheckBox = 8 };
    enum Options : uint8_t { ThreeState = 1 };

    ZCheckBox() : ZCheckBox(nullptr, ZString()) {}
    // The state bound to the holder's variable, or the own one taking the holder's value; the
    // state in use is brought into 0..2 and becomes the default state.
    ZCheckBox(ZControl* parent, const ZString& name, const ZContentRef& content = ZContentRef(),
              const ZBoundValue<ZCheckBoxState>& state = ZBoundValue<ZCheckBoxState>());
    // Leaves its radio group.
    ~ZCheckBox() override;

    ZCheckBoxState GetCheckState();
    // Bound to an outside variable, given a value to copy, or (empty) back on the own state;
    // what really changed repaints and makes a grouped box its group's selection.
    void BindState(const ZBoundValue<ZCheckBoxState>& holder);
    void SetCheckState(ZCheckBoxState state) { BindState(ZBoundValue<ZCheckBoxState>(state)); }
    // Off, on, grayed, off for a three-state box, else on from off and off otherwise; posts the
    // change.
    void Toggle(int32_t x, int32_t y);
    // The image of a state (null: the style's) and its option byte; another state throws
    // "Invalid checkbox state to get image to.".
    ZBitmap* GetStateImage(int32_t state, uint8_t& option);
    // Images that replace the style's for a state (not owned; null: the style's).
    void SetStateImage(int32_t state, ZBitmap* image, uint8_t option);
    ZRadioGroup* GetRadioGroup() const { return group_; }
    bool IsStateChanged() const { return changed_; }

    // The content's size with the style's check-box icon width added.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The state as painted is the state in use.
    void Paint(ZDrawerToZBitmap& drawer) override;
    // A left press inside the box's shape and Enter toggle (on the press); Enter's release is
    // taken without effect.
    int32_t OnEvent(ZSystemEvent& event) override;
    // The "link" pointer.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    // "threestate", "default" and "check" after the content's.
    void LoadFromXml(ZXmlItem& item) override;
    // The state key "check"; a box without it takes its default state.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;

    uint8_t options = 0;
    int32_t defaultState = 0;
    // What the style's picture reads: the state as last painted and the radio look.
    int32_t checkState = 0; // 0 off, 1 on, 2 grayed
    bool radio = false;     // drawn with the radio-button elements
    // The control's own pictures of the states 0 to 2 (not owned; null: the style's marks) and
    // their option bytes.
    ZBitmap* pictures[3] = {nullptr, nullptr, nullptr};
    uint8_t pictureOptions[3] = {255, 255, 255};

private:
    friend class ZRadioGroup;
    ZCheckBoxState own_ = ZCheckBoxOff;
    ZCheckBoxState* target_ = &own_;
    bool changed_ = false;
    ZRadioGroup* group_ = nullptr;
};

// Keeps one of its boxes on; owns neither its boxes nor is owned by them.
class ZRadioGroup {
public:
    ZRadioGroup() = default;
    ZRadioGroup(const ZRadioGroup&) = delete;
    ZRadioGroup& operator=(const ZRadioGroup&) = delete;
    // Its boxes stay, ungrouped.
    ~ZRadioGroup();

    // The first box added on stays on, every later one starts off.
    void Add(ZCheckBox* box);
    // The given box on, every other off (repainting what changed).
    void Select(ZCheckBox* box);
    // Out of the list (and no longer the selection); the box's own state stays.
    void Remove(ZCheckBox* box);
    ZCheckBox* GetSelected() const { return selected_; }
    const std::vector<ZCheckBox*>& GetBoxes() const { return boxes_; }

private:
    std::vector<ZCheckBox*> boxes_;
    ZCheckBox* selected_ = nullptr;
};

class ZCheckBoxWithInfo : public ZCheckBox {
public:
    using ZCheckBox::ZCheckBox;
    // "<b>title</b><p>description" as its STML content, "left,center".
    ZCheckBoxWithInfo(ZControl* parent, const ZString& name, const ZString& title, const ZString& description,
                      const ZBoundValue<ZCheckBoxState>& state);
};
