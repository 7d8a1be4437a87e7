// The textured definition: the items of every control kind, the sizes they raise, the guarded
// rotator and knob, the content frames and the description.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/ZException.h"
#include "gui/control/ZRenderer.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/ReportRecorder.h"
#include "tests/styles/StyleKit.h"

namespace {

using namespace stylekit;

// Throws a non-ZException from the bitmap update while armed.
class ThrowingStyle : public ZTexturedStyle {
public:
    // Stays off for the first load of a style and is switched on for the reload, so the same
    // object first loads whole and then meets the failure.
    bool armed = false;

protected:
    void UpdateBitmap(ZBitmap& bitmap) override {
        if (armed) throw std::runtime_error("broken picture");
        ZTexturedStyle::UpdateBitmap(bitmap);
    }
};

// Adds four pictures that the items can name by id. Their sizes are what the checks count on: pic
// is 4 x 3, big 40 x 30, knob 30 x 40 and on 7 x 7. Changing one of them changes the expected
// sizes below.
Definition WithPictures(const std::map<std::string, std::string>& items, const std::string& attributes = "") {
    Definition d = Textured(items, attributes);
    d.resources.push_back({"pic", Tga(4, 3, 200, 100, 50, 255)});
    d.resources.push_back({"big", Tga(40, 30, 1, 2, 3, 255)});
    d.resources.push_back({"knob", Tga(30, 40, 1, 2, 3, 255)});
    d.resources.push_back({"on", Tga(7, 7, 1, 2, 3, 255)});
    return d;
}

// Takes the items by value and returns the changed copy, so the shared base stays as it was and
// calls can be nested to change several items. An empty xml removes the item instead of storing an
// empty one, which is how the cases below leave an item out.
std::map<std::string, std::string> With(std::map<std::string, std::string> items, const std::string& name,
                                        const std::string& xml) {
    if (xml.empty())
        items.erase(name);
    else
        items[name] = xml;
    return items;
}

// One row of the table: the items and root attributes make the definition, and check looks at the
// style once it has loaded without an exception.
struct DefinitionCase {
    const char* name;
    std::map<std::string, std::string> items;
    std::string attributes;
    std::function<void(ZTexturedStyle&)> check;
};

TEST(TexturedStyle, DefinitionItems) {
    const auto base = TexturedItems();
    const std::string check = El("on") + El("off") + El("grayed");
    const DefinitionCase cases[] = {
        {"the least definition", base, "",
         [](ZTexturedStyle& s) {
             ZStyleDescription d;
             s.GetDescription(d);
             EXPECT_EQ(d.first, 0);
             EXPECT_EQ(d.second, 1);
             EXPECT_EQ(Text(d.className), "ZTexturedStyle");
             EXPECT_EQ(Text(d.description), "Universal textured style using XML definition");
             EXPECT_NE(s.GetRenderer(), nullptr);
             EXPECT_EQ(s.GetControlRenderer(nullptr), s.GetRenderer());
             EXPECT_EQ(s.treeLineColor, ZColor(0, 0, 0, 0xA0));
             EXPECT_EQ(s.treeFillColor, ZColor(0xC0, 0xC0, 0xC0, 0xC0));
             EXPECT_EQ(s.treeParentCrossOffset, 3);
             // The angle of a rotator that gives no baseangle; the reload test below gets the same
             // number from an empty rotator element. The comparison is exact, so the literal has
             // to match the stored value digit for digit.
             EXPECT_EQ(s.rotator.baseAngle, 0.785398);
             EXPECT_EQ(s.rotator.selectorRatio, 0.5);
             EXPECT_EQ(s.window.captions[1].captionHeight, 20);
             EXPECT_EQ(s.window.captions[1].captionImageHeight, 20);
             EXPECT_EQ(s.window.captions[1].centerText, 1);
             EXPECT_EQ(s.window.captions[1].textColor, ZColor(255, 255, 255, 255));
             EXPECT_EQ(s.window.captions[1].textOp, ZColorOp::Alphablend);
             EXPECT_EQ(s.window.captions[1].font, int32_t(ZStdFontNormal));
             // A missing "controlcheckbox" picture is a transparent stand-in.
             EXPECT_EQ(s.checkIconOff.GetWidth(), 1);
             EXPECT_EQ(s.checkIconAlpha, 255);
         }},
        {"caption heights follow ResizeY, a missing image height is scaled twice",
         With(base, "panel",
              "<panel>" + El("image") + El("smallcaption", "captionheight=\"10\" captionimageheight=\"8\"") +
                  El("normalcaption", "captionheight=\"20\" captionfont=\"bold\" captiontextop=\"\" "
                                      "captiontextcolor=\"10203040\" topborder=\"2\" centertext=\"0\"") +
                  El("largecaption", "captionheight=\"30\" captionfont=\"nofont\" captiontextop=\"Add\"") +
                  "</panel>"),
         "ResizeY=\"1.5\"",
         [](ZTexturedStyle& s) {
             const ZTexturedCaption* c = s.panel.captions;
             // Both heights are given here, so each is scaled once: 10 * 1.5 = 15 and 8 * 1.5 =
             // 12.
             EXPECT_EQ(c[0].captionHeight, 15);
             EXPECT_EQ(c[0].captionImageHeight, 12);
             EXPECT_EQ(c[1].captionHeight, 30);
             // With no captionimageheight the image height starts from the caption height that is
             // already scaled, 20 * 1.5 = 30, and is then scaled itself: 30 * 1.5 = 45.
             EXPECT_EQ(c[1].captionImageHeight, 45);
             EXPECT_EQ(c[1].font, int32_t(ZStdFontBold));
             // An empty captiontextop counts as not given and yields Alphablend, while an unknown
             // word such as the button's "Paint" in the next test stops the load.
             EXPECT_EQ(c[1].textOp, ZColorOp::Alphablend);
             // The eight hex digits are read in pairs, in the order of the ZColor arguments, so
             // the last pair, 40, is the fourth one.
             EXPECT_EQ(c[1].textColor, ZColor(0x10, 0x20, 0x30, 0x40));
             EXPECT_EQ(c[1].topBorder, 2); // not scaled
             EXPECT_EQ(c[1].centerText, 0);
             // An unknown font name is no error: "nofont" falls back to the normal font.
             EXPECT_EQ(c[2].font, int32_t(ZStdFontNormal));
             EXPECT_EQ(c[2].textOp, ZColorOp::Add);
         }},
        {"a knob picture of 30 x 40 at ResizeY 1.5",
         With(base, "knob",
              "<knob baseangle=\"1.5\">" + El("valuebutton", "", "<normal><image id=\"knob\"/></normal>") +
                  "</knob>"),
         "ResizeY=\"1.5\"",
         [](ZTexturedStyle& s) {
             // The picture raises both the minimal and the default size of the knob type. Only
             // ResizeY is given, so the width stays 30 and the height becomes 40 * 1.5 = 60.
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeKnob).x, 30);
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeKnob).y, 60);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeKnob).x, 30);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeKnob).y, 60);
             EXPECT_EQ(s.knob.baseAngle, 1.5);
         }},
        {"no rotator and no knob: loading goes on", With(With(base, "rotator", ""), "knob", ""), "",
         [](ZTexturedStyle& s) {
             // The angle is 0 here and not 0.785398: that default belongs to a rotator element
             // without the attribute, and here there is no element at all.
             EXPECT_EQ(s.rotator.baseAngle, 0);
             // The splitter is loaded after the rotator and the knob, so a defined state shows
             // that their absence did not end the load.
             EXPECT_EQ(s.splitterH.states[ZTexturedNormal].defined, 1);
             // The knob's sizes stay the definition's own.
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeKnob).x, 12);
         }},
        {"no radiobutton: a copy of the check box",
         With(base, "checkbox",
              "<checkbox>" + El("image", "borderx=\"2\"", "<normal><image id=\"pic\"/></normal>") + check +
                  "</checkbox>"),
         "",
         [](ZTexturedStyle& s) {
             EXPECT_EQ(s.radioButton.image.borderX, 2);
             // Must stop the check on failure, since the next expectation indexes the first
             // picture.
             ASSERT_EQ(s.radioButton.image.states[0].images.size(), 1u);
             // The copy is deep: the radio button owns picture objects of its own, so changing one
             // control's picture leaves the other's alone.
             EXPECT_NE(s.radioButton.image.states[0].images[0].get(),
                       s.checkBox.image.states[0].images[0].get());
             EXPECT_EQ(s.contentFrames[ZControlTypeCheckbox].borderX, 2);
         }},
        {"the radio button's frame is the check box type's",
         With(With(base, "checkbox", "<checkbox>" + El("image", "borderx=\"2\"") + check + "</checkbox>"),
              "radiobutton", "<radiobutton>" + El("image", "borderx=\"4\"") + check + "</radiobutton>"),
         "", [](ZTexturedStyle& s) { EXPECT_EQ(s.contentFrames[ZControlTypeCheckbox].borderX, 4); }},
        {"content frames by type",
         With(With(base, "control",
                   "<control>" +
                       El("image", "borderx=\"5\" bordery=\"6\" contentoffsetx=\"7\" contentoffsety=\"8\"") +
                       El("smallcaption", "captionheight=\"1\"") +
                       El("normalcaption", "captionheight=\"1\"") +
                       El("largecaption", "captionheight=\"1\"") + "</control>"),
              "tabset",
              "<tabset>" + El("image", "bordery=\"9\"") + El("item") + El("selecteditem") + "</tabset>"),
         "",
         [](ZTexturedStyle& s) {
             // The control item's image supplies the frame of list boxes and trees as well as that
             // of plain controls.
             for (int32_t t : {ZControlTypeControl, ZControlTypeListbox, ZControlTypeTreecontrol}) {
                 const ZTexturedContentFrame& f = s.contentFrames[t];
                 // Packs the four fields into one number with a decimal digit each: 5 + 6 * 10 + 7
                 // * 100 + 8 * 1000 = 8765. A wrong digit tells which field is off, as long as the
                 // values stay below 10.
                 EXPECT_EQ(f.borderX + f.borderY * 10 + f.contentOffsetX * 100 + f.contentOffsetY * 1000,
                           8765)
                     << t;
             }
             EXPECT_EQ(s.contentFrames[ZControlTypeTabset].borderY, 9);
             // A type that gets no frame from these items keeps zeros.
             EXPECT_EQ(s.contentFrames[ZControlTypeStatic].borderY, 0);
         }},
        {"a value button only when enabled; its first picture's width follows ResizeX",
         With(With(base, "tracker",
                   "<tracker>" + El("image") + El("selector") +
                       El("valuebutton", "", "<normal><image id=\"pic\" minw=\"10\"/></normal>") +
                       "</tracker>"),
              "progressbar",
              "<progressbar enablevaluebutton=\"1\">" + El("image") + El("selector") +
                  El("valuebutton", "", "<normal><image id=\"pic\" minw=\"10\"/></normal>") +
                  "</progressbar>"),
         "ResizeX=\"1.5\"",
         [](ZTexturedStyle& s) {
             // The tracker's valuebutton element is there, but without enablevaluebutton it is not
             // read, and its state stays undefined.
             EXPECT_EQ(s.tracker.valueButton.states[ZTexturedNormal].defined, 0);
             ASSERT_EQ(s.progressBar.valueButton.states[ZTexturedNormal].images.size(), 1u);
             // The minw of the picture is scaled with the width factor: 10 * 1.5 = 15.
             EXPECT_EQ(s.progressBar.valueButton.states[ZTexturedNormal].images[0]->fill.minWidth, 15);
         }},
        {"sizes raised by the elements",
         With(With(base, "tabset",
                   "<tabset>" + El("image") + El("item", "", "<normal><image id=\"big\"/></normal>") +
                       El("selecteditem") + "</tabset>"),
              "hscrollbar",
              "<hscrollbar arrowsize=\"9\">" + El("image", "", "<normal width=\"50\" height=\"3\"/>") +
                  El("locator", "", "<normal><image id=\"pic\"/></normal>") + "</hscrollbar>"),
         "",
         [](ZTexturedStyle& s) {
             // The tab item's picture of 40 x 30 is larger than the definition's own size, so it
             // raises the type's minimal and default sizes.
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeTabset).x, 40);
             EXPECT_EQ(s.GetDefaultTypeSize(ZControlTypeTabset).y, 30);
             // Here the size comes from the width attribute of the normal state, with no picture
             // involved. The height of 3 beside it is below the 12 already set and has no effect.
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeHscrollbar).x, 50);
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeHscrollbar).y, 12); // never lowered
             EXPECT_EQ(s.hScrollBar.arrowSize, 9);
             EXPECT_EQ(s.hScrollBar.minimalLocatorLength, 3);
             // Raising the sizes of the tab set and the scroll bar leaves the other types at the
             // definition's 12.
             EXPECT_EQ(s.GetMinimalTypeSize(ZControlTypeButton).x, 12);
         }},
        {"tree and check icons",
         With(With(base, "treecontrol",
                   "<treecontrol linecolor=\"11223344\" fillcolor=\"55667788\" parentcrossoffset=\"-1\"/>"),
              "controlcheckbox",
              "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\" alpha=\"260\"/>"),
         "",
         [](ZTexturedStyle& s) {
             EXPECT_EQ(s.treeLineColor, ZColor(0x11, 0x22, 0x33, 0x44));
             EXPECT_EQ(s.treeFillColor, ZColor(0x55, 0x66, 0x77, 0x88));
             // The offset is signed, so a negative value comes through unchanged.
             EXPECT_EQ(s.treeParentCrossOffset, -1);
             EXPECT_EQ(s.checkIconOn.GetWidth(), 7);
             // The alpha is kept in eight bits and wraps instead of being clamped: 260 - 256 = 4.
             EXPECT_EQ(s.checkIconAlpha, 4);
         }},
    };
    for (const DefinitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new style for each case, because a reload can keep parts of an earlier definition, as
        // the last test shows.
        ZTexturedStyle style;
        LoadResources(style, StyleFile(WithPictures(c.items, c.attributes)));
        // An empty message means that nothing was thrown. A failure here ends the whole test, so
        // the cases after it do not run.
        ASSERT_EQ(Message([&] { style.LoadStyle(nullptr); }), "");
        c.check(style);
    }
}

