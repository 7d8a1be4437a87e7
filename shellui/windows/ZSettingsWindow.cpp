/*
 * Builds three panels of check boxes from the plug-in's current settings and writes each change
 * back through a handler. Changes that can fail go through Store, which turns a ZException into a
 * message and a flipped box; values the processing reads are stored directly in the plug-in.
 * Channel modes and protection levels are radio groups, with a vector each that maps a box to its
 * table row by position. The window only refers to the plug-in and the channel-mode menu, so both
 * must outlive it.
 */
#include "shellui/windows/ZSettingsWindow.h"

#include "controls/ZButton.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZWindowSystemHooks.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "plugin/ZPluginConfiguration.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/controllers/ZSizeToControls.h"
#include "shellui/windows/ZChannelModeMenu.h"
#include "shellui/windows/ZChannelModes.h"
#include "shellui/windows/ZShellWindows.h"
#include "shellui/windows/ZSurroundSettingsWindow.h"

namespace {

constexpr int32_t CaptionNormal = 2; // the panels' captions in the normal size

ZContentRef Rich(const ZString& markup) {
    ZContentRef content;
    content.Detach().SetSTML(markup);
    return content;
}

} // namespace

bool ZIsChecked(ZCheckBox* box) {
    return box && box->GetCheckState() == ZCheckBoxOn;
}

// The row's layout stays in lastRow_ until the next call replaces it, so a second control for the
// same row, like the exchange button, must be added before another box is made.
ZCheckBox* ZSettingsWindow::AddBox(ZControl* panel, const ZString& name, const ZString& caption,
                                   bool checked) {
    auto* box = new ZCheckBox(panel, name, Rich(caption),
                              ZBoundValue<ZCheckBoxState>(checked ? ZCheckBoxOn : ZCheckBoxOff));
    lastRow_ = new ZLayoutTop(panel); // each row a top layout of its own inside the panel
    lastRow_->AddControl(box);
    return box;
}

