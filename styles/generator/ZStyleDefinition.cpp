/*
 * Turns one look (colours, corner radius, name) and three font resources into a complete style
 * definition held by a file builder. ZBuildStyleFile fills the root item from top to bottom, while
 * the painter draws each picture into a local bitmap that goes to the builder under a text id.
 * Writer carries the look and the builder through the textured elements and keeps picture ids and
 * image items in step: the id it stores is the one it writes into the item. Icons, message
 * bitmaps, cursors and check icons go straight to the builder. The order matters in one place: the
 * menu item is made early and gets its selector parts near the end.
 */
#include "styles/generator/ZStyleDefinition.h"

#include <utility>
#include <vector>

#include "io/ZXmlItem.h"
#include "values/ZEnumNames.h"
#include "values/names/ZEnumNameTable.h"

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Keeps only the low 8 bits of each character, so it suits plain ASCII such as enum names and hex
// colours; other text would come out changed. Set and Add go the opposite way with Copy8Bit.
std::string Narrow(const ZString& text) {
    std::string s;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        s += char(text.GetChar(i));
    return s;
}

std::string Hex(ZColor c) {
    return Narrow(c.ToHexText());
}

void Set(ZXmlItem* item, const Attributes& attributes) {
    for (const auto& [name, value] : attributes)
        item->SetAttribute(ZString::Copy8Bit(name.c_str()), ZString::Copy8Bit(value.c_str()));
}

// The new item is returned so that the caller can nest further items in it. Callers use the
// pointer but never delete it. Without attributes the item is a bare container, as for "fonts" or
// "splitter".
ZXmlItem* Add(ZXmlItem* parent, const std::string& name, const Attributes& attributes = {}) {
    ZXmlItem* item = parent->AddSubItem(ZString::Copy8Bit(name.c_str()));
    Set(item, attributes);
    return item;
}

// One state of an element: its key, the picture (none: a state drawn from its parameters) and
// the attributes of the state and of its image.
struct State {
    // Used twice: as the name of the state's item and as the last part of its picture's id.
    std::string key;
    // Not owned. Callers point it at their own local bitmaps, which must stay alive and in place
    // until Element returns.
    const ZBitmap* picture = nullptr;
    // The first list goes on the state's item, the second on the "image" item nested in it. The
    // second is ignored when there is no picture.
    Attributes state, image;
};

class Writer {
public:
    // Both arguments are kept as references, so the look and the builder must outlive the writer.
    Writer(const ZStyleLook& look, ZStyleFileBuilder& file) : l(look), f(file) {}

    // An element item with its states; every picture is stored under prefix_state.
    ZXmlItem* Element(ZXmlItem* parent, const std::string& name, const std::string& prefix,
                      const Attributes& attributes, const std::vector<State>& states) {
        ZXmlItem* element = Add(parent, name, attributes);
        for (const State& s : states) {
            ZXmlItem* state = Add(element, s.key, s.state);
            // A state without a picture ends here: its own attributes, such as width, height and
            // colour, are all that is written for it.
            if (!s.picture) continue;
            // Prefix "button" and key "hl" give the id "button_hl". The prefix has to differ
            // between elements, since two elements with the same prefix and state would store
            // their pictures under one id.
            const std::string id = prefix + "_" + s.key;
            f.AddPicture(id, *s.picture);
            Attributes image = {{"id", id}};
            image.insert(image.end(), s.image.begin(), s.image.end());
            // A disabled picture loses most of its colour while loading.
            if (s.key == "disabled") {
                // These follow the caller's own image attributes and apply to every element that
                // has a picture for this state: faces, check marks and also the inactive caption
                // strips, which the painter has already drawn in their disabled look.
                image.push_back({"multiplysaturation", "0.3"});
                image.push_back({"changebrightness", "0.04"});
                image.push_back({"changecontrast", "0.9"});
                image.push_back({"changesaturation", "0"});
            }
            Add(state, "image", image);
        }
        return element;
    }

