// The spectrum panels in SIMD lanes, written once and compiled for every
// target by foreach_target.h; Highway's dispatch picks the target at each
// call.
//
// Every lane does the scalar operations of the definition in the same order
// (the squares, their sum, the products by the scale and by 255 are the same
// single IEEE operations), so each pixel gets the bits the plain form gives
// on every target. The square root is the float root (see
// panel_pixels::magnitude for why it equals the double one rounded), and the
// phase greys come from the float estimate of display/phase_angle-inl.h
// behind a guard on the grey level (see phase_greys).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "display/panel_lanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "display/panel_kernels.hpp"
#include "hwy/highway.h"
// Included per target, after highway.h, like Highway's own -inl headers.
#include "display/panel_target_ops-inl.h"
#include "display/phase_angle-inl.h"

HWY_BEFORE_NAMESPACE();
namespace panel_lanes {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using DI = hn::RebindToSigned<DF>;
using VF = hn::Vec<DF>;
using VI = hn::Vec<DI>;
using panel_target_ops::HWY_NAMESPACE::greys;
using panel_target_ops::HWY_NAMESPACE::larger;
using panel_target_ops::HWY_NAMESPACE::truncate_in_range;

// Samples per vector: 16 (AVX3), 8 (AVX2), 4 (SSE4, SSSE3, NEON) or 1
// (scalar). The vector targets store sixteen pixels at a time.
constexpr std::size_t kLanes = hn::MaxLanes(DF());
constexpr std::size_t kGroup = kLanes == 1 ? 1 : 16;
constexpr std::size_t kVectorsPerGroup = kGroup / kLanes;

// The two parts of kLanes samples, in order. The constructor is written
// out so that it is compiled for the target: GCC 12 will not inline the
// vectors' own constructors into an implicit one on ARM.
struct Parts {
    HWY_INLINE Parts(VF re_parts, VF im_parts) : re(re_parts), im(im_parts) {}
    VF re;
    VF im;
};

HWY_INLINE Parts load_parts(const Complex* p) {
    const DF df;
    VF re;
    VF im;
    hn::LoadInterleaved2(df, &p->re, re, im);
    return Parts(re, im);
}

// re * re + im * im, each product rounded, then the sum.
HWY_INLINE VF square_sums(Parts s) {
    return hn::Add(hn::Mul(s.re, s.re), hn::Mul(s.im, s.im));
}

// The largest magnitude of a grid, and whether the root of every sample's
// square sum is |re|, so that the panel can be drawn from |re| alone.
struct Largest {
    float magnitude;
    bool roots_are_abs;
};

// Every test's working grid is real, and a magnitude panel otherwise waits
// for a root instruction, which takes several cycles at any vector width.
// The root of re * re + im * im is |re| when im is +0 or -0 (the sum is then
// the rounded square itself) and |re| is 0 or lies in [2^-63, 2^63): the
// exact square then lies in [2^-126, 2^126), so the rounded one is a normal
// float, and in binary floating point the correctly rounded root of a
// correctly rounded normal square gives the number back
// (PanelKernels.RootOfARoundedSquare walks every significand). On such a
// grid the largest magnitude is the largest |re| too, as the rounded square
// never decreases as |re| grows. All of it shows in the bits of the parts,
// read as they lie: the largest |part| per lane (NaN and infinities lie
// above every finite float there) and the smallest |part| - 1 as unsigned
// (0 wraps to the top, so it never counts as small).
constexpr std::uint32_t kLowestRootBits = 0x20000000u;   // 2^-63
constexpr std::uint32_t kHighestRootBits = 0x5effffffu;  // the float below 2^63

inline float bits_to_float(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// |re| as bits where the rule above makes it the sample's root, else
// kNoAbsRoot: for the samples the pass takes one at a time.
constexpr std::uint32_t kNoAbsRoot = 0xffffffffu;

inline std::uint32_t abs_root_bits(const Complex& sample) {
    std::uint32_t re;
    std::uint32_t im;
    std::memcpy(&re, &sample.re, sizeof re);
    std::memcpy(&im, &sample.im, sizeof im);
    re &= 0x7fffffffu;
    const bool root =
        (im & 0x7fffffffu) == 0 && (re == 0 || (re >= kLowestRootBits && re <= kHighestRootBits));
    return root ? re : kNoAbsRoot;
}

// What the pass for a real grid gathers from the parts it reads, two
// vectors a step (kStep floats, a whole number of samples), each vector's
// lanes on their own: in a vector of an even number of lanes, even lanes
// hold real parts and odd lanes imaginary ones; on the scalar target the
// first vector holds re, the second im. `outside` tells whether a part read
// so far rules out |re| as the root (an imaginary part that is not a zero,
// |re| not 0 and outside [2^-63, 2^63), NaN), `largest_bits` the largest
// |part| of each lane, as bits.
constexpr std::int64_t kStep = 2 * kLanes;
#if HWY_TARGET == HWY_SSSE3
// SSSE3 has neither a signed Max nor an unsigned Min of 32-bit lanes, which
// Highway builds there from compares and blends, a chain several times as
// long. So each |part| is compared with its lane's bounds, the results
// gathered, and the largest |part| taken as a float, which orders
// non-negative floats as their bits do (a NaN or too large lane is caught by
// the compares, so what Max makes of it does not matter). bits + 0x7fffffff
// wraps every nonzero |part| below zero and leaves 0 at the top, so one
// compare finds the nonzero ones below the lower bound, moved the same way.
// The vectors are members of their own, not arrays, which GCC keeps in
// memory across the loop.
struct RealScan {
    // Written out, as are all of these members' initial values, so that
    // they are compiled for the target (an implicit constructor is not).
    HWY_INLINE RealScan()
        : high0(hn::Zero(DF())), high1(hn::Zero(DF())), out0(hn::Zero(DI())), out1(hn::Zero(DI())) {
        alignas(64) std::int32_t bounds[2][kStep];
        for (std::int64_t l = 0; l < kStep; ++l) {
            bounds[0][l] = l % 2 == 1 ? 0 : static_cast<std::int32_t>(kHighestRootBits);
            bounds[1][l] =
                static_cast<std::int32_t>((l % 2 == 1 ? 0u : kLowestRootBits) + 0x7fffffffu);
        }
        const DI di;
        above0 = hn::Load(di, bounds[0]);
        above1 = hn::Load(di, bounds[0] + kLanes);
        below0 = hn::Load(di, bounds[1]);
        below1 = hn::Load(di, bounds[1] + kLanes);
    }
    HWY_INLINE void add(const std::int32_t* parts) {
        step(parts, above0, below0, high0, out0);
        step(parts + kLanes, above1, below1, high1, out1);
    }
    bool outside() const {
        const DI di;
        return !hn::AllFalse(di, hn::Ne(hn::Or(out0, out1), hn::Zero(di)));
    }
    void largest_bits(std::uint32_t* bits) const {
        const DF df;
        alignas(64) float high[kStep];
        hn::Store(high0, df, high);
        hn::Store(high1, df, high + kLanes);
        std::memcpy(bits, high, sizeof high);
    }

private:
    static HWY_INLINE void step(const std::int32_t* at, VI above, VI below, VF& high, VI& out) {
        const DF df;
        const DI di;
        const VI bits = hn::And(hn::LoadU(di, at), hn::Set(di, 0x7fffffff));
        const VI moved = hn::Add(bits, hn::Set(di, 0x7fffffff));
        out = hn::Or(out, hn::VecFromMask(di, hn::Gt(bits, above)));
        out = hn::Or(out, hn::VecFromMask(di, hn::Gt(below, moved)));
        high = hn::Max(high, hn::BitCast(df, bits));
    }
    VF high0, high1;
    VI out0, out1;
    VI above0, above1, below0, below1;
};
#else
// The largest |part| and the smallest |part| - 1 as unsigned (0 wraps to
// the top, so it never counts as small) of each lane, checked against the
// bounds when asked: two operations a vector.
struct RealScan {
    // Written out so that it is compiled for the target (an implicit
    // constructor is not).
    HWY_INLINE RealScan()
        : high0(hn::Zero(DI())),
          high1(hn::Zero(DI())),
          low0(hn::Set(DU(), 0xffffffffu)),
          low1(hn::Set(DU(), 0xffffffffu)) {}
    HWY_INLINE void add(const std::int32_t* parts) {
        step(parts, high0, low0);
        step(parts + kLanes, high1, low1);
    }
    bool outside() const {
        alignas(64) std::uint32_t high[kStep];
        alignas(64) std::uint32_t low[kStep];
        largest_bits(high);
        const DU du;
        hn::Store(low0, du, low);
        hn::Store(low1, du, low + kLanes);
        bool out = false;
        for (std::int64_t l = 0; l < kStep; ++l) {
            out = out || (l % 2 == 1 ? high[l] != 0
                                     : high[l] > kHighestRootBits || low[l] < kLowestRootBits - 1);
        }
        return out;
    }
    void largest_bits(std::uint32_t* bits) const {
        const DU du;
        hn::Store(hn::BitCast(du, high0), du, bits);
        hn::Store(hn::BitCast(du, high1), du, bits + kLanes);
    }

private:
    using DU = hn::RebindToUnsigned<DI>;
    using VU = hn::Vec<DU>;
    static HWY_INLINE void step(const std::int32_t* at, VI& high, VU& low) {
        const DI di;
        const DU du;
        const VI bits = hn::And(hn::LoadU(di, at), hn::Set(di, 0x7fffffff));
        high = hn::Max(high, bits);
        low = hn::Min(low, hn::BitCast(du, hn::Sub(bits, hn::Set(di, 1))));
    }
    VI high0, high1;
    VU low0, low1;
};
#endif

// The pass for a real grid, block by block from the end (a grid just
// written from start to end has its end in the cache, and the drawing pass
// that follows from the start then finds the start there). It stops at the
// first block that holds a sample whose root may not be |re|, which a
// spectrum does early: `rest` is then the number of samples before that
// block's end, which the pass has not vouched for; else 0. Returns the
// largest |re| of the samples after those, 0 if there are none (a largest
// magnitude of 0 scales the panel as no sample at all does).
float largest_abs_re_from_end(const ComplexGrid& grid, std::int64_t& rest) {
    const std::int64_t count = grid.size();
    const std::int32_t* parts = reinterpret_cast<const std::int32_t*>(&grid.samples[0].re);
    const std::int64_t steps_end = 2 * count - 2 * count % kStep;
    std::uint32_t highest_re = 0;
    for (std::int64_t s = steps_end / 2; s < count; ++s) {
        const std::uint32_t re = abs_root_bits(grid.samples[s]);
        if (re == kNoAbsRoot) {
            rest = count;
            return 0.0f;
        }
        highest_re = re > highest_re ? re : highest_re;
    }
    RealScan scan;
    constexpr std::int64_t kBlock = 4096;  // floats
    for (std::int64_t k = steps_end; k > 0;) {
        const std::int64_t block_end = k;
        const std::int64_t start = k > kBlock ? k - kBlock : 0;
        while (k > start) {
            k -= kStep;
            scan.add(parts + k);
        }
        if (scan.outside()) {
            rest = block_end / 2;
            return bits_to_float(highest_re);
        }
        alignas(64) std::uint32_t high[kStep];
        scan.largest_bits(high);
        for (std::int64_t l = 0; l < kStep; l += 2) {
            highest_re = high[l] > highest_re ? high[l] : highest_re;
        }
    }
    rest = 0;
    return bits_to_float(highest_re);
}

// One step of the pass for the largest magnitude: the square sums of the
// 4 kLanes samples at p into the four maxima.
HWY_INLINE void largest_step(const Complex* p, VF (&lanes)[4]) {
#pragma GCC unroll 4
    for (std::size_t a = 0; a < 4; ++a) {
        lanes[a] = larger(square_sums(load_parts(p + a * kLanes)), lanes[a]);
    }
}

Largest largest_magnitude(const ComplexGrid& grid) {
    std::int64_t count;
    const float largest_re = largest_abs_re_from_end(grid, count);
    if (count == 0) {
        return {largest_re, true};
    }
    // The samples before `count` the long way. The largest square sum, then
    // one root: the root never decreases as its argument grows, so the root
    // of the largest sum is the largest root. Lane by lane the scalar rule
    // `s > max ? s : max` (larger), so NaN never enters; the lanes' maxima
    // are then combined by the same rule (the largest of a set of non-NaN
    // floats does not depend on the order). Four maxima side by side, so
    // that no one chain of dependent steps sets the pace.
    const DF df;
    VF lanes[4] = {hn::Set(df, -1.0f), hn::Set(df, -1.0f), hn::Set(df, -1.0f), hn::Set(df, -1.0f)};
    const auto step = static_cast<std::int64_t>(kLanes);
    const std::int64_t steps_end = count - count % (4 * step);
    std::int64_t k = 0;
    for (; k < steps_end; k += 4 * step) {
        largest_step(grid.samples + k, lanes);
    }
    for (; k + step <= count; k += step) {
        lanes[0] = larger(square_sums(load_parts(grid.samples + k)), lanes[0]);
    }
    alignas(64) float lane_max[4 * kLanes];
    for (int a = 0; a < 4; ++a) {
        hn::Store(lanes[a], df, lane_max + a * kLanes);
    }
    float max_sum = -1.0f;
    for (float sum : lane_max) {
        if (sum > max_sum) {
            max_sum = sum;
        }
    }
    // Sums are never negative, so -1 means no sample (or only NaN) so far,
    // which is also the scalar loop's starting value.
    float max = max_sum < 0.0f ? -1.0f : hn::GetLane(hn::Sqrt(hn::Set(df, max_sum)));
    // The samples after them are all |re|, their largest largest_re.
    if (largest_re > max) {
        max = largest_re;
    }
    for (; k < count; ++k) {
        const float m = panel_pixels::magnitude(grid.samples[k]);
        if (m > max) {
            max = m;
        }
    }
    return {max, false};
}

// True when every part of the kGroup samples at p is +0 or -0, where the
// panels' arithmetic would only work out what is known (the phase then
// follows from the signs alone). The parts are read as they lie,
// interleaved: only their bits matter.
HWY_INLINE bool zero_group(const Complex* p) {
    const DF df;
    const DI di;
    const float* parts = &p->re;
    VI bits = hn::BitCast(di, hn::LoadU(df, parts));
#pragma GCC unroll 16
    for (std::size_t k = kLanes; k < 2 * kGroup; k += kLanes) {
        bits = hn::Or(bits, hn::BitCast(di, hn::LoadU(df, parts + k)));
    }
    // Everything but the sign bits: NaN and every other nonzero float have
    // a bit set there.
    return hn::AllTrue(di, hn::Eq(hn::ShiftLeft<1>(bits), hn::Zero(di)));
}

// The magnitude greys of the kGroup samples at src, to dst: from |re| with
// kAbs (its own root, see largest_abs_re_from_end), else from the root of the
// square sums. A magnitude of 0 times any scale is 0 or (for an infinite
// scale) NaN: grey 0 either way, so a group known to be zero (`zero`), or
// with kLookForZeros found to be, is stored as zeros without the rest. Four
// of the ten tests have spectra, and three more have inputs, that are nearly
// all exact zeros.
// With kSmall the scale is not negative, so every grey lies in [0, 255] or
// is INT32_MIN (from NaN), which store_small_greys may store.
template <bool kAbs, bool kLookForZeros, bool kSmall>
HWY_INLINE void magnitude_group(const Complex* src, std::uint8_t* dst, VF vscale, VF v255,
                                bool zero) {
    const DF df;
    if (zero) {
        std::memset(dst, 0, 3 * kGroup);
        return;
    }
    // |re|, or the square sums whose roots are the magnitudes.
    VF m[kVectorsPerGroup];
#pragma GCC unroll 16
    for (std::size_t i = 0; i < kVectorsPerGroup; ++i) {
        const Parts s = load_parts(src + i * kLanes);
        m[i] = kAbs ? hn::Abs(s.re) : square_sums(s);
    }
    if constexpr (kLookForZeros) {
        // Neither |re| nor a square sum has its sign bit set, so their bits
        // are all clear exactly when they are all +0.
        VF any = m[0];
#pragma GCC unroll 16
        for (std::size_t i = 1; i < kVectorsPerGroup; ++i) {
            any = hn::Or(any, m[i]);
        }
        if (hn::AllTrue(df, hn::Eq(any, hn::Zero(df)))) {
            std::memset(dst, 0, 3 * kGroup);
            return;
        }
    }
    VI grey[kVectorsPerGroup];
#pragma GCC unroll 16
    for (std::size_t i = 0; i < kVectorsPerGroup; ++i) {
        const VF magnitude = kAbs ? m[i] : hn::Sqrt(m[i]);
        grey[i] = greys(hn::Mul(hn::Mul(magnitude, vscale), v255));
    }
    if constexpr (kSmall) {
        panel_target_ops::HWY_NAMESPACE::store_small_greys<kVectorsPerGroup>(dst, grey);
    } else {
        panel_target_ops::HWY_NAMESPACE::store_greys<kVectorsPerGroup>(dst, grey);
    }
}

// Runs `loop(abs, small)` with the run's way to the greys as two
// std::bool_constant: kAbs of magnitude_group, and kSmall where the scale is
// not negative on a target where store_small_greys differs from store_greys.
// Each way gets a loop of its own, so that no group branches on it.
template <class Loop>
HWY_INLINE void with_magnitude_way(bool roots_are_abs, float scale, Loop loop) {
    using Yes = std::true_type;
    using No = std::false_type;
    const bool small = panel_target_ops::HWY_NAMESPACE::kPacksGreys && !(scale < 0.0f);
    if (roots_are_abs) {
        small ? loop(Yes(), Yes()) : loop(Yes(), No());
    } else {
        small ? loop(No(), Yes()) : loop(No(), No());
    }
}

// The magnitude grey of one sample, to dst: the last samples of a run.
HWY_INLINE void magnitude_pixel(const Complex& sample, std::uint8_t* dst, float scale) {
    const float v = (panel_pixels::magnitude(sample) * scale) * 255.0f;
    panel_pixels::write_grey(panel_pixels::grey_of(v), dst);
}

void magnitude_run(const Complex* src, std::uint8_t* dst, std::int32_t n, float scale,
                   bool roots_are_abs) {
    const DF df;
    const VF vscale = hn::Set(df, scale);
    const VF v255 = hn::Set(df, 255.0f);
    const std::int32_t groups_end = n - n % static_cast<std::int32_t>(kGroup);
    // Captured by value: the pixel stores go through bytes, which may alias
    // anything a reference would reach, so it would be read again each group.
    with_magnitude_way(roots_are_abs, scale, [=](auto abs, auto small) {
        std::uint8_t* out = dst;
        for (std::int32_t j = 0; j < groups_end; j += kGroup, out += 3 * kGroup) {
            magnitude_group<decltype(abs)::value, true, decltype(small)::value>(
                src + j, out, vscale, v255, false);
        }
    });
    for (std::int32_t j = groups_end; j < n; ++j) {
        magnitude_pixel(src[j], dst + 3 * j, scale);
    }
}

// The greys of angles within [-4, 4], where the scaled value lies far
// inside the int32 range and below 256: the truncation alone is grey_of.
HWY_INLINE VI angle_greys(VF angle) {
    const DF df;
    return truncate_in_range(
        hn::Mul(hn::Mul(angle, hn::Set(df, 0.15915494f)), hn::Set(df, 255.0f)));
}

// The lanes of `grey` not marked in `sure`, from the scalar function. Out
// of line: it runs for a few samples a frame, and its calls would otherwise
// clobber the vector registers of the loop around it.
HWY_NOINLINE VI recompute_greys(const Complex* p, VI grey, hn::Mask<DI> sure) {
    const DI di;
    alignas(64) std::int32_t lanes[kLanes];
    alignas(64) std::int32_t kept[kLanes];
    hn::Store(grey, di, lanes);
    hn::Store(hn::VecFromMask(di, sure), di, kept);
    for (std::size_t l = 0; l < kLanes; ++l) {
        if (kept[l] == 0) {
            lanes[l] = panel_pixels::phase_grey(p[l]);
        }
    }
    return hn::Load(di, lanes);
}

// The greys a bound below the estimates `angle` of the parts re, im, to
// `below`, and the lanes where they are sure: where the grey is the one the
// plain definition (double atan2, rounded to float, scaled, truncated)
// gives.
//
// The guard works in grey units, e = angle * kGreyScale, one product where
// the plain scaling takes two. The plain value before truncation lies within
// phase_angle::kGreyBound of e (see there), and the truncation never
// decreases as its argument grows. So when e - bound and e + bound truncate
// to the same integer, so does the plain value, which lies between them. A
// grey level is one unit wide, and about one sample in 2000 of a picture's
// spectrum fails; those lanes, and lanes with an infinite or NaN part, take
// the scalar function.
HWY_INLINE hn::Mask<DI> sure_greys(VF re, VF im, VF angle, VI& below) {
    const DF df;
    const DI di;
    const auto largest = hn::Set(df, hwy::HighestValue<float>());
    const auto finite = hn::And(hn::Le(hn::Abs(re), largest), hn::Le(hn::Abs(im), largest));
    const VF scaled = hn::Mul(angle, hn::Set(df, phase_angle::kGreyScale));
    const VF bound = hn::Set(df, phase_angle::kGreyBound);
    below = truncate_in_range(hn::Sub(scaled, bound));
    const VI above = truncate_in_range(hn::Add(scaled, bound));
    return hn::And(hn::Eq(below, above), hn::RebindMask(di, finite));
}

// The phase greys of p[0 .. kLanes - 1] on their own, the unsure lanes (or
// with `recompute_all` every lane) from the scalar function.
HWY_INLINE VI checked_phase_greys(const Complex* p, bool recompute_all) {
    const DF df;
    const DI di;
    const Parts s = load_parts(p);
    const VF angle = phase_angle::HWY_NAMESPACE::estimate(df, s.re, s.im);
    VI below;
    const auto sure = sure_greys(s.re, s.im, angle, below);
    if (!recompute_all && hn::AllTrue(di, sure)) {
        return below;
    }
    return recompute_greys(p, below, recompute_all ? hn::FirstN(di, 0) : sure);
}

// The same out of line, for a group of several vectors with an unsure
// lane, which is rare.
HWY_NOINLINE VI checked_phase_greys_apart(const Complex* p, bool recompute_all) {
    return checked_phase_greys(p, recompute_all);
}

// The phase greys of p[0 .. kLanes - 1] when every part is a zero: atan2
// of two zeros is exact, 0 or kPi by the sign of re, signed as im.
HWY_INLINE VI zero_phase_greys(const Complex* p) {
    const DF df;
    const DI di;
    const Parts s = load_parts(p);
    const VF left = hn::BitCast(df, hn::BroadcastSignBit(hn::BitCast(di, s.re)));
    const VF angle =
        hn::Or(hn::And(left, hn::Set(df, phase_angle::kPi)), hn::And(s.im, hn::Set(df, -0.0f)));
    return angle_greys(angle);
}

// The phase greys of the kGroup samples at src, each from the estimate or,
// where that is unsure, from the scalar function. A group of one vector
// (AVX3) takes it alone; several run side by side, each step of the
// estimate on every vector before the next, with one branch for the group:
// the estimate is one long chain of dependent operations, and one chain at
// a time keeps the core waiting.
HWY_INLINE void phase_greys_of_group(const Complex* src, VI (&grey)[kVectorsPerGroup],
                                     bool recompute_all) {
    if constexpr (kVectorsPerGroup == 1) {
        grey[0] = checked_phase_greys(src, recompute_all);
    } else {
        const DI di;
        VF re[kVectorsPerGroup];
        VF im[kVectorsPerGroup];
        VF angle[kVectorsPerGroup];
#pragma GCC unroll 16
        for (std::size_t i = 0; i < kVectorsPerGroup; ++i) {
            const Parts s = load_parts(src + i * kLanes);
            re[i] = s.re;
            im[i] = s.im;
        }
        phase_angle::HWY_NAMESPACE::estimate_n<kVectorsPerGroup>(DF(), re, im, angle);
        auto sure = hn::FirstN(di, kLanes);
#pragma GCC unroll 16
        for (std::size_t i = 0; i < kVectorsPerGroup; ++i) {
            sure = hn::And(sure, sure_greys(re[i], im[i], angle[i], grey[i]));
        }
        if (recompute_all || !hn::AllTrue(di, sure)) {
#pragma GCC unroll 16
            for (std::size_t i = 0; i < kVectorsPerGroup; ++i) {
                grey[i] = checked_phase_greys_apart(src + i * kLanes, recompute_all);
            }
        }
    }
}

// The phase greys of the kGroup samples at src, to dst; from the signs
// alone when `zero` says every part is a zero.
HWY_INLINE void phase_group(const Complex* src, std::uint8_t* dst, bool zero, bool recompute_all) {
    VI grey[kVectorsPerGroup];
    if (zero) {
#pragma GCC unroll 16
        for (std::size_t i = 0; i < kVectorsPerGroup; ++i) {
            grey[i] = zero_phase_greys(src + i * kLanes);
        }
    } else {
        phase_greys_of_group(src, grey, recompute_all);
    }
    panel_target_ops::HWY_NAMESPACE::store_greys<kVectorsPerGroup>(dst, grey);
}

void phase_run(const Complex* src, std::uint8_t* dst, std::int32_t n, bool recompute_all) {
    std::int32_t j = 0;
    for (; j + static_cast<std::int32_t>(kGroup) <= n; j += kGroup, dst += 3 * kGroup) {
        phase_group(src + j, dst, !recompute_all && zero_group(src + j), recompute_all);
    }
    for (; j < n; ++j, dst += 3) {
        panel_pixels::write_grey(panel_pixels::phase_grey(src[j]), dst);
    }
}

// Both panels of n samples, the magnitude from m and the phase from p, group
// by group: one look at each group's parts serves both.
void magnitude_and_phase_run(const Complex* src, std::uint8_t* m, std::uint8_t* p, std::int32_t n,
                             float scale, bool roots_are_abs, bool recompute_all) {
    const DF df;
    const VF vscale = hn::Set(df, scale);
    const VF v255 = hn::Set(df, 255.0f);
    const std::int32_t groups_end = n - n % static_cast<std::int32_t>(kGroup);
    with_magnitude_way(roots_are_abs, scale, [=](auto abs, auto small) {
        for (std::int32_t j = 0; j < groups_end; j += kGroup) {
            const bool zero = zero_group(src + j);
            magnitude_group<decltype(abs)::value, false, decltype(small)::value>(
                src + j, m + 3 * j, vscale, v255, zero);
            phase_group(src + j, p + 3 * j, zero && !recompute_all, recompute_all);
        }
    });
    for (std::int32_t j = groups_end; j < n; ++j) {
        magnitude_pixel(src[j], m + 3 * j, scale);
        panel_pixels::write_grey(panel_pixels::phase_grey(src[j]), p + 3 * j);
    }
}

void DrawMagnitude(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x, bool shifted,
                   float gain) {
    if (grid.size() == 0) {
        return;
    }
    const Largest largest = largest_magnitude(grid);
    const float max = largest.magnitude;
    const float scale = max > 0.0f ? gain / max : 1.0f;
    const bool roots_are_abs = largest.roots_are_abs;
    panel_pixels::draw_rows(
        grid, canvas, x, shifted,
        [scale, roots_are_abs](const Complex* src, std::uint8_t* dst, std::int32_t n) {
            magnitude_run(src, dst, n, scale, roots_are_abs);
        });
    pen = panel_pixels::magnitude_pen(grid, shifted, scale);
}

void DrawPhase(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x, bool recompute_all) {
    if (grid.size() == 0) {
        return;
    }
    panel_pixels::draw_rows(grid, canvas, x, true,
                            [recompute_all](const Complex* src, std::uint8_t* dst, std::int32_t n) {
                                phase_run(src, dst, n, recompute_all);
                            });
    pen = panel_pixels::phase_pen(grid);
}

void DrawMagnitudeAndPhase(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x_magnitude,
                           int x_phase, float gain, bool recompute_all) {
    if (grid.size() == 0) {
        return;
    }
    const Largest largest = largest_magnitude(grid);
    const float max = largest.magnitude;
    const float scale = max > 0.0f ? gain / max : 1.0f;
    const bool roots_are_abs = largest.roots_are_abs;
    panel_pixels::draw_rows_of_both(
        grid, canvas, x_magnitude, x_phase,
        [scale, roots_are_abs, recompute_all](const Complex* src, std::uint8_t* m, std::uint8_t* p,
                                              std::int32_t n) {
            magnitude_and_phase_run(src, m, p, n, scale, roots_are_abs, recompute_all);
        });
    // The phase panel is drawn last: its last pixel leaves the pen.
    pen = panel_pixels::phase_pen(grid);
}

// The estimate on whole vectors; a last partial vector runs on a copy
// padded with zeros.
template <typename Estimate>
void estimate_all(std::size_t count, Estimate estimate) {
    std::size_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        estimate(k, kLanes);
    }
    if (k < count) {
        estimate(k, count - k);
    }
}

void AngleEstimates(const float* re, const float* im, float* angle, std::size_t count) {
    const DF df;
    estimate_all(count, [&](std::size_t k, std::size_t n) {
        alignas(64) float r[kLanes] = {};
        alignas(64) float i[kLanes] = {};
        alignas(64) float a[kLanes];
        for (std::size_t l = 0; l < n; ++l) {
            r[l] = re[k + l];
            i[l] = im[k + l];
        }
        hn::Store(phase_angle::HWY_NAMESPACE::estimate(df, hn::Load(df, r), hn::Load(df, i)), df,
                  a);
        for (std::size_t l = 0; l < n; ++l) {
            angle[k + l] = a[l];
        }
    });
}

void FoldedAngles(const float* q, float* angle, std::size_t count) {
    const DF df;
    estimate_all(count, [&](std::size_t k, std::size_t n) {
        if (n == kLanes) {
            hn::StoreU(phase_angle::HWY_NAMESPACE::folded(df, hn::LoadU(df, q + k)), df, angle + k);
            return;
        }
        alignas(64) float in[kLanes] = {};
        alignas(64) float out[kLanes];
        for (std::size_t l = 0; l < n; ++l) {
            in[l] = q[k + l];
        }
        hn::Store(phase_angle::HWY_NAMESPACE::folded(df, hn::Load(df, in)), df, out);
        for (std::size_t l = 0; l < n; ++l) {
            angle[k + l] = out[l];
        }
    });
}

}  // namespace HWY_NAMESPACE
}  // namespace panel_lanes
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace panel_lanes {

HWY_EXPORT(DrawMagnitude);
HWY_EXPORT(DrawPhase);
HWY_EXPORT(DrawMagnitudeAndPhase);
HWY_EXPORT(AngleEstimates);
HWY_EXPORT(FoldedAngles);

}  // namespace panel_lanes

