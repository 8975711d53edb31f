/*
 * Draws the character window for one frame and turns clicks on its stat buttons into server
 * messages. The system fills DataBindings with pointers to its own locals and to the kept page,
 * lets the window's `show` draw the dialog and write the results back through them, and acts on
 * those results afterwards. The label functions only turn the player's components into positioned
 * texts for one page. The system needs the UI resources, an open GUI frame and a player. Without
 * the ability rules the window still shows, but its stat buttons do nothing.
 */
#include "src/ui/character/ui_character_info_system.hpp"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "engine/gui/response.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/hud/hud_gauge.hpp"
#include "src/ui/widgets/draw_text.hpp"

namespace vosk_client {

namespace {

namespace gc = vosk_game_common;

constexpr std::int32_t character_info_close_button = 10;
constexpr std::int32_t pages_pane = 20;
constexpr std::int32_t stamina_gauge = 24;
constexpr std::int32_t first_stat_button = 34;
constexpr std::uint32_t max_stamina = 5000;

// The order is tied to the dialog's widget ids: entry i belongs to button first_stat_button + i,
// so Strength is 34 and Sense is 39. Reordering the list would make a button raise a different
// stat.
constexpr std::array<gc::BasicStatType, 6> stat_buttons = {
    gc::BasicStatType::Strength,      gc::BasicStatType::Dexterity, gc::BasicStatType::Intelligence,
    gc::BasicStatType::Concentration, gc::BasicStatType::Charm,     gc::BasicStatType::Sense,
};

std::vector<CharacterInfoLabel> information_labels(const CharacterInfoPlayer& p, std::string_view job_name,
                                                   std::uint64_t required_xp) {
    return {
        {{59.0f, 67.0f}, p.info.name},
        {{59.0f, 88.0f}, std::string(job_name)},
        {{59.0f, 109.0f}, p.clan != nullptr ? p.clan->name : std::string()},
        {{59.0f, 172.0f}, fmt::format("{}", p.level.level)},
        {{59.0f, 193.0f}, fmt::format("{} / {}", p.experience.xp, required_xp)},
    };
}

// While driving, the vehicle's figures replace the character's own, but the same adjustments are
// added to both. Resistance has no vehicle figure here, and the move speed is shown without an
// adjustment.
std::vector<CharacterInfoLabel> stats_labels(const CharacterInfoPlayer& p) {
    const gc::AbilityValues& v = p.ability_values;
    const gc::AbilityValuesAdjust& adjust = v.adjust;
    const bool driving = v.is_driving;
    // In 64 bits: a value and its adjustment both come from the server.
    const auto sum = [](std::int32_t value, std::int32_t adjustment) {
        return fmt::format("{}", static_cast<std::int64_t>(value) + adjustment);
    };
    return {
        {{58.0f, 67.0f}, fmt::format("{}", v.strength)},
        {{58.0f, 88.0f}, fmt::format("{}", v.dexterity)},
        {{58.0f, 109.0f}, fmt::format("{}", v.intelligence)},
        {{58.0f, 130.0f}, fmt::format("{}", v.concentration)},
        {{58.0f, 151.0f}, fmt::format("{}", v.charm)},
        {{58.0f, 172.0f}, fmt::format("{}", v.sense)},
        {{69.0f, 211.0f}, fmt::format("{}", p.stat_points.points)},
        {{171.0f, 67.0f}, sum(driving ? v.vehicle_attack_power : v.attack_power, adjust.attack_power)},
        {{171.0f, 88.0f}, sum(driving ? v.vehicle_defence : v.defence, adjust.defence)},
        {{171.0f, 109.0f}, sum(v.resistance, adjust.resistance)},
        {{171.0f, 130.0f}, sum(driving ? v.vehicle_hit : v.hit, adjust.hit)},
        {{171.0f, 151.0f}, sum(driving ? v.vehicle_critical : v.critical, adjust.critical)},
        {{171.0f, 172.0f}, sum(driving ? v.vehicle_avoid : v.avoid, adjust.avoid)},
        {{171.0f, 193.0f}, sum(driving ? v.vehicle_attack_speed : v.attack_speed, adjust.attack_speed)},
        {{171.0f, 214.0f}, fmt::format("{}", p.move_speed.speed)},
    };
}

} // namespace

std::vector<CharacterInfoLabel> character_info_labels(std::int32_t page, const CharacterInfoPlayer& player,
                                                      std::string_view job_name, std::uint64_t required_xp) {
    if (page == character_info_page) {
        return information_labels(player, job_name, required_xp);
    }
    if (page == character_stats_page) {
        return stats_labels(player);
    }
    return {};
}

DialogWindow UiStateCharacterInfo::character_info_window() {
    DialogWindow window;
    window.title = "Character Info";
    window.dialog = DialogInstance("DLGAVATA.XML");
    window.close_button_id = character_info_close_button;
    return window;
}

void ui_character_info_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateCharacterInfo> state,
                              engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                              engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                              engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                              CharacterInfoPlayerQuery players) {
    if (!ui || !gui->in_frame()) {
        return;
    }
    auto player = players.single();
    if (!player) {
        return;
    }
    // The names bind by position, so they must follow the order of the component list in
    // CharacterInfoPlayerQuery. `clan` is an optional component and may be null.
    const auto& [ability_values, base, info, clan, experience, level, move_speed, stamina, points] = *player;
    const auto* rules =
        game_data && game_data->ability_value_calculator ? game_data->ability_value_calculator.get() : nullptr;
    // Without the rules the experience line still appears, with 0 as the amount required; the job
    // name is empty in the same way when there is no string database.
    const std::uint64_t required_xp = rules != nullptr ? rules->calculate_levelup_require_xp(level.level) : 0;
    const std::string_view job_name = game_data && game_data->string_database
                                          ? game_data->string_database->get_job_name(info.job)
                                          : std::string_view{};
    const std::string stamina_text = fmt::format("{} / {}", stamina.stamina, max_stamina);

    // `show` works on a copy of the flags, which is stored after drawing only if it differs.
    // Writing through `windows` every frame would mark the resource as changed each time.
    UiStateWindows flags = windows.get();
    // An entry stays empty unless `show` stores a response for its button, so the loop at the end
    // can tell which buttons to handle. The array must outlive the call to `show`, because the
    // bindings keep pointers into it.
    std::array<std::optional<engine::Response>, stat_buttons.size()> stat_clicks;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.gauge.emplace_back(stamina_gauge, GaugeBinding{hud_gauge_ratio(stamina.stamina, max_stamina),
                                                            stamina_text}); // the text stays unclamped
    bindings.tab.emplace_back(pages_pane, &state->page);
    for (std::size_t i = 0; i < stat_buttons.size(); ++i) {
        bindings.response.emplace_back(first_stat_button + static_cast<std::int32_t>(i), &stat_clicks[i]);
    }
    const CharacterInfoPlayer shown{ability_values, info, clan, experience, level, move_speed, points};
    (void)state->window.show(
        *gui, *dialogs, *ui, &flags.character_info_open, bindings, [&](engine::GuiContext& g, DataBindings&) {
            // The page is read while drawing, after the tab pane was bound to the same variable,
            // so the labels follow the page the state holds at that moment.
            for (const CharacterInfoLabel& label : character_info_labels(state->page, shown, job_name, required_xp)) {
                (void)DrawText::add_label_at(g, label.position, label.text);
            }
        });
    if (flags != windows.get()) {
        *windows = flags;
    }
    if (rules == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < stat_buttons.size(); ++i) {
        if (!stat_clicks[i]) {
            continue;
        }
        // The cost comes from `base`, not from the ability values on the labels, which include
        // equipment. With no cost for the stat there is neither a hover text nor a message.
        const std::optional<std::uint32_t> cost = rules->calculate_basic_stat_increase_cost(base, stat_buttons[i]);
        if (!cost) {
            continue;
        }
        engine::show_hover_text(*gui, *stat_clicks[i], fmt::format("Required Points: {}", *cost));
        // Having exactly the cost is enough: 12 points pay for a cost of 12, 11 do not. The hover
        // text above appears either way, so the player can see what is lacking.
        if (stat_clicks[i]->clicked && points.points >= *cost) {
            send_server_message(game_connection,
                                gc::ClientMessage{gc::client_message::IncreaseBasicStat{stat_buttons[i]}});
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_character_info_system)
