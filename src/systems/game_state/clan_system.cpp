/*
 * Reports the player's clan-related state to the world server through two independent queries over
 * the player character. Nothing is kept between frames, so what is sent depends on this frame's
 * Added and Changed filters alone.
 */
#include "src/systems/game_state/clan_system.hpp"

#include "src/resources/send_server_message.hpp"

namespace vosk_client {

void clan_system(
    engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>, engine::Added<Clan>> added_clan,
    engine::Query<
        engine::Data<const vosk_game_common::CharacterInfo&, const vosk_game_common::Level&>,
        engine::With<PlayerCharacter>,
        engine::Or<engine::Changed<vosk_game_common::CharacterInfo>, engine::Changed<vosk_game_common::Level>>>
        changed_character,
    engine::MaybeRead<WorldConnection> world_connection) {
    namespace cm = vosk_game_common::client_message;
    // An empty query result skips the request, so the member list is not asked for again while the
    // same clan stays in place.
    if (added_clan.single()) {
        send_server_message(world_connection, vosk_game_common::ClientMessage{cm::ClanGetMemberList{}});
    }
    // Either component changing is enough to match, and the message then carries both: a new level
    // is sent together with the unchanged job.
    if (auto character = changed_character.single()) {
        const auto& [info, level] = *character;
        send_server_message(world_connection,
                            vosk_game_common::ClientMessage{cm::ClanUpdateCharacterInfo{level, info.job}});
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::clan_system)
