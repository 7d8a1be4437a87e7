#pragma once
// The tree control over items of type I: a root item, the selected and the first visible item,
// and the content shown for the root.
//
// Unfinished: the items' pointers and the root's content only; showing, opening, scrolling,
// input and state come with the standard controls.

#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

template <class I>
class ZTreeControlT : public ZControl {
public:
    using ZControl::ZControl;

    // Under the window's write lock: the old content released, a reference to the new taken.
    void SetRootContent(const ZContentRef& content) {
        ZWindowLock lock(this, true);
        rootContent_ = content;
    }
    ZContentRef GetRootContent() {
        ZWindowLock lock(this, false);
        return rootContent_;
    }

    I* root = nullptr;
    I* selected = nullptr;
    I* firstVisible = nullptr;

private:
    ZContentRef rootContent_;
};
