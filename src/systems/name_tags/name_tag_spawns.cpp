#include "src/systems/name_tags/name_tag_spawns.hpp"

#include <functional>
#include <span>
#include <utility>

#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/transform.hpp"
#include "src/resources/selected_target.hpp"

namespace vosk_client {

namespace {

template <class... Cs>
engine::Entity spawn_tag_entity(engine::World& world, engine::Visibility visibility, Cs&&... components) {
    return world.spawn(std::forward<Cs>(components)..., engine::GlobalTransform{}, visibility,
                       engine::ComputedVisibility{}, engine::SkipFrustumCulling{});
}

// The components a refresh compares, their pools looked up once a flush. A pool the world did not
// have yet holds nothing an outdated tag could carry.
struct TagPools {
    explicit TagPools(engine::World& w)
        : world(w), names(w.find_pool<NameTagName>()), marks(w.find_pool<NameTagTargetMark>()),
          backgrounds(w.find_pool<NameTagHealthbarBackground>()),
          foregrounds(w.find_pool<NameTagHealthbarForeground>()), tags(w.find_pool<NameTag>()),
          children(w.find_pool<engine::Children>()), transforms(w.find_pool<engine::Transform>()),
          visibilities(w.find_pool<engine::Visibility>()), rects(w.find_pool<WorldUiRect>()) {}

    [[nodiscard]] bool is_kind(engine::Entity e, NameTagSpawns::Kind kind) const noexcept {
        switch (kind) {
        case NameTagSpawns::Kind::Name:
            return has(names, e);
        case NameTagSpawns::Kind::TargetMark:
            return has(marks, e);
        case NameTagSpawns::Kind::HealthbarBackground:
            return has(backgrounds, e);
        case NameTagSpawns::Kind::HealthbarForeground:
            return has(foregrounds, e);
        }
        return false;
    }

    // Writes a component only where it differs, so that what did not change is not marked changed
    // (and not propagated again).
    template <class T, class Same>
    void set(const engine::Pool<T>* pool, engine::Entity e, const T& value, Same same) {
        const T* now = pool == nullptr ? nullptr : pool->find(e);
        if (now == nullptr) {
            world.insert(e, T(value));
        } else if (!same(*now, value)) {
            *world.get_mut<T>(e) = value;
        }
    }
    template <class T>
    void set(const engine::Pool<T>* pool, engine::Entity e, const T& value) {
        set(pool, e, value, std::equal_to<T>{});
    }

    template <class T>
    static bool has(const engine::Pool<T>* pool, engine::Entity e) noexcept {
        return pool != nullptr && pool->contains(e);
    }

