// The section loops for one lane type. Included inside an unnamed namespace by each kernel file,
// with `Ops` giving the vector type V, its lane count and the operations:
//   Load, Store, Mul, Add, Sub  plain element-wise double arithmetic
//   Offset(y)                   float(y) + 1e-15f, widened again
//   Narrow(v)                   float(v), widened again
// The state of a section stays in registers over the block.
//
// A section runs in one of two ways: serially (it reads its input from `in` and writes its output
// to `out`) or as a parallel branch (it reads the common input from `x`, adds its output to the sum
// read from `in` in single precision and writes the sum to `out`; the first branch of all writes
// its output alone).

enum class Way { Serial, Sum, FirstOfSum };

// The output of one frame: y offset, or added to the sum that came in.
template <class Ops, Way W>
typename Ops::V Result(typename Ops::V y, typename Ops::V sumIn) {
    if constexpr (W == Way::Sum)
        return Ops::Narrow(Ops::Add(sumIn, Ops::Offset(y)));
    else
        return Ops::Offset(y);
}

// One section over n frames, alone.
template <class Ops, Way W>
void SectionInOut(ZVecSection& c, const double* x0, const double* in, double* out, int n) {
    using V = typename Ops::V;
    constexpr int L = Ops::Lanes;
    V x1 = Ops::Load(c.x1), x2 = Ops::Load(c.x2), y1 = Ops::Load(c.y1), y2 = Ops::Load(c.y2);
    const V b0 = Ops::Load(c.b0), b1 = Ops::Load(c.b1), b2 = Ops::Load(c.b2);
    const V a1 = Ops::Load(c.a1), a2 = Ops::Load(c.a2);
    for (int i = 0; i < n; ++i) {
        const V x = Ops::Load((W == Way::Serial ? in : x0) + i * L);
        const V y = Ops::Sub(Ops::Sub(Ops::Add(Ops::Add(Ops::Mul(b0, x), Ops::Mul(b1, x1)), Ops::Mul(b2, x2)),
                                      Ops::Mul(a2, y2)),
                             Ops::Mul(a1, y1));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        Ops::Store(out + i * L, Result<Ops, W>(y, W == Way::Sum ? Ops::Load(in + i * L) : y));
    }
    Ops::Store(c.x1, x1);
    Ops::Store(c.x2, x2);
    Ops::Store(c.y1, y1);
    Ops::Store(c.y2, y2);
}

// One section after the other, each over the whole block: a group of several sections per sample
// would chain their latencies within a frame and fill the processor's reordering window, while
// section by section only the recurrence of each waits.
template <class Ops>
void Serial(ZVecSection* s, int count, double* block, int n) {
    for (int j = 0; j < count; ++j)
        SectionInOut<Ops, Way::Serial>(s[j], block, block, block, n);
}

template <class Ops>
void Parallel(ZVecSection* s, int count, const double* input, double* sum, int n, bool first) {
    for (int j = 0; j < count; ++j) {
        if (first && j == 0)
            SectionInOut<Ops, Way::FirstOfSum>(s[0], input, sum, sum, n);
        else
            SectionInOut<Ops, Way::Sum>(s[j], input, sum, sum, n);
    }
}

// One section in one register.
template <class Ops>
struct SingleRegisters {
    using Single = Ops;
    using V = typename Ops::V;
    static constexpr int Sections = 1;
    V b0, b1, b2, a1, a2, x1, x2, y1, y2;

    void Begin(const ZVecSection* s) {
        b0 = Ops::Load(s->b0), b1 = Ops::Load(s->b1), b2 = Ops::Load(s->b2);
        a1 = Ops::Load(s->a1), a2 = Ops::Load(s->a2);
        x1 = Ops::Load(s->x1), x2 = Ops::Load(s->x2), y1 = Ops::Load(s->y1), y2 = Ops::Load(s->y2);
    }
    void End(ZVecSection* s) const {
        Ops::Store(s->x1, x1);
        Ops::Store(s->x2, x2);
        Ops::Store(s->y1, y1);
        Ops::Store(s->y2, y2);
    }
    // One frame (see Way).
    template <Way W>
    void Step(const double* const* x0, const double* const* in, double* const* out) {
        const V x = Ops::Load(W == Way::Serial ? in[0] : x0[0]);
        const V y = Ops::Sub(Ops::Sub(Ops::Add(Ops::Add(Ops::Mul(b0, x), Ops::Mul(b1, x1)), Ops::Mul(b2, x2)),
                                      Ops::Mul(a2, y2)),
                             Ops::Mul(a1, y1));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        Ops::Store(out[0], Result<Ops, W>(y, W == Way::Sum ? Ops::Load(in[0]) : y));
    }
};

// Two sections in one register, Pair::Half::Lanes lanes each: the first in the lower half, the
// second in the upper.
template <class Pair>
struct PairRegisters {
    using Single = typename Pair::Half;
    using V = typename Pair::V;
    static constexpr int Sections = 2;
    V b0, b1, b2, a1, a2, x1, x2, y1, y2;

