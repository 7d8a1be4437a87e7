// The caption panel of a captioned control: the standard window buttons and one button for each of
// the control's caption buttons, laid out from the right edge of the caption strip.

#include <algorithm>

#include "controls/ZButton.h"
#include "dialogs/ZHelpCommands.h"
#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "styles/ZTexturedStyle.h"

namespace {

using Instance = ZTexturedStyle::ControlCaptionInstance;
using Handler = void (Instance::*)(ZOnClickParams*);

// The gap left before a caption button that asks for one.
constexpr int32_t CaptionButtonGap = 8;

// Kept on the panel and on each made button ('CSBG', owned): whichever goes first, the pointers
// to it are cleared, so that the panel or a made button deleted with its parent's children is
// never deleted a second time or laid out again.
constexpr uint32_t GuardTag = uint32_t('C') | uint32_t('S') << 8 | uint32_t('B') << 16 | uint32_t('G') << 24;

struct PanelGuard : ZObject {
    explicit PanelGuard(Instance* owner) : instance(owner) {}
    ~PanelGuard() override {
        instance->panel = nullptr;
        instance->closeButton = instance->minimizeButton = instance->maximizeButton = nullptr;
        instance->helpButton = instance->collapseButton = nullptr;
        instance->placedCount = 0;
    }
    Instance* instance;
};

struct MadeButtonGuard : ZObject {
    explicit MadeButtonGuard(ZTexturedStyle::SpecialCaptionButtonTag* owner) : tag(owner) {}
    ~MadeButtonGuard() override { tag->button = nullptr; }
    ZTexturedStyle::SpecialCaptionButtonTag* tag;
};

template <class G, class T>
void Guard(ZControl* control, T* owner) {
    control->GetSystemData().Set(GuardTag, ZTagTable<16>::Owned,
                                 reinterpret_cast<intptr_t>(static_cast<ZObject*>(new G(owner))));
}

bool HasButton(ZControl* control, uint8_t bit) {
    return (control->captionButtons & bit) != 0;
}

bool IsTopWindow(ZControl* control) {
    return control->GetWindow() == control && control->IsWindow();
}

// A button that shows an icon alone draws it at the icon's own size: the content's room is the
// whole button (an icon keeps a clear margin round its drawing), not what the style's content
// borders leave, which at the caption button's width would shrink the icon to a speck.
constexpr int16_t IconBorder = 0;

ZContentRef ButtonContent(const ZContentRef& content) {
    const ZContentData* data = content.Get();
    if (!data || !(data->flags & ZContentData::HasImage) ||
        (data->flags & (ZContentData::HasText | ZContentData::IsSTML | ZContentData::Custom)))
        return content;
    ZContentRef own = content;
    ZContentData& d = own.Detach();
    d.flags |= ZContentData::OwnBorders;
    d.borderX = d.borderY = IconBorder;
    return own;
}

// Shows (making it the first time) or hides one button; a shown one gets a strip at the right of
// what the panel's earlier layouts left, after an optional gap.
void PlaceButton(Instance& instance, ZButton*& button, bool visible, const ZString& name,
                 const ZContentRef& given, Handler left, Handler right, bool gap) {
    if (!visible) {
        if (button) button->SetVisible(false);
        return;
    }
    if (gap) new ZLayoutOccupyBorder(instance.panel, 0, 0, CaptionButtonGap, 0);
    const ZContentRef content = ButtonContent(given);
    if (button) {
        button->SetContent(content);
        button->SetVisible(true);
    } else {
        button = new ZButton(instance.panel, name, content);
        button->controlType = ZControlTypeCaptionbutton;
        button->layoutRatioX = 0;
        button->onClick.AddHandler(&instance, left);
        button->onRightClick.AddHandler(&instance, right);
    }
    // The style's caption-button size, taken again at every placement (the user's size may
    // have changed); the strip gives the height.
    if (ZStyle* style = button->GetStyle()) {
        const ZPoint size = style->GetDefaultSize(button);
        button->sizeX = size.x;
        button->sizeY = size.y;
        // A button with text is at least as wide as its text in its frame.
        if (const ZContentData* data = content.Get();
            data && (data->flags & (ZContentData::HasText | ZContentData::IsSTML))) {
            int32_t w = 0, h = 0, framedW = 0, framedH = 0;
            button->GetContentSize(w, h);
            style->GetFramedSize(button, w, h, framedW, framedH, 1);
            button->sizeX = std::max(button->sizeX, framedW);
        }
    }
    (new ZLayoutRight(instance.panel))->AddControl(button);
    ++instance.placedCount;
}

ZContentRef Icon(int32_t icon) {
    return ZContentRef(ZContentIcon{icon}, 0);
}

} // namespace

