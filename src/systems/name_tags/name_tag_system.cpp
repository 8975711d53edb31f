#include "src/systems/name_tags/name_tag_system.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "engine/ecs/hierarchy.hpp"
#include "engine/gui/text_layout.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/systems/name_tags/name_tag_rules.hpp"
#include "src/systems/name_tags/name_tag_texture.hpp"

namespace vosk_client {

namespace {

namespace vgc = vosk_game_common;

struct Player {
    engine::Entity entity;
    NameTagPlayer view;
    const PartyInfo* party = nullptr;
};

struct Bar {
    UiSprite fill;
    UiSprite background;
    engine::Handle<engine::Image> fill_image;
    engine::Handle<engine::Image> background_image;
};

struct Mark {
    engine::Handle<engine::Image> image;
    engine::UvRect uv;
    engine::Vec2 size{0.0f};
};

std::optional<Bar> healthbar_sprites(const UiResources* ui, NameTagType type) {
    if (ui == nullptr || type == NameTagType::Npc) {
        return std::nullopt;
    }
    const bool monster = type == NameTagType::Monster;
    const char* fill_name = monster ? "UI00_GUAGE_RED" : "UI00_GUAGE_RED_AVATAR";
    const char* background_name = monster ? "UI00_GUAGE_BACKGROUND" : "UI00_GUAGE_BG_AVATAR";
    const auto fill = ui->get_sprite(0, fill_name);
    const auto background = ui->get_sprite(0, background_name);
    const UiTexture* fill_image = ui->get_sprite_image(0, fill_name);
    const UiTexture* background_image = ui->get_sprite_image(0, background_name);
    if (!fill || !background || fill_image == nullptr || background_image == nullptr) {
        return std::nullopt;
    }
    return Bar{*fill, *background, fill_image->handle, background_image->handle};
}

// An NPC's own mark from the target-mark sheet, if it has one.
std::optional<Mark> npc_mark_sprite(const UiResources* ui, const vosk_data::NpcData* npc_data) {
    if (ui == nullptr) {
        return std::nullopt;
    }
    const auto& sheet = ui->sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::TargetMark)];
    if (npc_data != nullptr && npc_data->marker != 0 && sheet && npc_data->marker < sheet->sprites.size()) {
        const auto& s = sheet->sprites[npc_data->marker];
        if (s.texture_id >= 0 && static_cast<std::size_t>(s.texture_id) < sheet->loaded_textures.size()) {
            const UiTexture& texture = sheet->loaded_textures[static_cast<std::size_t>(s.texture_id)];
            if (texture.size && texture.size->first > 0.0f && texture.size->second > 0.0f) {
                const auto [w, h] = *texture.size;
                const engine::Vec2 min(static_cast<float>(s.left), static_cast<float>(s.top));
                const engine::Vec2 max(static_cast<float>(s.right), static_cast<float>(s.bottom));
                return Mark{texture.handle,
                            {(min + 0.5f) / engine::Vec2(w, h), (max + 0.5f) / engine::Vec2(w, h)},
                            max - min + 1.0f};
            }
        }
    }
    return std::nullopt;
}

std::optional<Mark> common_mark_sprite(const UiResources* ui) {
    if (ui == nullptr) {
        return std::nullopt;
    }
    const auto sprite = ui->get_sprite(0, "UI00_TARGETMARK");
    const UiTexture* image = ui->get_sprite_image(0, "UI00_TARGETMARK");
    if (!sprite || image == nullptr) {
        return std::nullopt;
    }
    return Mark{image->handle, sprite->uv, engine::Vec2(sprite->width, sprite->height)};
}

// The entities of the tags a run spawns, made by one command at the flush: each tag's root, then
// its parts in order (text lines, target marks, health bar), as children of the root.
struct TagSpawns {
    enum class Kind : std::uint8_t { Name, TargetMark, HealthbarBackground, HealthbarForeground };
    struct Part {
        WorldUiRect rect;
        engine::Visibility visibility = engine::Visibility::Inherited;
        Kind kind = Kind::Name;
        NameTagHealthbarForeground fill;
    };
    struct Tag {
        engine::Entity owner;
        NameTagType type = NameTagType::Character;
        float model_height = 0.0f;
        engine::Visibility visibility = engine::Visibility::Inherited;
        std::size_t part_end = 0; // its parts end here in `parts`, after the previous tag's
    };
    std::vector<Tag> tags;
    std::vector<Part> parts;
};

