/*
 * Makes the token text by multiplying the current UTC year by a factor read from the configuration
 * file. A process-wide atomic holds the factor that is used when the file gives none.
 */
#include "shellui/ZWebFormToken.h"

#include <atomic>

#include "core/ZDateTime.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"

namespace {

std::atomic<int32_t> tokenFactor{ZDefaultWebFormTokenFactor};

constexpr int64_t MaxConfigurationBytes = 64 * 1024;
constexpr int32_t MaxFactorDigits = 10;

// A signed 32-bit decimal number: an optional "-" and 1 to 10 digits, nothing else.
bool ParseFactor(const ZString& text, int32_t& factor) {
    const int32_t length = text.GetLength();
    const int32_t start = length > 0 && text[0] == '-' ? 1 : 0;
    // At most ten digits always fit in 64 bits, so the range check after the conversion sees the
    // true number: 2147483648 gets this far and is refused there.
    if (length - start < 1 || length - start > MaxFactorDigits) return false;
    for (int32_t i = start; i < length; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    const int64_t value = ZString::ToInt64(text, 10);
    if (value < INT32_MIN || value > INT32_MAX) return false;
    factor = int32_t(value);
    return true;
}

} // namespace

void ZSetWebFormTokenFactor(int32_t factor) {
    tokenFactor = factor;
}
int32_t ZGetWebFormTokenFactor() {
    return tokenFactor;
}

int32_t ZReadWebFormTokenFactor(const ZString& configurationFolder) {
    // Starts as the fallback, and ParseFactor writes it only on success, so every early return and
    // every caught failure yields the fallback.
    int32_t factor = tokenFactor;
    try {
        if (configurationFolder.IsEmpty()) return factor;
        const ZString path =
            ZFile::ResolveRelativePath(configurationFolder, ZString("GlobalConfiguration.xml"));
        if (!ZFile::Exists(path)) return factor;
        ZStdFileStream file(path, ZStdFileStream::OpenRead);
        if (file.GetSize() > MaxConfigurationBytes) return factor;
        ZXmlItem root;
        root.LoadFromStream(file);
        // GetAttribute takes no name; it relies on the HasAttribute call just before it.
        if (root.HasAttribute(ZString("WebFormTokenFactor"))) ParseFactor(root.GetAttribute(), factor);
    } catch (const ZException&) {
        // An unreadable configuration keeps the default; it is never written here.
    } catch (...) {
        ZReportSystemException(ZString("ZReadWebFormTokenFactor"));
    }
    return factor;
}

ZString ZMakeWebFormToken(const ZString& configurationFolder) {
    const int32_t factor = ZReadWebFormTokenFactor(configurationFolder);
    const int16_t year = ZDateTime::NowUTC().date.year;
    // The 32-bit product with the wrap of the original arithmetic, without signed overflow.
    const int32_t product = int32_t(uint32_t(int32_t(year)) * uint32_t(factor));
    return ZString::FromInt64(product, 10);
}

ZString ZMakeWebFormToken() {
    ZString folder;
    // Without a module the folder stays empty, which makes the reader return the fallback factor.
    if (ZModuleInstance) folder = ZModuleInstance->GetDataPath();
    return ZMakeWebFormToken(folder);
}
