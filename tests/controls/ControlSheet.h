/*
 * BuildControlSheet places its controls by fixed coordinates: a row helper asks a callback for the
 * control of each column, places it and moves down. Most controls are wrapped in Stated, so the
 * picture does not depend on the mouse or the focus. BuildMarkupDialog leaves the placing to
 * layouts instead: it installs the tags, loads a tree of markup items, adds controls made in code
 * and refreshes the window last. Both give the new controls the window as their parent and hand
 * none of them back to the caller.
 */
#pragma once
// A window of every control of this folder in every state: one row per control, one column per
// state (normal, highlighted, pressed, disabled, switched or checked). The pictures of the
// headless and the X11 back ends are taken of it. And the dialog read from markup.

#include <string>

#include "analyzer/graph/ZAxisRenderer.h"
#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZCheckBox.h"
#include "controls/ZControlMarkupTags.h"
#include "controls/ZPanelGradient.h"
#include "controls/ZProgressBar.h"
#include "controls/ZScrollBar.h"
#include "controls/ZScroller.h"
#include "controls/ZSelector.h"
#include "controls/ZStatic.h"
#include "controls/ZZoomer.h"
#include "controls/axis/ZStaticAxis.h"
#include "gui/layout/ZLayout.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZXmlItem.h"

// A control shown in a fixed state.
template <class Base>
class Stated : public Base {
public:
    using Base::Base;
    // Replaces the state the control would work out for itself. Calls such as SetSwitched or
    // SetCheckState still change the control, but not what GetState answers.
    uint8_t state = 1;
    uint8_t GetState() override { return state; }
};

// Fills the window and answers the size it needs (the caption and the frame included).
namespace controlsheet {
// One value for each column: 1 normal, 5 highlighted, 13 pressed, 0 disabled, 9 switched or
// checked.
constexpr uint8_t States[] = {1, 1 | 4, 1 | 4 | 8, 0, 1 | 8};
// Columns start every 136 + 6 = 142 pixels, at x = 6, 148, 290, 432 and 574.
constexpr int32_t Cell = 136, Gap = 6;
} // namespace controlsheet

// The axis gets the address of percents and uses it when it paints, so percents must stay alive as
// long as the sheet is painted.
inline ZPoint BuildControlSheet(ZControl& window, ZAxisRendererPercents& percents) {
    using namespace controlsheet;
    auto Put = [](ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c.posX = x;
        c.posY = y;
        c.sizeX = w;
        c.sizeY = h;
    };
    int32_t y = Gap;
    // A callback may return null to leave its cell empty; the other columns keep their places and
    // y still moves on by the full row.
    auto row = [&](int32_t height, auto make, int32_t width = Cell) {
        for (int32_t column = 0; column < 5; ++column) {
            ZControl* c = make(column, States[column]);
            if (!c) continue;
            Put(*c, Gap + column * (Cell + Gap), y, width, height);
        }
        y += height + Gap;
    };
    // Returns the pointer with its own type, so the callbacks can go on to call members of the
    // concrete control.
    auto stated = [](auto* c, uint8_t state) {
        c->state = state;
        return c;
    };
    auto text = [](const char* t) { return ZContentRef(ZString(t), 24); };
    row(24, [&](int32_t column, uint8_t state) {
        auto* b = stated(new Stated<ZButton>(&window, ZString("button"), text("Button")), state);
        // The fixed state is just the number GetState answers, so the last column also needs the
        // option, the second content and the switched flag.
        if (column == 4) {
            b->options |= ZButton::Switchable;
            b->SetSwitchedContent(text("Switched"));
            b->SetSwitched(true);
        }
        return b;
    });
    row(24, [&](int32_t column, uint8_t state) {
        auto* b = stated(new Stated<ZButton>(&window, ZString("flat"), text("Flat")), state);
        b->SetControlType(ZButton::TypeFlat);
        b->options |= ZButton::FlatFaint;
        return b;
    });
    row(24, [&](int32_t, uint8_t state) {
        return stated(new Stated<ZButton>(&window, ZString("ok"), int32_t(ZButton::KindOk)), state);
    });
    for (bool radio : {false, true})
        row(20, [&](int32_t column, uint8_t state) {
            // Bit 8 is taken out (13 becomes 5, 9 becomes 1), because here the mark comes from
            // SetCheckState and not from the state.
            auto* box =
                stated(new Stated<ZCheckBox>(&window, ZString("box"), text(radio ? "Radio" : "Check")),
                       uint8_t(state & ~8));
            box->radio = radio;
            if (column == 4) box->SetCheckState(ZCheckBoxOn);
            // Without bit 8 the third column has the same state as the second, so the check box
            // uses it to show the grayed mark.
            if (column == 2 && !radio) box->SetCheckState(ZCheckBoxGrayed);
            return box;
        });
    row(16, [&](int32_t column, uint8_t state) {
        auto* bar = stated(new Stated<ZProgressBar>(&window, ZString("progress"), 0.0, 100.0), state);
        bar->SetValue(column == 4 ? 100 : 40);
        return bar;
    });
    row(16, [&](int32_t column, uint8_t state) {
        // The last column stands at the end of the range: 80 and a page of 20 reach 99, as do 90
        // and 10 in the vertical row below.
        return stated(new Stated<ZScrollBar>(&window, ZString("h"), 1, 0, 99, column == 4 ? 80 : 30, 20, 1),
                      state);
    });
    // The bars are 16 wide but still start at the usual column positions, since the width does not
    // change the step.
    row(
        48,
        [&](int32_t column, uint8_t state) {
            return stated(
                new Stated<ZScrollBar>(&window, ZString("v"), 2, 0, 99, column == 4 ? 90 : 20, 10, 1), state);
        },
        16);
    row(20, [&](int32_t column, uint8_t state) {
        auto* s = stated(new Stated<ZSelector>(&window, ZString("selector")), state);
        for (const char* t : {"One", "Two", "Three"})
            s->AddItem(text(t));
        s->SetSelected(1, false);
        if (column == 4) s->options |= ZSelector::ButtonLook;
        return s;
    });
    // The zoomer is not wrapped in Stated, so it is disabled through SetEnabled, and the
    // highlighted and pressed cells stay empty. The return type is spelled out because null and a
    // zoomer pointer would not deduce to one type.
    row(20, [&](int32_t column, uint8_t) -> ZControl* {
        if (column == 1 || column == 2) return nullptr;
        auto* z = new ZZoomer(&window, ZString("zoomer"), 1, 0, 100, 7, 1);
        if (column == 4) z->SetRange(0, 100, 30, 25, false);
        if (column == 3) z->SetEnabled(false);
        return z;
    });
    row(16, [&](int32_t column, uint8_t state) -> ZControl* {
        if (column == 1 || column == 2) return nullptr;
        auto* label = stated(new Stated<ZStatic>(&window, ZString("label"), text("Label")), state);
        if (column == 4) {
            // The header takes the cell in place of the label. The label already exists as a child
            // of the window and is not placed by the row, so it is hidden.
            auto* header = new ZPanelGradientBlack(&window, ZString("header"), text("Header"), false);
            label->visible = false;
            return header;
        }
        return label;
    });
    // A single axis spans all columns: 5 * 136 + 4 * 6 = 704 pixels.
    row(
        20,
        [&](int32_t column, uint8_t) -> ZControl* {
            if (column) return nullptr;
            return new ZStaticAxis(&window, ZString("axis"), &percents);
        },
        5 * Cell + 4 * Gap);
    // y already includes the gap below the last row. The twelve rows bring it to 346, so the
    // answer is 716 x 382.
    return {5 * (Cell + Gap) + Gap, y + 36};
}

