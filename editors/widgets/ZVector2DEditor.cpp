/*
 * Edits a direction held either in the control or in a vector bound from outside; vector_ points
 * at the one in use. Pointer input arrives through SetFromPoint, while markup and saved state
 * arrive through SetVector, and both bring the result to length 1 under the window's write lock.
 * Only SetFromPoint posts a change event. Painting and GetVector read under the same lock.
 */
#include "editors/widgets/ZVector2DEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "controls/ZOutsideMarkupTags.h"
#include "core/ZBuffer.h"
#include "core/ZFormat.h"
#include "editors/widgets/ZEditingHelpTexts.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "io/ZXmlItem.h"

namespace {
// One finite number, blanks around it allowed, nothing else.
bool ParseReal(const std::string& text, double& value) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    // from_chars reads "." whatever locale the host process set; it takes no "+" itself.
    const char* begin = text.c_str() + first;
    // A leading plus is skipped, so "+5" reads as 5, but "+-5" keeps its plus and is refused by
    // from_chars.
    if (*begin == '+' && begin[1] != '-') ++begin;
    const char* last = text.c_str() + text.size();
    double read = 0;
    const auto [end, error] = std::from_chars(begin, last, read);
    // Text left over after the number fails the whole parse, as in "1.5x", and so does a number
    // out of range. The caller's value is not touched then.
    if (error != std::errc() || end == begin ||
        text.find_first_not_of(" \t", size_t(end - text.c_str())) != std::string::npos)
        return false;
    // from_chars also accepts "inf" and "nan", which are no use as part of a direction.
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

std::string Narrow(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Two finite numbers around the separator, and nothing short of that.
bool ParsePair(char separator, const ZString& text, ZVector2D& v) {
    const std::string s = Narrow(text);
    const size_t at = s.find(separator);
    if (at == std::string::npos) return false;
    ZVector2D read;
    if (!ParseReal(s.substr(0, at), read.x) || !ParseReal(s.substr(at + 1), read.y)) return false;
    // Written only after both halves have parsed, so a half-good text never changes v.
    v = read;
    return true;
}

// A state number: one finite number, else the value is kept.
void ReadReal(ZXmlItem& item, const char* key, double& value) {
    const ZString name(key);
    if (item.HasAttribute(name)) ParseReal(Narrow(item.GetAttribute(name, ZString())), value);
}

void Normalise(ZVector2D& v) {
    // Scaled by the larger part first, so that even two parts near the largest double have a
    // finite length (hypot alone overflows there); hypot then keeps tiny parts from vanishing.
    const double m = std::max(std::fabs(v.x), std::fabs(v.y));
    // The zero vector has no direction and is left alone; dividing by m would turn it into NaN. As
    // an example of the rest, (3, 4) is scaled by 4 to (0.75, 1), whose length is 1.25, and ends
    // as (0.6, 0.8).
    if (m == 0 || !std::isfinite(m)) return;
    const double x = v.x / m, y = v.y / m;
    const double length = std::hypot(x, y);
    v.x = x / length;
    v.y = y / length;
}

// A pixel coordinate of the painted arrow: a part that is no number stays at the centre, and
// any other is kept far inside the int range.
int32_t Coordinate(double at, int32_t centre) {
    if (!std::isfinite(at)) return centre;
    // Converting a double outside the int range is undefined, so the limit has to come before the
    // cast.
    return int32_t(std::clamp(at, -1e9, 1e9));
}
} // namespace

ZVector2DEditor::ZVector2DEditor(ZControl* parent, const ZString& name, const ZBoundValue<ZVector2D>& vector)
    : ZControl(parent, name) {
    tabStop = true;
    controlType = 4;
    layoutRatioX = 0;
    layoutRatioY = 0;
    placement = 0;
    SetVector(vector);
}

void ZVector2DEditor::SetVector(const ZBoundValue<ZVector2D>& vector) {
    {
        // The inner block releases this lock before the repaint is asked for.
        ZWindowLock window(this, true);
        if (vector.IsBound()) {
            vector_ = vector.target;
        } else if (vector.assigned) {
            // The new value is compared as given, before it is made of length 1. Setting (3, 4)
            // again over a stored (0.6, 0.8) therefore counts as a change, while an equal value
            // returns without a repaint.
            if (std::fabs(vector.copy.x - vector_->x) < 1e-50 &&
                std::fabs(vector.copy.y - vector_->y) < 1e-50)
                return;
            *vector_ = vector.copy;
            changed = true;
        } else {
            vector_ = &own_;
        }
        // This also rewrites an outside vector as soon as it is bound, not just a copied value.
        Normalise(*vector_);
    }
    Invalidate();
}

ZVector2D ZVector2DEditor::GetVector() {
    ZWindowLock window(this, false);
    return *vector_;
}

void ZVector2DEditor::SetFromPoint(int32_t x, int32_t y) {
    {
        ZWindowLock window(this, true);
        const ZRect r = GetContentRect();
        const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // Window coordinates become a distance from the content's centre. A point 3 right of it
        // and 4 below gives (3, 4), stored as (0.6, 0.8); with yAxisUp the y part changes sign and
        // (0.6, -0.8) is stored.
        ZVector2D v{double(x - windowPosX - cx),
                    double(yAxisUp ? cy - (y - windowPosY) : (y - windowPosY) - cy)};
        Normalise(v);
        *vector_ = v;
        changed = true;
    }
    Invalidate();
    PostChange();
}

void ZVector2DEditor::GetContentSize(int32_t& width, int32_t& height) {
    width = StyleScaleX(64);
    height = StyleScaleY(64);
}

void ZVector2DEditor::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock window(this, false);
    const ZRect r = GetContentRect();
    const ZColor c = drawer.GetColor(1);
    ZColor faint = c;
    // Full opacity, 255, gives 120.
    faint.a = uint8_t((c.a * 120 + 120) / 256);
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    const int32_t radius = (w < h ? w : h) / 2;
    drawer.FillCircle(cx, cy, 3, faint, ZColorOp::Alphablend);
    drawer.Circle(cx, cy, radius, faint, ZColorOp::Alphablend);
    const ZVector2D v = *vector_;
    drawer.MoveTo(ZPoint{cx, cy});
    // The sign of y follows yAxisUp just as in SetFromPoint, so the line points to where the user
    // pressed.
    drawer.LineTo(ZPoint{Coordinate(cx + radius * v.x, cx),
                         Coordinate(yAxisUp ? cy - radius * v.y : cy + radius * v.y, cy)},
                  c, ZColorOp::Alphablend);
}

