// The inspector relies on these field and variant orders; they are fixed.

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/type_registry.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/effect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "src/components/item_drop_model.hpp"
#include "src/components/model_support.hpp"
#include "src/components/name_tag.hpp"
#include "src/components/npc_model.hpp"
#include "src/components/party.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/vehicle_model.hpp"
#include "src/components/visible_status_effects.hpp"
#include "src/components/zone_object.hpp"

namespace vosk_client {
namespace {

using Names = std::vector<std::string_view>;

// Takes a plain field list, so it serves both the fields of a struct and the fields of a single
// enum variant.
Names field_names(const std::vector<engine::FieldInfo>& fields) {
    Names out;
    for (const engine::FieldInfo& f : fields) {
        out.push_back(f.name);
    }
    return out;
}

// Compares whole name lists, so adding, removing, renaming or moving a field in one of these types
// fails here until the expected list is changed too.
TEST(ComponentReflection, struct_fields_keep_their_fixed_order) {
    engine::TypeRegistry registry;
    // The cases hold references to type descriptions while further types are still being
    // registered. This relies on the registry keeping earlier descriptions at a fixed address as
    // it grows.
    const struct {
        const engine::TypeInfo& info;
        // A type that wraps a single value lists it under the name "0", whatever the C++ member is
        // called. NextCommand, for example, keeps its value in a member named command.
        Names fields;
    } cases[] = {
        {registry.register_type<ClientEntity>(), {"id", "entity_type"}},
        {registry.register_type<PersonalStoreModel>(), {"skin", "model", "model_parts"}},
        {registry.register_type<CharacterBlinkTimer>(), {"timer", "is_open", "closed_duration", "open_duration"}},
        {registry.register_type<Effect>(), {"manual_despawn"}},
        {registry.register_type<NpcModel>(), {"npc_id", "model_parts", "action_motions", "root_bone_position"}},
        {registry.register_type<VehicleSound>(), {"sound_entities", "is_moving"}},
        {registry.register_type<VisibleStatusEffects>(), {"effects"}},
        {registry.register_type<ItemDropModel>(), {"dropped_item", "root_entity", "model_parts"}},
        {registry.register_type<NextCommand>(), {"0"}},
        {registry.register_type<NameTagEntity>(), {"0"}},
        {registry.register_type<vosk_game_common::ClientEntityId>(), {"0"}},
        {registry.register_type<CommandCastSkill>(),
         {"skill_id", "skill_target", "action_motion_id", "cast_motion_id", "cast_repeat_motion_id", "cast_skill_state",
          "ready_action"}},
    };
    for (const auto& c : cases) {
        // The kind is checked as well, because an enum keeps its names in variants and not in
        // fields.
        EXPECT_EQ(c.info.kind, engine::TypeKind::Struct) << c.info.name;
        EXPECT_EQ(field_names(c.info.fields), c.fields) << c.info.name;
    }
}

// Variants are addressed by position: variant_fields has one list for each entry in variants, at
// the same index. Moving a variant therefore shifts the indexes used below as well.
TEST(ComponentReflection, enums_with_data_keep_their_variant_order_and_payloads) {
    engine::TypeRegistry registry;
    const engine::TypeInfo& command = registry.register_type<Command>();
    EXPECT_EQ(command.variants,
              (Names{"Stop", "Move", "Attack", "Die", "PersonalStore", "PickupItem", "Emote", "Sit", "CastSkill"}));
    // Index 1 is Move, whose payload has named fields, so the list shows their names. Index 5 is
    // PickupItem, which carries one bare value and lists it as "0".
    EXPECT_EQ(field_names(command.variant_fields[1]), (Names{"destination", "target", "move_mode"}));
    EXPECT_EQ(field_names(command.variant_fields[5]), Names{"0"});
    // The name "0" says nothing about the payload, so the hash is what proves that it is an
    // entity.
    EXPECT_EQ(command.variant_fields[5][0].type_hash, engine::type_hash<engine::Entity>());
    // Index 3 is Die. A variant without data still has its own list, which is empty, so the
    // indexes of later variants stay right.
    EXPECT_TRUE(command.variant_fields[3].empty());

    Command pickup{Command::PickupItem{engine::Entity{7, 1}}};
    EXPECT_EQ(command.variant_name(&pickup), "PickupItem");
    // The accessor is given the address of the whole command and finds the payload itself. The
    // variant was checked first, since index 5 describes only a command that holds PickupItem.
    EXPECT_EQ(*command.variant_fields[5][0].get<engine::Entity>(&pickup), (engine::Entity{7, 1}));
    // Switching by name replaces the active variant, so the entity held before is gone and the
    // result equals a fresh Stop.
    EXPECT_TRUE(command.set_variant(&pickup, "Stop"));
    EXPECT_EQ(pickup, Command{Command::Stop{}});

    const engine::TypeInfo& zone_object = registry.register_type<ZoneObject>();
    EXPECT_EQ(zone_object.variants, (Names{"AnimatedObject", "WarpObject", "WarpObjectPart", "EventObject",
                                           "EventObjectPart", "CnstObject", "CnstObjectPart", "DecoObject",
                                           "DecoObjectPart", "Terrain", "EffectObject", "SoundObject", "Water"}));
    // Index 5 is CnstObject, which holds an id, and index 10 is EffectObject with two named
    // fields. Index 12 is Water, the last variant, and has no payload.
    EXPECT_EQ(zone_object.variant_fields[5][0].type_hash, engine::type_hash<ZoneObjectId>());
    EXPECT_EQ(field_names(zone_object.variant_fields[10]), (Names{"ifo_object_id", "effect_path"}));
    EXPECT_TRUE(zone_object.variant_fields[12].empty());

    // For the remaining enums only the names and their order are compared, not their payloads.
    EXPECT_EQ(registry.register_type<CommandCastSkillTarget>().variants, (Names{"Entity", "Position"}));
    EXPECT_EQ(registry.register_type<PartyOwner>().variants, (Names{"Unknown", "Player", "Character"}));
    EXPECT_EQ(registry.register_type<CommandSit>().variants, (Names{"Sitting", "Sit", "Standing"}));
    EXPECT_EQ(registry.register_type<vosk_game_common::MoveMode>().variants, (Names{"Walk", "Run", "Drive"}));
    EXPECT_EQ(registry.register_type<vosk_game_common::DroppedItem>().variants, (Names{"Item", "Money"}));
}

// Covers types from the shared game code, which are registered in the same way as the client's own
// components.
TEST(ComponentReflection, the_character_state_lists_its_fields_for_the_inspector) {
    namespace gc = vosk_game_common;
    engine::TypeRegistry registry;
    const struct {
        const engine::TypeInfo& info;
        Names fields;
    } cases[] = {
        {registry.register_type<gc::BasicStats>(),
         {"strength", "dexterity", "intelligence", "concentration", "charm", "sense"}},
        {registry.register_type<gc::HealthPoints>(), {"hp"}},
        {registry.register_type<gc::Npc>(), {"id", "quest_index"}},
        {registry.register_type<gc::UnionMembership>(), {"current_union", "points"}},
        {registry.register_type<gc::CharacterInfo>(),
         {"name", "gender", "race", "birth_stone", "job", "face", "hair", "rank", "fame", "fame_b", "fame_g",
          "revive_zone_id", "revive_position", "unique_id"}},
        {registry.register_type<gc::AbilityValuesAdjust>(),
         {"additional_damage_multiplier", "attack_speed", "attack_power", "avoid", "critical", "defence", "hit",
          "resistance", "max_health", "max_mana", "run_speed"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.info.kind, engine::TypeKind::Struct) << c.info.name;
        EXPECT_EQ(field_names(c.info.fields), c.fields) << c.info.name;
    }
    // This type has too many fields for a full list, so the count and three positions stand in for
    // it. A field added or removed changes the count, and one moved across a checked position
    // shifts a name.
    const engine::TypeInfo& values = registry.register_type<gc::AbilityValues>();
    // Stops the test on a wrong count, because index 41 below is only valid with at least 42
    // fields.
    ASSERT_EQ(values.fields.size(), 42u);
    EXPECT_EQ(values.fields[0].name, "is_driving");
    EXPECT_EQ(values.fields[38].name, "adjust");
    EXPECT_EQ(values.fields[41].name, "save_mana");
    EXPECT_EQ(registry.register_type<gc::DamageCategory>().variants, (Names{"Character", "Npc"}));
    EXPECT_EQ(registry.register_type<gc::DamageType>().variants, (Names{"Physical", "Magic"}));
}

} // namespace
} // namespace vosk_client
