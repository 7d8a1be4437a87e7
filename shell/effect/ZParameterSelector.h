#pragma once
// The parameter selector every command uses that asks the user for a parameter: a tree of the
// plug-in's host parameters under the root "Global", each identifier split at " - " into folder
// names and an item name, the item carrying the host index, the start index preselected.
//
// The model builds the tree; the window ("ParameterSelector", captioned "Select parameter")
// belongs to the shell's user interface, which fills the window hook (tests answer it). Without
// a window the selector answers -1, as if cancelled.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "plugin/ZAudioPlugin.h"

class ZControl;

struct ZParameterSelectorTree {
    struct Item {
        ZString name;
        int32_t index = 0;
    };
    struct Folder {
        ZString name;
        std::vector<Folder> folders; // in the order of their first parameter
        std::vector<Item> items;     // in host order
        // The sub-folder of that name (compared without regard to case), made when missing.
        Folder& Child(const ZString& folderName);
    };

    Folder root;              // "Global"
    int32_t preselected = -1; // the start index when it names a parameter, else -1

    // Every host index of the plug-in entered by its identifier.
    void Build(ZAudioPlugin& plugin, int32_t start);
    // The item of a host index and the folder path to it; null when missing.
    const Item* Find(int32_t index, std::vector<ZString>* path = nullptr) const;
    int32_t GetItemCount() const;
};

// The window of the selector: shows the tree modally with the preselected item selected and
// gives the index of the chosen item when closed with OK, else -1.
struct ZShellUIHooks {
    static constexpr const char* SelectorWindowName = "ParameterSelector";
    static constexpr const char* SelectorCaption = "Select parameter";

    int32_t (*parameterSelector)(ZControl* owner, const ZParameterSelectorTree& tree) = nullptr;
    // Modulator k's button shows caption in font (1 while learning, else 0).
    void (*modulatorButton)(ZAudioPlugin& plugin, int32_t k, const ZString& caption, int32_t font) = nullptr;
    // The open MIDI settings window shows its entries again.
    void (*refreshControllerEditor)(ZAudioPlugin& plugin) = nullptr;
    // The shell is being destroyed: its MIDI settings windows, open or closed, go first.
    void (*closeControllerEditor)(const ZAudioPlugin& plugin) = nullptr;
    // The editor keeps adapter (may be null) as the data of the control's click handler and, on
    // each click, calls the shell's SendLinkedAutomation with the control and that data.
    void (*linkClick)(ZAudioPlugin& plugin, ZControl* control,
                      ZAudioPlugin::AutomationAdapter* adapter) = nullptr;
    // The host index of the parameter bound to the control's own slot, -1 when none.
    int32_t (*boundParameter)(ZControl* control) = nullptr;
};

// The hooks in use (process-wide); the user interface sets them before an editor opens.
ZShellUIHooks& ZGetShellUIHooks();

// The selector over the plug-in's parameters: the chosen index, -1 when cancelled, without a
// window, or when the window answers an index the plug-in does not have.
int32_t ZSelectParameter(ZAudioPlugin& plugin, ZControl* owner, int32_t startIndex);
