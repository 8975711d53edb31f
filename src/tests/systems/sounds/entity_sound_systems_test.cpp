// Which sound each motion frame, game event, idle NPC and vehicle asks for, where, and in which
// volume category. (What the mix sounds like is in entity_sound_mix_test.cpp.)

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "src/audio/sound_radius.hpp"
#include "src/audio/spatial_sound.hpp"
#include "src/systems/sounds/animation_sound_system.hpp"
#include "src/systems/sounds/npc_idle_sound_system.hpp"
#include "src/systems/sounds/sound_trigger_system.hpp"
#include "src/systems/sounds/vehicle_sound_system.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

using vosk_data::AnimationEventFlags;
using vosk_data::EffectId;
using vosk_data::ItemReference;
using vosk_data::ItemType;
using vosk_data::SoundId;
using vosk_game_common::Equipment;
using vosk_game_common::EquipmentItem;
using vosk_game_common::ItemSlot;
using vosk_game_common::MoveMode;
using vosk_game_common::Npc;

// Sounds 1 to 39 each get a file, and entry 0 stays without one. The same bound sizes the sound
// list and the SoundCache and ends the search in id_of, so a fixture sound numbered 40 or more
// would need this raised first.
constexpr std::size_t sound_count = 40;
// Items.
constexpr std::size_t sword = 1;        // swing 5, hit row 2
constexpr std::size_t bow = 2;          // arrows, bullet row 7 (fires sound 8)
constexpr std::size_t gun = 3;          // arrows, but fires with sound 9 of its own
constexpr std::size_t arrows = 4;       // bullet row 10 (fires sound 11)
constexpr std::size_t potion = 5;       // use sound 21
constexpr std::size_t helmet = 6;       // equip sound 22
constexpr std::size_t cannon = 50;      // vehicle arms: hit sound 18, bullet row 19 (fires sound 20)
constexpr std::size_t legs = 51;        // vehicle legs: stands with 23, moves with 3
constexpr std::size_t engine_part = 52; // stands with 24, moves with 25
// NPCs.
constexpr std::uint16_t monster_npc = 30; // swing 12, hit column 3, idle 26, effect sound 27
constexpr std::uint16_t silent_npc = 31;  // no sounds at all
constexpr std::uint16_t skill = 41;       // fires 28, hits 29, dummy hits 30 and 31

// Creates record `number` of type K and returns it for filling in. The enum value picks the tuple
// element, so the order of t.items has to match ItemType. Numbers skipped over stay empty, which
// is how tests get items without a record. Fill in one record before asking for another of the
// same type: the resize may move the list and leave the earlier reference dangling.
template <ItemType K>
auto& item(vosk_testing_game::SyntheticGameData& t, std::size_t number) {
    auto& list = std::get<static_cast<std::size_t>(K)>(t.items);
    if (list.size() <= number) {
        list.resize(number + 1);
    }
    // emplace replaces whatever the slot held, so a second call for the same number starts again
    // from a default record.
    auto& record = list[number].emplace();
    record.item_data.id = ItemReference{K, number};
    return record;
}

