#pragma once
// The sonogram: the recent history of a spectrum as a scrolling picture, one pixel row per
// analysed frame, the newest at the bottom, each row coloured through the five-colour gradient.
//
// Lines come from the audio thread: the graph listens to an analyzer input and, after every
// frame, fetches one spectrum line into a pending list (at most PendingLimit lines; later ones are
// dropped until the next paint). The GUI thread's paint moves the pending lines into the ring of
// R lines (R = the graph area's height), renders the rows added since the last paint into one
// bitmap each, renders every row again when a display setting changed, and draws the rows from
// the oldest at the top to the newest at the bottom.
//
// Threads and locks: OnSpectrumLine runs under the input's lock and takes the sonogram lock
// (lock order: input, then sonogram). The pending lines are made on the GUI thread when the ring
// first gets rows, so the audio thread never allocates; R and the pending count are read and
// changed under the sonogram lock. The ring and its bitmaps belong to the GUI thread: rows are
// rendered outside the lock.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "analyzer/graphs/ZAnalyzerGraphs.h"
#include "core/ZLock.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"

template <typename T, int Points>
class ZAnalyzerGraphSonogramBaseT : public ZAnalyzerGraphBaseWithReleaseT<T, Points>,
                                    public ZSpectralAnalyzerT<T, Points>::Listener {
public:
    static constexpr int32_t PendingLimit = 256;
    struct Line {
        T values[Points];
    };

    ZAnalyzerGraphSonogramBaseT() { this->showColorValues = false; }

    // Attach to an editor (the graph) or to an analyzer input (the listener).
    using ZGraph::Attach;
    using ZSpectralAnalyzerT<T, Points>::Listener::Attach;

    // The sonogram takes no part in the common post-processing and normalisation.
    void PostProcess() override {}
    void Normalize() override {}
    void FetchSpectrum(T* destination) override {}
    T Update() override { return T(0); }

    // Audio thread, under the input's lock.
    void OnSpectrumLine(typename ZSpectralAnalyzerT<T, Points>::Input& input) override;
    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
    // Forgets the whole history; no line is queued until the next paint gives the ring rows.
    void Clear();
    // Row j's bitmap from ring line j at the editor's visible x range.
    void RenderRow(ZGraphEditor& editor, int32_t j);
    // R becomes the graph height (a change keeps the lines that still have their index and
    // restarts both positions at 0), then every row is rendered.
    void RenderAll(ZGraphEditor& editor);

    int32_t GetRingSize() {
        ZSynchronizerGuard guard(lock_);
        return ringSize_;
    }
    int32_t GetPendingCount() {
        ZSynchronizerGuard guard(lock_);
        return pendingCount_;
    }
    int32_t GetWritePosition() const { return write_; }
    const T* GetRingLine(int32_t j) const { return rowLines_[size_t(j)]->values; }
    ZBitmap* GetRowBitmap(int32_t j) const { return rowBitmaps_[size_t(j)].get(); }

private:
    // What the rows were rendered with; a difference renders them all again.
    struct Look {
        double xStart = 0, xEnd = 0, slope = 0, gain = 0, minimumLevel = 0;
        int32_t halfWidth = 0, height = -1, width = -1;
        ZValueToColor<5> colors;
    };
    Look CurrentLook(ZGraphEditor& editor) const;
    static bool Differs(const Look& a, const Look& b);

    std::vector<std::unique_ptr<Line>> rowLines_;
    std::vector<std::unique_ptr<ZBitmap>> rowBitmaps_;
    int32_t write_ = 0;    // the ring index the next line follows; the newest is write - 1
    int32_t rendered_ = 0; // the next ring index whose bitmap is due
    int32_t ringSize_ = 0; // R, under the lock
    ZLock lock_;
    std::vector<std::unique_ptr<Line>> pending_; // made on the GUI thread
    int32_t pendingCount_ = 0;                   // under the lock
    Look look_;
};

template <typename T, int Points>
void ZAnalyzerGraphSonogramBaseT<T, Points>::OnSpectrumLine(typename ZSpectralAnalyzerT<T, Points>::Input&) {
    ZSynchronizerGuard guard(lock_);
    if (ringSize_ == 0 || pendingCount_ >= PendingLimit) return;
    if (size_t(pendingCount_) >= pending_.size()) return; // not made yet
    this->FetchSpectrum(pending_[size_t(pendingCount_)]->values);
    ++pendingCount_;
}

template <typename T, int Points>
void ZAnalyzerGraphSonogramBaseT<T, Points>::Clear() {
    ZSynchronizerGuard guard(lock_);
    rowLines_.clear();
    rowBitmaps_.clear();
    pending_.clear();
    write_ = rendered_ = pendingCount_ = ringSize_ = 0;
    look_ = Look();
}

template <typename T, int Points>
typename ZAnalyzerGraphSonogramBaseT<T, Points>::Look
ZAnalyzerGraphSonogramBaseT<T, Points>::CurrentLook(ZGraphEditor& editor) const {
    Look look;
    look.xStart = editor.visibleX[0];
    look.xEnd = editor.visibleX[1];
    look.slope = this->slope ? *this->slope : 0.0;
    look.gain = this->gain ? *this->gain : 0.0;
    look.halfWidth = this->smoother ? this->smoother->GetHalfWidth() : 0;
    look.minimumLevel = this->GetMinimumLevel();
    look.height = std::max(0, editor.graphArea.bottom - editor.graphArea.top + 1);
    look.width = std::max(0, editor.graphArea.right - editor.graphArea.left + 1);
    if (this->gradient) look.colors = *this->gradient;
    return look;
}