template <class... Cs>
engine::Entity spawn_tag_entity(engine::World& world, engine::Visibility visibility, Cs&&... components) {
    return world.spawn(std::forward<Cs>(components)..., engine::GlobalTransform{}, visibility,
                       engine::ComputedVisibility{}, engine::SkipFrustumCulling{});
}

// A tag whose owner is gone by the flush is not made.
void spawn_tags(engine::World& world, const TagSpawns& spawns) {
    std::vector<engine::Entity> children;
    std::size_t part = 0;
    for (const TagSpawns::Tag& tag : spawns.tags) {
        const std::size_t first = std::exchange(part, tag.part_end);
        if (!world.contains(tag.owner)) {
            continue;
        }
        const engine::Entity root = spawn_tag_entity(world, tag.visibility, NameTag{tag.type},
                                                     engine::Transform::from_xyz(0.0f, tag.model_height, 0.0f));
        children.clear();
        for (std::size_t i = first; i < tag.part_end; ++i) {
            const TagSpawns::Part& p = spawns.parts[i];
            const engine::Entity e = spawn_tag_entity(world, p.visibility, p.rect, engine::Transform{});
            switch (p.kind) {
            case TagSpawns::Kind::Name:
                world.insert(e, NameTagName{});
                break;
            case TagSpawns::Kind::TargetMark:
                world.insert(e, NameTagTargetMark{});
                break;
            case TagSpawns::Kind::HealthbarBackground:
                world.insert(e, NameTagHealthbarBackground{});
                break;
            case TagSpawns::Kind::HealthbarForeground:
                world.insert(e, p.fill);
                break;
            }
            children.push_back(e);
        }
        engine::append_children(world, root, children);
        world.insert(tag.owner, NameTagEntity{root});
        engine::set_parent(world, root, tag.owner);
    }
}

struct SpawnContext {
    TagSpawns& spawns;
    const std::optional<Player>& player;
    const UiResources* ui;
    const InterfaceConfig& interface;
    float ppp;
    // The sprites every tag of a kind shares, looked up once a run.
    std::array<std::optional<std::optional<Bar>>, 3> bars{};
    std::optional<std::optional<Mark>> common_mark{};

    const std::optional<Bar>& bar(NameTagType type) {
        auto& b = bars[static_cast<std::size_t>(type)];
        if (!b) {
            b = healthbar_sprites(ui, type);
        }
        return *b;
    }
    // An NPC's own mark when it has one, else the common mark.
    std::optional<Mark> mark(const vosk_data::NpcData* npc_data) {
        if (std::optional<Mark> own = npc_mark_sprite(ui, npc_data)) {
            return own;
        }
        if (!common_mark) {
            common_mark = common_mark_sprite(ui);
        }
        return *common_mark;
    }
};

