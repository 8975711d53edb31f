#include "testing/sample_data/ui_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "testing/files/cursor_executable_writer.hpp"
#include "testing/files/id_writer.hpp"
#include "testing/files/tsi_writer.hpp"
#include "testing/sample_data/canvas.hpp"
#include "testing/sample_data/dialog_files.hpp"
#include "testing/sample_data/image_files.hpp"
#include "testing/sample_data/interface_sprites.hpp"

namespace vosk_testing_sample_data {

namespace {

using vosk_file_readers::IdFile;
using vosk_file_readers::TsiFile;
using vosk_file_readers::TsiSprite;
using vosk_testing_files::Bytes;

constexpr std::uint32_t texture_side = 256;
constexpr const char* res = "3DDATA/CONTROL/RES/";

// How a sheet's grid cells are painted.
enum class CellLook : std::uint8_t {
    Tile,   // a bevelled tile of the sheet's colour with its sprite number
    Icon,   // a shape of its own colour and its number (items, skills, states, gems)
    Emblem, // a clan mark's background or centre figure
    Ring,   // the target marker
};

struct SheetPlan {
    const char* tsi;
    const char* id; // nullptr: no name list
    const char* texture_stem;
    std::uint32_t textures;
    std::uint32_t cell; // sprites are a grid of square cells on each texture
    std::uint32_t per_texture;
    vosk_testing_files::Rgba8 colour;
    CellLook look;
};

constexpr SheetPlan sheets[] = {
    {"UI.TSI", "3DDATA/CONTROL/XML/UI_STRID.ID", "UI", 2, 32, 24, {200, 180, 120, 255}, CellLook::Tile},
    {"EXUI.TSI", "3DDATA/CONTROL/XML/EXUI_STRID.ID", "EXUI", 1, 32, 16, {120, 160, 220, 255}, CellLook::Tile},
    {"ITEM1.TSI", nullptr, "ITEM", 2, 40, 36, {150, 110, 70, 255}, CellLook::Icon},
    {"SKILLICON.TSI", nullptr, "SKILLICON", 1, 40, 36, {90, 160, 90, 255}, CellLook::Icon},
    {"STATEICON.TSI", nullptr, "STATEICON", 2, 20, 64, {200, 90, 90, 255}, CellLook::Icon},
    {"SOKETJAM.TSI", nullptr, "SOKETJAM", 1, 32, 16, {160, 90, 200, 255}, CellLook::Icon},
    {"CLANBACK.TSI", nullptr, "CLANBACK", 1, 64, 8, {60, 60, 120, 255}, CellLook::Emblem},
    {"CLANCENTER.TSI", nullptr, "CLANCENTER", 1, 64, 8, {220, 220, 60, 255}, CellLook::Emblem},
    {"TARGETMARK.TSI", nullptr, "TARGETMARK", 1, 20, 4, {255, 60, 60, 200}, CellLook::Ring},
};

// A colour of hue `turn` (0 to 1) at the given value, fully saturated but for `grey`.
Rgba8 hue(float turn, float value, float grey = 0.25f) {
    const float h = (turn - std::floor(turn)) * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    const std::array<std::array<float, 3>, 6> sextants = {
        {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}}};
    const auto& rgb = sextants[static_cast<std::size_t>(h) % 6];
    const auto channel = [&](float c) {
        return static_cast<std::uint8_t>(std::lround(255.0f * value * (grey + (1.0f - grey) * c)));
    };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), 255};
}