// Each kernel is named from inside its namespace: a build of one target
// dispatches to HWY_NAMESPACE::Kernel, which is found only from there.

void draw_magnitude_lanes(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x,
                          bool shifted, float gain) {
    using namespace panel_lanes;
    HWY_DYNAMIC_DISPATCH(DrawMagnitude)(grid, pen, canvas, x, shifted, gain);
}

void draw_phase_lanes(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas, int x,
                      bool recompute_all) {
    using namespace panel_lanes;
    HWY_DYNAMIC_DISPATCH(DrawPhase)(grid, pen, canvas, x, recompute_all);
}

void draw_magnitude_and_phase_lanes(const ComplexGrid& grid, RgbColor& pen, Canvas& canvas,
                                    int x_magnitude, int x_phase, float gain, bool recompute_all) {
    using namespace panel_lanes;
    HWY_DYNAMIC_DISPATCH(DrawMagnitudeAndPhase)
    (grid, pen, canvas, x_magnitude, x_phase, gain, recompute_all);
}

void phase_angle_estimates(const float* re, const float* im, float* angle, std::size_t count) {
    using namespace panel_lanes;
    HWY_DYNAMIC_DISPATCH(AngleEstimates)(re, im, angle, count);
}

void phase_angle_folded(const float* q, float* angle, std::size_t count) {
    using namespace panel_lanes;
    HWY_DYNAMIC_DISPATCH(FoldedAngles)(q, angle, count);
}

#endif  // HWY_ONCE
