/*
 * Drains the queued player events once per run and answers most of them with a client message. The
 * system looks up the player, packs it with the target queries and resources into one `Context`,
 * and passes that to `handle` for each event in turn. `handle` picks a function by the type the
 * event holds; hotbar use leads back into the same `use_item` and `use_skill` that direct events
 * reach. Because the events share one context, a slot set by one event is what a later `UseHotbar`
 * in the same run sees.
 */
#include "src/systems/commands/player_command_system.hpp"

#include <variant>

#include "src/systems/commands/player_command_context.hpp"
#include "src/systems/commands/skill_target_filter.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-game-common/src/messages/game_types_debug_format.hpp"

namespace vosk_client {

namespace {

using namespace player_command_detail;
namespace msg = vosk_game_common::client_message;
using Event = PlayerCommandEvent;

// The target entity is translated to its `ClientEntityId` when the event is handled. If it has no
// such component by then, the id stays empty and the move still goes out as a plain walk to the
// position.
void move(Context& c, const Event::Move& event) {
    std::optional<ClientEntityId> target_id;
    if (event.target) {
        if (const auto target = c.targets.client_entities.get(*event.target)) {
            target_id = target->get().id;
        }
    }
    // Height must fit an unsigned 16-bit field, so it is clamped instead of wrapping: 70000 goes
    // out as 65535.
    c.send(vosk_game_common::ClientMessage{msg::Move{target_id, event.position[0], event.position[1],
                                                     vosk_core::saturating_cast<std::uint16_t>(event.position[2])}});
}

void set_hotbar(Context& c, const Event::SetHotbar& event) {
    vosk_game_common::Hotbar& hotbar = *c.player.hotbar;
    if (event.page < vosk_game_common::hotbar_page_count && event.index < vosk_game_common::hotbar_page_size) {
        hotbar.pages[event.page][event.index] = event.slot;
    }
    // Page and index are flattened into one number, page by page: page 0 index 3 is 3, and page 1
    // index 0 is `hotbar_page_size`.
    c.send(vosk_game_common::ClientMessage{
        msg::SetHotbarSlot{event.page * vosk_game_common::hotbar_page_size + event.index, event.slot}});
}

void use_hotbar(Context& c, const Event::UseHotbar& event) {
    // Must come before the lookup below, which indexes the page arrays directly.
    if (event.page >= vosk_game_common::hotbar_page_count || event.index >= vosk_game_common::hotbar_page_size) {
        return;
    }
    const auto& slot = c.player.hotbar.get().pages[event.page][event.index];
    if (!slot) {
        return;
    }
    std::visit(vosk_core::Overloaded{
                   [&](const vosk_game_common::HotbarSlot::Inventory& item) { use_item(c, item.item_slot); },
                   [&](const vosk_game_common::HotbarSlot::Skill& skill) { use_skill(c, skill.skill_slot); },
                   [&](const auto&) { vosk_core::logger(log_target).warn("Unimplemented use hotbar slot {}", *slot); },
               },
               slot->value);
}

// The generic lambda takes each alternative without a lambda of its own, so a newly added event
// type compiles and lands in `handle_item_event`. That function gets the whole event, not the
// unpacked alternative.
void handle(Context& c, const Event& event) {
    std::visit(
        vosk_core::Overloaded{
            [&](const Event::Move& e) { move(c, e); }, [&](const Event::Attack& e) { attack(c, e.target); },
            [&](const Event::SetHotbar& e) { set_hotbar(c, e); }, [&](const Event::UseHotbar& e) { use_hotbar(c, e); },
            [&](const Event::UseSkill& e) { use_skill(c, e.skill_slot); },
            [&](const Event::UseItem& e) { use_item(c, e.item_slot); },
            [&](const Event::DropMoney& e) { c.send(vosk_game_common::ClientMessage{msg::DropMoney{e.amount}}); },
            [&](const Event::UnequipAmmo& e) {
                c.send(vosk_game_common::ClientMessage{msg::ChangeAmmo{e.index, std::nullopt}});
            },
            [&](const Event::UnequipEquipment& e) {
                c.send(vosk_game_common::ClientMessage{msg::ChangeEquipment{e.index, std::nullopt}});
            },
            [&](const Event::UnequipVehicle& e) {
                c.send(vosk_game_common::ClientMessage{msg::ChangeVehiclePart{e.index, std::nullopt}});
            },
            [&](const auto& /*item_event*/) { handle_item_event(c, event); }, // drop, equip, bank, pick-up
        },
        event.value);
}

} // namespace

namespace player_command_detail {

// A target without both a client entity and a team is dropped silently. For a player of team 2, a
// target of team 3 is attacked, while teams 1 (neutral) and 2 are not.
void attack(Context& c, engine::Entity target) {
    const auto found = c.targets.teams.get(target);
    if (!found) {
        return;
    }
    const auto& [client_entity, team] = *found;
    if (is_hostile(c.player.team.id, team.id)) {
        c.send(vosk_game_common::ClientMessage{msg::Attack{client_entity.id}});
    }
}

} // namespace player_command_detail

void player_command_system(engine::EventIn<PlayerCommandEvent> events, PlayerCommandPlayerQuery players,
                           PlayerCommandTargets targets, engine::EventOut<ChatboxEvent> chatbox_events,
                           engine::MaybeRead<GameConnection> game_connection, engine::Read<GameData> game_data,
                           engine::Read<SelectedTarget> selected_target, engine::Commands commands) {
    auto found = players.single();
    if (!found) {
        // Events queued while there is no player are discarded, so they do not fire once one
        // appears.
        events.clear();
        return;
    }
    // The names bind by position and must follow the order of `PlayerCommandPlayerQuery`.
    auto [entity, skill_list, team, hotbar, inventory, party, bank, clan, position, cooldowns] = *found;
    Player player{entity, skill_list, team, hotbar, inventory, party, bank, clan, position, cooldowns};
    Context context{player, targets, chatbox_events, game_connection, *game_data, *selected_target, commands};
    for (const PlayerCommandEvent& event : events.read()) {
        handle(context, event);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::player_command_system)
