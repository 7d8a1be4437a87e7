// The built plug-in against the peer equalizer that Debian ships (lsp-plugins-vst, its sixteen-band
// stereo parametric equalizer), both loaded as a host loads them: dlopen, the VST 2.4 entry point,
// parameters set through setParameter, audio through processReplacing. Both get the same bell
// bands (the first 0 to 6 of: 100 Hz +6 dB, 300 Hz -4 dB, 800 Hz +3 dB, 2 kHz -6 dB, 5 kHz +4 dB,
// 10 kHz -3 dB, all at Q 1) and the same stereo noise at 44.1 kHz in blocks of 16 to 8192 samples.
//
// Each row alternates the two: every iteration runs one second of audio through both in slices of
// about a tenth of a second, one and then the other, the order swapped every slice, and the
// counters give the CPU seconds of the calling thread per second of audio of each, their ratio
// (plug-in / peer) and the median of the slices' ratios. Without the peer the rows say so and
// measure the plug-in alone.
//
// Beside them, in the same slices, the bare cascade: the plug-in's own section stage with the same
// bell sections on the same stereo audio and blocks, nothing else ("cascade_cpu_per_s"), and the
// whole road as a multiple of it ("road_per_cascade"; rows with bands only). The split of the road
// into its stages comes from tools/road-split.sh, which samples this program.
//
//   VANDREL_PLUGIN=FILE   measures another build of the plug-in
//   VANDREL_PEER=FILE     takes the peer from FILE instead of searching /usr/lib/vst

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "equalizer/engine/TorvaneSectionStage.h"
#include "tests/host/HostLibrary.h"
#include "tests/host/Vst2HostKit.h"

namespace {

constexpr float Rate = 44100;
constexpr int MaxBlock = 8192;
constexpr int Frames = 44100; // one second per run
constexpr int MaxBands = 6;
const double BandHz[MaxBands] = {100, 300, 800, 2000, 5000, 10000};
const double BandDb[MaxBands] = {6, -4, 3, -6, 4, -3};
constexpr double BandQ = 1.0;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

std::string ParamName(AEffect* e, int32_t index) {
    char text[256] = {};
    host2::Call(e, effGetParamName, index, 0, text);
    return text;
}

std::string ParamDisplay(AEffect* e, int32_t index) {
    char text[256] = {};
    host2::Call(e, effGetParamDisplay, index, 0, text);
    return text;
}

int32_t FindParam(AEffect* e, const std::string& name) {
    for (int32_t i = 0; i < e->numParams; ++i)
        if (ParamName(e, i) == name) return i;
    return -1;
}

int32_t FindParamPrefix(AEffect* e, const std::string& prefix) {
    for (int32_t i = 0; i < e->numParams; ++i)
        if (ParamName(e, i).rfind(prefix, 0) == 0) return i;
    return -1;
}

// The first number in the parameter's display text.
double DisplayNumber(AEffect* e, int32_t index) {
    const std::string text = ParamDisplay(e, index);
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] >= '0' && text[i] <= '9') || text[i] == '-' || text[i] == '+' || text[i] == '.')
            return std::strtod(text.c_str() + i, nullptr);
    return 0;
}

// A continuous parameter set to the normalised value whose display shows `target` (the display
// grows with the value).
bool SetByDisplay(AEffect* e, int32_t index, double target) {
    if (index < 0) return false;
    double lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        e->setParameter(e, index, float(mid));
        (DisplayNumber(e, index) < target ? lo : hi) = mid;
    }
    e->setParameter(e, index, float(hi));
    return true;
}

// A choice parameter set to the value whose display starts with `text`.
bool SetChoice(AEffect* e, int32_t index, const char* text) {
    if (index < 0) return false;
    for (int k = 0; k <= 400; ++k) {
        e->setParameter(e, index, float(k / 400.0));
        if (ParamDisplay(e, index).rfind(text, 0) == 0) return true;
    }
    return false;
}

struct Instance {
    std::string path;
    void* library = nullptr;
    AEffect* effect = nullptr;
    bool peer = false;
    int32_t block = 0;
    int32_t bands = -1;
    std::string problem;
};