// Builds the tables that the expected numbers in the tests below come from. Items, NPCs and the
// skill go through the synthetic builder; the sound and effect databases are made by hand and put
// into the built GameData afterwards, because they need exact rows and paths.
GameData sound_game_data() {
    vosk_testing_game::SyntheticGameData t;
    auto& bare_hand = item<ItemType::Weapon>(t, 0);
    bare_hand.sound_id_40 = SoundId(6);
    bare_hand.hit_sound_row = 1;
    auto& sword_record = item<ItemType::Weapon>(t, sword);
    sword_record.sound_id_40 = SoundId(5);
    sword_record.hit_sound_row = 2;
    auto& bow_record = item<ItemType::Weapon>(t, bow);
    bow_record.item_data.class_ = static_cast<vosk_data::ItemClass>(31);
    // Row 7 would fire sound 8, yet no test expects 8: a bow takes its shot from the arrows' row,
    // and without arrows it stays silent. An 8 in a failure means the bow's own row was read.
    bow_record.effect_id_38 = EffectId(7);
    auto& gun_record = item<ItemType::Weapon>(t, gun);
    gun_record.item_data.class_ = static_cast<vosk_data::ItemClass>(31);
    gun_record.sound_id_41 = SoundId(9);
    item<ItemType::Material>(t, arrows).effect_id_17 = EffectId(10);
    item<ItemType::Consumable>(t, potion).use_sound_id = SoundId(21);
    item<ItemType::Head>(t, helmet).item_data.equip_sound_id = SoundId(22);
    auto& cannon_record = item<ItemType::Vehicle>(t, cannon);
    cannon_record.sound_id_43 = SoundId(18);
    cannon_record.effect_id_44 = EffectId(19);
    auto& legs_record = item<ItemType::Vehicle>(t, legs);
    // Field 47 is the moving sound and 48 the standing one, so these legs give 3 while driving and
    // 23 at rest. Sound 3 is also what the vehicle motion frames play at the dummy bones.
    legs_record.sound_id_47 = SoundId(3);
    legs_record.sound_id_48 = SoundId(23);
    auto& engine_record = item<ItemType::Vehicle>(t, engine_part);
    engine_record.sound_id_47 = SoundId(25);
    engine_record.sound_id_48 = SoundId(24);
    auto& npc = t.add_npc(monster_npc);
    npc.column_31_sound_id = SoundId(12);
    npc.hit_material_type = 3;
    npc.idle_sound_id = SoundId(26);
    npc.trigger_sound_id = SoundId(27);
    // This NPC has a record that names no sounds. It is a different case from NPC 99, which has no
    // record at all: the first is silent on a swing, the second falls back to the bare hand.
    t.add_npc(silent_npc);
    auto& skill_record = t.add_skill(skill);
    skill_record.bullet_fire_sound_id = SoundId(28);
    skill_record.hit_sound_id = SoundId(29);
    skill_record.hit_dummy_sound_ids = {SoundId(30), SoundId(31)};
    GameData data = t.build();

    auto sounds = std::make_shared<vosk_data::SoundDatabase>();
    sounds->sounds.resize(sound_count);
    for (std::uint16_t n = 1; n < sound_count; ++n) {
        // The path is built from the id, and id_of relies on exactly this pattern to turn a handle
        // back into a number. Change both together.
        sounds->sounds[n] = vosk_data::SoundData{SoundId(n), vosk_file_readers::VfsPathBuf(fmt::format("S/{}.WAV", n))};
    }
    sounds->hit_sound_columns = 4;
    // The grid is stored flat as row * 4 + column, so 12 entries make rows 0 to 2. The sword's row
    // 2 against the monster's column 3 is entry 11, sound 14; against a character's column 1 it is
    // entry 9, sound 15. The bare hand's row 1 against a character is entry 5, sound 16.
    sounds->hit_sounds.resize(12);
    sounds->hit_sounds[2 * 4 + 3] = SoundId(14);
    sounds->hit_sounds[2 * 4 + 1] = SoundId(15);
    sounds->hit_sounds[1 * 4 + 1] = SoundId(16);
    data.sound_database = std::move(sounds);
    auto effects = std::make_shared<vosk_data::EffectDatabase>();
    // Rows 0 to 19, just enough for the cannon's row 19. Only 7, 10 and 19 are filled; the pairs
    // below are row and firing sound.
    effects->effects.resize(20);
    for (const auto& [row, fire] : {std::pair{7, 8}, std::pair{10, 11}, std::pair{19, 20}}) {
        auto& effect = effects->effects[row].emplace();
        effect.id = EffectId(row);
        effect.sound_id_16 = SoundId(39); // the projectile's hit, never its firing
        effect.sound_id_17 = SoundId(fire);
    }
    data.effect_database = std::move(effects);
    return data;
}

// One sound as a test sees it. Positions are compared exactly, which works because the tests place
// things at small whole coordinates that floats hold without rounding.
struct Heard {
    std::uint16_t id;
    SoundCategory category;
    engine::Vec3 at;
    friend bool operator==(const Heard&, const Heard&) = default;
};

// GoogleTest finds this operator when it prints a mismatch, so a failed comparison shows ids,
// categories and positions instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << "sound " << h.id << " category " << static_cast<int>(h.category) << " at (" << h.at.x << ", "
               << h.at.y << ", " << h.at.z << ")";
}

// Base of the fixtures: the assets, events and resources the sound systems use, but no system.
// Each test or derived fixture adds the single system it examines, so whatever is found in the
// world afterwards came from that system.
struct SoundApp : engine::TestApp {
    SoundApp() {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<AudioSource>(*this);
        engine::init_asset<ZoneLoaderAsset>(*this);
        add_event<AnimationFrameEvent>();
        add_event<PlayerCommandEvent>();
        add_event<ClientEntityEvent>();
        add_event<UseItemEvent>();
        add_event<HitEvent>();
        add_event<UiSoundEvent>();
        insert_resource(sound_game_data());
        insert_resource(Config{});
        insert_resource(SoundCache(sound_count));
    }

    // The sound id whose file an audio handle loads.
    std::uint16_t id_of(const engine::Handle<AudioSource>& handle) {
        // A handle does not carry the sound's number, so each known path is loaded again and its
        // asset id compared, relying on the asset server giving one id per path. The result is
        // therefore the number in the file name, and 0 if no path matches.
        for (std::uint16_t n = 1; n < sound_count; ++n) {
            if (world().resource<engine::AssetServer>()->load<AudioSource>(fmt::format("S/{}.WAV", n)).id() ==
                handle.id()) {
                return n;
            }
        }
        return 0;
    }
    // The one-shot positional sounds spawned since the last call, which are then despawned; by id,
    // then from west to east.
    std::vector<Heard> heard() {
        std::vector<Heard> out;
        std::vector<engine::Entity> done;
        world()
            .query<engine::Data<engine::Entity, const SpatialSound&, const SoundCategory&,
                                const engine::GlobalTransform&>>()
            .for_each([&](engine::Entity e, const SpatialSound& sound, const SoundCategory& category,
                          const engine::GlobalTransform& at) {
                // Looping sounds are left alone: they belong to vehicle parts and are read through
                // part_sounds instead.
                if (!sound.repeating) {
                    out.push_back(Heard{id_of(sound.asset_handle), category, at.translation()});
                    done.push_back(e);
                }
            });
        // Despawning waits until the query is finished, because removing entities while iterating
        // over them would change the storage being walked.
        for (const engine::Entity e : done) {
            world().despawn(e);
        }
        // The query's order is not something to rely on, so the result is sorted and expected
        // lists have to be written in the same order. Two sounds 16 at x = 1 and x = 2, for
        // example, must be listed in that order.
        std::ranges::sort(out, {}, [](const Heard& h) { return std::pair(h.id, h.at.x); });
        return out;
    }
};

