/*
 * Feeds single animation frame events to animation_effect_system and compares the hit, projectile
 * and effect events that come out. A test gives a FrameApp one of the Kind entities with a
 * command, then calls frame, which sends the flags, steps the app and takes the three event
 * queues. The rows written by frame_data carry distinct numbers, so an expected event shows which
 * table row the system read. The app has to be built before entities are spawned in it, and the
 * command has to be on the entity before the frame is sent.
 */
#include "src/systems/combat/animation_effect_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/systems/effects/effect_requests.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

using vosk_data::AnimationEventFlags;
using vosk_data::EffectId;
using vosk_data::ItemType;
using vosk_data::SkillId;
using vosk_game_common::Equipment;
using vosk_game_common::EquipmentItem;
using vosk_game_common::MoveMode;

constexpr std::size_t sword = 1;          // bullet row 6, hit row 5
constexpr std::size_t bow = 2;            // class 31 (arrows), bullet row 6
constexpr std::size_t arrows = 3;         // material with bullet row 8 (an arc unless a test says)
constexpr std::uint16_t monster_npc = 30; // hit row 7
constexpr std::uint16_t bolt_skill = 41;  // fires row 6, no hit file, hit sound 4
constexpr std::uint16_t aura_skill = 42;  // hit file 15 at dummy bone 2, casting effect 0 file 16 at bone 1

// K is both the tuple index and the ItemType value of the list. The list grows until number is a
// valid index, and emplace then puts a fresh row in that slot, dropping whatever the sample tables
// had there. The returned reference points into the list, so a later call for the same K that
// grows it can leave the reference dangling.
template <std::size_t K>
auto& item(vosk_testing_game::SyntheticGameData& t, std::size_t number) {
    auto& list = std::get<K>(t.items);
    if (list.size() <= number) {
        list.resize(number + 1);
    }
    return list[number].emplace();
}

// The argument reaches row 8 alone; rows 5 to 7 keep their default move type. Passing nullopt
// therefore gives an arrow row without a type.
GameData frame_data(std::optional<vosk_data::EffectBulletMoveType> arrow_move) {
    vosk_testing_game::SyntheticGameData t = vosk_testing_game::sample_tables();
    // Both weapon fields are filled in before the bow is added, because that second call may
    // resize the same list and move this row.
    auto& weapon = item<static_cast<std::size_t>(ItemType::Weapon)>(t, sword);
    weapon.effect_id_38 = EffectId(6);
    weapon.effect_id_39 = EffectId(5);
    auto& bow_item = item<static_cast<std::size_t>(ItemType::Weapon)>(t, bow);
    bow_item.item_data.class_ = static_cast<vosk_data::ItemClass>(31);
    // The bow gets a bullet row but no hit row. Row 6 is what a shot falls back to when no arrows
    // are equipped.
    bow_item.effect_id_38 = EffectId(6);
    item<static_cast<std::size_t>(ItemType::Material)>(t, arrows).effect_id_17 = EffectId(8);
    t.add_npc(monster_npc).hit_effect_id = EffectId(7);
    auto& bolt = t.add_skill(bolt_skill);
    bolt.skill_type = vosk_data::SkillType::FireBullet;
    bolt.bullet_effect_id = EffectId(6);
    bolt.hit_sound_id = vosk_data::SoundId(4);
    auto& aura = t.add_skill(aura_skill);
    aura.skill_type = vosk_data::SkillType::SelfBound;
    // Typed as an EffectId, but the skill test expects it back as effect file 15. It needs no row
    // in the effect database below, and the same goes for casting effect 16.
    aura.hit_effect_id = EffectId(15);
    aura.hit_effect_dummy_bone_id = 2;
    aura.casting_effects[0] = vosk_data::SkillCastingEffect{EffectId(16), 1};
    GameData data = t.build();
    auto effects = std::make_shared<vosk_data::EffectDatabase>();
    // Nine slots make 8 the highest valid index. Slots 0 to 4 stay empty.
    effects->effects.resize(9);
    // Sound and file numbers follow from the row number, so row 6 has sound 6 and file 60. The
    // speed of 1500 appears in the projectile events as 15.0, a hundredth of it.
    for (const std::uint16_t id : {5, 6, 7, 8}) {
        auto& row = effects->effects[id].emplace();
        row.id = EffectId(id);
        row.effect_file_ids.push_back(vosk_data::EffectFileId(id * 10));
        row.bullet_speed = 1500.0f;
        row.sound_id_16 = vosk_data::SoundId(id);
    }
    // Comes after the loop because slot 8 is empty until emplace has filled it.
    effects->effects[8]->bullet_move_type = arrow_move;
    data.effect_database = std::move(effects);
    return data;
}

