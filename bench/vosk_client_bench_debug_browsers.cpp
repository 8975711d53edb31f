// The item browser over 20,000 weapons, its filter edited every frame (alternately "S" and "Sw",
// so that every frame walks the whole kind and folds every name):
// - `filter_edit`: the browser's own work in such a frame, timed as the frame with the window
//   open less the same app's frame with the window closed (a second app, run side by side);
// `budget` is that work's share of the 1 ms a debug window may take of a frame (under 1 passes).

#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/app/state.hpp"
#include "engine/app/system_config.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/debug/ui_debug_item_list_system.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace {

using namespace vosk_client;

constexpr std::size_t weapon_count = 20000;
constexpr double own_budget_seconds = 0.001;
constexpr engine::Vec2 screen{1280.0f, 720.0f};

// Events waiting for the next frame. The driver methods append to it and `bench_gui_begin` takes
// everything at the start of the following step.
struct BenchGuiInput {
    std::vector<engine::GuiEvent> next;
};

// Hands the queued events to the frame and empties the queue, so each event reaches one frame
// only.
void bench_gui_begin(engine::Write<engine::GuiContext> gui, engine::Write<BenchGuiInput> input) {
    gui->begin_frame(engine::GuiFrameInput{screen, 1.0f / 60.0f, std::move(input->next)});
    input->next.clear();
}

void bench_gui_end(engine::Write<engine::GuiContext> gui) {
    gui->end_frame();
}

// Built once and shared by both apps, so they hold identical tables. Makers change fastest: n = 7
// gives makers[2] and kinds[1], "Steel Axe 7". The pairs repeat after 40 names, and the trailing
// number keeps each name distinct.
const std::vector<std::string>& weapon_names() {
    static const std::vector<std::string> names = [] {
        const char* const kinds[] = {"Sword", "Axe", "Spear", "Bow", "Staff", "Mace", "Dagger", "Wand"};
        const char* const makers[] = {"Wooden", "Iron", "Steel", "Silver", "Ancient"};
        std::vector<std::string> out;
        for (std::size_t n = 0; n < weapon_count; ++n) {
            out.push_back(fmt::format("{} {} {}", makers[n % 5], kinds[(n / 5) % 8], n));
        }
        return out;
    }();
    return names;
}

// A headless app that shows the item list, with methods that drive it as a user would. Input takes
// effect only when a step runs, so each method queues its events and then steps the app itself.
struct ItemBrowserWorld {
    explicit ItemBrowserWorld(bool open) {
        vosk_testing_game::SyntheticGameData tables;
        // Weapon numbers start at 1 while the names are indexed from 0, so weapon 1 is "Wooden
        // Sword 0".
        for (std::size_t n = 1; n <= weapon_count; ++n) {
            tables.add_weapon(n, weapon_names()[n - 1]);
        }
        app.insert_resource(tables.build());
        app.insert_resource(UiResources{});
        UiStateDebugWindows windows;
        // Set in both apps. Only `item_list_open` differs between them, which is what lets the
        // difference of their frame times stand for the window alone.
        windows.debug_ui_open = true;
        windows.item_list_open = open;
        app.insert_resource(windows);
        app.init_resource<engine::GuiContext>();
        app.init_resource<BenchGuiInput>();
        app.add_state<AppState>(AppState::Game);
        // The three stages put the window's drawing between `begin_frame` and `end_frame`; ImGui
        // accepts widgets only inside a frame.
        app.add_systems(engine::PreUpdate, engine::system<&bench_gui_begin>());
        app.add_systems(engine::Update, engine::system<&ui_debug_item_list_system>());
        app.add_systems(engine::PostUpdate, engine::system<&bench_gui_end>());
        // The first frame creates the window, which `focus_filter` then looks up by name. Only
        // after the click into the filter can the typed "S" land there.
        step();
        if (open) {
            focus_filter();
            type("S");
        }
    }