// A 600 x 580 dialog: a static, a progress bar and a zoomer read from markup (the standard
// controls' tags installed), a selector, a viewer with a long help text and the OK/Cancel bar;
// laid out with its minimal sizes.
inline void BuildMarkupDialog(ZControl& window) {
    // The tags and loaders have to be registered before LoadFromXml, which looks up the item names
    // below.
    ZInstallControlMarkupTags();
    ZControl::ZXmlLoader::RegisterAll();
    ZOkCancelBar::Create(&window, true);
    ZXmlItem markup;
    ZXmlItem* top = markup.AddSubItem(ZString("top"));
    ZXmlItem* label = top->AddSubItem(ZString("static"));
    label->SetAttribute(ZString("text"), "Progress of the work");
    ZXmlItem* progress = top->AddSubItem(ZString("progressbar"));
    progress->SetAttribute(ZString("mmin"), "0");
    progress->SetAttribute(ZString("mmax"), "200");
    progress->SetAttribute(ZString("value"), "130");
    ZXmlItem* zoomer = top->AddSubItem(ZString("zoomer"));
    zoomer->SetAttribute(ZString("vertical"), "0");
    zoomer->SetAttribute(ZString("mmin"), "20");
    zoomer->SetAttribute(ZString("mmax"), "20000");
    zoomer->SetAttribute(ZString("position"), "2000");
    zoomer->SetAttribute(ZString("pagesize"), "6000");
    window.LoadFromXml(markup);
    auto* selector = new ZSelector(&window, ZString("selector"));
    for (const char* t : {"Low", "Band", "High"})
        selector->AddItem(ZContentRef(ZString(t), 24));
    selector->SetSelected(2, false);
    // Takes the last layout to be the one made from the "top" item, so this must come before the
    // client layout for the viewer is created.
    window.GetLayouts().back()->AddControl(selector);
    // More than 5000 characters in the end, so that the viewer has something to scroll.
    std::string help = "Help. ";
    for (int i = 0; i < 60; ++i)
        help += "A viewer shows the help text of the window and scrolls when it is longer than its room. ";
    const ZContentRef content(ZString::Copy8Bit(help.c_str()), 8);
    auto* viewer = new ZViewer(&window, ZString("viewer"), content, false);
    auto* client = new ZLayoutClient(&window, ZLayoutClient::Vertical);
    client->AddControl(viewer);
    // Set before the refresh, so that the refresh already lays out with the detected sizes.
    window.autoDetectMinimalSize = true;
    window.RefreshWindow();
}