// Cell `n` of a sheet, `side` pixels square, so that neighbouring cells differ in colour, shape and
// number.
Canvas paint_cell(const SheetPlan& plan, std::uint32_t n) {
    const auto side = static_cast<int>(plan.cell);
    const float middle = static_cast<float>(side) / 2.0f;
    Canvas c(plan.cell, plan.cell);
    const std::string number = fmt::format("{}", n);
    switch (plan.look) {
    case CellLook::Tile: {
        const Rgba8 base = plan.colour;
        c.gradient(0, 0, side, side, base,
                   {static_cast<std::uint8_t>(base[0] * 3 / 4), static_cast<std::uint8_t>(base[1] * 3 / 4),
                    static_cast<std::uint8_t>(base[2] * 3 / 4), 255});
        c.frame(0, 0, side, side, {250, 240, 210, 255}, {70, 60, 40, 255});
        c.text(number, middle, middle, 12.0f, {40, 30, 20, 255}, true);
        break;
    }
    case CellLook::Icon: {
        // The sheet's colour with a badge of the cell's own colour and shape in the top-left corner
        // and its number in the bottom-right one; the middle keeps the sheet's colour.
        c.fill(0, 0, side, side, plan.colour);
        c.frame(0, 0, side, side, {235, 225, 200, 255}, {40, 30, 20, 255});
        const Rgba8 shade = hue(static_cast<float>(n) * 0.137f, 0.9f);
        if (side < 24) {
            // A corner mark: the rest keeps the sheet's colour.
            for (int y = 1; y < side / 3; ++y) {
                c.fill(1, y, side / 3 - y, 1, shade);
            }
            break;
        }
        const float at = static_cast<float>(side) * 0.2f;
        const float r = static_cast<float>(side) * 0.12f;
        switch (n % 3) {
        case 0:
            c.disc(at, at, r, shade);
            break;
        case 1:
            c.fill(static_cast<int>(at - r), static_cast<int>(at - r), static_cast<int>(2 * r), static_cast<int>(2 * r),
                   shade);
            break;
        default:
            for (int y = static_cast<int>(at - r); y < static_cast<int>(at + r); ++y) {
                const int half = static_cast<int>(r - std::fabs(static_cast<float>(y) + 0.5f - at));
                c.fill(static_cast<int>(at) - half, y, 2 * half, 1, shade);
            }
            break;
        }
        const float number_at = static_cast<float>(side) * 0.78f;
        c.text(number, number_at, number_at, static_cast<float>(side) * 0.22f, {40, 26, 12, 255}, true);
        break;
    }
    case CellLook::Emblem:
        c.disc(middle, middle, middle - 2.0f, hue(static_cast<float>(n) * 0.19f + 0.6f, 0.8f));
        c.disc(middle, middle, middle * 0.45f, plan.colour);
        break;
    case CellLook::Ring:
        c.disc(middle, middle, middle - 2.0f, plan.colour);
        c.disc(middle, middle, middle - 8.0f, {0, 0, 0, 0});
        for (std::size_t i = 0; i < c.rgba.size(); i += 4) {
            if (c.rgba[i + 3] < 128) {
                c.rgba[i + 3] = 0;
            }
        }
        break;
    }
    return c;
}

void add_hud_sprites(SampleDataTree& tree, TsiFile& tsi, IdFile& names);