void spawn_name_tag(SpawnContext& c, engine::Entity owner, const ClientEntity& client_entity, float model_height,
                    NameTagType type, bool has_npc, const vosk_data::NpcData* npc_data, const NameTagData& data) {
    using Kind = TagSpawns::Kind;
    const bool is_player = c.player && c.player->entity == owner;
    const engine::Visibility root_visibility = name_tag_shown_by_default(type, is_player, c.interface.name_tag_settings)
                                                   ? engine::Visibility::Inherited
                                                   : engine::Visibility::Hidden;
    std::vector<TagSpawns::Part>& parts = c.spawns.parts;
    const WorldUiRect line0 = data.rects.empty() ? WorldUiRect{} : data.rects.front();
    const std::optional<Bar>& bar = c.bar(type);
    const engine::Vec2 bar_size =
        bar ? engine::Vec2(bar->background.width, bar->background.height) * c.ppp : engine::Vec2(0.0f);
    const float bar_y = has_npc ? line0.screen_offset.y - bar_size.y
                                : line0.screen_offset.y + line0.screen_size.y / 2.0f - bar_size.y / 2.0f;

    for (const WorldUiRect& rect : data.rects) {
        parts.push_back({rect, engine::Visibility::Inherited, Kind::Name, {}});
    }
    if (const std::optional<Mark> mark = c.mark(npc_data)) {
        const engine::Vec2 m = mark->size * c.ppp;
        const float y = line0.screen_offset.y + line0.screen_size.y / 2.0f - m.y / 2.0f;
        WorldUiRect left{mark->image,
                         {std::min(line0.screen_offset.x, -bar_size.x / 2.0f) - m.x, y},
                         m,
                         mark->uv.min,
                         mark->uv.max,
                         engine::Vec4(1.0f),
                         2};
        WorldUiRect right = left;
        right.screen_offset.x = std::max(line0.screen_offset.x + line0.screen_size.x, bar_size.x / 2.0f);
        right.uv_min.x = mark->uv.max.x;
        right.uv_max.x = mark->uv.min.x;
        parts.push_back({std::move(left), engine::Visibility::Hidden, Kind::TargetMark, {}});
        parts.push_back({std::move(right), engine::Visibility::Hidden, Kind::TargetMark, {}});
    }
    if (bar) {
        const NameTagBarQuestion question{
            true, is_player, type, c.player ? c.player->party : nullptr, client_entity.id, c.interface.party_hp_gauge};
        const engine::Visibility shown =
            can_show_full_name_tag(question, false) ? engine::Visibility::Inherited : engine::Visibility::Hidden;
        const engine::Vec2 offset(-bar_size.x / 2.0f, bar_y);
        parts.push_back({WorldUiRect{bar->background_image, offset, bar_size, bar->background.uv.min,
                                     bar->background.uv.max, engine::Vec4(1.0f), 0},
                         shown,
                         Kind::HealthbarBackground,
                         {}});
        parts.push_back(
            {WorldUiRect{bar->fill_image, offset, bar_size, bar->fill.uv.min, bar->fill.uv.max, engine::Vec4(1.0f), 1},
             shown, Kind::HealthbarForeground,
             NameTagHealthbarForeground{bar->fill.uv.min.x, bar->fill.uv.max.x, bar_size.x}});
    }
    c.spawns.tags.push_back({owner, type, model_height, root_visibility, parts.size()});
}

std::shared_ptr<const engine::Galley> lay_out_name(engine::GuiContext& gui, const std::vector<NameTagSection>& sections,
                                                   float font_size) {
    engine::LayoutJob job;
    job.max_rows = 2;
    job.overflow_character = std::nullopt;
    for (const NameTagSection& s : sections) {
        engine::TextFormat format;
        format.size = font_size;
        format.color = s.color;
        job.append(s.text, format);
    }
    return std::make_shared<const engine::Galley>(engine::layout_text(gui, std::move(job)));
}

bool is_party_change(const PartyEvent& event) noexcept {
    return !std::holds_alternative<PartyEvent::InvitedCreate>(event.value) &&
           !std::holds_alternative<PartyEvent::InvitedJoin>(event.value);
}

} // namespace

