#pragma once

// What the handlers of player commands share. Internal to the player command system's files.

#include <string>

#include "src/resources/send_server_message.hpp"
#include "src/systems/commands/player_command_system.hpp"

namespace vosk_client::player_command_detail {

inline constexpr std::string_view log_target = "vosk_offline_client::systems::player_command_system";

struct Player {
    engine::Entity entity;
    const vosk_game_common::SkillList& skill_list;
    const vosk_game_common::Team& team;
    engine::Tracked<vosk_game_common::Hotbar> hotbar;
    const vosk_game_common::Inventory& inventory;
    const PartyInfo* party;
    const Bank* bank;
    const Clan* clan;
    const Position& position;
    engine::Tracked<Cooldowns> cooldowns;
};

struct Context {
    Player& player;
    PlayerCommandTargets& targets;
    engine::EventOut<ChatboxEvent>& chatbox_events;
    engine::MaybeRead<GameConnection>& game_connection;
    const GameData& game_data;
    const SelectedTarget& selected_target;
    engine::Commands& commands;

    void send(vosk_game_common::ClientMessage message) const {
        send_server_message(game_connection, std::move(message));
    }
    void chat(std::string text) const { chatbox_events.send(ChatboxEvent{ChatboxEvent::System{std::move(text)}}); }
};

// The item in an inventory slot with an index below 30; null for any other slot or an empty one.
[[nodiscard]] const vosk_game_common::Item* inventory_item(const vosk_game_common::Inventory& inventory,
                                                           const vosk_game_common::ItemSlot& slot);

void attack(Context& c, engine::Entity target);
void use_item(Context& c, const vosk_game_common::ItemSlot& slot);
void use_skill(Context& c, const vosk_game_common::SkillSlot& slot);
// Drop, equip, bank and pick-up events.
void handle_item_event(Context& c, const PlayerCommandEvent& event);

} // namespace vosk_client::player_command_detail
