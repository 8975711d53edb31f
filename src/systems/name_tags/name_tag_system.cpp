#include "src/systems/name_tags/name_tag_system.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/ecs/hierarchy.hpp"
#include "engine/gui/text_layout.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/resources/interface_config.hpp"
#include "src/resources/selected_target.hpp"
#include "src/systems/name_tags/name_tag_rules.hpp"
#include "src/systems/name_tags/name_tag_spawns.hpp"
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

struct SpawnContext {
    NameTagSpawns& spawns;
    const std::optional<Player>& player;
    const UiResources* ui;
    const InterfaceConfig& interface;
    float ppp;
    std::size_t expected_tags; // room is made for this many at the first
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
                    NameTagType type, bool has_npc, const vosk_data::NpcData* npc_data, const NameTagData& data,
                    std::optional<engine::Entity> replaces) {
    using Kind = NameTagSpawns::Kind;
    const bool is_player = c.player && c.player->entity == owner;
    const engine::Visibility root_visibility = name_tag_shown_by_default(type, is_player, c.interface.name_tag_settings)
                                                   ? engine::Visibility::Inherited
                                                   : engine::Visibility::Hidden;
    std::vector<NameTagSpawns::Part>& parts = c.spawns.parts;
    if (c.spawns.tags.empty()) {
        constexpr std::size_t most_parts = 6; // two lines, two marks, the bar's two parts
        c.spawns.tags.reserve(c.expected_tags);
        parts.reserve(c.expected_tags * most_parts);
    }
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
    c.spawns.tags.push_back({owner, type, model_height, root_visibility, parts.size(), replaces});
}

std::shared_ptr<const engine::Galley> lay_out_name(engine::GuiContext& gui, const std::vector<NameTagSection>& sections,
                                                   float font_size) {
    // A tag's texture is as wide as its text in pixels; past this a GPU may refuse it (and the tag
    // would draw as one solid bar), so a name wider than any screen goes on to the tag's second line
    // and is cut there.
    constexpr float max_text_pixels = 4096.0f;
    const float ppp = gui.pixels_per_point();
    const float scale = std::isfinite(ppp) && ppp >= 1.0f ? ppp : 1.0f;
    // The size comes from a settings file that may be edited by hand: one of no meaning is the
    // default, and the two rows of a larger one than this would not fit in that texture height.
    constexpr float default_size = NameTagSettings{}.font_size[0]; // the same for every kind
    const float size = !(font_size > 0.0f) || !std::isfinite(font_size)
                           ? default_size
                           : std::min(font_size, max_text_pixels / 4.0f / scale);
    engine::LayoutJob job;
    job.max_rows = 2;
    job.overflow_character = std::nullopt;
    job.wrap_width = max_text_pixels / scale;
    for (const NameTagSection& s : sections) {
        engine::TextFormat format;
        format.size = size;
        format.color = s.color;
        job.append(s.text, format);
    }
    return std::make_shared<const engine::Galley>(engine::layout_text(gui, std::move(job)));
}

bool is_party_change(const PartyEvent& event) noexcept {
    return !std::holds_alternative<PartyEvent::InvitedCreate>(event.value) &&
           !std::holds_alternative<PartyEvent::InvitedJoin>(event.value);
}

// One layout per text and tag type in a run, shared by every owner of that name: only the glyphs
// of a galley are drawn (each owner's own colours go in its line rects), and the text and font size
// follow from the name and the type.
using NameTagLayouts = std::map<std::pair<NameTagType, std::string_view>, std::shared_ptr<const engine::Galley>>;

} // namespace

