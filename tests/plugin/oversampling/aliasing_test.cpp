// Aliasing rejection of the three filters at factors 2 to 16, with faded swept sines: what is left
// of a high-rate sweep above the host band after down-sampling, and how much of an up-sampled
// host-rate sweep lands above the host band. Each figure is printed and recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Signals.h"

using namespace oversampling_test;

namespace {

constexpr int HostRate = 44100;
constexpr int Block = 512;
constexpr int SweepLength = 16384; // host samples
constexpr int Fade = 2048;
constexpr int Margin = 8192; // silence behind the sweep for the filters' delay and ringing

struct Case {
    FilterKind kind;
    int factor;
};

const Case kCases[] = {
    {FilterKind::Short, 2}, {FilterKind::Short, 4}, {FilterKind::Short, 8}, {FilterKind::Short, 16},
    {FilterKind::Long, 2},  {FilterKind::Long, 4},  {FilterKind::Long, 8},  {FilterKind::Long, 16},
    {FilterKind::IIR, 2},   {FilterKind::IIR, 4},   {FilterKind::IIR, 8},   {FilterKind::IIR, 16},
};

// The FIR length the oversampler picks for the raised rate; the other one is only reported (the
// short kernel's transition band is too wide at 16 x 44100 Hz, which is why the long one exists).
bool OnTheRoad(const Case& c) {
    return c.kind == FilterKind::IIR ||
           (c.kind == FilterKind::Long) == (double(HostRate) * c.factor > ZOversampler::LongFilterRate);
}

std::string Label(const Case& c) {
    return std::string(Name(c.kind)) + " x" + std::to_string(c.factor);
}

// A high-rate sweep from 0.55 x the host rate to the high Nyquist frequency, written into the
// high-rate output (where the effect writes) and down-sampled: input over output RMS, both over
// the same time.
double DownRejection(const Case& c) {
    auto o = std::make_unique<ZOversampler>();
    Prepare(*o, c.kind, c.factor, HostRate);
    const double high = double(HostRate) * c.factor;
    const Sweep sweep{0.55 * HostRate, 0.5 * high, high, double(SweepLength) * c.factor,
                      double(Fade) * c.factor};
    const int total = SweepLength + Margin;
    std::vector<float> out(total);
    double inEnergy = 0;
    const std::vector<float> silence(Block, 0.0f);
    for (int at = 0; at < total; at += Block) {
        o->Upsample(silence.data(), Block);
        float* h = o->GetHighRateOutput();
        for (int i = 0; i < Block * c.factor; ++i)
            h[i] = float(sweep.At(double(at) * c.factor + i));
        inEnergy += Energy(h, size_t(Block) * c.factor);
        o->Downsample(out.data() + at, Block, false);
    }
    const double inPower = inEnergy / (double(total) * c.factor);
    const double outPower = Energy(out.data(), out.size()) / double(total);
    return Decibels(inPower / outPower);
}

// A host-rate sweep up to 0.45 x the host rate, up-sampled: its energy at or above 0.55 x the host
// rate against all of it.
double UpRejection(const Case& c) {
    auto o = std::make_unique<ZOversampler>();
    Prepare(*o, c.kind, c.factor, HostRate);
    const Sweep sweep{20.0, 0.45 * HostRate, double(HostRate), double(SweepLength), double(Fade)};
    const int total = SweepLength + Margin;
    const std::vector<float> in = sweep.Render(total);
    std::vector<float> high(size_t(total) * c.factor);
    for (int at = 0; at < total; at += Block) {
        o->Upsample(in.data() + at, Block);
        std::copy(o->GetHighRateInput(), o->GetHighRateInput() + Block * c.factor,
                  high.begin() + ptrdiff_t(at) * c.factor);
    }
    return -Decibels(EnergyShareAbove(high, double(HostRate) * c.factor, 0.55 * HostRate));
}

} // namespace

TEST(OversamplingAliasing, RejectionPerFilterAndFactor) {
    std::printf("%-14s %12s %12s\n", "filter", "down (dB)", "up (dB)");
    // The minimum for the filters in use: 100 dB for FIR filters, 30 dB for the IIR cascade.
    for (const Case& c : kCases) {
        SCOPED_TRACE(Label(c));
        const double down = DownRejection(c);
        const double up = UpRejection(c);
        std::printf("%-14s %12.1f %12.1f%s\n", Label(c).c_str(), down, up,
                    OnTheRoad(c) ? "" : "   (not picked at this rate)");
        testing::Test::RecordProperty(Label(c) + " down", std::to_string(down));
        testing::Test::RecordProperty(Label(c) + " up", std::to_string(up));
        if (!OnTheRoad(c)) continue;
        const double minimum = c.kind == FilterKind::IIR ? 30.0 : 100.0;
        EXPECT_GE(down, minimum);
        EXPECT_GE(up, minimum);
    }
}
