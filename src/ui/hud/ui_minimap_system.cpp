/*
 * Draws the minimap window: a scrolled cut-out of the zone's map image, markers for other players
 * and NPCs, an arrow for the player, the zone name and the coordinates. The system first brings
 * its cached state up to date: a zone change swaps the image, and the image's size and geometry
 * are filled in once it has loaded. It then settles the scroll, from dragging or from the player's
 * movement, and paints image, dialog, markers and bar in that order. Markers share the scroll used
 * for the image, so they stay on their places. Button clicks are applied last and show in the next
 * frame.
 */
#include "src/ui/hud/ui_minimap_system.hpp"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "src/resources/ui_resources.hpp"

namespace vosk_client {

namespace {

// Widget ids of the layout. The normal and the expanded view each have their own pane, map widget,
// hide button and size button.
constexpr std::int32_t normal_pane = 100;
constexpr std::int32_t expanded_pane = 50;
constexpr std::int32_t map_widget_expanded = 60;
constexpr std::int32_t map_widget_normal = 110;
constexpr std::int32_t expand_button = 102;
constexpr std::int32_t normal_size_button = 52;
constexpr std::int32_t hide_button_expanded = 53;
constexpr std::int32_t hide_button_normal = 103;

// Each width serves both as the limit for laying out the zone name and as the width of the row it
// is centred in, so the two uses must agree.
constexpr float zone_name_width = 102.0f;
constexpr float zone_name_width_expanded = 172.0f;
constexpr float name_row_height = 16.0f;
constexpr float bar_height = 17.0f;
constexpr std::size_t other_team_icon = 73;
constexpr engine::Color32 bar_fill{0, 0, 0, 190};
// The hover area of an NPC is smaller than its icon's cell: 8 by 8 points, starting 6 points in
// from the icon's top-left corner.
constexpr engine::Vec2 npc_hover_offset{6.0f, 6.0f};
constexpr engine::Vec2 npc_hover_size{8.0f, 8.0f};

// Takes the size of the pane in use. Without such a pane the dialog's own size serves, which the
// system overwrites with this result on each drawn frame.
engine::Vec2 content_size(const Dialog& dialog, bool expanded) {
    const Widget* pane = dialog.get_widget(expanded ? expanded_pane : normal_pane);
    if (pane != nullptr) {
        if (const auto* p = std::get_if<Pane>(&pane->kind)) {
            return engine::Vec2{p->width, p->height};
        }
    }
    return engine::Vec2{dialog.width, dialog.height};
}

// The label centred in `rect` (screen points).
void paint_centred(engine::GuiContext& gui, const engine::Galley& galley, const engine::Rect& rect) {
    engine::paint_galley(gui, galley, rect.center() - galley.size * 0.5f);
}

// Testing two opposite corners is enough for an upright rectangle. A marker that sticks out of the
// view is left out whole, not cut.
bool inside(const engine::Rect& view, engine::Vec2 top_left, engine::Vec2 size) {
    return view.contains(top_left) && view.contains(top_left + size);
}

bool is_party_member(const PartyInfo* party, std::uint32_t character_id) {
    if (party == nullptr) {
        return false;
    }
    for (const auto& member : party->members) {
        // Members come in several kinds, each with a `character_id`, so one generic visitor reads
        // them all.
        const std::uint32_t id = std::visit([](const auto& m) { return m.character_id; }, member.value);
        if (id == character_id) {
            return true;
        }
    }
    return false;
}

// The view of one frame, shared by the marker functions. `scroll` must be the clamped value the
// image was painted with, and `geometry` refers to the state and must not outlive it.
struct Frame {
    engine::Vec2 view_origin;
    engine::Vec2 view_size;
    engine::Rect view;
    engine::Vec2 scroll;
    const MinimapGeometry& geometry;

