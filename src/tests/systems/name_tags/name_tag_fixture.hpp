/*
 * Builds what a name-tag test runs on: a generated sprite texture, the sprite table that points
 * into it, an app filled with resources and events, and the owner entities. The texture and the
 * table spell out the same pixel rectangles separately, so moving a sprite means changing both. A
 * test calls add_name_tag_world, adds its systems to the app and then spawns owners, each
 * described by a NameTagOwner.
 */
#pragma once

// A small world for the name-tag systems: the GUI context and a primary window (for the fonts), an
// image store, the two events the tag system reads, the settings and the interface sheet with the
// gauge and target-mark sprites on one 64 × 32 texture:
//   background (0, 0)-(47, 5) dark grey, monster fill (0, 8)-(47, 13) red,
//   character fill (0, 16)-(47, 21) orange, target mark (48, 0)-(59, 11) yellow.
// The owners it spawns carry what the network layer gives a character, monster or NPC.

#include <string>

#include "engine/asset/asset_plugin.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/window/window.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/model_support.hpp"
#include "src/components/name_tag.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/party_event.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/settings/config.hpp"
#include "testing/app/test_app.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client::testing {

inline constexpr std::uint32_t name_tag_sheet_width = 64;
inline constexpr std::uint32_t name_tag_sheet_height = 32;

// Starts from zeroed bytes, so texels outside the four filled rectangles have alpha 0. The
// rectangles include their last column and row: 0 to 47 is 48 texels wide, 0 to 5 is 6 high.
inline engine::Image name_tag_sheet_image() {
    engine::Image image;
    image.width = name_tag_sheet_width;
    image.height = name_tag_sheet_height;
    image.format = engine::ImageFormat::Rgba8;
    image.sampler.mag_filter = engine::FilterMode::Nearest;
    image.sampler.min_filter = engine::FilterMode::Nearest;
    engine::ImageLevel px(std::size_t{image.width} * image.height * 4, 0);
    auto fill = [&](int l, int t, int r, int b, std::array<std::uint8_t, 4> c) {
        for (int y = t; y <= b; ++y) {
            for (int x = l; x <= r; ++x) {
                // Rows follow one another without padding, 4 bytes a texel: (48, 0) starts at byte
                // 192, and (0, 8) at (8 × 64 + 0) × 4 = 2048.
                std::copy(c.begin(), c.end(), px.begin() + (y * static_cast<int>(image.width) + x) * 4);
            }
        }
    };
    fill(0, 0, 47, 5, {60, 60, 60, 255});
    fill(0, 8, 47, 13, {255, 0, 0, 255});
    fill(0, 16, 47, 21, {255, 140, 0, 255});
    fill(48, 0, 59, 11, {255, 255, 0, 255});
    image.mips.push_back(std::move(px));
    return image;
}

inline UiResources name_tag_ui_resources(engine::Handle<engine::Image> sheet) {
    UiSpriteSheet ui;
    vosk_file_readers::IdFile names;
    auto add = [&](const char* name, int l, int t, int r, int b) {
        // The id is the sprite's position in ui.sprites, so it has to be taken before the push:
        // the third call, for UI00_GUAGE_RED, stores id 2.
        names.ids.emplace(name, static_cast<std::int32_t>(ui.sprites.size()));
        ui.sprites.push_back(vosk_file_readers::TsiSprite{name, l, t, r, b, 0});
    };
    add("UI00_GUAGE_BACKGROUND", 0, 0, 47, 5);
    add("UI00_GUAGE_BG_AVATAR", 0, 0, 47, 5);
    add("UI00_GUAGE_RED", 0, 8, 47, 13);
    add("UI00_GUAGE_RED_AVATAR", 0, 16, 47, 21);
    add("UI00_TARGETMARK", 48, 0, 59, 11);
    // Moved after the last add, since the lambda writes to names by reference.
    ui.sprites_by_name = std::move(names);
    ui.loaded_textures.push_back(UiTexture{std::move(sheet), engine::TextureId{7},
                                           std::pair{float(name_tag_sheet_width), float(name_tag_sheet_height)}});
    UiResources resources;
    resources.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::Ui)] = std::move(ui);
    resources.loaded = true;
    return resources;
}

// Everything the tag systems read, on `app` (whose systems the caller adds).
inline void add_name_tag_world(engine::App& app) {
    // The image store has to exist before the sheet is added to it below. An app that already has
    // one keeps it, with the images it holds.
    if (!app.world().contains_resource<engine::Assets<engine::Image>>()) {
        app.add_plugin(engine::AssetPlugin{});
        engine::init_asset<engine::Image>(app);
    }
    app.add_event<LoadZoneEvent>();
    app.add_event<PartyEvent>();
    app.init_resource<engine::GuiContext>();
    app.world().spawn(engine::Window{}, engine::PrimaryWindow{});
    app.insert_resource(NameTagCache{});
    app.insert_resource(SelectedTarget{});
    app.insert_resource(Config{});
    auto sheet = app.world().resource_mut<engine::Assets<engine::Image>>()->add(name_tag_sheet_image());
    app.insert_resource(name_tag_ui_resources(std::move(sheet)));
}

// The constructor is not explicit, so a test can pass a braced list in its order: {"Jelly",
// Monster, 6, 100, 50, true} means id 6, team 100, level 50 and an NPC. Health and position are
// not in that list and keep their defaults unless set on the object.
struct NameTagOwner {
    NameTagOwner(std::string name_, ClientEntityType type_, std::size_t id_, std::optional<std::uint32_t> team_ = {},
                 std::optional<std::uint32_t> level_ = {}, bool npc_ = false)
        : name(std::move(name_)), type(type_), id(id_), team(team_), level(level_), npc(npc_) {}

    std::string name;
    ClientEntityType type = ClientEntityType::Character;
    std::size_t id = 1;
    std::optional<std::uint32_t> team;
    std::optional<std::uint32_t> level;
    bool npc = false;
    std::int32_t hp = 100;
    std::int32_t max_hp = 100;
    engine::Vec3 position{0.0f};
};

// An online party member with that entity id.
inline vosk_game_common::PartyMemberInfo online_member(std::size_t entity_id) {
    vosk_game_common::PartyMemberInfoOnline member;
    // Shifted by 100 so that the two ids differ: entity 21 has character id 121, and a lookup by
    // the wrong one finds no match.
    member.character_id = static_cast<std::uint32_t>(entity_id) + 100;
    member.entity_id = vosk_game_common::ClientEntityId{entity_id};
    return {member};
}

inline engine::Entity spawn_name_tag_owner(engine::World& w, const NameTagOwner& o) {
    namespace vgc = vosk_game_common;
    vgc::AbilityValues values;
    values.max_health = o.max_hp;
    const engine::Entity e =
        w.spawn(ClientEntity{vgc::ClientEntityId{o.id}, o.type}, ClientEntityName{o.name}, ModelHeight{1.8f},
                vgc::HealthPoints{o.hp}, values, engine::Transform::from_translation(o.position),
                engine::GlobalTransform{}, engine::Visibility::Inherited, engine::ComputedVisibility{});
    // An unset team, level or NPC flag leaves the component off the entity instead of giving it a
    // default value, so tests can cover owners that lack it.
    if (o.team) {
        w.insert(e, vgc::Team{*o.team});
    }
    if (o.level) {
        w.insert(e, vgc::Level{*o.level});
    }
    if (o.npc) {
        w.insert(e, vgc::Npc{});
    }
    return e;
}

} // namespace vosk_client::testing
