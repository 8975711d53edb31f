// Entity models over the network: the whole client (headless) on the generated data, joined to a
// scripted fake game server. The player, an NPC, a monster, an item drop and another character get
// their models and colliders of the size of their meshes; an equipment change swaps one part; a new
// NPC number rebuilds the model; removing an entity leaves nothing of it behind.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/physics/components.hpp"
#include "engine/transform/visibility.hpp"
#include "src/app/client_app.hpp"
#include "src/app/run_client.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/item_drop_model.hpp"
#include "src/components/model_support.hpp"
#include "src/components/name_tag.hpp"
#include "src/components/npc_model.hpp"
#include "src/events/network_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/resources/server_connection.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/render/generated_tree.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/model_equipment_slots.hpp"
#include "testing/servers/fake_game_server.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace cm = vosk_game_common::client_message;
namespace zarn = vosk_network_zarn;

// The fake server is built with this value and the ConnectGame event carries the same one, so both
// ends of the connection take it from here.
constexpr std::uint32_t game_seed = 0x5EED5EED;
// Base for the ids in the test: the player is 0x20 (32), the NPC 33, the monster 34, the item drop
// 35, the visiting character 36, and the monster that comes and goes 41.
constexpr std::size_t player_id = 0x20;

// Holds both ends of the connection. Member order matters: `keys` is declared before `server`
// because the server is constructed from it, and destruction runs in reverse, so the session goes
// first, then the network thread handle, then the app, and the server after them.
struct JoinedClient {
    JoinedClient() : keys(testing::make_test_keys()), server(keys, game_seed) {
        RunModeStart start = game_start({});
        auto built = build_client_app(app, vosk_testing_sample_data::small_sample_filesystem(), nullptr, Config{},
                                      start.first_state, std::move(start.options), {.headless = true});
        // A constructor has no result to return, so a failed build is recorded here and leaves
        // `network` null, which the test asserts on before it does anything else.
        if (!built) {
            ADD_FAILURE() << built.error().message();
            return;
        }
        network = std::make_unique<NetworkThreadHandle>(std::move(*built));
        // These are the keys the fake server was given, put in place before the connect event is
        // sent so that both sides code packets alike.
        app.insert_resource(PacketCodecKeysResource{keys});
    }

