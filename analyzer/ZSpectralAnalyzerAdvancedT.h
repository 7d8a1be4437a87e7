#pragma once
// The plug-in's spectrum analyzer: the analyzer core with its two inputs and the audio side that fills
// them. Input 1 carries mono, left, right or the mix; input 2 the right channel when both channels are
// shown.
//
// Unfinished: the settings model, Feed and FeedSilence, ApplySettings, the ownership and wiring of the graphs
// and the sonogram (analyzer/graphs/), the weighting curve, storage and the settings window come with the
// advanced analyzer's display; this class so far holds the inputs and the three audio-side operations below.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analyzer/ZSpectralAnalyzerT.h"
#include "core/ZLock.h"
#include "core/ZVector.h"

// The graph family lives in analyzer/graphs/, which links the window system.
template <typename T, int Points>
class ZAnalyzerGraphBaseT;
template <typename T, int Points>
class ZAnalyzerGraphBaseWithReleaseT;
template <typename T, int Points>
class ZAnalyzerGraphFunctionBaseT;
template <typename T, int Points, class Base>
class ZAnalyzerGraphStateT;
template <typename T, int Points>
class ZAnalyzerGraphStateConstantT;
template <typename T, int Points>
class ZAnalyzerGraphSonogramBaseT;

template <typename T, int Points>
class ZSpectralAnalyzerAdvancedT : public ZSpectralAnalyzerT<T, Points> {
    using Base = ZSpectralAnalyzerT<T, Points>;

public:
    using Input = typename Base::Input;
    using Level = typename Base::Level;
    // The analyzer's graphs by their own names.
    using GraphBase = ZAnalyzerGraphBaseT<T, Points>;
    using GraphBaseWithRelease = ZAnalyzerGraphBaseWithReleaseT<T, Points>;
    using GraphFunctionBase = ZAnalyzerGraphFunctionBaseT<T, Points>;
    using GraphSonogramBase = ZAnalyzerGraphSonogramBaseT<T, Points>;
    template <class B>
    using GraphStateT = ZAnalyzerGraphStateT<T, Points, B>;
    using GraphStateConstantT = ZAnalyzerGraphStateConstantT<T, Points>;

    ZSpectralAnalyzerAdvancedT() = default;
    ~ZSpectralAnalyzerAdvancedT() override = default;

    Input& GetInput1() { return input1_; }
    Input& GetInput2() { return input2_; }

    // Audio thread, without the input lock (the processing lock around the feed keeps ConfigureInput
    // away): one block of one input. Above 100 kHz the block runs through the anti-alias low pass and
    // every D-th sample of the stream is kept; the samples fill the level-0 frame, and every full frame
    // is analysed at once. Nothing happens for an input that is not configured for the current set-up.
    void WriteInput(Input& input, const T* samples, int count);

    // The same with count zero samples at the input rate; they skip the anti-alias low pass.
    void WriteSilence(Input& input, int count);

    // Under the input lock: analyses the full frame of level k. With super resolution it first feeds
    // the frame's new samples, low-passed and halved in rate, to level k + 1 (analysing that level
    // whenever its frame fills); then windows and transforms the frame, hands the magnitudes (natural
    // logarithms with logarithmic levels) to the level's processors, keeps the last overlap samples and,
    // for level 0, calls the input's listeners.
    void ProcessHop(Input& input, int level);

private:
    // Appends count samples (zeros when samples is null) to the level-0 frame.
    void Append(Input& input, const T* samples, int count);
    bool IsReady(const Input& input) const {
        return this->fftSize_ > 0 && input.fftSize_ == this->fftSize_ &&
               static_cast<int>(input.levels_[0].frame.size()) == this->fftSize_;
    }

