/*
 * Reads an audio file into a fresh sample and hands it to the generator only once complete. One
 * function records the path and lets read errors through; the other starts from the recorded path
 * and turns them into false.
 */
#include "shell/ZSignalGeneratorSampleFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "io/ZAudioSample.h"
#include "shell/ZSignalGenerator.h"

namespace {

std::string Utf8(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

} // namespace

void ZLoadAnalysedSampleFile(ZSignalGenerator& generator, const ZString& path) {
    auto sample = std::make_shared<ZAudioSample>();
    sample->LoadFromFile(path);
    generator.SetAnalysedSample(std::move(sample));
    // Taken only after the slow file read, so other users of the lock wait just for the path
    // assignment.
    ZSynchronizerGuard guard(generator.lock);
    generator.harmonics.SampleFilePath = path;
}

bool ZReloadStoredSampleFile(ZSignalGenerator& generator) {
    ZString path;
    {
        // The copy lets the file checks and the read run without the lock.
        ZSynchronizerGuard guard(generator.lock);
        path = generator.harmonics.SampleFilePath;
    }
    if (path.IsEmpty()) return false;
    const std::filesystem::path file(Utf8(path));
    std::error_code error;
    if (!file.is_absolute()) return false;
    // The status of the file itself (a link is followed): only a regular file is opened.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status)) return false;
    const uintmax_t size = std::filesystem::file_size(file, error);
    // The limit is inclusive: exactly 536870912 bytes (512 << 20) still loads.
    if (error || size > uintmax_t(ZMaxStoredSampleFileSize)) return false;
    try {
        auto sample = std::make_shared<ZAudioSample>();
        sample->LoadFromFile(path);
        generator.SetAnalysedSample(std::move(sample));
        return true;
    } catch (const ZException&) {
        return false;
    }
}
