#pragma once
// The progress bar: a value between a minimum and a maximum (reals), drawn by the style from its
// fraction with the rounded percentage written over it. Moving the value repaints only the strip
// between the old and the new bar end while the percentage stays.

#include <mutex>

#include "core/ZString.h"
#include "gui/ZControl.h"

class ZProgressBar : public ZControl {
public:
    enum : int32_t { TypeProgressBar = 16 };

    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // value = minimum; not a tab stop, transparent to clicks, the style's default size.
    ZProgressBar(ZControl* parent, const ZString& name, double minimum, double maximum);
    ~ZProgressBar() override;

    // (x - minimum) / (maximum - minimum), 1 when they are equal; not clamped.
    double ToFraction(double x) const;
    double GetFraction() const { return ToFraction(GetValue()); }
    // Nothing for the value it has or for a value that is not a finite number; repaints the strip
    // between the bar ends while the percentage stays, else the whole bar. Any thread.
    virtual void SetValue(double value);
    // Sets both limits and the value (through SetValue) and repaints, as one step; any thread.
    void SetRangeAndValue(double minimum, double maximum, double value);
    // The value moved by the amount (through SetValue); any thread.
    void AddValue(double amount);

    double GetMinimum() const;
    double GetMaximum() const;
    double GetValue() const;

    // The percentage, rounded half up, with "%", centred over the bar the style drew.
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // The room of its widest text, "100%", so that the percentage is never cut.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // "mmin", "mmax" and "value" as reals; a bound or value that is not a finite number is not
    // taken.
    void LoadFromXml(ZXmlItem& item) override;

    // The rounded percentage of a fraction (half up).
    static int32_t Percent(double fraction);

private:
    // Guards the numbers for a bar outside any window, which has no window lock.
    mutable std::recursive_mutex lock_;
    double minimum_;
    double maximum_;
    double value_;
};
