#pragma once
// The order in which the library's process-wide objects are built when it is loaded.
//
// Every process-wide object with a dynamic initialiser takes its place from this one table: it is
// defined with ZSTARTUP_ROW(row), which builds it at priority 1000 + row. Objects of a lower row
// are built first, wherever their translation unit sits in the link, and their exit-time
// destructors run after those of higher rows (the runtime runs them in reverse order of
// construction). Objects without a dynamic initialiser (constant data) are in place before any of
// the rows; objects without a priority are built after all of them.
//
//     ZLock ZModulatorLock ZSTARTUP_ROW(ZStartupRow::ModulatorLock);
//
// After the rows come the plug-in SDK's own identifiers (ZSTARTUP_SDK_PRIORITY), then the library
// entry's attach (ZSTARTUP_ATTACH_PRIORITY, see core/ZStartup.h), which registers the detach for
// the end of the process after all of them, so that it runs before their destructors.

enum class ZStartupRow : int {
    LogFrequencyLimits = 1,      // ends of the equalizer's logarithmic frequency axis
    ModulatorLock = 2,           // lock of the modulator processing and its editor (constant data)
    MultiParameterLock = 3,      // lock of the multiparameter processing and its editor (constant)
    BandPointColors = 4,         // the ten band-point colours
    BandPointImages = 5,         // the six band-point bitmaps
    GlobalResourceBlock = 6,     // registration of the built-in resource block
    DefaultGlobalLock = 7,       // the library's own global lock
    EventProcessor = 8,          // the global event processor
    TableCodecs = 9,             // the 28 code-page codecs (constant data: no initialiser runs)
    EncodingNameMap = 10,        // the codec name lookup (built on first use)
    CodePageTables = 11,         // the 28 code-page tables (constant data)
    NoteReferenceFrequency = 12, // 440 * 2^0.25
    SocketStartup = 13,          // the network start-up object
    RandomState = 14,            // the process-wide random state, seeded from the millisecond clock
    RandomSeeds = 15,            // the two 64-bit seeds from the load time
    SystemFontList = 16,         // the system font list (installs the module's clearer; exit function)
    XmlLoader = 17,              // the markup creator registry
    DocumentationInserts = 18,   // the extra documentation files of the documentation generator
    InvalidatorThread = 19,      // the repaint-scheduler thread object (not started)
};

#define ZSTARTUP_PRIORITY(row) (1000 + static_cast<int>(row))
#define ZSTARTUP_ROW(row) __attribute__((init_priority(ZSTARTUP_PRIORITY(row))))

// The plug-in SDK's static identifiers come after the last row.
#define ZSTARTUP_SDK_PRIORITY 1050
#define ZSTARTUP_SDK __attribute__((init_priority(ZSTARTUP_SDK_PRIORITY)))

// The library entry's attach runs after the rows and the SDK's identifiers.
#define ZSTARTUP_ATTACH_PRIORITY 1100
