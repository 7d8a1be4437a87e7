// vandrel_render: plays a WAV file through the built plug-in as a host would and writes the result.
//
//   vandrel_render vst2|vst3 PLUGIN.so INPUT.wav OUTPUT.wav
//
// The input is 16-bit PCM or 32-bit float; the output is 32-bit float at the same rate and channel
// count (stereo processing; a mono input feeds both channels). Any load or processing failure ends
// the program with a message and exit code 1.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/host/HostLibrary.h"
#include "tests/host/Vst2HostKit.h"
#include "tests/host/Vst3HostKit.h"

namespace {

// Reads a WAV file into per-channel float vectors, runs them through the plug-in block by block
// and writes two channels back. RenderVst2 and RenderVst3 set up one instance and hand Render a
// callback that refreshes the transport time and makes the process call. Render owns the block
// buffers, checks what comes out and gathers it into a new Audio. Errors travel as
// std::runtime_error up to main, so WriteWav is reached only after the whole input has been
// rendered.
struct Audio {
    int32_t rate = 44100;
    int32_t channels = 2;
    std::vector<std::vector<float>> samples; // per channel
};

// Shifts put the little-endian bytes together whatever the machine's byte order: 44 AC 00 00 gives
// 0xAC44, the rate 44100. The casts come first because a byte of 0x80 or more shifted by 24 would
// not fit a signed int.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Walks the chunks and returns at the first data chunk, so the format chunk has to come before it
// and whatever follows the samples is not looked at.
Audio ReadWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error(path + " is no WAV file");
    Audio audio;
    int32_t format = 0, bits = 0;
    size_t p = 12;
    // A chunk is four letters, a 4-byte size and a body. With a 16-byte format chunk first, the
    // walk goes from 12 to 36 and the samples start at 44.
    while (p + 8 <= bytes.size()) {
        const uint32_t size = U32(&bytes[p + 4]);
        const uint8_t* body = &bytes[p + 8];
        if (p + 8 + size > bytes.size()) throw std::runtime_error(path + " is cut short");
        if (std::memcmp(&bytes[p], "fmt ", 4) == 0 && size >= 16) {
            format = U16(body);
            audio.channels = U16(body + 2);
            audio.rate = int32_t(U32(body + 4));
            bits = U16(body + 14);
        } else if (std::memcmp(&bytes[p], "data", 4) == 0) {
            // Without an earlier format chunk, format and bits are still 0 and the file is refused
            // here. The test also keeps frameBytes above zero for the division below.
            if (audio.channels < 1 || !((format == 1 && bits == 16) || (format == 3 && bits == 32)))
                throw std::runtime_error(path + ": only 16-bit PCM and 32-bit float are read");
            const size_t frameBytes = size_t(audio.channels) * size_t(bits / 8);
            // Rounds down, so an incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4
            // bytes a frame, make 2 frames.
            const size_t frames = size / frameBytes;
            audio.samples.assign(size_t(audio.channels), std::vector<float>(frames));
            for (size_t i = 0; i < frames; ++i)
                for (int32_t c = 0; c < audio.channels; ++c) {
                    const uint8_t* s = body + i * frameBytes + size_t(c) * size_t(bits / 8);
                    float x;
                    if (format == 1) {
                        // The lowest sample, -32768, becomes exactly -1.0; the highest, 32767,
                        // stays just under 1.0.
                        x = float(int16_t(U16(s))) / 32768.0f;
                    } else {
                        uint32_t u = U32(s);
                        std::memcpy(&x, &u, 4);
                    }
                    audio.samples[size_t(c)][i] = x;
                }
            return audio;
        }
        // RIFF pads a body of odd size with one byte that the size does not count: 27 bytes move p
        // on by 36. Without the pad the next tag would be read one byte early.
        p += 8 + size + (size & 1);
    }
    throw std::runtime_error(path + " has no audio data");
}