    // Runs frames until `done` holds, waiting for the network thread between them.
    bool frames_until(const std::function<bool()>& done) {
        // The limit is wall-clock time, not a number of frames, because the network thread
        // advances independently of the frame loop. Each pass steps the app by 1/60 s but sleeps
        // only about 1 ms, so app time and real time are unrelated here.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            // EXPECT is used because the ASSERT macros return without a value and would not
            // compile in a function that returns bool.
            EXPECT_TRUE(app.step(1.0 / 60.0));
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Maps a server id to the client's entity. It is empty before the spawn has been handled and
    // again after the removal, which is how the test notices both.
    std::optional<engine::Entity> entity(std::size_t id) { return app.world().resource<ClientEntityList>()->get({id}); }

    // The union of the boxes the renderer computed for `parts` (their meshes), in model space.
    std::optional<engine::Aabb> union_of(const std::vector<engine::Entity>& parts) {
        // Stays empty until a first box is found, and parts without a box are skipped. On one
        // axis, boxes spanning -1 to 1 and 0 to 3 give -1 to 3, so a half extent of 2.
        std::optional<engine::Aabb> out;
        for (const engine::Entity part : parts) {
            if (const auto* box = app.world().get<engine::Aabb>(part)) {
                out =
                    out ? engine::Aabb::from_min_max(glm::min(out->min(), box->min()), glm::max(out->max(), box->max()))
                        : *box;
            }
        }
        return out;
    }

    // The collider's half extents, once the owner has a live collider.
    std::optional<engine::Vec3> collider_half_extents(engine::Entity owner) {
        // The collider is an entity of its own that the owner only links to, so a missing link and
        // a linked entity without a Collider both give an empty result.
        const auto* link = app.world().get<ColliderEntity>(owner);
        const auto* collider = link != nullptr ? app.world().get<engine::Collider>(link->entity) : nullptr;
        if (collider == nullptr) {
            return std::nullopt;
        }
        return std::get<engine::Cuboid>(collider->shape).half_extents;
    }

    // The three overloads let the test pass a finished packet, the result of write(), or a packet
    // struct that the template writes first. For the first two the non-template overloads win. All
    // need `session` to be filled, so none may be called before accept() has succeeded.
    bool send(const vosk_network_common::Packet& packet) { return session->send(packet).has_value(); }
    template <class P>
    bool send(const P& packet) {
        auto written = packet.write();
        return send(written);
    }
    bool send(const vosk_core::Result<vosk_network_common::Packet>& packet) {
        return packet.has_value() && session->send(*packet).has_value();
    }

    zarn::PacketCodecKeys keys;
    vosk_testing_servers::FakeServer server;
    engine::TestApp app;
    std::unique_ptr<NetworkThreadHandle> network;
    std::optional<vosk_testing_servers::FakeSession> session;
};

::testing::AssertionResult same_size(const std::optional<engine::Vec3>& half, const std::optional<engine::Aabb>& box) {
    // Compares sizes only, not centres. The tolerance applies to the length of the difference:
    // 0.0001 off on every axis is about 0.00017 in length and fails. A missing collider or box is
    // reported as a failure instead of being dereferenced.
    if (!half || !box) {
        return ::testing::AssertionFailure() << "no collider or no mesh boxes";
    }
    if (glm::length(*half - box->half_extents) > 1e-4f) {
        return ::testing::AssertionFailure() << "collider half extents (" << half->x << ", " << half->y << ", "
                                             << half->z << ") against the meshes' (" << box->half_extents.x << ", "
                                             << box->half_extents.y << ", " << box->half_extents.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// Collects only the parts that the character's collider is expected to enclose. The weapon is left
// out, as are all other parts, so equipment held in the hand does not change the expected size.
std::vector<engine::Entity> body_parts(const CharacterModel& model) {
    std::vector<engine::Entity> out;
    for (const CharacterModelPart part :
         {CharacterModelPart::Body, CharacterModelPart::Hands, CharacterModelPart::Feet}) {
        const auto& entities = model.part_entities(part);
        out.insert(out.end(), entities.begin(), entities.end());
    }
    return out;
}

zarn::PacketServerSpawnEntityMonster monster_spawn_packet(std::size_t id, std::uint16_t npc) {
    zarn::PacketServerSpawnEntityMonster spawn;
    spawn.entity_id = gc::ClientEntityId{id};
    spawn.npc = {vosk_data::NpcId(npc), 0};
    spawn.position = {520050.0f, 520050.0f, 0.0f};
    spawn.team = {100};
    spawn.health = {250};
    return spawn;
}

// The stages build on each other: connect, join, wait for five colliders, check sizes, swap a
// weapon, change an NPC number, then add and remove a monster. Entity handles fetched after the
// first wait are reused to the end, so the updates must happen on the same entities.
TEST(EntityModelsEndToEnd, spawned_entities_get_models_and_colliders_that_follow_the_server) {
    JoinedClient client;
    ASSERT_TRUE(client.network);
    auto& world = client.app.world();
    client.app.world().resource_mut<engine::Events<NetworkEvent>>()->send(
        NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", client.server.port(), game_seed, 7, "password"}});
    // The event is acted on only when the app runs, so one update has to come before the server
    // accepts.
    ASSERT_TRUE(client.app.update());
    auto accepted = client.server.accept();
    ASSERT_TRUE(accepted) << accepted.error();
    client.session.emplace(std::move(*accepted));
    // The join request below goes through this resource, so it must exist first.
    ASSERT_TRUE(client.frames_until([&] { return world.resource<GameConnection>() != nullptr; }));
    (void)world.resource_mut<GameConnection>()->client_message_tx.send(gc::ClientMessage{cm::JoinZoneRequest{}});

    // The sample join with an NPC and a monster of the generated tables.
    auto join = vosk_testing_servers::sample_game_join(player_id);
    zarn::PacketServerSpawnEntityNpc npc;
    npc.entity_id = gc::ClientEntityId{player_id + 1};
    npc.npc = {vosk_data::NpcId(2), 0};
    npc.position = {520100.0f, 519900.0f, 0.0f};
    // The NPC and the monster replace the first two spawns of the sample join. Nothing here builds
    // a packet for player_id + 3: the test relies on the sample join to bring the item drop under
    // that id.
    join.spawns[0] = npc.write();
    join.spawns[1] = monster_spawn_packet(player_id + 2, 3).write();
    auto played = vosk_testing_servers::play_join(*client.session, join);
    ASSERT_TRUE(played) << played.error();

    zarn::PacketServerSpawnEntityCharacter visitor;
    visitor.entity_id = gc::ClientEntityId{player_id + 4};
    visitor.character_info.name = "Visitor";
    visitor.character_info.face = 1;
    visitor.character_info.hair = 1;
    visitor.position = {520200.0f, 520200.0f, 0.0f};
    const std::pair<vosk_data::EquipmentIndex, vosk_data::ItemType> slots[] = {
        {vosk_data::EquipmentIndex::Head, vosk_data::ItemType::Head},
        {vosk_data::EquipmentIndex::Body, vosk_data::ItemType::Body},
        {vosk_data::EquipmentIndex::Hands, vosk_data::ItemType::Hands},
        {vosk_data::EquipmentIndex::Feet, vosk_data::ItemType::Feet},
        {vosk_data::EquipmentIndex::Weapon, vosk_data::ItemType::Weapon}};
    // The slot's enum value is the index into the equipment array. Every slot gets item 1, so that
    // the later change to weapon 2 is visible.
    for (const auto& [slot, type] : slots) {
        visitor.equipment.equipped_items[static_cast<std::size_t>(slot)] = vosk_testing_game::equipment_item(type, 1);
    }
    ASSERT_TRUE(client.send(visitor.write()));

    const auto ready = [&](std::size_t id) {
        const auto e = client.entity(id);
        return e && world.get<ColliderEntity>(*e) != nullptr;
    };
    // Everything below dereferences these entities and their components, so all five must be ready
    // in the same frame.
    ASSERT_TRUE(client.frames_until([&] {
        return ready(player_id) && ready(player_id + 1) && ready(player_id + 2) && ready(player_id + 3) &&
               ready(player_id + 4);
    })) << "every entity gets a collider";

    const engine::Entity player = *client.entity(player_id);
    const engine::Entity npc_entity = *client.entity(player_id + 1);
    const engine::Entity monster_entity = *client.entity(player_id + 2);
    const engine::Entity drop = *client.entity(player_id + 3);
    const engine::Entity other = *client.entity(player_id + 4);
    for (const engine::Entity e : {player, other}) {
        const auto* model = world.get<CharacterModel>(e);
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(same_size(client.collider_half_extents(e), client.union_of(body_parts(*model))));
        const float height = world.get<ModelHeight>(e)->height;
        EXPECT_GT(height, 1.0f);
        EXPECT_LT(height, 3.0f);
    }
    const auto player_collider = world.get<ColliderEntity>(player)->entity;
    // Each kind has a bit of its own: 0x200 for the client's player, 0x400 for another character,
    // and 0x800 below for NPC and monster alike.
    EXPECT_EQ(world.get<engine::CollisionGroups>(player_collider)->memberships, 0x200u);
    EXPECT_EQ(world.get<engine::CollisionGroups>(world.get<ColliderEntity>(other)->entity)->memberships, 0x400u);
    for (const engine::Entity e : {npc_entity, monster_entity}) {
        const auto* model = world.get<NpcModel>(e);
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->model_parts.empty());
        EXPECT_TRUE(same_size(client.collider_half_extents(e), client.union_of(model->model_parts)));
        EXPECT_NE(world.get<ModelHeight>(e), nullptr);
        EXPECT_EQ(world.get<engine::CollisionGroups>(world.get<ColliderEntity>(e)->entity)->memberships, 0x800u);
    }
    EXPECT_NE(world.get<ClientEntityName>(npc_entity)->name, "??? [2]") << "named from the NPC table";
    const auto* drop_model = world.get<ItemDropModel>(drop);
    ASSERT_NE(drop_model, nullptr);
    EXPECT_TRUE(same_size(client.collider_half_extents(drop), client.union_of(drop_model->model_parts)));

    // Another weapon: only the weapon part is new.
    const CharacterModel before = *world.get<CharacterModel>(other);
    zarn::PacketServerUpdateEquipment weapon;
    weapon.entity_id = gc::ClientEntityId{player_id + 4};
    weapon.equipment_index = vosk_data::EquipmentIndex::Weapon;
    weapon.item = vosk_testing_game::equipment_item(vosk_data::ItemType::Weapon, 2);
    ASSERT_TRUE(client.send(weapon.write()));
    const auto weapon_slot = static_cast<std::size_t>(CharacterModelPart::Weapon);
    // The collider from before may still satisfy ready(), so the item id in the weapon slot is
    // what proves the update arrived.
    ASSERT_TRUE(client.frames_until([&] {
        return world.get<CharacterModel>(other)->model_parts[weapon_slot].first.id == 2 && ready(player_id + 4);
    }));
    // `after` refers to the live component while `before` is a copy made ahead of the packet; two
    // references would compare the component with itself.
    const CharacterModel& after = *world.get<CharacterModel>(other);
    for (std::size_t p = 0; p < character_model_part_count; ++p) {
        if (p == weapon_slot) {
            for (const engine::Entity old : before.model_parts[p].second) {
                EXPECT_FALSE(world.contains(old));
            }
            EXPECT_NE(after.model_parts[p].second, before.model_parts[p].second);
        } else {
            // Equal handles show that the part was left alone, not rebuilt to look the same.
            EXPECT_EQ(after.model_parts[p].second, before.model_parts[p].second) << "part " << p;
        }
    }

    // The monster turns into NPC 4: a new model, name and collider.
    const NpcModel monster_before = *world.get<NpcModel>(monster_entity);
    ASSERT_TRUE(client.send(zarn::PacketServerChangeNpcId{gc::ClientEntityId{player_id + 2}, vosk_data::NpcId(4)}));
    // The model is dereferenced on each frame of this wait, so the NpcModel component has to stay
    // on the entity throughout the change.
    ASSERT_TRUE(client.frames_until(
        [&] { return world.get<NpcModel>(monster_entity)->npc_id == vosk_data::NpcId(4) && ready(player_id + 2); }));
    for (const engine::Entity old : monster_before.model_parts) {
        EXPECT_FALSE(world.contains(old));
    }

    // A monster that comes and goes leaves the world as it was (once every name tag is built).
    const auto tags_settled = [&] {
        // Looks for entities that have a name and a model height but no tag yet; finding none
        // means settled. Entities without a height are not waited for.
        bool settled = true;
        world
            .query<engine::Data<engine::Entity>, engine::With<ClientEntityName>, engine::With<ModelHeight>,
                   engine::Without<NameTagEntity>>()
            .for_each([&](engine::Entity) { settled = false; });
        return settled;
    };
    ASSERT_TRUE(client.frames_until(tags_settled));
    // Counted only once the tags are settled, since a late tag for an older entity would upset the
    // exact comparison at the end.
    const std::size_t entities = world.entity_count();
    ASSERT_TRUE(client.send(monster_spawn_packet(player_id + 9, 5).write()));
    ASSERT_TRUE(client.frames_until([&] { return ready(player_id + 9) && tags_settled(); }));
    // With 100 entities before, at least 111 are needed now.
    EXPECT_GT(world.entity_count(), entities + 10) << "skeleton, parts, collider and name tag";
    ASSERT_TRUE(client.send(zarn::PacketServerRemoveEntities{{gc::ClientEntityId{player_id + 9}}}));
    ASSERT_TRUE(client.frames_until([&] { return !client.entity(player_id + 9); }));
    // The wait shows only that the id no longer resolves. One more frame runs before the count,
    // where a single leftover entity fails the test.
    client.app.step(1.0 / 60.0);
    EXPECT_EQ(world.entity_count(), entities);
}

} // namespace
} // namespace vosk_client
