// A fight end to end over the fake game server: the client asks to attack, the server's attack and
// killing damage arrive, the attack's hit frame lands the hit, the damage number shows, and the
// monster dies and is removed. The motions are not loaded in this app, so a stand-in sends the
// attack's hit frame as the attack motion would.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/npc_model.hpp"
#include "src/components/pending_combat.hpp"
#include "src/core/random_source.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/systems/combat/animation_effect_system.hpp"
#include "src/systems/combat/hit_event_system.hpp"
#include "src/systems/combat/pending_damage_system.hpp"
#include "src/systems/combat/pending_skill_effect_system.hpp"
#include "src/systems/commands/command_system.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/game/game_messages.hpp"
#include "testing/servers/fake_game_server.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_actions.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;

constexpr std::uint32_t game_seed = 0x5EED5EED;
constexpr std::size_t player_id = 0x20;

// The attack motion, which this app does not load: the frame an attack starts, it reaches its hit
// frame.
struct AttackMotionStandIn {
    std::size_t hit_frames = 0;
};

void attack_motion_stand_in(
    engine::EventOut<AnimationFrameEvent> frames, engine::Write<AttackMotionStandIn> state,
    engine::Query<engine::Data<engine::Entity, const Command&>, engine::Changed<Command>> commands) {
    commands.for_each([&](engine::Entity entity, const Command& command) {
        if (std::holds_alternative<CommandAttack>(command.value)) {
            frames.send(AnimationFrameEvent{entity, vosk_data::AnimationEventFlags::EFFECT_WEAPON_ATTACK_HIT});
            ++state->hit_frames;
        }
    });
}

void add_fight_systems(engine::App& app) {
    app.add_event<AnimationFrameEvent>();
    app.add_event<HitEvent>();
    app.add_event<SpawnEffectEvent>();
    app.add_event<SpawnProjectileEvent>();
    app.add_event<ClientEntityEvent>();
    app.add_event<ConversationDialogEvent>();
    app.add_event<PersonalStoreEvent>();
    app.insert_resource(DamageDigitsSpawner{});
    app.add_plugin(engine::AssetPlugin{});
    engine::init_asset<ZmoAsset>(app);
    app.init_resource<AttackMotionStandIn>();
    app.init_resource<RandomSource>();
    app.add_systems(engine::Update, engine::systems<&command_system, &attack_motion_stand_in, &animation_effect_system,
                                                    &hit_event_system, &pending_damage_system>()
                                        .chain());
}

std::size_t digits_showing(engine::World& world, std::uint32_t amount) {
    std::size_t count = 0;
    world.query<engine::Data<const DamageDigits&>>().for_each(
        [&](const DamageDigits& d) { count += d.damage == amount ? 1 : 0; });
    return count;
}

TEST(CombatEndToEnd, an_attack_lands_shows_its_number_and_the_monster_dies_and_is_removed) {
    testing::NetworkThreadRunner thread;
    const auto keys = testing::make_test_keys();
    testing::NetworkApp app(*thread.sender, keys);
    auto tables = vosk_testing_game::sample_tables();
    tables.add_npc(1001).level = 5;
    vosk_testing_game::add_game_message_handling(app, tables.build(), AppState::GameCharacterSelect);
    add_fight_systems(app);
    vosk_testing_servers::FakeServer server(keys, game_seed);
    app.request({NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), game_seed, 7, "password"}}});
    auto session = server.accept();
    ASSERT_TRUE(session) << session.error();
    auto& world = app.world();
    const auto list = [&]() -> const ClientEntityList& { return *world.resource<ClientEntityList>(); };
    (void)app.connection<GameConnection>()->client_message_tx.send(gc::ClientMessage{cm::JoinZoneRequest{}});
    auto played = vosk_testing_servers::play_join(*session, vosk_testing_servers::sample_game_join(player_id));
    ASSERT_TRUE(played) << played.error();
    ASSERT_TRUE(testing::frames_until(app, [&] { return list().get({player_id + 2}).has_value(); }));
    const engine::Entity player = *list().local_player;
    const engine::Entity monster = *list().get({player_id + 2});
    // The model systems, which this app does not run, would give both their models (without motions).
    CharacterModel model;
    for (auto& motion : model.action_motions) {
        motion = world.resource_mut<engine::Assets<ZmoAsset>>()->add(ZmoAsset{}); // never played here
    }
    world.insert(player, std::move(model));
    world.insert(monster, NpcModel{world.get<gc::Npc>(monster)->id, {}, {}, engine::Vec3(0.0f)});
    const gc::ClientEntityId player_server_id{player_id};
    const gc::ClientEntityId monster_server_id{player_id + 2};

    // The attack is sent.
    (void)app.connection<GameConnection>()->client_message_tx.send(gc::ClientMessage{cm::Attack{monster_server_id}});
    auto request = session->receive();
    ASSERT_TRUE(request) << request.error();
    const auto attack = zarn::PacketClientAttack::read(*request);
    ASSERT_TRUE(attack);
    EXPECT_EQ(attack->target_entity_id, monster_server_id);

    // The server's answer: the blow's outcome (it kills the monster), then the attack itself.
    const std::int32_t monster_hp = world.get<gc::HealthPoints>(monster)->hp;
    ASSERT_TRUE(session->send(
        zarn::PacketServerDamageEntity{player_server_id, monster_server_id, {45, false, true}, true}.write()));
    ASSERT_TRUE(session->send(zarn::PacketServerAttackEntity{player_server_id, monster_server_id, 0, 0, 0, 0}.write()));
    // The attack starts and its motion reaches the hit frame.
    ASSERT_TRUE(testing::frames_until(app, [&] { return world.resource<AttackMotionStandIn>()->hit_frames == 1; }));
    EXPECT_EQ(world.get<gc::HealthPoints>(monster)->hp, monster_hp - 45 < 0 ? 0 : monster_hp - 45);

    ASSERT_TRUE(testing::frames_until(app, [&] { return digits_showing(world, 45) == 1; }));
    EXPECT_TRUE(world.get<PendingDamageList>(monster) == nullptr ||
                world.get<PendingDamageList>(monster)->entries.empty());
    EXPECT_FALSE(list().get(monster_server_id));
    ASSERT_TRUE(testing::frames_until(app, [&] { return !world.contains(monster); }));
    EXPECT_TRUE(world.contains(player));
}

