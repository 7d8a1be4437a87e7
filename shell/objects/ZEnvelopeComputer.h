#pragma once
// The evaluator of an envelope: a chain of segment items that gives one value at a time with a
// moving cursor, or whole blocks of equally spaced values. It has no lock of its own; the owner's
// lock guards it together with its envelope.

#include <cstdint>
#include <memory>
#include <vector>

class ZEnvelope;

class ZEnvelopeComputer {
public:
    // One piece of the curve; it covers x up to (not including) its end x.
    struct Item {
        explicit Item(double end) : endX(end) {}
        virtual ~Item() = default;
        virtual Item* Clone() const = 0;
        virtual void RenderFloat(float* out, double x0, double dx, int n) const {}
        virtual void Render(double* out, double x0, double dx, int n) const {}
        virtual double GetValue(double x) const { return 0; }
        virtual double GetSlopeBefore(double x) const { return (GetValue(x) - GetValue(x - 1e-10)) * 1e10; }
        virtual double GetSlopeAfter(double x) const { return (GetValue(x + 1e-10) - GetValue(x)) * 1e10; }

        double endX;
    };

    static constexpr double Far = 1.7e308;

    ZEnvelopeComputer() = default;
    explicit ZEnvelopeComputer(const ZEnvelope& envelope);
    ZEnvelopeComputer(const ZEnvelopeComputer& other);
    ZEnvelopeComputer& operator=(const ZEnvelopeComputer& other);
    // Exchanges the two curves and cursors (nothing allocates).
    void Swap(ZEnvelopeComputer& other) noexcept;

    // Rebuilds the items; throws ZException "Invalid control point type." for a type outside
    // 0..11.
    void SetEnvelope(const ZEnvelope& envelope);
    // The value at x; the cursor only moves forward (call Seek first when x may fall).
    double GetValue(double x);
    void Seek(double x);
    void Render(double* out, double x0, double dx, int n);
    void RenderFloat(float* out, double x0, double dx, int n);

    int32_t GetItemCount() const { return int32_t(items.size()); }
    const Item& GetItem(int32_t i) const { return *items[size_t(i)]; }
    double GetZeroFrom() const { return zeroFrom; }
    // Whether the last SetEnvelope built the vector items.
    bool UsesSSE() const { return useSSE; }

    // The follower's custom attack and release steps: the new level from level L towards the
    // target T with the mode's coefficient q, the shape's computer giving the speed at the
    // distance. The logarithmic ones take L and T as at least 1e-15, so they also leave 0.
    static double CustomAttackStep(double level, double target, double q, ZEnvelopeComputer& attackShape);
    static double CustomReleaseStep(double level, double target, double q, ZEnvelopeComputer& releaseShape);
    static double CustomLogAttackStep(double level, double target, double q, ZEnvelopeComputer& attackShape);
    static double CustomLogReleaseStep(double level, double target, double q,
                                       ZEnvelopeComputer& releaseShape);

    // Repetition count of the repeating types: 64c² to the nearest integer (halves up), at least 1.
    static int32_t RepeatCount(double c);

private:
    std::vector<std::unique_ptr<Item>> items;
    double lastX = 0;
    int32_t cursor = 0;
    double minX = 0;
    double maxX = 1;
    double zeroFrom = Far;
    bool useSSE = false;
};
