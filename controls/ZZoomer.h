#pragma once
// The view of a zoomable range: a start and a size inside minimum..maximum, zoomed by a factor
// and scrolled by a bar of integer positions 0..ScrollScale over the whole range.
//
// Unfinished: the view operations only; the buttons, the scroll bar control and notifications
// come with the standard controls.

#include <cstdint>

#include "gui/ZControl.h"

class ZZoomer : public ZControl {
public:
    using ZControl::ZControl;

    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // The state keys ("mmin", "mmax", "pos", "pagesize" as reals); read back by LoadState.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;
    static constexpr int32_t ScrollScale = 1073741823; // 2^30 - 1

    void ZoomIn();
    void ZoomOut();
    void ZoomInAt(double x);
    void ZoomOutAt(double x);
    void ZoomDefault();
    // The view size as the fraction q of the range, its centre kept.
    void SetZoom(double q);
    // The scroll bar's position moves the start.
    void OnScroll(int32_t position);
    void SetStart(double x);
    void SetSize(double v);
    void SetView(double minimum, double maximum, double start, double size);

    // Keeps the size within minimal size..range and the view within the range, and the
    // scroll position with it.
    void UpdateRange();

    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    double GetStart() const { return start_; }
    double GetSize() const { return size_; }
    int32_t GetScrollPosition() const { return position_; }
    double factor = 0.5;
    double minimalSize = 0.1;
    double pageStep = 0.15;

private:
    double minimum_ = 0.0;
    double maximum_ = 1.0;
    double start_ = 0.0;
    double size_ = 1.0;
    int32_t position_ = 0;
};
