/*
 * Renders one period of a waveform into a table that GetValue reads with interpolation: Normal
 * mode blends shapes, a drawn envelope, steps and a custom sample, Harmonics mode runs a series of
 * magnitudes and phases through an inverse FFT. The shape tables are built once per process and
 * shared by the generators; render buffers belong to the thread. Changes are flagged and rendered
 * later, a pending regeneration before the render that reads its series. UpdateWaveTable renders
 * under the lock, while RenderOutsideLock renders a per-thread copy and drops the result when a
 * newer change came in. Loading settings ends with a render.
 */
#include "shell/ZSignalGenerator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ZFormat.h"
#include "core/ZRandomState.h"
#include "core/ZTranslate.h"
#include "io/ZPitchDetectorFFT.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/objects/ZEnvelopeComputer.h"

namespace {

// Points in one period. The rendered table holds one more, index N repeating index 0, so that
// interpolation at the last point needs no wrap.
constexpr int32_t N = ZSignalGenerator::TableSize;
// Points in one step shape. BuildStepShapes divides the index by a fixed 1023, so this has to be
// 1024 for x to span exactly 0..1.
constexpr int32_t M = ZSignalGenerator::StepShapeSize;

// The shapes lie end to end in one block, shape i starting at i * N. Shape and Step do not check
// the index; GetShapeTable and GetStepShapeTable clamp it first.
struct ShapeLibrary {
    std::vector<float> shapes = std::vector<float>(size_t(ZSignalGenerator::ShapeCount) * N);
    std::vector<float> steps = std::vector<float>(size_t(ZSignalGenerator::StepShapeCount) * M);
    float* Shape(int32_t i) { return shapes.data() + size_t(i) * N; }
    float* Step(int32_t i) { return steps.data() + size_t(i) * M; }
};

// A function-local static, made zero-filled at first use. The contents come from InitShapeTables,
// so readers go through the getters that run it first.
ShapeLibrary& Library() {
    static ShapeLibrary library;
    return library;
}

// call_once holds other threads back until the tables are complete, so a reader cannot see a
// half-built shape.
std::once_flag libraryBuilt;

// Gives powers of |s| the sign of the sine back, which an even exponent would lose and a
// fractional one could not take from a negative base.
double Sign(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Computed for the first half, each half symmetric about its centre, the second half negated.
template <typename F>
void OddSymmetric(float* out, F rise) {
    for (int32_t i = 0; i < N / 2; ++i) {
        // k climbs to N/4 and falls again: with N = 8192, i = 2048 gives k = 2048 (the peak) and i
        // = 3072 gives 1024. Rise therefore sees 0..2048, and the shapes divide by 2048 to reach
        // 1.
        const int32_t k = i <= N / 4 ? i : N / 2 - i;
        out[i] = float(rise(k));
        out[i + N / 2] = -out[i];
    }
}

// RenderNormal blends neighbouring shapes for a fractional setting, and that setting is saved as a
// number. Inserting or reordering shapes would change how stored settings sound.
void BuildShapes(ShapeLibrary& lib) {
    const double twoPi = 2 * M_PI;
    OddSymmetric(lib.Shape(0), [](int32_t k) { return std::pow(k / 2048.0, 4); });
    OddSymmetric(lib.Shape(1), [](int32_t k) { return k / 2048.0; });
    for (int32_t i = 0; i < N; ++i) {
        const double s = std::sin(twoPi * i / N);
        const auto sk = [&](double k) { return std::sin(twoPi * k * i / N); };
        // The exponent bends the sine: above 1 narrows its peaks, below 1 flattens it towards a
        // square. For s = 0.5 the 8th power gives 0.0039, while the 0.2 of shape 10 gives 0.87.
        lib.Shape(2)[i] = float(Sign(s) * std::pow(std::fabs(s), 8));
        lib.Shape(3)[i] = float(Sign(s) * std::pow(std::fabs(s), 4));
        lib.Shape(4)[i] = float(Sign(s) * s * s);
        lib.Shape(5)[i] = float(s);
        const double harmonics = 0.5 * sk(1) + 0.3 * sk(2) + 0.1 * sk(4);
        lib.Shape(6)[i] = float(harmonics);
        lib.Shape(7)[i] = float(harmonics + 0.05 * sk(8) + 0.02 * sk(16));
        // Partials at 1.1 to 1.4 cycles do not close at the end of the period. The two fades below
        // bring the first and last 1024 points to 0, so that the wrap has no jump: i = 0 and i = N
        // - 1 give 0, i = 1023 gives the full value.
        double dis = 0.3 * sk(1) + 0.2 * sk(1.1) + 0.2 * sk(1.2) + 0.2 * sk(1.3) + 0.1 * sk(1.4);
        if (i < 1024) dis *= i / 1023.0;
        if (i >= N - 1024) dis *= (N - 1 - i) / 1023.0;
        lib.Shape(8)[i] = float(dis);
        lib.Shape(9)[i] = float(Sign(s) * std::sqrt(std::fabs(s)));
        lib.Shape(10)[i] = float(Sign(s) * std::pow(std::fabs(s), 0.2));
        lib.Shape(11)[i] = i < N / 2 ? 1.0f : -1.0f;
        // Shape 12 falls from 1 to 1/8192 and stays positive; shape 13 falls twice as fast,
        // through 0 at N/2 to nearly -1.
        lib.Shape(12)[i] = float(1 - double(i) / N);
        lib.Shape(13)[i] = float(1 - double(i) / (N / 2));
    }
    // The rectangle's two edges are ramps of 16 points.
    for (int32_t k = 0; k < 16; ++k) {
        // Overwrites the start of both halves written above, so it has to follow that loop. At k =
        // 15 the ramp reaches 1 and joins the flat part.
        lib.Shape(11)[k] = float(k / 15.0);
        lib.Shape(11)[N / 2 + k] = float(-k / 15.0);
    }
    // The noise starts from a fixed state, so it is the same in every process and a stored setting
    // sounds the same again. Bits 16..30 give 0..32767, mapped onto -1..1; the product wraps
    // modulo 2^32.
    uint32_t s = 0;
    for (int32_t i = 0; i < N; ++i) {
        s = s * 214013u + 2531011u;
        lib.Shape(14)[i] = float(((s >> 16) & 0x7fff) * 2.0 / 32767 - 1);
    }
    // A second fixed noise: the counter wraps modulo 2^32, and the remainder 0..999999 maps onto
    // -1..0.999998.
    uint32_t v = 0;
    for (int32_t i = 0; i < N; ++i) {
        lib.Shape(15)[i] = float(((v ^ 0xccdd1122u) % 1000000u) * 2e-6 - 1);
        v += 1111917978u;
    }
}

// Step shapes hold values in 0..1, which RenderSteps relies on for its output range. A mirrored
// shape is copied from its partner, so the partner has to be filled first.
void BuildStepShapes(ShapeLibrary& lib) {
    // f gets x = i / 1023, which is exactly 1 at the last point, and the raw index for a shape
    // that switches at a point.
    const auto fill = [&](int32_t index, auto f) {
        for (int32_t i = 0; i < M; ++i)
            lib.Step(index)[i] = float(f(i / 1023.0, i));
    };
    const auto backwards = [&](int32_t index, int32_t partner) {
        for (int32_t i = 0; i < M; ++i)
            lib.Step(index)[i] = lib.Step(partner)[M - 1 - i];
    };
    fill(0, [](double, int32_t) { return 1.0; });
    fill(1, [](double x, int32_t) { return x; });
    fill(3, [](double x, int32_t) { return x * x; });
    fill(5, [](double x, int32_t) { return std::pow(x, 4); });
    fill(7, [](double x, int32_t) { return std::sqrt(x); });
    fill(9, [](double x, int32_t) { return std::pow(x, 0.25); });
    fill(11, [](double x, int32_t) { return 0.5 + 0.5 * std::sin(M_PI * x - M_PI / 2); });
    fill(13, [](double x, int32_t) { return std::pow(0.5 + 0.5 * std::cos(M_PI * x - M_PI / 2), 8); });
    fill(15, [](double, int32_t i) { return i < 512 ? 0.0 : 1.0; });
    // Fills 2, 4 .. 16 from 1, 3 .. 15 read back to front; shape 2, for example, falls as 1 - x
    // from the rise of shape 1.
    for (int32_t up = 1; up <= 15; up += 2)
        backwards(up + 1, up);
    fill(17, [](double x, int32_t) { return 1 - std::fabs(2 * x - 1); });
    fill(18, [](double x, int32_t) { return std::fabs(2 * x - 1); });
    fill(19, [](double x, int32_t) { return 0.5 + 0.5 * std::sin(2 * M_PI * x - M_PI / 2); });
    fill(20, [](double x, int32_t) { return 0.5 - 0.5 * std::sin(2 * M_PI * x - M_PI / 2); });
    // The two sets use reciprocal exponents (1.6 and 1 / 1.6 = 0.625), so one bends its ramps down
    // and the other up. They take 21..24 and 25..28, with their mirrors at 29..32 and 33..36.
    for (int32_t set = 0; set < 2; ++set) {
        const double e = set == 0 ? 1.6 : 0.625;
        const int32_t first = set == 0 ? 21 : 25;
        fill(first, [e](double x, int32_t) { return std::pow(x, e); });
        for (int32_t k = 2; k <= 4; ++k)
            fill(first + k - 1, [e, k](double x, int32_t) {
                // f restarts k times within the step while the last factor lets the repeats grow.
                // With k = 2 and e = 1.6, x = 0.75 gives f = 0.5 and 0.33 * 0.95 = 0.31. At x = 1
                // k * x is whole, so the last point is 0.
                const double f = k * x - std::floor(k * x);
                return std::pow(f, e) * (0.8 + 0.2 * x);
            });
        for (int32_t k = 0; k < 4; ++k)
            backwards(first + 8 + k, first + k);
    }
}

// Process-wide state behind NextSeed, shared by the generators. A separate flag tells whether it
// was set, since 0 is a valid seed.
std::atomic<uint64_t> seed64{0};
std::atomic<bool> seed64Set{false};

// The first use takes the start value from ZRandomSeeds.second unless SetSeed came before. The
// seed is stored ahead of the flag, so a thread that sees the flag also sees a seed.
uint64_t CurrentSeed() {
    if (!seed64Set.load()) {
        seed64.store(ZRandomSeeds.second);
        seed64Set.store(true);
    }
    return seed64.load();
}

// One number of the process-wide 32-bit generator: (s >> 16) & 0x7fff.
int32_t Draw() {
    return int32_t((ZRandomState::Step() >> 16) & 0x7fff);
}
// Both ends are reachable: 0 gives 0 and 32767 gives exactly 1.
double DrawUnit() {
    return Draw() / 32767.0;
}

} // namespace

// SaveSettings writes these names and LoadSettings compares against them, so a changed text for
// Harmonics would make stored harmonics items load as Normal. An unknown mode gives an empty
// string.
ZString ZSignalGenerator::GetModeName(int32_t mode) {
    if (mode == Normal) return ZString("Normal");
    if (mode == Harmonics) return ZString("Harmonics");
    return ZString();
}

void ZSignalGenerator::InitShapeTables() {
    std::call_once(libraryBuilt, [] {
        BuildShapes(Library());
        BuildStepShapes(Library());
    });
}

// The clamp also serves RenderNormal, which asks for the shape after the current one: one past the
// last yields the last shape again.
const float* ZSignalGenerator::GetShapeTable(int32_t i) {
    InitShapeTables();
    return Library().Shape(std::clamp(i, 0, ShapeCount - 1));
}

const float* ZSignalGenerator::GetStepShapeTable(int32_t i) {
    InitShapeTables();
    return Library().Step(std::clamp(i, 0, StepShapeCount - 1));
}

// Divides the period into n steps and writes value times depth, bent by the step's shape. The
// output is scaled by depth already, which RenderNormal has to allow for when it blends.
void ZSignalGenerator::RenderSteps(float* destination, const float* values, const uint8_t* types, int32_t n,
                                   double depth, bool bipolar) {
    n = std::clamp(n, 1, MaxSteps);
    for (int32_t k = 0; k < n; ++k) {
        // Neighbouring steps compute their common border by the same formula, so no point is
        // skipped or written twice. With N = 8192 and n = 3 the steps are 0..2730, 2730..5461 and
        // 5461..8192, the end excluded.
        const int32_t begin = int32_t(int64_t(N) * k / n), end = int32_t(int64_t(N) * (k + 1) / n);
        const int32_t m = end - begin;
        const double f = values[k] * depth;
        // A type outside the library, as a stored preset may hold, falls back to the flat shape 0.
        const int32_t type = types[k] < StepShapeCount ? types[k] : 0;
        float* out = destination + begin;
        if (type == 0) {
            std::fill(out, out + m, float(f));
            continue;
        }
        const float* shape = GetStepShapeTable(type);
        for (int32_t j = 0; j < m; ++j) {
            // Picks the nearest earlier shape point without interpolating: for m = 2731, j = 2730
            // reads index 1023, so the index stays below M.
            const double s = shape[int64_t(j) * M / m];
            // Bipolar shapes run from -1 up to the step's value, the others from 0. With f = 0.5
            // and s = 0.5 that is 1.5 * 0.5 - 1 = -0.25 against 0.25.
            out[j] = float(bipolar ? (f + 1) * s - 1 : f * s);
        }
    }
}

// Below 1 the amount nudges the current settings and keeps the seed; from 1 on the settings are
// redrawn, seed included. SamplePosition is left alone in both cases.
void ZSignalGenerator::RandomizeHarmonics(ZSignalGeneratorSample& h, double a) {
    if (a < 1) {
        struct Setting {
            double* value;
            double lo;
        };
        // The order decides which draw goes to which setting, so rearranging it changes the
        // outcome for a given state of the random generator.
        const Setting settings[] = {
            {&h.Harmonicity, -1}, {&h.Slope, -1},     {&h.Fullness, 0}, {&h.FundamentalMinimum, 0},
            {&h.Sharpen, -1},     {&h.Noise, 0},      {&h.Clean, 0},    {&h.Compress, 0},
            {&h.Harmonize, 0},    {&h.SampleRatio, 0}};
        for (const Setting& s : settings) {
            // The offset lies between about -a and a, as the draw minus 16383 spans -16383..16384.
            // The clamp then uses the setting's own lower limit, -1 for the bipolar ones and 0 for
            // the others.
            const double moved = *s.value + a * (Draw() - 16383) / 16384.0;
            *s.value = std::clamp(moved, s.lo, 1.0);
        }
        return;
    }
    // The root favours high values and the square below favours low ones: a draw of 0.25 gives
    // harmonicity 0 instead of -0.5, and a draw of 0.5 gives slope -0.5 instead of 0.
    h.Harmonicity = 2 * std::sqrt(DrawUnit()) - 1;
    const double slope = DrawUnit();
    h.Slope = 2 * slope * slope - 1;
    h.Fullness = DrawUnit();
    h.FundamentalMinimum = std::sqrt(DrawUnit());
    h.Seed = NextSeed();
    // Each post-process setting is on for about half of the draws.
    const auto sometimes = [] { return DrawUnit() <= 0.5 ? DrawUnit() : 0.0; };
    h.Sharpen = 2 * sometimes() - 1;
    h.Noise = sometimes();
    h.Clean = sometimes();
    h.Compress = sometimes();
    h.Harmonize = sometimes();
    h.SampleRatio = sometimes();
}

// Advances the sequence modulo 2^64 and returns the new state itself as the seed. GetSeed reads
// the state without moving it.
uint64_t ZSignalGenerator::NextSeed() {
    const uint64_t next = CurrentSeed() * 214013ull + 2531011ull;
    seed64.store(next);
    return next;
}

// Makes the seeds that follow repeatable: after SetSeed(0) the next one is 2531011. The value is
// stored before the flag for the same reason as in CurrentSeed.
void ZSignalGenerator::SetSeed(uint64_t seed) {
    seed64.store(seed);
    seed64Set.store(true);
}

uint64_t ZSignalGenerator::GetSeed() {
    return CurrentSeed();
}

void ZSignalGenerator::LoadStepPreset(ZXmlItem& item, float* stepValues, int32_t& stepItemCount,
                                      uint8_t* stepTypes) {
    // GetAttribute without a name reads the attribute that HasAttribute has just found, so no
    // other lookup may come between the two. A missing count keeps the caller's.
    if (item.HasAttribute("Count")) {
        // A preset's count sizes the shape load below: kept within the 32 steps.
        const int64_t count = ZString::ToInt64(item.GetAttribute());
        stepItemCount = int32_t(std::clamp<int64_t>(count, 1, MaxSteps));
    }
    const ZStoreArchive archive(ZStoreArchive::Load, &item);
    archive.StoreFloatArray32(stepValues, "Item", 0);
    if (stepTypes) archive.StoreByteArray(stepTypes, std::clamp(stepItemCount, 1, MaxSteps), "Types", 0, 0);
}

double ZSignalGenerator::GetValue(double phase) const {
    // Phases outside 0..1 wrap into the cycle first (so no phase, however large, reaches past
    // the table); a phase that is not a number reads the start.
    const double p = std::isfinite(phase) ? (phase - std::floor(phase)) * N : 0;
    const double whole = std::floor(p);
    const double t = p - whole;
    // A tiny negative phase can round up to a whole cycle: -1e-20 minus its floor is exactly 1, so
    // p is N. The remainder turns that into index 0.
    int64_t i = int64_t(std::fmod(whole, double(N)));
    if (i < 0) i += N;
    // For i = N - 1 this reads table[N], the closing point that UpdateWaveTable keeps equal to
    // table[0].
    return table[i] * (1 - t) + t * table[i + 1];
}

// Stretches or shrinks p points onto count points, the first and last kept exactly. Three points
// onto five are read at 0, 0.5, 1, 1.5 and 2. Nothing is written when either count is 0 or less.
void ZResampleLinear(float* destination, int32_t count, const float* source, int32_t p) {
    if (count <= 0 || p <= 0) return;
    if (p == 1 || count == 1) {
        std::fill(destination, destination + count, source[0]);
        return;
    }
    if (count == p) {
        std::copy(source, source + p, destination);
        return;
    }
    const float first = source[0], last = source[p - 1];
    const double step = double(p - 1) / (count - 1);
    // Shrinking in place reads ahead of the writes; growing in place needs the source kept.
    std::vector<float> kept;
    if (destination == source && count > p) {
        kept.assign(source, source + p);
        source = kept.data();
    }
    double t = 0;
    for (int32_t i = 1; i <= count - 2; ++i) {
        t += step;
        // The added-up t can drift to p - 1 through rounding; the limit keeps j + 1 inside the
        // source.
        const int32_t j = std::min(int32_t(t), p - 2);
        const double f = t - j;
        destination[i] = float((1 - f) * source[j] + f * source[j + 1]);
    }
    destination[0] = first;
    destination[count - 1] = last;
}

// Maps the lowest value to 0 and the highest to 1, so 2, 4, 6 become 0, 0.5, 1. A flat input is
// copied unchanged, since its range of 0 cannot be divided by.
void ZNormalize01(float* destination, const float* source, int32_t n) {
    if (n <= 0) return;
    const auto [lo, hi] = std::minmax_element(source, source + n);
    // Taken as values, because in place the loop overwrites the elements that lo and hi point to.
    const double mn = *lo, mx = *hi;
    if (mx - mn < 1e-20) {
        if (destination != source) std::copy(source, source + n, destination);
        return;
    }
    const double k = 1 / (mx - mn);
    for (int32_t i = 0; i < n; ++i)
        destination[i] = float((source[i] - mn) * k);
}

namespace {

// Depths within 0.00001 of 1 or 0 count as full or off, which lets RenderNormal leave out sources
// that would not be heard.
bool Full(double depth) {
    return depth >= 0.99999;
}
bool On(double depth) {
    return depth >= 0.00001;
}

// Linear interpolation of a period at position p, both neighbours taken modulo the period.
float ReadWrapped(const float* a, double p) {
    const double whole = std::floor(p);
    const double f = p - whole;
    // Negative positions wrap as well: -0.25 gives whole = -1 and f = 0.75, so the result is a
    // quarter of a[N - 1] and three quarters of a[0].
    int64_t j = int64_t(std::fmod(whole, double(N)));
    if (j < 0) j += N;
    const int64_t k = (j + 1) % N;
    return float((1 - f) * a[j] + f * a[k]);
}

ZEnvelope::Point FixedPoint(double x, double y, uint8_t extra) {
    ZEnvelope::Point p(x, y);
    p.flags |= extra;
    return p;
}

// The host parameters' order of the ten harmonics settings (the bipolar ones are 0, 1 and 5).
double* HarmonicsSetting(ZSignalGeneratorSample& h, int32_t i) {
    double* const fields[ZSignalGenerator::HarmonicsSettingCount] = {
        &h.Harmonicity, &h.Slope, &h.Fullness, &h.FundamentalMinimum, &h.SampleRatio,
        &h.Sharpen,     &h.Noise, &h.Clean,    &h.Compress,           &h.Harmonize};
    return fields[i];
}

} // namespace

// The settings are written after the manager has accepted the preset; when it declines, the
// generator's part never reaches the item.
bool ZPresetKindT<ZSignalGenerator>::Save(ZPresetManagerT<ZSignalGenerator>& manager,
                                          ZSignalGenerator& generator, ZXmlItem& item, int32_t count,
                                          ZControl* parent, bool noPrompt) {
    if (!manager.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
    generator.SaveSettings(item);
    return true;
}

// Reports success whatever the item holds, because LoadSettings keeps or resets the settings that
// are missing from it.
bool ZPresetKindT<ZSignalGenerator>::Load(ZPresetManagerT<ZSignalGenerator>&, ZSignalGenerator& generator,
                                          ZXmlItem& item, ZControl*) {
    generator.LoadSettings(item);
    return true;
}

ZSignalGeneratorTransformations::ZSignalGeneratorTransformations() {
    // This curve maps a position in 0..1 to a position, the amplitude curve a sample value in
    // -1..1 to a value. That is why the second one also needs its minima lowered to -1.
    Transform.points = {FixedPoint(0, 0, ZEnvelope::Point::FixedX),
                        FixedPoint(1, 1, ZEnvelope::Point::FixedX)};
    AmplitudeTransform.xMin = -1;
    AmplitudeTransform.yMin = -1;
    AmplitudeTransform.points = {FixedPoint(-1, -1, ZEnvelope::Point::FixedX),
                                 FixedPoint(1, 1, ZEnvelope::Point::FixedX)};
}

// SetDefaults ends with a render, so the shape tables, the envelope and the steps have to be in
// place before it is called.
ZSignalGenerator::ZSignalGenerator() : generation(NewGeneration()) {
    InitShapeTables();
    presets.name = ZString("ZSignalGenerator");
    presets.SetOwner(this);
    envelope.yMin = -1;
    const uint8_t fixed = ZEnvelope::Point::FixedX | ZEnvelope::Point::FixedY;
    envelope.points = {FixedPoint(0, 0, fixed), ZEnvelope::Point(0.25, 1), ZEnvelope::Point(0.75, -1),
                       FixedPoint(1, 0, fixed)};
    for (int32_t i = 0; i < StepCount; ++i)
        steps[i] = i % 2 ? -1.0f : 1.0f;
    SetDefaults();
    updateWaveTableCalls = 0; // counts the renders asked for after construction
}

// Makes the scratch copy of RenderOutsideLock: it asks for no Generation and renders nothing, as
// CopySettings fills in the settings before the first render.
ZSignalGenerator::ZSignalGenerator(BareTag) {
    presets.name = ZString("ZSignalGenerator");
    presets.SetOwner(this);
}

// The new generator gets a work record of its own. Assignment does not touch that record, so two
// generators do not share one.
ZSignalGenerator::ZSignalGenerator(const ZSignalGenerator& other) : generation(NewGeneration()) {
    presets.name = ZString("ZSignalGenerator");
    presets.SetOwner(this);
    *this = other;
}

// Copies the rendered table along with the settings, so no new render is needed. The work record,
// the presets member and the call counters stay the target's own.
ZSignalGenerator& ZSignalGenerator::operator=(const ZSignalGenerator& other) {
    if (this == &other) return *this;
    // The source's lock guards the copy, so that a render of it is never half read.
    ZSynchronizerGuard guard(other.lock);
    ratio = other.ratio;
    span = other.span;
    morph = other.morph;
    std::copy(other.table, other.table + TableSize + 1, table);
    CopySettings(other);
    analysedSample = other.analysedSample;
    analysisStatus = other.analysisStatus;
    hasPeriod = other.hasPeriod;
    periodRate = other.periodRate;
    std::copy(other.period, other.period + TableSize, period);
    return *this;
}

// Takes no lock itself: both callers hold the source's. The table, morph, ratio, span and the
// analysed period are left out, because RenderOutsideLock wants just what a render reads.
void ZSignalGenerator::CopySettings(const ZSignalGenerator& other) {
    mode = other.mode;
    shape = other.shape;
    length = other.length;
    cycles = other.cycles;
    envelope = other.envelope;
    customMorph = other.customMorph;
    hasCustomSample = other.hasCustomSample;
    std::copy(other.customSample, other.customSample + TableSize, customSample);
    customSampleDepth = other.customSampleDepth;
    smoothness = other.smoothness;
    // The smoother itself is not copied, so its width is derived again; smoothness 0.5 gives 128.
    smoother.SetWidth(smoothness * 256);
    std::copy(other.steps, other.steps + StepCount, steps);
    stepItemCount = other.stepItemCount;
    std::copy(other.stepShapes, other.stepShapes + StepCount, stepShapes);
    stepBaseLowest = other.stepBaseLowest;
    stepAmount = other.stepAmount;
    phase = other.phase;
    skew = other.skew;
    fullSkew = other.fullSkew;
    halve = other.halve;
    std::copy(other.shapeHarmonicLevels, other.shapeHarmonicLevels + ShapeHarmonicCount, shapeHarmonicLevels);
    std::copy(other.shapeHarmonicPhases, other.shapeHarmonicPhases + ShapeHarmonicCount, shapeHarmonicPhases);
    transformations = other.transformations;
    harmonics = other.harmonics;
    waveTableToRebuild = other.waveTableToRebuild;
    harmonicsToRegenerate = other.harmonicsToRegenerate;
    // The pointer is copied, so both generators use the same synchronizer until it is set anew, as
    // RenderOutsideLock does straight after copying.
    lock = other.lock;
}

// Turns the optional sources and operations off but keeps the shape, the drawn envelope, the step
// values and the transformation curves, ready for when their depth or switch is raised again.
void ZSignalGenerator::SetDefaults() {
    customMorph = 0;
    stepAmount = 0;
    customSampleDepth = 0;
    smoothness = 0;
    mode = Normal;
    stepBaseLowest = 1;
    hasCustomSample = 0;
    const uint64_t seed = NextSeed();
    harmonics = ZSignalGeneratorSample();
    // Set after the reset, which would overwrite it; the other harmonics settings take the
    // defaults of a new ZSignalGeneratorSample.
    harmonics.Seed = seed;
    phase = skew = fullSkew = halve = 0;
    std::fill(shapeHarmonicLevels, shapeHarmonicLevels + ShapeHarmonicCount, 0.0f);
    std::fill(shapeHarmonicPhases, shapeHarmonicPhases + ShapeHarmonicCount, 0.0f);
    transformations.TransformEnable = 0;
    transformations.AmplitudeTransformEnable = 0;
    UpdateWaveTable();
}

// Holds the lock for the whole render, so a caller that must not keep others waiting uses the
// OutsideLock variants instead.
void ZSignalGenerator::UpdateWaveTable() {
    ZSynchronizerGuard guard(lock);
    waveTableToRebuild = false;
    ++updateWaveTableCalls;
    if (mode == Normal)
        RenderNormal();
    else if (mode == Harmonics)
        RenderHarmonics();
    // Closes the period for GetValue, which interpolates from index N - 1 towards N. It has to
    // follow the render, which writes just the first N points.
    table[N] = table[0];
    // ratio is the cycles per unit of length and span the table points per cycle of it: 2 cycles
    // over length 1 give 2 and 4096. Both length and cycles have to be other than 0.
    ratio = cycles / length;
    span = N * length / cycles;
}

// A carries the period through the stages, B keeps the state before a stage that reads elsewhere
// in the period, and C holds the steps and later the transformation curve. The stages do not
// commute: blending, phase, skews, halving, harmonics, transformation, smoothing, scaling,
// amplitude curve.
void ZSignalGenerator::RenderNormal() {
    Work& work = GetWork();
    float* A = work.a;
    float* B = work.b;
    float* C = work.c;
    int32_t t = 0;
    // morph is a member, so the blend weight outlives the render and RenderOutsideLock can copy it
    // back.
    SplitIndexFraction(std::clamp(shape, 0.0, double(ShapeCount - 1)), t, morph);
    const float* s0 = GetShapeTable(t);
    const float* s1 = GetShapeTable(t + 1);
    const auto morphInto = [&](float* out) {
        for (int32_t i = 0; i < N; ++i)
            out[i] = float((1 - morph) * s0[i] + morph * s1[i]);
    };
    // A stored depth counts as 0 while there is no custom sample, so an old depth cannot blend in
    // unused data.
    const double E = customMorph, S = stepAmount, X = hasCustomSample ? customSampleDepth : 0;
    const auto drawnInto = [&](float* out) {
        ZEnvelopeComputer computer(envelope);
        computer.RenderFloat(out, 0, 1.0 / N, N);
    };
    const float* Q = customSample;

    // A fully mixed-in sample hides the other sources, so none of them is computed.
    if (Full(X)) {
        std::copy(Q, Q + N, A);
    } else {
        const float* T = nullptr;
        if (On(S)) {
            // Steps that make up the whole result go straight into A. Otherwise they wait in C,
            // because A and B are needed for the morph and the drawn curve.
            float* into = Full(S) && !On(X) ? A : C;
            RenderSteps(into, steps, stepShapes, stepItemCount, S, stepBaseLowest != 0);
            T = into;
        }
        if (On(S) && Full(S) && !On(X)) {
            // A holds the steps.
        } else if (Full(E) && !On(S) && !On(X)) {
            drawnInto(A);
        } else if (!On(E) && !On(S) && !On(X)) {
            morphInto(A);
        } else if (Full(E) && !On(X)) {
            // The steps arrive scaled by S, so they are added without a further weight: with flat
            // steps and S = 0.25 the result is 0.25 of the step value plus 0.75 of the drawn
            // curve.
            drawnInto(B);
            for (int32_t i = 0; i < N; ++i)
                A[i] = float(T[i] + (1 - S) * B[i]);
        } else {
            // From here the layers go on in a fixed order: morph, drawn curve, steps, sample, one
            // blended over the other. A layer that a full one above would cover is skipped.
            if (!Full(E) && !Full(S)) morphInto(A);
            if (On(E) && !Full(S)) {
                drawnInto(B);
                for (int32_t i = 0; i < N; ++i)
                    A[i] = float((1 - E) * A[i] + E * B[i]);
            }
            // The steps come scaled by S already, so they weigh S² here.
            if (On(S))
                for (int32_t i = 0; i < N; ++i)
                    A[i] = float((1 - S) * A[i] + S * T[i]);
            if (On(X))
                for (int32_t i = 0; i < N; ++i)
                    A[i] = float((1 - X) * A[i] + X * Q[i]);
        }
    }

    if (std::fabs(phase) > 1e-50) {
        // The shift is rounded to whole points. Phase 0.25 gives f = 2048 and A[2048] = B[0], so
        // the wave moves later; -0.25 gives -2048, taken as 6144. No shift and a full turn leave
        // the period as it is.
        int64_t f = int64_t(std::floor(phase * N + 0.5));
        if (f < 0) f += N;
        if (f >= 1 && f <= N - 1) {
            std::copy(A, A + N, B);
            for (int64_t i = 0; i < N; ++i)
                A[i] = B[((i - f) % N + N) % N];
        }
    }
    // Warps read the previous table at a position; positions outside the period wrap around.
    const auto warp = [&](auto position) {
        // The snapshot is needed because a warped position may lie before i, where A already holds
        // new values.
        std::copy(A, A + N, B);
        for (int32_t i = 0; i < N; ++i)
            A[i] = ReadWrapped(B, position(i));
    };
    if (skew != 0) {
        // The cubic's coefficients add up to 1 and it passes through 0.5 at x = 0.5, so both ends
        // and the middle stay put while the points between move. For skew = 1, u = 3, a = 4 and b
        // = -6, and x = 0.25 reads position 0.4375.
        const double u = std::pow(3.0, skew), a = 2 * (u - 1), b = 3 * (1 - u);
        warp([&](int32_t i) {
            const double x = i / double(N - 1);
            return ((a * x + b) * x + u) * x * (N - 1);
        });
    }
    if (fullSkew != 0) {
        // The exponent runs from 1 to 10 as |fullSkew| goes from 0 to 1. At fullSkew = 1, x = 0.5
        // reads position 0.001, so the start of the period is stretched over most of it; -1
        // mirrors this and reads 0.999.
        const double e = std::pow(10.0, std::fabs(fullSkew));
        warp([&](int32_t i) {
            const double x = i / double(N - 1);
            return (fullSkew > 0 ? std::pow(x, e) : 1 - std::pow(1 - x, e)) * (N - 1);
        });
    }
    if (halve != 0) {
        // Moves the border between the two halves: halve = 1 gives f = -4094, so the first half is
        // stretched over 8190 points and the second squeezed into 2; -1 does the opposite.
        const int32_t f = int32_t(halve * -4094);
        // The middle stays inside the period whatever a stored value says.
        const int32_t e = std::clamp(N / 2 - f, 1, N - 1);
        if (f != 0) {
            std::copy(A, A + N, B);
            ZResampleLinear(A, e, B, N / 2);
            ZResampleLinear(A + e, N - e, B + N / 2, N / 2);
        }
    }
    bool anyHarmonic = false;
    for (float level : shapeHarmonicLevels)
        anyHarmonic |= level != 0;
    if (anyHarmonic) {
        // Harmonics are read from this snapshot, so one that was just added is not repeated by the
        // next.
        std::copy(A, A + N, B);
        for (int32_t n = 2; n <= 8; ++n) {
            const double a = shapeHarmonicLevels[n - 2];
            if (a == 0) continue;
            // Brings the phase into 0..1, so -0.25 becomes 0.75 and the indices below cannot turn
            // negative.
            double p = std::fmod(double(shapeHarmonicPhases[n - 2]), 1.0);
            if (p < 0) p += 1;
            if (p == 0) {
                for (int64_t i = 0; i < N; ++i)
                    A[i] += float(a * B[(n * i) % N]);
            } else {
                // The offset is added after n * i, so the phase counts in cycles of the harmonic
                // itself: 0.5 shifts it by half of its own cycle.
                const double w = p * N;
                const int64_t g = int64_t(w);
                const double d = w - g;
                for (int64_t i = 0; i < N; ++i)
                    A[i] += float(a * ((1 - d) * B[(g + n * i) % N] + d * B[(g + n * i + 1) % N]));
            }
        }
    }
    if (transformations.TransformEnable) {
        // The steps in C have been blended in by now, so the buffer is free. The curve's output
        // times N is the position to read, and an output of 1 wraps round to the first point.
        ZEnvelopeComputer curve(transformations.Transform);
        for (int32_t i = 0; i < N; ++i)
            C[i] = float(curve.GetValue(i / double(N - 1)));
        warp([&](int32_t i) { return double(N) * C[i]; });
    }
    if (smoothness != 0) {
        smoother.SetWidth(smoothness * 256);
        // Circular, so the smoothing runs across the wrap and the period still joins up.
        smoother.ProcessCircular(A, A, N, true);
    }
    // The floor of 0.1 limits the gain to 10: a period with peak 0.05 ends at 0.5, and a silent
    // one is not divided by 0.
    double peak = 0.1;
    for (int32_t i = 0; i < N; ++i)
        peak = std::max(peak, double(std::fabs(A[i])));
    for (int32_t i = 0; i < N; ++i)
        table[i] = float(A[i] / peak);
    // Comes after the scaling because the curve expects samples in -1..1. The result is not scaled
    // again, so the curve also sets the final level.
    if (transformations.AmplitudeTransformEnable) {
        ZEnvelopeComputer curve(transformations.AmplitudeTransform);
        for (int32_t i = 0; i < N; ++i) {
            // Successive sample values jump up and down, unlike the rising positions of the other
            // curve, so the computer is placed anew for each point.
            curve.Seek(table[i]);
            table[i] = float(curve.GetValue(table[i]));
        }
    }
}

// The series holds square roots of magnitudes, hence the m * m. Harmonic k + 1 goes to the value
// pair at 2 * (k + 1), and the first pair stays 0. Phase 0 gives the pair (0, -m * m), a sine,
// which matches the quarter turn that HarmonicsOfPeriod adds.
void ZSignalGenerator::RenderHarmonics() {
    float* spectrum = GetWork().a;
    std::fill(spectrum, spectrum + N, 0.0f);
    const int32_t count = std::clamp(harmonics.Count, 0, ZSignalGeneratorSample::MaxCount);
    for (int32_t k = 0; k < count; ++k) {
        const double m = harmonics.Magnitudes[k], w = 2 * M_PI * harmonics.Phases[k];
        spectrum[2 * (k + 1)] = float(m * m * std::sin(w));
        spectrum[2 * (k + 1) + 1] = float(-m * m * std::cos(w));
    }
    GetWork().fft.Inverse(spectrum);
    double peak = 0;
    for (int32_t i = 0; i < N; ++i)
        peak = std::max(peak, double(std::fabs(spectrum[i])));
    // Scales the peak to 1; a series without sound is left as it is instead of having its rounding
    // noise blown up.
    const double scale = peak > 1e-10 ? 1 / peak : 1;
    for (int32_t i = 0; i < N; ++i)
        table[i] = float(spectrum[i] * scale);
}

// waveTableToRebuild alone decides whether anything happens, so whoever sets harmonicsToRegenerate
// has to set it too. The regeneration goes first, as the render reads the new series.
bool ZSignalGenerator::ApplyPendingChanges() {
    if (!waveTableToRebuild) return false;
    if (harmonicsToRegenerate) RegenerateHarmonics();
    UpdateWaveTable();
    return true;
}

// The first call on a thread allocates and sets up the transform; later calls reuse both. Renders
// and SetHarmonicsFromWave share these buffers, so nothing may be expected to survive in them
// across a render.
ZSignalGenerator::Work& ZSignalGenerator::GetWork() {
    thread_local std::unique_ptr<Work> work;
    if (!work) {
        work.reset(new Work());
        work->fft.Init(TableSize);
    }
    return *work;
}

// Answers true when a new table was put in place, false when nothing was pending or the render was
// overtaken by a newer change.
bool ZSignalGenerator::UpdateIfChangedOutsideLock(ZSynchronizer* writeLock) {
    return RenderOutsideLock(writeLock, false);
}

void ZSignalGenerator::UpdateWaveTableOutsideLock() {
    RenderOutsideLock(nullptr, true);
}

bool ZSignalGenerator::RenderOutsideLock(ZSynchronizer* writeLock, bool always) {
    // The lock the writers take; the member itself is set under it.
    ZSynchronizer* const guarded = writeLock ? writeLock : lock;
    // One copy per rendering thread, made before the lock is first taken: neither the allocation
    // nor the transform's set-up ever happens under it.
    thread_local std::unique_ptr<ZSignalGenerator> scratch;
    if (!scratch) scratch.reset(new ZSignalGenerator(BareTag{}));
    ZSignalGenerator* copy = scratch.get();
    {
        ZSynchronizerGuard guard(guarded);
        // Tested under the lock that the writers take, so a change cannot slip in between the test
        // and the copy of the settings.
        if (!waveTableToRebuild && !always) return false;
        // Has to run before CopySettings, or the copy would render the old series.
        if (harmonicsToRegenerate) RegenerateHarmonics();
        // The settings only: the table is the render's to write.
        copy->CopySettings(*this);
        waveTableToRebuild = false;
    }
    // The copy renders under its own lock.
    copy->lock = &copy->ownLock;
    copy->UpdateWaveTable();
    ZSynchronizerGuard guard(guarded);
    // The flag was cleared with the copy, so finding it set means that a change came in during the
    // render. The outdated table is dropped and the flag stays for the next call.
    if (waveTableToRebuild) return false;
    std::copy(copy->table, copy->table + TableSize + 1, table);
    morph = copy->morph;
    ratio = copy->ratio;
    span = copy->span;
    ++updateWaveTableCalls;
    return true;
}

namespace {

// The magnitudes (square roots of the bin magnitudes 1..256, mapped onto 0..1) and phases (in
// cycles, 0 where the magnitude is at most 0.001) of one period of 8192 points. spectrum is a
// work buffer of 8192 floats.
void HarmonicsOfPeriod(const float* wave, float* spectrum, ZFFTSpec& fft, float* magnitudes, float* phases) {
    std::copy(wave, wave + N, spectrum);
    fft.Forward(spectrum);
    for (int32_t i = 0; i < N; ++i)
        spectrum[i] += 1e-15f;
    constexpr int32_t K = ZSignalGeneratorSample::MaxCount;
    double roots[K], angles[K];
    double lo = 1e300, hi = -1e300;
    for (int32_t k = 0; k < K; ++k) {
        const double re = spectrum[2 * (k + 1)], im = spectrum[2 * (k + 1) + 1];
        // Two roots: the inner one gives the bin's magnitude, the outer one the stored form that
        // RenderHarmonics squares again.
        roots[k] = std::sqrt(std::sqrt(re * re + im * im));
        angles[k] = std::atan2(im, re);
        lo = std::min(lo, roots[k]);
        hi = std::max(hi, roots[k]);
    }
    // Equal magnitudes are kept as they are, since their range of 0 cannot be divided by.
    // Otherwise roots 2, 1, 0 become 1, 0.5, 0, which render as 1, 0.25, 0: the ratio of 4 to 1
    // survives, the overall level does not.
    const bool spread = hi - lo > 1e-20;
    for (int32_t k = 0; k < K; ++k) {
        const double m = spread ? (roots[k] - lo) / (hi - lo) : roots[k];
        magnitudes[k] = float(m);
        double p = 0;
        if (m > 0.001) {
            // The quarter turn makes a sine phase 0, and the added full turn keeps fmod's argument
            // positive. An angle of -pi gives 1.5 pi, thus 0.75.
            p = std::fmod(angles[k] + M_PI / 2 + 2 * M_PI, 2 * M_PI) / (2 * M_PI);
            // A phase just short of a whole cycle is 0 within rounding, and is stored as 0 rather
            // than as nearly 1.
            if (p >= 0.99999) p = 0;
        }
        phases[k] = float(p);
    }
}

} // namespace

void ZSignalGenerator::SetHarmonicsFromWave(const float* wave) {
    // The period is copied under the lock (it may be this generator's own table, which renders
    // write), analysed outside it into buffers of this thread, and the result goes in under it;
    // the table then renders outside the lock too, so a block waits only for the copies.
    constexpr int32_t K = ZSignalGeneratorSample::MaxCount;
    Work& work = GetWork();
    {
        ZSynchronizerGuard guard(lock);
        std::copy(wave, wave + N, work.b);
    }
    float magnitudes[K], phases[K];
    HarmonicsOfPeriod(work.b, work.c, work.fft, magnitudes, phases);
    {
        ZSynchronizerGuard guard(lock);
        std::copy(magnitudes, magnitudes + K, harmonics.Magnitudes);
        std::copy(phases, phases + K, harmonics.Phases);
        mode = Harmonics;
    }
    // Renders unconditionally, as nothing here raises waveTableToRebuild.
    UpdateWaveTableOutsideLock();
}

// Fills the entries past stepItemCount too. It neither renders nor raises a flag; that is left to
// the caller.
void ZSignalGenerator::FillStepValues(float value) {
    std::fill(steps, steps + StepCount, value);
}

void ZSignalGenerator::RandomizeHarmonics(double amount) {
    RandomizeHarmonics(harmonics, amount);
    ++randomizeHarmonicsCalls;
}

// Hands out the setting itself, so a caller can write through it; writing raises no flag. An index
// outside the list is moved to its nearest end.
double& ZSignalGenerator::HarmonicsSetting(int32_t i) {
    return *::HarmonicsSetting(harmonics, std::clamp(i, 0, HarmonicsSettingCount - 1));
}

double ZSignalGenerator::HarmonicsSetting(int32_t i) const {
    return *::HarmonicsSetting(const_cast<ZSignalGeneratorSample&>(harmonics),
                               std::clamp(i, 0, HarmonicsSettingCount - 1));
}

void ZSignalGenerator::RegenerateHarmonics() {
    // Cleared before the work, so a request that arrives while the series is being computed stays
    // pending.
    harmonicsToRegenerate = false;
    ++regenerateHarmonicsCalls;
    GenerateHarmonics();
}

namespace {

// The pitch detector of the analysis, restarted for every call as a new one would be.
class AnalysisDetector : public ZPitchDetectorFFT {
public:
    AnalysisDetector() {
        SetPitchRange(20, 2000);
        Configure();
        // One frame now, so that the transform is planned here and never on the audio thread.
        const std::vector<float> silence(size_t(GetFFTSize()), 0.0f);
        Write(silence.data(), GetFFTSize());
    }
    void Restart(int32_t sampleRate) {
        SetPitchRange(20, 2000);
        Initialize(sampleRate);
        SetFillCount(0);
    }
};

// A setting within its range; one that is not a number takes its reset value.
double Within(double value, double lo, double hi, double reset) {
    // std::clamp would pass a NaN through, as its comparisons with one are false, so finiteness is
    // tested first. Infinities take the reset value as well.
    return std::isfinite(value) ? std::clamp(value, lo, hi) : reset;
}

// The generation's 64-bit sequence: s = s * 214013 + 2531011, read as s / 2^64.
struct SeedSequence {
    uint64_t s;
    // Leaves its state in s, so the post-process carries on where the generation stopped. The
    // largest states round up to exactly 1.
    double Next() {
        s = s * 214013ull + 2531011ull;
        return double(s) * 0x1p-64;
    }
};

// The weight of each semitone class above the fundamental.
constexpr double IntervalWeights[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// Rates harmonic n by its interval above the fundamental. For n = 3, Z is 19.02 semitones, class 7
// with weight 0.8, and the small mistuning leaves J at about 0.798. For n = 11, 41.51 lies nearly
// halfway between semitones, and the penalty of 0.95 takes J to 0.
double HarmonicityFactor(int32_t n, double K) {
    const double Z = 12 * std::log(double(n)) / std::log(2.0);
    const double h = std::floor(Z + 0.5);
    const double d = 2 * (Z - h);
    const double J = std::max(0.0, IntervalWeights[int64_t(h) % 12] - d * d);
    // The pieces join without a jump: K = 1 gives J to the 5th, 0.5 gives J, 0 gives 1 for any
    // harmonic, -0.5 gives 1 - J and -1 its 5th power. Negative settings thus favour the dissonant
    // harmonics.
    if (K >= 0.5) return std::pow(J, 8 * (K - 0.5) + 1);
    if (K >= 0) return (1 - 2 * K) + 2 * K * J;
    if (K > -0.5) return 1 + 2 * K * J;
    return std::pow(1 - J, 8 * (-K - 0.5) + 1);
}

} // namespace

// The first frame the analysis reads: the start stays inside the sample, whatever the position
// says.
int64_t StartFrame(int32_t count, double position) {
    // Leaves two periods of N frames after the start where the sample has them: 20000 frames at
    // position 0.5 start at 3616, not 10000, and 10000 frames start at 0. Analyse computes its
    // start by the same rule; the cache key is right only while the two agree.
    const int64_t byPosition = int64_t(position * count);
    return std::clamp<int64_t>(std::min<int64_t>(int64_t(count) - 2 * N, byPosition), 0,
                               std::max(count - 1, 0));
}

// Everything one generation works on: made with the generator, reused by every call.
struct ZSignalGenerator::Generation {
    static constexpr int32_t K = ZSignalGeneratorSample::MaxCount;
    // The settings as one call uses them.
    struct Settings {
        double harmonicity, slope, fullness, fundamentalMinimum, sampleRatio, samplePosition;
        double sharpen, noise, clean, compress, harmonize;
        uint64_t seed;
    };

    Generation() { fft.Init(N); }

    // Sanitised copies of the generator's settings and series.
    void Take(const ZSignalGeneratorSample& h) {
        // Reads the generator's live settings, so the caller holds its lock. After this the
        // generation works on the copies and needs the lock no more.
        settings.harmonicity = Within(h.Harmonicity, -1, 1, 0.5);
        settings.slope = Within(h.Slope, -1, 1, -0.5);
        settings.fullness = Within(h.Fullness, 0, 1, 0.5);
        settings.fundamentalMinimum = Within(h.FundamentalMinimum, 0, 1, 0.75);
        settings.sampleRatio = Within(h.SampleRatio, 0, 1, 1);
        settings.samplePosition = Within(h.SamplePosition, 0, 1, 0.2);
        settings.sharpen = Within(h.Sharpen, -1, 1, 0);
        settings.noise = Within(h.Noise, 0, 1, 0);
        settings.clean = Within(h.Clean, 0, 1, 0);
        settings.compress = Within(h.Compress, 0, 1, 0);
        settings.harmonize = Within(h.Harmonize, 0, 1, 0);
        settings.seed = h.Seed;
        std::copy(h.Magnitudes, h.Magnitudes + K, magnitudes);
        std::copy(h.Phases, h.Phases + K, phases);
    }

    // One period of the sample cut, stretched onto `period` and analysed into the series; the
    // outcome in `status`. False when there is no usable period.
    bool Analyse(const ZAudioSample* sample);
    // Analyse through the cache: the analysis of one sample depends only on the sample, its
    // start frame and its rate, so a repeated one (every small change of a setting) is copied.
    bool AnalyseCached(const std::shared_ptr<const ZAudioSample>& sample);
    void Generate(double m, SeedSequence& random);

    AnalysisDetector detector;
    ZFFTSpec fft;
    Settings settings{};
    // Frames from the start frame on, silence past the sample's end: the crossing search and
    // the period read at most 2 * 8192 + 1 of them.
    float window[2 * N + 2] = {};
    float period[N] = {};
    float spectrum[N] = {};
    float magnitudes[K] = {};
    float phases[K] = {};
    int32_t rate = 0;
    AnalysisStatus status;

    // The last analysis of a sample: what it read and what it gave.
    struct Cached {
        // Held weakly, so the cache does not keep a replaced sample in memory.
        std::weak_ptr<const ZAudioSample> sample; // expired or other: no hit
        // Start frames are never negative, so an unused cache matches no request.
        int64_t start = -1;
        int32_t rate = 0;
        bool analysed = false;
        float magnitudes[K] = {};
        float phases[K] = {};
        float period[N] = {};
        AnalysisStatus status;
    } cached;
    int64_t cacheHits = 0;
};

// Defined after the struct because delete needs the complete type.
void ZSignalGenerator::GenerationDeleter::operator()(Generation* g) const {
    delete g;
}

ZSignalGenerator::Generation* ZSignalGenerator::NewGeneration() {
    return new Generation();
}

bool ZSignalGenerator::Generation::Analyse(const ZAudioSample* sample) {
    const int32_t count =
        sample && sample->GetChannelCount() >= 1 && sample->GetData(0) ? sample->GetFrameCount() : 0;
    // Less than one table length of frames is treated like no sample at all.
    if (count < N) {
        status = {AnalysisStatus::NotLoaded, 0, 0};
        return false;
    }
    rate = sample->GetSampleRate();
    const float* x = sample->GetData(0);
    // The start stays inside the sample, whatever the position says.
    const int64_t byPosition = int64_t(settings.samplePosition * count);
    const int64_t start =
        std::clamp<int64_t>(std::min<int64_t>(int64_t(count) - 2 * N, byPosition), 0, count - 1);
    const int64_t available = count - start;
    if (rate > 0) {
        detector.Restart(rate);
        // Feeds the detector about a second, but at least N frames and no more than there are: at
        // rate 44100 with 20000 frames left it gets 20000, at rate 4000 it gets 8192.
        const int64_t fed =
            std::min<int64_t>(std::max<int64_t>(N, std::min<int64_t>(rate, available)), available);
        detector.Write(x + start, int32_t(fed));
    }
    const double pitch = rate > 0 ? detector.GetPitch() : 0;
    // Written as a negated comparison so that a pitch that is not a number is refused as well.
    if (!(pitch > 10)) {
        status = {AnalysisStatus::NoPitch, 0, 0};
        return false;
    }
    // Rate 44100 and pitch 441 give 100 frames. The limit of N keeps a very low pitch at a high
    // rate inside the window.
    const int32_t periodLength = int32_t(std::min(double(N), std::floor(rate / pitch)));
    const int64_t inside = std::min<int64_t>(available, 2 * N + 2);
    std::copy(x + start, x + start + inside, window);
    std::fill(window + inside, window + 2 * N + 2, 0.0f);

    // The cut begins at the first rise through 0. Without one it begins at N, still inside the
    // window, which holds two periods and two spare frames.
    int32_t begin = N;
    for (int32_t i = 0; i < N; ++i)
        if (window[i] < 0 && window[i + 1] >= 0) {
            begin = i + 1;
            break;
        }
    const float* y = window + begin; // y[-1] is inside the window too
    // The cut ends at a rise through 0 too, searched from just before the expected length so that
    // a crossing slightly early is not missed. For a period of 100 the search starts at 98;
    // without a crossing N points are taken.
    int32_t points = N;
    for (int32_t j = std::max(periodLength - 2, 0); j < N; ++j)
        if (y[j - 1] < 0 && y[j] >= 0) {
            points = j + 1;
            break;
        }
    ZResampleLinear(period, N, y, points);
    HarmonicsOfPeriod(period, spectrum, fft, magnitudes, phases);
    status = {AnalysisStatus::Analysed, pitch, points};
    return true;
}

bool ZSignalGenerator::Generation::AnalyseCached(const std::shared_ptr<const ZAudioSample>& sample) {
    const ZAudioSample* s = sample.get();
    const int32_t count = s && s->GetChannelCount() >= 1 && s->GetData(0) ? s->GetFrameCount() : 0;
    if (count < N) return Analyse(s); // nothing to read: nothing worth keeping
    const int64_t start = StartFrame(count, settings.samplePosition);
    // An expired sample locks to null and cannot equal the one passed in, which has data at this
    // point. Position changes that lead to the same start frame still hit.
    if (cached.sample.lock() == sample && cached.start == start && cached.rate == s->GetSampleRate()) {
        ++cacheHits;
        rate = cached.rate;
        status = cached.status;
        // Failed analyses are remembered as well; they have a status but no series to copy.
        if (cached.analysed) {
            std::copy(cached.magnitudes, cached.magnitudes + K, magnitudes);
            std::copy(cached.phases, cached.phases + K, phases);
            std::copy(cached.period, cached.period + N, period);
        }
        return cached.analysed;
    }
    const bool analysed = Analyse(s);
    cached.sample = sample;
    cached.start = start;
    cached.rate = s->GetSampleRate();
    cached.analysed = analysed;
    cached.status = status;
    if (analysed) {
        std::copy(magnitudes, magnitudes + K, cached.magnitudes);
        std::copy(phases, phases + K, cached.phases);
        std::copy(period, period + N, cached.period);
    }
    return analysed;
}

// Blends a random series into the present one, m being the share of the random part.
void ZSignalGenerator::Generation::Generate(double m, SeedSequence& random) {
    const Settings& c = settings;
    // Sets how many harmonics survive the gate. Fullness 1 gives low = 0 and high = 1, so the gate
    // is the draw itself; fullness 0 gives -1000 and 201, and just draws above 0.83 open it, about
    // one in six.
    const double O = std::pow(1 - c.fullness, 10);
    const double low = -1000 * O, high = 200 * O + 1;
    const double e = 10 * c.slope * c.slope;
    const double G = 1 - m;
    float levels[K];
    // One draw for the fundamental, then two per harmonic, phase before gate. Adding, dropping or
    // swapping a draw would change the sound of stored seeds.
    levels[0] = float(c.fundamentalMinimum + random.Next() * (1 - c.fundamentalMinimum));
    phases[0] = float(phases[0] * G);
    for (int32_t i = 1; i < K; ++i) {
        phases[i] = float(m * random.Next() + G * phases[i]);
        const double F = HarmonicityFactor(i + 1, c.harmonicity);
        const double u = random.Next();
        const double gate = std::clamp((1 - u) * low + u * high, 0.0, 1.0);
        // A positive slope favours high harmonics, a negative one low ones, and slope 0 makes the
        // exponent 0 and the factor 1. Slope -0.5 gives e = 2.5, so i = 128 is weighted 0.5^2.5 =
        // 0.18.
        const double a = c.slope >= 0 ? i / 256.0 : 1 - i / 256.0;
        levels[i] = float(std::pow(a, e) * gate * F);
    }
    if (std::fabs(m - 1) < 1e-50)
        std::copy(levels, levels + K, magnitudes);
    else
        for (int32_t i = 0; i < K; ++i)
            magnitudes[i] = float((1 - m) * magnitudes[i] + m * levels[i]);
}

// Expects magnitudes in 0..1. The stages feed one another in this order, and the random state goes
// back through sequence.
void ZSignalGenerator::PostProcessHarmonics(float* magnitudes, double sharpen, double noise, double clean,
                                            double compress, double harmonize, uint64_t& sequence) {
    constexpr int32_t K = ZSignalGeneratorSample::MaxCount;
    SeedSequence random{sequence};
    bool processed = false;
    if (std::fabs(sharpen) >= 1e-50) {
        // The exponent runs from 1/4 to 4: a magnitude of 0.5 becomes 0.0625 at sharpen 1 and 0.84
        // at -1, while 1 stays 1.
        const double exponent = std::pow(4.0, sharpen);
        for (int32_t i = 0; i < K; ++i)
            magnitudes[i] = float(std::pow(double(magnitudes[i]), exponent));
        processed = true;
    }
    if (noise > 1e-5) {
        // Starts at the second harmonic, so the fundamental keeps its level.
        for (int32_t i = 1; i < K; ++i)
            magnitudes[i] = float(std::clamp(magnitudes[i] + noise * (2 * random.Next() - 1), 0.0, 1.0));
        processed = true;
    }
    if (clean > 1e-5) {
        // A ramp between 0.9 * clean and clean avoids a hard step. With clean 0.5, magnitudes up
        // to 0.45 become 0, 0.475 becomes 0.25, and 0.5 and above stay.
        const double lo = 0.9 * clean;
        for (int32_t i = 0; i < K; ++i) {
            float& x = magnitudes[i];
            if (x < lo)
                x = 0;
            else if (x < clean)
                x = float((x - lo) * clean / (clean - lo));
        }
        processed = true;
    }
    if (compress > 1e-5) {
        // Two straight lines meet at (t, 1 - t) and keep 0 and 1 in place. Compress 0.5 gives t =
        // 0.2505, so a magnitude of 0.2505 rises to 0.7495. t stays at 0.001 or more, so the
        // division holds.
        const double t = 0.5 - 0.499 * compress;
        for (int32_t i = 0; i < K; ++i) {
            const float x = magnitudes[i];
            magnitudes[i] = float(x < t ? x * (1 - t) / t : (1 - t) + (x - t) * t / (1 - t));
        }
        processed = true;
    }
    if (harmonize > 1e-5) {
        // Passes a shrinking share to the octaves above: with harmonize 0.5 a fundamental of 1
        // adds 0.5 to harmonic 2, 0.25 to 4 and 0.125 to 8. Going downwards lets a harmonic pass
        // on its own level before lower ones raise it.
        for (int32_t k = K / 2; k >= 1; --k) {
            double v = magnitudes[k - 1];
            for (int32_t target = 2 * k; target <= K && v >= 1e-5; target *= 2) {
                v *= harmonize;
                magnitudes[target - 1] = float(magnitudes[target - 1] + v);
            }
        }
        processed = true;
    }
    if (processed)
        for (int32_t i = 0; i < K; ++i)
            magnitudes[i] = std::clamp(magnitudes[i], 0.0f, 1.0f);
    sequence = random.s;
}

void ZSignalGenerator::GenerateHarmonics() {
    // The window and the audio side may both generate. The work record (its buffers and the
    // cached analysis) is taken out under the generator's lock with the settings and the sample,
    // the harmonics are computed outside it, and the result and the record go back under it: the
    // lock is never held for the computation. A generation that finds the record in use by another
    // one makes its own (and lets it go afterwards).
    std::unique_ptr<Generation, GenerationDeleter> own;
    std::shared_ptr<const ZAudioSample> sample;
    {
        ZSynchronizerGuard guard(lock);
        own = std::move(generation);
        if (own) {
            own->Take(harmonics);
            sample = analysedSample;
        }
    }
    if (!own) {
        own.reset(NewGeneration());
        ZSynchronizerGuard guard(lock);
        own->Take(harmonics);
        sample = analysedSample;
    }
    Generation& g = *own;
    const bool analysed = g.AnalyseCached(sample);
    // SampleRatio 1 keeps the analysed series alone, 0 replaces it by the random one. Without a
    // usable sample the series is entirely random, whatever the ratio.
    const double m = analysed ? 1 - g.settings.sampleRatio : 1;
    const uint64_t seed = g.settings.seed;
    // Depends on the stored seed alone, so the same settings and sample give the same series
    // again. The products wrap modulo 2^64.
    SeedSequence random{(seed + 1) * (seed * 2882400018ull)};
    if (std::fabs(m) >= 1e-50) g.Generate(m, random);
    // Brings the strongest harmonic to 1 before the post-process, whose thresholds are fractions
    // of full level. An all but silent series is left alone.
    const float peak = *std::max_element(g.magnitudes, g.magnitudes + Generation::K);
    if (peak > 1e-10f) {
        const float reciprocal = 1 / peak;
        for (float& x : g.magnitudes)
            x *= reciprocal;
    }
    const Generation::Settings& c = g.settings;
    PostProcessHarmonics(g.magnitudes, c.sharpen, c.noise, c.clean, c.compress, c.harmonize, random.s);

    ZSynchronizerGuard guard(lock);
    std::copy(g.magnitudes, g.magnitudes + Generation::K, harmonics.Magnitudes);
    std::copy(g.phases, g.phases + Generation::K, harmonics.Phases);
    // Just a successful analysis replaces the kept period and switches the mode; after a failed
    // one the earlier period stays, while the status below tells the outcome.
    if (analysed) {
        hasPeriod = true;
        periodRate = g.rate;
        std::copy(g.period, g.period + N, period);
        mode = Harmonics;
    }
    analysisStatus = g.status;
    // If another generation has put its record back first, this one is freed. own is declared
    // before the guard, so that happens after the lock is released.
    if (!generation) generation = std::move(own);
}

// Neither analyses nor raises a flag: the sample is first read by the next GenerateHarmonics.
void ZSignalGenerator::SetAnalysedSample(std::shared_ptr<const ZAudioSample> sample) {
    {
        ZSynchronizerGuard guard(lock);
        analysedSample.swap(sample);
    }
    // The previous sample (now in `sample`) is let go outside the lock.
}

void ZSignalGenerator::SetCustomSample(const ZAudioSample& sample) {
    const int64_t frames = sample.GetChannelCount() >= 1 && sample.GetData(0) ? sample.GetFrameCount() : 0;
    // Thrown before anything is changed, so the previous custom sample stays in use.
    if (frames < 1) ZThrow(ZTranslate("Specified sample is empty"));
    const float* x = sample.GetData(0);
    std::unique_ptr<float[]> points(new float[N]);
    // Spreads the whole sample over the table by picking frames without interpolation: 16384
    // frames give every second one, 4096 give each twice.
    for (int64_t i = 0; i < N; ++i)
        points[i] = x[i * frames / N];
    float peak = 0;
    for (int32_t i = 0; i < N; ++i)
        peak = std::max(peak, std::fabs(points[i]));
    if (peak > 1e-8f) {
        const float reciprocal = 1 / peak;
        for (int32_t i = 0; i < N; ++i)
            points[i] *= reciprocal;
    }
    ZSynchronizerGuard guard(lock);
    std::copy(points.get(), points.get() + N, customSample);
    hasCustomSample = 1;
}

// The returned pointer keeps the sample alive for the caller, even when SetAnalysedSample replaces
// it right afterwards.
std::shared_ptr<const ZAudioSample> ZSignalGenerator::GetAnalysedSample() const {
    ZSynchronizerGuard guard(lock);
    return analysedSample;
}

void ZSignalGenerator::GetPeriodSample(ZAudioSample& destination) const {
    // Sized outside the lock: the audio side never waits for an allocation.
    ZAudioSample copy;
    copy.SetSize(1, N);
    bool had = false;
    {
        ZSynchronizerGuard guard(lock);
        had = hasPeriod;
        if (had) {
            copy.SetSampleRate(periodRate);
            std::copy(period, period + N, copy.GetData(0));
        }
    }
    if (had) {
        destination = copy;
    } else {
        // Without an analysed period the destination is emptied, so no earlier content can pass
        // for a result.
        const ZAudioSample empty;
        destination = empty;
    }
}

ZString ZSignalGenerator::GetStatusMessage() const {
    // Copied out so that translating and formatting the text happen without the lock.
    AnalysisStatus status;
    {
        ZSynchronizerGuard guard(lock);
        status = analysisStatus;
    }
    switch (status.kind) {
    case AnalysisStatus::NotLoaded:
        return ZTranslate("Sample not loaded or too short.");
    case AnalysisStatus::NoPitch:
        return ZTranslate("Unable to detect sample pitch.");
    case AnalysisStatus::Analysed:
        return ZFormat(
                   ZTranslate(
                       "Sample analyzed successfuly.\nDetected pitch {0}Hz, length of a period {1} samples"))
            .Arg(status.pitch)
            .Arg(status.points)
            .ToString();
    default:
        return ZString();
    }
}

namespace {

// A real attribute: saved always, loaded when present (otherwise kept).
void KeptReal(const ZStoreArchive& a, const char* name, double& value) {
    if (a.IsSaving())
        a.item->SetAttribute(name, value);
    else if (a.item->HasAttribute(name)) {
        // A value that is not finite is ignored like a missing one, so it cannot spread through a
        // render.
        const double v = ZString::ToDouble(a.item->GetAttribute());
        if (std::isfinite(v)) value = v;
    }
}

// A real attribute saved only when not 0 (an old one removed), 0 when absent.
void NonZeroReal(const ZStoreArchive& a, const ZString& name, double& value) {
    if (a.IsSaving()) {
        if (value != 0)
            a.item->SetAttribute(name, value);
        else
            a.item->RemoveAttribute(name);
        return;
    }
    const double v = a.item->HasAttribute(name) ? ZString::ToDouble(a.item->GetAttribute()) : 0;
    value = std::isfinite(v) ? v : 0;
}

void NonZeroFloat(const ZStoreArchive& a, const ZString& name, float& value) {
    double v = value;
    NonZeroReal(a, name, v);
    value = float(v);
}

void NonZeroByte(const ZStoreArchive& a, const char* name, uint8_t& value) {
    if (a.IsSaving()) {
        if (value != 0)
            a.item->SetAttribute(name, int32_t(value));
        else
            a.item->RemoveAttribute(name);
        return;
    }
    const int64_t v = a.item->HasAttribute(name) ? ZString::ToInt64(a.item->GetAttribute()) : 0;
    // Limited before it is narrowed; 256 would otherwise turn into 0 and read as off.
    value = uint8_t(std::clamp<int64_t>(v, 0, 255));
}

// A decimal integer saved always, loaded when present and limited to lo..hi.
void KeptInt(const ZStoreArchive& a, const char* name, int32_t& value, int32_t lo, int32_t hi) {
    if (a.IsSaving())
        a.item->SetAttribute(name, value);
    else if (a.item->HasAttribute(name))
        value = int32_t(std::clamp<int64_t>(ZString::ToInt64(a.item->GetAttribute()), lo, hi));
}

// The 64-bit seed as written (decimal, all 64 bits); 0 when it does not parse.
uint64_t ParseUInt64(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    const std::string digits(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
    char* end = nullptr;
    // Read as unsigned because seeds from 2^63 on do not fit a signed 64-bit number. A number too
    // large even for this gives the highest value.
    const unsigned long long v = std::strtoull(digits.c_str(), &end, 10);
    return end && end != digits.c_str() ? uint64_t(v) : 0;
}

// An envelope child: on loading, a missing one keeps the envelope.
void EnvelopeChild(const ZStoreArchive& a, const char* name, ZEnvelope& envelope) {
    if (a.IsSaving()) {
        ZXmlItem* child = a.item->GetOrAddSubItem(name);
        // Clears what an earlier save left in the same item; old entries would otherwise remain
        // beside the new ones.
        while (child->GetSubItemCount() > 0)
            child->GetSubItemAt(0)->Delete();
        envelope.Store(ZStoreArchive(ZStoreArchive::Save, child));
    } else if (ZXmlItem* child = a.item->FindSubItem(name)) {
        envelope.Store(ZStoreArchive(ZStoreArchive::Load, child));
    }
}

} // namespace

// The "Operations" item, both ways: the shape operations and the two transformations.
void ZSignalGenerator::StoreOperations(const ZStoreArchive& o) {
    NonZeroReal(o, "Phase", phase);
    NonZeroReal(o, "Skew", skew);
    NonZeroReal(o, "FullSkew", fullSkew);
    NonZeroReal(o, "Halve", halve);
    for (int32_t k = 0; k < ShapeHarmonicCount; ++k) {
        // Numbered from 2, matching RenderNormal, where harmonic n takes its level from index n -
        // 2.
        NonZeroFloat(o, ZString("Harmonic") + ZString::FromInt64(k + 2), shapeHarmonicLevels[k]);
        NonZeroFloat(o, ZString("HarmonicPhase") + ZString::FromInt64(k + 2), shapeHarmonicPhases[k]);
    }
    NonZeroByte(o, "TransformEnable", transformations.TransformEnable);
    NonZeroByte(o, "AmplitudeTransformEnable", transformations.AmplitudeTransformEnable);
    EnvelopeChild(o, "Transform", transformations.Transform);
    EnvelopeChild(o, "AmplitudeTransform", transformations.AmplitudeTransform);
}

void ZSignalGenerator::SaveSettings(ZXmlItem& item) {
    ZSynchronizerGuard guard(lock);
    item.SetAttribute("Mode", mode == Harmonics ? GetModeName(Harmonics) : GetModeName(Normal));
    const ZStoreArchive a(ZStoreArchive::Save, &item);
    // Just the settings of the current mode are written; those of the other mode are not part of
    // the saved item.
    if (mode != Harmonics) {
        item.SetAttribute("value", shape);
        item.SetAttribute("Smoothness", smoothness);
        item.SetAttribute("EnvelopeDepth", customMorph);
        EnvelopeChild(a, "Envelope", envelope);
        ZXmlItem* step = item.GetOrAddSubItem("Step");
        while (step->GetSubItemCount() > 0)
            step->GetSubItemAt(0)->Delete();
        const ZStoreArchive s(ZStoreArchive::Save, step);
        const int32_t n = std::clamp(stepItemCount, 1, MaxSteps);
        step->SetAttribute("StepItemCount", stepItemCount);
        step->SetAttribute("StepDepth", stepAmount);
        // Written just when 0, so an item without the attribute loads as 1.
        if (stepBaseLowest == 0)
            step->SetAttribute("StepBaseLowest", int32_t(0));
        else
            step->RemoveAttribute("StepBaseLowest");
        s.StoreFloatArray(steps, n, "Item", 0);
        s.StoreByteArray(stepShapes, n, "Types", 0, 0);
        if (hasCustomSample) {
            ZXmlItem* sample = item.GetOrAddSubItem("CustomSample");
            sample->SetAttribute("Depth", customSampleDepth);
            sample->SetTextFromData(customSample, int32_t(sizeof(customSample)), true);
        } else {
            // An item saved before may still hold a sample, which loading would take for the
            // current one.
            item.RemoveSubItems("CustomSample");
        }
        StoreOperations(a.SubArchive("Operations"));
    } else {
        const ZStoreArchive h = a.SubArchive("Harmonics");
        ZSignalGeneratorSample& hs = harmonics;
        const int32_t count = std::clamp(hs.Count, 0, ZSignalGeneratorSample::MaxCount);
        h.item->SetAttribute("Count", count);
        h.item->GetOrAddSubItem("Magnitudes")->SetTextFromData(hs.Magnitudes, count * 4, true);
        h.item->GetOrAddSubItem("Phases")->SetTextFromData(hs.Phases, count * 4, true);
        KeptReal(h, "Harmonicity", hs.Harmonicity);
        KeptReal(h, "Slope", hs.Slope);
        KeptReal(h, "Fullness", hs.Fullness);
        KeptReal(h, "FundamentalMinimum", hs.FundamentalMinimum);
        KeptReal(h, "SampleRatio", hs.SampleRatio);
        KeptReal(h, "SamplePosition", hs.SamplePosition);
        h.item->SetAttribute("Seed", hs.Seed);
        h.item->SetAttribute("SampleFilePath", hs.SampleFilePath);
        NonZeroReal(h, "PostProcess.Sharpen", hs.Sharpen);
        NonZeroReal(h, "PostProcess.Noise", hs.Noise);
        NonZeroReal(h, "PostProcess.Clean", hs.Clean);
        NonZeroReal(h, "PostProcess.Compress", hs.Compress);
        NonZeroReal(h, "PostProcess.Harmonize", hs.Harmonize);
    }
    presets.StoreCurrentPresetIndex(a);
}

void ZSignalGenerator::LoadSettings(ZXmlItem& item) {
    {
        ZSynchronizerGuard guard(lock);
        const ZString modeText = item.GetAttribute("Mode", ZString());
        // A missing or unknown mode loads as Normal.
        mode = ZString::CompareNoCase(modeText, GetModeName(Harmonics)) == 0 ? Harmonics : Normal;
        const ZStoreArchive a(ZStoreArchive::Load, &item);
        if (mode == Normal) {
            KeptReal(a, "value", shape);
            KeptReal(a, "Smoothness", smoothness);
            smoothness = std::clamp(smoothness, 0.0, 1.0);
            // KeptReal leaves the value alone when the attribute is missing, so it is reset first;
            // otherwise the previous depth would stay. The sample's depth is treated likewise.
            customMorph = 0;
            KeptReal(a, "EnvelopeDepth", customMorph);
            EnvelopeChild(a, "Envelope", envelope);
            if (ZXmlItem* step = item.FindSubItem("Step")) {
                const ZStoreArchive s(ZStoreArchive::Load, step);
                // Read before the arrays, because it sets how many values and types they load. The
                // limit keeps both within MaxSteps.
                KeptInt(s, "StepItemCount", stepItemCount, 1, MaxSteps);
                KeptReal(s, "StepDepth", stepAmount);
                stepBaseLowest =
                    step->HasAttribute("StepBaseLowest") && ZString::ToInt64(step->GetAttribute()) == 0 ? 0
                                                                                                        : 1;
                const int32_t n = std::clamp(stepItemCount, 1, MaxSteps);
                s.StoreFloatArray(steps, n, "Item", 0);
                s.StoreByteArray(stepShapes, n, "Types", 0, 0);
            } else {
                stepBaseLowest = 1;
            }
            if (ZXmlItem* sample = item.FindSubItem("CustomSample")) {
                const ZStoreArchive cs(ZStoreArchive::Load, sample);
                customSampleDepth = 0;
                KeptReal(cs, "Depth", customSampleDepth);
                sample->GetTextAsData(customSample, int32_t(sizeof(customSample)), true);
                hasCustomSample = 1;
            } else {
                hasCustomSample = 0;
                customSampleDepth = 0;
            }
            ZXmlItem* operations = item.FindSubItem("Operations");
            ZXmlItem none;
            StoreOperations(ZStoreArchive(ZStoreArchive::Load, operations ? operations : &none));
        } else if (ZXmlItem* harmonicsItem = item.FindSubItem("Harmonics")) {
            const ZStoreArchive h(ZStoreArchive::Load, harmonicsItem);
            ZSignalGeneratorSample& hs = harmonics;
            // Has to come first, as it sizes the reads of both arrays; the limit keeps them within
            // MaxCount.
            KeptInt(h, "Count", hs.Count, 0, ZSignalGeneratorSample::MaxCount);
            if (ZXmlItem* magnitudes = harmonicsItem->FindSubItem("Magnitudes")) {
                magnitudes->GetTextAsData(hs.Magnitudes, hs.Count * 4, true);
                if (ZXmlItem* phases = harmonicsItem->FindSubItem("Phases"))
                    phases->GetTextAsData(hs.Phases, hs.Count * 4, true);
            } else {
                // The older form: magnitudes and phases as numbered attributes.
                h.StoreFloatArray(hs.Magnitudes, hs.Count, "X", 0);
                h.StoreFloatArray(hs.Phases, hs.Count, "Y", 0);
            }
            KeptReal(h, "Harmonicity", hs.Harmonicity);
            KeptReal(h, "Slope", hs.Slope);
            KeptReal(h, "Fullness", hs.Fullness);
            KeptReal(h, "FundamentalMinimum", hs.FundamentalMinimum);
            KeptReal(h, "SampleRatio", hs.SampleRatio);
            KeptReal(h, "SamplePosition", hs.SamplePosition);
            if (harmonicsItem->HasAttribute("Seed")) hs.Seed = ParseUInt64(harmonicsItem->GetAttribute());
            if (harmonicsItem->HasAttribute("SampleFilePath"))
                hs.SampleFilePath = harmonicsItem->GetAttribute();
            NonZeroReal(h, "PostProcess.Sharpen", hs.Sharpen);
            NonZeroReal(h, "PostProcess.Noise", hs.Noise);
            NonZeroReal(h, "PostProcess.Clean", hs.Clean);
            NonZeroReal(h, "PostProcess.Compress", hs.Compress);
            NonZeroReal(h, "PostProcess.Harmonize", hs.Harmonize);
        }
        presets.StoreCurrentPresetIndex(a);
    }
    // Renders the stored series as loaded, without regenerating it. The call stands after the
    // block because UpdateWaveTable takes the lock itself.
    UpdateWaveTable();
}
