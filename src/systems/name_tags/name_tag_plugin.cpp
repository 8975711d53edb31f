/*
 * Sets up the events, the cache and the Update systems that name tags need. Making tags is
 * unconditional, while colour, health bar and visibility updates run only in the Game state.
 */
#include "src/systems/name_tags/name_tag_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/party_event.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/systems/combat/hit_event_system.hpp"
#include "src/systems/combat/pending_damage_system.hpp"
#include "src/systems/commands/game_mouse_input_system.hpp"
#include "src/systems/name_tags/name_tag_system.hpp"
#include "src/systems/name_tags/name_tag_update_systems.hpp"
#include "src/systems/name_tags/name_tag_visibility_system.hpp"

namespace vosk_client {

void NameTagPlugin::build(engine::App& app) {
    app.add_event<LoadZoneEvent>();
    app.add_event<PartyEvent>();
    using engine::system;
    app.insert_resource(NameTagCache{});
    // Has no run condition, unlike the three systems below, so it also runs outside the Game
    // state.
    app.add_systems(engine::Update, system<&name_tag_system>());
    const engine::Condition in_game = engine::in_state(AppState::Game);
    app.add_systems(engine::Update, system<&name_tag_update_color_system>().run_if(in_game));
    app.add_systems(engine::Update, system<&name_tag_update_healthbar_system>()
                                        .run_if(in_game)
                                        .after(&pending_damage_system)
                                        .after(&hit_event_system));
    // Ordered only against the mouse input; no order is set here between this system and the other
    // name-tag ones.
    app.add_systems(engine::Update,
                    system<&name_tag_visibility_system>().run_if(in_game).after(&game_mouse_input_system));
}

} // namespace vosk_client
