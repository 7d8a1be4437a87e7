/*
 * Holds one setting as a tagged record: kind says which member of the union v is in use, and the
 * methods here switch on it or rely on it. The Set functions fill the record, after which the
 * value can be changed, randomised and limited by Clamp. Copy construction and assignment differ
 * on purpose: the first duplicates the whole record, the second carries over identity and value
 * into a record that keeps its own range and flags. A real value also has a reset field, which
 * GetRamp uses to remember where the last ramp ended.
 */
#include "values/ZPluginParameterInfo.h"

#include <cmath>
#include <cstring>

#include "core/ZRandomState.h"
#include "core/ZRelaxedAtomic.h"

namespace {

// Round half up: the floor, plus 1 when the fraction is 0.5 or more.
double RoundHalfUp(double x) {
    return std::floor(x + 0.5);
}

// Maps a position 0..1 onto a share of the range; with the square scale, position 0.5 gives 0.25.
// A scale not listed counts as linear. Randomize holds the inverse, so a new scale needs an entry
// in both.
double Shape(int32_t scale, double x) {
    switch (scale) {
    case ZPluginParameterInfo::ScaleSquare:
        return x * x;
    case ZPluginParameterInfo::ScaleFourth:
        return x * x * x * x;
    default:
        return x;
    }
}

// The next number of the shared generator, 0..1.
double NextUniform() {
    // Keeps 15 bits of the step, 0..32767, so both 0 and 1 can come out. Code that multiplies by a
    // count must allow for the 1.
    return double((ZRandomState::Step() >> 16) & 0x7FFF) / 32767.0;
}

// The value area as 8-byte words, each loaded in one indivisible step: every field of every kind
// is written whole (an 8-byte double or pointer, or a smaller field inside one word), so a copy
// holds the old or the new value of each field, never a torn one.
using ValueWord = uint64_t __attribute__((__may_alias__));
// The loop below copies whole words only: a size that is not a multiple of 8 would lose its tail,
// and weaker alignment would not allow the 8-byte loads.
static_assert(sizeof(ZPluginParameterInfo::ValueArea) % sizeof(uint64_t) == 0 &&
              alignof(ZPluginParameterInfo::ValueArea) >= alignof(uint64_t));

// The relaxed loads give no order between words, so the copy may pair a new value with an older
// neighbour; only each single field is consistent.
void LoadValueArea(ZPluginParameterInfo::ValueArea& to, const ZPluginParameterInfo::ValueArea& from) {
    const auto* source = reinterpret_cast<const ValueWord*>(&from);
    auto* target = reinterpret_cast<ValueWord*>(&to);
    for (size_t i = 0; i < sizeof(from) / sizeof(uint64_t); ++i)
        target[i] = __atomic_load_n(source + i, __ATOMIC_RELAXED);
}

} // namespace

// The default flags 0x561 are automatable, update effect, randomizable, framed group and enabled.
// Clearing the whole union leaves null pointers for groups and choices, and a linear scale for
// reals.
ZPluginParameterInfo::ZPluginParameterInfo()
    : flags(DefaultFlags), kind(KindNone), reservedWord1(0), callback(nullptr), tag(0), reservedWord2(0),
      reservedByte1(1), columns{0, 0, 0}, moves{0, 0, 0}, reservedByte2(0), boundControl(nullptr),
      customParameter(nullptr) {
    std::memset(&v, 0, sizeof(v));
}

ZPluginParameterInfo::ZPluginParameterInfo(const ZPluginParameterInfo& other)
    : flags(other.flags), kind(other.kind), name(other.name), key(other.key), help(other.help),
      secondNamePart(other.secondNamePart), firstNamePart(other.firstNamePart), pairs(other.pairs),
      reservedWord1(other.reservedWord1), callback(other.callback), format(other.format), tag(other.tag),
      reservedWord2(other.reservedWord2),
      reservedByte1(other.reservedByte1), columns{other.columns[0], other.columns[1], other.columns[2]},
      moves{other.moves[0], other.moves[1], other.moves[2]}, reservedByte2(other.reservedByte2),
      textValue(other.textValue), boundControl(ZRelaxedLoad(other.boundControl)),
      customParameter(other.customParameter) {
    // Copies the area without looking at the kind. For a group this copies the pointer, so the
    // copy refers to the same switch in the owner.
    LoadValueArea(v, other.v);
}

