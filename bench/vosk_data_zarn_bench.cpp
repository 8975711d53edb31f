// Building the game databases from a generated data tree of realistic size (thousands of items,
// hundreds of effects and sounds, every string table), read from memory.

#include <memory>

#include <benchmark/benchmark.h>

#include "testing/sample_data/sample_data.hpp"
#include "vosk-data-zarn/src/character_motion_database.hpp"
#include "vosk-data-zarn/src/effect_database.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/skill_database.hpp"
#include "vosk-data-zarn/src/sound_database.hpp"
#include "vosk-data-zarn/src/status_effect_database.hpp"
#include "vosk-data-zarn/src/string_database.hpp"

namespace {

// The tree is generated on the first call and kept in a function-local static, so later calls from
// any benchmark here return the same object. The const reference stays valid until the program
// ends.
const vosk_file_readers::VirtualFilesystem& realistic_data() {
    static const vosk_file_readers::VirtualFilesystem vfs = [] {
        auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
        // Filling has to come before the device is moved into the list below, because the move
        // leaves this pointer null.
        vosk_testing_sample_data::add_to_device(
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Realistic), *device);
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        // The list is filled with push_back because an initializer list would copy its elements,
        // and a unique_ptr can't be copied.
        devices.push_back(std::move(device));
        return vosk_file_readers::VirtualFilesystem(std::move(devices));
    }();
    return vfs;
}

// Passes the same second argument, 1, as BM_string_database, so the other databases are built on
// the string set which that benchmark times. The result is unwrapped with value() and no check, so
// the sample tree must hold string tables that load.
std::shared_ptr<const vosk_data::StringDatabase> strings() {
    return vosk_data_zarn::get_string_database(realistic_data(), 1).value();
}

void BM_string_database(benchmark::State& state) {
    for (auto _ : state) {
        // The result is a temporary, so freeing it at the end of the statement counts towards the
        // iteration as well as building it.
        benchmark::DoNotOptimize(vosk_data_zarn::get_string_database(realistic_data(), 1));
    }
}
BENCHMARK(BM_string_database)->Unit(benchmark::kMillisecond);

void BM_item_database(benchmark::State& state) {
    // Loaded ahead of the loop, which also forces the data tree to be generated, so neither cost
    // enters the measured time. The skill and status effect benchmarks follow the same pattern.
    const auto string_database = strings();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vosk_data_zarn::get_item_database(realistic_data(), string_database));
    }
}
BENCHMARK(BM_item_database)->Unit(benchmark::kMillisecond);

void BM_skill_database(benchmark::State& state) {
    const auto string_database = strings();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vosk_data_zarn::get_skill_database(realistic_data(), string_database));
    }
}
BENCHMARK(BM_skill_database)->Unit(benchmark::kMillisecond);

void BM_status_effect_database(benchmark::State& state) {
    const auto string_database = strings();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vosk_data_zarn::get_status_effect_database(realistic_data(), string_database));
    }
}
BENCHMARK(BM_status_effect_database)->Unit(benchmark::kMillisecond);

void BM_effect_and_sound_databases(benchmark::State& state) {
    // Both databases are built in one iteration, so the reported time is their sum. Neither takes
    // the string database, hence no setup before the loop.
    for (auto _ : state) {
        benchmark::DoNotOptimize(vosk_data_zarn::get_effect_database(realistic_data()));
        benchmark::DoNotOptimize(vosk_data_zarn::get_sound_database(realistic_data()));
    }
}
BENCHMARK(BM_effect_and_sound_databases)->Unit(benchmark::kMillisecond);

void BM_character_motion_database(benchmark::State& state) {
    const vosk_data::CharacterMotionDatabaseOptions options{.load_frame_data = state.range(0) != 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(vosk_data_zarn::get_character_motion_database(realistic_data(), options));
    }
}
// Registers two runs: argument 0 gives load_frame_data = false and argument 1 gives true, so the
// gap between them is the cost of loading the frame data.
BENCHMARK(BM_character_motion_database)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_item_lookup(benchmark::State& state) {
    const auto items = vosk_data_zarn::get_item_database(realistic_data(), strings()).value();
    std::size_t n = 0;
    for (auto _ : state) {
        // The index runs through 0 to 399 and starts again, so n = 400 asks for 0 once more.
        // Successive lookups therefore differ instead of repeating one entry.
        benchmark::DoNotOptimize(items->get_base_item(n % 400, vosk_data::ItemType::Weapon));
        ++n;
    }
}
BENCHMARK(BM_item_lookup);

} // namespace
