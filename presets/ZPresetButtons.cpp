/*
 * Builds the preset caption buttons and turns their clicks into operations of the preset manager.
 * Each button is bound to a handler method of the manager, and the handlers that need a parent or
 * context pass on the clicked control. The window and the menu come from functions in one shared
 * set of services, which must be installed through ZSetPresetWindowServices first; without them
 * the calls throw NotImplemented.
 */
#include "presets/ZPresetButtons.h"

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "presets/ZPresetManagerBase.h"

namespace {

// The local static is built on first use, so services can be installed from another file's static
// initialiser whatever the order.
ZPresetWindowServices& Services() {
    static ZPresetWindowServices services;
    return services;
}

[[noreturn]] void ThrowNotImplemented(const char* service) {
    ZThrow(ZFormat(ZTranslate("Service \"{0}\" is not implemented.")).Arg(service).ToString(),
           ZException::NotImplemented);
}

// Null without click parameters or when the sender is no ZControl; the handlers then pass on a
// null parent.
ZControl* Clicked(ZOnItemParams<ZCaptionButton*>* click) {
    return click ? dynamic_cast<ZControl*>(click->sender) : nullptr;
}

// A window that cannot be opened (its presets file cannot be read) is reported, and nothing is
// written.
void ShowWindowOrError(ZPresetManagerBase& manager, ZControl* parent) {
    // This also catches the NotImplemented error of ShowPresetWindow, so a click without a window
    // service ends in the error box too.
    try {
        manager.ShowPresetWindow(parent);
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24), parent);
    }
}

// The help is translated here, so callers pass it untranslated, while they translate the content
// themselves.
ZCaptionButton* MakeButton(ZControl* parent, const char* name, const ZContentRef& content, const char* help) {
    auto* button = new ZCaptionButton(ZString(), content);
    button->name = ZString(name);
    parent->AddCaptionButton(button);
    button->SetHelp(ZTranslate(ZString(help)));
    return button;
}

} // namespace

// Replaces the whole set, so a function left null in the argument switches that service off.
void ZSetPresetWindowServices(const ZPresetWindowServices& services) {
    Services() = services;
}

ZCaptionButton* ZPresetManagerBase::AddPresetsButtons(ZControl* parent, bool withCaption, bool menuOnClick) {
    ZContentRef presetsContent;
    if (withCaption) {
        presetsContent =
            ZContentRef(ZTranslate(ZString("Presets")), ZContentIcon{38}, ZContentData::ImageRight);
        // Detach gives this content its own data before the write, so other contents that share
        // the data keep their spacing.
        presetsContent.Detach().space = 1;
    } else {
        presetsContent = ZContentRef(ZContentIcon{38}, 0);
    }
    ZCaptionButton* presets = MakeButton(
        parent, "presetbutton", presetsContent,
        "<name>Presets button</name> displays a window where you can load and manage available presets. "
        "Hold <control>Ctrl</control> to load a random preset instead.");
    if (menuOnClick)
        presets->onClick.AddHandler(this, &ZPresetManagerBase::OnPresetsButtonMenu);
    else
        presets->onClick.AddHandler(this, &ZPresetManagerBase::OnPresetsButtonClick);
    ZCaptionButton* last = presets;
    if (withCaption) {
        ZCaptionButton* previous = MakeButton(parent, "presetprevious", ZContentRef(ZContentIcon{0}, 0),
                                              "<name><img icon=left> button</name> loads previous preset.");
        previous->onClick.AddHandler(this, &ZPresetManagerBase::OnPreviousPresetClick);
        last = MakeButton(parent, "presetnext", ZContentRef(ZContentIcon{1}, 0),
                          "<name><img icon=right> button</name> loads next preset.");
        last->onClick.AddHandler(this, &ZPresetManagerBase::OnNextPresetClick);
    }
    // The flag goes on the button added last: "presetnext" with a caption, the presets button
    // itself without one.
    last->flags |= ZCaptionButton::GapBefore;
    return presets;
}

// Leads to RandomizeUsingPresets, unlike Ctrl on the presets button, which calls LoadRandomPreset.
void ZPresetManagerBase::AddRandomButton(ZControl* parent) {
    ZCaptionButton* random =
        MakeButton(parent, "Random", ZContentRef(ZTranslate(ZString("Random")), 24),
                   "<name>Random button</name> generates random settings using existing presets.");
    random->onClick.AddHandler(this, &ZPresetManagerBase::OnRandomClick);
    random->flags |= ZCaptionButton::GapBefore;
}

void ZPresetManagerBase::OnPresetsButtonClick(ZOnItemParams<ZCaptionButton*>* click) {
    ZControl* control = Clicked(click);
    // The key state is read when the handler runs; it is not part of the click parameters.
    if (ZControl::GetMouseKeysState() & ZControl::Ctrl)
        LoadRandomPreset(control);
    else
        ShowWindowOrError(*this, control);
}

void ZPresetManagerBase::OnPresetsButtonMenu(ZOnItemParams<ZCaptionButton*>* click) {
    ZControl* control = Clicked(click);
    const ZString edit = ZTranslate("Shows a preset editor providing additional features.");
    const ZString close = ZTranslate("Closes this menu.");
    // True from the menu means that the preset window is wanted as well.
    if (ShowPresetMenu(control, edit, close)) ShowWindowOrError(*this, control);
}

void ZPresetManagerBase::OnPreviousPresetClick(ZOnItemParams<ZCaptionButton*>* click) {
    LoadPresetByOffset(Clicked(click), -1);
}

void ZPresetManagerBase::OnNextPresetClick(ZOnItemParams<ZCaptionButton*>* click) {
    LoadPresetByOffset(Clicked(click), 1);
}

void ZPresetManagerBase::OnRandomClick(ZOnItemParams<ZCaptionButton*>*) {
    RandomizeUsingPresets();
}

void ZPresetManagerBase::ShowPresetWindow(ZControl* parent) {
    if (!Services().createWindow) ThrowNotImplemented("ShowPresetWindow");
    // The new window is created before the old one is touched, so if creation throws, the manager
    // keeps its current window.
    ZControl* created = Services().createWindow(*this, parent);
    if (ownsWindow && window) {
        ZControl* old = window;
        // Cleared before the delete, so that code run by the old window's destructor does not find
        // a pointer to a dying object. A window the manager does not own is only replaced, not
        // deleted.
        window = nullptr;
        delete old;
    }
    window = created;
    // The member is set before Show, so code that Show runs already sees the new window.
    window->Show(parent);
}

bool ZPresetManagerBase::ShowPresetMenu(ZControl* parent, const ZString& editDescription,
                                        const ZString& closeDescription) {
    // False already means that the menu asked for no window, so an absent service throws instead
    // of returning it.
    if (!Services().showMenu) ThrowNotImplemented("ShowPresetMenu");
    return Services().showMenu(*this, parent, editDescription, closeDescription);
}

ZCaptionButton* ZAddPresetsButtons(ZPresetManagerBase& manager, ZControl* parent, bool withCaption,
                                   bool menuOnClick) {
    return manager.AddPresetsButtons(parent, withCaption, menuOnClick);
}