// ---- motion frames ----

enum class Who { Swordsman, Unarmed, Archer, ArcherWithArrows, Gunner, Monster, SilentNpc, UnknownNpc, Driver };
// Character means a target with neither an Npc nor a PlayerCharacter component, standing for
// someone else's character.
enum class Aim { Nothing, Monster, Character, Player };

engine::GlobalTransform at(float x) {
    return engine::GlobalTransform(engine::Transform::from_xyz(x, 0, 0));
}

// Without a weapon the slot stays empty but the Equipment still exists, and the tests expect that
// to act as weapon 0, the bare hand. An NPC actor differs in having no Equipment at all.
Equipment holding(std::optional<std::size_t> weapon, std::optional<std::size_t> ammo = std::nullopt) {
    Equipment e;
    if (weapon) {
        e.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
            EquipmentItem{ItemReference{ItemType::Weapon, *weapon}};
    }
    if (ammo) {
        e.equipped_ammo[static_cast<std::size_t>(vosk_data::AmmoIndex::Arrow)] =
            vosk_game_common::StackableItem{ItemReference{ItemType::Material, *ammo}, 10};
    }
    return e;
}

// Each call to frame builds an actor and perhaps a target, sends one frame event, runs one update
// and returns the sounds that update spawned. Entities from earlier calls stay in the world, which
// is why the tests make a new app for each case.
struct FrameApp : SoundApp {
    FrameApp() { add_systems(engine::Update, engine::system<&animation_sound_system>()); }

    // The actor at x = 1 (its dummy bones 1 and 2 at x = 11 and 12), its target at x = 2.
    std::vector<Heard> frame(Who who, Aim aim, AnimationEventFlags flags, bool player = false, bool casting = false) {
        std::optional<engine::Entity> target;
        if (aim != Aim::Nothing) {
            target = world().spawn(at(2));
            if (aim == Aim::Monster) {
                world().insert(*target, Npc{vosk_data::NpcId(monster_npc)});
            } else if (aim == Aim::Player) {
                world().insert(*target, PlayerCharacter{});
            }
        }
        // The animation event names only the actor, so the target reaches the system through the
        // actor's command. Casting is tested first because a cast command must exist even without
        // a target; an actor with neither a cast nor a target keeps Stop.
        Command command{Command::Stop{}};
        if (casting) {
            command.value = CommandCastSkill{vosk_data::SkillId(skill),
                                             target ? std::optional(CommandCastSkillTarget{*target}) : std::nullopt};
        } else if (target) {
            command.value = CommandAttack{*target};
        }
        engine::SkinnedMesh skin;
        // Joint k stands at x = k, so a sound's position tells which joint it was played at. With
        // the offset of 10 set below, dummy bone 1 is joint 11 at x = 11, and bone 2 is joint 12,
        // the last of the 13.
        for (int k = 0; k < 13; ++k) {
            skin.joints.push_back(world().spawn(at(static_cast<float>(k))));
        }
        const engine::Entity e =
            world().spawn(std::move(command), at(1), std::move(skin), DummyBoneOffset{10}, MoveMode::Run);
        if (player) {
            world().insert(e, PlayerCharacter{});
        }
        switch (who) {
        case Who::Swordsman:
            world().insert(e, holding(sword));
            break;
        case Who::Unarmed:
            world().insert(e, holding(std::nullopt));
            break;
        case Who::Archer:
            world().insert(e, holding(bow));
            break;
        case Who::ArcherWithArrows:
            world().insert(e, holding(bow, arrows));
            break;
        case Who::Gunner:
            world().insert(e, holding(gun, arrows));
            break;
        case Who::Monster:
            world().insert(e, Npc{vosk_data::NpcId(monster_npc)});
            break;
        case Who::SilentNpc:
            world().insert(e, Npc{vosk_data::NpcId(silent_npc)});
            break;
        case Who::UnknownNpc:
            // No record was added for number 99, which brings out the bare-hand fallback.
            world().insert(e, Npc{vosk_data::NpcId(99)});
            break;
        case Who::Driver: {
            // The driver keeps the sword in hand on purpose: against the monster it would give 14
            // from the hit grid, so hearing 18 shows that the vehicle arms took over. Inserting
            // Drive replaces the Run mode given at spawn.
            Equipment vehicle = holding(sword);
            vehicle.equipped_vehicle[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Arms)] =
                EquipmentItem{ItemReference{ItemType::Vehicle, cannon}};
            vehicle.equipped_vehicle[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Leg)] =
                EquipmentItem{ItemReference{ItemType::Vehicle, legs}};
            world().insert(e, std::move(vehicle), MoveMode::Drive);
            break;
        }
        }
        // The result is dropped: this call only clears the world, so that the list returned below
        // holds nothing but this frame's sounds.
        heard();
        send_event(*this, AnimationFrameEvent{e, flags});
        EXPECT_TRUE(step(0.01));
        return heard();
    }
};

