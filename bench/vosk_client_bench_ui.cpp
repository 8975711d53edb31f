// UI sprites: one `get_sprite` lookup by name in a sheet of 512 named sprites on four textures,
// cycling through every name and some unknown ones. "allocations" counts heap allocations per
// lookup (operator new is counted for this program), which must stay 0.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/vosk_client_bench_heap.hpp"
#include "src/resources/ui_resources.hpp"

namespace {

vosk_client::UiResources sample_catalogue(std::vector<std::string>& names) {
    vosk_client::UiSpriteSheet sheet;
    sheet.sprites_by_name = vosk_file_readers::IdFile{};
    for (std::int32_t i = 0; i < 512; ++i) {
        const std::string name = fmt::format("UI_SPRITE_{:03}", i);
        const std::int32_t cell = (i % 64) * 32;
        sheet.sprites.push_back({name, cell % 256, cell / 256 * 32, cell % 256 + 31, cell / 256 * 32 + 31,
                                 static_cast<std::int16_t>(i / 128)});
        sheet.sprites_by_name->ids.emplace(name, i);
        names.push_back(name);
    }
    for (std::uint64_t t = 0; t < 4; ++t) {
        sheet.loaded_textures.push_back({{}, engine::TextureId{t + 2}, std::pair{256.0f, 256.0f}});
    }
    for (int i = 0; i < 32; ++i) {
        names.push_back(fmt::format("UNKNOWN_{}", i));
    }
    vosk_client::UiResources ui;
    ui.sprite_sheets[0] = std::move(sheet);
    return ui;
}

void BM_get_sprite(benchmark::State& state) {
    std::vector<std::string> names;
    const vosk_client::UiResources ui = sample_catalogue(names);
    std::size_t i = 0;
    const std::uint64_t before = vosk_client_bench::heap_allocation_count();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.get_sprite(0, names[i]));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(vosk_client_bench::heap_allocation_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_get_sprite);

} // namespace
