#pragma once
// The zoom bar of a zoomable view: a visible window (start, size) on a real range, shown by an
// inner scroll bar on the fixed scale 0..2^30 - 1 and changed by the buttons "ZoomIn", "ZoomOut"
// and "ZoomDefault". Outside variables may follow the window's start and end, and a linked view
// is repainted on every change that is told.

#include <cstdint>

#include "gui/ZControl.h"

class ZButton;
class ZScrollBar;

class ZZoomer : public ZControl {
public:
    enum Buttons : uint8_t { ZoomInButton = 1, ZoomOutButton = 2, ZoomDefaultButton = 4 };

    // The markup form: the range 0..1, minimum size 0.1, the whole range shown; no children
    // until LoadFromXml.
    ZZoomer(ZControl* parent = nullptr, const ZString& name = ZString());
    // A complete zoomer over minimum..maximum showing all of it, with the buttons of the mask.
    ZZoomer(ZControl* parent, const ZString& name, int32_t direction, double minimum, double maximum,
            uint8_t buttons, double minimumSize);

    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // The state keys ("mmin", "mmax", "pos", "pagesize" as reals); read back by LoadState.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;
    // "vertical" (absent: vertical), "mmin", "mmax", "minpagesize", "pagesize", "position";
    // then the bar and all three buttons.
    void LoadFromXml(ZXmlItem& item) override;

    static constexpr int32_t ScrollScale = 1073741823; // 2^30 - 1

    // One zoom step keeping the window's centre: the size times the factor (in) or divided by it
    // (out); the default shows the whole range. Each tells the change.
    void ZoomIn();
    void ZoomOut();
    void ZoomDefault();
    // Around a value that keeps its place in the window.
    void ZoomInAt(double x);
    void ZoomOutAt(double x);
    // The size as the fraction q of the range, the centre kept.
    void SetZoom(double q);
    // The inner bar moved: start = minimum + position x span / N.
    void OnScroll(int32_t position);
    void SetStart(double x);
    void SetSize(double v);
    // The range and the window at once; a reversed range is turned round, bounds that are not
    // finite numbers leave the zoomer as it is.
    void SetRange(double minimum, double maximum, double start, double size, bool notify);
    void SetView(double minimum, double maximum, double start, double size) {
        SetRange(minimum, maximum, start, size, false);
    }

    // The size into minimum size..span (the minimum size wins), the start so that the window
    // fits, the window onto the inner bar, the buttons enabled as there is something to zoom,
    // the bound variables written; with notify the change posted and the linked view repainted.
    void UpdateRange(bool notify = false);

    // Outside variables that receive the start and the end after every update (null: none).
    void BindStartEnd(double* start, double* end) {
        startBinding_ = start;
        endBinding_ = end;
    }

    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    double GetStart() const { return start_; }
    double GetSize() const { return size_; }
    int32_t GetScrollPosition() const { return position_; }
    ZScrollBar* GetScrollBar() const { return bar_; }
    ZButton* GetZoomInButton() const { return zoomIn_; }
    ZButton* GetZoomOutButton() const { return zoomOut_; }
    ZButton* GetZoomDefaultButton() const { return zoomDefault_; }
    double factor = 0.5;
    double minimalSize = 0.1;
    double pageStep = 0.15;
    ZControl* linkedView = nullptr;

private:
    void MakeChildren(int32_t direction, uint8_t buttons);
    void OnBarChanged(ZOnNotifyParams* params);
    void OnButton(ZOnClickParams* params);

    double minimum_ = 0.0;
    double maximum_ = 1.0;
    double start_ = 0.0;
    double size_ = 1.0;
    int32_t position_ = 0;
    double* startBinding_ = nullptr;
    double* endBinding_ = nullptr;
    ZScrollBar* bar_ = nullptr;
    ZButton* zoomIn_ = nullptr;
    ZButton* zoomOut_ = nullptr;
    ZButton* zoomDefault_ = nullptr;
    bool updatingBar_ = false;
};