ZSettingsWindow::ZSettingsWindow(ZOrvanelAudioEffectPlugin& owner, ZChannelModeMenu* channelLabels)
    : ZWindow(nullptr, ZString("Settings"), ZTranslate(ZString("Settings"))), plugin(owner),
      labels(channelLabels) {
    saveSubControlState = false;
    auto* grid = new ZLayoutGrid(this, 1, 0);

    auto* general = new ZPanel(this, ZString("general"), true);
    general->SetCaption(ZTranslate(ZString("General settings")), CaptionNormal);
    grid->AddControl(general);
    // There is no separate flag for this option: a non-empty exchange address in the preset
    // manager means on, and OnOnlineExchange keeps to the same rule.
    onlineExchange =
        AddBox(general, ZString("enableonlinepresetexchange"),
               ZString("<p><b>Enable online preset exchange</b><p>This feature shares your presets and "
                       "receives presets from other users."),
               !plugin.presetManager.exchangeAddress.IsEmpty());
    exchangeNow = new ZButton(general, ZString("onlinepresetexchangenow"),
                              ZContentRef(ZTranslate(ZString("Exchange now!")), 0), this,
                              &ZSettingsWindow::OnExchangeNow);
    exchangeNow->layoutRatioX = 0;
    lastRow_->AddControl(exchangeNow);
    showConfirmations =
        AddBox(general, ZString("showconfirmations"),
               ZString("<p><b>Show confirmations for destructive actions</b><p>Should a confirmation "
                       "window be shown when reseting settings etc.?"),
               plugin.GetConfirmationEnabled());
    highQuality =
        AddBox(general, ZString("hqupsampling"),
               ZString("<p><b>High-quality upsampling</b><p>Provides maximum quality when upsampling, but "
                       "requires more CPU and induces latency."),
               plugin.fftOversamplingFilters);
    automationCompatibility = AddBox(
        general, ZString("automationcompatibilitymode"),
        ZString(
            "<p><b>Automation compatibility mode</b><p>Fixes host automation assignments. Note that it is "
            "a system global setting."),
        plugin.GetAutomationCompatibilityMode());
    tabletState_ = ZTabletMode ? ZCheckBoxOn : ZCheckBoxOff;
    tabletMode =
        AddBox(general, ZString("TabletMode"),
               ZString("<p><b>Tablet mode</b><p>Enables better support for tablets at the expense of worse "
                       "support for mouse."),
               false);
    // The box now works on tabletState_, filled from ZTabletMode just above, instead of the false
    // passed to AddBox. OnTabletMode reads the new state from there.
    tabletMode->BindState(ZBoundValue<ZCheckBoxState>(&tabletState_));
    const bool surroundOn = plugin.GetSurroundSetting();
    surround = AddBox(
        general, ZString("SurroundActivated"),
        ZString("<p><b>Activate surround</b><p>You may disable surround for some older hosts, which do "
                "not support surround compliant plugins."),
        surroundOn);
    onlineExchange->onChange.AddHandler(this, &ZSettingsWindow::OnOnlineExchange);
    showConfirmations->onChange.AddHandler(this, &ZSettingsWindow::OnConfirmations);
    highQuality->onChange.AddHandler(this, &ZSettingsWindow::OnHighQuality);
    automationCompatibility->onChange.AddHandler(this, &ZSettingsWindow::OnAutomationCompatibility);
    tabletMode->onChange.AddHandler(this, &ZSettingsWindow::OnTabletMode);
    surround->onChange.AddHandler(this, &ZSettingsWindow::OnSurround);

    auto* channel = new ZPanel(this, ZString("Channel"), true);
    channel->SetCaption(ZTranslate(ZString("Channel mode")), CaptionNormal);
    grid->AddControl(channel);
    // A box's index in modeBoxes must equal its mode number, as OnChannelMode and the surround
    // branch below rely on it. The table's channel counts are 1, 2 and 8, so the range test skips
    // no mode; a skipped one would shift all those after it.
    for (int32_t mode = 0; mode < ZChannelModeCount; ++mode) {
        const int32_t channels = ZGetChannelModeInfo(mode).channels;
        if (channels < 1 || channels > 8) continue;
        ZCheckBox* box = AddBox(channel, ZString(), ZChannelModeHelp(mode), false);
        channelModes.Add(box);
        // The state is set before the handler is attached; otherwise showing the current mode
        // could reach OnChannelMode and prepare processing while the window is still being built.
        box->SetCheckState(mode == plugin.requestedChannelMode ? ZCheckBoxOn : ZCheckBoxOff);
        box->onChange.AddHandler(this, &ZSettingsWindow::OnChannelMode);
        modeBoxes.push_back(box);
    }
    if (surroundOn) {
        surroundSettings = new ZButton(channel, ZString("SurroundSettings"),
                                       ZContentRef(ZTranslate(ZString("Surround settings")), 0), this,
                                       &ZSettingsWindow::OnSurroundSettings);
        (new ZLayoutTop(channel))->AddControl(surroundSettings);
    } else {
        modeBoxes[ZSurroundChannelMode]->SetEnabled(false);
    }

    auto* modulator = new ZPanel(this, ZString("Modulator"), true);
    modulator->SetCaption(ZTranslate(ZString("Modulator & automation protection")), CaptionNormal);
    grid->AddControl(modulator);
    for (int32_t row = 0; row < ZProtectionCount; ++row) {
        ZCheckBox* box = AddBox(modulator, ZString(), ZProtectionHelp(row), false);
        protections.Add(box);
        // A stored size of 32 checks row 2, "High protection"; one that matches no row, such as
        // 100, leaves every box of this panel off.
        box->SetCheckState(ZGetProtectionInfo(row).maxBlockSize == plugin.maxLFOBlockSizeSetting
                               ? ZCheckBoxOn
                               : ZCheckBoxOff);
        box->onChange.AddHandler(this, &ZSettingsWindow::OnProtection);
        protectionBoxes.push_back(box);
    }
    ZSizeToControls(this);
}