// --- The instance and its handlers ---

ZTexturedStyle::ControlCaptionInstance::ControlCaptionInstance(ZControl* captioned, ZTexturedStyle*)
    : control(captioned) {
    MakePanel();
}

ZTexturedStyle::ControlCaptionInstance::~ControlCaptionInstance() {
    // A panel still there (the control's children go after its tags) no longer points here.
    if (panel) panel->GetSystemData().Release(GuardTag);
}

void ZTexturedStyle::ControlCaptionInstance::MakePanel() {
    panel = new ZPanel(control, ZString("CaptionPanel"), false);
    // Over the caption strip, outside the control's layouts and minimal sizes; the documentation
    // page leaves it out.
    panel->overlay = true;
    panel->inCaptionArea = true;
    panel->useDefaultSize = false;
    panel->onLeftDoubleClick.AddHandler(this, &ControlCaptionInstance::OnPanelDoubleClick);
    Guard<PanelGuard>(panel, this);
}

void ZTexturedStyle::ControlCaptionInstance::OnPanelDoubleClick(ZOnClickParams*) {
    if (control->collapsable)
        control->SetCollapsed(!control->collapsed);
    else if (IsTopWindow(control) && HasButton(control, ZControl::MaximizeButton))
        control->ToggleMaximize();
}

void ZTexturedStyle::ControlCaptionInstance::OnClose(ZOnClickParams*) {
    if (control->OnCloseRequest()) control->CloseAll();
}

void ZTexturedStyle::ControlCaptionInstance::OnMaximize(ZOnClickParams*) {
    control->ToggleMaximize();
}

void ZTexturedStyle::ControlCaptionInstance::OnMinimize(ZOnClickParams*) {
    control->Minimize();
}

void ZTexturedStyle::ControlCaptionInstance::OnCollapse(ZOnClickParams*) {
    control->SetCollapsed(!control->collapsed);
}

void ZTexturedStyle::ControlCaptionInstance::OnHelp(ZOnClickParams*) {
    ZGenerateDocumentationCommand(control);
}

void ZTexturedStyle::ControlCaptionInstance::OnHelpRight(ZOnClickParams*) {
    ZSaveWindowSnapshotCommand(control);
}

void ZTexturedStyle::ControlCaptionInstance::OnCaptionButtonClick(ZOnClickParams* click) {
    auto* made = dynamic_cast<ZButton*>(click->sender);
    if (made) ZCaptionButton::OnControlClicked(made, made->GetSwitched());
}

ZTexturedStyle::SpecialCaptionButtonTag::~SpecialCaptionButtonTag() {
    delete button; // its guard clears the pointer on the way
}

// --- The style's side ---

ZTexturedStyle::ControlCaptionInstance* ZTexturedStyle::GetCaptionInstance(ZControl* control) {
    return reinterpret_cast<ControlCaptionInstance*>(control->GetSystemData().Lookup(CaptionInstanceTag));
}

void ZTexturedStyle::OnControlPlaced(ZControl* control) {
    ZBaseStyle::OnControlPlaced(control);
    ControlCaptionInstance* instance = GetCaptionInstance(control);
    if (GetCaptionVariant(control->controlType, control->captionType)) {
        if (!instance) {
            instance = new ControlCaptionInstance(control, this);
            control->GetSystemData().Set(CaptionInstanceTag, ZTagTable<16>::Owned,
                                         reinterpret_cast<intptr_t>(static_cast<ZObject*>(instance)));
        }
        LayOutCaption(control, *instance);
    } else if (instance) {
        LayOutCaption(control, *instance);
    }
}