void ZVector2DEditor::DescribeControl(ZXmlItem& item) {
    ZWindowLock window(this, false);
    ZControl::DescribeControl(item);
    ZDescribeVectorEditor(item);
}

void ZVector2DEditor::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    const ZString key("value");
    if (!item.HasAttribute(key)) return;
    const ZString text = item.GetAttribute(key, ZString());
    ZVector2D v;
    // The comma is tried first and the text is split at its first separator. "1,5;2,5" fails both
    // ways, since a decimal comma is not read as part of a number.
    if (ParsePair(',', text, v) || ParsePair(';', text, v)) SetVector(ZBoundValue<ZVector2D>(v));
}

bool ZVector2DEditor::SaveState(ZXmlItem& item) {
    ZControl::SaveState(item);
    // One copy taken under the lock, so that x and y belong to the same moment.
    const ZVector2D v = GetVector();
    item.SetAttribute(ZString("x"), ZString::FromDouble(v.x, 17));
    item.SetAttribute(ZString("y"), ZString::FromDouble(v.y, 17));
    return true;
}

void ZVector2DEditor::LoadState(ZXmlItem& item) {
    // Held from the reading of the old vector to the storing of the new one, so no other writer
    // gets in between. SetVector takes the same lock again inside it.
    ZWindowLock window(this, true);
    ZControl::LoadState(item);
    ZVector2D v = *vector_;
    ReadReal(item, "y", v.y);
    ReadReal(item, "x", v.x);
    SetVector(ZBoundValue<ZVector2D>(v));
}

int32_t ZVector2DEditor::OnEvent(ZSystemEvent& event) {
    const bool press = event.type == ZSystemEvent::LeftButtonDown;
    if (!press && event.type != ZSystemEvent::MouseMove) return ZControl::OnEvent(event);
    Invalidate();
    // The held button is read from each move event, so no drag state has to be kept or cleared on
    // release.
    if (!press && !(event.state & LeftButton)) return ZControl::OnEvent(event);
    SetFromPoint(event.x, event.y);
    return 1;
}

void ZInstallVectorEditorMarkupTag() {
    // The editor is made without a name or a vector, so it starts on its own one, pointing right,
    // until a "value" attribute is loaded.
    ZSetOutsideTagMaker(ZOutsideTag::Vector2DEditor,
                        [](ZControl* parent) -> ZControl* { return new ZVector2DEditor(parent, ZString()); });
}

namespace {
// The "vector2deditor" tag makes vector editors wherever this library is linked in.
struct MarkupTagInstaller {
    MarkupTagInstaller() { ZInstallVectorEditorMarkupTag(); }
} markupTagInstaller;
} // namespace