// The groups are members and are gone before the base class destructor runs, so the boxes are
// taken out here, while both sides still exist.
ZSettingsWindow::~ZSettingsWindow() {
    // The groups let go of their boxes before the control tree deletes them.
    for (ZCheckBox* box : modeBoxes)
        channelModes.Remove(box);
    for (ZCheckBox* box : protectionBoxes)
        protections.Remove(box);
}

// The new window is built before the old one is deleted, so an exception from the constructor
// leaves the plug-in with the window it had. A pointer returned by an earlier call is no longer
// valid after the next one. The close handler is bound before Show, so no close can miss the label
// update.
ZSettingsWindow* ZSettingsWindow::Open(ZOrvanelAudioEffectPlugin& plugin, ZControl* editor) {
    ZChannelModeMenu& labels = ZGetChannelModeMenu(plugin);
    auto* window = new ZSettingsWindow(plugin, &labels);
    if (plugin.ownsSettingsWindow) delete plugin.settingsWindow;
    plugin.settingsWindow = window;
    plugin.ownsSettingsWindow = true;
    window->onClose.AddHandler(&labels, &ZChannelModeMenu::OnLabelUpdate);
    window->Show(editor);
    return window;
}

// The box already shows the new state when its handler runs, so undoing means flipping it: a box
// just switched on is set off again. Only a ZException is caught; others pass through with the box
// left as it is. Callers update the plug-in's own copy only after true.
template <class F>
bool ZSettingsWindow::Store(ZCheckBox* box, F change) {
    try {
        change();
        return true;
    } catch (const ZException& e) {
        // The stored state stands: the box shows it again.
        box->SetCheckState(ZIsChecked(box) ? ZCheckBoxOff : ZCheckBoxOn);
        ZErrorBox(ZContentRef(e.GetMessage(), 24), this);
        return false;
    }
}

// The file is written first and the address in memory follows only on success, so a failed write
// leaves the running plug-in as it was. Switching off empties the address, which the constructor
// reads as off.
void ZSettingsWindow::OnOnlineExchange(ZOnNotifyParams*) {
    const bool on = ZIsChecked(onlineExchange);
    if (!Store(onlineExchange, [&] {
            ZPluginConfigurationFile(ZAudioPlugin::GetPluginConfigurationFolder(),
                                     ZString("ZPluginConfiguration.xml"))
                .Change(
                    [&](ZXmlItem& root) { root.SetAttribute("OnlinePresetExchange", int32_t(on ? 1 : 0)); });
        }))
        return;
    plugin.presetManager.exchangeAddress =
        on ? ZPresetManagerBase::GetConfiguredExchangeAddress() : ZString();
}

// Passes the configured address instead of the preset manager's current one, so the button does
// not look at the box beside it. The result picks the message: 0 reports nothing new, 3 reports
// three added presets.
void ZSettingsWindow::OnExchangeNow(ZOnClickParams*) {
    try {
        const int32_t added = plugin.presetManager.PerformOnlineExchange(
            ZPresetManagerBase::GetConfiguredExchangeAddress(), this);
        if (added == 0)
            ZInformationBox(
                ZContentRef(ZTranslate(ZString("There are no new presets available. Note that presets are "
                                               "managed by our administrators and this is done usually "
                                               "once a week.")),
                            24),
                this);
        else
            ZInformationBox(
                ZContentRef(ZFormat(ZTranslate(ZString("{0} presets have been added."))).Arg(int64_t(added)),
                            24),
                this);
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24), this, ZTranslate(ZString("Error")));
    }
}

void ZSettingsWindow::OnConfirmations(ZOnNotifyParams*) {
    const bool on = ZIsChecked(showConfirmations);
    Store(showConfirmations, [&] { plugin.SetConfirmationEnabled(on); });
}

