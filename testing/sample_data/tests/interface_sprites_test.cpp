/*
 * Checks the painted interface sprites against the dialog layouts that use them. The sheet tests
 * build the small tree, read the sprite sheet and its name table back with the game's readers, and
 * compare them with the sprite names and sizes gathered recursively from the layouts. The painting
 * tests call the painter directly and judge pixels, so they need no tree. The last test works on
 * layout numbers alone, with no sprite drawn.
 */
#include "testing/sample_data/interface_sprites.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testing/sample_data/dialog_files.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-file-readers/src/id.hpp"
#include "vosk-file-readers/src/tsi.hpp"

namespace {

using namespace vosk_testing_sample_data;

// Parses one file of the tree with reader type T and moves the result out. The path must match a
// key of the tree exactly, since at() throws for an unknown one.
template <class T>
T read_file(const SampleDataTree& tree, const std::string& path) {
    vosk_file_readers::VoskFileReader reader(tree.files.at(path));
    auto file = T::read(reader, {});
    EXPECT_TRUE(file) << path;
    return std::move(*file);
}

// Every sprite name of module 0 in a layout, with the sizes of the widgets naming it.
void named_sprites(const vosk_testing_files::LayoutElement& element,
                   std::map<std::string, std::set<std::pair<int, int>>>& out) {
    // A widget without a WIDTH or HEIGHT stays at 0 here; the size comparison later raises 0 to 1.
    int width = 0;
    int height = 0;
    // The size is read in a pass of its own because a GID attribute may stand before WIDTH or
    // HEIGHT; with a single pass such a sprite would be filed under 0 by 0.
    for (const auto& [key, value] : element.attributes) {
        width = key == "WIDTH" ? std::stoi(value) : width;
        height = key == "HEIGHT" ? std::stoi(value) : height;
    }
    for (const auto& [key, value] : element.attributes) {
        // The suffix match takes in attributes such as GID itself and longer keys ending in it, so
        // one widget can name several sprites, all filed at that widget's size.
        if (key.ends_with("GID") && is_window_sprite(value)) {
            out[value].insert({width, height});
        }
    }
    // Children add to the same map, so a sprite used at different depths or in several windows
    // collects all its sizes under one name.
    for (const auto& child : element.children) {
        named_sprites(child, out);
    }
}

TEST(InterfaceSprites, every_window_sprite_a_layout_names_is_on_the_sheet_at_the_widgets_size) {
    const SampleDataTree tree = build_sample_data(SampleSize::Small);
    const auto tsi = read_file<vosk_file_readers::TsiFile>(tree, "3DDATA/CONTROL/RES/UI.TSI");
    const auto names = read_file<vosk_file_readers::IdFile>(tree, "3DDATA/CONTROL/XML/UI_STRID.ID");
    std::map<std::string, std::set<std::pair<int, int>>> wanted;
    for (const auto& [file, layout] : dialog_layouts()) {
        named_sprites(layout, wanted);
    }
    // Guards against an empty pass: if the layouts yielded hardly any names, the loops below would
    // check next to nothing and still succeed.
    ASSERT_GT(wanted.size(), 150u);
    for (const auto& [name, sizes] : wanted) {
        const auto found = names.ids.find(name);
        ASSERT_NE(found, names.ids.end()) << name;
        const auto& sprite = tsi.sprites.at(static_cast<std::size_t>(found->second));
        // The sprite's edges are inclusive, hence the + 1: left 10 and right 41 give a width of
        // 32. The lower bound of 1 matches the one applied to the widget sizes below.
        const std::pair<int, int> size{std::max(1, sprite.right - sprite.left + 1),
                                       std::max(1, sprite.bottom - sprite.top + 1)};
        // The sprite has one size, so a name with two different sizes in its set fails for at
        // least one of them, unless they differ only as 0 and 1.
        for (const auto& [w, h] : sizes) {
            EXPECT_EQ(size, std::pair(std::max(w, 1), std::max(h, 1))) << name << " is named by widgets of two sizes";
        }
        const auto& texture = tsi.textures.at(static_cast<std::size_t>(sprite.texture_id)).filename;
        EXPECT_TRUE(tree.files.contains("3DDATA/CONTROL/RES/" + texture)) << texture;
    }
    // The sprites of one texture do not overlap.
    std::set<std::int32_t> indices; // names may share a sprite that looks the same
    // Only names that a layout asks for take part. The set matters because a sprite compared with
    // itself would count as overlapping, so an index shared by two names must appear once.
    for (const auto& [name, index] : names.ids) {
        if (wanted.contains(name)) {
            indices.insert(index);
        }
    }
    std::map<std::int16_t, std::vector<const vosk_file_readers::TsiSprite*>> by_texture;
    for (const std::int32_t index : indices) {
        const auto& sprite = tsi.sprites.at(static_cast<std::size_t>(index));
        // The pointers refer into tsi.sprites, which is const and outlives the map.
        by_texture[sprite.texture_id].push_back(&sprite);
    }
    for (const auto& [texture, sprites] : by_texture) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            for (std::size_t j = i + 1; j < sprites.size(); ++j) {
                const auto& a = *sprites[i];
                const auto& b = *sprites[j];
                // Two rectangles are apart when one ends before the other begins on either axis.
                // With inclusive edges the comparison is strict: right 9 and left 10 are apart,
                // right 9 and left 9 share a column.
                const bool apart = a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
                EXPECT_TRUE(apart) << a.name << " and " << b.name;
            }
        }
    }
}