// The channel count comes from samples, not from audio.channels, and the frame count from the
// first channel, so the others must be at least as long.
void WriteWav(const std::string& path, const Audio& audio) {
    const uint32_t frames = audio.samples.empty() ? 0 : uint32_t(audio.samples[0].size());
    const uint32_t channels = uint32_t(audio.samples.size());
    const uint32_t dataSize = frames * channels * 4;
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    // Float samples: an 18-byte format chunk and a fact chunk with the frame count.
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte head: 4 for WAVE, 8 + 18 for the format chunk, 8 + 4
    // for fact and 8 for the head of data make 50.
    put32(50 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(18);
    put16(3);
    put16(uint16_t(channels));
    put32(uint32_t(audio.rate));
    put32(uint32_t(audio.rate) * channels * 4);
    put16(uint16_t(channels * 4));
    put16(32);
    put16(0);
    tag("fact");
    put32(4);
    put32(frames);
    tag("data");
    put32(dataSize);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c) {
            uint32_t u;
            std::memcpy(&u, &audio.samples[c][i], 4);
            put32(u);
        }
    // Written beside the target and renamed over it, so the target keeps its old content in the
    // meantime. The inner scope closes the stream before the rename.
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary);
        file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!file) throw std::runtime_error("cannot write " + path);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

// Both formats are told this as the largest block, and the spare buffers of RenderVst2 have this
// length, so Render must not hand out more frames at once.
constexpr int32_t Block = 512;

void Check(const std::vector<float>& block, const char* where) {
    for (float x : block)
        if (!std::isfinite(x)) throw std::runtime_error(std::string("non-finite output from ") + where);
}

// Both channels of the input as stereo, block by block, into out.
template <class Process>
Audio Render(const Audio& in, Process&& process) {
    const size_t frames = in.samples.at(0).size();
    const auto& left = in.samples[0];
    const auto& right = in.samples.size() > 1 ? in.samples[1] : in.samples[0];
    Audio out;
    out.rate = in.rate;
    out.channels = 2;
    out.samples.assign(2, std::vector<float>(frames));
    for (size_t start = 0; start < frames; start += Block) {
        // The last block may be shorter: 1000 frames go out as 512 from position 0 and 488 from
        // position 512.
        const int32_t n = int32_t(std::min<size_t>(Block, frames - start));
        // Copies, because the plug-in gets non-const pointers and the caller's input has to stay
        // as it is.
        std::vector<float> l(left.begin() + std::ptrdiff_t(start), left.begin() + std::ptrdiff_t(start) + n);
        std::vector<float> r(right.begin() + std::ptrdiff_t(start),
                             right.begin() + std::ptrdiff_t(start) + n);
        std::vector<float> ol(size_t(n), 0.0f), orr(size_t(n), 0.0f);
        process(l.data(), r.data(), ol.data(), orr.data(), n, double(start));
        Check(ol, "the left channel");
        Check(orr, "the right channel");
        std::copy(ol.begin(), ol.end(), out.samples[0].begin() + std::ptrdiff_t(start));
        std::copy(orr.begin(), orr.end(), out.samples[1].begin() + std::ptrdiff_t(start));
    }
    return out;
}

Audio RenderVst2(void* library, const Audio& in) {
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain");
    if (!main) throw std::runtime_error("no VSTPluginMain");
    AEffect* e = main(host2::Callback);
    if (!e || e->magic != kEffectMagic) throw std::runtime_error("VSTPluginMain gave no effect");
    host2::Start(e, float(in.rate), Block);
    if (e->numOutputs < 2) throw std::runtime_error("the effect has fewer than two outputs");
    host2::TheHost().time.sampleRate = in.rate;
    host2::TheHost().time.tempo = 120;
    host2::TheHost().time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    std::vector<float> silence(Block), scratch(Block);
    Audio out = Render(in, [&](float* l, float* r, float* ol, float* orr, int32_t n, double position) {
        // Quarter notes at 120 beats a minute, two per second: frame 22050 at 44100 Hz lies at
        // 1.0. Another tempo above needs another factor here.
        host2::TheHost().time.ppqPos = position / in.rate * 2;
        std::vector<float*> ins = {l, r}, outs = {ol, orr};
        // The effect expects numInputs and numOutputs pointers, so channels beyond stereo need
        // real buffers too. Extra inputs share one of silence, extra outputs one that is thrown
        // away: four outputs get ol, orr, scratch, scratch.
        while (int32_t(ins.size()) < e->numInputs)
            ins.push_back(silence.data());
        while (int32_t(outs.size()) < e->numOutputs)
            outs.push_back(scratch.data());
        e->processReplacing(e, ins.data(), outs.data(), n);
    });
    host2::Stop(e);
    return out;
}

