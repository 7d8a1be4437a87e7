/*
 * Holds one content handle and measures, draws and replaces it for the derived controls. Work that
 * needs both locks takes the window lock first and the content lock second; code added here has to
 * keep that order or two threads can deadlock. The content lock is recursive because methods
 * holding it call others that take it again.
 */
#include "controls/ZControlContent.h"

#include "controls/ZBorrowedDrawer.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "io/ZXmlItem.h"

ZControlContent::~ZControlContent() = default;

void ZControlContent::Replace(const ZContentRef& content) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    content_ = content;
    // Runs before the content lock is released, so other threads that read under this lock see the
    // handle only after a subclass has adjusted it.
    AdjustContent(content_);
}

void ZControlContent::SetContent(const ZContentRef& content) {
    {
        ZWindowLock window(this, true);
        Replace(content);
    }
    // Outside the inner scope, so the repaint is requested once this method's write lock is
    // released.
    Invalidate();
}

void ZControlContent::SetContentQuiet(const ZContentRef& content) {
    Replace(content);
}

ZContentRef ZControlContent::GetContent() const {
    ZWindowLock window(const_cast<ZControlContent*>(this), false);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return content_;
}

ZPoint ZContentNaturalSize(const ZContentRef& content, ZDrawer& drawer) {
    if (const ZContentData* data = content.Get()) return data->Measure(content, drawer);
    ZContentData empty;
    return empty.Measure(content, drawer);
}

void ZControlContent::GetContentSize(int32_t& width, int32_t& height) {
    // The window before the content lock, as everywhere: the drawer's lookups read the
    // control's state under the window lock.
    ZWindowLock window(this, false);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    ZBorrowedDrawer borrowed(this);
    ZDrawer& drawer = borrowed.Get();
    ZContentData empty;
    // A missing record is replaced by a plain local one, which keeps the measuring below free of
    // null tests.
    const ZContentData& data = content_.Get() ? *content_.Get() : empty;
    if (plastic) {
        width = data.MinimalWidth(content_, drawer);
        height = data.MeasureHeight(content_, drawer);
        return;
    }
    const ZPoint size = data.Measure(content_, drawer);
    width = size.x;
    height = size.y;
}

int32_t ZControlContent::ComputePlasticSize(int32_t axis, int32_t size) {
    ZWindowLock window(this, false);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    ZBorrowedDrawer borrowed(this);
    ZDrawer& drawer = borrowed.Get();
    ZContentData empty;
    const ZContentData& data = content_.Get() ? *content_.Get() : empty;
    if (axis != 0) return data.GetWidthForHeight(content_, drawer, size);
    return data.GetHeightForWidth(content_, drawer, size, nullptr);
}

void ZControlContent::Paint(ZDrawerToZBitmap& drawer) {
    // While inverted, the base Paint is skipped altogether, so PaintContent is not reached from
    // here.
    if (!ZGetTemporaryInversion(this)) {
        ZControl::Paint(drawer);
        return;
    }
    ZColor color = drawer.GetColor(1);
    // Colour (200, 30, 0) becomes (55, 225, 255); alpha is left out of the inversion and only
    // scaled below.
    color.r = uint8_t(255 - color.r);
    color.g = uint8_t(255 - color.g);
    color.b = uint8_t(255 - color.b);
    color.a = uint8_t(color.a * (drawer.GetContentAlpha() + 1) / 256);
    const ZRect r = GetRect();
    // The rectangle is in the control's own coordinates: a control at 10, 20, 110, 50 fills 0, 0,
    // 100, 30.
    drawer.FillRectangle({0, 0, r.right - r.left, r.bottom - r.top}, color, ZColorOp::Alphablend);
}

void ZControlContent::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock window(this, false);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Goes through the virtual GetContent, so a subclass can draw something other than the stored
    // handle.
    const ZContentRef content = GetContent();
    const ZRect rect = GetContentRect();
    if (const ZContentData* data = content.Get()) {
        data->Draw(content, drawer, rect);
    } else {
        ZContentData empty;
        empty.Draw(content, drawer, rect);
    }
}

void ZControlContent::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    ZWindowLock window(this, true);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    content_.LoadFromXml(item);
    // Loading changes the handle in place instead of going through Replace, so the adjustment has
    // to be called here as well.
    AdjustContent(content_);
}
