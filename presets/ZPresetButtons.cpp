#include "presets/ZPresetButtons.h"

#include "core/ZTranslate.h"
#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "presets/ZPresetManagerBase.h"

namespace {

// The tag under which a preset button keeps its handler ('ZPBH').
constexpr uint32_t HandlerTag =
    uint32_t('Z') | uint32_t('P') << 8 | uint32_t('B') << 16 | uint32_t('H') << 24;

class PresetButtonHandler : public ZEventTarget {
public:
    PresetButtonHandler(ZPresetManagerBase& manager, int32_t offset) : manager_(manager), offset_(offset) {}

    // Presets: Ctrl held loads a random preset; the preset window waits for the preset windows.
    void OnPresetsClick(ZOnItemParams<ZCaptionButton*>* click) {
        if (ZControl::GetMouseKeysState() & ZControl::Ctrl) manager_.LoadRandomPreset(Clicked(click));
    }
    void OnStepClick(ZOnItemParams<ZCaptionButton*>* click) {
        manager_.LoadPresetByOffset(Clicked(click), offset_);
    }

private:
    static ZControl* Clicked(ZOnItemParams<ZCaptionButton*>* click) {
        return dynamic_cast<ZControl*>(click->sender);
    }
    ZPresetManagerBase& manager_;
    int32_t offset_;
};

ZCaptionButton* MakeButton(ZPresetManagerBase& manager, ZControl* parent, const char* name,
                           const ZContentRef& content, int32_t offset, const char* help) {
    auto* button = new ZCaptionButton(ZString(), content);
    button->name = ZString(name);
    auto* handler = new PresetButtonHandler(manager, offset);
    button->GetTags().Set(HandlerTag, ZTagTable<8>::Owned,
                          reinterpret_cast<intptr_t>(static_cast<ZObject*>(handler)));
    if (offset == 0)
        button->onClick.AddHandler(handler, &PresetButtonHandler::OnPresetsClick);
    else
        button->onClick.AddHandler(handler, &PresetButtonHandler::OnStepClick);
    parent->AddCaptionButton(button);
    button->SetHelp(ZTranslate(ZString(help)));
    return button;
}

} // namespace

ZCaptionButton* ZAddPresetsButtons(ZPresetManagerBase& manager, ZControl* parent, bool withCaption, bool) {
    ZContentRef presetsContent;
    if (withCaption) {
        presetsContent =
            ZContentRef(ZTranslate(ZString("Presets")), ZContentIcon{38}, ZContentData::ImageRight);
        presetsContent.Detach().space = 1;
    } else {
        presetsContent = ZContentRef(ZContentIcon{38}, 0);
    }
    ZCaptionButton* presets = MakeButton(
        manager, parent, "presetbutton", presetsContent, 0,
        "<name>Presets button</name> displays a window where you can load and manage available presets. "
        "Hold <control>Ctrl</control> to load a random preset instead.");
    ZCaptionButton* last = presets;
    if (withCaption) {
        MakeButton(manager, parent, "presetprevious", ZContentRef(ZContentIcon{0}, 0), -1,
                   "<name><img icon=left> button</name> loads previous preset.");
        last = MakeButton(manager, parent, "presetnext", ZContentRef(ZContentIcon{1}, 0), 1,
                          "<name><img icon=right> button</name> loads next preset.");
    }
    last->flags |= ZCaptionButton::GapBefore;
    return presets;
}