// Goes from module entry through factory and component to the processor, taking the class at index
// 0. createInstance and queryInterface hand out references that are released here, before
// ModuleExit, because the objects' code belongs to the module.
Audio RenderVst3(void* library, const Audio& in) {
    using namespace Vst3;
    auto entry = hostlib::Find<bool (*)(void*)>(library, "ModuleEntry");
    auto exit = hostlib::Find<bool (*)()>(library, "ModuleExit");
    auto getFactory = hostlib::Find<IPluginFactory* (*)()>(library, "GetPluginFactory");
    if (!entry || !exit || !getFactory) throw std::runtime_error("the VST 3 entry points are missing");
    if (!entry(library)) throw std::runtime_error("ModuleEntry refused");
    IPluginFactory* factory = getFactory();
    if (!factory || factory->countClasses() < 1) throw std::runtime_error("no factory or no class");
    PClassInfo info{};
    factory->getClassInfo(0, &info);
    IComponent* component = nullptr;
    if (factory->createInstance(info.cid, IComponent::iid.bytes, reinterpret_cast<void**>(&component)) !=
        kResultOk)
        throw std::runtime_error("createInstance failed");
    host3::Application application;
    if (component->initialize(&application) != kResultOk) throw std::runtime_error("initialize failed");
    IAudioProcessor* processor = nullptr;
    if (component->queryInterface(IAudioProcessor::iid.bytes, reinterpret_cast<void**>(&processor)) !=
        kResultOk)
        throw std::runtime_error("no audio processor");
    component->activateBus(kAudio, kInput, 0, 1);
    component->activateBus(kAudio, kOutput, 0, 1);
    // VST 3 wants the setup while the component is inactive, so setupProcessing stands before
    // setActive, and setProcessing comes after both.
    ProcessSetup setup{kRealtime, kSample32, Block, double(in.rate)};
    if (processor->setupProcessing(setup) != kResultOk) throw std::runtime_error("setupProcessing failed");
    if (component->setActive(1) != kResultOk) throw std::runtime_error("setActive failed");
    processor->setProcessing(1);
    // One context serves the whole run; the callback updates its two positions, in samples and in
    // quarter notes, before a block is processed.
    ProcessContext context{};
    context.state =
        ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid;
    context.sampleRate = in.rate;
    context.tempo = 120;
    Audio out = Render(in, [&](float* l, float* r, float* ol, float* orr, int32_t n, double position) {
        float* inputs[2] = {l, r};
        float* outputs[2] = {ol, orr};
        AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = 2;
        inBus.channelBuffers32 = inputs;
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outputs;
        context.projectTimeSamples = int64(position);
        context.projectTimeMusic = position / in.rate * 2;
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = n;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.processContext = &context;
        if (processor->process(data) != kResultOk) throw std::runtime_error("process failed");
    });
    // The start undone in reverse: processing off, then inactive, then terminate before the
    // component's last release.
    processor->setProcessing(0);
    component->setActive(0);
    processor->release();
    component->terminate();
    component->release();
    factory->release();
    if (!exit()) throw std::runtime_error("ModuleExit refused");
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[1], "vst2") != 0 && std::strcmp(argv[1], "vst3") != 0)) {
        std::fprintf(stderr, "usage: %s vst2|vst3 PLUGIN.so INPUT.wav OUTPUT.wav\n", argv[0]);
        return 2;
    }
    try {
        const Audio in = ReadWav(argv[3]);
        // A data chunk of size 0 is read without error and gives channels with no frames; it is
        // stopped here, before the plug-in is loaded.
        if (in.samples.empty() || in.samples[0].empty()) throw std::runtime_error("the input is empty");
        void* library = hostlib::Open(argv[2]);
        if (!library) throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
        const Audio out =
            std::strcmp(argv[1], "vst2") == 0 ? RenderVst2(library, in) : RenderVst3(library, in);
        WriteWav(argv[4], out);
        std::printf("%s: %zu frames through %s into %s\n", argv[1], out.samples[0].size(), argv[2], argv[4]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vandrel_render %s: %s\n", argv[1], e.what());
        return 1;
    }
}