// The window sprites the generated layouts name, tallest first in rows on textures 1024 wide
// ("UI_WINDOWS01.DDS", …), each texture as high as its rows rounded up to a power of two (so that
// texel centres are exact in texture coordinates). A button's blinking state looks as it does
// hovered: its name shares the hovered sprite.
void add_window_sprites(SampleDataTree& tree, TsiFile& tsi, IdFile& names) {
    constexpr int sheet_width = 1024;
    constexpr int sheet_height = 1024;
    auto requests = window_sprite_requests(dialog_layouts());
    std::vector<std::pair<std::string, std::string>> aliases; // blinking name, hovered name
    std::erase_if(requests, [&](const SpriteRequest& r) {
        if (!r.name.ends_with("_BLINK")) {
            return false;
        }
        const std::string over = r.name.substr(0, r.name.size() - 5) + "OVER";
        const bool shared = std::ranges::any_of(requests, [&](const SpriteRequest& o) {
            return o.name == over && o.width == r.width && o.height == r.height;
        });
        if (shared) {
            aliases.emplace_back(r.name, over);
        }
        return shared;
    });
    std::stable_sort(requests.begin(), requests.end(),
                     [](const SpriteRequest& a, const SpriteRequest& b) { return a.height > b.height; });
    struct Placed {
        Canvas canvas;
        int left, top;
    };
    std::vector<std::vector<Placed>> textures(1);
    std::vector<int> heights(1, 0);
    int x = 0;
    int y = 0;
    int row_height = 0;
    for (const SpriteRequest& request : requests) {
        const auto w = static_cast<int>(request.width);
        const auto h = static_cast<int>(request.height);
        if (x + w > sheet_width) {
            x = 0;
            y += row_height;
            row_height = 0;
        }
        if (y + h > sheet_height) {
            textures.emplace_back();
            heights.push_back(0);
            x = 0;
            y = 0;
            row_height = 0;
        }
        const auto texture = static_cast<std::int16_t>(tsi.textures.size() + textures.size() - 1);
        names.ids.emplace(request.name, static_cast<std::int32_t>(tsi.sprites.size()));
        tsi.sprites.push_back(TsiSprite{request.name, x, y, x + w - 1, y + h - 1, texture});
        textures.back().push_back({paint_window_sprite(request), x, y});
        heights.back() = std::max(heights.back(), y + h);
        row_height = std::max(row_height, h);
        x += w;
    }
    for (std::size_t t = 0; t < textures.size(); ++t) {
        const std::string file = fmt::format("UI_WINDOWS{:02}.DDS", t + 1);
        tsi.textures.push_back({file});
        std::uint32_t side = 4;
        while (side < static_cast<std::uint32_t>(heights[t])) {
            side *= 2;
        }
        Canvas sheet(sheet_width, side);
        for (const Placed& placed : textures[t]) {
            sheet.paste(placed.canvas, placed.left, placed.top);
        }
        tree.files[std::string(res) + file] = canvas_dds(sheet);
    }
    for (const auto& [blink, over] : aliases) {
        names.ids.emplace(blink, names.ids.at(over));
    }
}

// The conversation window's body: six pieces 350 wide on a paper-coloured texture of their own,
// after the grid sprites of the interface sheet.
struct NamedSprite {
    const char* name;
    std::int32_t height;
};
constexpr NamedSprite conversation_sprites[] = {
    {"UI13_NPC_SCRIPT_IMAGE_TOP", 40},  {"UI13_NPC_SCRIPT_IMAGE_MIDDLE", 20},  {"UI13_NPC_SCRIPT_IMAGE_BOTTOM", 20},
    {"UI13_NPC_SCRIPT_ANSWER_TOP", 20}, {"UI13_NPC_SCRIPT_ANSWER_MIDDLE", 20}, {"UI13_NPC_SCRIPT_ANSWER_BOTTOM", 30},
};

void add_conversation_sprites(SampleDataTree& tree, TsiFile& tsi, IdFile& names) {
    const auto texture = static_cast<std::int16_t>(tsi.textures.size());
    tsi.textures.push_back({"UI_NPC_SCRIPT.DDS"});
    tree.files[std::string(res) + "UI_NPC_SCRIPT.DDS"] = sample_dds(512, {235, 225, 200, 255});
    std::int32_t top = 0;
    for (const NamedSprite& sprite : conversation_sprites) {
        names.ids.emplace(sprite.name, static_cast<std::int32_t>(tsi.sprites.size()));
        tsi.sprites.push_back(TsiSprite{sprite.name, 0, top, 349, top + sprite.height - 1, texture});
        top += sprite.height;
    }
}

