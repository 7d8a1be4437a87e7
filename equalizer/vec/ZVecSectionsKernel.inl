// The section loops for one lane type. Included inside an unnamed namespace by each kernel file,
// with `Ops` giving the vector type V, its lane count and the operations:
//   Load, Store, Mul, Add, Sub  plain element-wise double arithmetic
//   Offset(y)                   float(y) + 1e-15f, widened again
//   Narrow(v)                   float(v), widened again
// Every loop runs a group of G sections sample by sample; the state stays in registers over the
// block.

template <class Ops, int G>
void SerialGroup(ZVecSection* s, double* block, int n) {
    using V = typename Ops::V;
    constexpr int L = Ops::Lanes;
    V x1[G], x2[G], y1[G], y2[G];
    for (int g = 0; g < G; ++g) {
        x1[g] = Ops::Load(s[g].x1);
        x2[g] = Ops::Load(s[g].x2);
        y1[g] = Ops::Load(s[g].y1);
        y2[g] = Ops::Load(s[g].y2);
    }
    for (int i = 0; i < n; ++i) {
        V x = Ops::Load(block + i * L);
        for (int g = 0; g < G; ++g) {
            const ZVecSection& c = s[g];
            const V y = Ops::Sub(
                Ops::Sub(Ops::Add(Ops::Add(Ops::Mul(Ops::Load(c.b0), x), Ops::Mul(Ops::Load(c.b1), x1[g])),
                                  Ops::Mul(Ops::Load(c.b2), x2[g])),
                         Ops::Mul(Ops::Load(c.a2), y2[g])),
                Ops::Mul(Ops::Load(c.a1), y1[g]));
            x2[g] = x1[g];
            x1[g] = x;
            y2[g] = y1[g];
            y1[g] = y;
            x = Ops::Offset(y);
        }
        Ops::Store(block + i * L, x);
    }
    for (int g = 0; g < G; ++g) {
        Ops::Store(s[g].x1, x1[g]);
        Ops::Store(s[g].x2, x2[g]);
        Ops::Store(s[g].y1, y1[g]);
        Ops::Store(s[g].y2, y2[g]);
    }
}

template <class Ops, int G, bool First>
void ParallelGroup(ZVecSection* s, const double* input, double* sum, int n) {
    using V = typename Ops::V;
    constexpr int L = Ops::Lanes;
    V x1[G], x2[G], y1[G], y2[G];
    for (int g = 0; g < G; ++g) {
        x1[g] = Ops::Load(s[g].x1);
        x2[g] = Ops::Load(s[g].x2);
        y1[g] = Ops::Load(s[g].y1);
        y2[g] = Ops::Load(s[g].y2);
    }
    for (int i = 0; i < n; ++i) {
        const V x = Ops::Load(input + i * L);
        V acc = x; // replaced by the first branch with First
        if constexpr (!First) acc = Ops::Load(sum + i * L);
        for (int g = 0; g < G; ++g) {
            const ZVecSection& c = s[g];
            const V y = Ops::Sub(
                Ops::Sub(Ops::Add(Ops::Add(Ops::Mul(Ops::Load(c.b0), x), Ops::Mul(Ops::Load(c.b1), x1[g])),
                                  Ops::Mul(Ops::Load(c.b2), x2[g])),
                         Ops::Mul(Ops::Load(c.a2), y2[g])),
                Ops::Mul(Ops::Load(c.a1), y1[g]));
            x2[g] = x1[g];
            x1[g] = x;
            y2[g] = y1[g];
            y1[g] = y;
            if (First && g == 0)
                acc = Ops::Offset(y);
            else
                acc = Ops::Narrow(Ops::Add(acc, Ops::Offset(y)));
        }
        Ops::Store(sum + i * L, acc);
    }
    for (int g = 0; g < G; ++g) {
        Ops::Store(s[g].x1, x1[g]);
        Ops::Store(s[g].x2, x2[g]);
        Ops::Store(s[g].y1, y1[g]);
        Ops::Store(s[g].y2, y2[g]);
    }
}

