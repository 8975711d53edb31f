/*
 * Builds, updates and tears down the row of characters. Entering creates the slot entities and
 * stores them in `CharacterSelectModelList`, whose positions match the slot transforms and the
 * character list by index. The models system then compares that list with `CharacterList` on each
 * run and changes just the slots that differ. Leaving uses the same list to find the entities to
 * despawn.
 */
#include "src/systems/character_select/character_select_scene.hpp"

#include "engine/transform/visibility.hpp"
#include "src/components/character_select_character.hpp"
#include "src/components/free_camera.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"
#include "src/systems/login/login_state_systems.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

// The index stored on the entity is what picking reads back after a hit, so it must equal the
// entity's position in the model list.
engine::Entity spawn_slot(engine::Commands& commands, std::size_t index, const engine::Transform& transform) {
    return commands
        .spawn(CharacterSelectCharacter{index}, transform, engine::GlobalTransform{}, engine::Visibility::Inherited,
               engine::ComputedVisibility{})
        .id();
}

bool waits_for_deletion(const vosk_game_common::CharacterListItem& character) {
    return character.delete_time.has_value();
}

// Characters stand in the row unarmed.
vosk_game_common::Equipment unarmed(vosk_game_common::Equipment equipment) {
    // The parameter is a copy, so the entry in the character list keeps its weapons.
    equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)].reset();
    equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::SubWeapon)].reset();
    return equipment;
}

} // namespace

void character_select_enter_system(engine::Commands commands, CharacterSelectWindowQuery windows,
                                   CharacterSelectCameraQuery cameras, engine::EventOut<LoadZoneEvent> load_zone_events,
                                   engine::Read<engine::AssetServer> asset_server, engine::Read<GameData> game_data,
                                   engine::MaybeRead<WorldConnection> world_connection) {
    if (auto window = windows.single()) {
        (*window)->cursor.visible = true;
        (*window)->cursor.grab_mode = engine::CursorGrabMode::None;
    }
    for (const engine::Entity camera : cameras) {
        commands.entity(camera).remove<FreeCamera, OrbitCamera>().insert(
            CameraAnimation::once(asset_server->load<ZmoAsset>(character_select_enter_camera_motion)));
    }
    // The frame system leaves this step once the camera motion set above has ended.
    commands.insert_resource(CharacterSelectState::at(CharacterSelectState::Step::CharacterSelectStart));
    CharacterSelectModelList list;
    list.select_motion = asset_server->load<ZmoAsset>(character_select_motion);
    const auto& slots = game_data->character_slot_transforms;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // An empty name marks a slot without a character; the models system fills it when the list
        // arrives.
        list.models.push_back({std::nullopt, spawn_slot(commands, i, slots[i])});
    }
    commands.insert_resource(std::move(list));
    // The connection may have gone in the frame that brought this screen up; the screen's frame
    // system then returns to the login screen.
    send_server_message(world_connection, {vosk_game_common::client_message::GetCharacterList{}});
    load_zone_events.send(LoadZoneEvent{vosk_data::ZoneId(title_zone_id), true});
}

void character_select_exit_system(engine::Commands commands, engine::MaybeRead<CharacterSelectModelList> model_list,
                                  engine::MaybeWrite<NameTagCache> name_tag_cache) {
    if (model_list) {
        // The slot entities are found through this list, so they are despawned before the resource
        // is removed.
        for (const CharacterSelectModel& model : model_list->models) {
            commands.entity(model.entity).despawn_recursive();
        }
    }
    // Without the old list, the models system waits on the next visit until the server has
    // answered again.
    commands.remove_resource<CharacterList>();
    commands.remove_resource<CharacterSelectState>();
    commands.remove_resource<CharacterSelectModelList>();
    if (name_tag_cache) {
        name_tag_cache->clear_all = true;
    }
}

void character_select_models_system(engine::Commands commands, engine::MaybeWrite<CharacterSelectModelList> model_list,
                                    engine::MaybeRead<CharacterList> character_list,
                                    engine::MaybeRead<CharacterSelectState> state,
                                    CharacterSelectAnimationQuery animations, engine::Read<GameData> game_data,
                                    engine::Persistent<bool> warned_surplus) {
    // The list is missing until the server answers; the slots stay empty until then.
    if (!model_list || !character_list) {
        return;
    }
    auto& models = model_list.write_silently().models;
    const auto& characters = character_list->characters;
    // The flag persists between runs, so the warning is logged once and not every frame. With 7
    // characters and 5 slots, the last two are left out.
    if (characters.size() > models.size() && !*warned_surplus) {
        *warned_surplus = true;
        vosk_core::logger("vosk_offline_client::character_select")
            .warn("The account has {} characters; only the first {} have a place", characters.size(), models.size());
    }
    // A slot whose character left the list would keep showing it: it gets a fresh, empty entity.
    for (std::size_t i = characters.size(); i < models.size(); ++i) {
        // If the list shrinks from 3 characters to 2, slot 2 still has a name and is replaced. The
        // replacement has no name, so the next frame leaves it alone.
        if (models[i].name && i < game_data->character_slot_transforms.size()) {
            commands.entity(models[i].entity).despawn_recursive();
            models[i] = {std::nullopt, spawn_slot(commands, i, game_data->character_slot_transforms[i])};
        }
    }
    const std::optional<std::size_t> selected = state ? state->selection() : std::nullopt;
    for (std::size_t i = 0; i < characters.size() && i < models.size(); ++i) {
        const auto& character = characters[i];
        CharacterSelectModel& model = models[i];
        // Only the name is compared. If A leaves the list A, B, C, slot 0 becomes B, slot 1
        // becomes C and slot 2 was emptied above. A new list with the same names in the same
        // places inserts nothing.
        if (model.name != character.info.name) {
            commands.entity(model.entity).insert(character.info, unarmed(character.equipment));
            model.name = character.info.name;
        }
        // The query matches once the entity has a character model and a skinned mesh. A slot
        // filled just now may lack them, and is tried again next frame.
        auto shown = animations.get(model.entity);
        if (!shown) {
            continue;
        }
        const auto& [playing, character_model] = *shown;
        MotionHandle motion;
        // Waiting for deletion takes precedence over being selected, so such a character plays the
        // deletion action even when picked.
        if (selected == i && !waits_for_deletion(character)) {
            motion = model_list->select_motion;
        } else if (waits_for_deletion(character)) {
            motion = character_model.action_motions[character_select_deleting_action];
        } else {
            motion = character_model.action_motions[character_select_idle_action];
        }
        // Inserting the animation again would restart it, so this happens only when there is none
        // yet or the motion differs.
        if (playing == nullptr || playing->state.motion != motion) {
            commands.entity(model.entity).insert(SkeletalAnimation::repeat(motion, std::nullopt));
        }
    }
}

} // namespace vosk_client

// Counterparts of the `ENGINE_EXTERN_SYSTEM` lines in the header; a system added or renamed has to
// be changed in both places.
ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_select_enter_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_select_exit_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_select_models_system)
