// The style definition from outside with extreme numbers (no number, infinities, just past the
// int range, the largest double, negative) in every numeric attribute of the generated
// "Default" look's definition at once: the style reads them within their ranges or refuses the
// definition with its own error, and a window of every control tag is laid out and painted twice
// in it. Nothing may crash, hang or (in the sanitizer build) reach undefined behaviour; the time
// bound guards against runaway cost only, and generously: a window of every control painted twice
// takes up to 10 s under the thread sanitizer on a loaded machine, a runaway walk over billions
// of rows or pixels takes far longer, and 60 s tells the two apart.

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZControlMarkupTags.h"
#include "core/ZException.h"
#include "core/module/ZStyleResources.h"
#include "gui/ZControl.h"
#include "gui/ZWindow.h"
#include "gui/markup/ZXmlLoader.h"
#include "io/ZXmlItem.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"

namespace {

const char* const Extremes[] = {"nan", "inf", "-inf", "2147483648", "-2147483649", "1e308", "-1e308", "-1"};

// A whole decimal number with at least one digit; colours written as hexadecimal digits only
// count when they are all decimal digits, as a reader of numbers would take them.
bool IsNumber(const ZString& text) {
    const std::string s = Ascii(text);
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && s.find_first_of("0123456789") != std::string::npos;
}

// Sets every numeric attribute below the item to the value; the resource list stays as it is
// (it places the pictures and fonts, and is the resource container's, not the look's), and so
// do the switches ("enable..."): one switched on asks for its item, and a definition without it
// is refused ("Could not find required subitem ..."), which leaves nothing to paint.
int32_t SetNumbers(ZXmlItem& item, const ZString& value) {
    if (Ascii(item.GetName()) == "resources") return 0;
    int32_t count = 0;
    std::vector<ZString> names;
    const ZAttributeList& list = item.GetAttributes();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (IsNumber(list[i]->value) && Ascii(list[i]->name).rfind("enable", 0) != 0)
            names.push_back(list[i]->name);
    for (const ZString& name : names) {
        item.SetAttribute(name, value);
        ++count;
    }
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        count += SetNumbers(*item.GetSubItemAt(i), value);
    return count;
}

class StyleExtremes : public GuiTest {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        ZInstallControlMarkupTags();
        ZControl::ZXmlLoader::RegisterAll();
        ZGlobalWindows = nullptr;
        delete root;
        root = nullptr;
    }
};

TEST_F(StyleExtremes, EveryNumberOfTheDefinitionIsReadWithinRangeAndPaintsTwice) {
    std::vector<std::string> tags;
    const ZControl::ZXmlLoader& loader = ZControl::ZXmlLoader::Instance();
    for (int32_t b = 0; b < 32; ++b)
        for (ZControl::ZXmlLoader::Creator* creator : loader.GetBucket(b))
            tags.push_back(Ascii(creator->name));
    ASSERT_GT(tags.size(), 20u);
    for (const char* v : Extremes) {
        SCOPED_TRACE(v);
        const auto start = std::chrono::steady_clock::now();
        ZTexturedStyle style;
        LoadStyleFile(style, "Default.zrf");
        ASSERT_GT(SetNumbers(style.GetResources().GetIndex(), ZString(v)), 100);
        try {
            root = new ZWindows(nullptr, &style, nullptr);
        } catch (const ZException&) {
            // The style may refuse the definition with its own error: then it has no window.
            root = nullptr;
        }
        if (root) {
            ZGlobalWindows = root;
            ws = root->GetWindowSystem();
            {
                ZWindow window(nullptr, ZString("w"), ZString("w"));
                ZXmlItem markup;
                ZXmlItem* top = markup.AddSubItem(ZString("top"));
                for (const std::string& tag : tags)
                    top->AddSubItem(ZString::Copy8Bit(tag.c_str()))
                        ->SetAttribute(ZString("stml"), ZString("x<b>y"));
                try {
                    window.LoadFromXml(markup);
                } catch (const ZException&) {
                }
                for (int pass = 0; pass < 2; ++pass) {
                    ZBitmap shown;
                    PaintAndReadWindow(ws, window, 400, 300, shown);
                }
            }
            ZGlobalWindows = nullptr;
            delete root;
            root = nullptr;
        }
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60.0);
    }
}

} // namespace