// The expected captions fix the rules: the state suffix is dropped once, so CHAT_BTN_DOWN_NORMAL
// keeps "Down"; underscores become spaces; small words such as "at" and "the" stay lower case;
// CLOSE becomes a multiplication sign; a button with nothing between BTN and its state has no
// caption.
TEST(InterfaceSprites, names_say_their_caption) {
    const std::pair<const char*, const char*> cases[] = {
        {"LOGIN_BTN_LOGIN_NORMAL", "Login"},
        {"MSGBOX_BTN_OK_DISABLE", "OK"},
        {"EXIT_BTN_SELECT_CHARACTER_OVER", "Select Character"},
        {"RESPAWN_BAR_REVIVE_AT_THE_SAVE_POINT", "Revive at the Save Point"},
        {"SKILLS_TAB_BASIC_DOWN", "Basic"},
        {"ITEMS_BTN_CLOSE_NORMAL", "\u00D7"},
        {"NINPUT_BTN_7_NORMAL", "7"},
        {"SKILLS_BTN_NORMAL", ""},
        {"CHAT_BTN_DOWN_NORMAL", "Down"},
        {"LOGIN_WELL", ""},
    };
    for (const auto& [name, caption] : cases) {
        EXPECT_EQ(sprite_caption(name), caption) << name;
    }
    EXPECT_TRUE(is_window_sprite("LOGIN_BG_LOGIN"));
    EXPECT_FALSE(is_window_sprite("UI_12"));
    EXPECT_FALSE(is_window_sprite("UI09_BTN_PLUS_NORMAL")) << "a HUD sprite";
    // LOGIN also begins an accepted name above, so the window prefix alone does not make a window
    // sprite.
    EXPECT_FALSE(is_window_sprite("LOGIN_FOO"));
}

// Pixels of the middle third that are much darker than the button face: the caption.
int caption_pixels(const Canvas& c) {
    int n = 0;
    // The rows cover the middle third but the columns the middle half, which leaves out the
    // border. For 120 by 32 that is rows 10 to 20 and columns 30 to 89, 660 pixels in all.
    for (std::uint32_t y = c.height / 3; y < 2 * c.height / 3; ++y) {
        for (std::uint32_t x = c.width / 4; x < 3 * c.width / 4; ++x) {
            const auto* p = c.rgba.data() + (static_cast<std::size_t>(y) * c.width + x) * 4;
            // The three colour channels add up to at most 765; a sum below 250 counts as dark.
            // Alpha is ignored.
            n += p[0] + p[1] + p[2] < 250 ? 1 : 0;
        }
    }
    return n;
}