// The source's kind is taken first and selects the one field to copy. The rest of the target's
// area is left alone, so the target should already be set up for that kind, above all for a group,
// whose state pointer is followed. The value is not limited to the target's range.
ZPluginParameterInfo& ZPluginParameterInfo::operator=(const ZPluginParameterInfo& other) {
    if (this == &other) return *this;
    kind = other.kind;
    name = other.name;
    key = other.key;
    callback = other.callback;
    format = other.format;
    switch (kind) {
    case KindReal:
        v.real.value = other.v.real.value;
        break;
    case KindInt:
        v.integer.value = other.v.integer.value;
        break;
    case KindChoice:
        v.choice.value = other.v.choice.value;
        break;
    case KindBool:
        v.boolean.value = other.v.boolean.value;
        break;
    case KindGroup:
        // Writes through the pointer: the target keeps its own switch and takes only the state.
        // Without a switch on both sides nothing is copied.
        if (v.group.state && other.v.group.state) *v.group.state = *other.v.group.state;
        break;
    case KindText:
        textValue = other.textValue;
        break;
    default:
        break;
    }
    return *this;
}

// The value, its interpolation target and the reset value all start at the default, so the first
// GetRamp reports no movement. The scale and the flags are not touched; a curved scale has to be
// set separately.
void ZPluginParameterInfo::SetFloat(const ZString& aName, const ZString& aKey, const ZString& aHelp,
                                    double minimum, double maximum, double defaultValue,
                                    const ZString& aFormat, ZParameterTextCallback aCallback) {
    kind = KindReal;
    name = aName;
    key = aKey;
    help = aHelp;
    v.real.minimum = minimum;
    v.real.maximum = maximum;
    v.real.defaultValue = defaultValue;
    v.real.value = defaultValue;
    v.real.interpolated = defaultValue;
    v.real.reset = defaultValue;
    format = aFormat;
    callback = aCallback;
}

void ZPluginParameterInfo::SetInt(const ZString& aName, const ZString& aKey, const ZString& aHelp,
                                  int32_t minimum, int32_t maximum, int32_t defaultValue,
                                  const ZString& aFormat, ZParameterTextCallback aCallback) {
    kind = KindInt;
    name = aName;
    key = aKey;
    help = aHelp;
    v.integer.minimum = minimum;
    v.integer.maximum = maximum;
    v.integer.defaultValue = defaultValue;
    v.integer.value = defaultValue;
    v.integer.extra = 0;
    format = aFormat;
    callback = aCallback;
}

void ZPluginParameterInfo::SetBool(const ZString& aName, const ZString& aKey, const ZString& aHelp,
                                   bool defaultValue, bool extra) {
    kind = KindBool;
    name = aName;
    key = aKey;
    help = aHelp;
    // Stored as exactly 0 or 1. The extra argument ends up in style, and format and callback keep
    // what they had.
    v.boolean.defaultValue = defaultValue ? 1 : 0;
    v.boolean.value = v.boolean.defaultValue;
    v.boolean.style = extra ? 1 : 0;
}

ZString ZPluginParameterInfo::GetFullName() const {
    return ZString::JoinDash(firstNamePart, secondNamePart);
}

// The lower limit is applied last and therefore wins. A choice with no entries shows why: its
// count of 0 first forces the value to -1, and the second test brings it to 0.
void ZPluginParameterInfo::Clamp() {
    switch (kind) {
    case KindReal:
        if (v.real.value > v.real.maximum) v.real.value = v.real.maximum;
        if (v.real.value < v.real.minimum) v.real.value = v.real.minimum;
        break;
    case KindInt:
        if (v.integer.value > v.integer.maximum) v.integer.value = v.integer.maximum;
        if (v.integer.value < v.integer.minimum) v.integer.value = v.integer.minimum;
        break;
    case KindChoice:
        if (v.choice.value > v.choice.count - 1) v.choice.value = v.choice.count - 1;
        if (v.choice.value < 0) v.choice.value = 0;
        break;
    default:
        break;
    }
}

ZString ZPluginParameterInfo::GetChoiceName(int32_t index) const {
    if (kind != KindChoice || !v.choice.names || index < 0 || index >= v.choice.count) return ZString();
    return ZString(v.choice.names[index]);
}

