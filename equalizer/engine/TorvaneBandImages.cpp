#include "equalizer/engine/TorvaneBandImages.h"

#include <mutex>

#include "core/ZException.h"
#include "core/module/ZModule.h"
#include "graphics/ZBitmap.h"

namespace {

const char* const ImageNames[9] = {"peak",    "lowshelf", "highshelf", "lowpass", "highpass",
                                   "lowpass", "highpass", "bandpass",  "notch"};

ZBitmap* Images() {
    static ZBitmap images[9];
    return images;
}

std::mutex& ImageLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

ZBitmap& TorvaneBandImage(int32_t type) {
    return Images()[type < 0 || type > 8 ? 0 : type];
}

void TorvaneLoadBandImages() {
    std::lock_guard<std::mutex> guard(ImageLock());
    for (int32_t i = 0; i < 9; ++i) {
        ZBitmap& image = Images()[i];
        if (!image.IsEmpty()) continue;
        try {
            if (!ZModuleInstance) ZThrow("No module resources.");
            image.LoadTGAResource(ZModuleInstance->GetResource(ZString("eq") + ZString(ImageNames[i])),
                                  false);
        } catch (...) {
            ZReportSystemException("Load band image");
        }
    }
}
