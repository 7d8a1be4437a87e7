/*
 * Walks a loaded textured style and passes its elements or its pictures to a callback, together
 * with a name built from their place in the style. The picture walk handles icons, bitmaps,
 * cursors and check icons itself and takes the rest from the element walk, so an element added
 * there is covered by both. Callbacks receive references to the style's own objects, so a change
 * made in one changes the style. Helpers for the generated files' paths and for golden comparison
 * complete the set.
 */
#pragma once
// The style files zstylegen drew in this build, and every picture a loaded textured style holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/module/ZStyleResources.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/support/GoldenPicture.h"

namespace stylefiles {

inline std::string Path(const std::string& name) {
    return std::string(VANDREL_STYLE_FILES_DIR) + "/" + name;
}

inline const char* const Names[] = {"zstyle.zrf", "Default.zrf", "Silver.zrf"};

// Every element of a textured style with its name.
inline void ForEachElement(ZTexturedStyle& s,
                           const std::function<void(const std::string&, ZTexturedElement&)>& f) {
    // Pointers rather than values, so the callback reaches the style's elements and not copies of
    // them.
    const std::pair<const char*, ZTexturedCaptionElement*> captions[] = {{"window", &s.window},
                                                                         {"panel", &s.panel},
                                                                         {"control", &s.control},
                                                                         {"edit", &s.edit},
                                                                         {"menu", &s.menu}};
    for (auto& [name, c] : captions) {
        f(std::string(name) + ".image", c->image);
        // The three captions are told apart by index, as in "window.caption0" to
        // "window.caption2".
        for (int32_t i = 0; i < 3; ++i)
            f(std::string(name) + ".caption" + std::to_string(i), c->captions[i].element);
    }
    f("button.image", s.button.image);
    f("captionbutton.image", s.captionButton.image);
    // The first pair spells out its type so that the plain braces of the second can be converted
    // to it; without that the list would have no type.
    for (auto& [name, c] : {std::pair<const char*, ZTexturedCheckElements*>{"checkbox", &s.checkBox},
                            {"radiobutton", &s.radioButton}}) {
        f(std::string(name) + ".image", c->image);
        f(std::string(name) + ".on", c->on);
        f(std::string(name) + ".off", c->off);
        f(std::string(name) + ".grayed", c->grayed);
    }
    f("tracker.image", s.tracker.image);
    f("tracker.selector", s.tracker.selector);
    f("tracker.valuebutton", s.tracker.valueButton);
    f("progressbar.image", s.progressBar.image);
    f("progressbar.selector", s.progressBar.selector);
    for (auto& [name, d] :
         {std::pair<const char*, ZTexturedDialElement*>{"rotator", &s.rotator}, {"knob", &s.knob}}) {
        f(std::string(name) + ".image", d->image);
        f(std::string(name) + ".selector", d->selector);
        f(std::string(name) + ".valuebutton", d->valueButton);
    }
    f("hscrollbar.image", s.hScrollBar.image);
    f("hscrollbar.locator", s.hScrollBar.locator);
    f("vscrollbar.image", s.vScrollBar.image);
    f("vscrollbar.locator", s.vScrollBar.locator);
    for (auto& [name, e] :
         {std::pair<const char*, ZTexturedItemsElement*>{"tabset", &s.tabSet}, {"menubar", &s.menuBar}}) {
        f(std::string(name) + ".image", e->image);
        f(std::string(name) + ".item", e->item);
        f(std::string(name) + ".selecteditem", e->selectedItem);
    }
    f("listcontrol.selector", s.listSelector);
    f("listcontrol.selecteditem", s.listSelectedItem);
    f("menu.selector", s.menuSelector);
    f("menu.selecteditem", s.menuSelectedItem);
    f("splitter.vimage", s.splitterV);
    f("splitter.himage", s.splitterH);
}

// Every picture of a loaded style: icons, bitmaps, cursors, check icons and element pictures.
inline void ForEachPicture(ZTexturedStyle& s, const std::function<void(const std::string&, ZBitmap&)>& f) {
    // The result of each lookup is dereferenced at once, here and in the next two loops, so the
    // style must be loaded and hold every standard picture before this is called.
    for (int32_t i = 0; i < ZStdIconCount; ++i)
        f("icon" + std::to_string(i), *s.GetIcon(i, nullptr, 0));
    for (int32_t i = 0; i < ZStdBitmapCount; ++i)
        f("bitmap" + std::to_string(i), *s.GetStdBitmap(i, nullptr, 0));
    // A cursor wraps its picture, so the bitmap is fetched from it first.
    for (int32_t i = 0; i < ZStdCursorCount; ++i)
        f("cursor" + std::to_string(i), *s.GetCursor(i, nullptr, 0)->GetBitmap());
    f("checkicon.on", s.checkIconOn);
    f("checkicon.off", s.checkIconOff);
    f("checkicon.grayed", s.checkIconGrayed);
    // The name gains the state and the image index: "button.image.2.0" is the first image of state
    // 2. A state without images adds no call, so the number of calls depends on the loaded style.
    ForEachElement(s, [&](const std::string& name, ZTexturedElement& e) {
        for (int32_t st = 0; st < ZTexturedStateCount; ++st)
            for (size_t i = 0; i < e.states[st].images.size(); ++i)
                f(name + "." + std::to_string(st) + "." + std::to_string(i), e.states[st].images[i]->bitmap);
    });
}

// Compares a drawn sheet with the reviewed golden PNG of that name in tests/styles/golden; with
// VANDREL_UPDATE_GOLDEN=1 writes the sheet as the new golden and skips instead.
inline void ExpectGolden(ZBitmap& sheet, const std::string& name) {
    ExpectGoldenPicture(sheet, std::string(VANDREL_SOURCE_DIR) + "/tests/styles/golden/" + name, name);
}

} // namespace stylefiles
