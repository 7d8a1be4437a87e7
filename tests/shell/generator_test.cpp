// The signal generator's render: the depth cases, the transformations, the Harmonics mode and
// the wave analysis, copies and the changed flags.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <limits>

#include "core/ZLock.h"
#include "shell/ZSignalGenerator.h"

namespace {

using G = ZSignalGenerator;
// One period without its closing point: the table has one more entry, table[N]. The fixed indices
// in the tests rest on 8192 points, so 2048 is a quarter of a cycle and 6144 three quarters.
constexpr int N = G::TableSize;

// Generators are large: keep them off the stack.
std::unique_ptr<G> Make(const std::function<void(G&)>& setup = nullptr) {
    // Each call builds a fresh generator, so settings from one case can't leak into the next.
    auto g = std::make_unique<G>();
    // The setup has to come before the render, because writing a field does not touch the table.
    if (setup) setup(*g);
    g->UpdateWaveTable();
    return g;
}

// The expected table: a period normalised as the render does (peak at least 0.1).
std::vector<double> Normalised(const std::function<double(int)>& f) {
    std::vector<double> v(N);
    // The floor keeps silence at zero instead of dividing by zero, and limits the gain to 10. A
    // lone point of 0.05 becomes 0.05 / 0.1 = 0.5, not 1.
    double peak = 0.1;
    for (int i = 0; i < N; ++i)
        peak = std::max(peak, std::fabs(v[size_t(i)] = f(i)));
    for (double& x : v)
        x /= peak;
    return v;
}

// Largest absolute difference over the N points of the period. The closing point is left out, and
// want must hold at least N values.
double Worst(const G& g, const std::vector<double>& want) {
    double worst = 0;
    for (int i = 0; i < N; ++i)
        worst = std::max(worst, std::fabs(g.table[i] - want[size_t(i)]));
    return worst;
}

double Shape(int k, int i) {
    return G::GetShapeTable(k)[i];
}
// The default drawn period: (0, 0), (0.25, 1), (0.75, -1), (1, 0), straight.
double Drawn(int i) {
    // The position in cycles picks one of three straight pieces. Point 4096 gives x = 0.5 and 1 -
    // 4 * 0.25 = 0, the middle of the falling piece.
    const double x = double(i) / N;
    return x < 0.25 ? 4 * x : x < 0.75 ? 1 - 4 * (x - 0.25) : -1 + 4 * (x - 0.75);
}
// The default steps, 8 of 1, -1, 1, ... of 1024 points each.
double Step(int i) {
    // Integer division gives the step number: points 0 to 1023 are step 0 and give 1, point 1024
    // starts step 1 and gives -1.
    return (i / 1024) % 2 ? -1 : 1;
}

// Each want gives the period before normalising. A constant factor in it drops out as long as the
// peak is at least 0.1, so the weights matter relative to each other.
TEST(GeneratorRender, DepthCases) {
    struct Case {
        const char* what;
        std::function<void(G&)> setup;
        std::function<double(int)> want;
    };
    const Case cases[] = {
        {"new sine", nullptr, [](int i) { return Shape(5, i); }},
        {"shape 15", [](G& g) { g.shape = 15; }, [](int i) { return Shape(15, i); }},
        {"shape 99 clamps", [](G& g) { g.shape = 99; }, [](int i) { return Shape(15, i); }},
        {"shape 4.5", [](G& g) { g.shape = 4.5; },
         [](int i) { return 0.5 * Shape(4, i) + 0.5 * Shape(5, i); }},
        {"drawn", [](G& g) { g.customMorph = 1; }, Drawn},
        {"steps 0.5", [](G& g) { g.stepAmount = 0.5; },
         [](int i) { return 0.5 * Shape(5, i) + 0.25 * Step(i); }},
        {"steps 0.5 drawn 1",
         [](G& g) {
             // Next to a fully drawn period the steps weigh 0.5. The same amount over the plain
             // sine, two cases up, is expected to weigh 0.25 beside 0.5 of the sine.
             g.stepAmount = 0.5;
             g.customMorph = 1;
         },
         [](int i) { return 0.5 * Step(i) + 0.5 * Drawn(i); }},
        {"steps full", [](G& g) { g.stepAmount = 1; }, Step},
        {"drawn 0.5", [](G& g) { g.customMorph = 0.5; },
         [](int i) { return 0.5 * Shape(5, i) + 0.5 * Drawn(i); }},
        {"sample depth without a sample",
         [](G& g) {
             // Depth and a written point are not enough: without hasCustomSample the sine is
             // expected unchanged.
             g.customSampleDepth = 1;
             g.customSample[5] = 1;
         },
         [](int i) { return Shape(5, i); }},
        {"all zeros",
         [](G& g) {
             g.hasCustomSample = 1;
             g.customSampleDepth = 1;
         },
         [](int) { return 0.0; }},
        {"small sample not amplified",
         [](G& g) {
             g.hasCustomSample = 1;
             g.customSampleDepth = 1;
             g.customSample[100] = 0.05f;
         },
         [](int i) { return i == 100 ? 0.05 : 0.0; }},
        {"phase 0.25", [](G& g) { g.phase = 0.25; }, [](int i) { return Shape(5, (i - 2048 + N) % N); }},
        {"phase -0.25", [](G& g) { g.phase = -0.25; }, [](int i) { return Shape(5, (i + 2048) % N); }},
        {"phase 1", [](G& g) { g.phase = 1; }, [](int i) { return Shape(5, i); }},
        {"harmonic 2", [](G& g) { g.shapeHarmonicLevels[0] = 0.5f; },
         [](int i) { return Shape(5, i) + 0.5 * Shape(5, (2 * i) % N); }},
        {"harmonic 3 phase 0.25",
         [](G& g) {
             // Entry k belongs to harmonic k + 2, so index 1 is the third harmonic. A negative
             // level subtracts it.
             g.shapeHarmonicLevels[1] = -0.25f;
             // Whole cycles drop out: 1.25 acts as 0.25, which is the offset of 2048 points in the
             // expected value.
             g.shapeHarmonicPhases[1] = 1.25f;
         },
         [](int i) { return Shape(5, i) - 0.25 * Shape(5, (2048 + 3 * i) % N); }},
        {"amplitude curve inverts",
         [](G& g) {
             // The curve maps sample values, not positions: its first point stands for the lowest
             // input and its last for the highest, so ends of 1 and -1 turn the sign around.
             g.transformations.AmplitudeTransformEnable = 1;
             g.transformations.AmplitudeTransform.points[0].y = 1;
             g.transformations.AmplitudeTransform.points[1].y = -1;
         },
         [](int i) { return -Shape(5, i); }},
    };
    for (const Case& c : cases) {
        auto g = Make(c.setup);
        EXPECT_LT(Worst(*g, Normalised(c.want)), 2e-6) << c.what;
        // The entry after the period repeats its first point, so the table closes without a jump.
        EXPECT_EQ(g->table[N], g->table[0]) << c.what;
    }
}

TEST(GeneratorRender, SineEnds) {
    // No render is requested here: a newly constructed generator must already hold the sine.
    G g;
    EXPECT_NEAR(g.table[0], 0, 1e-6);
    EXPECT_NEAR(g.table[2048], 1, 1e-6);
    EXPECT_NEAR(g.table[6144], -1, 1e-6);
    EXPECT_NEAR(g.GetValue(0.25), 1, 1e-6);
    EXPECT_DOUBLE_EQ(g.ratio, 1);
    EXPECT_DOUBLE_EQ(g.span, 8192);
}

TEST(GeneratorRender, PhasesOutsideTheCycleWrap) {
    G g;
    // The expected phase is the part above the floor: -0.75 lies 0.25 above -1. A double as large
    // as 1e305 is always a whole number, so its fraction is 0.
    struct Case {
        double phase, same;
    } cases[] = {{1.25, 0.25}, {-0.75, 0.25}, {7.5, 0.5}, {1e305, 0.0}, {-1e305, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(g.GetValue(c.phase), g.GetValue(c.same), 1e-9) << c.phase;
    // Infinity has no fraction, and subtracting its floor would give NaN, so it is expected to
    // read as phase 0.
    EXPECT_EQ(g.GetValue(std::numeric_limits<double>::infinity()), g.GetValue(0));
}

TEST(GeneratorRender, Warps) {
    // Halve 0.5 moves the middle of the period to 6143.
    auto halved = Make([](G& g) { g.halve = 0.5; });
    std::vector<float> firstHalf(6143);
    // The first 4096 points of the sine are stretched over 6143, which is what the first half of
    // the halved table must hold.
    ZResampleLinear(firstHalf.data(), 6143, G::GetShapeTable(5), 4096);
    for (int i : {0, 1000, 3071, 6142})
        EXPECT_NEAR(halved->table[i], firstHalf[size_t(i)], 1e-6) << i;
    EXPECT_NEAR(halved->table[6143], Shape(5, 4096), 1e-6);
    EXPECT_NEAR(halved->table[6143 + 1024], -1, 1e-3); // the negative half is squeezed into 2049 points

    // Skew and full skew read the period at a warped position.
    const auto at = [](double p) {
        // Reads between two points by linear interpolation. Both indices wrap, so a position just
        // past 8191 blends into point 0.
        const int j = int(std::floor(p));
        const double f = p - j;
        return (1 - f) * Shape(5, j % N) + f * Shape(5, (j + 1) % N);
    };
    auto skewed = Make([](G& g) { g.skew = 0.5; });
    // The warp for skew 0.5 is a cubic with slope u at both ends. It keeps 0, 0.5 and 1 in place;
    // with u about 1.732, x = 0.25 reads at about 0.319.
    const double u = std::sqrt(3.0);
    const auto h = [&](double x) { return ((2 * (u - 1) * x + 3 * (1 - u)) * x + u) * x; };
    // Dividing by 8191, not N, makes the last point land exactly on x = 1.
    for (int i : {1, 700, 4095, 8000})
        EXPECT_NEAR(skewed->table[i], at(h(i / 8191.0) * 8191), 1e-5) << i;
    auto full = Make([](G& g) { g.fullSkew = -0.3; });
    // The exponent is about 1.995, so the middle of the table reads at 1 - 0.5^1.995, about 0.75
    // of the period.
    const double e = std::pow(10.0, 0.3);
    for (int i : {1, 700, 4095, 8000})
        EXPECT_NEAR(full->table[i], at((1 - std::pow(1 - i / 8191.0, e)) * 8191), 1e-5) << i;

    // The x-warp curve: a curve that stays at 0.25 reads the peak everywhere.
    auto warped = Make([](G& g) {
        g.transformations.TransformEnable = 1;
        g.transformations.Transform.points[0].y = 0.25;
        g.transformations.Transform.points[1].y = 0.25;
    });
    for (int i : {0, 4000, 8191})
        EXPECT_NEAR(warped->table[i], 1, 1e-6);

    // Smoothing keeps the period periodic and a sine a sine, only lower before normalising.
    auto smooth = Make([](G& g) { g.smoothness = 1; });
    EXPECT_NEAR(smooth->table[2048], 1, 1e-3);
    EXPECT_NEAR(smooth->table[0], 0, 1e-3);
}

TEST(GeneratorHarmonics, SumOfHarmonicsAndAnalysis) {
    auto g = Make([](G& g) {
        g.mode = G::Harmonics;
        // Index k holds harmonic k + 1 here, unlike shapeHarmonicLevels, where the first entry is
        // the second harmonic.
        g.harmonics.Count = 3;
        g.harmonics.Magnitudes[0] = 1;
        g.harmonics.Magnitudes[1] = 0.5f;
        g.harmonics.Magnitudes[2] = 0.75f;
        g.harmonics.Phases[0] = 0;
        g.harmonics.Phases[1] = 0.25f;
        g.harmonics.Phases[2] = 0.6f;
    });
    const float m[3] = {1, 0.5f, 0.75f}, p[3] = {0, 0.25f, 0.6f};
    // A magnitude enters squared: 0.5 gives an amplitude of 0.25, and 0.75 gives 0.5625. Phases
    // are in cycles.
    const auto want = Normalised([&](int i) {
        double v = 0;
        for (int k = 0; k < 3; ++k)
            v += double(m[k]) * m[k] * std::sin(2 * M_PI * (k + 1) * i / N + 2 * M_PI * p[k]);
        return v;
    });
    double peak = 0;
    for (double v : want)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LT(Worst(*g, want), 1e-5);

    // Analysing that table gives back the magnitudes (normalised) and the phases.
    std::vector<float> wave(g->table, g->table + N);
    auto a = std::make_unique<G>();
    // The analysis has to undo the squaring and scale to the strongest harmonic, otherwise the
    // second magnitude would come back as 0.25 instead of 0.5.
    a->SetHarmonicsFromWave(wave.data());
    EXPECT_EQ(a->mode, G::Harmonics);
    EXPECT_EQ(a->harmonics.Count, 32); // not changed
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a->harmonics.Magnitudes[k], m[k], 1e-3) << k;
        EXPECT_NEAR(a->harmonics.Phases[k], p[k], 1e-4) << k;
    }
    // The square root enlarges small residues: an amplitude of 1e-6 already reads as a magnitude
    // of 1e-3, hence the wide tolerance.
    EXPECT_NEAR(a->harmonics.Magnitudes[10], 0, 1e-3);
    // An absent harmonic must report phase 0 exactly, not the angle of rounding noise.
    EXPECT_EQ(a->harmonics.Phases[10], 0);

    // No harmonics, and an unknown mode, leave a table of zeros.
    auto none = Make([](G& g) {
        g.mode = G::Harmonics;
        g.harmonics.Count = 0;
    });
    EXPECT_LT(Worst(*none, std::vector<double>(N, 0.0)), 1e-12);
    auto count = Make([](G& g) {
        g.mode = G::Harmonics;
        g.harmonics.Count = 100000; // used within 0..256
    });
    EXPECT_NEAR(count->table[2048], 1, 1e-5);
}

TEST(GeneratorCopies, CopyRendersUnderTheSourcesLock) {
    auto source = Make([](G& g) { g.shape = 12; });
    auto copy = std::make_unique<G>();
    *copy = *source;
    // Assignment shares the source's lock instead of giving the copy its own, which is why the
    // copy's render can be held up below.
    EXPECT_EQ(copy->lock, source->lock);
    EXPECT_EQ(copy->shape, 12);
    EXPECT_LT(Worst(*copy, Normalised([](int i) { return Shape(12, i); })), 1e-6);

    // While another thread holds the source's lock, the copy's render waits for it.
    std::atomic<bool> rendered{false};
    // Declared outside the block so that it can be joined after the guard is gone. Joining while
    // the lock is held would deadlock, since the thread waits for that lock.
    std::thread holder;
    {
        ZSynchronizerGuard held(source->lock);
        holder = std::thread([&] {
            copy->shape = 5;
            copy->UpdateWaveTable();
            rendered = true;
        });
        // Gives the thread time to reach the lock. A slow start cannot fail the check, as rendered
        // stays false until the render is done.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(rendered);
    }
    holder.join();
    EXPECT_TRUE(rendered);
    EXPECT_NEAR(copy->table[2048], 1, 1e-6);
}

TEST(GeneratorCopies, UpdateIfChangedAndDefaults) {
    auto g = Make();
    // Make has already rendered once, so the count starts again from zero.
    g->updateWaveTableCalls = 0;
    // A changed field without a mark is not noticed: ApplyPendingChanges goes by the two flags.
    g->shape = 12;
    g->ApplyPendingChanges();
    EXPECT_EQ(g->updateWaveTableCalls, 0);
    g->waveTableToRebuild = true;
    g->harmonicsToRegenerate = true;
    g->ApplyPendingChanges();
    // Both marks together still cost a single render.
    EXPECT_EQ(g->updateWaveTableCalls, 1);
    EXPECT_EQ(g->regenerateHarmonicsCalls, 1);
    EXPECT_FALSE(g->waveTableToRebuild);
    EXPECT_FALSE(g->harmonicsToRegenerate);
    EXPECT_NEAR(g->table[1], Shape(12, 1), 1e-6);

    // The seed is shared by the class, so it is fixed before SetDefaults takes the next one: 41 *
    // 214013 + 2531011 = 11305544.
    G::SetSeed(41);
    g->customMorph = 0.5;
    g->mode = G::Harmonics;
    g->SetDefaults();
    EXPECT_EQ(g->customMorph, 0);
    EXPECT_EQ(g->mode, G::Normal);
    EXPECT_EQ(g->shape, 12); // kept
    EXPECT_EQ(g->harmonics.Seed, 41ull * 214013 + 2531011);
    g->FillStepValues(0.25f);
    // The default pattern has 8 steps, yet the fill must also reach entries beyond them.
    EXPECT_EQ(g->steps[31], 0.25f);
}

} // namespace

