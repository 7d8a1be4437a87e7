// Every control tag of the markup loader read with extreme numbers (no number, infinities, just
// past the int range, the largest double, negative) in its common attributes, its own numeric
// attributes and an STML content, then laid out and painted twice in the generated "Default"
// look. The readers keep each number to its range: nothing may crash, hang or (in the sanitizer
// build) reach undefined behaviour. The time bound guards against runaway cost only, and
// generously: one control painted twice takes up to 1.3 s under the thread sanitizer on a loaded
// machine, a runaway walk over billions of rows or pixels takes far longer, and 20 s tells the
// two apart.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZControlMarkupTags.h"
#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZWindow.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZXmlItem.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"

namespace {

const char* const Extremes[] = {"nan", "inf", "-inf", "2147483648", "-2147483649", "1e308", "-1"};

// Attributes every control reads, those of the layouts and items, and the numeric attributes the
// controls read for themselves.
const char* const Numeric[] = {"posx",
                               "posy",
                               "sizex",
                               "sizey",
                               "minclientsizex",
                               "minclientsizey",
                               "layoutratiox",
                               "layoutratioy",
                               "layoutborderx",
                               "layoutbordery",
                               "layoutspace",
                               "deflayoutborderx",
                               "deflayoutbordery",
                               "space",
                               "columns",
                               "rows",
                               "hspan",
                               "vspan",
                               "columnspancount",
                               "borderx",
                               "bordery",
                               "spacebetweentextandbitmap",
                               "columncount",
                               "columnwidth",
                               "cursorpos",
                               "default",
                               "increase",
                               "itemheight",
                               "maxlength",
                               "minpagesize",
                               "minvisiblerows",
                               "mmax",
                               "mmin",
                               "pagesize",
                               "position",
                               "selected",
                               "selectionend",
                               "selectionstart",
                               "switchedvalue",
                               "unswitchedvalue",
                               "value",
                               "x1",
                               "y1",
                               "x2",
                               "y2"};

std::string Stml(const char* v) {
    const std::string n(v);
    return "<tr border=" + n + " padding=" + n + " cellspaces=" + n + " height=" + n + "><td width=" + n +
           "% autosize=1>x</td><td width=" + n + ">y</td></tr><hline size=" + n + " hspace=" + n +
           " vspace=" + n + "><indicator value=" + n + " min=" + n + " max=" + n + " middle=" + n +
           " color=FF00FF00 height=" + n + ">";
}

class ExtremeNumbers : public GuiTest {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        ZInstallControlMarkupTags();
        ZControl::ZXmlLoader::RegisterAll();
        ZGlobalWindows = nullptr;
        delete root;
        LoadStyleFile(style, "Default.zrf");
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
    }
    ZTexturedStyle style;
};

TEST_F(ExtremeNumbers, EveryControlReadsThemWithinRangeAndPaintsTwice) {
    std::vector<std::string> tags;
    const ZControl::ZXmlLoader& loader = ZControl::ZXmlLoader::Instance();
    for (int32_t b = 0; b < 32; ++b)
        for (ZControl::ZXmlLoader::Creator* creator : loader.GetBucket(b)) {
            const ZBuffer name = creator->name.ToUTF8(true);
            tags.emplace_back(reinterpret_cast<const char*>(name.GetData()));
        }
    ASSERT_GT(tags.size(), 20u);
    for (const std::string& tag : tags)
        for (const char* v : Extremes) {
            SCOPED_TRACE(tag + " " + v);
            ZWindow window(nullptr, ZString("w"), ZString("w"));
            ZXmlItem markup;
            ZXmlItem* top = markup.AddSubItem(ZString("top"));
            ZXmlItem* item = top->AddSubItem(ZString::Copy8Bit(tag.c_str()));
            for (const char* name : Numeric)
                item->SetAttribute(ZString(name), ZString(v));
            item->SetAttribute(ZString("stml"), ZString::Copy8Bit(Stml(v).c_str()));
            const auto start = std::chrono::steady_clock::now();
            try {
                window.LoadFromXml(markup);
            } catch (const ZException&) {
                // A reader may refuse the item with its own error; what it read stays in range.
            }
            for (int pass = 0; pass < 2; ++pass) {
                ZBitmap shown;
                PaintAndReadWindow(ws, window, 300, 200, shown);
            }
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
        }
}

} // namespace
