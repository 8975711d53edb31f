// The debug windows that show and edit the running state: their texts (read back from the GUI's
// text log), their controls driven by scripted pointer input against the resources they edit, and
// each window drawn on Mesa into a PNG.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/app/diagnostics.hpp"
#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/render/camera_3d.hpp"
#include "engine/transform/propagate.hpp"
#include "src/components/collider.hpp"
#include "src/core/app_state.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/systems/time_of_day/zone_time_system.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/debug/debug_grid.hpp"
#include "src/ui/debug/ui_debug_camera_info_system.hpp"
#include "src/ui/debug/ui_debug_client_entity_list_system.hpp"
#include "src/ui/debug/ui_debug_command_viewer_system.hpp"
#include "src/ui/debug/ui_debug_diagnostics_system.hpp"
#include "src/ui/debug/ui_debug_physics_system.hpp"
#include "src/ui/debug/ui_debug_zone_lighting_system.hpp"
#include "src/ui/debug/ui_debug_zone_time_system.hpp"
#include "vosk-data/src/npc_database.hpp"

namespace vosk_client {
namespace {

using namespace std::chrono_literals;
using engine::Vec2;
using engine::Vec3;

// ---- texts ----

TEST(DebugStateText, world_time_shows_the_ticks_and_the_thousandths_of_the_current_tick) {
    // A tick lasts 10 s here, so one thousandth is 10 ms: 3500 ms reads .350, and 9999 ms is cut
    // to .999 instead of being carried into the next tick.
    const struct {
        std::uint64_t ticks;
        std::chrono::nanoseconds since;
        const char* expected;
    } cases[] = {
        {1234, 3500ms, "1234.350"}, {1234, 4ms, "1234.000"}, // 0.4 thousandths cut toward zero
        {0, 0ns, "0.000"},          {7, 9999ms, "7.999"},
        {5, -3s, "5.000"}, // a clock that ran backwards saturates at 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_world_time(WorldTime(vosk_data::WorldTicks(c.ticks), c.since)), c.expected) << c.expected;
    }
}

TEST(DebugStateText, commands_read_as_the_viewer_lists_them) {
    // Of the two numbers only the first shows up in the expected texts, as in "Attack 7".
    const engine::Entity seven(7, 3);
    CommandCastSkill on_entity{.skill_id = vosk_data::SkillId(12),
                               .skill_target = CommandCastSkillTarget{seven},
                               .cast_skill_state = CommandCastSkillState::Casting,
                               .ready_action = true};
    CommandCastSkill at_point{.skill_id = vosk_data::SkillId(12),
                              .skill_target = CommandCastSkillTarget{Vec2(5200.0f, 5100.5f)},
                              .cast_skill_state = CommandCastSkillState::Action,
                              .ready_action = true};
    // No target is set, which the text gives as "on self".
    CommandCastSkill on_self{.skill_id = vosk_data::SkillId(3),
                             .cast_skill_state = CommandCastSkillState::CastingRepeat};
    // Coordinates are expected without trailing zeros and without Z, so (5200, 5100.25, 3) reads
    // "(5200, 5100.25)". A move with no mode set reads "Move to" rather than the name of a mode.
    const struct {
        Command command;
        const char* expected;
    } cases[] = {
        {Command{Command::Stop{}}, "Stop"},
        {Command{CommandMove{.destination = Vec3(5200.0f, 5100.25f, 3.0f)}}, "Move to (5200, 5100.25)"},
        {Command{CommandMove{.destination = Vec3(1.0f, 2.0f, 0.0f), .move_mode = vosk_game_common::MoveMode::Walk}},
         "Walk to (1, 2)"},
        {Command{CommandMove{.destination = Vec3(0.1f, 0.0f, 0.0f), .move_mode = vosk_game_common::MoveMode::Run}},
         "Run to (0.1, 0)"},
        {Command{CommandMove{.move_mode = vosk_game_common::MoveMode::Drive}}, "Drive to (0, 0)"},
        {Command{CommandAttack{seven}}, "Attack 7"},
        {Command{Command::Die{}}, "Die"},
        {Command{Command::PersonalStore{}}, "Personal Store"},
        {Command{Command::PickupItem{seven}}, "Pickup 7"},
        {Command{CommandEmote{.motion_id = vosk_data::MotionId(42)}}, "Emote 42"},
        {Command{CommandSit::Sitting}, "Sit (Sitting)"},
        {Command{CommandSit::Sit}, "Sit"},
        {Command{CommandSit::Standing}, "Sit (Standing)"},
        {Command{on_entity}, "Cast skill 12 on 7 (Casting) (ActionReady)"},
        // Ready only matters while casting.
        {Command{at_point}, "Cast skill 12 at (5200, 5100.5) (Action)"},
        {Command{on_self}, "Cast skill 3 on self (CastingRepeat)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_command(c.command), c.expected);
    }
}

TEST(DebugStateText, command_history_keeps_the_21_latest_earlier_commands_with_their_durations) {
    UiStateDebugCommandViewer viewer;
    const Command stop{Command::Stop{}};
    viewer.track(stop, 0.5f); // the first sighting starts at 0
    // The same command again adds its time to the running duration: 0 from the first sighting plus
    // 0.25. Nothing goes into the history until the command changes.
    viewer.track(stop, 0.25f);
    ASSERT_TRUE(viewer.current_command.has_value());
    EXPECT_FLOAT_EQ(viewer.current_duration, 0.25f);
    EXPECT_TRUE(viewer.history.empty());

    // A move to a new place is a new command even in the same variant.
    for (int i = 1; i <= 30; ++i) {
        // Each destination differs from the one before, so each call closes the current row and
        // opens a new one at 0. The 1.0 passed with the last call is therefore not in the duration
        // checked at the end.
        viewer.track(Command{CommandMove{.destination = Vec3(static_cast<float>(i), 0.0f, 0.0f)}}, 1.0f);
    }
    ASSERT_EQ(viewer.history.size(), 21u);
    // The 31 sightings closed 30 rows: Stop and moves 1 to 29; the oldest nine are gone.
    EXPECT_EQ(format_command(viewer.history.front().first), "Move to (9, 0)");
    EXPECT_EQ(format_command(viewer.history.back().first), "Move to (29, 0)");
    // The command still running is kept apart from the history, which is why the newest history
    // row is move 29 and not 30.
    EXPECT_EQ(format_command(*viewer.current_command), "Move to (30, 0)");
    EXPECT_FLOAT_EQ(viewer.current_duration, 0.0f);
}

TEST(DebugStateText, entity_list_cells_by_the_components_present) {
    auto npcs = std::make_shared<vosk_data::NpcDatabase>();
    // Records are found by id, so only id 2 is filled in. Id 99 lies past the end of the table and
    // stands for an NPC with no record.
    npcs->npcs.resize(3);
    npcs->npcs[2] = vosk_data::NpcData{};
    npcs->npcs[2]->name = "Jelly Bean";
    vosk_game_common::CharacterInfo hero;
    hero.name = "Hero";
    const vosk_game_common::Npc known{vosk_data::NpcId(2)};
    const vosk_game_common::Npc unknown{vosk_data::NpcId(99)};
    const ItemDrop money{vosk_game_common::DroppedItem{vosk_game_common::Money{1500}}};
    const ItemDrop item{vosk_game_common::DroppedItem{vosk_game_common::Item{
        vosk_game_common::StackableItem{vosk_data::ItemReference{vosk_data::ItemType::Gem, 304}, 2}}}};
    // A drop with no item inside, which must be listed as "?" instead of being read as money or an
    // item.
    const ItemDrop taken{};
    const ClientEntity character{ClientEntityId(1), ClientEntityType::Character};
    const ClientEntity monster{ClientEntityId(2), ClientEntityType::Monster};
    const ClientEntity npc{ClientEntityId(3), ClientEntityType::Npc};
    const ClientEntity drop{ClientEntityId(4), ClientEntityType::ItemDrop};
    // The type cell depends on the components as well as on the entity type: the local player flag
    // turns "Character" into "Player", and a monster with no Npc component becomes "Unknown". A
    // missing record or a missing database still gives a name, built from the id as "? [99]".
    const struct {
        const char* what;
        ClientEntityListCells cells;
        ClientEntityListCells expected;
    } cases[] = {
        {"local player",
         client_entity_list_cells(character, &hero, nullptr, nullptr, true, npcs.get()),
         {"Player", "Hero"}},
        {"other player",
         client_entity_list_cells(character, &hero, nullptr, nullptr, false, npcs.get()),
         {"Character", "Hero"}},
        {"monster",
         client_entity_list_cells(monster, nullptr, nullptr, &known, false, npcs.get()),
         {"Monster", "Jelly Bean"}},
        {"npc", client_entity_list_cells(npc, nullptr, nullptr, &known, false, npcs.get()), {"NPC", "Jelly Bean"}},
        {"npc without a record",
         client_entity_list_cells(npc, nullptr, nullptr, &unknown, false, npcs.get()),
         {"NPC", "? [99]"}},
        {"no npc database",
         client_entity_list_cells(monster, nullptr, nullptr, &known, false, nullptr),
         {"Monster", "? [2]"}},
        {"money",
         client_entity_list_cells(drop, nullptr, &money, nullptr, false, npcs.get()),
         {"Item Drop", "Money: 1500"}},
        {"item",
         client_entity_list_cells(drop, nullptr, &item, nullptr, false, npcs.get()),
         {"Item Drop", "Item: Gem 304"}},
        {"taken drop", client_entity_list_cells(drop, nullptr, &taken, nullptr, false, npcs.get()), {"Item Drop", "?"}},
        {"nothing known",
         client_entity_list_cells(monster, nullptr, nullptr, nullptr, false, npcs.get()),
         {"Unknown", " "}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cells, c.expected) << c.what;
    }
    const Command stop{Command::Stop{}};
    const Command move{CommandMove{}};
    const Command cast{CommandCastSkill{.skill_id = vosk_data::SkillId(1)}};
    EXPECT_STREQ(client_entity_activity(&stop), "Idle");
    EXPECT_STREQ(client_entity_activity(&move), "Moving");
    EXPECT_STREQ(client_entity_activity(&cast), "Casting Skill");
    // An entity with no command gives a single space, not an empty string or a null pointer.
    EXPECT_STREQ(client_entity_activity(nullptr), " ");
}

TEST(DebugStateText, diagnostic_cells_pad_the_latest_value_and_skip_the_unmeasured) {
    engine::Diagnostic frame_time("frame_time", "ms");
    // With no measurement there are no cells at all, which is how the window comes to leave the
    // row out.
    EXPECT_FALSE(diagnostic_cells(frame_time).has_value());
    frame_time.add(16.7);
    frame_time.add(16.7);
    ASSERT_TRUE(diagnostic_cells(frame_time).has_value());
    // The latest value is padded to 11 characters with six decimals, so 16.7 gets two leading
    // spaces. The average has the same decimals but no padding.
    EXPECT_EQ(diagnostic_cells(frame_time)->value, "  16.700000ms");
    EXPECT_EQ(diagnostic_cells(frame_time)->average, "16.700000ms");
    engine::Diagnostic count("entity_count", "");
    // Two different values tell the cells apart: the value is the latest, 4, and the average is (3
    // + 4) / 2 = 3.5.
    count.add(3.0);
    count.add(4.0);
    // No suffix: the value still ends in one space.
    EXPECT_EQ(diagnostic_cells(count)->value, "   4.000000 ");
    EXPECT_EQ(diagnostic_cells(count)->average, "3.500000");
}

// ---- windows ----

// The texts the GUI drew in one frame's debug windows, one line per row. The GUI's text log stops
// at the end of every window, so it is started again before each debug window; it appends to a
// file, read back after the UI of the frame.
struct CapturedText {
    // The test's name is part of the file name, so tests running side by side in separate
    // processes do not write into one file. GoogleTest has a current test only while one runs, so
    // this struct has to be created inside a test.
    std::string path =
        (std::filesystem::temp_directory_path() /
         (std::string("debug_state_text_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
            .string();
    std::string text;
};

// The body does not use N. It makes each instantiation a function with its own address, which the
// ordering by function pointer needs to tell one window's capture from the next.
template <int N>
void begin_text_capture(engine::Write<engine::GuiContext> gui, engine::Read<CapturedText> captured) {
    // The log belongs to the GUI's current frame, so nothing is started when no frame is open.
    if (gui->in_frame()) {
        // ImGui ignores this call while a log is already running, so the capture of the window
        // before must have been ended by now. The -1 keeps ImGui's default depth for opening tree
        // nodes.
        ImGui::LogToFile(-1, captured->path.c_str());
    }
}

template <int N>
void end_text_capture(engine::Write<engine::GuiContext> gui) {
    // A window that was drawn has already stopped the log at its end. The log is still on when the
    // window was hidden, and it must be closed here, or the next start would be ignored.
    if (gui->in_frame() && ImGui::GetCurrentContext()->LogEnabled) {
        ImGui::LogFinish();
    }
}

void clear_text_capture(engine::Read<CapturedText> captured) {
    // The log appends, so without this the text would pile up over the frames. The temporary
    // stream is destroyed at the end of the statement, which closes the emptied file before the
    // GUI opens it again.
    std::ofstream(captured->path, std::ios::trunc);
}

void read_text_capture(engine::Write<CapturedText> captured) {
    std::ifstream in(captured->path);
    // Replaces the text of the frame before. If the file cannot be opened, the text becomes empty.
    captured->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The window systems one after another, each between a start and a read of the text log.
template <int N, auto Window, auto... Rest>
void add_captured_windows(engine::App& app) {
    // Each start waits for the end of the previous number, which chains the windows into one fixed
    // order: start 1, window 1, end 1, start 2 and so on. Without the chain two captures could
    // overlap, and the rows of one window could be lost.
    app.add_systems(engine::Update, engine::system<&begin_text_capture<N>>()
                                        .in_set(UiSystemSets::UiDebug)
                                        .after(&end_text_capture<N - 1>)
                                        .before(Window));
    // The window names no order of its own, because the start and end systems on either side of it
    // hold it in place.
    app.add_systems(engine::Update, engine::system<Window>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&end_text_capture<N>>().in_set(UiSystemSets::UiDebug).after(Window));
    // Peels one window off the pack per call and raises N, so the recursion stops when no window
    // is left.
    if constexpr (sizeof...(Rest) > 0) {
        add_captured_windows<N + 1, Rest...>(app);
    }
}

// A short day with round limits: morning from 60, day from 120, evening from 240, night from 300.
// Tick 154 of the day is thus in the day state and tick 60 is the very start of the morning. The
// skybox id points at the one filled slot of the sky table.
vosk_data::ZoneListEntry test_zone() {
    vosk_data::ZoneListEntry zone;
    zone.day_cycle = 360;
    zone.morning_time = 60;
    zone.day_time = 120;
    zone.evening_time = 240;
    zone.night_time = 300;
    zone.skybox_id = vosk_data::SkyboxId(1);
    return zone;
}

// A sky whose four states have clearly different colours.
vosk_data::SkyboxData test_sky() {
    vosk_data::SkyboxData sky;
    for (std::size_t s = 0; s < 4; ++s) {
        // Gives the greys 0.2, 0.4, 0.6 and 0.8, so a change of state always shows as a change of
        // colour in the lighting.
        const float v = 0.2f * static_cast<float>(s + 1);
        sky.map_ambient_color[s] = {v, v, v, 1.0f};
        sky.character_ambient_color[s] = {v, v, v, 1.0f};
        sky.character_diffuse_color[s] = {v, v, v, 1.0f};
    }
    return sky;
}

// The window fixture with the debug UI shown, zone 1 current, the zone time system running after
// the windows, and a text capture around the debug windows.
struct DebugWindowsApp : test::WindowTestApp {
    explicit DebugWindowsApp(const std::function<void(engine::TestApp&)>& more = {})
        : test::WindowTestApp([&](engine::TestApp& app) {
              // Calling an empty std::function throws, so the default argument has to be checked.
              // Additions from a derived fixture go in ahead of the resources and systems set up
              // below.
              if (more) {
                  more(app);
              }
              auto zones = std::make_shared<vosk_data::ZoneList>();
              // Tables are indexed by id and slot 0 stays empty, so zone 1 is the one zone with a
              // record.
              zones->zones.resize(2);
              zones->zones[1] = test_zone();
              auto skies = std::make_shared<vosk_data::SkyboxDatabase>();
              skies->skyboxes.resize(2);
              skies->skyboxes[1] = test_sky();
              auto npcs = std::make_shared<vosk_data::NpcDatabase>();
              npcs->npcs.resize(2);
              npcs->npcs[1] = vosk_data::NpcData{};
              npcs->npcs[1]->name = "Jelly Bean";
              GameData data;
              data.zone_list = zones;
              data.skybox_database = skies;
              data.npc_database = npcs;
              app.insert_resource(std::move(data));
              // 1234 is 3 * 360 + 154, so the test zone starts at time 154, and the 3500 ms make
              // the world time read 1234.350.
              app.insert_resource(WorldTime(vosk_data::WorldTicks(1234), 3500ms));
              app.insert_resource(CurrentZone{vosk_data::ZoneId(1), {}});
              app.init_resource<ZoneTime>();
              app.init_resource<ZoneLighting>();
              app.init_resource<ClientEntityList>();
              app.init_resource<CapturedText>();
              app.insert_resource(UiStateDebugWindows{.debug_ui_open = true});
              app.add_systems(engine::Update, engine::system<&clear_text_capture>().in_set(UiSystemSets::UiLast));
              // Capture 0 has no start and no window. It exists so that the first real start has
              // an end to be ordered after.
              app.add_systems(engine::Update, engine::system<&end_text_capture<0>>().in_set(UiSystemSets::UiDebug));
              add_captured_windows<1, &ui_debug_zone_time_system, &ui_debug_zone_lighting_system,
                                   &ui_debug_command_viewer_system, &ui_debug_client_entity_list_system,
                                   &ui_debug_camera_info_system, &ui_debug_diagnostics_system,
                                   &ui_debug_physics_system>(app);
              // Runs after the windows, so an override set in a window reaches the zone time and
              // the lighting in the same frame. In return, a window shows what was computed the
              // frame before, so a test needs more than one frame before it reads the text.
              app.add_systems(engine::Update, engine::system<&zone_time_system>().after(GameSystemSets::Ui));
              // The read has to follow the debug windows, just as the emptying has to come ahead
              // of them, or the text would be incomplete.
              app.add_systems(engine::Update, engine::system<&read_text_capture>().after(GameSystemSets::Ui));
          }) {}

    UiStateDebugWindows& windows() { return *world().resource_mut<UiStateDebugWindows>(); }
    // Refers to the live resource, so the string changes with the next frame. Copy it to compare
    // two frames.
    const std::string& text() { return world().resource<CapturedText>()->text; }

    // The centres of the interactive items met going down the column at `x` inside the window,
    // top to bottom, one per item.
    std::vector<Vec2> items_down(const char* window, float x_from_left) {
        const engine::Rect rect = window_rect(window);
        std::vector<Vec2> found;
        // Zero is ImGui's id for nothing hovered, so gaps between items are tracked like items but
        // never recorded.
        ImGuiID last = 0;
        float first_y = 0.0f;
        // Records the item being left, with its centre halfway between the first and last y that
        // hit it. First hit at 40 and last at 58 gives 49.
        const auto close = [&](float y) {
            if (last != 0) {
                found.emplace_back(rect.min.x + x_from_left, (first_y + y) * 0.5f);
            }
        };
        // Leaves out the top 24 pixels of the window and then probes every 2 pixels, so an item or
        // a gap thinner than that can be missed.
        for (float y = rect.min.y + 24.0f; y < rect.max.y; y += 2.0f) {
            move(Vec2(rect.min.x + x_from_left, y));
            // Hovering is worked out while the windows are drawn, so a frame has to run after each
            // pointer move before the id is read.
            frame();
            // Makes this app's GUI context the current one, which the direct read of ImGui's state
            // below relies on.
            gui().activate();
            const ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
            if (hovered != last) {
                // The id changed at this y, so the previous probe, 2 pixels up, was the last to
                // hit the old item.
                close(y - 2.0f);
                last = hovered;
                first_y = y;
            }
        }
        // Closes an item that was still under the pointer when the sweep reached the window's
        // bottom.
        close(rect.max.y);
        // Parks the pointer in the screen corner, so that the last probe does not leave an item
        // hovered in the frames that follow.
        move(Vec2(1.0f, 1.0f));
        frame();
        return found;
    }

    // The point at `fraction` of the width of the item under `at`, found by moving across it.
    Vec2 along_item(Vec2 at, float fraction) {
        move(at);
        frame();
        gui().activate();
        // The point passed in must lie on an item, because both sweeps below end only where the
        // hovered id changes.
        const ImGuiID item = ImGui::GetCurrentContext()->HoveredId;
        float left = at.x;
        float right = at.x;
        // Goes outward from the same start twice, first left and then right, and keeps the last x
        // that still hit the item.
        for (const float step : {-3.0f, 3.0f}) {
            for (float x = at.x;; x += step) {
                move(Vec2(x, at.y));
                frame();
                gui().activate();
                if (ImGui::GetCurrentContext()->HoveredId != item) {
                    break;
                }
                (step < 0.0f ? left : right) = x;
            }
        }
        // With hits from 100 to 190 a fraction of 0.5 gives 145. Both ends are points that did
        // hit, so even a fraction of 1 lands on the item, at most one 3 pixel step short of its
        // edge.
        return Vec2(left + (right - left) * fraction, at.y);
    }
};

// A grid row as the text log writes it.
std::string row(std::initializer_list<const char*> cells) {
    // Two cells "Stop" and "0.000s" give "| Stop | 0.000s |". A space stands on both sides of each
    // cell, so a cell with leading or trailing spaces of its own must be passed with them.
    std::string line = "|";
    for (const char* cell : cells) {
        line += fmt::format(" {} |", cell);
    }
    return line;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(DebugStateWindows, zone_time_override_freezes_the_zone_and_moves_the_lighting) {
    DebugWindowsApp app;
    app.windows().zone_time_open = true;
    // The zone time is computed after the windows, so the first frame cannot show it yet.
    app.frames(3);
    EXPECT_TRUE(contains(app.text(), row({"World Time:", "1234.350"}))) << app.text();
    EXPECT_TRUE(contains(app.text(), row({"Day Cycle:", "360"}))) << app.text();
    EXPECT_TRUE(contains(app.text(), row({"Night Time:", "300"}))) << app.text();
    // Tick 1234 of a 360-long day: 154, the day state.
    EXPECT_TRUE(contains(app.text(), row({"Zone Time:", "154"}))) << app.text();
    EXPECT_TRUE(contains(app.text(), row({"State:", "Day"}))) << app.text();
    // Taken by value, because the lighting resource is rewritten later in the test.
    const Vec3 day_ambient = app.world().resource<ZoneLighting>()->map_ambient_color;

    const auto boxes = app.items_down("Zone Time", 14.0f);
    ASSERT_EQ(boxes.size(), 1u) << "the one check box of the first column";
    app.click(boxes[0]);
    EXPECT_TRUE(app.world().resource<ZoneTime>()->overwrite);
    // Ctrl + click types a value into the slider: the zone's morning time.
    const engine::Rect rect = app.window_rect("Zone Time");
    // The slider shares its row with the check box, so the box's y is reused, with an x 40 pixels
    // in from the right edge of the window.
    const Vec2 slider(rect.max.x - 40.0f, boxes[0].y);
    app.type_into_field(slider, "60");
    const ZoneTime& time = *app.world().resource<ZoneTime>();
    EXPECT_TRUE(time.overwrite);
    EXPECT_EQ(time.overwrite_time, 60u);
    EXPECT_EQ(time.time, 60u);
    EXPECT_EQ(time.state, ZoneTimeState::Morning);
    EXPECT_TRUE(contains(app.text(), row({"State:", "Morning"}))) << app.text();
    // Time 60 is exactly where the morning begins, so the blend has not moved yet.
    EXPECT_TRUE(contains(app.text(), row({"State blend weight:", "0.000"}))) << app.text();
    EXPECT_NE(app.world().resource<ZoneLighting>()->map_ambient_color, day_ambient) << "the lighting follows";

    // A typed time past the day's end is held to it.
    app.type_into_field(slider, "5000");
    EXPECT_EQ(app.world().resource<ZoneTime>()->overwrite_time, 360u);
    // Back to a time well away from the clock's, so that the checks below can tell a frozen zone
    // from a running one.
    app.type_into_field(slider, "60");

    // Closed with the box ticked: the zone stays frozen while the world clock runs on.
    app.windows().zone_time_open = false;
    // The clock alone would give 1300 % 360 = 220, so a time that stays at 60 must come from the
    // override.
    app.world().resource_mut<WorldTime>()->ticks = vosk_data::WorldTicks(1300);
    app.frames(2);
    EXPECT_EQ(app.world().resource<ZoneTime>()->time, 60u);
    // Shown again and unticked: the clock drives the zone again in the same frame.
    app.windows().zone_time_open = true;
    app.frame();
    // The box is looked up again, since the window was closed and shown anew in between. The click
    // clears the override, and the zone time system, running later in the same frame, takes up the
    // clock.
    app.click(app.items_down("Zone Time", 14.0f).at(0));
    EXPECT_FALSE(app.world().resource<ZoneTime>()->overwrite);
    EXPECT_EQ(app.world().resource<ZoneTime>()->time, 1300u % 360u);
}

TEST(DebugStateWindows, zone_time_window_needs_a_known_zone_and_the_debug_ui) {
    DebugWindowsApp app;
    app.windows().zone_time_open = true;
    // The override is set directly on the resource, so the test also sees whether a hidden window
    // changes it.
    app.world().resource_mut<ZoneTime>()->overwrite = true;
    app.world().resource_mut<ZoneTime>()->overwrite_time = 77;
    app.insert_resource(CurrentZone{vosk_data::ZoneId(9), {}});
    app.frames(2);
    // A window that is not drawn is expected to have a rectangle of zero width.
    EXPECT_EQ(app.window_rect("Zone Time").width(), 0.0f) << "no record for zone 9";
    EXPECT_TRUE(app.world().resource<ZoneTime>()->overwrite) << "the override is left as it was";
    // With the zone known again, the closed debug UI is the one remaining reason for the window to
    // be hidden.
    app.insert_resource(CurrentZone{vosk_data::ZoneId(1), {}});
    app.windows().debug_ui_open = false;
    app.frames(2);
    EXPECT_EQ(app.window_rect("Zone Time").width(), 0.0f);
    EXPECT_TRUE(app.world().resource<ZoneTime>()->overwrite);
}

// A hand-edited zone table may give any 32-bit day length; the slider still takes the whole range.
TEST(DebugStateWindows, zone_time_slider_covers_a_day_cycle_of_any_length) {
    DebugWindowsApp app;
    // Works on a copy of the list and swaps it in below, instead of changing the shared list in
    // place.
    auto zones = std::make_shared<vosk_data::ZoneList>(*app.world().resource<GameData>()->zone_list);
    zones->zones[1]->day_cycle = std::numeric_limits<std::uint32_t>::max();
    app.world().resource_mut<GameData>()->zone_list = zones;
    app.windows().zone_time_open = true;
    app.frames(2);
    EXPECT_TRUE(contains(app.text(), row({"Day Cycle:", "4294967295"}))) << app.text();

    const auto boxes = app.items_down("Zone Time", 14.0f);
    ASSERT_EQ(boxes.size(), 1u);
    app.click(boxes[0]);
    const engine::Rect rect = app.window_rect("Zone Time");
    const Vec2 slider(rect.max.x - 40.0f, boxes[0].y);
    // Above 2147483647, so the value would come out wrong if the slider handled it as a signed
    // 32-bit number.
    app.type_into_field(slider, "4000000000");
    EXPECT_EQ(app.world().resource<ZoneTime>()->overwrite_time, 4000000000u);
    // Too large for 32 bits. It must be held to the end of the range, 4294967295, and not wrap
    // round to some smaller time.
    app.type_into_field(slider, "99999999999");
    EXPECT_EQ(app.world().resource<ZoneTime>()->overwrite_time, std::numeric_limits<std::uint32_t>::max());
}

TEST(DebugStateWindows, zone_lighting_controls_write_the_lighting_and_the_bloom) {
    DebugWindowsApp app;
    app.world().remove_resource<CurrentZone>(); // no zone: the zone time system leaves the lighting alone
    const engine::Entity camera = app.world().spawn(engine::Camera{}, engine::BloomSettings{});
    app.windows().zone_lighting_open = true;
    app.frames(3);
    const engine::Rect rect = app.window_rect("Zone Lighting");
    ASSERT_GT(rect.width(), 0.0f);
    // The second column holds one control per row: three colours, then the fog check box, colour
    // and three sliders, the alpha fog check box and two sliders, then HDR and intensity.
    // Just inside the left edge of the controls.
    const float controls_x = rect.width() - 8.0f - debug_control_width + 6.0f;
    const auto controls = app.items_down("Zone Lighting", controls_x);
    // 3 colours, 5 fog controls, 3 alpha fog controls and 2 for the camera make 13. By index, 3 is
    // the fog check box, 5 the density slider, 8 the alpha fog check box, 11 HDR and 12 the
    // intensity. A new control in the window shifts the indices after it.
    ASSERT_EQ(controls.size(), 13u);
    app.click(controls[3]);
    EXPECT_FALSE(app.world().resource<ZoneLighting>()->color_fog_enabled);
    app.click(app.along_item(controls[5], 0.5f)); // the middle of the fog density slider
    EXPECT_NEAR(app.world().resource<ZoneLighting>()->fog_density, 0.005f, 0.001f);
    app.click(controls[8]);
    EXPECT_FALSE(app.world().resource<ZoneLighting>()->alpha_fog_enabled);
    app.click(controls[11]);
    EXPECT_TRUE(app.world().get<engine::Camera>(camera)->hdr);
    app.click(app.along_item(controls[12], 1.0f)); // the right end of the intensity slider
    // The sweep along the slider can stop a few pixels short of its end, hence the wide tolerance.
    EXPECT_NEAR(app.world().get<engine::BloomSettings>(camera)->intensity, 1.0f, 0.05f);
    // Further frames show that no system writes the old value back after the edit.
    app.frames(2);
    EXPECT_FALSE(app.world().resource<ZoneLighting>()->color_fog_enabled) << "kept";

    // Without a camera that has bloom settings the window ends after the alpha fog.
    app.world().despawn(camera);
    app.frames(2);
    // HDR and intensity belong to the camera, so 13 - 2 = 11 controls are left.
    EXPECT_EQ(app.items_down("Zone Lighting", controls_x).size(), 11u);
}

TEST(DebugStateWindows, command_viewer_tracks_the_one_player_while_shown) {
    DebugWindowsApp app;
    app.windows().command_viewer_open = true;
    app.frames(2);
    EXPECT_FALSE(contains(app.text(), "Stop")) << "no player: an empty window";
    const engine::Entity player = app.world().spawn(PlayerCharacter{}, Command{Command::Stop{}});
    // The viewer first sees the player in this frame, and a first sighting counts no time.
    app.frame();
    EXPECT_TRUE(contains(app.text(), row({"Stop", "0.000s"}))) << app.text();
    // Sixty frames add up to 1.000 s, so one frame of this app is 1/60 s.
    app.frames(60);
    EXPECT_TRUE(contains(app.text(), row({"Stop", "1.000s"}))) << app.text();
    *app.world().get_mut<Command>(player) = Command{CommandMove{.destination = Vec3(5200.0f, 5100.0f, 0.0f)}};
    // The frame that notices the change closes the Stop row at the time it had and starts the move
    // at 0, so the frame's own time goes to neither row.
    app.frame();
    EXPECT_TRUE(contains(app.text(), row({"Stop", "1.000s"}) + "\n" + row({"Move to (5200, 5100)", "0.000s"})))
        << app.text();
    // Hidden: nothing is recorded and no time is counted.
    app.windows().command_viewer_open = false;
    *app.world().get_mut<Command>(player) = Command{Command::Die{}};
    // Half a second passes while the window is hidden. The move's row must still read 0.000s
    // afterwards, which shows that this time was not added to it.
    app.frames(30);
    app.windows().command_viewer_open = true;
    app.frame();
    EXPECT_TRUE(contains(app.text(), row({"Move to (5200, 5100)", "0.000s"}) + "\n" + row({"Die", "0.000s"})))
        << app.text();
    // Two players: empty again, and the state is kept.
    app.world().spawn(PlayerCharacter{}, Command{Command::Stop{}});
    app.frame();
    EXPECT_FALSE(contains(app.text(), "Die")) << app.text();
}

TEST(DebugStateWindows, client_entity_list_counts_every_kind_and_lists_the_filtered) {
    DebugWindowsApp app;
    vosk_game_common::CharacterInfo hero;
    hero.name = "Hero";
    auto& list = *app.world().resource_mut<ClientEntityList>();
    // The list maps a client id to an entity, and these ids become the first column of the rows.
    const auto add = [&](std::uint16_t id, engine::Entity e) { list.entities[id] = e; };
    add(3, app.world().spawn(ClientEntity{ClientEntityId(3), ClientEntityType::Character}, hero, PlayerCharacter{},
                             Command{Command::Stop{}}));
    add(5, app.world().spawn(ClientEntity{ClientEntityId(5), ClientEntityType::Monster},
                             vosk_game_common::Npc{vosk_data::NpcId(1)}, Command{CommandMove{}}));
    add(9, app.world().spawn(ClientEntity{ClientEntityId(9), ClientEntityType::ItemDrop},
                             ItemDrop{vosk_game_common::DroppedItem{vosk_game_common::Money{1500}}}));
    add(12, app.world().spawn(engine::Transform{})); // no ClientEntity: left out and not counted
    app.windows().client_entity_list_open = true;
    app.frames(3);
    const std::string& text = app.text();
    // A check box is logged as "[x]" or "[ ]" before its label, so the filter state and the count
    // are checked together. The rows are joined by line breaks, which makes their order part of
    // the check.
    const std::string counts = row({"[x] Characters", "1"}) + "\n" + row({"[x] Monsters", "1"}) + "\n" +
                               row({"[x] NPCs", "0"}) + "\n" + row({"[x] Item Drops", "1"});
    EXPECT_TRUE(contains(text, counts)) << text;
    // The money drop has no command, so its last cell is a single space. The rows are expected in
    // the order of their ids.
    EXPECT_TRUE(contains(text, row({"3", "Player", "Hero", "Idle"}) + "\n" +
                                   row({"5", "Monster", "Jelly Bean", "Moving"}) + "\n" +
                                   row({"9", "Item Drop", "Money: 1500", " "})))
        << text;
    EXPECT_FALSE(contains(text, "| 12 |")) << text;

    // All four filters cleared: no rows, the counts stay.
    const auto boxes = app.items_down("Client Entity List", 14.0f);
    // Only the first four items, the filters, are clicked, so further items lower in that column
    // do no harm.
    ASSERT_GE(boxes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        app.click(boxes[i]);
    }
    app.frames(2);
    // The counts are the same as before, since a cleared filter hides the rows of a kind but does
    // not stop it being counted.
    const std::string cleared = row({"[ ] Characters", "1"}) + "\n" + row({"[ ] Monsters", "1"}) + "\n" +
                                row({"[ ] NPCs", "0"}) + "\n" + row({"[ ] Item Drops", "1"});
    EXPECT_TRUE(contains(app.text(), cleared)) << app.text();
    EXPECT_FALSE(contains(app.text(), "Hero")) << app.text();
}

TEST(DebugStateWindows, camera_window_names_the_controller_and_outlives_the_debug_ui) {
    DebugWindowsApp app;
    app.windows().camera_info_open = true;
    // Has a transform but no controller, so the translation can be shown while the type row has
    // nothing to name.
    const engine::Entity camera = app.world().spawn(engine::Camera{}, engine::Transform::from_xyz(10.0f, 2.5f, -3.0f));
    app.frames(2);
    EXPECT_TRUE(contains(app.text(), row({"Translation:", "[10, 2.5, -3]"}))) << app.text();
    EXPECT_FALSE(contains(app.text(), "Type:")) << "no controller, no type row";
    OrbitCamera orbit(engine::Entity::placeholder(), Vec3(0.0f), 4.0f);
    // These assignments replace what the constructor set up, so the distance of 4 given there must
    // not appear; the arm length of 7 must.
    orbit.rig.yaw_degrees = 30.0f;
    orbit.rig.pitch_degrees = -12.5f;
    orbit.rig.arm_length = 7.0f;
    app.world().insert(camera, orbit);
    // One camera now holds both controllers. The window is expected to list both, the free camera
    // first, whatever the order of insertion.
    app.world().insert(camera, FreeCamera::create(Vec3(0.0f), 90.0f, 45.0f));
    app.frames(2);
    EXPECT_TRUE(contains(app.text(), row({"Type:", "Free Camera"}) + "\n" + row({"Yaw:", "90"}) + "\n" +
                                         row({"Pitch:", "45"}) + "\n" + row({"Type:", "Orbit Camera"}) + "\n" +
                                         row({"Yaw:", "30"}) + "\n" + row({"Pitch:", "-12.5"}) + "\n" +
                                         row({"Arm Offset Z:", "7"})))
        << app.text();
    // The debug UI hidden: the camera window stays, the diagnostics go.
    app.windows().debug_ui_open = false;
    app.frames(2);
    EXPECT_GT(app.window_rect("Camera").width(), 0.0f);
    EXPECT_EQ(app.window_rect("Diagnostics").width(), 0.0f);
}

TEST(DebugStateWindows, diagnostics_sit_in_the_bottom_right_corner_in_the_store_order) {
    DebugWindowsApp app;
    auto& store = app.world().init_resource<engine::DiagnosticsStore>();
    store.add("frame_time", "ms").add(16.7);
    // Added but never given a value. It must be left out without disturbing the order of the
    // entries around it.
    store.add("unmeasured", "");
    store.add("fps", "").add(60.0);
    app.frames(3);
    EXPECT_TRUE(contains(app.text(), row({"Name", "Value", "Average"}) + "\n" +
                                         row({"frame_time", "  16.700000ms", "16.700000ms"}) + "\n" +
                                         row({"fps", "  60.000000 ", "60.000000"})))
        << app.text();
    EXPECT_FALSE(contains(app.text(), "unmeasured"));
    const engine::Rect rect = app.window_rect("Diagnostics");
    // The corner is held 10 pixels in from the screen's right and bottom edges. The size of the
    // window follows its rows, so the test checks the bottom right corner and not the top left.
    EXPECT_NEAR(rect.max.x, test::window_test_screen.x - 10.0f, 1.0f);
    EXPECT_NEAR(rect.max.y, test::window_test_screen.y - 10.0f, 1.0f);
}

// A ground plate under a camera that looks straight down from 50 m, the cursor in the middle of
// the window.
struct PhysicsTestApp : DebugWindowsApp {
    PhysicsTestApp()
        : DebugWindowsApp([](engine::TestApp& app) {
              engine::init_asset<engine::Mesh>(app);
              engine::init_asset<engine::StandardMaterial>(app);
              app.add_plugin(engine::TransformPlugin{});
              app.add_plugin(engine::PhysicsPlugin{});
              app.init_resource<engine::KeyState>();
          }) {
        engine::Window window;
        window.resolution.set(800.0f, 600.0f);
        // The middle of the 800 by 600 window, so the ray through the cursor runs along the
        // camera's axis and meets the ground at the origin.
        window.physical_cursor_position = Vec2(400.0f, 300.0f);
        window_entity = world().spawn(window, engine::PrimaryWindow{});
        engine::Transform eye = engine::Transform::from_xyz(0.0f, 50.0f, 0.0f);
        // A camera looks along -Z by default, and a quarter turn of -90 degrees about X points it
        // along -Y, straight down.
        eye.rotation = glm::angleAxis(-glm::half_pi<float>(), Vec3(1.0f, 0.0f, 0.0f));
        world().spawn(engine::Camera{}, engine::Camera3DTag{}, engine::Projection{}, eye, engine::GlobalTransform(eye));
        // The plate is 0.5 high on either side of its centre at -0.5, so its top lies at y = 0 and
        // heights above the ground can be read straight from y.
        const engine::Transform ground = engine::Transform::from_xyz(0.0f, -0.5f, 0.0f);
        world().spawn(ground, engine::GlobalTransform(ground),
                      engine::Collider{engine::Cuboid{Vec3(50.0f, 0.5f, 50.0f)}});
    }

    void hold_b(bool held) {
        auto& keys = *world().resource_mut<engine::KeyState>();
        held ? keys.press(engine::KeyCode::B) : keys.release(engine::KeyCode::B);
    }
    // Moves the cursor stored in the window entity, which aims the launcher. It is separate from
    // the GUI pointer that the clicks use. An empty value stands for a cursor outside the window,
    // which gives no point on the ground.
    void cursor(std::optional<Vec2> at) {
        world().get_mut<engine::Window>(window_entity)->physical_cursor_position = at;
    }

    // The launched balls' heights.
    std::vector<float> balls() {
        std::vector<float> heights;
        world().for_each_entity([&](engine::Entity e) {
            // The ground, the camera and other entities may have no collision groups, so the
            // pointer has to be checked before a ball is recognised by its group.
            const auto* groups = world().get<engine::CollisionGroups>(e);
            if (groups != nullptr && groups->memberships == debug_ball_collision_group) {
                heights.push_back(world().get<engine::Transform>(e)->translation.y);
            }
        });
        return heights;
    }

    engine::Entity window_entity;
};

TEST(DebugStateWindows, physics_launcher_drops_balls_under_the_cursor_while_b_is_held) {
    PhysicsTestApp app;
    app.windows().physics_open = true;
    app.frames(3);
    const engine::Rect rect = app.window_rect("Physics");
    ASSERT_GT(rect.width(), 0.0f);
    const auto controls = app.items_down("Physics", rect.width() - 8.0f - debug_control_width + 6.0f);
    ASSERT_EQ(controls.size(), 6u) << "two check boxes and four sliders";
    app.click(controls[0]);
    EXPECT_TRUE(app.world().resource<engine::PhysicsConfig>()->simulation_active);
    // Switches the simulation back off, so the balls stay at their spawn height and the measured
    // 10 does not depend on how far they have fallen.
    app.click(controls[0]);
    app.click(controls[1]); // arm the launcher
    // Closed window: the launcher still works while the debug UI is shown.
    app.windows().physics_open = false;
    app.move(Vec2(600.0f, 400.0f)); // the GUI pointer away from any window
    app.frame();

    app.hold_b(true);
    app.frame();
    ASSERT_EQ(app.balls().size(), 1u) << "the first ball in the first frame";
    EXPECT_NEAR(app.balls()[0], 10.0f, 0.01f) << "spawn height above the ground";
    // With the frame before, this makes 60 frames or one second. Ten or eleven balls fit an
    // interval of about 0.1 s with the first ball launched at once.
    app.frames(59);
    const std::size_t after_a_second = app.balls().size();
    EXPECT_GE(after_a_second, 10u);
    EXPECT_LE(after_a_second, 11u);
    EXPECT_EQ(app.world().resource<engine::Assets<engine::StandardMaterial>>()->size(), 38u);
    EXPECT_EQ(app.world().resource<engine::Assets<engine::Mesh>>()->size(), 1u) << "one mesh for one radius";
    // Each ball carries NPC 1 on a child half a radius down, naming the ball as its collider.
    std::size_t riders = 0;
    app.world().for_each_entity([&](engine::Entity e) {
        const auto* npc = app.world().get<vosk_game_common::Npc>(e);
        const auto* collider = app.world().get<ColliderEntity>(e);
        if (npc != nullptr && collider != nullptr) {
            // Counts the riders as well as checking them, since a ball without one would otherwise
            // pass unnoticed.
            ++riders;
            EXPECT_EQ(npc->id, vosk_data::NpcId(1));
            // The parent and the collider entity must name the same ball: the first makes the
            // rider move with it, the second leads back from the rider to the shape. The -0.25
            // below is half of a radius of 0.5.
            EXPECT_EQ(app.world().get<engine::Parent>(e)->get(), collider->entity);
            EXPECT_FLOAT_EQ(app.world().get<engine::Transform>(e)->translation.y, -0.25f);
        }
    });
    EXPECT_EQ(riders, after_a_second);

    // B released: nothing more.
    app.hold_b(false);
    app.frames(10);
    EXPECT_EQ(app.balls().size(), after_a_second);
    // Held over nothing: time gathers, and all of it is launched once the cursor hits again.
    app.cursor(std::nullopt);
    app.hold_b(true);
    // Thirty frames gather 0.5 s, and at about 0.1 s per ball that is the five balls expected in
    // the single frame after the cursor returns.
    app.frames(30);
    EXPECT_EQ(app.balls().size(), after_a_second);
    app.cursor(Vec2(400.0f, 300.0f));
    app.frame();
    EXPECT_GE(app.balls().size(), after_a_second + 5);
}

// A spawn interval typed into its slider (Ctrl + click) is held to the slider's range, and however
// much time has gathered, one frame launches a bounded number of balls.
TEST(DebugStateWindows, physics_launcher_holds_a_typed_interval_to_its_range_and_bounds_a_frame) {
    PhysicsTestApp app;
    app.windows().physics_open = true;
    app.frames(3);
    const engine::Rect rect = app.window_rect("Physics");
    const auto controls = app.items_down("Physics", rect.width() - 8.0f - debug_control_width + 6.0f);
    ASSERT_EQ(controls.size(), 6u);
    app.click(controls[1]);                // arm the launcher
    // Zero lies below the slider's range. Taken as it is, it would put no time between two balls.
    app.type_into_field(controls[2], "0"); // the spawn interval
    app.windows().physics_open = false;
    // A click away from every window, so that no window (the chat box) keeps the keyboard.
    app.click(Vec2(600.0f, 400.0f));

    app.hold_b(true);
    app.frames(60);
    // The typed 0 became the slider's least interval, 0.01 s: about a hundred balls in a second.
    EXPECT_GE(app.balls().size(), 90u);
    EXPECT_LE(app.balls().size(), 110u);

    // Three seconds held over nothing, then one frame over the ground: a bounded burst.
    const std::size_t before = app.balls().size();
    app.cursor(std::nullopt);
    // A single frame of 3 s with no ground under the cursor. At 0.01 s per ball 300 launches are
    // then due, far more than the 32 allowed in the next frame.
    ASSERT_TRUE(app.step(3.0));
    app.cursor(Vec2(400.0f, 300.0f));
    app.frame();
    // Checked together with the limit below, so a launcher that drops the whole backlog fails as
    // well.
    EXPECT_GT(app.balls().size(), before);
    EXPECT_LE(app.balls().size(), before + 32u);
}

// ---- pictures ----

TEST(DebugStateWindowPixels, each_window_drawn) {
    DebugWindowsApp app;
    app.world().init_resource<engine::DiagnosticsStore>().add("frame_time", "ms").add(16.7);
    app.world().init_resource<engine::PhysicsConfig>(); // the physics window's first check box
    app.world().spawn(engine::Window{}, engine::PrimaryWindow{});
    app.world().spawn(engine::Camera{}, engine::BloomSettings{}, engine::Transform::from_xyz(10.0f, 2.5f, -3.0f),
                      FreeCamera::create(Vec3(0.0f), 90.0f, 45.0f));
    vosk_game_common::CharacterInfo hero;
    hero.name = "Hero";
    // Kept by name, because the loop below changes this player's command to give the command
    // viewer something to show.
    const engine::Entity player = app.world().spawn(ClientEntity{ClientEntityId(3), ClientEntityType::Character}, hero,
                                                    PlayerCharacter{}, Command{Command::Stop{}});
    auto& list = *app.world().resource_mut<ClientEntityList>();
    list.entities[3] = player;
    list.entities[5] = app.world().spawn(ClientEntity{ClientEntityId(5), ClientEntityType::Monster},
                                         vosk_game_common::Npc{vosk_data::NpcId(1)}, Command{CommandMove{}});
    list.entities[9] = app.world().spawn(ClientEntity{ClientEntityId(9), ClientEntityType::ItemDrop},
                                         ItemDrop{vosk_game_common::DroppedItem{vosk_game_common::Money{1500}}});
    // Pairs the switch of a window with its title and the name of its picture. The member pointer
    // lets one loop open and close the windows in turn.
    const struct {
        bool UiStateDebugWindows::*flag;
        const char* window;
        const char* png;
    } windows[] = {
        {&UiStateDebugWindows::zone_time_open, "Zone Time", "debug_zone_time"},
        {&UiStateDebugWindows::zone_lighting_open, "Zone Lighting", "debug_zone_lighting"},
        {&UiStateDebugWindows::command_viewer_open, "Command Viewer", "debug_command_viewer"},
        {&UiStateDebugWindows::client_entity_list_open, "Client Entity List", "debug_client_entity_list"},
        {&UiStateDebugWindows::camera_info_open, "Camera", "debug_camera_info"},
        {&UiStateDebugWindows::physics_open, "Physics", "debug_physics"},
    };
    for (const auto& w : windows) {
        *app.world().get_mut<Command>(player) = Command{Command::Stop{}};
        app.windows().*w.flag = true;
        // Ten frames on Stop and then ten on a move give the command viewer a finished row as well
        // as a running one. The command is set back to Stop at the start of each round, so the
        // rounds begin alike.
        app.frames(10);
        *app.world().get_mut<Command>(player) = Command{CommandMove{.destination = Vec3(5200.0f, 5100.0f, 0.0f)}};
        app.frames(10);
        auto pixels = app.draw_png(w.png);
        ASSERT_TRUE(pixels.has_value()) << pixels.error().message();
        // The diagnostics window has no switch in the table and is expected in each picture beside
        // the window under test.
        for (const char* name : {w.window, "Diagnostics"}) {
            const engine::Rect rect = app.window_rect(name);
            // Stops here for a window that was not drawn, since a pixel position taken from its
            // empty rectangle would mean nothing. The pixel checked next is 4 pixels in from the
            // left edge and 4 up from the bottom.
            ASSERT_GT(rect.width(), 0.0f) << name;
            // The window's body is painted over the background.
            EXPECT_NE(pixels->at(rect.min + Vec2(4.0f, rect.height() - 4.0f)), test::window_test_background) << name;
        }
        // Closed again, so that the next picture shows its own window without this one over it.
        app.windows().*w.flag = false;
    }
}

} // namespace
} // namespace vosk_client