namespace {

// The render outside the lock gives the bits of the render in place, for settings that take
// every part of the road; the table of an earlier, different render on the same thread leaves no
// trace; a generator left unmarked renders nothing.
TEST(GeneratorCopies, RenderOutsideTheLockGivesTheSameTable) {
    const std::vector<std::function<void(G&)>> settings = {
        [](G& g) { g.shape = 7.5; },
        [](G& g) {
            g.shape = 3;
            g.stepAmount = 0.6;
            g.customMorph = 0.3;
            g.smoothness = 0.4;
        },
        [](G& g) {
            g.stepAmount = 1;
            g.phase = 0.3;
            g.skew = 0.5;
            g.halve = 0.2;
        },
        [](G& g) {
            g.customMorph = 1;
            g.fullSkew = -0.7;
            g.shapeHarmonicLevels[1] = 0.5;
            g.shapeHarmonicPhases[1] = 0.25;
        },
        [](G& g) {
            g.mode = G::Harmonics;
            g.harmonics.Count = 5;
            for (int k = 0; k < 5; ++k) {
                g.harmonics.Magnitudes[k] = 1.0f / float(k + 1);
                g.harmonics.Phases[k] = 0.1f * float(k);
            }
        },
    };
    for (size_t k = 0; k < settings.size(); ++k) {
        SCOPED_TRACE(k);
        auto inPlace = Make();
        auto outside = Make();
        settings[k](*inPlace);
        settings[k](*outside);
        // Both start from the same sine and are marked alike, so the way of rendering is the one
        // difference left.
        inPlace->waveTableToRebuild = outside->waveTableToRebuild = true;
        inPlace->ApplyPendingChanges();
        // Read after Make, whose own render is already in the count.
        const int32_t renders = outside->updateWaveTableCalls;
        EXPECT_TRUE(outside->UpdateIfChangedOutsideLock());
        EXPECT_EQ(outside->updateWaveTableCalls, renders + 1);
        EXPECT_FALSE(outside->waveTableToRebuild);
        // Compares bytes, not values within a tolerance, so a difference in the last bit fails.
        EXPECT_EQ(std::memcmp(inPlace->table, outside->table, sizeof inPlace->table), 0);
        // Ratio, span and morph must be carried over along with the table.
        EXPECT_EQ(inPlace->ratio, outside->ratio);
        EXPECT_EQ(inPlace->span, outside->span);
        EXPECT_EQ(inPlace->morph, outside->morph);
        EXPECT_FALSE(outside->UpdateIfChangedOutsideLock()); // nothing marked now
    }
}

// A change that comes in while the table renders outside the lock keeps its mark, and the table
// of the older settings does not go in.
TEST(GeneratorCopies, ChangeDuringTheRenderWins) {
    auto g = Make([](G& x) { x.shape = 2; });
    const float before = g->table[100];
    g->shape = 9;
    g->smoothness = 1; // the longest render
    g->waveTableToRebuild = true;
    // Ends the writer's loop even if it never sees the mark cleared, so the join cannot hang.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Marks again as soon as the render has taken the settings.
        for (;;) {
            {
                // The guard lives in its own block so that the lock is free during the yield; held
                // throughout, it would keep the render from taking the settings or storing its
                // table.
                ZSynchronizerGuard guard(g->lock);
                if (!g->waveTableToRebuild || done) break;
            }
            std::this_thread::yield();
        }
        ZSynchronizerGuard guard(g->lock);
        // Setting and mark change under one guard, so a render taking the settings cannot see one
        // without the other.
        g->shape = 12;
        g->waveTableToRebuild = true;
    });
    // Timing decides the result: true if the table went in before the writer got the lock, false
    // if the new mark came first.
    const bool swapped = g->UpdateIfChangedOutsideLock();
    done = true;
    // After the join no other thread touches the generator, so the checks can read its fields
    // without the lock.
    writer.join();
    if (!swapped) {
        EXPECT_TRUE(g->waveTableToRebuild);
        EXPECT_EQ(g->table[100], before);
    }
    // Either way the next call renders the newest settings.
    g->UpdateIfChangedOutsideLock();
    // The writer changed the shape alone, so the smoothness of 1 set earlier still belongs to the
    // newest settings.
    auto reference = Make([](G& x) {
        x.shape = 12;
        x.smoothness = 1;
    });
    EXPECT_EQ(std::memcmp(g->table, reference->table, sizeof g->table), 0);
}

} // namespace