void name_tag_system(engine::Commands commands, engine::Write<NameTagCache> cache, NameTagObjectQuery objects,
                     NameTagRenamedQuery renamed, NameTagPlayerQuery players, NameTagOwnerQuery owners,
                     NameTagOutdatedQuery outdated_owners, NameTagWindowQuery windows,
                     engine::MaybeWrite<engine::GuiContext> gui, engine::Write<engine::Assets<engine::Image>> images,
                     engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                     engine::EventIn<LoadZoneEvent> load_zone_events, engine::EventIn<PartyEvent> party_events,
                     engine::MaybeRead<Config> config) {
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
        // Every tag is made again, but each stays as it is until its replacement is ready.
        tags.outdated.clear();
        owners.for_each([&](engine::Entity owner, const NameTagEntity& tag) {
            tags.outdated.push_back({owner, tag.entity});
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
            std::erase_if(tags.outdated, [&](const NameTagOutdated& o) { return o.owner == owner; });
        }
        tags.pending.erase(owner);
    });

    // A name waits one run for its texture: what this run does not take (its owner is gone, has
    // lost what makes it eligible, or got its tag from the cache) is dropped at the end of the run,
    // so that a flood of entities that come and go leaves nothing behind.
    std::map<engine::Entity, NameTagPendingData> laid_out_last_run = std::exchange(tags.pending, {});

    static const InterfaceConfig default_interface{};
    const InterfaceConfig& interface = config ? config->interface : default_interface;
    const vosk_data::NpcDatabase* npcs = game_data ? game_data->npc_database.get() : nullptr;
    NameTagSpawns spawns;
    // A rebuild makes the new tags of every outdated one in one run.
    SpawnContext spawn{spawns,    player, ui ? &*ui : nullptr,
                       interface, ppp,    std::max<std::size_t>(tags.outdated.size(), 1)};
    engine::GuiContext& context = *gui;
    NameTagLayouts layouts;
    // The tag of one owner, made or taken from the cache (true), or its text laid out for the next
    // run (false). `replaces`: the outdated tag it is made for.
    const auto make_tag = [&](engine::Entity owner, const ClientEntity& client_entity, const ClientEntityName& name,
                              const ModelHeight& height, const vgc::Npc* npc, const vgc::Level* level,
                              const vgc::Team* team, std::optional<engine::Entity> replaces) {
        const vosk_data::NpcData* npc_data = npc != nullptr && npcs != nullptr ? npcs->get_npc(npc->id) : nullptr;
        const NameTagType type = name_tag_type_of(npc != nullptr, team, npc_data);
        if (const auto cached = tags.cache.find(name.name); cached != tags.cache.end()) {
            spawn_name_tag(spawn, owner, client_entity, height.height, type, npc != nullptr, npc_data, cached->second,
                           replaces);
            return true;
        }
        if (auto waiting = laid_out_last_run.extract(owner)) {
            const auto retired = tags.retired.find(name.name);
            std::optional<NameTagData> data = make_name_tag_data(
                context, waiting.mapped(), ppp, *images, retired == tags.retired.end() ? nullptr : &retired->second);
            if (!data) {
                return false;
            }
            const NameTagData& stored = tags.cache.insert_or_assign(name.name, std::move(*data)).first->second;
            spawn_name_tag(spawn, owner, client_entity, height.height, type, npc != nullptr, npc_data, stored,
                           replaces);
            return true;
        }
        const auto sections =
            name_tag_sections(type, name.name, team, level, player ? std::optional(player->view) : std::nullopt);
        NameTagPendingData pending;
        std::shared_ptr<const engine::Galley>& galley = layouts[{type, name.name}];
        if (galley == nullptr) {
            galley = lay_out_name(context, sections, interface.name_tag_settings.font_size[std::size_t(type)]);
        }
        pending.galley = galley;
        for (const NameTagSection& s : sections) {
            pending.colors.push_back(name_tag_rect_color(s.color));
        }
        pending.name_tag_type = type;
        tags.pending.insert_or_assign(owner, std::move(pending));
        return false;
    };
    objects.for_each([&](engine::Entity owner, const ClientEntity& client_entity, const ClientEntityName& name,
                         const ModelHeight& height, const vgc::Npc* npc, const vgc::Level* level,
                         const vgc::Team* team) {
        (void)make_tag(owner, client_entity, name, height, npc, level, team, std::nullopt);
    });
    // An outdated tag is done with once its replacement is made, or once its owner lost it.
    std::erase_if(tags.outdated, [&](const NameTagOutdated& o) {
        auto found = outdated_owners.get(o.owner);
        if (!found) {
            return true;
        }
        auto& [client_entity, name, height, npc, level, team, tag] = *found;
        return tag.entity != o.root || make_tag(o.owner, client_entity, name, height, npc, level, team, o.root);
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
