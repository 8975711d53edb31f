/*
 * Registers the combat systems, their events and the shared `RandomSource` with the app, and fixes
 * the order in which they run within `Update`. Pending damage is the state most of the order
 * protects: `hit_event_system` claims the entries that a hit answers, and `pending_damage_system`
 * then deals with what is left. Effect requests travel as events towards `spawn_effect_system`,
 * which is why so many systems are placed before it. The combat chain carries no state condition,
 * while the stat systems are all gated on `AppState::Game`.
 */
#include "src/systems/combat/combat_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/state.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/core/random_source.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/hit_event.hpp"
#include "src/events/move_destination_effect_event.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/events/spawn_projectile_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/systems/combat/ability_values_system.hpp"
#include "src/systems/combat/animation_effect_system.hpp"
#include "src/systems/combat/client_entity_event_system.hpp"
#include "src/systems/combat/cooldown_system.hpp"
#include "src/systems/combat/damage_digit_render_system.hpp"
#include "src/systems/combat/hit_event_system.hpp"
#include "src/systems/combat/move_destination_effect_system.hpp"
#include "src/systems/combat/passive_recovery_system.hpp"
#include "src/systems/combat/pending_damage_system.hpp"
#include "src/systems/combat/pending_skill_effect_system.hpp"
#include "src/systems/combat/projectile_system.hpp"
#include "src/systems/combat/spawn_projectile_system.hpp"
#include "src/systems/combat/status_effect_system.hpp"
#include "src/systems/combat/use_item_event_system.hpp"
#include "src/systems/commands/game_mouse_input_system.hpp"
#include "src/systems/effects/spawn_effect_system.hpp"

namespace vosk_client {

namespace {

// The order is built from pairwise `before` and `after` edges, not from one `chain()`. A system
// added to this path needs edges of its own to both its neighbours.
void register_combat_chain(engine::App& app) {
    using engine::system;
    app.add_systems(engine::Update, system<&animation_effect_system>().before(&spawn_effect_system));
    app.add_systems(engine::Update,
                    system<&spawn_projectile_system>().after(&animation_effect_system).before(&spawn_effect_system));
    app.add_systems(engine::Update, system<&projectile_system>()
                                        .after(&animation_effect_system)
                                        .after(&spawn_projectile_system)
                                        .before(&spawn_effect_system));
    // There is no direct edge to `spawn_effect_system` here. The order still follows, because this
    // system runs before `hit_event_system`, which in turn runs before the effect spawning.
    app.add_systems(engine::Update,
                    system<&pending_skill_effect_system>().after(&animation_effect_system).after(&projectile_system));
    app.add_systems(engine::Update, system<&hit_event_system>()
                                        .after(&animation_effect_system)
                                        .after(&pending_skill_effect_system)
                                        .after(&projectile_system)
                                        .before(&spawn_effect_system));
    // Hits must claim their entries first. If this ran earlier, an entry reaching its age limit in
    // the frame of its hit would be applied without a number, and the hit would then find nothing
    // and could show a miss.
    app.add_systems(engine::Update, system<&pending_damage_system>()
                                        .after(&animation_effect_system)
                                        .after(&projectile_system)
                                        .after(&hit_event_system));
    app.add_systems(engine::Update,
                    system<&damage_digit_render_system>().after(&pending_damage_system).after(&hit_event_system));
    // Placed behind the mouse input so that a destination event sent there is handled in the same
    // frame. It calls `spawn_effect` itself instead of sending a `SpawnEffectEvent`, so it needs
    // no edge to `spawn_effect_system`.
    app.add_systems(engine::Update, system<&move_destination_effect_system>().after(&game_mouse_input_system));
}

void register_game_stat_systems(engine::App& app) {
    using engine::system;
    const engine::Condition in_game = engine::in_state(AppState::Game);
    // `chain()` runs the three one after another in the order listed, and the condition covers
    // them all.
    app.add_systems(
        engine::Update,
        engine::systems<&ability_values_character_system, &ability_values_npc_system, &ability_values_system>()
            .chain()
            .run_if(in_game));
    // Systems in the `Ui` set see the cooldowns with this frame's time already taken off.
    app.add_systems(engine::Update, system<&cooldown_system>().before(GameSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&client_entity_event_system>().before(&spawn_effect_system).run_if(in_game));
    app.add_systems(engine::Update, system<&use_item_event_system>().before(&spawn_effect_system).run_if(in_game));
    // Neither this system nor the recovery below is ordered against the others, so no system may
    // count on their result from the same frame.
    app.add_systems(engine::Update, system<&status_effect_system>().run_if(in_game));
    app.add_systems(engine::Update, system<&passive_recovery_system>().run_if(in_game));
}

} // namespace

void CombatPlugin::build(engine::App& app) {
    // `MoveDestinationEffectResources` takes this resource through `Write`, not as an optional
    // one, so it has to exist before that system runs.
    app.init_resource<RandomSource>();
    app.add_event<HitEvent>();
    app.add_event<SpawnEffectEvent>();
    app.add_event<SpawnProjectileEvent>();
    app.add_event<ClientEntityEvent>();
    app.add_event<UseItemEvent>();
    app.add_event<ChatboxEvent>();
    app.add_event<MoveDestinationEffectEvent>();
    register_combat_chain(app);
    register_game_stat_systems(app);
}

} // namespace vosk_client