void name_tag_system(engine::Commands commands, engine::Write<NameTagCache> cache, NameTagObjectQuery objects,
                     NameTagRenamedQuery renamed, NameTagPlayerQuery players, NameTagOwnerQuery owners,
                     NameTagWindowQuery windows, engine::MaybeWrite<engine::GuiContext> gui,
                     engine::Write<engine::Assets<engine::Image>> images, engine::MaybeRead<GameData> game_data,
                     engine::MaybeRead<UiResources> ui, engine::EventIn<LoadZoneEvent> load_zone_events,
                     engine::EventIn<PartyEvent> party_events, engine::MaybeRead<Config> config) {
    std::optional<Player> player;
    if (auto p = players.single()) {
        auto& [entity, level, team, party] = *p;
        player = Player{
            entity, {team ? std::optional(*team) : std::nullopt, level ? std::optional(*level) : std::nullopt}, party};
    }
    if (!gui || !windows.single()) {
        return;
    }
    // Tags are made at the GUI's scale, so that they match the windows; a new scale rebuilds them.
    const float ppp = gui->pixels_per_point();
    NameTagCache& tags = *cache;

    if (tags.clear_all) {
        // One command for all the tags: their entities go together, pool by pool.
        std::vector<engine::Entity> tagged;
        std::vector<engine::Entity> roots;
        owners.for_each([&](engine::Entity owner, const NameTagEntity& tag) {
            tagged.push_back(owner);
            roots.push_back(tag.entity);
        });
        commands.add([tagged = std::move(tagged), roots = std::move(roots)](engine::World& world) {
            for (const engine::Entity owner : tagged) {
                world.remove<NameTagEntity>(owner);
            }
            engine::despawn_recursive(world, roots);
        });
        tags.retired = std::exchange(tags.cache, {});
        tags.retired_runs = 3;
        tags.pending.clear();
        tags.pixels_per_point = ppp;
        tags.clear_all = false;
    }
    for (const PartyEvent& event : party_events.read()) {
        tags.clear_all = tags.clear_all || is_party_change(event);
    }
    if (!load_zone_events.is_empty()) {
        load_zone_events.clear();
        tags.clear_all = true;
    } else if (!(ppp == tags.pixels_per_point)) {
        tags.clear_all = true;
    }

    renamed.for_each([&](engine::Entity owner, const NameTagEntity* tag) {
        if (tag != nullptr) {
            commands.entity(owner).remove<NameTagEntity>();
            commands.entity(tag->entity).despawn_recursive();
        }
        tags.pending.erase(owner);
    });

    static const InterfaceConfig default_interface{};
    const InterfaceConfig& interface = config ? config->interface : default_interface;
    const vosk_data::NpcDatabase* npcs = game_data ? game_data->npc_database.get() : nullptr;
    TagSpawns spawns;
    SpawnContext spawn{spawns, player, ui ? &*ui : nullptr, interface, ppp};
    engine::GuiContext& context = *gui;
    objects.for_each([&](engine::Entity owner, const ClientEntity& client_entity, const ClientEntityName& name,
                         const ModelHeight& height, const vgc::Npc* npc, const vgc::Level* level,
                         const vgc::Team* team) {
        const vosk_data::NpcData* npc_data = npc != nullptr && npcs != nullptr ? npcs->get_npc(npc->id) : nullptr;
        const NameTagType type = name_tag_type_of(npc != nullptr, team, npc_data);
        if (const auto cached = tags.cache.find(name.name); cached != tags.cache.end()) {
            spawn_name_tag(spawn, owner, client_entity, height.height, type, npc != nullptr, npc_data, cached->second);
            return;
        }
        if (auto waiting = tags.pending.extract(owner)) {
            const auto retired = tags.retired.find(name.name);
            std::optional<NameTagData> data = make_name_tag_data(
                context, waiting.mapped(), ppp, *images, retired == tags.retired.end() ? nullptr : &retired->second);
            if (data) {
                const NameTagData& stored = tags.cache.insert_or_assign(name.name, std::move(*data)).first->second;
                spawn_name_tag(spawn, owner, client_entity, height.height, type, npc != nullptr, npc_data, stored);
            }
            return;
        }
        const auto sections =
            name_tag_sections(type, name.name, team, level, player ? std::optional(player->view) : std::nullopt);
        NameTagPendingData pending;
        pending.galley = lay_out_name(context, sections, interface.name_tag_settings.font_size[std::size_t(type)]);
        for (const NameTagSection& s : sections) {
            pending.colors.push_back(name_tag_rect_color(s.color));
        }
        pending.name_tag_type = type;
        tags.pending.insert_or_assign(owner, std::move(pending));
    });
    if (tags.retired_runs > 0 && --tags.retired_runs == 0) {
        tags.retired.clear();
    }
    if (!spawns.tags.empty()) {
        commands.add([spawns = std::move(spawns)](engine::World& world) { spawn_tags(world, spawns); });
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::name_tag_system)
