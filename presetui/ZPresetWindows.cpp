#include "presetui/ZPresetWindows.h"

#include <vector>

#include "controls/menu/ZMenu.h"
#include "core/ZException.h"
#include "dialogs/ZMessageBoxes.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetData.h"
#include "presetui/ZPresetWindowBase.h"

namespace {

ZPresetMenuRunner& Runner() {
    static ZPresetMenuRunner runner = nullptr;
    return runner;
}

int32_t ShowMenu(ZMenu& menu, ZControl* parent) {
    if (ZPresetMenuRunner runner = Runner()) return runner(menu, parent);
    menu.ShowModal(parent);
    return menu.GetChosenValue();
}

ZControl* CreateWindow(ZPresetManagerBase& manager, ZControl* parent) {
    auto* window = new ZPresetWindowBase(parent, manager);
    try {
        window->Open(parent);
    } catch (...) {
        delete window;
        throw;
    }
    return window;
}

enum : int32_t { EditId = 100000, AddId = 100001, CloseId = -1 };
enum : int32_t { IconAdd = 4, IconProcess = 38, IconClose = 16 };

bool ShowPresetMenu(ZPresetManagerBase& manager, ZControl* parent, const ZString& editDescription,
                    const ZString& closeDescription) {
    const ZString path = manager.GetPresetsFileName();
    ZXmlItem document;
    try {
        document.LoadFromFile(path);
    } catch (const ZException&) {
        return true; // missing or unreadable: the caller opens its editor, which reports it
    }
    ZMenu menu(nullptr, ZString());
    std::vector<ZXmlItem*> listed;
    for (ZXmlItem* sub : document.GetSubItems()) {
        if (!ZIsPresetItem(*sub)) continue;
        if (int32_t(listed.size()) >= ZPresetMenuMaxPresets) break;
        ZContentRef content;
        content.Detach(); // an empty content of its own: a row the hook leaves empty still shows
        try {
            ZFillPresetRow(manager, *sub, content, parent);
        } catch (const ZException&) {
            // a preset that cannot be expanded keeps its empty row
        }
        menu.AddItem(new ZMenuItem(content, int32_t(listed.size())));
        listed.push_back(sub);
    }
    menu.AddItem(ZCreateMenuItem(ZString("Add"), editDescription, IconAdd, AddId));
    menu.AddItem(ZCreateMenuItem(ZString("Edit"), editDescription, IconProcess, EditId));
    menu.AddItem(ZCreateMenuItem(ZString("Close"), closeDescription, IconClose, CloseId));
    const int32_t id = ShowMenu(menu, parent);
    if (id < 0) return false;
    if (id == EditId) return true;
    // A choice that fails (a preset the object cannot read, a presets file another writer left
    // unreadable) is shown; the file is not written then.
    try {
        if (id < int32_t(listed.size()))
            manager.LoadPresetItem(*listed[size_t(id)], parent);
        else if (id == AddId)
            manager.AddNewPreset();
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), 24), parent);
    }
    return false;
}

} // namespace

void ZSetPresetMenuRunner(ZPresetMenuRunner runner) {
    Runner() = runner;
}

void ZInstallPresetWindows() {
    ZPresetWindowServices services;
    services.createWindow = &CreateWindow;
    services.showMenu = &ShowPresetMenu;
    ZSetPresetWindowServices(services);
}
