#pragma once
// The plug-in opened inside the test program through one format's real adapter, as a host opens
// it: the program's set-up for it (a data folder and home of the suite's own holding the editor's
// style files, no display, the built-in resources, the plug-in's module and its user interface),
// and one instance set up for 44.1 kHz and a block size, its editor open on the calling thread.
// The tests that link the entry points into the program share it (tests/host/inprocess).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "platform/vst2/ZVst2Interface.h"
#include "tests/host/Vst3HostKit.h"

class ZAudioPlugin;
class ZOrvanelAudioEffectPlugin;

namespace inprocess {

std::string Text(const ZString& s);

// A VST 2.4 host that gives its version and takes every editor size; it hears nothing else.
intptr_t PlainHost2(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float);

// For a suite's set-up: a fresh folder in the program's temporary folder (its name begins with the
// prefix given) that HOME and XDG_DATA_HOME point at, holding the editor's style files; no
// display; the built-in resources, the plug-in's module factory, style hook and user interface.
// Each call makes a new folder, so that a suite set up again (a repeated run) starts afresh. False
// when the folder or the style files could not be made.
bool SetUpPluginProcess(const char* prefix);

// What the GUI thread would run before its next paint: four passes of the global event queue.
void RunGuiEvents();

class InProcessPlugin {
public:
    struct Options {
        bool vst3 = false;
        // VST 2.4: the host starts processing (effStartProcess) after switching the instance on.
        // VST 3 instances are always started.
        bool startProcessing = true;
        int32_t frames = 256;
    };

    // Opens the instance (VST 2.4: effOpen, the sample rate and block size, switched on; VST 3:
    // made through the factory, set up and activated), then its editor at the product's default
    // size, opened on this thread. Ready() says whether all of it worked.
    explicit InProcessPlugin(const Options& options);
    // Closes the editor and the instance as a host does.
    ~InProcessPlugin();
    InProcessPlugin(const InProcessPlugin&) = delete;
    InProcessPlugin& operator=(const InProcessPlugin&) = delete;

    bool Ready() const;
    // One VST 2.4 block over the stereo buffers in2 and out2 (input 0.25).
    void ProcessVst2();

    const Options options;
    std::unique_ptr<host3::PluginInstance> v3;
    host3::StereoBlock block3;
    AEffect* effect = nullptr;
    std::vector<float> in2[2], out2[2];
    ZAudioPlugin* plugin = nullptr;
    ZOrvanelAudioEffectPlugin* shell = nullptr;
};

} // namespace inprocess
