#pragma once
// The learn menu of modulators and multiparameters: "Learn" (item value 0, "Records any
// parameters including ranges."), "Clear & Learn" (1, "Clears current parameters and then records
// parameters."), both with standard icon 32, then the source's own items; run modally over a
// control. While a multiparameter learns, its pencil ends the pass instead of opening the menu.

#include <cstdint>
#include <functional>

class ZControl;
class ZMenu;

// The chosen item value, -1 when the menu closed without a choice.
int32_t ZRunLearnMenu(ZControl* owner, const std::function<void(ZMenu*)>& addItems);