void ZTexturedStyle::LayOutCaption(ZControl* control, ControlCaptionInstance& instance) {
    if (!instance.panel) instance.MakePanel(); // deleted with the control's children
    ZPanel* bar = instance.panel;
    const ZTexturedCaption* v = GetCaptionVariant(control->controlType, control->captionType);
    if (control->captionType == 0 || !v) {
        bar->SetVisible(false);
        return;
    }
    const int32_t w = GetEffectiveSize(control).x;
    bar->posX = v->contentLeftBorder;
    bar->posY = v->contentTopBorder;
    bar->sizeX = w - v->contentRightBorder - v->contentLeftBorder;
    bar->sizeY = v->captionImageHeight - v->contentBottomBorder - v->contentTopBorder;
    bar->ClearLayouts();
    instance.placedCount = 0;

    const bool top = IsTopWindow(control);
    PlaceButton(instance, instance.closeButton, HasButton(control, ZControl::CloseButton) && top,
                ZString("Close"), Icon(ZStdIconClose), &Instance::OnClose, &Instance::OnClose, false);
    const bool maximizable = HasButton(control, ZControl::MaximizeButton) && top && !control->collapsed &&
                             !control->backgroundBitmap && control->resizableX && control->resizableY;
    PlaceButton(instance, instance.maximizeButton, maximizable, ZString("Maximize"), Icon(ZStdIconMaximize),
                &Instance::OnMaximize, &Instance::OnMaximize, false);
    PlaceButton(instance, instance.minimizeButton,
                HasButton(control, ZControl::MinimizeButton) && top && control->CanMinimize(),
                ZString("Minimize"), Icon(ZStdIconMinimize), &Instance::OnMinimize, &Instance::OnMinimize,
                false);
    PlaceButton(instance, instance.collapseButton, control->collapsable, ZString("Collapse"),
                Icon(ZStdIconCollapse), &Instance::OnCollapse, &Instance::OnCollapse, false);
    PlaceButton(instance, instance.helpButton,
                HasButton(control, ZControl::HelpButton) && !control->useParentHelp, ZString("Help"),
                Icon(ZStdIconHelp), &Instance::OnHelp, &Instance::OnHelpRight, false);
    if (instance.maximizeButton) {
        instance.maximizeButton->options |= ZButton::Switchable;
        instance.maximizeButton->SetSwitched(control->IsMaximized());
    }

    const std::vector<ZCaptionButton*>& list = control->GetCaptionButtonList();
    for (int32_t i = int32_t(list.size()) - 1; i >= 0; --i) {
        ZCaptionButton* cb = list[size_t(i)];
        auto* tag = reinterpret_cast<SpecialCaptionButtonTag*>(cb->GetTags().Lookup(SpecialButtonTag));
        if (!tag) {
            tag = new SpecialCaptionButtonTag;
            cb->GetTags().Set(SpecialButtonTag, ZTagTable<8>::Owned,
                              reinterpret_cast<intptr_t>(static_cast<ZObject*>(tag)));
        }
        const bool gap = instance.placedCount > 0 && cb->HasFlag(ZCaptionButton::GapBefore);
        PlaceButton(instance, tag->button, true, ZString("Button") + ZString::FromInt64(i), cb->GetContent(),
                    &Instance::OnCaptionButtonClick, &Instance::OnCaptionButtonClick, gap);
        ZButton* made = tag->button;
        if (cb->sizeValue > 0) made->sizeX = std::max(made->sizeX, made->StyleScaleX(cb->sizeValue));
        ZTagTable<16>& data = made->GetSystemData();
        if (!data.Lookup(GuardTag)) Guard<MadeButtonGuard>(made, tag);
        if (data.Lookup(ZCaptionButton::ControlTag) != reinterpret_cast<intptr_t>(cb)) {
            data.Release(ZCaptionButton::ControlTag);
            data.Set(ZCaptionButton::ControlTag, ZTagTable<16>::Plain, reinterpret_cast<intptr_t>(cb));
        }
        made->SetHelp(cb->GetHelp());
        made->SetVisible(cb->HasFlag(ZCaptionButton::Visible));
        made->SetEnabled(cb->HasFlag(ZCaptionButton::Enabled));
        if (cb->HasFlag(ZCaptionButton::Checkable)) {
            made->options |= ZButton::Switchable;
            if (cb->HasFlag(ZCaptionButton::Uncheckable))
                made->options |= ZButton::Unswitchable;
            else
                made->options &= uint8_t(~ZButton::Unswitchable);
            if (cb->HasFlag(ZCaptionButton::HasCheckedContent))
                made->SetSwitchedContent(ButtonContent(cb->GetCheckedContent()));
            else
                made->ClearSwitchedContent();
            made->BindSwitched(cb->GetCheckedTarget());
        } else {
            made->options &= uint8_t(~ZButton::Switchable);
        }
    }
    bar->SetVisible(true);
}

void ZTexturedStyle::OnControlDestroyed(ZControl* control) {
    ControlCaptionInstance* instance = GetCaptionInstance(control);
    if (!instance) return;
    const std::vector<ZCaptionButton*>& list = control->GetCaptionButtonList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)->GetTags().Release(SpecialButtonTag);
    delete instance->panel;
    instance->panel = nullptr;
    control->GetSystemData().Release(CaptionInstanceTag);
}

ZControl* ZTexturedStyle::GetControlData(ZControl*, ZCaptionButton* captionButton) {
    if (!captionButton) return nullptr;
    auto* tag = reinterpret_cast<SpecialCaptionButtonTag*>(captionButton->GetTags().Lookup(SpecialButtonTag));
    return tag ? tag->button : nullptr;
}
