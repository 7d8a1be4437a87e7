#pragma once
// The progress bar: a minimum, a maximum and a value (reals).
//
// Unfinished: the least the installer's file engine needs. The bar keeps its numbers under a lock
// that stands for the window's lock and asks for a repaint on every change; placing and drawing
// it come with the controls on the window system.

#include <mutex>

#include "core/ZString.h"
#include "gui/ZControl.h"

class ZProgressBar : public ZControl {
public:
    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // value = minimum. The parent is recorded only until the control core places controls.
    ZProgressBar(ZControl* parent, const ZString& name, double minimum, double maximum);
    ~ZProgressBar() override;

    // Sets the value and repaints; any thread.
    virtual void SetValue(double value);
    // Sets both limits and the value (through SetValue) and repaints, as one step; any thread.
    void SetRangeAndValue(double minimum, double maximum, double value);

    double GetMinimum() const;
    double GetMaximum() const;
    double GetValue() const;
    const ZString& GetName() const { return name_; }
    ZControl* GetParent() const { return parent_; }

private:
    mutable std::recursive_mutex lock_;
    ZControl* parent_;
    ZString name_;
    double minimum_;
    double maximum_;
    double value_;
};
