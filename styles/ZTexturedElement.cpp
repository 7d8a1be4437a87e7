/*
 * Copies textured states and works out element sizes. Both size methods read the normal state
 * alone, and their result depends on whether it has pictures. A state owns its pictures through
 * unique pointers, so copying one clones them in order.
 */
#include "styles/ZTexturedElement.h"

#include <algorithm>

ZTexturedState::ZTexturedState(const ZTexturedState& other) : draw(other.draw), defined(other.defined) {
    images.reserve(other.images.size());
    for (const auto& image : other.images) {
        auto copy = std::make_unique<ZTexturedImage>();
        copy->fill = image->fill;
        copy->bitmap.CopyFrom(image->bitmap);
        images.push_back(std::move(copy));
    }
}

ZTexturedState& ZTexturedState::operator=(const ZTexturedState& other) {
    if (this != &other) {
        // The clone is finished before this state changes, so a failed allocation leaves it as it
        // was. The swap then hands the old pictures to the local copy, which frees them.
        ZTexturedState copy(other);
        draw = copy.draw;
        defined = copy.defined;
        images.swap(copy.images);
    }
    return *this;
}

ZTexturedElement::ZTexturedElement() {
    std::fill(std::begin(stateAlpha), std::end(stateAlpha), uint8_t(255));
}

ZPoint ZTexturedElement::GetFirstImageSize() const {
    const auto& images = states[ZTexturedNormal].images;
    if (images.empty()) return {0, 0};
    return {images.front()->bitmap.GetWidth(), images.front()->bitmap.GetHeight()};
}

ZPoint ZTexturedElement::GetMinimalSize() const {
    const ZTexturedState& normal = states[ZTexturedNormal];
    if (normal.images.empty()) return {normal.draw.width, normal.draw.height};
    if (normal.draw.minimalSizeByCorners == 0) {
        const ZBitmap& last = normal.images.back()->bitmap;
        return {last.GetWidth(), last.GetHeight()};
    }
    // Each axis is taken on its own: minimal sizes 11 x 30 and 25 x 9 give 25 x 30.
    ZPoint size{INT32_MIN, INT32_MIN};
    for (const auto& image : normal.images) {
        size.x = std::max(size.x, image->fill.minWidth);
        size.y = std::max(size.y, image->fill.minHeight);
    }
    return size;
}