// Registers the events and inserts the game data before the first step, since the system runs in
// that step already. The default Arc makes the arrow row differ from row 6, whose shots are
// expected with move type 0.
struct FrameApp : engine::TestApp {
    explicit FrameApp(
        std::optional<vosk_data::EffectBulletMoveType> arrow_move = vosk_data::EffectBulletMoveType::Arc) {
        add_event<AnimationFrameEvent>();
        add_event<SpawnEffectEvent>();
        add_event<SpawnProjectileEvent>();
        add_event<HitEvent>();
        insert_resource(frame_data(arrow_move));
        add_systems(engine::Update, engine::system<&animation_effect_system>());
        // EXPECT rather than ASSERT, because the fatal macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(step(0.0));
    }
};

// Without ammo the arrow slot stays empty, which is how Archer and ArcherWithArrows differ. With
// ammo the slot gets a stack of 10.
Equipment holding(std::size_t weapon, std::optional<std::size_t> ammo = std::nullopt) {
    Equipment e;
    e.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
        EquipmentItem{vosk_data::ItemReference{ItemType::Weapon, weapon}};
    if (ammo) {
        e.equipped_ammo[static_cast<std::size_t>(vosk_data::AmmoIndex::Arrow)] =
            vosk_game_common::StackableItem{vosk_data::ItemReference{ItemType::Material, *ammo}, 10};
    }
    return e;
}

// Driver carries the same sword as Swordsman, so a different result can only come from the move
// mode. Unarmed has an Equipment component with nothing in it, not a missing one.
enum class Kind { Swordsman, Archer, ArcherWithArrows, Monster, Unarmed, Driver };

engine::Entity spawn(FrameApp& app, Kind kind, Command command) {
    const engine::Entity e = app.world().spawn(std::move(command), MoveMode::Run);
    switch (kind) {
    case Kind::Swordsman:
        app.world().insert(e, holding(sword));
        break;
    case Kind::Archer:
        app.world().insert(e, holding(bow));
        break;
    case Kind::ArcherWithArrows:
        app.world().insert(e, holding(bow, arrows));
        break;
    case Kind::Monster:
        // A monster gets no Equipment, so its hit row has to come from the NPC data.
        app.world().insert(e, vosk_game_common::Npc{vosk_data::NpcId(monster_npc)});
        break;
    case Kind::Unarmed:
        app.world().insert(e, Equipment{});
        break;
    case Kind::Driver:
        // Replaces the MoveMode::Run the entity was spawned with, as an entity holds one component
        // of a type.
        app.world().insert(e, holding(sword), MoveMode::Drive);
        break;
    }
    return e;
}

struct Sent {
    std::vector<HitEvent> hits;
    std::vector<SpawnProjectileEvent> projectiles;
    std::vector<SpawnEffectEvent> effects;
};

// The event is sent before the step so that the system sees it in this update. Taking the events
// afterwards empties the queues, which lets a test call this repeatedly on one app and count only
// the latest frame. The braces fill Sent in member order, so the three calls must stay in the
// order hits, projectiles, effects.
Sent frame(FrameApp& app, engine::Entity e, AnimationEventFlags flags) {
    send_event(app, AnimationFrameEvent{e, flags});
    EXPECT_TRUE(app.step(0.01));
    return {take_events<HitEvent>(app), take_events<SpawnProjectileEvent>(app), take_events<SpawnEffectEvent>(app)};
}

