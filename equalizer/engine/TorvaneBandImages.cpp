/*
 * Keeps the process-wide bitmaps and colours of the equalizer's bands in function-local statics,
 * made on first use. The two loaders share one lock and fill the bitmaps from module resources;
 * the getters hand out references and pointers that stay the same whether or not an image was
 * loaded. Point images are tinted with the band colours, so both go by the same band index.
 */
#include "equalizer/engine/TorvaneBandImages.h"

#include <mutex>

#include "core/ZException.h"
#include "core/module/ZModule.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"

namespace {

// Types 3 and 5, and types 4 and 6, repeat a name, yet each type still has a bitmap of its own.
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
        // The try sits inside the loop, so one failed image does not keep the following ones from
        // loading.
        try {
            if (!ZModuleInstance) ZThrow("No module resources.");
            image.LoadTGAResource(ZModuleInstance->GetResource(ZString("eq") + ZString(ImageNames[i])),
                                  false);
        } catch (...) {
            ZReportSystemException("Load band image");
        }
    }
}

const ZColor* TorvaneBandColors() {
    static const ZColor* colors = [] {
        static ZColor made[6];
        static const uint8_t hsv[6][3] = {{0, 100, 120}, {31, 100, 60},   {63, 100, 120},
                                          {95, 100, 60}, {127, 100, 120}, {159, 100, 60}};
        for (int32_t i = 0; i < 6; ++i) {
            made[i].SetHSV(hsv[i][0], hsv[i][1], hsv[i][2]);
            made[i].a = 255;
        }
        return made;
    }();
    return colors;
}

namespace {

ZBitmap* PointImages() {
    static ZBitmap images[6];
    return images;
}

} // namespace

ZBitmap* const* TorvaneBandPointImages() {
    // These pointers are never null; a missing image shows only as an empty bitmap, which the user
    // of the image has to test for.
    static ZBitmap* const pointers[6] = {&PointImages()[0], &PointImages()[1], &PointImages()[2],
                                         &PointImages()[3], &PointImages()[4], &PointImages()[5]};
    return pointers;
}

void ZLoadBandPointImages() {
    static bool loaded = false;
    std::lock_guard<std::mutex> guard(ImageLock());
    if (loaded) return;
    // Set before the attempt, so a failed load is not repeated by later calls.
    loaded = true;
    try {
        for (int32_t i = 0; i < 6; ++i) {
            if (!ZModuleInstance) ZThrow("No module resources.");
            ZBitmap& image = PointImages()[i];
            image.LoadTGAResource(
                ZModuleInstance->GetResource(ZString("eqeqpoint") + ZString::FromInt64(i + 1)), false);
            image.Colorize(TorvaneBandColors()[i]);
        }
    } catch (const ZException&) {
        // The remaining images stay empty: the points are drawn as numbered circles.
    } catch (...) {
        ZReportSystemException("Load point image");
    }
}
