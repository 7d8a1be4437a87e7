// A downloaded package past its digest: the input is opened as the installer's library, its setup
// definition fitted to an installation's log as an installation of it does, and every file entry
// of the paired log read whole (at most 1 MiB each), checking each entry's own digest.

#include <cstdint>
#include <memory>

#include "fuzz/FuzzInput.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/update/ZPackageInstallation.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

namespace {

void ReadEntries(ZLargeResourceLibrary& library, const ZXmlItem& item, int32_t depth) {
    if (depth > 64) return;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const ZXmlItem& child = *item.GetSubItemAt(i);
        if (ZString::CompareNoCase(child.GetName(), ZString("file")) == 0) {
            fuzz::Quietly([&] {
                std::unique_ptr<ZLargeResourceLibraryStream> stream(library.OpenFile(child, false));
                uint8_t block[4096];
                for (int32_t total = 0; total < (1 << 20);) {
                    const int32_t n = stream->Read(block, int32_t(sizeof block));
                    if (n <= 0) break;
                    total += n;
                }
            });
        } else {
            ReadEntries(library, child, depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZLargeResourceLibrary library;
        library.Open(&*input);
        ZXmlItem log;
        log.SetName("install");
        log.SetAttribute("mainpath", "/nowhere/inst");
        ZXmlItem* entry = log.AddSubItem(ZString("files"));
        entry->SetAttribute("currentpath", "/nowhere/inst/a.b");
        entry->SetAttribute("enabled", "1");
        entry->AddSubItem(ZString("copy"))->SetAttribute("currentpath", "/nowhere/copy/c.d");
        log.AddSubItem(ZString("files"))->SetAttribute("currentpath", "/nowhere/other");
        ZPackageInstallation::FitLog(log, library);
        ReadEntries(library, log, 0);
    });
    return 0;
}
