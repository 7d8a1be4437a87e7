// Lengths from markup are kept to the order of the largest screens as they are read, so the
// layouts' sums of spaces, borders and sizes never leave the int range.

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gui/layout/ZLayoutGrid.h"
#include "tests/gui/layout/LayoutKit.h"

namespace {

constexpr int32_t Max = ZLayout::MaxLength;

TEST(LayoutLimits, ControlLengthsFromMarkupAreKeptToTheirRanges) {
    LayoutStyle style;
    Host host{style};
    Box box(&host, 10, 10);
    box.LoadFromXml(*Markup({{"posx", "-99999999999"},
                             {"posy", "2147483648"},
                             {"sizex", "-5"},
                             {"sizey", "4294967296000"},
                             {"minclientsizex", "2147483647"},
                             {"layoutborderx", "1073741824"},
                             {"layoutbordery", "-1"},
                             {"layoutratiox", "1099511627776"},
                             {"layoutratioy", "-7"}}));
    EXPECT_EQ(box.posX, -Max);
    EXPECT_EQ(box.posY, Max);
    EXPECT_EQ(box.sizeX, 0);
    EXPECT_EQ(box.sizeY, Max);
    EXPECT_EQ(box.minClientSizeX, Max);
    EXPECT_EQ(box.layoutBorderX, Max);
    EXPECT_EQ(box.layoutBorderY, 0);
    EXPECT_EQ(box.layoutRatioX, 1 << 20);
    EXPECT_EQ(box.layoutRatioY, 0);
}

TEST(LayoutLimits, ExtremeSpacesAndBordersArrangeWithinTheIntRange) {
    // Side layouts: two items with the largest space; a grid with the largest borders.
    for (int32_t kind = 0; kind < 3; ++kind) {
        LayoutStyle style;
        Host host{style, 300, 200};
        Box a(&host, 10, 10, 1, 1), b(&host, 10, 10);
        a.LoadFromXml(*Markup({{"sizex", "2147483647"}, {"layoutborderx", "1073741824"}}));
        b.LoadFromXml(*Markup({{"sizey", "2147483647"}, {"layoutbordery", "1073741824"}}));
        ZLayout* layout = kind == 0   ? static_cast<ZLayout*>(new ZLayoutTop(&host))
                          : kind == 1 ? static_cast<ZLayout*>(new ZLayoutLeft(&host))
                                      : static_cast<ZLayout*>(new ZLayoutGrid(&host, 2, 0));
        layout->LoadFromXml(*Markup({{"layoutspace", "2147483647"},
                                     {"deflayoutborderx", "1073741824"},
                                     {"deflayoutbordery", "99999999999"}}));
        EXPECT_EQ(layout->layoutSpace, Max);
        EXPECT_EQ(layout->defaultItemBorderX, Max);
        if (kind < 2) {
            layout->InsertItem(&a);
            layout->InsertItem(&b);
            layout->LoadItemFromXml(&a, *Markup({{"space", "2147483647"}}));
            layout->LoadItemFromXml(&b, *Markup({{"space", "-2147483649"}}));
            EXPECT_EQ(a.layoutWord, Max);
            EXPECT_EQ(b.layoutWord, -Max);
        } else {
            auto* grid = static_cast<ZLayoutGrid*>(layout);
            grid->AddControl(&a);
            grid->AddControl(&b);
        }
        // Items larger than the host may leave it, but only by what the items add up to.
        const ZRect left = layout->Arrange(&host, {0, 0, 299, 199});
        for (int32_t edge : {left.left, left.top, left.right, left.bottom, a.posX, a.posY, b.posX, b.posY})
            EXPECT_LE(std::abs(int64_t(edge)), 16 * int64_t(Max)) << kind;
        host.DetectMinimalSizes();
    }
}

TEST(LayoutLimits, SumsOfItemsPastTheIntRangeStayInItsRange) {
    // Sizes a control sets for itself (its content's measure) are not markup: sixteen items of
    // 2^28 add up to 2^32, which in 32 bits wraps to 0. Measured and arranged in 64 bits, the
    // sums stay at the layouts' bound and the items stay in order.
    constexpr int32_t Huge = 1 << 28;
    for (int32_t kind = 0; kind < 3; ++kind) {
        LayoutStyle style;
        Host host{style, 300, 200};
        std::vector<std::unique_ptr<Box>> boxes;
        ZLayout* layout = kind == 0   ? static_cast<ZLayout*>(new ZLayoutTop(&host))
                          : kind == 1 ? static_cast<ZLayout*>(new ZLayoutLeft(&host))
                                      : static_cast<ZLayout*>(new ZLayoutGrid(&host, 1, 0));
        for (int32_t i = 0; i < 16; ++i) {
            boxes.push_back(std::make_unique<Box>(&host, kind == 1 ? Huge : 10, kind == 1 ? 10 : Huge));
            boxes.back()->minSizeX = boxes.back()->sizeX;
            boxes.back()->minSizeY = boxes.back()->sizeY;
            if (kind < 2) {
                layout->InsertItem(boxes.back().get());
                boxes.back()->layoutWord = Max;
            } else {
                static_cast<ZLayoutGrid*>(layout)->AddControl(boxes.back().get());
            }
        }
        host.autoDetectMinimalSize = true;
        host.DetectMinimalSizes();
        EXPECT_GE(kind == 1 ? host.minSizeX : host.minSizeY, Huge) << kind;
        EXPECT_GE(kind == 1 ? host.minSizeY : host.minSizeX, 0) << kind;
        layout->Arrange(&host, {0, 0, 299, 199});
        for (size_t i = 1; i < boxes.size(); ++i) {
            const int32_t at = kind == 1 ? boxes[i]->posX : boxes[i]->posY;
            const int32_t before = kind == 1 ? boxes[i - 1]->posX : boxes[i - 1]->posY;
            EXPECT_GE(at, before) << kind << " item " << i;
            EXPECT_LE(at, ZLayout::MaxSum) << kind << " item " << i;
        }
    }
}

} // namespace