// Other players killed by blows whose attacker the client does not see (or that wait out their
// time) leave the world when the server removes them, wave after wave: no corpse stays behind
// unrecorded, and the server's next spawn under the id is the only entity of that player.
TEST(CombatEndToEnd, characters_killed_by_released_damage_are_removed_by_the_server) {
    namespace sm = vosk_game_common::server_message;
    using vosk_game_common::ServerMessage;
    vosk_testing_game::GameMessageWorld w;
    w.app.add_systems(engine::Update, engine::system<&pending_damage_system>());
    for (int wave = 0; wave < 3; ++wave) {
        std::vector<ServerMessage> spawns;
        std::vector<ServerMessage> kills;
        sm::RemoveEntities removal;
        for (std::size_t id = 10; id < 60; ++id) {
            spawns.push_back(ServerMessage{vosk_testing_game::other_character(id, fmt::format("Duelist {}", id))});
            sm::DamageEntity damage;
            damage.attacker_entity_id = {9}; // not in view
            damage.defender_entity_id = {id};
            damage.damage = gc::Damage{500, false, false};
            damage.is_killed = true;
            kills.push_back(ServerMessage{damage});
            removal.entity_ids.push_back({id});
        }
        w.apply(std::move(spawns));
        w.apply(std::move(kills));
        w.frame(); // the kills are released
        w.apply({ServerMessage{removal}});
        w.frame();
        EXPECT_EQ(w.world().entity_count(), 0u) << "wave " << wave;
    }
}

// A buff or debuff reaches the client only through the skill effect that waits for its caster's
// effect frame. Cast by someone out of sight, or by a caster killed before that frame, it still
// shows on its target, and the waiting effects do not pile up.
TEST(CombatEndToEnd, skill_effects_whose_caster_never_reaches_its_effect_frame_still_land) {
    namespace sm = vosk_game_common::server_message;
    using vosk_game_common::ServerMessage;
    constexpr std::uint16_t slow_skill = 40;
    constexpr std::uint16_t slow = 50;
    auto tables = vosk_testing_game::sample_tables();
    vosk_data::SkillData& skill = tables.add_skill(slow_skill);
    skill.status_effects[0] = vosk_data::StatusEffectId(slow);
    skill.status_effect_duration = std::chrono::seconds(30);
    GameData data = tables.build();
    vosk_data::StatusEffectData status;
    status.id = vosk_data::StatusEffectId(slow);
    status.status_effect_type = vosk_data::StatusEffectType::DecreaseMoveSpeed;
    data.status_effect_database = std::make_shared<vosk_data::StatusEffectDatabase>(
        std::unordered_map<std::uint16_t, vosk_data::StatusEffectData>{{slow, status}}, vosk_data::StatusEffectId(slow),
        nullptr);
    vosk_testing_game::GameMessageWorld w(std::move(data));
    w.app.add_event<AnimationFrameEvent>();
    w.app.add_event<HitEvent>();
    w.app.add_event<SpawnEffectEvent>();
    w.app.add_systems(
        engine::Update,
        engine::systems<&pending_skill_effect_system, &hit_event_system, &pending_damage_system>().chain());
    const auto slowed = [&](engine::Entity e) {
        const auto& active = w.get<gc::StatusEffects>(e)->active;
        return active[static_cast<std::size_t>(vosk_data::StatusEffectType::DecreaseMoveSpeed)].has_value();
    };
    const auto cast = [](std::size_t target, std::size_t caster) {
        return ServerMessage{
            sm::ApplySkillEffect{{target}, {caster}, 30, vosk_data::SkillId(slow_skill), {true, false}}};
    };
    w.apply({ServerMessage{vosk_testing_game::other_character(10, "Target")},
             ServerMessage{vosk_testing_game::other_character(11, "Caster")},
             ServerMessage{vosk_testing_game::other_character(12, "Second target")}});
    const engine::Entity target = *w.entity(10);
    const engine::Entity second_target = *w.entity(12);

    std::vector<ServerMessage> unseen;
    for (int i = 0; i < 300; ++i) {
        unseen.push_back(cast(10, 9)); // caster 9 is not in view
    }
    w.apply(std::move(unseen));
    EXPECT_TRUE(slowed(target));
    EXPECT_TRUE(w.get<PendingSkillEffectList>(target)->entries.empty());

    // The caster is killed before its motion reaches the effect frame.
    sm::DamageEntity kill;
    kill.attacker_entity_id = {9};
    kill.defender_entity_id = {11};
    kill.damage = gc::Damage{500, false, false};
    kill.is_killed = true;
    w.apply({cast(12, 11), ServerMessage{kill}});
    w.frame();
    EXPECT_TRUE(slowed(second_target));
    EXPECT_TRUE(w.get<PendingSkillEffectList>(second_target)->entries.empty());
}

} // namespace
} // namespace vosk_client
