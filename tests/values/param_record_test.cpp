// The parameter description record and the unit text callbacks.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/ZRandomState.h"
#include "core/ZRelaxedAtomic.h"
#include "values/ZParameterText.h"
#include "values/ZPluginParameterInfo.h"

namespace {

std::string Text(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

// The records keep only a pointer to this array, so it has to outlive them; static storage ensures
// that.
const char* const ThreeNames[] = {"Off", "On", "Auto"};

// Fills the record by hand and without limits, so a test can begin with an index outside the three
// names. The kind tells which part of v is in use.
ZPluginParameterInfo Choice(int32_t value) {
    ZPluginParameterInfo d;
    d.kind = ZPluginParameterInfo::KindChoice;
    d.v.choice.names = ThreeNames;
    d.v.choice.count = 3;
    d.v.choice.value = value;
    return d;
}

} // namespace

TEST(ParamRecord, NewRecordState) {
    ZPluginParameterInfo d;
    // The starting flags are the bits 0, 5, 6, 8 and 10; a change of this default affects all
    // records that don't set their flags.
    EXPECT_EQ(d.flags, 0x00000561u);
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.reservedByte1, 1);
    EXPECT_EQ(d.callback, nullptr);
    EXPECT_EQ(d.customParameter, nullptr);
    EXPECT_EQ(d.v.real.scale, 0);
    EXPECT_TRUE(d.name.IsEmpty() && d.format.IsEmpty());
}

TEST(ParamRecord, AssignmentCopiesIdentityAndValueOnly) {
    ZPluginParameterInfo from;
    from.SetFloat("Gain", "gain", "help", -24, 24, 3, "{0;.1} dB", &ZParameterTextVolume);
    from.v.real.value = 7;
    from.flags = 0x1;
    ZPluginParameterInfo to;
    // Range, default, help and flags differ from those of the source, so a field copied by mistake
    // would show.
    to.SetFloat("Old", "old", "keep", 0, 10, 5);
    to.flags = 0x40;
    to = from;
    EXPECT_EQ(Text(to.name), "Gain");
    EXPECT_EQ(Text(to.key), "gain");
    EXPECT_EQ(Text(to.format), "{0;.1} dB");
    EXPECT_EQ(to.callback, &ZParameterTextVolume);
    EXPECT_EQ(to.v.real.value, 7);
    // Range, default, help and flags stay.
    EXPECT_EQ(to.v.real.minimum, 0);
    EXPECT_EQ(to.v.real.maximum, 10);
    EXPECT_EQ(to.v.real.defaultValue, 5);
    EXPECT_EQ(Text(to.help), "keep");
    EXPECT_EQ(to.flags, 0x40u);

    // A group switch copies the pointed-to byte only when both have one.
    uint8_t a = 1, b = 0;
    ZPluginParameterInfo g1, g2, g3;
    g1.kind = g2.kind = g3.kind = ZPluginParameterInfo::KindGroup;
    // g1 and g2 point to different bytes, while g3 keeps the null pointer of a new record.
    g1.v.group.state = &a;
    g2.v.group.state = &b;
    g2 = g1;
    EXPECT_EQ(b, 1);
    // The pointer still leads to b: assignment passes on the state through it and never redirects
    // a record to another one's byte.
    EXPECT_EQ(g2.v.group.state, &b);
    g3 = g1; // no byte of its own: nothing written anywhere
    EXPECT_EQ(g3.v.group.state, nullptr);
}

