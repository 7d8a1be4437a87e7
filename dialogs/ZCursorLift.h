#pragma once
// While a box or prompt is up, the control under the mouse chooses its pointer again, whatever
// override (a busy pointer) was set; the override is back in force when the lift ends, also when
// an exception ends it.

#include <cstdint>

#include "gui/ZWindows.h"

class ZCursorLift {
public:
    ZCursorLift() : root_(ZWindows::GetLiveRoot()) {
        if (!root_) return;
        saved_ = root_->GetCursorOverride();
        root_->SetCursorOverride(-1);
    }
    ~ZCursorLift() {
        if (root_ && ZWindows::GetLiveRoot() == root_) root_->SetCursorOverride(saved_);
    }
    ZCursorLift(const ZCursorLift&) = delete;
    ZCursorLift& operator=(const ZCursorLift&) = delete;

private:
    ZWindows* root_;
    int32_t saved_ = -1;
};