    [[nodiscard]] engine::Vec2 on_screen(engine::Vec2 world) const {
        // World position to image pixel, then to the screen. With the view at (10, 30) and a
        // scroll of (250, 150), image pixel (300, 200) lands on (60, 80).
        return view_origin + geometry.image_pixel(world) - scroll;
    }
};

void paint_marker(engine::GuiContext& gui, const Frame& f, const UiSprite& sprite, engine::Vec2 world) {
    const engine::Vec2 size{sprite.width, sprite.height};
    const engine::Vec2 at = minimap_marker_top_left(f.view_origin, f.geometry.image_pixel(world), f.scroll, size);
    if (inside(f.view, at, size)) {
        sprite.draw(gui, at);
    }
}

// Chooses a marker for each other player: other team first, then party member, then the general
// one. The sprites are looked up once, before the loop.
void paint_other_players(engine::GuiContext& gui, const Frame& f, const UiResources& ui,
                         MinimapOtherPlayerQuery& others, const vosk_game_common::Team* team, const PartyInfo* party) {
    const auto other_team = ui.get_sheet_sprite(UiSpriteSheetType::StateIcon, other_team_icon);
    const auto party_member = ui.get_sprite(0, "ID_MINIMAP_PARTYMEMBER");
    const auto other_avatar = ui.get_sprite(0, "ID_OTHER_AVATAR");
    others.for_each([&](const vosk_game_common::CharacterInfo& info, const Position& position,
                        const vosk_game_common::Team& other) {
        // Points at an optional sprite, so a sprite the resources lack is noticed below and that
        // player gets no marker.
        const std::optional<UiSprite>* marker = &other_avatar;
        // Without a player there is no team to compare with, and nobody is marked as the other
        // team.
        if (team != nullptr && other != *team) {
            marker = &other_team;
        } else if (is_party_member(party, info.unique_id)) {
            marker = &party_member;
        }
        if (*marker) {
            paint_marker(gui, f, **marker, engine::Vec2{position.position.x, position.position.y});
        }
    });
}

// The NPCs come from the zone file, so the markers stand at their listed positions.
void paint_npcs(engine::GuiContext& gui, const Frame& f, const UiResources& ui, const ZoneLoaderAsset& zone,
                const vosk_data::NpcDatabase* npcs) {
    if (npcs == nullptr) {
        return;
    }
    for (const ZoneNpc& npc : zone.npcs) {
        const vosk_data::NpcData* record = npcs->get_npc(npc.npc_id);
        // An NPC without a record gets no icon and is skipped, which is why `record` can be used
        // for the name below without another check.
        const auto icon = record != nullptr
                              ? ui.get_sheet_sprite(UiSpriteSheetType::StateIcon, record->minimap_icon_index)
                              : std::nullopt;
        if (!icon) {
            continue;
        }
        const engine::Vec2 size{icon->width, icon->height};
        const engine::Vec2 at = minimap_marker_top_left(
            f.view_origin, f.geometry.image_pixel({npc.position.x, npc.position.y}), f.scroll, size);
        if (!inside(f.view, at, size)) {
            continue;
        }
        icon->draw(gui, at);
        // The id includes the position because one kind of NPC can stand in several places, and
        // each needs its own hover area.
        const engine::Response hover =
            engine::reserve(gui, fmt::format("npc_{}_{}_{}", npc.npc_id.get(), at.x, at.y),
                            engine::Rect::from_min_size(at + npc_hover_offset, npc_hover_size), engine::Sense::Hover);
        engine::show_hover_text(gui, hover, record->name);
    }
}

// The image turned by `angle` about `centre` (screen y downwards).
void paint_arrow(engine::GuiContext& gui, const UiSprite& arrow, engine::Vec2 centre, float angle) {
    // Rotates each corner about the centre. As y grows downwards, a positive angle turns
    // clockwise: at 90 degrees the corner offset (1, 0) becomes (0, 1), from right to down.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const auto corner = [&](float u, float v) { return ImVec2(centre.x + u * c - v * s, centre.y + u * s + v * c); };
    const float w = arrow.width * 0.5f;
    const float h = arrow.height * 0.5f;
    gui.activate();
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    ImGui::GetWindowDrawList()->AddImageQuad(engine::to_imgui_texture(arrow.texture_id), corner(-w, -h), corner(w, -h),
                                             corner(w, h), corner(-w, h), ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1),
                                             ImVec2(0, 1));
}

// A zone change: the old image and its GUI texture go, the new zone's image starts loading.
void change_zone(UiStateMinimap& s, engine::GuiContext& gui, const engine::AssetServer& assets,
                 const vosk_data::ZoneListEntry* entry) {
    // The id 0 stands for no registered texture. The old one must be released before the id is
    // overwritten below, or it could no longer be named.
    if (s.minimap_texture_id.value != 0) {
        (void)gui.unregister_texture(s.minimap_texture_id);
    }
    s.minimap_image = {};
    // An empty size keeps the map hidden until the new image has loaded.
    s.minimap_image_size.reset();
    s.minimap_texture_id = {};
    // A zone without a list entry or without a map path keeps the empty handle, and nothing is
    // loaded.
    if (entry != nullptr && entry->minimap_path) {
        s.minimap_image = assets.load<engine::Image>(entry->minimap_path->text());
        s.minimap_texture_id = gui.register_texture(s.minimap_image);
    }
}

} // namespace