    // A control face in the given states ("normal", "focused", "hl", "focusedhl", "clicked",
    // "clickedhl", "disabled").
    ZXmlItem* Face(ZXmlItem* parent, const std::string& name, const std::string& prefix, int32_t w, int32_t h,
                   const std::vector<std::string>& keys, const Attributes& attributes = {},
                   const Attributes& image = {}) {
        // Sized in full before the loop because the states keep pointers to its bitmaps. Growing
        // the vector while filling it would move the bitmaps and leave the earlier pointers
        // dangling.
        std::vector<ZBitmap> pictures(keys.size());
        std::vector<State> states;
        for (size_t i = 0; i < keys.size(); ++i) {
            ZStylePainter::ControlFace(pictures[i], l, w, h, FaceState(keys[i]));
            states.push_back({keys[i], &pictures[i], {}, image});
        }
        // The corner is one pixel larger than the look's radius, so a radius of 3 gives corners of
        // 4 and the rounding stays inside the part kept as a corner. The two corner keys come
        // after the caller's attributes, so callers should not pass their own.
        return Element(parent, name, prefix, Corners(attributes, l.radius + 1), states);
    }

    // For an element with one picture: only "normal" is defined, and the style that loads it falls
    // back to a defined state for the others.
    ZXmlItem* Picture(ZXmlItem* parent, const std::string& name, const std::string& prefix,
                      const ZBitmap& picture, const Attributes& attributes = {},
                      const Attributes& image = {}) {
        return Element(parent, name, prefix, attributes, {{"normal", &picture, {}, image}});
    }

    // Takes the list by value, so the caller's attributes stay as they were and the extended copy
    // is returned.
    static Attributes Corners(Attributes a, int32_t corner) {
        a.push_back({"hcorner", std::to_string(corner)});
        a.push_back({"vcorner", std::to_string(corner)});
        return a;
    }

    // Highlight and press win over focus: "focusedhl" is drawn like "hl" and "clickedhl" like
    // "clicked", though each is stored under its own id. A key not named here is drawn as a normal
    // face, so a misspelt one gives no error.
    static ZFaceState FaceState(const std::string& key) {
        if (key == "hl" || key == "focusedhl") return ZFaceState::Highlighted;
        if (key == "clicked" || key == "clickedhl") return ZFaceState::Clicked;
        if (key == "disabled") return ZFaceState::Disabled;
        if (key == "focused") return ZFaceState::Focused;
        return ZFaceState::Normal;
    }

