#pragma once

// The player's party and the invitations to one.
// - Each invitation (`PartyEvent::InvitedCreate` / `InvitedJoin`) waits in a small "Party Invite"
//   window with "Accept" and "Reject" until the player answers; its close box rejects too. While
//   the player is in a party every invitation is rejected at once, unseen.
// - While the player's entity carries `PartyInfo`, the party window ("DLGPARTY.XML") stands at the
//   right edge of the screen: the party-level gauge and one row per member with the name and, for
//   a member in sight, a health gauge. Clicking a row selects the member (and targets it when in
//   sight); the leader's buttons entrust leadership to or kick the selected member, anyone may
//   leave or open the party options. `party_open` follows the party every frame.
// Requests go on the game connection when there is one. Update, `UiSystemSets::Ui`, in the game.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/party.hpp"
#include "src/events/party_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

struct PendingPartyInvite {
    std::string name;
    vosk_game_common::ClientEntityId client_entity_id;
    bool is_create = false;

    friend bool operator==(const PendingPartyInvite&, const PendingPartyInvite&) = default;
};

struct UiStatePartySystem {
    DialogWindow window = party_window();
    // The character id of the member row last clicked: a row index would pass the selection on to
    // another member when the list changes under it.
    std::optional<std::uint32_t> selected_member;
    Gauge party_level_gauge = make_party_level_gauge();
    Gauge member_health_gauge = make_member_health_gauge();
    bool gauge_sprites_resolved = false;
    std::vector<PendingPartyInvite> pending_invites; // oldest first
    // The player they were made to: a later session's player starts without them.
    std::optional<engine::Entity> invited_player;

    [[nodiscard]] static DialogWindow party_window();
    [[nodiscard]] static Gauge make_party_level_gauge();
    [[nodiscard]] static Gauge make_member_health_gauge();
};

// A member's health gauge: hp ÷ maximum (guarded as every HUD gauge) and its text, "87.50%".
struct PartyMemberHealth {
    float ratio = 0.0f;
    std::string text;
};
[[nodiscard]] PartyMemberHealth party_member_health(const vosk_game_common::AbilityValues& values,
                                                    const vosk_game_common::HealthPoints& hp);

namespace ui_party_system_params {
using PlayerQuery = engine::Query<
    engine::Data<engine::Entity, const vosk_game_common::AbilityValues&, const vosk_game_common::CharacterInfo&,
                 const vosk_game_common::HealthPoints&, const vosk_game_common::Level&, engine::Opt<const PartyInfo&>>,
    engine::With<PlayerCharacter>>;
using PartyMemberQuery =
    engine::Query<engine::Data<const vosk_game_common::CharacterInfo&, const vosk_game_common::AbilityValues&,
                               const vosk_game_common::HealthPoints&, const vosk_game_common::Level&>>;
using InviterQuery = engine::Query<engine::Data<const ClientEntity&, const ClientEntityName&>>;
} // namespace ui_party_system_params

void ui_party_system(engine::Persistent<UiStatePartySystem> state, engine::Write<UiStateWindows> windows,
                     engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                     ui_party_system_params::PlayerQuery players, ui_party_system_params::PartyMemberQuery members,
                     ui_party_system_params::InviterQuery inviters, engine::EventIn<PartyEvent> party_events,
                     engine::MaybeRead<GameConnection> game_connection,
                     engine::MaybeRead<ClientEntityList> client_entity_list, engine::MaybeRead<UiResources> ui,
                     engine::Read<engine::Assets<Dialog>> dialogs, engine::Write<SelectedTarget> selected_target);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_party_system)
