// A window's saved state ("{0}.winstate"): parsed and loaded into a control, a single-line edit
// and a direction editor, the controls whose state readers take outside numbers and texts.

#include "controls/edit/ZEdit.h"
#include "editors/widgets/ZVector2DEditor.h"
#include "fuzz/FuzzInput.h"
#include "gui/ZControl.h"
#include "io/ZXmlItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZXmlItem state;
        if (!state.LoadFromStream(*input)) return;
        ZControl window(nullptr, ZString("w"));
        window.isWindow = true;
        fuzz::Quietly([&] { window.LoadState(state); });
        ZEdit edit(nullptr, ZString("e"), ZString(), false);
        fuzz::Quietly([&] { edit.LoadState(state); });
        ZVector2DEditor vector(nullptr, ZString("v"));
        fuzz::Quietly([&] { vector.LoadState(state); });
    });
    return 0;
}