    void Begin(const ZVecSection* s) {
        const ZVecSection &a = s[0], &b = s[1];
        b0 = Pair::Pack(a.b0, b.b0), b1 = Pair::Pack(a.b1, b.b1), b2 = Pair::Pack(a.b2, b.b2);
        a1 = Pair::Pack(a.a1, b.a1), a2 = Pair::Pack(a.a2, b.a2);
        x1 = Pair::Pack(a.x1, b.x1), x2 = Pair::Pack(a.x2, b.x2);
        y1 = Pair::Pack(a.y1, b.y1), y2 = Pair::Pack(a.y2, b.y2);
    }
    void End(ZVecSection* s) const {
        Pair::Unpack(x1, s[0].x1, s[1].x1);
        Pair::Unpack(x2, s[0].x2, s[1].x2);
        Pair::Unpack(y1, s[0].y1, s[1].y1);
        Pair::Unpack(y2, s[0].y2, s[1].y2);
    }
    // One frame of each (see Way): the first section with x0[0], in[0] and out[0], the second
    // with x0[1], in[1] and out[1].
    template <Way W>
    void Step(const double* const* x0, const double* const* in, double* const* out) {
        const V x = W == Way::Serial ? Pair::Pack(in[0], in[1]) : Pair::Pack(x0[0], x0[1]);
        const V y =
            Pair::Sub(Pair::Sub(Pair::Add(Pair::Add(Pair::Mul(b0, x), Pair::Mul(b1, x1)), Pair::Mul(b2, x2)),
                                Pair::Mul(a2, y2)),
                      Pair::Mul(a1, y1));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        const V r = Result<Pair, W>(y, W == Way::Sum ? Pair::Pack(in[0], in[1]) : y);
        Pair::StoreLow(out[0], r);
        Pair::StoreHigh(out[1], r);
    }
};

// K sections as a pipeline over registers of Unit (one or two sections each): section j runs frame
// T - j Lag at step T, reading the frame its predecessor wrote Lag steps before, so the registers
// wait only on their own recurrences and overlap. Before the pipeline is full and after it drains,
// the sections run alone. Every section does each frame once, in order, with the same arithmetic
// as on its own. Serially the block goes through the sections in place; as branches (Way::Sum)
// they read `input` and add to the sum in the block.
template <class Unit, int K, Way W>
void Pipeline(ZVecSection* s, const double* input, double* block, int n) {
    using Single = typename Unit::Single;
    constexpr int L = Single::Lanes;
    constexpr int S = Unit::Sections;
    static_assert(K % S == 0, "whole registers");
    constexpr int Lag = 6;
    constexpr int Frames = 256;
    // links[j] carries section j's output (or the sum so far) to section j + 1.
    alignas(32) double links[K - 1][Frames * L];
    for (int done = 0; done < n; done += Frames) {
        double* w = block + done * L;
        const double* x0 = W == Way::Serial ? w : input + done * L;
        const int m = n - done < Frames ? n - done : Frames;
        double* in[K];
        double* out[K];
        for (int j = 0; j < K; ++j) {
            in[j] = j == 0 ? w : links[j - 1];
            out[j] = j == K - 1 ? w : links[j];
        }
        constexpr int Fill = (K - 1) * Lag;
        if (m <= Fill) {
            for (int j = 0; j < K; ++j)
                SectionInOut<Single, W>(s[j], x0, in[j], out[j], m);
            continue;
        }
        // Filling: section j runs the frames it would have run before step Fill.
        for (int j = 0; j < K - 1; ++j)
            SectionInOut<Single, W>(s[j], x0, in[j], out[j], Fill - j * Lag);
        Unit r[K / S];
        for (int u = 0; u < K / S; ++u)
            r[u].Begin(s + u * S);
        for (int t = Fill; t < m; ++t)
            for (int u = 0; u < K / S; ++u) {
                const double* x[S];
                const double* from[S];
                double* to[S];
                for (int k = 0; k < S; ++k) {
                    const int j = u * S + k, f = (t - j * Lag) * L;
                    x[k] = x0 + f;
                    from[k] = in[j] + f;
                    to[k] = out[j] + f;
                }
                r[u].template Step<W>(x, from, to);
            }
        for (int u = 0; u < K / S; ++u)
            r[u].End(s + u * S);
        // Draining: section j runs its last j Lag frames.
        for (int j = 1; j < K; ++j) {
            const int f = (m - j * Lag) * L;
            SectionInOut<Single, W>(s[j], x0 + f, in[j] + f, out[j] + f, j * Lag);
        }
    }
}

// Sections in pipelines of four, then of two, an odd one alone.
template <class Unit, Way W>
void Pipelines(ZVecSection* s, int count, const double* input, double* block, int n) {
    for (; count >= 4; count -= 4, s += 4)
        Pipeline<Unit, 4, W>(s, input, block, n);
    if (count >= 2) {
        Pipeline<Unit, 2, W>(s, input, block, n);
        count -= 2, s += 2;
    }
    if (count == 1) SectionInOut<typename Unit::Single, W>(*s, input, block, block, n);
}

template <class Unit>
void SerialPipelines(ZVecSection* s, int count, double* block, int n) {
    Pipelines<Unit, Way::Serial>(s, count, block, block, n);
}

// The branches as pipelines; with first, the first branch starts the sum on its own.
template <class Unit>
void ParallelPipelines(ZVecSection* s, int count, const double* input, double* sum, int n, bool first) {
    if (count <= 0) return;
    if (first) {
        SectionInOut<typename Unit::Single, Way::FirstOfSum>(*s, input, sum, sum, n);
        ++s, --count;
    }
    Pipelines<Unit, Way::Sum>(s, count, input, sum, n);
}
