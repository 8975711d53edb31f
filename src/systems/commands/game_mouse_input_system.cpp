/*
 * Turns the mouse into hover state, a cursor shape and player commands. Each run clears the hover
 * and the cursor, casts a ray from the cursor into the physics world, and looks up the entity it
 * hits. The kind of entity then decides the outcome: ground gives a move to a point, a dropped
 * item a move to that item, and anything with a team is selected, attacked or walked up to. The
 * selected entity outlasts the run, while the hover is worked out afresh.
 */
#include "src/systems/commands/game_mouse_input_system.hpp"

#include <algorithm>

#include "engine/render/camera_math.hpp"
#include "src/systems/commands/skill_target_filter.hpp"

namespace vosk_client {

namespace {

constexpr float picking_reach = 10000000.0f;

struct Pick {
    engine::Entity entity;
    engine::Vec3 point; // world metres
};

// The world ray under the cursor, when the cursor may act on the world this frame.
std::optional<engine::Ray> cursor_ray(MouseInputSources& s, std::uint32_t& player_team) {
    const auto window = s.windows.single();
    // The world ignores the mouse while the cursor is grabbed or the interface wants the pointer.
    if (!window || window->get().cursor.grab_mode != engine::CursorGrabMode::None || s.gui->wants_pointer_input()) {
        return std::nullopt;
    }
    const std::optional<engine::Vec2> cursor = window->get().cursor_position();
    const auto player = s.players.single();
    const auto camera = s.cameras.single();
    const engine::WindowResolution& size = window->get().resolution;
    const engine::Vec2 extent(size.width(), size.height());
    // A held button keeps the cursor's reports coming from outside the window; those point at
    // nothing the player sees.
    const bool inside =
        cursor && cursor->x >= 0.0f && cursor->y >= 0.0f && cursor->x < extent.x && cursor->y < extent.y;
    if (!inside || !player || !camera) {
        return std::nullopt;
    }
    // Written only on the path that returns a ray, so the caller may use the team only when it got
    // one.
    player_team = player->get().id;
    const auto& [transform, projection] = *camera;
    return engine::viewport_to_world(transform, projection, extent, *cursor);
}

std::optional<Pick> pick(MouseInputSources& s, engine::Query<engine::Data<const ColliderParent&>>& parents,
                         const engine::Ray& ray) {
    engine::QueryFilter filter;
    filter.groups = picking_ray_groups;
    const auto hit = s.physics->ray_cast(ray.origin, ray.direction, picking_reach, false, filter);
    if (!hit) {
        return std::nullopt;
    }
    const auto parent = parents.get(hit->entity);
    // A collider can sit on a child entity, so the hit is passed on to the entity named by its
    // ColliderParent, or kept as it is without one.
    return Pick{parent ? parent->get().entity : hit->entity, ray.origin + ray.direction * hit->toi};
}

// Converts world metres to game coordinates: scaled by 100, with the height moved to z and the
// world's z negated into y. World (1, 2, 3) becomes (100, -300, 200). Heights below zero are
// raised to zero.
engine::Vec3 game_position(engine::Vec3 world) {
    return {world.x * 100.0f, world.z * -100.0f, std::max(world.y * 100.0f, 0.0f)};
}

// The position is passed on unscaled, unlike a ray hit, which goes through game_position first.
PlayerCommandEvent move_to(const Position& position, engine::Entity target) {
    return PlayerCommandEvent{
        PlayerCommandEvent::Move{{position.position.x, position.position.y, position.position.z}, target}};
}

} // namespace

UiCursorType hover_cursor(const ClientEntity* client_entity, const vosk_game_common::Team* team,
                          std::uint32_t player_team) {
    UiCursorType cursor = UiCursorType::Default;
    if (client_entity != nullptr) {
        switch (client_entity->entity_type) {
        case ClientEntityType::Character:
            cursor = UiCursorType::Character;
            break;
        case ClientEntityType::Monster:
            cursor = team != nullptr && team->id == player_team ? UiCursorType::Npc : UiCursorType::Attack;
            break;
        case ClientEntityType::Npc:
            cursor = UiCursorType::Npc;
            break;
        case ClientEntityType::ItemDrop:
            cursor = UiCursorType::PickupItem;
            break;
        }
    }
    // Runs after the switch so that hostility overrides the cursor chosen by type, for characters
    // and NPCs too.
    if (team != nullptr && is_hostile(player_team, team->id)) {
        cursor = UiCursorType::Attack;
    }
    return cursor;
}

void game_mouse_input_system(MouseInputSources sources,
                             engine::Query<engine::Data<const ColliderParent&>> collider_parents,
                             PickedEntityQuery picked, engine::MaybeWrite<UiRequestedCursor> requested_cursor,
                             engine::Write<SelectedTarget> selected_target,
                             engine::EventOut<PlayerCommandEvent> player_command_events,
                             engine::EventOut<MoveDestinationEffectEvent> move_destination_effect_events) {
    SelectedTarget& selection = *selected_target;
    // Cleared before any early return, so a hover cannot linger once the cursor leaves the entity.
    selection.hover_entity.reset();
    const auto set_cursor = [&](UiCursorType cursor) {
        if (requested_cursor) {
            requested_cursor->cursor = cursor;
        }
    };
    set_cursor(UiCursorType::Default);
    std::uint32_t player_team = 0;
    const std::optional<engine::Ray> ray = cursor_ray(sources, player_team);
    const std::optional<Pick> hit = ray ? pick(sources, collider_parents, *ray) : std::nullopt;
    // Folds three cases into one test: no ray, no hit, and a hit on an entity the query does not
    // match.
    const auto found = hit ? picked.get(hit->entity) : std::unexpected(engine::QueryError{});
    if (!found) {
        return;
    }
    const auto& [team, position, item_drop, zone_object, client_entity] = *found;
    set_cursor(hover_cursor(client_entity, team, player_team));
    const bool clicked = sources.mouse_buttons->just_pressed(engine::MouseButton::Left);
    // Ground is handled first and leaves the selection as it was. The command takes game
    // coordinates, while the effect takes the hit point in world metres.
    if (zone_object != nullptr) {
        if (clicked) {
            const engine::Vec3 p = game_position(hit->point);
            player_command_events.send(PlayerCommandEvent{PlayerCommandEvent::Move{{p.x, p.y, p.z}, std::nullopt}});
            move_destination_effect_events.send(
                MoveDestinationEffectEvent{MoveDestinationEffectEvent::Show{hit->point}});
        }
        return;
    }
    // An item needs just one click in either targeting mode and does not become the selected
    // entity.
    if (item_drop != nullptr) {
        selection.hover_entity = hit->entity;
        if (clicked && position != nullptr) {
            player_command_events.send(move_to(*position, hit->entity));
        }
        return;
    }
    if (team == nullptr) {
        return;
    }
    selection.hover_entity = hit->entity;
    if (!clicked) {
        return;
    }
    // Without a config the two-click way applies: the first click on an entity only selects it,
    // and a click on the one already selected acts.
    const bool single_click = sources.config && sources.config->interface.targeting == TargetingType::SingleClick;
    if (!single_click && selection.selected_entity != hit->entity) {
        selection.selected_entity = hit->entity;
        return;
    }
    selection.selected_entity = hit->entity;
    // A target that is not hostile is walked up to, and without a position it is only selected.
    if (is_hostile(player_team, team->id)) {
        player_command_events.send(PlayerCommandEvent{PlayerCommandEvent::Attack{hit->entity}});
    } else if (position != nullptr) {
        player_command_events.send(move_to(*position, hit->entity));
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::game_mouse_input_system)