    // A window, panel, control, edit or menu item: its background and three caption sizes.
    ZXmlItem* CaptionElement(ZXmlItem* root, const std::string& name, int32_t kind) {
        // The kind selects the background painter and the border: 0 is the window, 1 the panel and
        // the menu (the same painter with its flag set), and any other value the sunken well of
        // the control and edit items.
        ZXmlItem* item = Add(root, name);
        ZBitmap background;
        if (kind == 0)
            ZStylePainter::Window(background, l, 24, 24, false);
        else if (kind == 1)
            ZStylePainter::Window(background, l, 24, 24, true);
        else
            ZStylePainter::Well(background, l, 24, 24);
        // Written as both borderx and bordery: the window gets 3, the other kinds 2.
        const int32_t border = kind == 0 ? 3 : 2;
        Element(item, "image", name + "_image",
                {{"hcorner", "6"},
                 {"vcorner", "6"},
                 {"fill", "Stretch"},
                 {"borderx", std::to_string(border)},
                 {"bordery", std::to_string(border)},
                 {"contentoffsetx", "0"},
                 {"contentoffsety", "0"},
                 {"normalalpha", "255"},
                 {"Disabledalpha", "180"}},
                {{"normal", &background, {}, {}}});
        const char* keys[3] = {"smallcaption", "normalcaption", "largecaption"};
        // Each strip is as tall as a caption button with text in it (the normal font's line and
        // the content borders), and as the caption's own font: nothing in it stands cut.
        const int32_t heights[3] = {19, 21, 26};
        // The three arrays run in parallel, small to large. Each font name must be a key of the
        // "fonts" list written by ZBuildStyleFile; there these have heights 10, 12 and 15, under
        // strips of 19, 21 and 26 pixels.
        const char* fonts[3] = {"small", "bold", "large1"};
        for (int32_t i = 0; i < 3; ++i) {
            ZBitmap bar, inactive;
            // The strip is painted at exactly the height written below as captionheight and
            // captionimageheight, and its 24 pixels of width are repeated sideways by the HPattern
            // fill. The three values must change together.
            ZStylePainter::Caption(bar, l, 24, heights[i], ZFaceState::Normal);
            ZStylePainter::Caption(inactive, l, 24, heights[i], ZFaceState::Disabled);
            // Two looks are singled out by name: only the window captions of "Default" get light
            // text, and only "Silver" has its strips pulled toward the first main colour. The top
            // and bottom borders leave the text 19 - 0 = 19 pixels in the small strip, 21 - 2 = 19
            // in the normal one and 26 - 2 = 24 in the large one.
            Element(item, keys[i], name + "_" + keys[i],
                    {{"hcorner", "4"},
                     {"vcorner", "2"},
                     {"hfill", "HPattern"},
                     {"captiontextcolor", Hex(kind == 0 && l.name == "Default" ? l.light : l.text)},
                     {"captiontextop", "Alphablend"},
                     {"captionfont", fonts[i]},
                     {"captionheight", std::to_string(heights[i])},
                     {"topborder", "0"},
                     {"captionimageheight", std::to_string(heights[i])},
                     // The caption's text is drawn inside what these borders leave of the
                     // strip: the small caption's text needs all of it, the others all but a
                     // pixel above and below.
                     {"contenttopborder", i == 0 ? "0" : "1"},
                     {"contentbottomborder", i == 0 ? "0" : "1"},
                     {"contentleftborder", "2"},
                     {"contentrightborder", "2"},
                     {"captiontextoffset", "0"},
                     {"backgroundundercaption", "0"},
                     {"centertext", i == 0 ? "0" : "1"},
                     {"changecolortomain0", l.name == "Silver" ? "90" : "0"},
                     {"colorizewithsaturation", "0"}},
                    {{"normal", &bar, {}, {}}, {"disabled", &inactive, {}, {}}});
        }
        return item;
    }

    const ZStyleLook& l;
    ZStyleFileBuilder& f;
};

// Sizes of the control types (x, y) in the default and the minimal group, from "panel" on.
struct TypeSize {
    // The stem of the attribute names: "button" yields "buttonx" and "buttony".
    const char* type;
    // Default width and height, then minimal width and height.
    int32_t dx, dy, mx, my;
};

// The names must match the control type names that the style loader looks up, as nothing here
// checks them. In every row the minimal size is no larger than the default one; keep it so when
// adding a type.
const TypeSize TypeSizes[] = {
    {"panel", 60, 40, 12, 12},         {"control", 60, 40, 12, 12},       {"static", 40, 16, 4, 4},
    {"button", 72, 22, 20, 18},        {"captionbutton", 16, 14, 10, 10}, {"checkbox", 16, 16, 16, 12},
    {"tracker", 100, 18, 30, 14},      {"rotator", 32, 32, 20, 20},       {"knob", 40, 40, 24, 24},
    {"hscrollbar", 100, 16, 32, 12},   {"vscrollbar", 16, 100, 12, 32},   {"edit", 80, 20, 20, 16},
    {"switcher", 80, 20, 20, 16},      {"progressbar", 100, 14, 20, 8},   {"listbox", 120, 120, 30, 30},
    {"treecontrol", 120, 120, 30, 30}, {"tabset", 120, 22, 30, 18},       {"menu", 100, 20, 30, 16},
    {"menubar", 120, 20, 30, 16},
};

} // namespace

