// Decoding speed of the audio readers: 60 s of stereo MP3 and FLAC (as a multiple of real
// time, the "realtime" counter) and 16-bit stereo WAV loading (bytes per second).
#include <benchmark/benchmark.h>

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/ZAudioSample.h"
#include "io/ZMemoryStream.h"

namespace {

// Decodes audio held in memory and reports how many times faster than real time it ran. The MP3
// data comes from a fixture in the source tree, whose root is this file's path cut at the last
// "/bench/"; the FLAC and WAV data are made from generated sine tones. All three benchmarks
// prepare their bytes first, then pass them with a pointer to the matching reader method to one
// shared timed loop.
std::string SourceRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/bench/"));
}

// The stream-buffer iterators take raw bytes and skip no white space. A file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 60 s of stereo sine at 44100 Hz as interleaved 16-bit values.
std::vector<int16_t> StereoSine(int seconds) {
    // Two values per frame, so 60 s give 5,292,000. Left sits at even indexes and right at odd
    // ones, and both amplitudes stay below the 16-bit limit of 32,767.
    std::vector<int16_t> pcm(size_t(seconds) * 44100 * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        pcm[2 * i] = int16_t(16000 * std::sin(2 * M_PI * 440.0 * double(i) / 44100));
        pcm[2 * i + 1] = int16_t(12000 * std::sin(2 * M_PI * 660.0 * double(i) / 44100));
    }
    return pcm;
}

// Called repeatedly during encoding; client is the output vector given at initialisation, and each
// call appends to it.
FLAC__StreamEncoderWriteStatus CollectFlac(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                           size_t bytes, uint32_t, uint32_t, void* client) {
    auto* out = static_cast<std::vector<uint8_t>*>(client);
    out->insert(out->end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

std::vector<uint8_t> EncodeFlac(const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> out;
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, 44100);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, pcm.size() / 2);
    FLAC__stream_encoder_init_stream(encoder, CollectFlac, nullptr, nullptr, nullptr, &out);
    // The encoder takes each sample as a 32-bit integer, whatever its bit depth, and the count in
    // the next call is in frames, not values.
    std::vector<FLAC__int32> wide(pcm.begin(), pcm.end());
    FLAC__stream_encoder_process_interleaved(encoder, wide.data(), uint32_t(pcm.size() / 2));
    // Finishing sends the last, partly filled block through the callback, so it must come before
    // the delete and before the header is changed.
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
    // The encoder cannot seek back into a callback stream: store the total sample count.
    const uint64_t total = pcm.size() / 2;
    // The total is a 36-bit field that starts in the low half of byte 21; the high half belongs to
    // the sample size and is kept. For 60 s the total is 2,646,000, or 0x285FF0, so bytes 22 to 25
    // become 00 28 5F F0.
    out[21] = uint8_t((out[21] & 0xF0) | ((total >> 32) & 0x0F));
    out[22] = uint8_t(total >> 24);
    out[23] = uint8_t(total >> 16);
    out[24] = uint8_t(total >> 8);
    out[25] = uint8_t(total);
    return out;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& file, void (ZAudioSample::*reader)(ZStream&),
            double seconds) {
    ZMemoryStream stream;
    stream.Write(file.data(), int32_t(file.size()));
    int32_t frames = 0;
    for (auto _ : state) {
        stream.Seek(0, ZStream::FromStart);
        // A new sample each round, so its allocation and release are timed with the decoding.
        ZAudioSample sample;
        (sample.*reader)(stream);
        frames = sample.GetFrameCount();
        benchmark::DoNotOptimize(sample.GetData(0));
    }
    state.counters["frames"] = frames;
    // A rate counter is divided by the measured time: 10 rounds of 60 s decoded in 2 s show as
    // 300.
    state.counters["realtime"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeMp3Stereo60s(benchmark::State& state) {
    // The one-second 128 kbit/s fixture, sixty times over.
    const std::vector<uint8_t> second = ReadFile(SourceRoot() + "/tests/io/fixtures/mpeg_sine_stereo.mp3");
    std::vector<uint8_t> file;
    for (int i = 0; i < 60; ++i)
        file.insert(file.end(), second.begin(), second.end());
    // The 60.0 must match the number of copies joined above, or the real-time figure is wrong.
    Decode(state, file, &ZAudioSample::ReadMpeg, 60.0);
}
BENCHMARK(BM_DecodeMp3Stereo60s)->Unit(benchmark::kMillisecond);

void BM_DecodeFlacStereo60s(benchmark::State& state) {
    Decode(state, EncodeFlac(StereoSine(60)), &ZAudioSample::ReadFlac, 60.0);
}
BENCHMARK(BM_DecodeFlacStereo60s)->Unit(benchmark::kMillisecond);

void BM_LoadWav16Stereo(benchmark::State& state) {
    const std::vector<int16_t> pcm = StereoSine(10);
    std::vector<uint8_t> file;
    // Writes the low byte first, as WAV requires: 44100 is 0xAC44 and goes out as 44 AC 00 00.
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t bytes = uint32_t(pcm.size() * 2);
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header and 1,764,000
    // of samples give 1,764,036.
    put32(36 + bytes);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    // Two 16-bit fields in one call: format 1 (PCM) in the low half and 2 channels in the high
    // half, stored as 01 00 02 00.
    put32(1 | (2 << 16));
    put32(44100);
    put32(44100 * 4);
    // Again two fields: 4 bytes per frame, then 16 bits per sample. The 4 is also the factor in
    // the byte rate above.
    put32(4 | (16 << 16));
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    put32(bytes);
    const size_t at = file.size();
    file.resize(at + bytes);
    std::memcpy(file.data() + at, pcm.data(), bytes);
    Decode(state, file, &ZAudioSample::ReadWav, 10.0);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_LoadWav16Stereo)->Unit(benchmark::kMillisecond);

} // namespace