// Each case breaks one requirement of an otherwise complete definition and expects the exact
// message. The panel case cuts the 18 characters of captionheight="20" out of the kit's caption
// text; if that text no longer held them, find would return npos and replace would throw. The
// tracker case shows that valuebutton is required once enablevaluebutton is 1.
TEST(TexturedStyle, MissingItemsStopTheLoad) {
    const auto base = TexturedItems();
    const struct {
        std::map<std::string, std::string> items;
        const char* message;
    } cases[] = {
        {With(base, "splitter", ""), "Could not find required subitem (splitter)."},
        {With(base, "window", "<window>" + El("image") + "</window>"),
         "Could not find required subitem (smallcaption)."},
        {With(base, "panel",
              CaptionElement("panel").replace(CaptionElement("panel").find("captionheight=\"20\""), 18, "")),
         "Could not find required attribute (captionheight)."},
        {With(base, "vscrollbar", "<vscrollbar>" + El("image") + El("locator") + "</vscrollbar>"),
         "Could not find required attribute (arrowsize)."},
        {With(base, "tracker",
              "<tracker enablevaluebutton=\"1\">" + El("image") + El("selector") + "</tracker>"),
         "Could not find required subitem (valuebutton)."},
        {With(base, "controlcheckbox", "<controlcheckbox iconon=\"a\" iconoff=\"b\"/>"),
         "Could not find required attribute (icongrayed)."},
        {With(base, "button", "<button>" + El("image", "op=\"Paint\"") + "</button>"),
         "Invalid ZColorOp identifier to parse (Paint)."},
    };
    // Only an EXPECT is used here, so one wrong message does not hide the results of the cases
    // after it.
    for (const auto& c : cases) {
        ZTexturedStyle style;
        LoadResources(style, StyleFile(WithPictures(c.items)));
        EXPECT_EQ(Message([&] { style.LoadStyle(nullptr); }), c.message);
    }
}

