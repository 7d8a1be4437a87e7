#include "installer/update/ZUpdateRoads.h"

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"

namespace {
void ShowNotAvailable() {
    ZInformationBox(ZContentRef(ZTranslate(ZString("Updates are not available in this build.")), 0));
}
} // namespace

void ZRunUpdateInstaller() {
    ShowNotAvailable();
}

void ZRunPackageInstaller(ZXmlItem&, ZStream&) {
    ShowNotAvailable();
}

void ZWebDownloader::Run(ZStream&) {
    ZThrow(ZTranslate(ZString("The web downloader is not available in this build.")));
}