// Lays out one white row cut to `width`. Breaking anywhere lets a long name fill the row up to the
// limit instead of stopping at the last whole word.
engine::Galley generate_text_galley(engine::GuiContext& gui, std::string text, float width) {
    gui.activate();
    engine::LayoutJob job;
    job.append(std::move(text), engine::TextFormat{engine::FontFamily::proportional(), ImGui::GetFontSize(),
                                                   engine::Color32::white(), false});
    job.wrap_width = width;
    job.max_rows = 1;
    job.break_anywhere = true;
    engine::Galley galley = engine::layout_text(gui, std::move(job));
    // A row lower than 16 points is counted as 16, the height of the name row, so `paint_centred`
    // starts the text at the row's top edge.
    galley.size.y = std::max(galley.size.y, name_row_height);
    return galley;
}

DialogWindow UiStateMinimap::minimap_window() {
    DialogWindow window;
    window.title = "Minimap";
    window.placement = WindowPlacement::anchored(engine::Vec2{1.0f, 0.0f}, engine::Vec2{0.0f});
    window.dialog = DialogInstance("DLGMINIMAP.XML");
    return window;
}

void ui_minimap_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateMinimap> state,
                       engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                       engine::EventOut<UiSoundEvent> sounds, MinimapSources sources) {
    UiStateMinimap& s = *state;
    // The conditions are tested in this order so that `*ui` is read only when the resource exists.
    Dialog* dialog = ui && gui->in_frame() ? s.window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (dialog == nullptr || !sources.current_zone || !sources.zones) {
        return;
    }
    const CurrentZone& current = *sources.current_zone;
    const ZoneLoaderAsset* zone = sources.zones->get(current.handle);
    auto camera = sources.cameras.single();
    if (zone == nullptr || !camera) {
        return;
    }
    const engine::GlobalTransform& camera_transform = camera->get();
    // The direction of the camera's local -z axis in the world: a point one unit along +z minus
    // the camera's place, negated.
    const engine::Vec3 viewing =
        -(camera_transform.transform_point({0.0f, 0.0f, 1.0f}) - camera_transform.translation());
    const float angle = minimap_arrow_angle(viewing);

    const GameData* data = sources.game_data ? &*sources.game_data : nullptr;
    const vosk_data::ZoneListEntry* entry =
        data != nullptr && data->zone_list ? data->zone_list->get_zone(current.id) : nullptr;
    gui->activate();
    const float pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x;
    // The names are laid out again when the zone or the pixel density changes, since a layout made
    // for one density is not kept for another.
    if (s.zone_id != current.id || s.pixels_per_point != pixels_per_point) {
        // A density change alone keeps the image, its texture and the scroll.
        if (s.zone_id != current.id) {
            change_zone(s, *gui, *sources.asset_server, entry);
            s.zone_id = current.id;
            // Resetting the position makes the player count as moved once the new image is there,
            // which centres the map on them.
            s.last_player_position = engine::Vec2{0.0f};
        }
        const std::string name = entry != nullptr ? std::string(entry->name) : std::string("???");
        s.zone_name_galley = generate_text_galley(*gui, name, zone_name_width);
        s.zone_name_galley_expanded = generate_text_galley(*gui, name, zone_name_width_expanded);
        s.pixels_per_point = pixels_per_point;
    }
    // A zone file whose grid gives no usable block size cannot place anything on its map: the map
    // stays hidden there.
    const float block_size = zone->block_size();
    // Tried in each frame until the image has loaded, then not again for this zone. The first
    // comparison also rejects a block size that is not a number, the second an infinite one.
    if (!s.minimap_image_size && block_size > 0.0f && std::isfinite(block_size)) {
        if (const engine::Image* image = sources.images->get(s.minimap_image)) {
            s.minimap_image_size = engine::Vec2{static_cast<float>(image->width), static_cast<float>(image->height)};
            if (entry != nullptr) {
                s.geometry = MinimapGeometry::of(block_size, entry->minimap_start_x, entry->minimap_start_y);
            }
        }
    }

    auto player = sources.players.single();
    std::optional<engine::Vec3> player_position;
    const vosk_game_common::Team* team = nullptr;
    const PartyInfo* party = nullptr;
    bool player_moved = false;
    if (player) {
        const auto& [position, player_team, player_party] = *player;
        player_position = position.position;
        team = &player_team;
        party = player_party;
        const engine::Vec2 flat{position.position.x, position.position.y};
        // The position is recorded only once the image size is known. Recorded earlier, the
        // movement would be used up while the map is hidden, and the map would not centre when it
        // appears.
        if (s.minimap_image_size && flat != s.last_player_position) {
            s.last_player_position = flat;
            player_moved = true;
        }
    }

    const engine::Vec2 size = content_size(*dialog, s.is_expanded);
    dialog->width = size.x; // the window's copy takes the current pane's size
    dialog->height = size.y;
    // Hidden while the image is loading as well as when minimised; the dialog and the zone name
    // are still drawn then.
    const bool map_hidden = !s.minimap_image_size || s.is_minimised;

    // In order: expand, back to normal size, and the hide buttons of the expanded and the normal
    // pane. The click handling at the end uses the same indices.
    std::array<std::optional<engine::Response>, 4> clicks;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.visible = {{normal_pane, !s.is_expanded},
                        {expanded_pane, s.is_expanded},
                        {map_widget_expanded, !s.is_minimised},
                        {map_widget_normal, !s.is_minimised}};
    bindings.response = {{expand_button, &clicks[0]},
                         {normal_size_button, &clicks[1]},
                         {hide_button_expanded, &clicks[2]},
                         {hide_button_normal, &clicks[3]}};

    (void)engine::begin_area(*gui, s.window.area(size, gui->screen_size()));
    const engine::Vec2 c = engine::area_origin(*gui);
    // The view leaves 21 points at the top and 1 on each other side: a pane of 200 by 220 has a
    // view of 198 by 198.
    const engine::Vec2 view_origin = c + engine::Vec2{1.0f, 21.0f};
    const engine::Vec2 view_size{size.x - 2.0f, size.y - 22.0f};
    const engine::Rect view = engine::Rect::from_min_size(view_origin, view_size);
    if (!map_hidden) {
        const engine::Response drag = engine::reserve(*gui, "map_view", view, engine::Sense::ClickAndDrag);
        // Dragging takes precedence over centring, so a walking player does not pull the map away
        // from the pointer. After the drag the map stays put until the player moves again.
        if (drag.dragged) {
            const ImVec2 delta = ImGui::GetIO().MouseDelta;
            // Subtracted so that the map follows the pointer: 5 points to the right turn a scroll
            // of 100 into 95.
            s.scroll -= engine::Vec2{delta.x, delta.y};
        } else if (player_moved && player_position) {
            // Puts the player in the middle of the view: image pixel (300, 200) in a view of 100
            // by 80 gives a scroll of (250, 160).
            s.scroll = s.geometry.image_pixel({player_position->x, player_position->y}) - view_size * 0.5f;
        }
        // Dragging and centring both pass through the clamp, and so does an unchanged scroll, as
        // the view's size changes with the pane.
        s.scroll = clamp_minimap_scroll(s.scroll, *s.minimap_image_size, view_size);
        // The visible part as fractions of the image: a scroll of 256 and a view of 128 on a width
        // of 1024 give 0.25 to 0.375.
        const engine::UvRect uv{s.scroll / *s.minimap_image_size, (s.scroll + view_size) / *s.minimap_image_size};
        engine::Painter(*gui).image(s.minimap_texture_id, view, uv);
    }
    // Drawn between the image and the markers, so the dialog lies over the map and the markers
    // over the dialog.
    dialog->draw(*gui, bindings, [](engine::GuiContext&, DataBindings&) {});
    const engine::Galley* name = s.is_expanded ? (s.zone_name_galley_expanded ? &*s.zone_name_galley_expanded : nullptr)
                                               : (s.zone_name_galley ? &*s.zone_name_galley : nullptr);
    if (name != nullptr) {
        const float width = s.is_expanded ? zone_name_width_expanded : zone_name_width;
        paint_centred(*gui, *name,
                      engine::Rect::from_min_size(c + engine::Vec2{5.0f, 2.0f}, engine::Vec2{width, name_row_height}));
    }
    if (!map_hidden) {
        // Built only after the scroll is final.
        const Frame f{view_origin, view_size, view, s.scroll, s.geometry};
        paint_other_players(*gui, f, *ui, sources.other_players, team, party);
        paint_npcs(*gui, f, *ui, *zone, data != nullptr ? data->npc_database.get() : nullptr);
        if (player_position) {
            if (const auto arrow = ui->get_sheet_image(UiSpriteSheetType::MinimapArrow)) {
                const engine::Vec2 centre = f.on_screen({player_position->x, player_position->y});
                const engine::Vec2 arrow_size{arrow->width, arrow->height};
                // The test uses the unturned image's rectangle, whatever the angle.
                if (inside(view, centre - arrow_size * 0.5f, arrow_size)) {
                    paint_arrow(*gui, *arrow, centre, angle);
                }
            }
        }
        // A strip 17 points high along the bottom edge, painted after the markers and so over
        // those that reach into it.
        const engine::Rect bar{{c.x + 1.0f, c.y + size.y - bar_height}, {c.x + size.x - 1.0f, c.y + size.y}};
        engine::Painter(*gui).rect_filled(bar, bar_fill);
        if (player_position) {
            engine::LayoutJob job;
            job.append(minimap_coordinates(*player_position),
                       engine::TextFormat{engine::FontFamily::proportional(), ImGui::GetFontSize(),
                                          engine::Color32::white(), false});
            paint_centred(*gui, engine::layout_text(*gui, std::move(job)),
                          engine::Rect{bar.min + 2.0f, bar.max - 2.0f});
        }
    }
    // Closes the area on the one path that opened it; the code since `begin_area` must not return
    // early.
    engine::end_area(*gui);

    if (engine::clicked(clicks[0])) {
        s.is_expanded = true;
    }
    if (engine::clicked(clicks[1])) {
        s.is_expanded = false;
    }
    if (engine::clicked(clicks[2])) {
        s.is_minimised = !s.is_minimised;
        // Leaves at once so that the two hide buttons cannot toggle twice in one frame and cancel
        // each other.
        return;
    }
    if (engine::clicked(clicks[3])) {
        s.is_minimised = !s.is_minimised;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_minimap_system)
