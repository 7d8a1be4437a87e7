#pragma once
// The drawer a control measures its content with: lent by its style's control renderer and given
// back when the scope ends. A style without a renderer (or no style at all) answers through a
// drawer of the style made for the scope.

#include "gui/ZControl.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"

class ZBorrowedDrawer {
public:
    explicit ZBorrowedDrawer(ZControl* control)
        : own_(control, control->GetStyle()), guard_(control, Lend(control)) {}
    ZBorrowedDrawer(const ZBorrowedDrawer&) = delete;
    ZBorrowedDrawer& operator=(const ZBorrowedDrawer&) = delete;

    ZDrawerToZBitmap& Get() { return guard_.GetDrawer() ? *guard_.GetDrawer() : own_; }

private:
    static ZDrawerToZBitmap* Lend(ZControl* control) {
        ZStyle* style = control->GetStyle();
        ZRenderer* renderer = style ? style->GetControlRenderer(control) : nullptr;
        return renderer ? renderer->LendDrawer(control) : nullptr;
    }

    ZDrawerUsingStyle own_;
    ZControlDrawerGuard guard_;
};
