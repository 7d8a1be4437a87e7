// Control markup: the common attributes every control reads, and the layouts' own, from an item
// parsed out of the input.

#include "fuzz/FuzzInput.h"
#include "gui/ZControl.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZXmlItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZXmlItem item;
        // Input that yields no item ends the run here, before a control is built.
        if (!item.LoadFromStream(*input)) return;
        ZControl host(nullptr, ZString("host"));
        host.sizeX = 300;
        host.sizeY = 200;
        ZControl a(&host, ZString("a")), b(&host, ZString("b"));
        // Each load has its own guard, so a ZException from one still lets the later loads and
        // arrangements run, on whatever state it left.
        fuzz::Quietly([&] { a.LoadFromXml(item); });
        fuzz::Quietly([&] { b.LoadFromXml(item); });
        auto* grid = new ZLayoutGrid(&host, 2, 0);
        fuzz::Quietly([&] { grid->LoadFromXml(item); });
        grid->AddControl(&a);
        grid->AddControl(&b);
        fuzz::Quietly([&] { grid->LoadItemFromXml(&a, item); });
        // The far corner is the host's 300 by 200 less one. A ZException from here reaches the
        // outer guard and skips the second layout.
        grid->Arrange(&host, {0, 0, 299, 199});
        auto* top = new ZLayoutTop(&host);
        fuzz::Quietly([&] { top->LoadFromXml(item); });
        fuzz::Quietly([&] { top->LoadItemFromXml(&b, item); });
        top->Arrange(&host, {0, 0, 299, 199});
    });
    return 0;
}