TEST(ParamRecord, ACopyKeepsEveryField) {
    // Unlike assignment, the copy constructor also takes range, default, help and flags. Almost
    // every field gets a value of its own here, so one left out or swapped with its neighbour is
    // noticed.
    ZPluginParameterInfo from;
    from.SetFloat("Gain", "gain", "help", -24, 24, 3, "{0;.1} dB", &ZParameterTextVolume);
    from.v.real.value = 7.25;
    from.v.real.interpolated = 6.5;
    from.v.real.reset = -1;
    from.v.real.scale = ZPluginParameterInfo::ScaleFourth;
    from.flags = 0x1234;
    from.secondNamePart = "second";
    from.firstNamePart = "first";
    from.pairs.Add(ZPluginParameterPair{4, 5});
    from.reservedWord1 = 11;
    from.tag = 12;
    from.reservedWord2 = 13;
    from.reservedByte1 = 14;
    from.reservedByte2 = 15;
    from.columns[2] = 16;
    from.moves[0] = 17;
    from.textValue = "text";
    int control = 0;
    ZObject object;
    // Both pointers are copied as they are, so the copy refers to the same objects and doesn't own
    // them.
    from.boundControl = &control;
    from.customParameter = &object;

    const ZPluginParameterInfo to(from);
    EXPECT_EQ(to.flags, 0x1234u);
    EXPECT_EQ(to.kind, ZPluginParameterInfo::KindReal);
    // Joining the texts lets one comparison cover four fields, and a swapped pair would change the
    // order.
    EXPECT_EQ(Text(to.name) + Text(to.key) + Text(to.help) + Text(to.format), "Gaingainhelp{0;.1} dB");
    EXPECT_EQ(Text(to.secondNamePart) + Text(to.firstNamePart) + Text(to.textValue), "secondfirsttext");
    // This has to stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(to.pairs.GetCount(), 1);
    EXPECT_EQ(to.pairs[0].second, 5);
    EXPECT_EQ(to.callback, &ZParameterTextVolume);
    EXPECT_EQ(std::vector<double>({to.v.real.minimum, to.v.real.maximum, to.v.real.defaultValue,
                                   to.v.real.value, to.v.real.interpolated, to.v.real.reset}),
              std::vector<double>({-24, 24, 3, 7.25, 6.5, -1}));
    EXPECT_EQ(to.v.real.scale, ZPluginParameterInfo::ScaleFourth);
    EXPECT_EQ(std::vector<int32_t>({to.reservedWord1, to.tag, to.reservedWord2, to.reservedByte1,
                                    to.reservedByte2, to.columns[2], to.moves[0]}),
              std::vector<int32_t>({11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(to.boundControl, &control);
    EXPECT_EQ(to.customParameter, &object);
}

// A host thread copies a record to name a value while the editor binds its control and a host
// write stores the value: each copy holds one whole old or new value (and, under the thread
// sanitizer, no access races).
TEST(ParamRecord, ACopyWhileTheEditorAndAHostWriteHoldsWholeValues) {
    ZPluginParameterInfo d;
    // The default of 0 is also the starting value, which is why a copy made before the writer's
    // first store may hold 0.
    d.SetFloat("Gain", "gain", "", -24, 24, 0);
    int controls[2] = {};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) {
            // Relaxed stores keep each field whole but set no order between the two. A copy may
            // pair a new control with an old value, so the checks below look at the fields
            // separately.
            ZRelaxedStore(d.boundControl, static_cast<void*>(&controls[i & 1]));
            ZRelaxedStore(d.v.real.value, (i & 1) ? 1.0 / 3.0 : -2.0 / 3.0);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        const ZPluginParameterInfo copy(d);
        // Comparing with == is right here, because a whole copy holds exactly the bits of one of
        // the stored constants.
        ASSERT_TRUE(copy.v.real.value == 0 || copy.v.real.value == 1.0 / 3.0 ||
                    copy.v.real.value == -2.0 / 3.0)
            << copy.v.real.value;
        ASSERT_TRUE(copy.boundControl == nullptr || copy.boundControl == &controls[0] ||
                    copy.boundControl == &controls[1]);
    }
    // The writer uses local variables by reference, so it must have ended before they go out of
    // scope.
    stop = true;
    writer.join();
}

TEST(ParamRecord, ClampByKind) {
    ZPluginParameterInfo c = Choice(5);
    c.Clamp();
    // The highest valid index is the count less one: 5 becomes 2.
    EXPECT_EQ(c.v.choice.value, 2);
    ZPluginParameterInfo i;
    i.SetInt("n", "n", "", 0, 10, 3);
    i.v.integer.value = -4;
    i.Clamp();
    EXPECT_EQ(i.v.integer.value, 0);
    // An index outside the names (as operator= may copy one) names nothing.
    EXPECT_EQ(Text(Choice(0).GetChoiceName(7)), "");
    EXPECT_EQ(Text(Choice(0).GetChoiceName(-1)), "");
}

TEST(ParamRecord, RandomizeDrawsOnlyWhenAllowed) {
    ZPluginParameterInfo d;
    d.SetFloat("x", "x", "", 0, 100, 25);
    // Clears one bit and keeps the rest; the cast makes the complement an unsigned 32-bit number
    // like the flags.
    d.flags &= ~uint32_t(ZPluginParameterInfo::FlagRandomizable);
    // The state of the generator serves as a probe: if it still holds the seed afterwards, no
    // number was drawn.
    ZRandomState::Set(1234);
    // The second argument forces the change even when the flag forbids it; the third is the
    // amount, how far the value may move.
    ZPluginParameterInfo::Randomize(d, false, 0.5);
    EXPECT_EQ(ZRandomState::Get(), 1234u);
    EXPECT_EQ(d.v.real.value, 25);
    ZPluginParameterInfo::Randomize(d, true, 0.5); // forced
    EXPECT_NE(ZRandomState::Get(), 1234u);

    // Booleans change only from an amount of 0.5 on; below it nothing is drawn.
    ZPluginParameterInfo b;
    b.SetBool("b", "b", "", true);
    ZRandomState::Set(99);
    ZPluginParameterInfo::Randomize(b, false, 0.3);
    EXPECT_EQ(ZRandomState::Get(), 99u);
    EXPECT_EQ(b.v.boolean.value, 1);
}

TEST(ParamRecord, RandomizeKindsDrawOnce) {
    ZPluginParameterInfo r, n;
    r.SetFloat("r", "r", "", 0, 1, 0.5);
    n.SetInt("n", "n", "", 0, 10, 5);
    ZPluginParameterInfo c = Choice(1);
    for (ZPluginParameterInfo* d : {&r, &n, &c}) {
        ZRandomState::Set(7);
        // The state after exactly one step of the generator: 7 * 214013 + 2531011 = 4029102. A
        // second draw would give another state and shift the random numbers of all parameters that
        // follow.
        const uint32_t once = 7u * 214013u + 2531011u;
        ZPluginParameterInfo::Randomize(*d, true, 0.2);
        EXPECT_EQ(ZRandomState::Get(), once) << d->kind;
    }
}

TEST(ParamRecord, RandomizeMovesOnTheScaleAxis) {
    // Square scale over 0..100 at 25: position 0.5; an amount of 0.1 keeps it within 0.4..0.6.
    for (uint32_t seed = 1; seed < 200; ++seed) {
        // A new record for each seed, so each draw starts from position 0.5 and the moves don't
        // add up.
        ZPluginParameterInfo d;
        d.SetFloat("x", "x", "", 0, 100, 25);
        d.v.real.scale = ZPluginParameterInfo::ScaleSquare;
        ZRandomState::Set(seed * 7919u);
        ZPluginParameterInfo::Randomize(d, false, 0.1);
        // Undoes the square scale to get the position: 25 gives sqrt(0.25) = 0.5. Positions 0.4 to
        // 0.6 are values from 16 to 36, so the move is not even in the value itself.
        const double p = std::sqrt(d.v.real.value / 100);
        EXPECT_LE(std::fabs(p - 0.5), 0.1 + 1e-12);
        // The reset value follows the drawn one.
        EXPECT_EQ(d.v.real.reset, d.v.real.value);
    }
    // Flag bit 14 rounds to a whole number.
    ZPluginParameterInfo w;
    w.SetFloat("w", "w", "", 0, 100, 25);
    // The flag is added to the default ones, so the record stays randomizable without force.
    w.flags |= ZPluginParameterInfo::FlagRoundRandom;
    ZRandomState::Set(4242);
    ZPluginParameterInfo::Randomize(w, false, 1.0);
    EXPECT_EQ(w.v.real.value, std::floor(w.v.real.value));
    // Equal limits have no position to move from; the value stays finite.
    ZPluginParameterInfo e;
    e.SetFloat("e", "e", "", 5, 5, 5);
    // With a width of zero, working out the position would be 0 / 0, a NaN that could spread into
    // the value.
    ZPluginParameterInfo::Randomize(e, false, 0.3);
    EXPECT_EQ(e.v.real.value, 5);
}

TEST(ParamText, CallbacksRoundTrip) {
    struct Case {
        ZParameterTextCallback callback;
        double value;
        const char* text;
    };
    // A null text means that only the way back is checked, not the exact spelling.
    const Case cases[] = {
        {&ZParameterTextPercent, 0.25, "25.0%"},     {&ZParameterTextTimeMS, 0.125, "125 ms"},
        {&ZParameterTextDegrees, 0.25, nullptr},     {&ZParameterTextFrequencyLog, 3.0, "1000 Hz"},
        {&ZParameterTextFrequency, 440.0, "440 Hz"}, {&ZParameterTextAmplitude, 0.5, nullptr},
        {&ZParameterTextVolume, 0.5, nullptr},
    };
    for (const Case& c : cases) {
        ZPluginParameterInfo d;
        // The range is wide enough to hold all values of the table.
        d.SetFloat("p", "p", "", -1000, 1000, c.value, ZString(), c.callback);
        ZString shown;
        // An empty third argument asks for the text of the record's value, written to the first
        // argument.
        c.callback(shown, d, ZString());
        if (c.text) EXPECT_EQ(Text(shown), c.text);
        ZPluginParameterInfo back(d);
        // Set to zero, so the number checked below can only come from the text.
        back.v.real.value = 0;
        ZString result("x");
        // With a text given, the callback works the other way: it reads the number into the record
        // and empties the first argument. That is why result starts as "x".
        c.callback(result, back, shown);
        EXPECT_TRUE(result.IsEmpty());
        // The texts round (one decimal of a dB), so the way back is close, not exact.
        EXPECT_NEAR(back.v.real.value, c.value, 5e-3 * std::fabs(c.value)) << Text(shown);
    }
}

TEST(ParamText, FrequencyIgnoresNumbersNotAboveZero) {
    for (ZParameterTextCallback cb : {&ZParameterTextFrequency, &ZParameterTextFrequencyLog}) {
        ZPluginParameterInfo d;
        d.SetFloat("f", "f", "", 0, 20000, 2.5, ZString(), cb);
        ZString result;
        // Zero has no finite logarithm and a negative frequency makes no sense, so both texts
        // leave the value at its default of 2.5.
        cb(result, d, ZString("0"));
        cb(result, d, ZString("-5"));
        EXPECT_EQ(d.v.real.value, 2.5);
    }
    ZPluginParameterInfo a;
    a.SetFloat("a", "a", "", 0, 2, 1);
    ZString result;
    // The number is taken as decibels without needing a unit. The record holds the square root of
    // the linear gain: 10^(-6 / 20) = 0.501, whose root is 0.708, and the second check squares it
    // back.
    ZParameterTextAmplitude(result, a, ZString("-6"));
    EXPECT_NEAR(a.v.real.value, std::sqrt(std::pow(10.0, -0.3)), 1e-12);
    EXPECT_NEAR(a.v.real.value * a.v.real.value, std::pow(10.0, -0.3), 1e-12);
}
