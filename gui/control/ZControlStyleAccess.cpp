// What a control asks of its style (scaling, default size, colour, font, pointer), the setters that
// repaint, the default-control list and the change and close events.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZStyle.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

int32_t ZControl::StyleScaleX(int32_t pixels) {
    ZStyle* style = GetStyle();
    return style ? style->ScaleX(pixels) : pixels;
}

int32_t ZControl::StyleScaleY(int32_t pixels) {
    ZStyle* style = GetStyle();
    return style ? style->ScaleY(pixels) : pixels;
}

void ZControl::SetDefaultSize() {
    ZWindowLock lock(this, true);
    ZPoint size{0, 0};
    if (ZStyle* style = GetStyle()) size = style->GetDefaultSize(this);
    sizeX = size.x;
    sizeY = size.y;
    minSizeX = minSizeY = 0;
}

void ZControl::GetColor(ZColor& color, int32_t colorIndex) {
    color = ZColor(0, 0, 0, 255);
    if (ZStyle* style = GetStyle()) style->GetControlColor(color, colorIndex, this, GetState());
}

ZFont* ZControl::GetFont() {
    ZStyle* style = GetStyle();
    return style ? style->GetFont(fontIndex, this, GetState()) : nullptr;
}

void ZControl::SetFont(int32_t index) {
    ZWindowLock lock(this, true);
    fontIndex = index;
    Invalidate();
}

void ZControl::SetControlType(int32_t type) {
    ZWindowLock lock(this, true);
    controlType = type;
    Invalidate();
}

void ZControl::RegisterDefaultControl() {
    ZControl* window = GetWindow();
    ZWindowLock lock(window, true);
    auto& defaults = window->defaults_;
    if (std::find(defaults.begin(), defaults.end(), this) == defaults.end()) defaults.push_back(this);
}

void ZControl::PostChange() {
    ZOnNotifyParams params;
    params.sender = this;
    onChange.Post(&ZGlobalEventProcessor, params);
}

void ZControl::CallChange() {
    ZOnNotifyParams params;
    params.sender = this;
    onChange.Call(params);
}

void ZControl::OnClose() {
    ZOnNotifyParams params;
    params.sender = this;
    onClose.Call(params);
}

void ZControl::UpdateCursorAt(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    ZWindows* root = ZWindows::GetLiveRoot();
    ZControl* window = GetWindow();
    ZCursor* cursor = nullptr;
    // The root's override stands for every control's own choice; an inactive window shows the
    // arrow. A pointer object the control gives of its own goes before the style's pointer.
    ZWindowSystemMSWindows* ws = root ? root->GetWindowSystem() : nullptr;
    int32_t code = root ? root->GetCursorOverride() : -1;
    if (code < 0) {
        code = window->active ? GetCursorAt(x, y, cursor) : CursorArrow;
    }
    chosenCursor_ = code;
    if (!cursor) {
        ZStyle* style = GetStyle();
        cursor = style ? style->GetCursor(code, this, GetState()) : nullptr;
    }
    if (cursor && ws) ws->SetCursor(window, cursor);
}

void ZActualiseAll(const std::vector<ZControl*>& controls) {
    for (ZControl* control : controls)
        control->Actualise();
}