// Loads two definitions into one style object to see what a reload replaces, what it keeps and
// which failures it survives.
TEST(TexturedStyle, GuardedKnobAndReload) {
    const auto base = TexturedItems();
    // For the single report expected below, the knob has to be the only item whose loading reaches
    // UpdateBitmap while the style is armed.
    const std::string knob =
        "<knob>" + El("valuebutton", "", "<normal><image id=\"knob\" changebrightness=\"0.1\"/></normal>") +
        "</knob>";
    const std::string rotator = "<rotator baseangle=\"2\">" + El("image", "borderx=\"3\"") + "</rotator>";
    ThrowingStyle style;
    LoadStyle(style, WithPictures(With(With(base, "knob", knob), "rotator", rotator)));
    // The first load is unarmed and has no ResizeY, so the knob picture raises the height to its
    // own 40. The reload must not keep this value.
    EXPECT_EQ(style.GetMinimalTypeSize(ZControlTypeKnob).y, 40);
    EXPECT_EQ(style.contentFrames[ZControlTypeRotator].borderX, 3);

    // Another definition whose knob throws something that is not a ZException and whose rotator
    // has no parts: the knob is reported and skipped, the rotator keeps its pictures, and the
    // items after them load.
    Reports.clear();
    // Armed only after the first load, so the knob that has just loaded fails on its second
    // reading.
    style.armed = true;
    auto next = With(With(base, "knob", knob), "rotator", "<rotator/>");
    next =
        With(next, "splitter", "<splitter>" + El("vimage", "borderx=\"6\"") + El("himage") + "</splitter>");
    LoadResources(style, StyleFile(WithPictures(next, "ResizeY=\"2\"")));
    // The exception from the knob must not leave LoadStyle; it shows only as a report.
    ASSERT_EQ(Message([&] { style.LoadStyle(nullptr); }), "");
    // The whole list is compared, so this also shows that the rotator without parts adds no
    // report.
    EXPECT_EQ(Reports, std::vector<std::string>{"SYSTEM EXCEPTION! Load knob"});
    // The definition's own knob sizes (the default one scaled), not the knob picture's.
    EXPECT_EQ(style.GetMinimalTypeSize(ZControlTypeKnob).y, 12);
    // The default size follows ResizeY, 12 * 2 = 24, while the minimal size above stays at 12.
    EXPECT_EQ(style.GetDefaultTypeSize(ZControlTypeKnob).y, 24);
    // The angle of 2 from the first load is replaced although the rotator's parts are missing: its
    // attribute is read anew, and only the image with its border of 3 survives.
    EXPECT_EQ(style.rotator.baseAngle, 0.785398);
    EXPECT_EQ(style.rotator.image.borderX, 3);
    // Comes from the new splitter item, which proves that the load went on past both the knob and
    // the rotator.
    EXPECT_EQ(style.splitterV.borderX, 6);
}

} // namespace
