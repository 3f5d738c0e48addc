// The phase panel's angle estimate (see display/phase_angle.hpp) in the
// lanes of any SIMD target: included once per target by the files that
// compile per target (foreach_target.h), so the panels and the check of the
// estimate's bound run the same operations.
//
// Every operation is a single IEEE operation, so each lane gives the same
// bits on every target and at every lane width.

// Per-target include guard, the form Highway's own -inl headers use.
#if defined(ZARVO_DISPLAY_PHASE_ANGLE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ZARVO_DISPLAY_PHASE_ANGLE_INL_H_
#undef ZARVO_DISPLAY_PHASE_ANGLE_INL_H_
#else
#define ZARVO_DISPLAY_PHASE_ANGLE_INL_H_
#endif

#include <cstddef>

#include "display/phase_angle.hpp"
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace phase_angle {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Each step below runs on N vectors before the next step starts. The
// estimate is one long chain of dependent operations from the parts to the
// angle; with N independent chains side by side in program order the core
// has more of them in flight. The lanes run the same operations whatever N
// is.
#define ZARVO_EACH(i, N) _Pragma("GCC unroll 16") for (std::size_t i = 0; i < (N); ++i)

// a + b s, the two operations in this order.
template <class D>
HWY_INLINE hn::Vec<D> pair_term(D d, float a, float b, hn::Vec<D> s) {
    return hn::Add(hn::Set(d, a), hn::Mul(hn::Set(d, b), s));
}

// atan(q) for q in [0, 1], within folded_error, of N vectors. The square
// comes from q raised to kFlatBelow at least, which changes no result (see
// kFlatBelow) and keeps every product of the polynomial normal.
template <std::size_t N, class D>
HWY_INLINE void folded_n(D d, const hn::Vec<D> (&q)[N], hn::Vec<D> (&t)[N]) {
    const float* c = kCoefficients;
    hn::Vec<D> s[N], s2[N], s4[N], low[N], high[N];
    ZARVO_EACH(i, N) {
        const auto raised = hn::Max(q[i], hn::Set(d, kFlatBelow));
        s[i] = hn::Mul(raised, raised);
    }
    ZARVO_EACH(i, N) {
        s2[i] = hn::Mul(s[i], s[i]);
    }
    ZARVO_EACH(i, N) {
        s4[i] = hn::Mul(s2[i], s2[i]);
    }
    ZARVO_EACH(i, N) {
        low[i] =
            hn::Add(pair_term(d, c[0], c[1], s[i]), hn::Mul(pair_term(d, c[2], c[3], s[i]), s2[i]));
    }
    ZARVO_EACH(i, N) {
        high[i] = hn::Add(pair_term(d, c[4], c[5], s[i]), hn::Mul(hn::Set(d, c[6]), s2[i]));
    }
    ZARVO_EACH(i, N) {
        t[i] = hn::Mul(hn::Add(low[i], hn::Mul(high[i], s4[i])), q[i]);
    }
}

template <class D>
HWY_INLINE hn::Vec<D> folded(D d, hn::Vec<D> q) {
    const hn::Vec<D> qs[1] = {q};
    hn::Vec<D> t[1];
    folded_n<1>(d, qs, t);
    return t[0];
}

// The estimate of atan2(im, re) for finite parts, of N vectors. Min and Max
// see no NaN here, so every target makes the same choices; the octant's
// signs go by the sign bits, as signbit does.
template <std::size_t N, class D>
HWY_INLINE void estimate_n(D d, const hn::Vec<D> (&re)[N], const hn::Vec<D> (&im)[N],
                           hn::Vec<D> (&angle)[N]) {
    const hn::RebindToSigned<D> di;
    const auto zero = hn::Zero(d);
    const auto sign = hn::Set(d, -0.0f);
    hn::Vec<D> q[N], t[N];
    ZARVO_EACH(i, N) {
        const auto ax = hn::Abs(re[i]);
        const auto ay = hn::Abs(im[i]);
        const auto low = hn::Min(ay, ax);
        const auto high = hn::Max(ax, ay);
        // q = low / high where high > 0, else 0 (both parts zero).
        q[i] = hn::IfThenElseZero(hn::Gt(high, zero), hn::Div(low, high));
    }
    folded_n<N>(d, q, t);
    ZARVO_EACH(i, N) {
        const auto ax = hn::Abs(re[i]);
        const auto ay = hn::Abs(im[i]);
        const auto steep = hn::Gt(ay, ax);
        const auto left = hn::BitCast(d, hn::BroadcastSignBit(hn::BitCast(di, re[i])));
        const auto base =
            hn::IfThenElse(steep, hn::Set(d, kHalfPi), hn::And(left, hn::Set(d, kPi)));
        // t negated where exactly one of steep and left holds.
        const auto flip = hn::And(hn::Xor(hn::VecFromMask(d, steep), left), sign);
        const auto turned = hn::Add(base, hn::Xor(t[i], flip));
        angle[i] = hn::Xor(turned, hn::And(im[i], sign));
    }
}

template <class D>
HWY_INLINE hn::Vec<D> estimate(D d, hn::Vec<D> re, hn::Vec<D> im) {
    const hn::Vec<D> res[1] = {re};
    const hn::Vec<D> ims[1] = {im};
    hn::Vec<D> angle[1];
    estimate_n<1>(d, res, ims, angle);
    return angle[0];
}

#undef ZARVO_EACH

}  // namespace HWY_NAMESPACE
}  // namespace phase_angle
HWY_AFTER_NAMESPACE();

#endif  // per-target include guard