// Cells left to right, top to bottom; with a name list each sprite is "<STEM>_<n>" and the list
// numbers them in sheet order.
void add_sheet(SampleDataTree& tree, const SheetPlan& plan) {
    TsiFile tsi;
    IdFile names;
    const std::uint32_t columns = texture_side / plan.cell;
    for (std::uint32_t t = 0; t < plan.textures; ++t) {
        const std::string texture = fmt::format("{}{:02}.DDS", plan.texture_stem, t + 1);
        tsi.textures.push_back({texture});
        Canvas canvas(texture_side, texture_side);
        for (std::uint32_t i = 0; i < plan.per_texture; ++i) {
            const auto left = static_cast<std::int32_t>((i % columns) * plan.cell);
            const auto top = static_cast<std::int32_t>((i / columns) * plan.cell);
            canvas.paste(paint_cell(plan, static_cast<std::uint32_t>(tsi.sprites.size())), left, top);
            const std::string name = plan.id ? fmt::format("{}_{}", plan.texture_stem, tsi.sprites.size()) : "";
            if (plan.id) {
                names.ids.emplace(name, static_cast<std::int32_t>(tsi.sprites.size()));
            }
            tsi.sprites.push_back(TsiSprite{name, left, top, left + static_cast<std::int32_t>(plan.cell) - 1,
                                            top + static_cast<std::int32_t>(plan.cell) - 1,
                                            static_cast<std::int16_t>(t)});
        }
        tree.files[std::string(res) + texture] = canvas_dds(canvas);
    }
    if (std::string_view(plan.tsi) == "UI.TSI") {
        add_hud_sprites(tree, tsi, names);
        add_conversation_sprites(tree, tsi, names);
        add_window_sprites(tree, tsi, names);
    }
    tree.files[std::string(res) + plan.tsi] = vosk_testing_files::write_tsi(tsi);
    if (plan.id) {
        tree.files[plan.id] = vosk_testing_files::write_id(names);
    }
}

// A 32 × 32 cursor: an outlined arrow head in the group's own colour, hotspot at its tip.
vosk_testing_files::CursorFixture sample_cursor(std::uint16_t group_id, std::uint16_t image_id) {
    vosk_testing_files::CursorFixture c{group_id, image_id, 32, 32, 1, 1, Bytes(32 * 32 * 4, 0)};
    const auto tint = static_cast<std::uint8_t>((group_id * 37) % 256);
    for (std::uint32_t y = 1; y < 24; ++y) {
        for (std::uint32_t x = 1; x <= y / 2 + 1; ++x) {
            std::uint8_t* p = c.rgba.data() + (y * 32 + x) * 4;
            const bool edge = x == 1 || x == y / 2 + 1 || y == 23;
            p[0] = edge ? 0 : 255;
            p[1] = edge ? 0 : tint;
            p[2] = edge ? 0 : static_cast<std::uint8_t>(255 - tint);
            p[3] = 255;
        }
    }
    return c;
}

// The named sprites the HUD paints by hand, each texture one colour so that a gauge's fill shows
// against its background: appended to the UI sheet after its grid, with their names in its list.
struct HudSprite {
    const char* name;
    std::int32_t left, top, width, height;
};

struct HudTexture {
    const char* file;
    vosk_testing_files::Rgba8 colour;
    std::vector<HudSprite> sprites;
};

