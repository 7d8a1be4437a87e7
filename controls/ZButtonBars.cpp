/*
 * Builds ready-made rows of dialog buttons and two small controls out of existing parts. Each row
 * function creates a bottom layout and its buttons with the window as parent and adds the buttons
 * to the layout. The modal value a button gets here is what later makes ZButton::Click end the
 * window's modal run. The returned structs carry plain pointers for further setup and own nothing.
 */
#include "controls/ZButtonBars.h"

#include "core/ZFormat.h"
#include "gui/layout/ZLayout.h"
#include "values/ZEnumNames.h"

ZOkCancelBar ZOkCancelBar::Create(ZControl* window, bool withCancel) {
    ZOkCancelBar bar;
    bar.layout = new ZLayoutBottom(window);
    bar.ok = new ZButton(window, ZString("okbutton"), int32_t(ZButton::KindOk));
    bar.ok->minClientSizeY = 20;
    // Enter that no other control takes then goes to this button, whose click ends the modal run
    // with 1.
    bar.ok->MakeDefault();
    bar.layout->AddControl(bar.ok);
    if (withCancel) {
        bar.cancel = new ZButton(window, ZString("cancelbutton"), int32_t(ZButton::KindCancel));
        bar.layout->AddControl(bar.cancel);
    }
    return bar;
}

ZCloseBar ZCloseBar::Create(ZControl* window) {
    ZCloseBar bar;
    bar.layout = new ZLayoutBottom(window);
    bar.close = new ZButton(window, ZString("closebutton"), int32_t(ZButton::KindClose));
    bar.close->MakeDefault();
    bar.layout->AddControl(bar.close);
    return bar;
}

void ZAddOkCancelIconButtons(ZControl* window, bool noDefault) {
    auto* layout = new ZLayoutBottom(window);
    window->MoveLayoutToFront(layout);
    auto* ok = new ZButton(window, ZString("buttonok"), ZContentRef(ZContentIcon{29}, 0));
    // Built from a content instead of a kind, the button starts with modalValue 0, and without
    // this line its click would not end the modal run.
    ok->modalValue = ZControl::ModalOk;
    layout->AddControl(ok);
    auto* cancel = new ZButton(window, ZString("buttoncancel"), ZContentRef(ZContentIcon{28}, 0));
    cancel->modalValue = ZControl::ModalCancel;
    layout->AddControl(cancel);
    if (noDefault) return;
    ok->MakeDefault();
    cancel->MakeDefault();
}

ZButtonWithInfo::ZButtonWithInfo(ZControl* parent, const ZString& name, const ZString& title,
                                 const ZString& info, int32_t icon)
    : ZButton(parent, name, ZContentRef(ZString(), 24)) {
    // With -1 the cell is empty but keeps its MaxStdIconSizeX width, so the title lines up with
    // those of buttons that have an icon.
    const ZString cell =
        icon == -1 ? ZString()
                   : ZFormat("<img icon={0} align=center valign=center>").Arg(ZStdIconName(icon)).ToString();
    const ZString row =
        ZFormat("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                "padding=3>{0}</td><td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>")
            .Arg(cell)
            .Arg(title)
            .Arg(info)
            .ToString();
    ZContentRef content;
    content.Detach().SetSTML(row);
    content.Detach().alignment = 1; // "left,center"
    SetContentQuiet(content);
    // The button centres every content it takes; this one stands at the left.
    GetContentRef()->Detach().alignment = 1;
}

ZSpacer::ZSpacer(ZControl* parent, const ZString& name, ZPoint size) : ZControl(parent, name) {
    controlType = TypeEmpty;
    minClientSizeX = size.x;
    minClientSizeY = size.y;
    layoutRatioX = 0;
    layoutRatioY = 0;
}
