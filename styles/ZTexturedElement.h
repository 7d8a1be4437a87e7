#pragma once
// The textured element: the pictures and drawing parameters of one part of a control (a frame, a
// button face, a knob) for each of the seven states it can be in. Parameters travel down the
// tree element -> state -> image, so a definition states a value once where it applies to all
// below it.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorOp.h"
#include "styles/ZBitmapFill.h"

// How a picture covers its area and how it is pulled toward the style's main colours.
struct ZTexturedFillParameters {
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int32_t hCorner = 0;
    int32_t vCorner = 0;
    ZBitmapFill hFill = ZBitmapFill::Stretch;
    ZBitmapFill vFill = ZBitmapFill::Stretch;
    ZBitmapFill fill = ZBitmapFill::Stretch;
    // Weight (0-255) of each main colour the picture or colour is tinted toward.
    uint8_t changeColorToMain[4] = {0, 0, 0, 0};
    // Non-zero: the tint brings the main colour's saturation too.
    uint8_t colorizeWithSaturation = 1;
};

// How a state is drawn.
struct ZTexturedDrawParameters {
    int32_t width = 0; // the first picture's size when the state has pictures
    int32_t height = 0;
    uint8_t minimalSizeByCorners = 0;
    int32_t cornerSize = 0;
    ZColorOp op = ZColorOp::Alphablend;
    uint8_t alpha = 255;
    ZColor color = ZColor(0, 0, 0, 0);
    ZColor rectangleColor = ZColor(0, 0, 0, 0);
    int32_t rectangleBorderX = 0;
    int32_t rectangleBorderY = 0;
    int32_t gradient = 16;
};

struct ZTexturedImage {
    ZTexturedFillParameters fill;
    ZBitmap bitmap;
};

struct ZTexturedState {
    ZTexturedState() = default;
    // Copies duplicate every picture.
    ZTexturedState(const ZTexturedState& other);
    ZTexturedState& operator=(const ZTexturedState& other);

    ZTexturedDrawParameters draw;
    int32_t defined = 0; // 1 when the definition has this state
    std::vector<std::unique_ptr<ZTexturedImage>> images;
};

// The seven states, in element order.
enum ZTexturedStateIndex : int32_t {
    ZTexturedNormal,
    ZTexturedFocused,
    ZTexturedHighlighted,
    ZTexturedFocusedHighlighted,
    ZTexturedClicked,
    ZTexturedClickedHighlighted,
    ZTexturedDisabled,
    ZTexturedStateCount
};

struct ZTexturedElement {
    ZTexturedElement();

    // The bitmap size of the normal state's first picture; 0 x 0 without pictures.
    ZPoint GetFirstImageSize() const;
    // The smallest size the element can be drawn in, from its normal state: the state's size
    // without pictures; with pictures the last picture's size, or with "minimalsizebycorners"
    // the largest minimal width and height among them.
    ZPoint GetMinimalSize() const;

    ZTexturedState states[ZTexturedStateCount];
    uint8_t stateAlpha[ZTexturedStateCount];
    // The content frame.
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t contentOffsetX = 0;
    int32_t contentOffsetY = 0;
};
