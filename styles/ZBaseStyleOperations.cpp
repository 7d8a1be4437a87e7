// The base style's answers that follow from its tables: colours by state and inversion, the
// inversion chain, scaling and the per-type content rendering.

#include <algorithm>

#include "gui/ZControl.h"
#include "styles/ZBaseStyle.h"
#include "gui/control/ZStyleControlFlags.h"

namespace {

bool IsType(int32_t type) {
    return type >= 0 && type < ZControlTypeCount;
}

} // namespace

void ZBaseStyle::GetControlColor(ZColor& color, int32_t colorIndex, ZControl* control, uint8_t state) {
    color = stdColors_[colorIndex];
    if (!control) return;

    color.a = ScaleAlphaByFactor(color.a, GetStateFactor(state));

    const uint32_t flags = ZGetStyleFlags(control);
    const bool inverted = ((flags & ZStyleFlagInverted) != 0) != ((flags & ZStyleFlagTemporaryInvert) != 0);
    uint8_t hue, saturation, value;
    if (colorIndex <= ZStdColorDark) {
        if (!inverted) return;
        color.GetHSV(hue, saturation, value);
        color.SetHSV(hue, saturation, uint8_t(255 - value));
        return;
    }
    // The signal colours lean a third toward the brightness of the text colour.
    const ZColor text = stdColors_[ZStdColorText];
    uint8_t m = std::max({text.b, text.g, text.r});
    if (inverted) m = uint8_t(255 - m);
    color.GetHSV(hue, saturation, value);
    color.SetHSV(hue, saturation, uint8_t(2 * value / 3 + m / 3));
}

float ZBaseStyle::GetStateFactor(uint8_t state) const {
    // The disabled factor replaces the start value; the others multiply.
    float factor = 1;
    if (!(state & 1)) factor = stateAlpha_[ZStateAlphaDisabled];
    if (state & 2) factor *= stateAlpha_[ZStateAlphaFocused];
    if (state & 4) factor *= stateAlpha_[ZStateAlphaHighlighted];
    if (state & 8) factor *= stateAlpha_[ZStateAlphaClicked];
    return factor;
}

uint8_t ZBaseStyle::ScaleAlphaByFactor(uint8_t alpha, float factor) {
    const float scaled = factor * float(alpha);
    // Written so that a factor that is not a number gives 0.
    return scaled >= 255.0f ? 255 : (scaled > 0.0f ? uint8_t(scaled) : 0);
}

void ZBaseStyle::OnControlPlaced(ZControl* control) {
    bool inverted = false;
    for (ZControl* c = control; c; c = c->GetParent()) {
        const int32_t invert = IsType(c->controlType) ? contentRendering_[c->controlType].invert : -1;
        if (invert == 0 || invert == 1) {
            inverted = invert == 1;
            break;
        }
    }
    ZSetStyleFlags(control, ZStyleFlagInverted, inverted);
}

int32_t ZBaseStyle::ScaleX(int32_t pixels) const {
    return ZScaleSize(pixels, resizeX_);
}

int32_t ZBaseStyle::ScaleY(int32_t pixels) const {
    return ZScaleSize(pixels, resizeY_);
}

uint8_t ZBaseStyle::GetTextShadowAlpha(ZControl* control) {
    if (!control || !IsType(control->controlType)) return 255;
    return contentRendering_[control->controlType].textShadowAlpha;
}