void ZSettingsWindow::OnHighQuality(ZOnNotifyParams*) {
    ZRelaxedStore(plugin.fftOversamplingFilters, ZIsChecked(highQuality));
}

void ZSettingsWindow::OnAutomationCompatibility(ZOnNotifyParams*) {
    const bool on = ZIsChecked(automationCompatibility);
    // Written to the global configuration folder, not the plug-in configuration folder that the
    // online exchange uses. The plug-in's copy and the restart message follow only after the write
    // has succeeded.
    if (!Store(automationCompatibility, [&] {
            ZPluginConfigurationFile(plugin.GetGlobalConfigurationFolder(),
                                     ZString("GlobalConfiguration.xml"))
                .Change([&](ZXmlItem& root) {
                    root.SetAttribute("AutomationCompatibilityMode", int32_t(on ? 1 : 0));
                });
        }))
        return;
    plugin.SetAutomationCompatibilityMode(on);
    ZInformationBox(
        ZContentRef(ZTranslate(ZString(
                        "The automation compatibility mode has been changed. You need to restart the "
                        "plugin in order for the settings to change effect. Note that this setting should "
                        "be disabled only if your host does not select correct parameters after updating "
                        "the plugin.")),
                    24),
        this);
}

void ZSettingsWindow::OnTabletMode(ZOnNotifyParams*) {
    // SetTabletMode may already have changed the global when it throws, so the earlier value is
    // kept here and put back on failure.
    const uint8_t before = ZTabletMode;
    const uint8_t mode = tabletState_ == ZCheckBoxOn ? 1 : 0;
    if (!Store(tabletMode, [&] { plugin.SetTabletMode(mode); })) ZTabletMode = before;
}

// Neither the surround button nor the "Surround" mode box is touched here; both follow the setting
// when the window is next built.
void ZSettingsWindow::OnSurround(ZOnNotifyParams*) {
    const bool on = ZIsChecked(surround);
    if (!Store(surround, [&] { plugin.SetSurroundSetting(on); })) return;
    ZInformationBox(
        ZContentRef(ZTranslate(ZString("Please restart your host for the settings to take effect. You may "
                                       "also need to make your host rescan the plugins.")),
                    24),
        nullptr);
}

void ZSettingsWindow::OnChannelMode(ZOnNotifyParams*) {
    ZCheckBox* selected = channelModes.GetSelected();
    for (int32_t mode = 0; mode < int32_t(modeBoxes.size()); ++mode) {
        if (modeBoxes[size_t(mode)] != selected || !ZIsChecked(selected)) continue;
        // Both values must match to skip the work: with mode 3 requested but mode 0 still active,
        // choosing 3 prepares processing again.
        if (plugin.requestedChannelMode == mode && plugin.channelMode == mode) return;
        // Stored first, because InitProcessing takes no argument and has to find the new mode in
        // the plug-in; the label follows once the preparation is done.
        ZRelaxedStore(plugin.requestedChannelMode, mode);
        plugin.InitProcessing();
        if (labels) labels->OnLabelUpdate();
        return;
    }
}

// Stores the block size of the selected row, for instance 8 for row 3; with nothing selected the
// setting stays as it is.
void ZSettingsWindow::OnProtection(ZOnNotifyParams*) {
    ZCheckBox* selected = protections.GetSelected();
    for (int32_t row = 0; row < int32_t(protectionBoxes.size()); ++row)
        if (protectionBoxes[size_t(row)] == selected && ZIsChecked(selected))
            ZRelaxedStore(plugin.maxLFOBlockSizeSetting, ZGetProtectionInfo(row).maxBlockSize);
}

// A local object is enough because ShowModal returns only when the window is done, and its own
// handler has applied every click by then.
void ZSettingsWindow::OnSurroundSettings(ZOnClickParams*) {
    ZSurroundSettingsWindow surroundWindow(plugin);
    surroundWindow.ShowModal(this);
}