// Everything is written into the builder and nothing is returned. The look is used throughout,
// including inside the writer, so it must not change during the call.
void ZBuildStyleFile(const ZStyleLook& l, const ZStyleFonts& fonts, ZStyleFileBuilder& f) {
    Writer w(l, f);
    // Points into the builder, so every item added below it becomes part of the builder's
    // definition.
    ZXmlItem* root = &f.GetDefinition();

    // Base keys.
    for (int32_t i = 0; i < 4; ++i)
        root->SetAttribute(ZString("maincolor") + ZString::FromInt64(i), l.mainColors[i].ToHexText());
    root->SetAttribute("iconcolor", l.iconColor.ToHexText());
    root->SetAttribute("ResizeX", "1");
    root->SetAttribute("ResizeY", "1");
    // The values follow the order of ZStyleMetric, because the loop below names each one by its
    // index. A metric inserted in the middle of the enum shifts all later values onto wrong names.
    // One appended at the end gets 0 without any error, while more values than metrics do not
    // compile.
    const int32_t metrics[ZEnumNameTable<ZStyleMetric>::Count] = {
        4, 2, 4, 2, 4, 2, 18, 14, 18, 14, 255, 110, 4, 4, 2, 4, 4, 0, 16, 16, 16, 32, 32, 6, 6, 2, 2};
    for (int32_t i = 0; i < ZEnumNameTable<ZStyleMetric>::Count; ++i)
        root->SetAttribute(ZEnumNameTable<ZStyleMetric>::GetName(i), metrics[i]);
    root->SetAttribute("inverticons", "0");
    root->SetAttribute("invertbitmaps", "0");

    // Both groups begin with a general x and y, followed by a pair for each row of the table.
    ZXmlItem* defaults = Add(root, "defaultcontrolsizes", {{"x", "20"}, {"y", "20"}});
    ZXmlItem* minimals = Add(root, "minimalcontrolsizes", {{"x", "12"}, {"y", "12"}});
    for (const TypeSize& t : TypeSizes) {
        const std::string n = t.type;
        // For the button row this writes buttonx 72 and buttony 22 here, and buttonx 20 and
        // buttony 18 in the minimal group.
        Set(defaults, {{n + "x", std::to_string(t.dx)}, {n + "y", std::to_string(t.dy)}});
        Set(minimals, {{n + "x", std::to_string(t.mx)}, {n + "y", std::to_string(t.my)}});
    }
    // The state alphas in this item are fractions of 1, unlike the alphas of the textured
    // elements, which run up to 255.
    Add(root, "colors",
        {{"text", Hex(l.text)},
         {"shape", Hex(l.shape)},
         {"highlight", Hex(l.highlight)},
         {"light", Hex(l.light)},
         {"dark", Hex(l.dark)},
         {"red", Hex(l.red)},
         {"green", Hex(l.green)},
         {"blue", Hex(l.blue)},
         {"disabledalpha", "0.45"},
         {"focusedalpha", "1"},
         {"highlightedalpha", "1"},
         {"clickedalpha", "0.9"}});
    // One item for each control type, named by the enum table, so a new type gets its entry
    // without a change here.
    ZXmlItem* rendering = Add(root, "contentrendering");
    for (int32_t t = 0; t < ZEnumNameTable<ZControlType>::Count; ++t) {
        const std::string name = Narrow(ZControlTypeName(t));
        // Text on the Default look's blue captions and selections reads light.
        const bool invert = l.name == "Default" && (name == "menubar");
        // The invert value is 1 for the menu bar of the "Default" look, 0 for the window in every
        // look and -1 for the rest. Windows and panels also get a weaker text shadow, 60 instead
        // of 100.
        Add(rendering, name,
            {{"invert", invert ? "1" : (name == "window" ? "0" : "-1")},
             {"textshadowalpha", name == "window" || name == "panel" ? "60" : "100"}});
    }

    // Fonts, embedded.
    f.AddResource("fontregular", fonts.regular);
    f.AddResource("fontbold", fonts.bold);
    f.AddResource("fontoblique", fonts.oblique);
    struct FontItem {
        const char* key;
        const char* id;
        int32_t height;
        int32_t bold, italic;
    };
    // Eight fonts share the three embedded resources, so each id must be one of the names given to
    // AddResource above. The keys "small", "bold" and "large1" are also named by the caption
    // strips; renaming one here means renaming it there.
    const FontItem fontItems[] = {{"normal", "fontregular", 12, 0, 0}, {"bold", "fontbold", 12, 1, 0},
                                  {"italic", "fontoblique", 12, 0, 1}, {"small", "fontregular", 10, 0, 0},
                                  {"large1", "fontbold", 15, 1, 0},    {"large2", "fontbold", 19, 1, 0},
                                  {"large3", "fontregular", 26, 0, 0}, {"large4", "fontbold", 36, 1, 0}};
    ZXmlItem* fontList = Add(root, "fonts");
    for (const FontItem& item : fontItems)
        Add(fontList, item.key,
            {{"id", item.id},
             {"height", std::to_string(item.height)},
             {"width", "0"},
             {"bold", std::to_string(item.bold)},
             {"italic", std::to_string(item.italic)},
             {"spacebetweenchars", "0"}});

    // Icons, message bitmaps and cursors.
    for (int32_t i = 0; i < ZEnumNameTable<ZStdIcon>::Count; ++i) {
        ZBitmap icon;
        ZStylePainter::Icon(icon, l, i);
        // The id is built from the enum's name, for instance "icon" followed by that name, and no
        // item is added for the picture here. The message bitmaps and cursors below work the same
        // way with their own prefixes.
        f.AddPicture("icon" + Narrow(ZStdIconName(i)), icon);
    }
    for (int32_t i = 0; i < ZEnumNameTable<ZStdBitmap>::Count; ++i) {
        ZBitmap bitmap;
        ZStylePainter::MessageBitmap(bitmap, l, i);
        f.AddPicture("bitmap" + Narrow(ZStdBitmapName(i)), bitmap);
    }
    for (int32_t i = 0; i < ZEnumNameTable<ZStdCursor>::Count; ++i) {
        ZBitmap cursor;
        int32_t hotX = 0, hotY = 0;
        // The painter also reports the hot spot, so it has to run before the picture is stored
        // with the two coordinates as attributes.
        ZStylePainter::Cursor(cursor, i, hotX, hotY);
        f.AddPicture("cursor" + Narrow(ZStdCursorName(i)), cursor,
                     {{"hotx", std::to_string(hotX)}, {"hoty", std::to_string(hotY)}, {"minalpha", "50"}});
    }

    // Textured elements.
    const std::vector<std::string> allStates = {"normal",  "focused",   "hl",      "focusedhl",
                                                "clicked", "clickedhl", "disabled"};
    // The set without focus states, for parts that are pressed but not focused on their own:
    // caption buttons, value buttons, scroll bar locators and splitters.
    const std::vector<std::string> pressStates = {"normal", "hl", "clicked", "disabled"};
    w.CaptionElement(root, "window", 0);
    w.CaptionElement(root, "panel", 1);
    w.CaptionElement(root, "control", 2);
    w.CaptionElement(root, "edit", 2);
    // Kept in a variable because the selector and selected item of menus are added to this same
    // item further down.
    ZXmlItem* menu = w.CaptionElement(root, "menu", 1);

    // The content of a pressed button moves one pixel right and down; that of a caption button,
    // below, only down.
    ZXmlItem* button = Add(root, "button", {{"contentmovex", "1"}, {"contentmovey", "1"}});
    w.Face(button, "image", "button", 24, 20, allStates,
           {{"borderx", "4"},
            {"bordery", "3"},
            {"normalalpha", "255"},
            {"Focusedalpha", "255"},
            {"HLalpha", "255"},
            {"FocusedHLalpha", "255"},
            {"Clickedalpha", "255"},
            {"ClickedHLalpha", "255"},
            {"Disabledalpha", "200"}},
           {{"minw", "0"},
            {"minh", "0"},
            {"changecolortomain0", "0"},
            {"changecolortomain1", "0"},
            {"changecolortomain2", "0"},
            {"changecolortomain3", "0"}});
    ZXmlItem* captionButton = Add(root, "captionbutton", {{"contentmovex", "0"}, {"contentmovey", "1"}});
    w.Face(captionButton, "image", "captionbutton", 14, 14, pressStates);

    for (const bool radio : {false, true}) {
        const std::string name = radio ? "radiobutton" : "checkbox";
        ZXmlItem* check = Add(root, name);
        // The box itself is drawn by its marks: the background has only a size.
        w.Element(check, "image", name + "_image", {{"borderx", "18"}, {"bordery", "0"}},
                  {{"normal", nullptr, {{"width", "16"}, {"height", "16"}, {"op", "None"}}, {}}});
        // The index doubles as the painter's mark number: 0 off, 1 on, 2 grayed.
        const char* marks[3] = {"off", "on", "grayed"};
        for (int32_t kind = 0; kind < 3; ++kind) {
            ZBitmap normal, hl, disabled;
            ZStylePainter::CheckMark(normal, l, 14, kind == 0 ? 0 : kind, radio);
            // The highlighted and disabled marks are drawn with the same arguments as the normal
            // one. They come to differ only on loading: the highlighted one through its contrast
            // of 1.2, the disabled one through the adjustments Element adds.
            ZStylePainter::CheckMark(hl, l, 14, kind == 0 ? 0 : kind, radio);
            ZStylePainter::CheckMark(disabled, l, 14, kind == 0 ? 0 : kind, radio);
            w.Element(check, marks[kind], name + "_" + marks[kind], {{"HLalpha", "230"}},
                      {{"normal", &normal, {}, {}},
                       {"hl", &hl, {}, {{"changecontrast", "1.2"}}},
                       {"disabled", &disabled, {}, {}}});
        }
    }

    for (const bool progress : {false, true}) {
        const std::string name = progress ? "progressbar" : "tracker";
        ZXmlItem* value = Add(root, name,
                              {{"selectoroverlay", progress ? "0" : "2"},
                               {"bordersize", "1"},
                               {"enablevaluebutton", progress ? "0" : "1"}});
        ZBitmap groove, bar;
        // The progress bar's groove is 12 pixels high and the tracker's 6, and each selector bar
        // below is drawn at the same height as its groove.
        ZStylePainter::Well(groove, l, 20, progress ? 12 : 6);
        w.Picture(value, "image", name + "_image", groove,
                  {{"hcorner", "3"}, {"vcorner", "2"}, {"borderx", "1"}});
        if (progress) {
            const ZColor fill = ZStylePainter::ValueFill(l);
            ZStylePainter::Face(bar, 20, 12, 3, fill, fill, ZColor(0, 0, 0, 0));
            // No value button is written for a progress bar, which matches its enablevaluebutton
            // of 0. Its fill is pulled toward the second main colour on loading.
            w.Picture(value, "selector", name + "_selector", bar, {{"hcorner", "3"}, {"vcorner", "3"}},
                      {{"changecolortomain1", "100"}});
        } else if (!ZStylePainter::FaceShowsOnWell(l)) {
            // A face as light as the groove would leave the slider's value unseen: the filled
            // part takes the look's value colour instead.
            const ZColor fill = ZStylePainter::ValueFill(l);
            ZStylePainter::Face(bar, 20, 6, 2, fill, fill, ZColor(0, 0, 0, 0));
            w.Picture(value, "selector", name + "_selector", bar,
                      {{"hcorner", "2"}, {"vcorner", "2"}, {"op", "Alphablend"}, {"alpha", "200"}});
            // Both tracker branches write the same value button, and its minw equals the picture's
            // width of 10. They differ only in the selector, so a change to the button belongs in
            // both.
            w.Face(value, "valuebutton", name + "_valuebutton", 10, 16, pressStates, {}, {{"minw", "10"}});
        } else {
            w.Face(value, "selector", name + "_selector", 20, 6, {"normal"},
                   {{"op", "Alphablend"}, {"alpha", "200"}});
            w.Face(value, "valuebutton", name + "_valuebutton", 10, 16, pressStates, {}, {{"minw", "10"}});
        }
    }

    for (const bool knob : {false, true}) {
        const std::string name = knob ? "knob" : "rotator";
        const int32_t size = knob ? 40 : 32;
        ZXmlItem* dial =
            Add(root, name, {{"baseangle", "0.785398"}, {"selectorratio", knob ? "0.6" : "0.5"}});
        ZBitmap body, pointer;
        ZStylePainter::Dial(body, l, size, 0);
        // The last argument chooses the part: 0 the dial's body, 1 its pointer. Both are drawn at
        // the same size.
        ZStylePainter::Dial(pointer, l, size, 1);
        w.Picture(dial, "image", name + "_image", body);
        w.Picture(dial, "selector", name + "_selector", pointer);
        if (knob) {
            // The knob's value button lies over the whole control (dial, title and value) and
            // gives the knob its size: a square outline stretched by its corners, open inside
            // so the dial painted before it stays visible.
            const ZColor clear(0, 0, 0, 0);
            ZBitmap outline, lit;
            // Both fill colours are fully transparent, so only the frame is visible: faint at
            // alpha 90 normally, and in the accent colour when highlighted.
            ZStylePainter::Face(outline, size, size, l.radius, clear, clear,
                                ZColor(l.frame.r, l.frame.g, l.frame.b, 90));
            ZStylePainter::Face(lit, size, size, l.radius, clear, clear, l.accent);
            w.Element(dial, "valuebutton", name + "_valuebutton", Writer::Corners({}, l.radius + 1),
                      {{"normal", &outline, {}, {}}, {"hl", &lit, {}, {}}});
        } else {
            // A rotator keeps its value button's height free below the dial; these rotators show
            // no value strip, so the dial is centred in the whole control.
            w.Element(dial, "valuebutton", name + "_valuebutton", {},
                      {{"normal", nullptr, {{"width", "0"}, {"height", "0"}, {"color", "00000000"}}, {}}});
        }
    }

    for (const bool vertical : {false, true}) {
        const std::string name = vertical ? "vscrollbar" : "hscrollbar";
        ZXmlItem* bar = Add(root, name, {{"arrowsize", "16"}});
        ZBitmap track;
        ZStylePainter::ScrollTrack(track, l, 16, vertical);
        // The large corner lies along the bar and equals the arrowsize of 16, so the arrow ends
        // are not stretched with the track: hcorner for a horizontal bar, vcorner for a vertical
        // one. A new arrow size needs the same corner.
        w.Picture(bar, "image", name + "_image", track,
                  {{"hcorner", vertical ? "3" : "16"}, {"vcorner", vertical ? "16" : "3"}});
        w.Face(bar, "locator", name + "_locator", 16, 16, pressStates, {}, {{"minw", "8"}, {"minh", "8"}});
    }

    for (const bool menuBar : {false, true}) {
        const std::string name = menuBar ? "menubar" : "tabset";
        ZXmlItem* items = Add(root, name);
        ZBitmap background, selected;
        // The flag is the one that tells panels from windows in CaptionElement: the tab set is
        // painted like a panel, the menu bar like a window.
        ZStylePainter::Window(background, l, 24, 20, !menuBar);
        w.Picture(items, "image", name + "_image", background, {{"hcorner", "4"}, {"vcorner", "4"}});
        if (menuBar) {
            // The normal item is fully transparent but still states a size. The highlighted one
            // has the same 8 x 18 and tints the background with the accent at alpha 60, so the bar
            // shows through and the two states agree in size.
            w.Element(items, "item", name + "_item", {},
                      {{"normal", nullptr, {{"width", "8"}, {"height", "18"}, {"color", "00000000"}}, {}},
                       {"hl",
                        nullptr,
                        {{"width", "8"},
                         {"height", "18"},
                         {"color", Hex(ZColor(l.accent.r, l.accent.g, l.accent.b, 60))}},
                        {}}});
        } else {
            w.Face(items, "item", name + "_item", 24, 20, {"normal", "hl", "disabled"});
        }
        ZStylePainter::Face(selected, 24, 20, l.radius, l.light, l.faceTop, l.frame);
        w.Picture(items, "selecteditem", name + "_selecteditem", selected,
                  {{"hcorner", "4"}, {"vcorner", "4"}});
    }

    ZBitmap on, off, grayed;
    // Smaller marks of 12 pixels, stored as plain pictures instead of element states. The item
    // below refers to them by id, so the texts in both places must be identical.
    ZStylePainter::CheckMark(off, l, 12, 0, false);
    ZStylePainter::CheckMark(on, l, 12, 1, false);
    ZStylePainter::CheckMark(grayed, l, 12, 2, false);
    f.AddPicture("controlcheckbox_on", on);
    f.AddPicture("controlcheckbox_off", off);
    f.AddPicture("controlcheckbox_grayed", grayed);
    Add(root, "controlcheckbox",
        {{"iconon", "controlcheckbox_on"},
         {"iconoff", "controlcheckbox_off"},
         {"icongrayed", "controlcheckbox_grayed"},
         {"alpha", "255"}});

    // The braced list is evaluated once, before the first pass: it creates "listcontrol" and then
    // reuses the menu item made earlier, which already holds its background and captions. Both get
    // the same two parts, and the prefix keeps their picture ids apart.
    for (ZXmlItem* owner : {Add(root, "listcontrol"), menu}) {
        const std::string prefix = owner == menu ? "menu" : "listcontrol";
        const ZColor accent = l.accent;
        // Drawn from parameters without a picture: a fill of the accent at alpha 70 inside a one
        // pixel frame of the accent itself.
        w.Element(owner, "selector", prefix + "_selector",
                  {{"minimalsizebycorners", "0"}, {"cornersize", "2"}, {"Gradient", "24"}},
                  {{"normal",
                    nullptr,
                    {{"width", "8"},
                     {"height", "8"},
                     {"op", "Alphablend"},
                     {"alpha", "255"},
                     {"color", Hex(ZColor(accent.r, accent.g, accent.b, 70))},
                     {"rectanglecolor", Hex(accent)},
                     {"rectangleborderx", "1"},
                     {"rectanglebordery", "1"}},
                    {}}});
        ZBitmap selected;
        ZStylePainter::Face(selected, 24, 18, 3, accent, ZColor(accent.r, accent.g, accent.b, 200),
                            ZColor(0, 0, 0, 0));
        // The minimum of 9 leaves one pixel between two corners of 4 (4 + 1 + 4), so the middle
        // that vfill stretches never vanishes. Larger corners need a larger minimum.
        w.Picture(owner, "selecteditem", prefix + "_selecteditem", selected,
                  {{"hcorner", "4"}, {"vcorner", "4"}, {"minimalsizebycorners", "1"}},
                  {{"minw", "9"}, {"minh", "9"}, {"vfill", "Stretch"}});
    }

    // Only the red, green and blue of the look's colours are used; the alphas are fixed at 160 for
    // the lines and 192 for the fill.
    Add(root, "treecontrol",
        {{"linecolor", Hex(ZColor(l.dark.r, l.dark.g, l.dark.b, 0xA0))},
         {"fillcolor", Hex(ZColor(l.faceBottom.r, l.faceBottom.g, l.faceBottom.b, 0xC0))},
         {"parentcrossoffset", "3"}});

    ZXmlItem* splitter = Add(root, "splitter");
    // The two pictures are each other's turned by a right angle, 6 x 24 and 24 x 6. Each repeats
    // its pattern along its long side, so a splitter of any length keeps its texture unstretched.
    w.Face(splitter, "vimage", "splitter_v", 6, 24, pressStates, {{"vfill", "VPattern"}});
    w.Face(splitter, "himage", "splitter_h", 24, 6, pressStates, {{"hfill", "HPattern"}});
}