// These two match the positions used in frame: swings and shots are heard at the actor, hits at
// the target.
constexpr engine::Vec3 actor{1, 0, 0};
constexpr engine::Vec3 aimed{2, 0, 0};
constexpr SoundCategory other_combat = SoundCategory::OtherCombat;
constexpr SoundCategory player_combat = SoundCategory::PlayerCombat;

// Runs one actor, target and set of flags per case, covering which source wins when several could
// supply a sound.
TEST(AnimationSoundSystem, weapon_sounds_by_attacker_weapon_and_target) {
    using F = AnimationEventFlags;
    struct Case {
        Who who;
        Aim aim;
        AnimationEventFlags flags;
        // Has to be in the order heard returns: by id, then by x. An empty list means the frame
        // must be silent.
        std::vector<Heard> expected;
        const char* what;
    };
    // In the monster cases the actor is not the player, yet the category is PlayerCombat, because
    // being the target is enough. The gunner carries arrows that would fire 11, so the expected 9
    // proves that the weapon's own sound goes first. The last case sets two bits in one event and
    // expects both sounds, 5 at the actor and 14 at the target.
    const Case cases[] = {
        {Who::Swordsman, Aim::Nothing, F::SOUND_WEAPON_ATTACK_START, {{5, other_combat, actor}}, "the weapon's swing"},
        {Who::Unarmed, Aim::Nothing, F::SOUND_WEAPON_ATTACK_START, {{6, other_combat, actor}}, "the bare hand's swing"},
        {Who::Monster,
         Aim::Player,
         F::SOUND_WEAPON_ATTACK_START,
         {{12, player_combat, actor}},
         "a monster's swing at the player: the player's combat volume"},
        {Who::SilentNpc, Aim::Nothing, F::SOUND_WEAPON_ATTACK_START, {}, "an NPC without a swing: no fallback"},
        {Who::UnknownNpc,
         Aim::Nothing,
         F::SOUND_WEAPON_ATTACK_START,
         {{6, other_combat, actor}},
         "an NPC without a record swings like the bare hand"},
        {Who::Swordsman,
         Aim::Monster,
         F::SOUND_WEAPON_ATTACK_HIT,
         {{14, other_combat, aimed}},
         "hit grid: the weapon's row, the monster's material column"},
        {Who::Swordsman,
         Aim::Character,
         F::SOUND_WEAPON_ATTACK_HIT,
         {{15, other_combat, aimed}},
         "a character is column 1"},
        {Who::Monster,
         Aim::Player,
         F::SOUND_WEAPON_ATTACK_HIT,
         {{16, player_combat, aimed}},
         "a monster hits with the bare hand's row"},
        {Who::Swordsman, Aim::Nothing, F::SOUND_WEAPON_ATTACK_HIT, {}, "no target, no hit"},
        {Who::Driver,
         Aim::Monster,
         F::SOUND_WEAPON_ATTACK_HIT,
         {{18, other_combat, aimed}},
         "a driver hits with the vehicle arms' sound, never the grid"},
        {Who::ArcherWithArrows,
         Aim::Monster,
         F::SOUND_WEAPON_FIRE_BULLET,
         {{11, other_combat, actor}},
         "a bow fires with its arrows' projectile sound"},
        {Who::Archer, Aim::Monster, F::SOUND_WEAPON_FIRE_BULLET, {}, "a bow without arrows is silent"},
        {Who::Gunner,
         Aim::Monster,
         F::SOUND_WEAPON_FIRE_BULLET,
         {{9, other_combat, actor}},
         "a weapon's own fire sound wins over its ammunition"},
        {Who::Driver,
         Aim::Monster,
         F::SOUND_WEAPON_FIRE_BULLET,
         {{20, other_combat, actor}},
         "a driver fires with the arms' projectile sound"},
        {Who::Monster, Aim::Player, F::SOUND_WEAPON_FIRE_BULLET, {}, "no equipment, no shot"},
        {Who::Swordsman,
         Aim::Monster,
         F::SOUND_WEAPON_ATTACK_START | F::SOUND_WEAPON_ATTACK_HIT,
         {{5, other_combat, actor}, {14, other_combat, aimed}},
         "several bits, several sounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new app for each case keeps targets and actors of earlier cases out of the world.
        FrameApp app;
        EXPECT_EQ(app.frame(c.who, c.aim, c.flags), c.expected);
    }
}

// Each block uses its own app and covers one source of sounds other than the weapon.
TEST(AnimationSoundSystem, skill_vehicle_and_footstep_sounds) {
    using F = AnimationEventFlags;
    const F skill_bits =
        F::SOUND_SKILL_FIRE_BULLET | F::SOUND_SKILL_HIT | F::SOUND_SKILL_DUMMY_HIT_0 | F::SOUND_SKILL_DUMMY_HIT_1;
    {
        FrameApp app;
        // All four bits are set at once. The firing sound 28 stays with the caster at x = 1, while
        // the hit and both dummy hits sound at the target at x = 2. The caster is the player here,
        // hence PlayerCombat throughout.
        EXPECT_EQ(app.frame(Who::Swordsman, Aim::Monster, skill_bits, true, true),
                  (std::vector<Heard>{{28, player_combat, actor},
                                      {29, player_combat, aimed},
                                      {30, player_combat, aimed},
                                      {31, player_combat, aimed}}));
    }
    {
        FrameApp app;
        // The cast command is present but names no target, and then even the firing sound, which
        // would play at the caster, is left out.
        EXPECT_EQ(app.frame(Who::Swordsman, Aim::Nothing, skill_bits, true, true), std::vector<Heard>{})
            << "skill sounds need a target";
    }
    {
        FrameApp app;
        // Joints 11 and 12 come from bones 1 and 2 plus the offset of 10. The sound is the legs'
        // moving one, 3, although the driver's command is Stop: the frame decides, not the
        // command.
        EXPECT_EQ(app.frame(Who::Driver, Aim::Nothing, F::SOUND_MOVE_VEHICLE_DUMMY1 | F::SOUND_MOVE_VEHICLE_DUMMY2),
                  (std::vector<Heard>{{3, SoundCategory::OtherFootstep, {11, 0, 0}},
                                      {3, SoundCategory::OtherFootstep, {12, 0, 0}}}))
            << "the leg's moving sound at the dummy bones after the offset";
    }
    {
        FrameApp app;
        EXPECT_EQ(app.frame(Who::Swordsman, Aim::Nothing, F::SOUND_MOVE_VEHICLE_DUMMY1), std::vector<Heard>{})
            << "no vehicle legs";
    }
    {
        // Sound 653 is beyond this sound list: the default footstep is silent.
        FrameApp app;
        EXPECT_EQ(app.frame(Who::Swordsman, Aim::Nothing, F::SOUND_FOOTSTEP), std::vector<Heard>{});
    }
}

// The default footstep needs sound 653, which the fixture's list of 40 does not reach, so this
// test extends the list before sending the frame.
TEST(AnimationSoundSystem, footsteps_use_the_player_or_the_other_footstep_volume) {
    for (const bool player : {true, false}) {
        FrameApp app;
        // Works on a copy and then swaps the pointer in GameData, leaving the original database as
        // it was.
        auto sounds = std::make_shared<vosk_data::SoundDatabase>(*app.world().resource<GameData>()->sound_database);
        // 654 entries make 653 the last valid index.
        sounds->sounds.resize(654);
        // The file is that of sound 1 because id_of only searches paths 1 to 39. The footstep is
        // therefore expected as id 1 below, though the system asked for 653.
        sounds->sounds[653] = vosk_data::SoundData{SoundId(653), vosk_file_readers::VfsPathBuf("S/1.WAV")};
        app.world().resource_mut<GameData>()->sound_database = std::move(sounds);
        const SoundCategory expected = player ? SoundCategory::PlayerFootstep : SoundCategory::OtherFootstep;
        EXPECT_EQ(app.frame(Who::Swordsman, Aim::Nothing, AnimationEventFlags::SOUND_FOOTSTEP, player),
                  (std::vector<Heard>{{1, expected, actor}}));
    }
}

// ---- game events ----

struct TriggerApp : SoundApp {
    // Sets up a player at x = 1, another character at x = 2 and a monster at x = 3, so that a
    // position alone tells whose sound was heard. Only the first has a PlayerCharacter, since the
    // system stays silent unless there is exactly one.
    TriggerApp() {
        add_systems(engine::Update, engine::system<&sound_trigger_system>());
        vosk_game_common::Inventory inventory;
        inventory.equipment.slots[29] = vosk_game_common::Item{EquipmentItem{ItemReference{ItemType::Head, helmet}}};
        // Head item 77 was not given a record, so this slot is occupied but leads to no equip
        // sound.
        inventory.equipment.slots[3] = vosk_game_common::Item{EquipmentItem{ItemReference{ItemType::Head, 77}}};
        player = world().spawn(PlayerCharacter{}, std::move(inventory), at(1));
        other = world().spawn(at(2));
        npc = world().spawn(Npc{vosk_data::NpcId(monster_npc)}, at(3));
    }
    // Interface sounds are sent as events rather than spawned as entities, so heard cannot see
    // them and they are collected here.
    std::vector<std::uint16_t> ui_sounds() {
        std::vector<std::uint16_t> ids;
        for (const UiSoundEvent& e : take_events<UiSoundEvent>(*this)) {
            ids.push_back(e.id);
        }
        return ids;
    }
    engine::Entity player, other, npc;
};

// The index is passed on unchecked, which lets a test name slot 30, one past the last.
ItemSlot inventory_slot(std::size_t index) {
    return ItemSlot{ItemSlot::Inventory{vosk_game_common::InventoryPageType::Equipment, index}};
}

// The equip sound comes from whatever item lies in the named slot, whichever equip command is
// used; that is why the helmet in slot 29 also serves for ammunition and vehicle parts. Slots that
// lead to no record must give nothing rather than fail.
TEST(SoundTriggerSystem, equipping_and_picking_up_play_interface_sounds) {
    using P = PlayerCommandEvent;
    struct Case {
        PlayerCommandEvent event;
        std::vector<std::uint16_t> expected;
        const char* what;
    };
    const Case cases[] = {
        {{P::EquipEquipment{inventory_slot(29)}}, {22}, "slot 29: the item's equip sound"},
        {{P::EquipAmmo{inventory_slot(29)}}, {22}, "the same for ammunition"},
        {{P::EquipVehicle{inventory_slot(29)}}, {22}, "and for vehicle parts"},
        {{P::EquipEquipment{inventory_slot(30)}}, {}, "slot 30 is beyond the page"},
        {{P::EquipEquipment{inventory_slot(28)}}, {}, "an empty slot"},
        {{P::EquipEquipment{inventory_slot(3)}}, {}, "an item without a record"},
        {{P::EquipEquipment{ItemSlot{ItemSlot::Ammo{}}}}, {}, "not an inventory slot"},
        {{P::PickedUpMoney{{10}, engine::Entity{}}}, {pick_up_sound_id}, "money picked up"},
        {{P::PickedUpItem{inventory_slot(0), engine::Entity{}, {}}}, {pick_up_sound_id}, "an item picked up"},
        {{P::Attack{engine::Entity{}}}, {}, "other commands are silent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerApp app;
        send_event(app, c.event);
        EXPECT_TRUE(app.step(0.01));
        EXPECT_EQ(app.ui_sounds(), c.expected);
    }
}

// All events go out before a single update, so this also checks that one run handles several
// events of each kind. The expected list is sorted by id and not in the order of sending.
TEST(SoundTriggerSystem, level_ups_deaths_item_use_and_hits_sound_at_the_entity) {
    TriggerApp app;
    const engine::Vec3 player_at{1, 0, 0}, other_at{2, 0, 0}, npc_at{3, 0, 0};
    send_event(app, ClientEntityEvent{ClientEntityEvent::LevelUp{app.player, 5}});
    // A level-up without a level still sounds. Both level-ups use sound 16, and only the category
    // depends on who levelled.
    send_event(app, ClientEntityEvent{ClientEntityEvent::LevelUp{app.other, std::nullopt}});
    send_event(app, ClientEntityEvent{ClientEntityEvent::Die{app.npc}});
    // Only the monster's death is heard, with sound 27 from its NPC record. This character has no
    // Npc component and so no record to take a sound from.
    send_event(app, ClientEntityEvent{ClientEntityEvent::Die{app.other}});
    send_event(app, UseItemEvent{app.other, ItemReference{ItemType::Consumable, potion}});
    // Consumable 99 has no record, so this use adds nothing to the list.
    send_event(app, UseItemEvent{app.player, ItemReference{ItemType::Consumable, 99}});
    // The sound plays at the second entity, and its category follows that entity too: 29 at the
    // player is PlayerCombat, while 30 at the monster is OtherCombat although the player is the
    // first entity. Motion frames differ, as there the player may be on either side.
    send_event(app, HitEvent{app.npc, app.player, std::nullopt, std::nullopt, SoundId(29), true, false});
    send_event(app, HitEvent{app.player, app.npc, std::nullopt, std::nullopt, SoundId(30), true, false});
    // A hit without a sound id is silent.
    send_event(app, HitEvent{app.player, app.npc, std::nullopt, std::nullopt, std::nullopt, true, false});
    // Sound 139 lies beyond the 40 entries of the list and must be skipped, not looked up.
    send_event(app, HitEvent{app.player, app.npc, std::nullopt, std::nullopt, SoundId(39 + 100), true, false});
    EXPECT_TRUE(app.step(0.01));
    EXPECT_EQ(app.heard(), (std::vector<Heard>{
                               {16, player_combat, player_at},
                               {16, other_combat, other_at},
                               {21, other_combat, other_at},
                               {27, SoundCategory::NpcSounds, npc_at},
                               {29, player_combat, player_at},
                               {30, other_combat, npc_at},
                           }));
}

// Sends a hit and a pick-up that would both be heard with one player, and expects neither with
// none or with two.
TEST(SoundTriggerSystem, nothing_sounds_without_exactly_one_player) {
    for (const int players : {0, 2}) {
        SCOPED_TRACE(players);
        SoundApp app;
        app.add_systems(engine::Update, engine::system<&sound_trigger_system>());
        for (int i = 0; i < players; ++i) {
            app.world().spawn(PlayerCharacter{}, vosk_game_common::Inventory{}, at(0));
        }
        const engine::Entity defender = app.world().spawn(at(1));
        send_event(app, HitEvent{defender, defender, std::nullopt, std::nullopt, SoundId(29), true, false});
        send_event(app, PlayerCommandEvent{PlayerCommandEvent::PickedUpMoney{{1}, defender}});
        EXPECT_TRUE(app.step(0.01));
        EXPECT_EQ(app.heard(), std::vector<Heard>{});
        EXPECT_TRUE(take_events<UiSoundEvent>(app).empty());
    }
}

// ---- idle NPCs ----

struct IdleApp : SoundApp {
    // One monster that stands still, with a repeating animation whose loop count the tests set by
    // hand. The system rolls for an idle sound when the NPC stops and again when that count
    // changes.
    IdleApp() {
        insert_resource(RandomSource(20));
        add_systems(engine::Update, engine::system<&npc_idle_sound_system>());
        npc = world().spawn(Npc{vosk_data::NpcId(monster_npc)}, Command{Command::Stop{}}, at(3),
                            SkeletalAnimation::repeat({}, std::nullopt));
    }
    // Writes the count directly, so a completed loop costs one update instead of the playing time
    // of a real animation.
    void set_loop(std::size_t loop) { world().get_mut<SkeletalAnimation>(npc)->state.current_loop_count = loop; }
    void set_command(Command command) { *world().get_mut<Command>(npc) = std::move(command); }
    // The loop count at which the last roll was made, or nothing if there was none since the NPC
    // last moved. It needs one update beforehand: the system adds the state, and the pointer is
    // not checked here.
    std::optional<std::size_t> rolled_at() { return world().get<NpcIdleSoundState>(npc)->current_loop_count; }
    // Idle sounds spawned so far (they are children of the NPC).
    std::size_t idle_sounds() {
        // Counts the sounds instead of collecting them through heard, so they stay in the world
        // and the total grows over many updates.
        std::size_t n = 0;
        world().query<engine::Data<const engine::Parent&, const SpatialSound&>>().for_each(
            [&](const engine::Parent& parent, const SpatialSound&) { n += parent.get() == npc ? 1 : 0; });
        return n;
    }
    engine::Entity npc;
};

// Follows the remembered loop count through standing, looping, walking and standing again. It
// checks when a roll happens, not whether that roll produced a sound.
TEST(NpcIdleSoundSystem, a_standing_npc_rolls_once_when_it_stops_and_once_per_completed_loop) {
    IdleApp app;
    EXPECT_TRUE(app.step(0.01));
    ASSERT_TRUE(app.world().get<NpcIdleSoundState>(app.npc)) << "the state is added first";
    EXPECT_EQ(app.rolled_at(), std::nullopt);
    // The first update only added the state, so the first roll can come no earlier than this one.
    EXPECT_TRUE(app.step(0.01));
    EXPECT_EQ(app.rolled_at(), 0u) << "an immediate roll on standing";
    app.set_loop(1);
    EXPECT_TRUE(app.step(0.01));
    EXPECT_EQ(app.rolled_at(), 1u);
    app.set_command(Command{CommandMove{}});
    EXPECT_TRUE(app.step(0.01));
    EXPECT_EQ(app.rolled_at(), std::nullopt) << "walking forgets the roll";
    app.set_command(Command{Command::Stop{}});
    EXPECT_TRUE(app.step(0.01));
    // The loop count is still 1, the value of the earlier roll. This roll happens only because
    // walking cleared the remembered count; otherwise 1 against 1 would look like no new loop.
    EXPECT_EQ(app.rolled_at(), 1u) << "standing again rolls again at once";
}

TEST(NpcIdleSoundSystem, about_one_roll_in_five_speaks_and_a_walking_npc_never_does) {
    IdleApp app;
    constexpr std::size_t loops = 500;
    // Each update sees a new loop count and so gives one roll, except the first, which only adds
    // the state. That leaves 499 rolls for the 500 updates.
    for (std::size_t loop = 0; loop < loops; ++loop) {
        app.set_loop(loop);
        EXPECT_TRUE(app.step(0.01));
    }
    // 100 expected; the bounds are over seven standard deviations away.
    const std::size_t spoken = app.idle_sounds();
    // With a chance of one in five the standard deviation is the square root of 500 * 0.2 * 0.8,
    // about 8.9, and the bounds lie 65 away from 100. A failure therefore points to a changed
    // chance or a changed number of rolls, not to bad luck.
    EXPECT_GT(spoken, 35u);
    EXPECT_LT(spoken, 165u);
    app.world()
        .query<engine::Data<const engine::Parent&, const SpatialSound&, const SoundRadius&, const SoundCategory&>>()
        .for_each([&](const engine::Parent&, const SpatialSound& sound, const SoundRadius& radius,
                      const SoundCategory& category) {
            EXPECT_EQ(app.id_of(sound.asset_handle), 26);
            EXPECT_EQ(radius.value, 4.0f);
            EXPECT_EQ(category, SoundCategory::NpcSounds);
        });

    // The control case: the loop count changes 200 times just as above, but the command is a move,
    // so not one sound may appear.
    IdleApp walking;
    walking.set_command(Command{CommandMove{}});
    for (std::size_t loop = 0; loop < 200; ++loop) {
        walking.set_loop(loop);
        EXPECT_TRUE(walking.step(0.01));
    }
    EXPECT_EQ(walking.idle_sounds(), 0u);
}

// ---- vehicles ----

struct VehicleSoundApp : SoundApp {
    // The vehicle is two entities: the model, which has the parts and the position, and the
    // driver, which has the command and the player mark. The Vehicle component on the driver links
    // them. The system needs both, as the driver decides between standing and moving and the
    // sounds belong to the model.
    VehicleSoundApp() {
        add_systems(engine::Update, engine::system<&vehicle_sound_system>());
        VehicleModel model;
        model.model_parts[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Body)].item_number = 99; // no record
        model.model_parts[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Engine)].item_number = engine_part;
        model.model_parts[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Leg)].item_number = legs;
        model.model_parts[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Arms)].item_number = cannon;
        vehicle = world().spawn(std::move(model), at(5));
        Vehicle link;
        link.vehicle_model_entity = vehicle;
        driver = world().spawn(Command{Command::Stop{}}, link, PlayerCharacter{});
    }
    // The sound id each part's entity loops, 0 for none.
    std::vector<std::uint16_t> part_sounds() {
        std::vector<std::uint16_t> ids;
        // Follows the order of the vehicle parts: body, engine, legs, arms. It needs one update
        // beforehand, because the system adds VehicleSound and the pointer is not checked.
        for (const engine::Entity e : world().get<VehicleSound>(vehicle)->sound_entities) {
            const SpatialSound* sound = world().get<SpatialSound>(e);
            EXPECT_TRUE(sound == nullptr || sound->repeating);
            // A part without a sound still has its entity, just without a SpatialSound, so the
            // list keeps its length and each position keeps its meaning.
            ids.push_back(sound != nullptr ? id_of(sound->asset_handle) : 0);
        }
        return ids;
    }
    engine::Entity vehicle, driver;
};