void add_hud_sprites(SampleDataTree& tree, TsiFile& tsi, IdFile& names) {
    const std::vector<HudTexture> textures = {
        {"HUD01.DDS",
         {230, 214, 170, 255},
         {{"UI18_PARTYOPTION_TOP", 0, 0, 200, 22},
          {"UI18_PARTYOPTION_MIDDLE", 0, 22, 200, 30},
          {"UI18_PARTYOPTION_BOTTOM", 0, 52, 200, 34}}},
        {"HUD02.DDS", {40, 40, 40, 255}, {{"UI00_GUAGE_BACKGROUND", 0, 0, 160, 14}}},
        {"HUD03.DDS", {210, 40, 40, 255}, {{"UI00_GUAGE_RED", 0, 0, 160, 14}}},
        {"HUD04.DDS", {50, 90, 220, 255}, {{"UI00_GUAGE_BLUE", 0, 0, 160, 14}}},
        {"HUD05.DDS", {230, 200, 40, 255}, {{"UI00_GUAGE_YELLOW", 0, 0, 160, 14}}},
        {"HUD06.DDS", {60, 220, 90, 255}, {{"ID_MINIMAP_PARTYMEMBER", 0, 0, 8, 8}}},
        {"HUD07.DDS", {245, 245, 245, 255}, {{"ID_OTHER_AVATAR", 0, 0, 8, 8}}},
        {"HUD08.DDS",
         {30, 30, 30, 255},
         {{"UI18_GUAGE_HP_BASE", 0, 0, 119, 9}, {"UI18_GUAGE_PARTYLEVEL_BASE", 0, 9, 111, 9}}},
        {"HUD09.DDS", {220, 50, 50, 255}, {{"UI18_GUAGE_HP", 0, 0, 119, 9}}},
        {"HUD10.DDS", {80, 200, 230, 255}, {{"UI18_GUAGE_PARTYLEVEL", 0, 0, 111, 9}}},
        {"HUD11.DDS",
         {70, 200, 70, 255},
         {{"UI09_BTN_PLUS_NORMAL", 0, 0, 17, 17},
          {"UI09_BTN_PLUS_OVER", 17, 0, 17, 17},
          {"UI09_BTN_PLUS_DOWN", 34, 0, 17, 17}}},
        {"HUD12.DDS", {120, 120, 120, 255}, {{"UI09_BTN_PLUS_DISABLE", 0, 0, 17, 17}}},
        {"HUD13.DDS",
         {250, 250, 250, 255},
         {{"UI21_NUMBER_1", 0, 0, 16, 16},
          {"UI21_NUMBER_2", 16, 0, 16, 16},
          {"UI21_NUMBER_3", 32, 0, 16, 16},
          {"UI21_NUMBER_4", 48, 0, 16, 16}}},
        // A character's name-tag gauge, and the mark beside a selected target's name.
        {"HUD14.DDS", {40, 40, 40, 255}, {{"UI00_GUAGE_BG_AVATAR", 0, 0, 60, 6}}},
        {"HUD15.DDS", {210, 40, 40, 255}, {{"UI00_GUAGE_RED_AVATAR", 0, 0, 60, 6}}},
        {"HUD16.DDS", {0, 0, 0, 0}, {{"UI00_TARGETMARK", 0, 0, 12, 12}}},
    };
    for (const HudTexture& texture : textures) {
        const auto index = static_cast<std::int16_t>(tsi.textures.size());
        tsi.textures.push_back({texture.file});
        // As small as its sprites allow, in powers of two.
        std::uint32_t width = 4;
        std::uint32_t height = 4;
        for (const HudSprite& s : texture.sprites) {
            while (width < static_cast<std::uint32_t>(s.left + s.width)) {
                width *= 2;
            }
            while (height < static_cast<std::uint32_t>(s.top + s.height)) {
                height *= 2;
            }
        }
        Canvas canvas(width, height, texture.colour);
        for (const HudSprite& s : texture.sprites) {
            // Gauge backgrounds are framed, so that an empty gauge still shows where it ends.
            if (std::string_view(s.name).find("GUAGE") != std::string_view::npos &&
                (std::string_view(s.name).ends_with("BACKGROUND") || std::string_view(s.name).ends_with("BASE"))) {
                canvas.frame(s.left, s.top, s.width, s.height, {176, 164, 132, 255}, {176, 164, 132, 255});
            }
            if (std::string_view(s.name) == "UI00_TARGETMARK") {
                const float r = static_cast<float>(s.width) / 2.0f;
                canvas.disc(static_cast<float>(s.left) + r, static_cast<float>(s.top) + r, r - 1.0f,
                            {255, 220, 60, 255});
            }
        }
        tree.files[std::string(res) + texture.file] = canvas_dds(canvas);
        for (const HudSprite& s : texture.sprites) {
            names.ids.emplace(s.name, static_cast<std::int32_t>(tsi.sprites.size()));
            tsi.sprites.push_back(TsiSprite{s.name, s.left, s.top, s.left + s.width - 1, s.top + s.height - 1, index});
        }
    }
}

} // namespace

std::vector<std::uint16_t> sample_cursor_group_ids() {
    return {190, 191, 192, 193, 194, 195, 196, 197, 199, 201, 203, 206};
}

void add_ui_files(SampleDataTree& tree) {
    for (const SheetPlan& plan : sheets) {
        add_sheet(tree, plan);
    }
    std::vector<vosk_testing_files::CursorFixture> cursors;
    std::uint16_t image_id = 1;
    for (const std::uint16_t id : sample_cursor_group_ids()) {
        cursors.push_back(sample_cursor(id, image_id++));
    }
    tree.files["drell.exe"] = vosk_testing_files::write_cursor_executable(cursors);
}

} // namespace vosk_testing_sample_data