// A hit is sent in all four cases, even when there is no effect row to show. The driver holds the
// sword with hit row 5 and still expects none, while the monster takes row 7 from NPC 30.
TEST(AnimationEffectSystem, weapon_hits_by_entity_kind) {
    struct Case {
        Kind kind;
        std::optional<std::uint16_t> effect;
    };
    for (const Case& c :
         {Case{Kind::Swordsman, 5}, Case{Kind::Monster, 7}, Case{Kind::Unarmed, {}}, Case{Kind::Driver, {}}}) {
        // A new app for each case keeps entities and events of one kind out of the next.
        FrameApp app;
        const engine::Entity target = app.world().spawn();
        const engine::Entity e = spawn(app, c.kind, Command{CommandAttack{target}});
        const Sent sent = frame(app, e, AnimationEventFlags::EFFECT_WEAPON_ATTACK_HIT);
        const std::optional<EffectId> effect = c.effect ? std::optional(EffectId(*c.effect)) : std::nullopt;
        EXPECT_EQ(sent.hits, (std::vector{HitEvent{e, target, effect, std::nullopt, std::nullopt, true, false}}))
            << static_cast<int>(c.kind);
        EXPECT_TRUE(sent.projectiles.empty());
    }
}

// With arrows equipped, row 8 of the material wins over row 6 of the bow, and the arc type of row
// 8 gives move type 1. The sword and the bare bow both use row 6, which has no type set, and
// expect 0.
TEST(AnimationEffectSystem, weapon_bullets_come_from_the_ammunition_when_it_has_a_row) {
    struct Case {
        Kind kind;
        std::uint16_t row;
        std::uint8_t move_type;
    };
    for (const Case& c : {Case{Kind::Swordsman, 6, 0}, Case{Kind::Archer, 6, 0}, Case{Kind::ArcherWithArrows, 8, 1}}) {
        FrameApp app;
        const engine::Entity target = app.world().spawn();
        const engine::Entity e = spawn(app, c.kind, Command{CommandAttack{target}});
        const Sent sent = frame(app, e, AnimationEventFlags::EFFECT_WEAPON_FIRE_BULLET);
        EXPECT_EQ(sent.projectiles, (std::vector{SpawnProjectileEvent{e,
                                                                      std::nullopt,
                                                                      {target},
                                                                      15.0f,
                                                                      EffectId(c.row),
                                                                      vosk_data::SoundId(c.row),
                                                                      std::nullopt,
                                                                      true,
                                                                      c.move_type}}))
            << static_cast<int>(c.kind);
    }
}

// Uses the archer with arrows because only row 8 takes the type handed to FrameApp. A row without
// a type and a Straight row must give the same number.
TEST(AnimationEffectSystem, the_move_type_is_the_position_of_the_rows_type_and_straight_without_one) {
    using vosk_data::EffectBulletMoveType;
    struct Case {
        std::optional<EffectBulletMoveType> row_type;
        std::uint8_t move_type;
    };
    for (const Case& c : {Case{std::nullopt, projectile_move_straight}, Case{EffectBulletMoveType::Straight, 0},
                          Case{EffectBulletMoveType::Arc, 1}, Case{EffectBulletMoveType::Immediate, 2}}) {
        FrameApp app(c.row_type);
        const engine::Entity target = app.world().spawn();
        const engine::Entity e = spawn(app, Kind::ArcherWithArrows, Command{CommandAttack{target}});
        const Sent sent = frame(app, e, AnimationEventFlags::EFFECT_WEAPON_FIRE_BULLET);
        // Stops the test here when nothing was fired, since the next line reads the first element.
        ASSERT_EQ(sent.projectiles.size(), 1u);
        EXPECT_EQ(sent.projectiles[0].move_type, c.move_type) << static_cast<int>(c.move_type);
    }
}

