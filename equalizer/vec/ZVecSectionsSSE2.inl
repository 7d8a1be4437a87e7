// Two lanes in an SSE2 register. Included inside an unnamed namespace by each kernel file, so the
// AVX file gets its own, VEX-encoded copy.
struct SSE2Ops {
    using V = __m128d;
    static constexpr int Lanes = 2;
    static V Load(const double* p) { return _mm_load_pd(p); }
    static void Store(double* p, V v) { _mm_store_pd(p, v); }
    static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V Add(V a, V b) { return _mm_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V Offset(V y) { return _mm_cvtps_pd(_mm_add_ps(_mm_cvtpd_ps(y), _mm_set1_ps(1e-15f))); }
    static V Narrow(V v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
};
