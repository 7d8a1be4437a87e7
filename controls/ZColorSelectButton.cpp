/*
 * Click runs the ordinary button click first, then the installed colour selection.
 */
#include "controls/ZColorSelectButton.h"

void (*ZColorSelectButton::selectColor)(ZColorSelectButton& button) = nullptr;

void ZColorSelectButton::Click(int32_t x, int32_t y) {
    ZButton::Click(x, y);
    if (selectColor) selectColor(*this);
}
