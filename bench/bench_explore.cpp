// zarvo_bench_explore: the explore view's cost on this machine, on each SIMD
// target it runs. Per target, the inverse transform against the forward one
// (both from one 512 x 512 grid into another, the frames' path), and per
// target and test, the explore frame (window off, a Gaussian low-pass mask,
// the inverse, four panels; and the same with the Hann window, log
// magnitude and colour phase) against the window program's frame of the
// same test. Run it by hand; it is not a test. After the run a table lists
// every median (or mean, without repetitions) with its ratio. Suggested:
// --benchmark_repetitions=5 --benchmark_min_time=0.2.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "app/compose_frame.hpp"
#include "app/headless.hpp"
#include "base/simd_targets.hpp"
#include "bench/median_reporter.hpp"

namespace {

constexpr int kSide = 512;

// The frames compared: the window program's, and two explore views.
enum class View { kSeed, kExplore, kExploreAll };
constexpr const char* kViewNames[] = {"seed", "explore", "explore_all"};

FrameRequest request_of(View view, int test) {
    FrameRequest request;
    request.select = test;
    if (view != View::kSeed) {
        request.view.explore = true;
        request.view.filter = {FilterKind::kLowpass, FilterShape::kGaussian, 40.0, 0.0, 2};
    }
    if (view == View::kExploreAll) {
        request.view.hann = true;
        request.view.log_scale = true;
        request.view.phase_colour = true;
    }
    return request;
}

void frames(benchmark::State& state, const SimdTarget& target, View view, int test) {
    const ScopedSimdTarget scoped(target);
    const FrameRequest request = request_of(view, test);
    auto app = std::make_unique<AppState>();
    FixedClock clock;
    if (const std::string error = start_headless(*app, false, fixed_ticks(clock)); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    apply_request(*app, request);
    compose_frame(*app);
    for (auto _ : state) {
        compose_frame(*app);
        benchmark::DoNotOptimize(app->canvas.pixels[0]);
        benchmark::ClobberMemory();
    }
}

void transforms(benchmark::State& state, const SimdTarget& target, bool inverse) {
    const ScopedSimdTarget scoped(target);
    ComplexGrid source(kSide, kSide);
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (std::int64_t k = 0; k < source.size(); ++k) {
        source.samples[k] = {value(random), value(random)};
    }
    ComplexGrid grid(kSide, kSide);
    for (auto _ : state) {
        if (inverse) {
            grid.inverse_transform_2d_of(source);
        } else {
            grid.transform_2d_of(source);
        }
        benchmark::DoNotOptimize(grid.samples[1]);
        benchmark::ClobberMemory();
    }
}

void register_all() {
    for (const SimdTarget& target : simd_targets()) {
        for (const bool inverse : {false, true}) {
            benchmark::RegisterBenchmark(
                (target.name + (inverse ? "/inverse" : "/forward")).c_str(),
                [target, inverse](benchmark::State& state) { transforms(state, target, inverse); })
                ->Unit(benchmark::kMicrosecond);
        }
        for (int test = 0; test < kTestCount; ++test) {
            for (const View view : {View::kSeed, View::kExplore, View::kExploreAll}) {
                const std::string name = target.name + "/" + kViewNames[static_cast<int>(view)] +
                                         "/" + std::to_string(test);
                benchmark::RegisterBenchmark(name.c_str(), [target, view,
                                                            test](benchmark::State& state) {
                    frames(state, target, view, test);
                })->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

double time_of(const MedianReporter& reporter, const std::string& name) {
    const auto found = reporter.times().find(name);
    return found == reporter.times().end() ? 0.0 : found->second.value;
}

void print_table(const MedianReporter& reporter) {
    std::printf("\n%-8s %12s %12s %8s\n", "target", "forward us", "inverse us", "ratio");
    for (const SimdTarget& target : simd_targets()) {
        const double forward = time_of(reporter, target.name + "/forward");
        const double inverse = time_of(reporter, target.name + "/inverse");
        std::printf("%-8s %12.1f %12.1f %7.2fx\n", target.name.c_str(), forward, inverse,
                    forward > 0.0 ? inverse / forward : 0.0);
    }
    std::printf("\n%-8s %-5s %10s %12s %7s %15s %7s\n", "target", "test", "seed us", "explore us",
                "ratio", "explore_all us", "ratio");
    for (const SimdTarget& target : simd_targets()) {
        for (int test = 0; test < kTestCount; ++test) {
            const std::string stem = target.name + "/";
            const std::string number = "/" + std::to_string(test);
            const double seed = time_of(reporter, stem + "seed" + number);
            const double explore = time_of(reporter, stem + "explore" + number);
            const double all = time_of(reporter, stem + "explore_all" + number);
            std::printf("%-8s %-5d %10.1f %12.1f %6.2fx %15.1f %6.2fx\n", target.name.c_str(), test,
                        seed, explore, seed > 0.0 ? explore / seed : 0.0, all,
                        seed > 0.0 ? all / seed : 0.0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (chdir(ZARVO_ASSETS_DIR) != 0) {
        std::fprintf(stderr, "zarvo_bench_explore: cannot enter %s\n", ZARVO_ASSETS_DIR);
        return 1;
    }
    register_all();
    return run_benchmarks_with_table(argc, argv, print_table);
}