Instance Load(const std::string& path, bool peer) {
    Instance in;
    in.path = path;
    in.peer = peer;
    in.library = hostlib::Open(path.c_str());
    if (!in.library) {
        const char* why = dlerror();
        in.problem = "cannot load " + path + ": " + (why ? why : "?");
        return in;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    Entry entry = hostlib::Find<Entry>(in.library, "VSTPluginMain");
    if (!entry) entry = hostlib::Find<Entry>(in.library, "main");
    in.effect = entry ? entry(host2::Callback) : nullptr;
    if (!in.effect || in.effect->magic != kEffectMagic || in.effect->numInputs < 2 ||
        in.effect->numOutputs < 2) {
        in.problem = path + " gives no stereo VST 2.4 effect";
        in.effect = nullptr;
        return in;
    }
    host2::Call(in.effect, effOpen);
    host2::Call(in.effect, effSetSampleRate, 0, 0, nullptr, Rate);
    return in;
}

// Sets the first `bands` bell bands and switches the others off.
void Configure(Instance& in, int bands) {
    AEffect* e = in.effect;
    if (in.bands == bands) return;
    in.bands = bands;
    if (in.peer) {
        for (int b = 0; b < 16; ++b) {
            const std::string n = std::to_string(b);
            if (b >= bands) {
                SetChoice(e, FindParam(e, "ft_" + n), "Off");
                continue;
            }
            SetChoice(e, FindParam(e, "ft_" + n), "Bell");
            SetByDisplay(e, FindParam(e, "f_" + n), BandHz[b]);
            SetByDisplay(e, FindParam(e, "g_" + n), BandDb[b]);
            SetByDisplay(e, FindParam(e, "q_" + n), BandQ);
        }
        return;
    }
    for (int b = 0; b < MaxBands; ++b) {
        const std::string n = "Equalizer band " + std::to_string(b + 1) + " - ";
        const int32_t enabled = FindParamPrefix(e, n + "Enabl");
        if (b >= bands) {
            SetChoice(e, enabled, "Off");
            continue;
        }
        SetChoice(e, FindParamPrefix(e, n + "Type"), "Peak");
        SetByDisplay(e, FindParamPrefix(e, n + "Frequ"), BandHz[b]);
        SetByDisplay(e, FindParamPrefix(e, n + "Gain"), BandDb[b]);
        SetByDisplay(e, FindParamPrefix(e, n + "Q"), BandQ);
        SetChoice(e, enabled, "On");
    }
}

struct Audio {
    std::vector<float> in[2], out[2];
    Audio() {
        uint32_t s = 12345;
        for (int c = 0; c < 2; ++c) {
            in[c].resize(Frames + MaxBlock);
            out[c].resize(MaxBlock);
            for (float& x : in[c]) {
                s = s * 1664525u + 1013904223u;
                x = (float(s >> 8) / float(1 << 24) - 0.5f) * 0.5f;
            }
        }
    }
};

// The plug-in's section stage alone with the first `bands` bell sections, serial, stereo.
struct BareCascade {
    TorvaneSectionStage stage;
    TorvaneChannelState states[2];
    int bands = -1;
    void Configure(int count) {
        if (bands == count) return;
        bands = count;
        for (int b = 0; b < count; ++b)
            stage.sections[b].Design(ZAudioFilters::Peak, BandDb[b], BandHz[b], Rate, BandQ);
        stage.activeSections = count;
        stage.parallelMode = TorvaneSectionStage::Serial;
    }
};

void RunCascade(BareCascade& cascade, Audio& audio, int block, int from, int blocks) {
    for (int k = 0; k < blocks; ++k) {
        const int at = (from + k * block) % Frames;
        const float* inputs[2] = {audio.in[0].data() + at, audio.in[1].data() + at};
        float* outputs[2] = {audio.out[0].data(), audio.out[1].data()};
        cascade.stage.ProcessChannels(cascade.states, inputs, outputs, 2, block);
    }
    benchmark::DoNotOptimize(audio.out[0][0]);
}

// `blocks` blocks of `block` frames from frame `from` of the one second of audio (wrapping).
void Run(Instance& in, Audio& audio, int block, int from, int blocks) {
    AEffect* e = in.effect;
    for (int k = 0; k < blocks; ++k) {
        const int at = (from + k * block) % Frames;
        float* inputs[2] = {audio.in[0].data() + at, audio.in[1].data() + at};
        float* outputs[2] = {audio.out[0].data(), audio.out[1].data()};
        e->processReplacing(e, inputs, outputs, block);
    }
    benchmark::DoNotOptimize(audio.out[0][0]);
}

int BlocksPerSecond(int block) {
    return (Frames + block - 1) / block;
}

void Prepare(Instance& in, Audio& audio, int bands, int block) {
    if (in.block != block) {
        if (in.block) host2::Call(in.effect, effMainsChanged, 0, 0);
        host2::Call(in.effect, effSetBlockSize, 0, block);
        host2::Call(in.effect, effMainsChanged, 0, 1);
        host2::Call(in.effect, effStartProcess);
        in.block = block;
    }
    Configure(in, bands);
    Run(in, audio, block, 0, BlocksPerSecond(block)); // ramps settle, buffers grow
}

struct Setup {
    Audio audio;
    Instance plugin, peer;
    BareCascade cascade;
    std::string peerNote;

    Setup() {
        const char* own = std::getenv("VANDREL_PLUGIN");
        plugin = Load(own && *own ? own : VANDREL_PLUGIN_PATH, false);
        std::string peerPath;
        if (const char* p = std::getenv("VANDREL_PEER"); p && *p) {
            peerPath = p;
        } else {
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator("/usr/lib/vst", ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->path().filename() == "para-equalizer-x16-stereo.so") {
                    peerPath = it->path();
                    break;
                }
        }
        if (peerPath.empty()) {
            peerNote = "peer equalizer para-equalizer-x16-stereo.so not found under /usr/lib/vst "
                       "(Debian package lsp-plugins-vst): measuring the plug-in alone";
        } else {
            peer = Load(peerPath, true);
            if (!peer.effect) peerNote = peer.problem + ": measuring the plug-in alone";
        }
        std::fprintf(stderr, "plug-in: %s\n", plugin.effect ? plugin.path.c_str() : plugin.problem.c_str());
        std::fprintf(stderr, "peer:    %s\n", peer.effect ? peer.path.c_str() : peerNote.c_str());
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_HostCpu(benchmark::State& state) {
    Setup& s = TheSetup();
    const int bands = int(state.range(0)), block = int(state.range(1));
    if (!s.plugin.effect) {
        state.SkipWithError(s.plugin.problem.c_str());
        return;
    }
    const bool withPeer = s.peer.effect != nullptr;
    Prepare(s.plugin, s.audio, bands, block);
    if (withPeer) Prepare(s.peer, s.audio, bands, block);
    // Slices of about a tenth of a second, alternated (the order swapped every slice), so that a
    // change in the machine's load reaches both alike; the ratio of the sums and the median of the
    // slices' ratios.
    const int perSlice = std::max(1, Frames / 10 / block);
    const int slices = std::max(1, BlocksPerSecond(block) / perSlice);
    s.cascade.Configure(bands);
    double own = 0, other = 0, bare = 0;
    int64_t runs = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int k = 0; k < slices; ++k) {
            const int from = k * perSlice * block;
            const bool peerFirst = withPeer && ((runs + k) & 1);
            double t[2] = {0, 0};
            for (int j = 0; j < (withPeer ? 2 : 1); ++j) {
                const bool isPeer = peerFirst ? j == 0 : j == 1;
                const double t0 = ThreadSeconds();
                Run(isPeer ? s.peer : s.plugin, s.audio, block, from, perSlice);
                t[isPeer] += ThreadSeconds() - t0;
            }
            own += t[0];
            other += t[1];
            if (bands > 0) {
                const double t0 = ThreadSeconds();
                RunCascade(s.cascade, s.audio, block, from, perSlice);
                bare += ThreadSeconds() - t0;
            }
            if (withPeer && t[1] > 0) ratios.push_back(t[0] / t[1]);
        }
        ++runs;
    }
    const double audioSeconds = double(runs) * slices * perSlice * block / Rate;
    state.counters["plugin_cpu_per_s"] = own / audioSeconds;
    if (bands > 0) {
        state.counters["cascade_cpu_per_s"] = bare / audioSeconds;
        state.counters["road_per_cascade"] = bare > 0 ? own / bare : 0;
    }
    if (withPeer) {
        state.counters["peer_cpu_per_s"] = other / audioSeconds;
        state.counters["ratio"] = other > 0 ? own / other : 0;
        std::sort(ratios.begin(), ratios.end());
        state.counters["ratio_median"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    } else {
        state.SetLabel("plug-in alone: " + s.peerNote);
    }
}

void Rows(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bands", "block"});
    for (int bands = 0; bands <= MaxBands; ++bands)
        for (int block = 16; block <= MaxBlock; block *= 2)
            b->Args({bands, block});
}

} // namespace

BENCHMARK(BM_HostCpu)->Apply(Rows)->Iterations(20)->Unit(benchmark::kMillisecond);