TEST(InterfaceSprites, buttons_carry_their_caption_in_every_state_and_the_states_differ) {
    // The blank button shows that the face and its shading hold no pixel dark enough to count, so
    // the counts further down come from the caption.
    const SpriteRequest blank{"SKILLS_BTN_NORMAL", 96, 22};
    EXPECT_EQ(caption_pixels(paint_window_sprite(blank)), 0) << "a button its window captions";
    std::set<vosk_testing_files::Bytes> looks;
    for (const char* state : {"NORMAL", "OVER", "DOWN", "DISABLE"}) {
        const Canvas c = paint_window_sprite({std::string("SELECT_BTN_PLAY_") + state, 120, 32});
        ASSERT_EQ(c.rgba.size(), 120u * 32u * 4u);
        EXPECT_GT(caption_pixels(c), 20) << state;
        // Whole pixel buffers go into the set, so two states that look the same would collapse
        // into one entry and leave fewer than four.
        looks.insert(c.rgba);
    }
    EXPECT_EQ(looks.size(), 4u);
}

TEST(InterfaceSprites, a_window_background_has_a_frame_and_a_title_bar) {
    const Canvas bg = paint_window_sprite({"LOGIN_BG_LOGIN", 300, 200});
    // Pixels lie row by row, four bytes each, so (10, 5) in a 300 wide canvas starts at byte (5 *
    // 300 + 10) * 4 = 6040.
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        const auto* p = bg.rgba.data() + (static_cast<std::size_t>(y) * bg.width + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // The plain interior at (10, 100) is the reference: the first sample differs from it only in
    // column, the second only in row.
    EXPECT_NE(at(0, 100), at(10, 100)) << "the frame";
    EXPECT_NE(at(10, 5), at(10, 100)) << "the title bar";
    EXPECT_EQ(at(150, 100)[3], 255);
}

// The edit boxes of the windows a player types in hold 16 characters, on a well at least as wide.
TEST(InterfaceSprites, edit_boxes_take_a_name_of_sixteen_characters_on_a_well_behind_them) {
    for (const auto& [file, layout] : dialog_layouts()) {
        if (file != "DLGLOGIN.XML" && file != "DLGCREATEAVATAR.XML" && file != "DLGORGANIZECLAN.XML") {
            continue;
        }
        std::vector<std::array<float, 4>> wells;
        std::vector<std::array<float, 5>> boxes;
        // Only direct children of the layout are looked at; an edit box nested deeper would not be
        // found.
        for (const auto& widget : layout.children) {
            // A missing attribute reads as an empty string, on which std::stof throws, so each
            // direct child needs X, Y, WIDTH and HEIGHT, and an edit box CHARWIDTH too.
            std::map<std::string, std::string> a(widget.attributes.begin(), widget.attributes.end());
            const std::array<float, 4> rect{std::stof(a["X"]), std::stof(a["Y"]), std::stof(a["WIDTH"]),
                                            std::stof(a["HEIGHT"])};
            if (widget.name == "IMAGE" && a["GID"].ends_with("_WELL")) {
                wells.push_back(rect);
            } else if (widget.name == "EDITBOX") {
                boxes.push_back({rect[0], rect[1], rect[2], rect[3], std::stof(a["CHARWIDTH"])});
            }
        }
        ASSERT_FALSE(boxes.empty()) << file;
        for (const auto& box : boxes) {
            // Element 4 is the character width: at 7 pixels a character the box must be at least
            // 112 wide.
            EXPECT_GE(box[2], 16.0f * box[4]) << file;
            // One well has to enclose the box on all four sides; equal edges are accepted, and two
            // wells that cover it only together are not.
            const bool behind = std::ranges::any_of(wells, [&](const auto& w) {
                return w[0] <= box[0] && w[1] <= box[1] && w[0] + w[2] >= box[0] + box[2] &&
                       w[1] + w[3] >= box[1] + box[3];
            });
            EXPECT_TRUE(behind) << file << ": the edit box at " << box[0] << ", " << box[1];
        }
    }
}

} // namespace