// One section after the other, each over the whole block: a group of several sections per sample
// would chain their latencies within a frame and fill the processor's reordering window, while
// section by section only the recurrence of each waits.
template <class Ops>
void Serial(ZVecSection* s, int count, double* block, int n) {
    for (int j = 0; j < count; ++j)
        SerialGroup<Ops, 1>(s + j, block, n);
}

template <class Ops>
void Parallel(ZVecSection* s, int count, const double* input, double* sum, int n, bool first) {
    for (int j = 0; j < count; ++j) {
        if (first && j == 0)
            ParallelGroup<Ops, 1, true>(s, input, sum, n);
        else
            ParallelGroup<Ops, 1, false>(s + j, input, sum, n);
    }
}

// Two sections in one register, `Pair` lanes each (the register holds twice Pair::Lanes): the
// lower half runs section a on frame t while the upper half runs section b on frame t - Lag, so
// the register's only loop-carried dependency is the recurrence of each half. Section a's output
// waits in `mid` for Lag frames. The first Lag frames of a and the last Lag frames of b run alone
// on one half. Every section still does each frame exactly once, with the same arithmetic.
template <class Pair>
void SerialPair(ZVecSection& a, ZVecSection& b, double* block, int n) {
    using Half = typename Pair::Half;
    using V = typename Pair::V;
    constexpr int L = Half::Lanes;
    constexpr int Lag = 8;
    constexpr int Frames = 256;
    alignas(32) double mid[Frames * L];
    for (int done = 0; done < n; done += Frames) {
        double* w = block + done * L;
        const int m = n - done < Frames ? n - done : Frames;
        if (m <= Lag) {
            for (int i = 0; i < m * L; ++i)
                mid[i] = w[i];
            SerialGroup<Half, 1>(&a, mid, m);
            SerialGroup<Half, 1>(&b, mid, m);
            for (int i = 0; i < m * L; ++i)
                w[i] = mid[i];
            continue;
        }
        // a alone on the first Lag frames, into mid.
        for (int i = 0; i < Lag * L; ++i)
            mid[i] = w[i];
        SerialGroup<Half, 1>(&a, mid, Lag);
        {
            const V b0 = Pair::Pack(a.b0, b.b0), b1 = Pair::Pack(a.b1, b.b1), b2 = Pair::Pack(a.b2, b.b2);
            const V a1 = Pair::Pack(a.a1, b.a1), a2 = Pair::Pack(a.a2, b.a2);
            V x1 = Pair::Pack(a.x1, b.x1), x2 = Pair::Pack(a.x2, b.x2);
            V y1 = Pair::Pack(a.y1, b.y1), y2 = Pair::Pack(a.y2, b.y2);
            for (int t = Lag; t < m; ++t) {
                const V x = Pair::Pack(w + t * L, mid + (t - Lag) * L);
                const V y = Pair::Sub(Pair::Sub(Pair::Add(Pair::Add(Pair::Mul(b0, x), Pair::Mul(b1, x1)),
                                                          Pair::Mul(b2, x2)),
                                                Pair::Mul(a2, y2)),
                                      Pair::Mul(a1, y1));
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                const V r = Pair::Offset(y);
                Pair::StoreLow(mid + t * L, r);
                Pair::StoreHigh(w + (t - Lag) * L, r);
            }
            Pair::Unpack(x1, a.x1, b.x1);
            Pair::Unpack(x2, a.x2, b.x2);
            Pair::Unpack(y1, a.y1, b.y1);
            Pair::Unpack(y2, a.y2, b.y2);
        }
        // b alone on the last Lag frames, from mid.
        double* tail = mid + (m - Lag) * L;
        SerialGroup<Half, 1>(&b, tail, Lag);
        for (int i = 0; i < Lag * L; ++i)
            w[(m - Lag) * L + i] = tail[i];
    }
}

// Sections in pairs, an odd one alone.
template <class Pair>
void SerialPairs(ZVecSection* s, int count, double* block, int n) {
    for (; count >= 2; count -= 2, s += 2)
        SerialPair<Pair>(s[0], s[1], block, n);
    if (count == 1) SerialGroup<typename Pair::Half, 1>(s, block, n);
}
