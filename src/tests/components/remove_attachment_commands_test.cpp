/*
 * Checks the commands that detach a name tag or a collider from an entity, and the names used for
 * tag types. The owner holds a link component that names the attached entity, and a command
 * removes that link and despawns its target. A name tag goes with its children, a collider goes
 * alone. Both commands must cope with a link or target that isn't there.
 */
#include "src/components/remove_attachment_commands.hpp"

#include <gtest/gtest.h>

#include "engine/ecs/hierarchy.hpp"
#include "src/components/collider.hpp"
#include "src/components/name_tag.hpp"

namespace vosk_client {
namespace {

using engine::Entity;

// Keeps the ids of one owner and its tag hierarchy, so a test can ask about each entity after the
// despawn.
struct Tagged {
    Entity owner, tag, name, mark, healthbar;
};

Tagged spawn_tagged(engine::World& world) {
    Tagged t;
    t.tag = world.spawn(NameTag{NameTagType::Monster});
    t.name = world.spawn(NameTagName{});
    t.mark = world.spawn(NameTagTargetMark{});
    t.healthbar = world.spawn(NameTagHealthbarForeground{0.0f, 1.0f, 40.0f});
    for (Entity child : {t.name, t.mark, t.healthbar}) {
        EXPECT_TRUE(engine::set_parent(world, child, t.tag));
    }
    // The owner is not a parent of the tag. This component is the only connection between them.
    t.owner = world.spawn(NameTagEntity{t.tag});
    return t;
}

// Commands are only recorded in the buffer, and the world changes when the buffer is applied.
// Checks therefore belong after this call.
void apply(engine::World& world, Entity e, void (*command)(engine::EntityCommands&)) {
    engine::CommandBuffer buffer;
    engine::Commands commands(world, buffer);
    auto entity = commands.entity(e);
    command(entity);
    buffer.apply(world);
}

TEST(RemoveNameTag, removes_link_and_despawns_tag_with_all_children) {
    engine::World world;
    const Tagged t = spawn_tagged(world);
    apply(world, t.owner, &remove_and_despawn_name_tag);
    EXPECT_TRUE(world.contains(t.owner));
    EXPECT_FALSE(world.has<NameTagEntity>(t.owner));
    for (Entity gone : {t.tag, t.name, t.mark, t.healthbar}) {
        EXPECT_FALSE(world.contains(gone));
    }
}

TEST(RemoveNameTag, entity_without_name_tag_or_gone_is_left_alone) {
    engine::World world;
    const Tagged t = spawn_tagged(world);
    // This entity points at the tag, but through a collider link. The name tag command must ignore
    // it, or it would despawn a tag that belongs to another entity.
    const Entity plain = world.spawn(ColliderEntity{t.tag});
    apply(world, plain, &remove_and_despawn_name_tag);
    EXPECT_TRUE(world.has<ColliderEntity>(plain));
    EXPECT_TRUE(world.contains(t.tag)) << "nothing else despawned";

    // Despawning the owner directly leaves the tag alive, as nothing follows the link. The command
    // then runs on an entity that no longer exists and must do nothing.
    world.despawn(t.owner);
    apply(world, t.owner, &remove_and_despawn_name_tag);
    EXPECT_TRUE(world.contains(t.tag));
}

TEST(RemoveCollider, despawns_collider_alone_and_tolerates_a_missing_one) {
    engine::World world;
    const Entity collider = world.spawn(CollisionHeightOnly{});
    // The child shows the difference from name tags: it has to outlive the collider it was
    // attached to.
    const Entity child = world.spawn(CollisionPlayer{});
    ASSERT_TRUE(engine::set_parent(world, child, collider));
    const Entity owner = world.spawn(ColliderEntity{collider});
    world.insert(collider, ColliderParent{owner});

    apply(world, owner, &remove_and_despawn_collider);
    EXPECT_FALSE(world.has<ColliderEntity>(owner));
    EXPECT_FALSE(world.contains(collider));
    EXPECT_TRUE(world.contains(child)) << "not recursive";

    // The collider is already gone, so the link names a dead entity. The command must still remove
    // the link and leave the owner alive.
    world.insert(owner, ColliderEntity{collider}); // now dangling
    apply(world, owner, &remove_and_despawn_collider);
    EXPECT_FALSE(world.has<ColliderEntity>(owner));
    EXPECT_TRUE(world.contains(owner));
}

TEST(NameTagType, configuration_names_are_case_sensitive) {
    struct Case {
        std::string_view text;
        std::optional<NameTagType> expected;
    };
    for (const Case& c : {Case{"Character", NameTagType::Character}, Case{"Monster", NameTagType::Monster},
                          Case{"Npc", NameTagType::Npc}, Case{"npc", std::nullopt}, Case{"NPC", std::nullopt},
                          Case{"", std::nullopt}}) {
        EXPECT_EQ(name_tag_type_from_name(c.text), c.expected) << c.text;
        // Known names are also converted back, so text written from a type can be read again.
        if (c.expected) {
            EXPECT_EQ(name_tag_type_name(*c.expected), c.text);
        }
    }
}

} // namespace
} // namespace vosk_client