    Input input1_;
    Input input2_;
};

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::WriteInput(Input& input, const T* samples, int count) {
    if (count <= 0 || !IsReady(input)) return;
    const int d = this->decimation_;
    if (d <= 1) {
        Append(input, samples, count);
        return;
    }
    // The decimated piece stays in its own buffer while the frames it completes are analysed; the
    // level feed works in the other scratch buffer. The phase carries over to the next block, so the
    // stream is decimated the same whatever its block sizes.
    T* scratch = this->decimationScratch_.data();
    for (int done = 0; done < count;) {
        const int c = std::min(count - done, Base::kDecimationChunk);
        this->inputCascade_.Process(input.antiAlias_, samples + done, scratch, c);
        int p = input.decimationPhase_, kept = 0;
        for (; p < c; p += d)
            scratch[kept++] = scratch[p];
        input.decimationPhase_ = p - c;
        Append(input, scratch, kept);
        done += c;
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::WriteSilence(Input& input, int count) {
    if (count <= 0 || !IsReady(input)) return;
    const int64_t d = this->decimation_;
    int kept = count;
    if (d > 1) {
        // As many zeros as decimation would keep of count input samples.
        const int64_t p = input.decimationPhase_;
        const int64_t k = count > p ? (count - p + d - 1) / d : 0;
        input.decimationPhase_ = static_cast<int>(p + k * d - count);
        kept = static_cast<int>(k);
    }
    Append(input, nullptr, kept);
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::Append(Input& input, const T* samples, int count) {
    Level& level = input.levels_[0];
    const int n = this->fftSize_;
    while (count > 0) {
        const int piece = std::min(count, n - level.fill);
        T* target = level.frame.data() + level.fill;
        if (samples) {
            std::copy(samples, samples + piece, target);
            samples += piece;
        } else {
            std::fill(target, target + piece, T(0));
        }
        level.fill += piece;
        count -= piece;
        // The overlap is below the frame size, so every hop makes room.
        if (level.fill >= n) ProcessHop(input, 0);
    }
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::ProcessHop(Input& input, int k) {
    ZSynchronizerGuard guard(input.lock_);
    const int n = this->fftSize_;
    const int o = input.overlap_;
    if (k < 0 || k >= Base::kLevels) return;
    Level& level = input.levels_[k];
    if (n <= 0 || static_cast<int>(level.frame.size()) != n || level.fill < n) return;

    // 1. The next level gets every second sample of the low-passed new samples O..N-1.
    if (input.superResolution_ && k + 1 < Base::kLevels &&
        static_cast<int>(input.levels_[k + 1].frame.size()) == n) {
        Level& next = input.levels_[k + 1];
        const T* source = level.frame.data() + o;
        T* filtered = this->levelScratch_.data();
        for (int remaining = (n - o) / 2; remaining > 0;) {
            const int t = std::min(remaining, n - next.fill);
            this->levelCascade_.Process(level.states, source, filtered, 2 * t);
            T* target = next.frame.data() + next.fill;
            for (int i = 0; i < t; ++i)
                target[i] = filtered[2 * i];
            next.fill += t;
            source += 2 * t;
            remaining -= t;
            if (next.fill >= n) ProcessHop(input, k + 1);
        }
    }

    // 2. Windowed transform and magnitudes. With the Nyquist term cleared, bin 0 holds the DC alone.
    T* w = this->work_.data();
    ZVector::Mul(w, level.frame.data(), this->window_.GetPoints(), n);
    this->fft_.Forward(w);
    for (int i = 0; i < n; ++i)
        w[i] += T(1e-15);
    w[1] = T(0);
    T* m = this->magnitude_.data();
    const int bins = n / 2;
    const T scale = this->windowNormalization_;
    for (int j = 0; j < bins; ++j)
        m[j] = std::sqrt(w[2 * j] * w[2 * j] + w[2 * j + 1] * w[2 * j + 1]) * scale;

    // 3. Levels in nepers, never the logarithm of zero.
    if (input.logarithmic_)
        for (int j = 0; j < bins; ++j)
            m[j] = std::log(std::max(m[j], T(1e-10)));

    // 4.
    for (auto& processor : input.processors_[k])
        if (processor) processor->Process(m, bins);

    // 5. The last O samples start the next frame.
    std::copy(level.frame.begin() + (n - o), level.frame.end(), level.frame.begin());
    level.fill = o;

    // 6. Listeners may fetch spectra of this input from here (its lock is recursive).
    if (k == 0)
        for (size_t i = 0; i < input.listeners_.size(); ++i)
            input.listeners_[i]->OnSpectrumLine(input);
}

extern template class ZSpectralAnalyzerAdvancedT<float, 1024>;
