#pragma once
// The learn menu of modulators and multiparameters: "Learn" (item value 0, "Records any
// parameters including ranges."), "Clear & Learn" (1, "Clears current parameters and then records
// parameters."), both with standard icon 32, then the source's own items. Each source holds at
// most one menu: opening a new one deletes the previous, and the source's destruction deletes the
// last. The menu shows over the clicked control and reports its choice when it closes; while a
// source learns, its pencil ends the pass instead of opening the menu.

#include <cstdint>
#include <functional>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"

class ZControl;
class ZMenu;

class ZLearnMenu : public ZEventTarget {
public:
    using AddItems = std::function<void(ZMenu*)>;
    // Gets the chosen item value when the menu closes, -1 when it closed without a choice.
    using OnChosen = std::function<void(int32_t)>;

    ZLearnMenu() = default;
    ZLearnMenu(const ZLearnMenu&) = delete;
    ZLearnMenu& operator=(const ZLearnMenu&) = delete;
    // Deletes the menu it holds; a menu going this way answers nothing.
    ~ZLearnMenu() override;

    // Builds a new menu (the previous one deleted first), lets the source add its items and shows
    // it with the owner control (null: no owner).
    void Show(ZControl* owner, const AddItems& addItems, OnChosen onChosen);
    // The menu held, null before the first opening.
    ZMenu* GetMenu() const { return menu_; }

private:
    void OnClosed(ZOnNotifyParams* params);
    void Release();

    ZMenu* menu_ = nullptr;
    bool owned_ = false;
    OnChosen onChosen_;
};