void ZPluginParameterInfo::Randomize(ZPluginParameterInfo& d, bool force, double amount) {
    if (!force && !d.HasFlag(FlagRandomizable)) return;
    // An amount of 1 draws a fresh value that ignores the current one; a smaller amount shifts the
    // current value by up to that share of the range either way.
    const bool whole = std::fabs(amount - 1) < 1e-50;
    // An on/off state has no small step, so it is drawn again only from an amount of 0.5 on and
    // otherwise left as it is.
    const bool half = amount + 1e-50 >= 0.5;
    switch (d.kind) {
    case KindReal: {
        Real& r = d.v.real;
        const double u = NextUniform();
        double x;
        if (whole) {
            x = u;
        } else {
            const double span = r.maximum - r.minimum;
            // Equal limits have no position: start from 0 rather than from a division by zero.
            double p = span != 0 ? (r.value - r.minimum) / span : 0;
            // A value below the minimum would give a negative position, whose root is NaN.
            if (p < 0) p = 0;
            if (r.scale == ScaleSquare)
                p = std::sqrt(p);
            else if (r.scale == ScaleFourth)
                p = std::pow(p, 0.25);
            // The shift is made in position, after undoing the curve, so it follows the scale. For
            // a range of 0..100, square scale, value 25 and amount 0.1, p is 0.5 and x lies in
            // 0.4..0.6, which gives values from 16 to 36.
            x = p + u * 2 * amount - amount;
        }
        if (x < 0) x = 0;
        if (x > 1) x = 1;
        r.value = r.minimum + Shape(r.scale, x) * (r.maximum - r.minimum);
        if (d.HasFlag(FlagRoundRandom)) r.value = RoundHalfUp(r.value);
        break;
    }
    case KindInt: {
        Integer& n = d.v.integer;
        const double u = NextUniform();
        if (whole) {
            // The range is computed in double because the difference of two int32_t limits can
            // overflow. With limits 0 and 10, u = 0.5 gives 5.
            n.value = int32_t(RoundHalfUp(u * (double(n.maximum) - n.minimum) + n.minimum));
        } else {
            const double a = amount * (double(n.maximum) - n.minimum);
            // With limits 0 and 10 and amount 0.2, a is 2 and the shift runs from -2 to 2. It may
            // leave the range; Clamp below brings it back.
            n.value += int32_t(RoundHalfUp(u * 2 * a - a));
        }
        break;
    }
    case KindChoice: {
        Choice& c = d.v.choice;
        const double u = NextUniform();
        if (whole) {
            // When u is exactly 1 this gives count, one past the last index, and relies on the
            // Clamp below.
            c.value = int32_t(std::floor(u * c.count));
        } else {
            const double a = amount * c.count;
            c.value += int32_t(RoundHalfUp(u * 2 * a - a));
        }
        break;
    }
    case KindBool:
        if (half) d.v.boolean.value = (ZRandomState::Step() >> 16) & 1;
        break;
    case KindGroup:
        if (d.v.group.state && half) *d.v.group.state = (ZRandomState::Step() >> 16) & 1;
        break;
    default:
        break;
    }
    // Needed after the steps above: shifted integers and choices can overshoot, and rounding a
    // real can too, as when a maximum of 10.5 becomes 11.
    d.Clamp();
    // Makes the new value the ramp's starting point as well, so GetRamp sees no change and the
    // random jump is not smoothed.
    if (d.kind == KindReal) d.v.real.reset = d.v.real.value;
}

// Call it once per block: the remembered value moves to the current one at once, so a second call
// would report no change. From 0.5 to 1 over 4 samples the step is 0.125; the last sample gets
// 0.875 and the next block starts at 1.
bool ZPluginParameterInfo::GetRamp(int32_t n, double& start, double& step) {
    const double current = v.real.value;
    double& previous = v.real.reset;
    if (n <= 0) { // an empty block moves nothing and keeps the change for the next one
        start = previous;
        step = 0;
        return false;
    }
    if (std::fabs(current - previous) < 1e-50) {
        start = current;
        step = 0;
        return false;
    }
    start = previous;
    step = (current - previous) / n;
    previous = current;
    return true;
}