    void step() { (void)app.step(1.0 / 60.0); }
    [[nodiscard]] bool typing() {
        // ImGui's current context is global and each app has its own, so this app's context is
        // made current before it is inspected. The test against 0 matters because with nothing
        // active both ids could be 0 and would compare equal.
        app.world().resource<engine::GuiContext>()->activate();
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        return g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
    }
    std::vector<engine::GuiEvent>& input() { return app.world().resource_mut<BenchGuiInput>()->next; }
    void type(const char* text) {
        input().emplace_back(engine::GuiTextEvent{text});
        step();
    }
    // Press and release are queued together and followed by one step, so removing a letter costs a
    // single frame, just as `type` does.
    void backspace() {
        const auto key = engine::gui_key_of(engine::KeyCode::Backspace);
        input().emplace_back(engine::GuiKeyEvent{engine::KeyCode::Backspace, key, true, false, {}});
        input().emplace_back(engine::GuiKeyEvent{engine::KeyCode::Backspace, key, false, false, {}});
        step();
    }
    // The centres of the widgets the pointer passes over on the way from `from` to `to`.
    std::vector<engine::Vec2> widgets_between(engine::Vec2 from, engine::Vec2 to) {
        std::vector<engine::Vec2> found;
        ImGuiID current = 0;
        engine::Vec2 start = from;
        // Samples the path at 201 points, 200 equal steps apart in all. A widget narrower than one
        // step can fall between two samples and be missed.
        const engine::Vec2 step_by = (to - from) / 200.0f;
        for (int i = 0; i <= 201; ++i) {
            const engine::Vec2 at = from + step_by * static_cast<float>(std::min(i, 200));
            input().emplace_back(engine::GuiPointerMoved{at});
            step();
            app.world().resource<engine::GuiContext>()->activate();
            // The extra pass, i = 201, stays at the end point and counts as hovering nothing,
            // which closes a widget still under the pointer there.
            const ImGuiID hovered = i <= 200 ? ImGui::GetCurrentContext()->HoveredId : 0;
            if (hovered != current) {
                if (current != 0) {
                    // `start` is the first sample on the widget and `at - step_by` the last one
                    // before the change. With steps of 1, a widget entered at 40 and found left at
                    // 61 gives (40 + 61 - 1) / 2 = 50.
                    found.push_back((start + at - step_by) * 0.5f);
                }
                current = hovered;
                start = at;
            }
        }
        return found;
    }
    // Move, press and release each get a frame of their own, so the widget is already hovered when
    // the button goes down and sees the press before the release.
    void click(engine::Vec2 at) {
        input().emplace_back(engine::GuiPointerMoved{at});
        step();
        input().emplace_back(engine::GuiPointerButton{engine::MouseButton::Left, true});
        step();
        input().emplace_back(engine::GuiPointerButton{engine::MouseButton::Left, false});
        step();
    }
    // Picks the weapons (the seventh label of the kind selector) and clicks into the filter field
    // (the first control of the window).
    void focus_filter() {
        app.world().resource<engine::GuiContext>()->activate();
        const ImGuiWindow* window = ImGui::FindWindowByName("Item List");
        const engine::Vec2 top_left(window->Pos.x, window->Pos.y + window->TitleBarHeight());
        const float bottom = window->Pos.y + window->Size.y - 8.0f;
        // Runs down the window 12 pixels in from its left edge; the first widget met gives the
        // height of the row scanned next. If there is none, no click is made, and the benchmark's
        // `typing` check reports the lack of focus.
        const std::vector<engine::Vec2> left =
            widgets_between(top_left + engine::Vec2(12.0f, 0.0f), engine::Vec2(top_left.x + 12.0f, bottom));
        if (left.empty()) {
            return;
        }
        const std::vector<engine::Vec2> kinds = widgets_between(
            engine::Vec2(top_left.x + 4.0f, left[0].y), engine::Vec2(top_left.x + window->Size.x - 20.0f, left[0].y));
        if (kinds.size() > 6) {
            click(kinds[6]);
        }
        const std::vector<engine::Vec2> controls = widgets_between(
            top_left + engine::Vec2(8.0f, 12.0f), top_left + engine::Vec2(window->Size.x - 20.0f, 12.0f));
        if (!controls.empty()) {
            click(controls[0]);
        }
    }

    engine::TestApp app;
};

void BM_ItemList_filter_edit(benchmark::State& state) {
    ItemBrowserWorld world(true);
    ItemBrowserWorld reference(false);
    // Without keyboard focus the edits would go nowhere and the case would time unchanged frames,
    // so it stops here.
    if (!world.typing()) {
        state.SkipWithError("the filter field did not take the keyboard");
        return;
    }
    bool longer = false;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto closed_start = Clock::now();
        reference.step();
        const auto closed = Clock::now() - closed_start;
        const auto open_start = Clock::now();
        // The filter holds "S" on entry. The first iteration appends "w", the second removes it,
        // and so on, so the text never grows and each iteration runs exactly one frame of each
        // app.
        if (longer) {
            world.backspace();
        } else {
            world.type("w");
        }
        const auto open = Clock::now() - open_start;
        longer = !longer;
        state.SetIterationTime(std::chrono::duration<double>(open - closed).count());
    }
    // An inverted rate is time divided by value, here the summed manual time over iterations times
    // 1 ms. For example, 1,000 iterations taking 0.4 s in total give 0.4 / (1,000 * 0.001) = 0.4.
    state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) * own_budget_seconds,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ItemList_filter_edit)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
