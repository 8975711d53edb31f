// The app's hot paths: the executor's own overhead per frame and event send + read.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/app/app.hpp"
#include "engine/app/condition.hpp"
#include "engine/app/events.hpp"

namespace {

using namespace engine;

enum class BenchState { Running, Stopped };

void empty_system() {}

// About the client's count: 150 empty systems, each behind an in_state condition, over the frame's
// schedules (most in Update, a few in each other schedule).
void BM_executor_150_empty_systems_with_conditions(benchmark::State& state) {
    App app;
    app.add_state(BenchState::Running);
    const ScheduleLabel labels[] = {First, PreUpdate, Update, Update, Update, Update, PostUpdate, Last};
    for (int i = 0; i < 150; ++i) {
        app.add_systems(labels[i % 8], system<&empty_system>().run_if(in_state(BenchState::Running)));
    }
    if (!app.update()) {
        state.SkipWithError("the first frame failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(app.update());
    }
    state.counters["per_system_ns"] =
        benchmark::Counter(150.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_executor_150_empty_systems_with_conditions)->Unit(benchmark::kMicrosecond);

struct Payload {
    std::uint64_t a;
    std::uint64_t b;
};

// Sends a batch, reads it with one reader, then swaps the buffers (as one frame would).
void BM_event_send_and_read_one_reader(benchmark::State& state) {
    const auto batch = static_cast<std::uint64_t>(state.range(0));
    Events<Payload> events;
    std::uint64_t cursor = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < batch; ++i) {
            events.send(Payload{i, i});
        }
        EventIn<Payload> reader(&events, &cursor);
        for (const Payload& p : reader.read()) {
            sum += p.a;
        }
        events.update();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(batch));
}
BENCHMARK(BM_event_send_and_read_one_reader)->Arg(1024);

} // namespace