    engine::World& world;
    const engine::Pool<NameTagName>* names;
    const engine::Pool<NameTagTargetMark>* marks;
    const engine::Pool<NameTagHealthbarBackground>* backgrounds;
    const engine::Pool<NameTagHealthbarForeground>* foregrounds;
    const engine::Pool<NameTag>* tags;
    const engine::Pool<engine::Children>* children;
    const engine::Pool<engine::Transform>* transforms;
    const engine::Pool<engine::Visibility>* visibilities;
    const engine::Pool<WorldUiRect>* rects;
};

bool same_rect(const WorldUiRect& a, const WorldUiRect& b) noexcept {
    return a.image == b.image && a.screen_offset == b.screen_offset && a.screen_size == b.screen_size &&
           a.uv_min == b.uv_min && a.uv_max == b.uv_max && a.color == b.color && a.order == b.order;
}

// What the visibility system shows of a tag beyond its defaults, which a refresh leaves to it: the
// hovered tag's root and the whole selected tag.
struct ShownByTarget {
    bool root = false;
    bool parts = false;
};

ShownByTarget shown_by_target(const SelectedTarget* target, engine::Entity owner) noexcept {
    const bool selected = target != nullptr && target->selected_entity == owner;
    const bool hovered = target != nullptr && target->hover_entity == owner;
    return {selected || hovered, selected};
}

// The outdated tag at `root` takes the parts of `tag` in place; false (and nothing written) when
// its parts are not the same kinds in the same order.
bool refresh_tag(TagPools& pools, engine::Entity root, const NameTagSpawns::Tag& tag,
                 std::span<const NameTagSpawns::Part> parts, ShownByTarget shown) {
    const engine::Children* children = pools.children == nullptr ? nullptr : pools.children->find(root);
    const std::size_t count = children == nullptr ? 0 : children->size();
    if (!TagPools::has(pools.tags, root) || count != parts.size()) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!pools.is_kind((*children)[i], parts[i].kind)) {
            return false;
        }
    }
    pools.set(pools.tags, root, NameTag{tag.type},
              [](const NameTag& a, const NameTag& b) { return a.name_tag_type == b.name_tag_type; });
    pools.set(pools.transforms, root, engine::Transform::from_xyz(0.0f, tag.model_height, 0.0f));
    if (!shown.root) {
        pools.set(pools.visibilities, root, tag.visibility);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Entity e = (*children)[i];
        const NameTagSpawns::Part& p = parts[i];
        pools.set(pools.rects, e, p.rect, same_rect);
        if (!shown.parts) {
            pools.set(pools.visibilities, e, p.visibility);
        }
        if (p.kind == NameTagSpawns::Kind::HealthbarForeground) {
            pools.set(pools.foregrounds, e, p.fill, [](const auto& a, const auto& b) {
                return a.uv_min_x == b.uv_min_x && a.uv_max_x == b.uv_max_x && a.full_width == b.full_width;
            });
        }
    }
    return true;
}

void spawn_tag(engine::World& world, const NameTagSpawns::Tag& tag, std::span<const NameTagSpawns::Part> parts,
               std::vector<engine::Entity>& children) {
    const engine::Entity root = spawn_tag_entity(world, tag.visibility, NameTag{tag.type},
                                                 engine::Transform::from_xyz(0.0f, tag.model_height, 0.0f));
    children.clear();
    for (const NameTagSpawns::Part& p : parts) {
        const engine::Entity e = spawn_tag_entity(world, p.visibility, p.rect, engine::Transform{});
        switch (p.kind) {
        case NameTagSpawns::Kind::Name:
            world.insert(e, NameTagName{});
            break;
        case NameTagSpawns::Kind::TargetMark:
            world.insert(e, NameTagTargetMark{});
            break;
        case NameTagSpawns::Kind::HealthbarBackground:
            world.insert(e, NameTagHealthbarBackground{});
            break;
        case NameTagSpawns::Kind::HealthbarForeground:
            world.insert(e, p.fill);
            break;
        }
        children.push_back(e);
    }
    engine::append_children(world, root, children);
    world.insert(tag.owner, NameTagEntity{root});
    engine::set_parent(world, root, tag.owner);
}

// A tag whose owner is gone by the flush is not made, nor one that replaces an outdated tag its
// owner no longer links to (that owner gets a tag of its own as any untagged one does).
} // namespace

void spawn_tags(engine::World& world, const NameTagSpawns& spawns) {
    std::vector<engine::Entity> children;
    TagPools pools(world);
    const SelectedTarget* target = world.resource<SelectedTarget>();
    std::size_t part = 0;
    for (const NameTagSpawns::Tag& tag : spawns.tags) {
        const std::size_t first = std::exchange(part, tag.part_end);
        if (!world.contains(tag.owner)) {
            continue;
        }
        const std::span<const NameTagSpawns::Part> parts(spawns.parts.data() + first, tag.part_end - first);
        if (tag.replaces) {
            const NameTagEntity* link = world.get<NameTagEntity>(tag.owner);
            if (link == nullptr || link->entity != *tag.replaces) {
                continue;
            }
            if (world.contains(*tag.replaces)) {
                if (refresh_tag(pools, *tag.replaces, tag, parts, shown_by_target(target, tag.owner))) {
                    continue;
                }
                engine::despawn_recursive(world, *tag.replaces);
            }
        }
        spawn_tag(world, tag, parts, children);
    }
}

} // namespace vosk_client
