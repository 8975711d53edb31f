// Dialog layouts: reading the 54 files of a game's interface, each a sample layout of 50 to 300
// widgets of every kind (about 9,500 widgets, 1.7 MB of text, in all), with the UTF-8 check; and
// `get_widget` on a tree of 1,000 widgets (nested in panes, skill nodes and tabs), for an id near
// the front, one in the middle, the last one and one that is absent.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "src/ui/shell/dialog_loader.hpp"
#include "testing/files/sample_layout.hpp"

namespace {

std::vector<std::string> sample_files() {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < 54; ++i) {
        files.push_back(vosk_testing_files::write_layout(vosk_testing_files::sample_layout(50 + i * 250 / 53, i)));
    }
    return files;
}

void BM_read_54_dialogs(benchmark::State& state) {
    const std::vector<std::string> files = sample_files();
    std::size_t bytes = 0;
    for (const std::string& file : files) {
        bytes += file.size();
    }
    for (auto _ : state) {
        for (const std::string& file : files) {
            auto dialog =
                vosk_client::load_dialog(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
            if (!dialog) {
                state.SkipWithError(dialog.error().message().c_str());
                return;
            }
            benchmark::DoNotOptimize(dialog->widgets.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_read_54_dialogs)->Unit(benchmark::kMillisecond);

// Counts every widget id in document order, so the benchmark can pick ids by position.
void collect_ids(const vosk_client::WidgetList& widgets, std::vector<std::int32_t>& ids) {
    for (const vosk_client::Widget& widget : widgets) {
        if (const auto id = widget.id()) {
            ids.push_back(*id);
        }
        if (const auto* pane = widget.as<vosk_client::Pane>()) {
            collect_ids(pane->widgets, ids);
        } else if (const auto* skill = widget.as<vosk_client::Skill>()) {
            collect_ids(skill->widgets, ids);
        } else if (const auto* tabbed = widget.as<vosk_client::TabbedPane>()) {
            for (const vosk_client::Tab& tab : tabbed->tabs) {
                collect_ids(tab.widgets, ids);
            }
        }
    }
}

void BM_get_widget_1000(benchmark::State& state) {
    const std::string text = vosk_testing_files::write_layout(vosk_testing_files::sample_layout(1000, 3));
    auto dialog = vosk_client::load_dialog(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!dialog) {
        state.SkipWithError(dialog.error().message().c_str());
        return;
    }
    std::vector<std::int32_t> ids;
    collect_ids(dialog->widgets, ids);
    const std::int32_t wanted[] = {ids[10], ids[ids.size() / 2], ids.back(), -1};
    const std::int32_t id = wanted[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(dialog->get_widget(id));
    }
    state.counters["widgets"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_get_widget_1000)->ArgName("near_middle_last_absent")->DenseRange(0, 3);

} // namespace
