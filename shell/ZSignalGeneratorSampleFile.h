#pragma once
// The harmonics generator's sample file: loading one the user picked, and reopening the stored
// path of a project or preset without asking.

#include <cstdint>

#include "core/ZString.h"

class ZSignalGenerator;

// The largest stored sample file that is reopened without the user asking.
constexpr int64_t ZMaxStoredSampleFileSize = int64_t(512) << 20;

// Loads the file into the generator's analysed sample (the reader chosen by its extension) and
// makes it the SampleFilePath. Throws the reader's ZException; SampleFilePath and the analysed
// sample then stay as they were.
void ZLoadAnalysedSampleFile(ZSignalGenerator& generator, const ZString& path);

// Reopens the stored SampleFilePath, silently: only an absolute path naming a regular file of at
// most ZMaxStoredSampleFileSize bytes is read (a directory, FIFO or device could block the
// caller); anything else, and any reading error, counts as a failed load. True when the sample
// was loaded. The path itself is kept either way.
bool ZReloadStoredSampleFile(ZSignalGenerator& generator);