template <typename T, int Points>
bool ZAnalyzerGraphSonogramBaseT<T, Points>::Differs(const Look& a, const Look& b) {
    auto apart = [](double x, double y) { return !(std::abs(x - y) < 1e-50); };
    return a.height != b.height || a.width != b.width || a.halfWidth != b.halfWidth ||
           apart(a.xStart, b.xStart) || apart(a.xEnd, b.xEnd) || apart(a.slope, b.slope) ||
           apart(a.gain, b.gain) || apart(a.minimumLevel, b.minimumLevel) || !(a.colors == b.colors);
}

template <typename T, int Points>
void ZAnalyzerGraphSonogramBaseT<T, Points>::RenderAll(ZGraphEditor& editor) {
    const int32_t r = std::max(0, editor.graphArea.bottom - editor.graphArea.top + 1);
    if (r != int32_t(rowLines_.size())) {
        // Made here, on the GUI thread, so the audio thread only fills lines that exist.
        std::vector<std::unique_ptr<Line>> pending;
        if (r > 0 && pending_.empty()) {
            pending.reserve(PendingLimit);
            for (int32_t k = 0; k < PendingLimit; ++k)
                pending.push_back(std::make_unique<Line>(Line{}));
        }
        ZSynchronizerGuard guard(lock_);
        if (!pending.empty()) pending_.swap(pending);
        const size_t old = rowLines_.size();
        rowLines_.resize(size_t(r));
        rowBitmaps_.resize(size_t(r));
        for (size_t j = old; j < size_t(r); ++j) {
            rowLines_[j] = std::make_unique<Line>(Line{});
            rowBitmaps_[j] = std::make_unique<ZBitmap>();
        }
        write_ = rendered_ = 0;
        ringSize_ = r;
    }
    for (int32_t j = 0; j < r; ++j)
        RenderRow(editor, j);
}

template <typename T, int Points>
void ZAnalyzerGraphSonogramBaseT<T, Points>::RenderRow(ZGraphEditor& editor, int32_t j) {
    const ZRect& a = editor.graphArea;
    const int32_t width = std::max(1, a.right - a.left + 1);
    ZBitmap& bitmap = *rowBitmaps_[size_t(j)];
    bitmap.SetSize(width, 1);
    const T* line = rowLines_[size_t(j)]->values;
    std::copy(line, line + Points, this->spectrum);
    if (this->owner) this->owner->ApplyWeighting(this->spectrum);
    ZSpectralAnalyzerT<T, Points>::PostProcessor::Apply(this->spectrum);
    this->ConvertToDisplay();
    const double xs = editor.visibleX[0], xe = editor.visibleX[1];
    this->SetDensity((xe - xs) * Points / width);
    ZColor* row = bitmap.GetRow(0);
    const ZValueToColor<5> none{};
    const ZValueToColor<5>& colors = this->gradient ? *this->gradient : none;
    for (int32_t i = 0; i < width; ++i) {
        const double x = width > 1 ? xs + i * (xe - xs) / (width - 1) : xs;
        row[i] = colors.GetColor(this->Sample(x));
    }
    if (ZStyle* style = editor.GetStyle())
        if (ZRenderer* renderer = style->GetControlRenderer(&editor)) renderer->UpdateBitmap(bitmap);
}

template <typename T, int Points>
void ZAnalyzerGraphSonogramBaseT<T, Points>::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    // 1. The lines queued since the last paint into the ring.
    int32_t moved = 0;
    {
        ZSynchronizerGuard guard(lock_);
        const int32_t r = ringSize_;
        for (int32_t k = 0; k < pendingCount_ && r > 0; ++k) {
            write_ = write_ + 1 >= r ? 0 : write_ + 1;
            const T* from = pending_[size_t(k)]->values;
            std::copy(from, from + Points, rowLines_[size_t((r + write_ - 1) % r)]->values);
            ++moved;
        }
        pendingCount_ = 0;
    }
    const int32_t r = int32_t(rowLines_.size());
    // 2. Their rows. When the ring took as many lines as it holds, the write position came round
    // to (or past) the rendered one: every row has a new line.
    if (r > 0 && moved >= r) {
        for (int32_t j = 0; j < r; ++j)
            RenderRow(editor, j);
        rendered_ = write_;
    }
    while (r > 0 && rendered_ != write_) {
        RenderRow(editor, rendered_);
        rendered_ = rendered_ + 1 >= r ? 0 : rendered_ + 1;
    }
    // 3. Everything again after a change of the view or the look.
    const Look look = CurrentLook(editor);
    if (Differs(look, look_)) {
        look_ = look;
        RenderAll(editor);
    }
    // 4. The oldest row at the top, the newest at the bottom.
    const int32_t n = int32_t(rowBitmaps_.size());
    if (n == 0) return;
    const double o = std::isfinite(this->opacity) ? std::clamp<double>(this->opacity, 0.0, 1.0) : 0.0;
    const uint8_t alpha = uint8_t(std::floor(o * 255 + 0.5));
    const ZRect& a = editor.graphArea;
    for (int32_t k = 0; k < n; ++k) {
        ZBitmap& bitmap = *rowBitmaps_[size_t((write_ + k) % n)];
        const int32_t y = a.top + k;
        drawer.BitBlt(ZRect{a.left, y, a.left + bitmap.GetWidth() - 1, y}, bitmap, 0, 0, alpha,
                      ZColorOp::Alphablend);
    }
}