TEST(VehicleSoundSystem, each_part_loops_its_standing_or_moving_sound_on_entities_that_live_with_the_parts) {
    VehicleSoundApp app;
    EXPECT_TRUE(app.step(0.01));
    ASSERT_TRUE(app.world().get<VehicleSound>(app.vehicle));
    // A copy, not a pointer, so that the entities of the first update can be compared with those
    // after the later ones.
    const VehicleSound first = *app.world().get<VehicleSound>(app.vehicle);
    EXPECT_FALSE(first.is_moving);
    EXPECT_EQ(app.part_sounds(), (std::vector<std::uint16_t>{0, 24, 23, 0}))
        << "body without a record and arms without engine sounds stay silent";
    const VehicleModel& model = *app.world().get<VehicleModel>(app.vehicle);
    // Holds for the silent parts as well: each has one entity, listed among its part's own
    // entities so that it is removed along with the part, and parented to the vehicle.
    for (std::size_t k = 0; k < first.sound_entities.size(); ++k) {
        const engine::Entity e = first.sound_entities[k];
        EXPECT_EQ(model.model_parts[k].entities, std::vector<engine::Entity>{e}) << "goes away with its part";
        EXPECT_EQ(app.world().get<engine::Parent>(e)->get(), app.vehicle);
        // The driver is the player, so the engine counts as the player's footsteps, and the gain
        // must be the configured one for that category.
        EXPECT_EQ(*app.world().get<SoundCategory>(e), SoundCategory::PlayerFootstep);
        EXPECT_EQ(*app.world().get<SoundGain>(e), Config{}.sound.gain(SoundCategory::PlayerFootstep));
        EXPECT_EQ(app.world().get<engine::GlobalTransform>(e)->translation(), engine::Vec3(5, 0, 0));
    }

    *app.world().get_mut<Command>(app.driver) = Command{CommandMove{}};
    EXPECT_TRUE(app.step(0.01));
    // Changing from standing to moving swaps the sound on the existing entities. New ones would
    // have to be entered in the part's list again and the old ones removed.
    EXPECT_EQ(app.world().get<VehicleSound>(app.vehicle)->sound_entities, first.sound_entities) << "no respawn";
    EXPECT_TRUE(app.world().get<VehicleSound>(app.vehicle)->is_moving);
    // The engine goes from 24 to 25 and the legs from 23 to 3; the body and arms remain silent.
    EXPECT_EQ(app.part_sounds(), (std::vector<std::uint16_t>{0, 25, 3, 0}));

    *app.world().get_mut<Command>(app.driver) = Command{CommandMove{}};
    // The command is written again with the same kind, so a change is seen on the component
    // although the vehicle's state is the same. The sounds must stay as they are.
    EXPECT_TRUE(app.step(0.01));
    EXPECT_EQ(app.part_sounds(), (std::vector<std::uint16_t>{0, 25, 3, 0})) << "still moving: unchanged";

    *app.world().get_mut<Command>(app.driver) = Command{Command::Stop{}};
    EXPECT_TRUE(app.step(0.01));
    EXPECT_EQ(app.part_sounds(), (std::vector<std::uint16_t>{0, 24, 23, 0}));
    // After switching to moving and back, the body still lists a single entity, so the updates did
    // not pile up further ones.
    EXPECT_EQ(app.world().get<VehicleModel>(app.vehicle)->model_parts[0].entities.size(), 1u);
}

} // namespace
} // namespace vosk_client
