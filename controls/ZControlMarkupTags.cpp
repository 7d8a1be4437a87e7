// The tags of the standard controls, in the loader's registration order. The editors' tags
// ("grapheditor", "signalgeneratoreditor", "vector2deditor") register with their classes in
// editors/, wherever that library is linked in.

#include "controls/ZControlMarkupTags.h"

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZColorSelectButton.h"
#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "controls/ZKnob.h"
#include "controls/ZOutsideMarkupTags.h"
#include "controls/ZProgressBar.h"
#include "controls/ZRotator.h"
#include "controls/ZScrollBar.h"
#include "controls/ZSplitter.h"
#include "controls/ZStatic.h"
#include "controls/ZTabSet.h"
#include "controls/ZTracker.h"
#include "controls/ZZoomer.h"
#include "controls/edit/ZComboEdit.h"
#include "controls/files/ZFileSelector.h"
#include "controls/list/ZListBox.h"
#include "controls/menu/ZMenu.h"
#include "controls/tree/ZTreeControl.h"
#include "controls/value/ZSwitcher.h"
#include "gui/control/ZPanel.h"
#include "gui/markup/ZXmlLoader.h"

namespace {

// The content a text control starts with: an empty text, laid out with flags 24.
ZContentRef EmptyText() {
    return ZContentRef(ZString(), 24);
}

// T needs a constructor taking a parent and a name, and a SetContentQuiet method. A class whose
// constructor takes more arguments needs a lambda of its own in RegisterTags.
template <class T>
T* WithEmptyText(ZControl* parent) {
    T* control = new T(parent, ZString());
    // The quiet form is enough for a control made one line earlier: it skips the window's write
    // lock and the repaint.
    control->SetContentQuiet(EmptyText());
    return control;
}

// A container groups its children's help. The container is a panel (ZContainer is the panel's
// class), so the tag sets the mark on the panel it makes.
ZContainer* GroupingContainer(ZControl* parent) {
    auto* container = new ZContainer(parent, ZString(), false);
    container->groupsHelp = true;
    return container;
}

// Pairs tag names with factories. The lambdas capture nothing and run when a control is made, so
// registering creates no control. Factories that name their control pass an empty ZString, since
// only the parent is known at that point.
void RegisterTags(ZControl::ZXmlLoader& loader) {
    // The third argument is true for a panel and false in GroupingContainer; that argument and the
    // groupsHelp mark are what set the two tags apart here.
    loader.AddControl<ZPanel>("panel", [](ZControl* p) { return new ZPanel(p, ZString(), true); });
    loader.AddControl<ZContainer>("container", [](ZControl* p) { return GroupingContainer(p); });
    loader.AddControl<ZButton>("button", WithEmptyText<ZButton>);
    loader.AddControl<ZStatic>("static", WithEmptyText<ZStatic>);
    // This constructor takes the text and the flags directly, so the helper for empty text is not
    // needed; the 24 matches EmptyText and should change together with it.
    loader.AddControl<ZStaticMultiLine>(
        "multilinestatic", [](ZControl* p) { return new ZStaticMultiLine(p, ZString(), ZString(), 24); });
    loader.AddControl<ZRepeaterButton>("repeaterbutton", WithEmptyText<ZRepeaterButton>);
    loader.AddControl<ZZoomer>("zoomer", [](ZControl* p) { return new ZZoomer(p, ZString()); });
    loader.AddControl<ZCheckBox>("checkbox", WithEmptyText<ZCheckBox>);
    // With no factory given, construction is left to AddControl's own default. The same goes for
    // the other one-argument entries below, so their classes have to suit that default.
    loader.AddControl<ZTabSet>("tabset");
    loader.AddControl<ZProgressBar>("progressbar",
                                    [](ZControl* p) { return new ZProgressBar(p, ZString(), 0, 100); });
    loader.AddControl<ZScrollBar>(
        "scrollbar", [](ZControl* p) { return new ZScrollBar(p, ZString(), 2, 0, 100, 0, 10, 1); });
    loader.AddControl<ZKnob>("knob");
    loader.AddControl<ZSplitter>("splitter", [](ZControl* p) { return new ZSplitter(p, ZString(), false); });
    loader.AddControl<ZDirectoryTreeControl>("directorytree", [](ZControl* p) {
        return new ZDirectoryTreeControl(p, ZString(), ZString(), false, true);
    });
    loader.AddControl<ZTracker>("tracker");
    loader.AddControl<ZRotator>("rotator");
    loader.AddControl<ZSwitcher>("switcher");
    loader.AddControl<ZFileListBox>("filelistbox",
                                    [](ZControl* p) { return new ZFileListBox(p, ZString(), false, true); });
    loader.AddControl<ZEdit>("edit", [](ZControl* p) { return new ZEdit(p, ZString(), ZString(), true); });
    loader.AddControl<ZMultiLineEdit>(
        "multilineedit", [](ZControl* p) { return new ZMultiLineEdit(p, ZString(), ZString(), true); });
    loader.AddControl<ZComboEdit>("comboedit",
                                  [](ZControl* p) { return new ZComboEdit(p, ZString(), ZString()); });
    loader.AddControl<ZMenu>("menu", [](ZControl* p) { return new ZMenu(p, ZString()); });
    loader.AddControl<ZMenuBar>("menubar");
    loader.AddControl<ZListBox>("listbox");
    loader.AddControl<ZTreeControl>("treecontrol");
    // Needs no WithEmptyText, because the ZColorButton constructor already sets an empty text with
    // flags 24.
    loader.AddControl<ZColorSelectButton>("colorselectbutton");
    // Registered as a bare ZControl, so this code does not depend on the editor's class; the
    // ZOutsideTag value tells ZMakeOutsideTag which control is wanted. The three editor tags below
    // work the same way, and a wrong enum value there would still compile.
    loader.AddControl<ZControl>("coloreditor",
                                [](ZControl* p) { return ZMakeOutsideTag(ZOutsideTag::ColorEditor, p); });
    loader.AddControl<ZControl>("grapheditor",
                                [](ZControl* p) { return ZMakeOutsideTag(ZOutsideTag::GraphEditor, p); });
    loader.AddControl<ZControl>("signalgeneratoreditor", [](ZControl* p) {
        return ZMakeOutsideTag(ZOutsideTag::SignalGeneratorEditor, p);
    });
    loader.AddControl<ZControl>("vector2deditor",
                                [](ZControl* p) { return ZMakeOutsideTag(ZOutsideTag::Vector2DEditor, p); });
    loader.AddControl<ZFileSelector>("fileselector",
                                     [](ZControl* p) { return new ZFileSelector(p, ZString(), ZString()); });
}

// The constructor runs during static initialization, so the hook is set without a call from the
// program. The order between source files is not defined at that stage, so nothing added here may
// rely on another file's static objects. In a static library this object takes part only if the
// linker pulls the file in, which a call to ZInstallControlMarkupTags from elsewhere brings about.
struct Installer {
    Installer() { ZInstallControlMarkupTags(); }
} installer;

} // namespace

void ZInstallControlMarkupTags() {
    // Passes the function itself and does not call it: the registration is run by the loader, with
    // the loader as its argument. Calling the installer again passes the same function.
    ZControl::ZXmlLoader::SetTagsHook(RegisterTags);
}
