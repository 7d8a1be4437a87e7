/*
 * Runs the update window modally in its two modes; each call returns only when the window has
 * ended.
 */
#include "installer/update/ZUpdateRoads.h"

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "installer/update/ZUpdateInstallerWindow.h"

void ZRunUpdateInstaller() {
    ZUpdateInstallerWindow window(nullptr);
    window.ShowWindow();
    window.RequestIndex();
    // With nothing offered RequestIndex has already told the user, so no modal loop is started.
    if (!window.GetUpdates().empty() || !window.GetPackages().empty()) window.ShowModal(ZControl::KeepOwner);
}

void ZRunPackageInstaller(ZXmlItem& item, ZStream& stream) {
    ZUpdateInstallerWindow window(&item);
    // Must be set before the window runs, because ProcessAll dereferences it.
    window.packageStream = &stream;
    window.ShowModal(ZControl::KeepOwner);
}
