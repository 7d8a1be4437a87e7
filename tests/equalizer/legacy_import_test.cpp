// State documents of the older formats: the three-band attributes and the gain-doubling rule,
// loaded from golden documents through the engine's Store and the legacy import.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "equalizer/engine/TorvaneProcessor.h"
#include "io/ZXmlItem.h"

namespace {

constexpr double Lo = TorvaneBase::MinPosition;
constexpr double Hi = TorvaneBase::MaxPosition;

double NormalizedQ(double q) {
    return std::pow((q - 20) / 19.95, 4.0);
}

struct Expected {
    int enabled;
    int type;
    double x, y, q;
};

std::unique_ptr<TorvaneProcessor> Load(const char* name) {
    ZXmlItem root;
    root.LoadFromFile(ZString((std::string(VANDREL_SOURCE_DIR) + "/tests/equalizer/data/" + name).c_str()));
    auto e = std::make_unique<TorvaneProcessor>(true);
    e->Store(ZStoreArchive(ZStoreArchive::Load, &root));
    e->ImportLegacySettings(root);
    return e;
}

TEST(LegacyImport, GoldenDocuments) {
    const int Peak = ZAudioFilters::Peak, LowShelf = ZAudioFilters::LowShelf,
              HighShelf = ZAudioFilters::HighShelf;
    TorvaneProcessor fresh(true);
    auto off = [&](int i) {
        const TorvaneBase::BandPoint& b = fresh.GetBand(i);
        return Expected{0, b.type, b.x, b.y, b.q};
    };
    struct Case {
        const char* file;
        Expected bands[6];
    };
    const Case cases[] = {
        // Shelf flags on and off, gains doubled (no "halfgain"), Q texts to normalised q.
        {"legacy_three_band.xml",
         {{1, LowShelf, 2, 7, NormalizedQ(10)},
          off(1),
          off(2),
          {1, Peak, 3, 12, 0},
          off(4),
          {1, Peak, 3.8, -8, NormalizedQ(0.7071)}}},
        // "halfgain" 0: the gains as written.
        {"legacy_three_band_halfgain0.xml",
         {{1, LowShelf, 2, 3.5, NormalizedQ(10)},
          off(1),
          off(2),
          {1, Peak, 3, 6, 0},
          off(4),
          {1, Peak, 3.8, -4, NormalizedQ(0.7071)}}},
        // Values outside the band ranges are limited; unreadable numbers read 0; a missing middle
        // frequency gives 1 kHz.
        {"legacy_out_of_range.xml",
         {{1, Peak, Lo, -24, 1}, off(1), off(2), {1, Peak, 3, 0, 1}, off(4), {1, HighShelf, Hi, 24, 1}}},
        // Neither attribute: the engine's own bands with doubled gains, limited to +-24 dB.
        {"legacy_no_halfgain.xml",
         {{1, LowShelf, 1.5, 2, NormalizedQ(0.7071)},
          {1, Peak, 2, -5, NormalizedQ(0.7071)},
          {1, Peak, 2.5, 0, NormalizedQ(0.7071)},
          {0, Peak, 3, 8, NormalizedQ(0.7071)},
          {1, Peak, 3.5, 24, NormalizedQ(0.7071)},
          {1, HighShelf, 4, -24, NormalizedQ(0.7071)}}},
    };
    for (const Case& c : cases) {
        auto e = Load(c.file);
        for (int i = 0; i < 6; ++i) {
            const TorvaneBase::BandPoint& b = e->GetBand(i);
            const Expected& x = c.bands[i];
            EXPECT_EQ(b.enabled, x.enabled) << c.file << " band " << i;
            EXPECT_EQ(b.type, x.type) << c.file << " band " << i;
            EXPECT_NEAR(b.x, x.x, 1e-12) << c.file << " band " << i;
            EXPECT_NEAR(b.y, x.y, 1e-12) << c.file << " band " << i;
            EXPECT_NEAR(b.q, x.q, 1e-12) << c.file << " band " << i;
        }
    }
    EXPECT_NEAR(NormalizedQ(0.7071), 0.874618, 1e-6);
}

} // namespace