TEST(AnimationEffectSystem, frames_without_a_target_or_a_command_send_nothing) {
    FrameApp app;
    const engine::Entity idle = spawn(app, Kind::Swordsman, Command{Command::Stop{}});
    // Has a weapon but neither a Command nor a MoveMode, whereas idle has both and lacks only a
    // target.
    const engine::Entity bare = app.world().spawn(holding(sword));
    // Joins the bits of both weapon flags, so one frame covers the hit path and the bullet path.
    const auto all = AnimationEventFlags(AnimationEventFlags::EFFECT_WEAPON_ATTACK_HIT.bits() |
                                         AnimationEventFlags::EFFECT_WEAPON_FIRE_BULLET.bits());
    for (const engine::Entity e : {idle, bare}) {
        const Sent sent = frame(app, e, all);
        EXPECT_TRUE(sent.hits.empty() && sent.projectiles.empty() && sent.effects.empty());
    }
}

TEST(AnimationEffectSystem, skill_frames_while_casting) {
    FrameApp app;
    const engine::Entity target = app.world().spawn();
    const engine::Entity bolt_caster =
        spawn(app, Kind::Swordsman, Command{CommandCastSkill{SkillId(bolt_skill), CommandCastSkillTarget{target}}});
    // Without a hit file of its own the skill hit carries the weapon's hit row and no skill.
    EXPECT_EQ(
        frame(app, bolt_caster, AnimationEventFlags::EFFECT_SKILL_HIT).hits,
        (std::vector{HitEvent{bolt_caster, target, EffectId(5), std::nullopt, vosk_data::SoundId(4), true, false}}));
    // The bullet's sound is 6, from effect row 6, and not the skill's hit sound 4. Unlike a weapon
    // bullet, it carries the skill id.
    EXPECT_EQ(frame(app, bolt_caster, AnimationEventFlags::EFFECT_SKILL_FIRE_DUMMY_BULLET).projectiles,
              (std::vector{SpawnProjectileEvent{bolt_caster,
                                                std::nullopt,
                                                {target},
                                                15.0f,
                                                EffectId(6),
                                                vosk_data::SoundId(6),
                                                SkillId(bolt_skill),
                                                false,
                                                0}}));
    // For a FireBullet skill the action frame fires a bullet as well, so one more projectile is
    // expected.
    EXPECT_EQ(frame(app, bolt_caster, AnimationEventFlags::EFFECT_SKILL_ACTION).projectiles.size(), 1u);

    // The cast names no target, so the caster is expected as both attacker and defender of the
    // hit.
    const engine::Entity self_caster =
        spawn(app, Kind::Swordsman, Command{CommandCastSkill{SkillId(aura_skill), std::nullopt}});
    const auto flags = AnimationEventFlags(AnimationEventFlags::EFFECT_SKILL_HIT.bits() |
                                           AnimationEventFlags::EFFECT_SKILL_CASTING_0.bits() |
                                           AnimationEventFlags::EFFECT_SKILL_ACTION.bits());
    const Sent sent = frame(app, self_caster, flags);
    // The reverse of the bolt: the aura has a hit file of its own, so the hit carries the skill
    // and no effect row.
    EXPECT_EQ(sent.hits, (std::vector{HitEvent{self_caster, self_caster, std::nullopt, SkillId(aura_skill),
                                               std::nullopt, true, false}}));
    // The vectors compare in order, so the hit effect has to be sent before the casting effect
    // even though one frame holds both flags.
    EXPECT_EQ(sent.effects, (std::vector{effect_on(self_caster, effect_file(vosk_data::EffectFileId(15)), 2),
                                         effect_on(self_caster, effect_file(vosk_data::EffectFileId(16)), 1)}));
}

} // namespace
} // namespace vosk_client
