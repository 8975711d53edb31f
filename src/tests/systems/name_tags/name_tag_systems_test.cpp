/*
 * Tests name tags from the pure rules up to whole frames of a running app. The rule tests call the
 * colour, type, text, bar and ratio functions directly, and the texture tests check single pixels
 * of a bitmap built from a tiny hand-made atlas. The system tests share NameTagWorld, which runs
 * the tag system first and the colour, health and visibility systems after it. Their frame counts
 * matter: a new name is laid out in one frame and gets its texture and tag in the next, and a
 * rebuild requested through clear_all follows the same two steps. Tests change components or
 * resources between frames and then read the tag's root and its child parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/app/system_config.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "src/systems/name_tags/name_tag_rules.hpp"
#include "src/systems/name_tags/name_tag_system.hpp"
#include "src/systems/name_tags/name_tag_texture.hpp"
#include "src/systems/name_tags/name_tag_update_systems.hpp"
#include "src/systems/name_tags/name_tag_visibility_system.hpp"
#include "src/tests/systems/name_tags/name_tag_fixture.hpp"

namespace vosk_client {
namespace {

namespace vgc = vosk_game_common;
using engine::Color32;
using engine::Visibility;
using testing::NameTagOwner;

// Six digits and the terminating zero fill the 7 bytes exactly. Alpha is left out, so comparisons
// made through this text do not check it.
std::string hex(Color32 c) {
    char out[7];
    std::snprintf(out, sizeof out, "%02X%02X%02X", c.r, c.g, c.b);
    return out;
}

// Both ends of each inner band are listed, because the bounds are inclusive: −22 and −16 share a
// colour while −23 and −15 on either side have others. Moving one threshold by a single level
// makes a case fail.
TEST(NameTagRules, monster_colour_by_level_difference_at_every_band_edge) {
    struct Case {
        std::int64_t difference; // player level − monster level
        const char* colour;
    };
    const Case cases[] = {
        {-23, "E095FF"}, {-22, "FF88C8"}, {-16, "FF88C8"}, {-15, "FF716B"}, {-10, "FF716B"}, {-9, "FFA66B"},
        {-4, "FFA66B"},  {-3, "FFE47A"},  {3, "FFE47A"},   {4, "96FF7A"},   {8, "96FF7A"},   {9, "89F3FF"},
        {14, "89F3FF"},  {15, "CAF3FF"},  {21, "CAF3FF"},  {22, "D9D9D9"},  {90, "D9D9D9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(name_tag_level_color(c.difference)), c.colour) << c.difference;
    }
}

TEST(NameTagRules, name_colour_by_type_team_and_level) {
    const vgc::Team team_2{2}, team_5{5}, friendly{1};
    const vgc::Level level_10{10};
    const NameTagPlayer player{vgc::Team{2}, vgc::Level{14}};
    struct Case {
        const char* what;
        NameTagType type;
        const vgc::Team* team;
        const vgc::Level* level;
        std::optional<NameTagPlayer> player;
        const char* colour;
    };
    // With the level 14 player, the level 10 monster differs by 4 and the one without a level
    // counts as 1, so by 13. Without a player the difference is 1 − 1 = 0, the middle band. Team 1
    // comes before the level: the same level 10 monster is then green.
    const Case cases[] = {
        {"character in the player's team", NameTagType::Character, &team_2, nullptr, player, "FFFFFF"},
        {"character in another team", NameTagType::Character, &team_5, nullptr, player, "FF0000"},
        {"character without a team", NameTagType::Character, nullptr, nullptr, player, "FFFFFF"},
        {"character with a team, no player", NameTagType::Character, &team_2, nullptr, std::nullopt, "FF0000"},
        {"monster 4 below the player", NameTagType::Monster, &team_5, &level_10, player, "96FF7A"},
        {"monster without a level: level 1", NameTagType::Monster, &team_5, nullptr, player, "89F3FF"},
        {"monster, no player: both level 1", NameTagType::Monster, &team_5, nullptr, std::nullopt, "FFE47A"},
        {"monster in team 1", NameTagType::Monster, &friendly, &level_10, player, "00FF00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(name_tag_color(c.type, c.team, c.level, c.player)), c.colour) << c.what;
    }
}

// The checks run in order of strength: no NPC flag means a character whatever the team, then
// either the friendly team or a townsfolk record is enough for an NPC tag, and what remains is a
// monster. The last case shows that a missing team and a missing record are accepted and count as
// neither.
TEST(NameTagRules, tag_type_from_npc_team_and_townsfolk_record) {
    vosk_data::NpcData townsfolk;
    townsfolk.marker = name_tag_townsfolk_type_index;
    vosk_data::NpcData beast;
    beast.marker = 3;
    const vgc::Team friendly{1}, hostile{100};
    EXPECT_EQ(name_tag_type_of(false, &hostile, nullptr), NameTagType::Character);
    EXPECT_EQ(name_tag_type_of(true, &friendly, &beast), NameTagType::Npc);
    EXPECT_EQ(name_tag_type_of(true, &hostile, &townsfolk), NameTagType::Npc);
    EXPECT_EQ(name_tag_type_of(true, &hostile, &beast), NameTagType::Monster);
    EXPECT_EQ(name_tag_type_of(true, nullptr, nullptr), NameTagType::Monster);
}

TEST(NameTagRules, npc_names_split_at_the_first_bracket_and_line_breaks_become_spaces) {
    const auto titled =
        name_tag_sections(NameTagType::Npc, "  [Village Chief ]  Odrin ] the Old ", nullptr, nullptr, std::nullopt);
    // The size is asserted, not just expected, because the lines below index into the vector.
    ASSERT_EQ(titled.size(), 2u);
    // The title keeps its brackets, loses the spaces around it and the one before the closing
    // bracket, and ends in a line break that puts the name on a second line. The later bracket in
    // the name is plain text, as the split is at the first one.
    EXPECT_EQ(titled[0].text, "[Village Chief]\n");
    EXPECT_EQ(hex(titled[0].color), "FFCEAE");
    EXPECT_EQ(titled[1].text, "Odrin ] the Old");
    EXPECT_EQ(hex(titled[1].color), "E7FFAE");
    const auto plain = name_tag_sections(NameTagType::Npc, " Guard ", nullptr, nullptr, std::nullopt);
    ASSERT_EQ(plain.size(), 1u);
    // Without a title the text is not trimmed, so the spaces on both sides stay.
    EXPECT_EQ(plain[0].text, " Guard ");
    EXPECT_EQ(hex(plain[0].color), "00FF00");
    // A server name with line breaks would lay out to more lines than a tag holds.
    const auto broken = name_tag_sections(NameTagType::Character, "Ada\nLove\r\nlace", nullptr, nullptr, std::nullopt);
    ASSERT_EQ(broken.size(), 1u);
    // Each break character turns into one space, so the pair \r\n leaves two spaces.
    EXPECT_EQ(broken[0].text, "Ada Love  lace");
    const auto broken_npc = name_tag_sections(NameTagType::Npc, "[Smith\n] Bo\nran", nullptr, nullptr, std::nullopt);
    ASSERT_EQ(broken_npc.size(), 2u);
    // The break inside the title becomes a space first and is then trimmed like other spaces
    // before the bracket.
    EXPECT_EQ(broken_npc[0].text, "[Smith]\n");
    EXPECT_EQ(broken_npc[1].text, "Bo ran");
    // Channels are divided by 255: 51 / 255 = 0.2.
    EXPECT_EQ(name_tag_rect_color({255, 0, 51, 255}), engine::Vec4(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(NameTagRules, health_bar_shown_by_owner_type_party_and_gauge_setting) {
    // The questions below hold a pointer to this party, so it has to outlive them. Its two members
    // differ in what can match: one has entity id 21, the other only a character id.
    PartyInfo party;
    party.members.push_back(testing::online_member(21));
    party.members.push_back({vgc::PartyMemberInfoOffline{8, "Tam"}}); // character id 8, no entity
    struct Case {
        const char* what;
        NameTagBarQuestion q;
        bool default_shown;
        bool shown;
    };
    // Fills in a question about a health bar. The leading true separates it from a target mark,
    // for which the first two cases write false by hand.
    const auto bar = [&](bool player, NameTagType type, std::optional<std::size_t> id, bool gauge, bool with_party) {
        return NameTagBarQuestion{true,
                                  player,
                                  type,
                                  with_party ? &party : nullptr,
                                  id ? std::optional(vgc::ClientEntityId{*id}) : std::nullopt,
                                  gauge};
    };
    // Where the rule decides by itself, the default is set to the opposite of the expected result,
    // as for the party member: default false, shown true with the gauge on, and default true,
    // hidden with it off. An answer that merely passed the default on would fail there. Target
    // marks, monsters and NPCs do pass it on, so they expect the default back.
    const Case cases[] = {
        {"a target mark takes the default", {false, false, NameTagType::Character, &party, {}, true}, true, true},
        {"a target mark takes the default (hidden)",
         {false, false, NameTagType::Monster, nullptr, {}, true},
         false,
         false},
        {"the player's bar, default hidden", bar(true, NameTagType::Character, 1, false, false), false, true},
        {"a monster's bar, selected", bar(false, NameTagType::Monster, 3, true, false), true, true},
        {"a monster's bar, not selected", bar(false, NameTagType::Monster, 3, true, false), false, false},
        {"an NPC part takes the default", bar(false, NameTagType::Npc, 3, true, false), true, true},
        {"party member, gauge on", bar(false, NameTagType::Character, 21, true, true), false, true},
        {"party member, gauge off, selected", bar(false, NameTagType::Character, 21, false, true), true, false},
        {"offline member's id never matches", bar(false, NameTagType::Character, 8, true, true), true, false},
        {"stranger, selected", bar(false, NameTagType::Character, 30, true, true), true, false},
        {"no party", bar(false, NameTagType::Character, 21, true, false), true, false},
        {"owner without a client entity", bar(false, NameTagType::Character, std::nullopt, true, true), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(can_show_full_name_tag(c.q, c.default_shown), c.shown) << c.what;
    }
    // The second argument says whether the tag is the player's own. It wins over the settings:
    // with show_all false for every type, the player's tag is still shown and another character's
    // is not.
    const NameTagSettings settings; // characters and NPCs shown, monsters not
    EXPECT_TRUE(name_tag_shown_by_default(NameTagType::Character, false, settings));
    EXPECT_FALSE(name_tag_shown_by_default(NameTagType::Monster, false, settings));
    EXPECT_TRUE(name_tag_shown_by_default(NameTagType::Npc, false, settings));
    NameTagSettings none;
    none.show_all = {false, false, false};
    EXPECT_TRUE(name_tag_shown_by_default(NameTagType::Character, true, none)) << "the player's own tag";
    EXPECT_FALSE(name_tag_shown_by_default(NameTagType::Character, false, none));
}

TEST(NameTagRules, health_bar_ratio_at_zero_half_full_above_full_and_without_a_maximum) {
    struct Case {
        const char* what;
        std::int32_t hp;
        std::int32_t max;
        std::int32_t adjust;
        float ratio;
    };
    // The ratio is health over max_health plus its adjustment, held between 0 and 1. With 100 and
    // 200 the maximum is 300, so 150 gives 0.5; with 100 and −150 it is −50, which gives 0 and not
    // a negative width. In the last case the sum is 4,294,967,294, which a 32-bit addition would
    // overflow; done in a wider type it gives half again.
    const Case cases[] = {
        {"0", 0, 200, 0, 0.0f},
        {"half", 100, 200, 0, 0.5f},
        {"full", 200, 200, 0, 1.0f},
        {"above full is a full bar", 300, 200, 0, 1.0f},
        {"maximum 0", 50, 0, 0, 0.0f},
        {"negative maximum", 50, 100, -150, 0.0f},
        {"negative health", -5, 100, 0, 0.0f},
        {"the adjusted maximum counts", 150, 100, 200, 0.5f},
        {"sum beyond 32 bits", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::max(), 0.5f},
    };
    for (const Case& c : cases) {
        vgc::AbilityValues values;
        values.max_health = c.max;
        values.adjust.max_health = c.adjust;
        EXPECT_FLOAT_EQ(name_tag_healthbar_ratio(c.hp, values), c.ratio) << c.what;
    }
}

// One glyph row of a 2 × 2 opaque block: the rim grows around it, the rows keep their 8-pixel gap.
TEST(NameTagTexture, glyphs_copied_with_margin_and_an_outline_grown_from_alpha) {
    // A 4 × 4 atlas of 4-byte texels, clear except for an opaque white block in its top left
    // corner.
    std::vector<std::uint8_t> atlas_bytes(4 * 4 * 4, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = atlas_bytes.data() + (y * 4 + x) * 4;
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    const engine::FontAtlasPixels atlas{4, 4, atlas_bytes};
    // The glyph's values are its place in the row, its size, its corner in the atlas and its size
    // there. Place (1, 1) and size 2 end at (3, 3), the starting point of the numbers below.
    const std::vector<std::vector<NameTagGlyph>> rows{{NameTagGlyph{{1, 1}, {2, 2}, {0, 0}, {2, 2}}}};
    const NameTagBitmap bitmap = build_name_tag_bitmap(rows, atlas, 1.0f);
    // Rect [1, 1] to [3 + 8, 3 + 8]: content 11 × 11, texture 16 × 16.
    ASSERT_EQ(bitmap.line_rects.size(), 1u);
    EXPECT_EQ(bitmap.line_rects[0], engine::Vec4(1, 1, 11, 11));
    EXPECT_EQ(bitmap.content_size, engine::Vec2(11, 11));
    // Asserted because the pixel lookup below uses 16 as its row length; with another width it
    // would read the wrong texels or run past the buffer.
    ASSERT_EQ(bitmap.image.width, 16u);
    ASSERT_EQ(bitmap.image.height, 16u);
    // Returns a pointer to the texel's four bytes, so index 3 is its alpha.
    const auto px = [&](int x, int y) { return bitmap.image.mips[0].data() + (y * 16 + x) * 4; };
    // The block lands at (1 + 4, 1 + 4); white stays white.
    EXPECT_EQ(px(5, 5)[0], 255);
    EXPECT_EQ(px(6, 6)[1], 255);
    // Left of the block: one whole neighbour (255) → opaque black.
    EXPECT_EQ(px(4, 5)[0], 0);
    EXPECT_EQ(px(4, 5)[3], 255);
    // Two to the left: a(x + 2, y) halved, a(x + 1, y ± 1) = 0 → 127; far away stays clear.
    EXPECT_EQ(px(3, 5)[3], 127);
    EXPECT_EQ(px(9, 9)[3], 0);
    // The outline stops two pixels inside the content size.
    EXPECT_EQ(px(1, 1)[3], 0);

    // The line runs from 1 to 11 in the bitmap, so it is 10 × 10 on screen and starts at −5 to be
    // centred on the owner. The texture coordinates divide by the texture's side of 16, not by the
    // content's 11, since the image is larger than what is drawn in it.
    const auto rects = name_tag_line_rects(bitmap, {}, std::vector{engine::Vec4(1, 0, 0, 1)}, NameTagType::Monster);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].screen_offset, engine::Vec2(-5, 11 + 15 - 10));
    EXPECT_EQ(rects[0].screen_size, engine::Vec2(10, 10));
    EXPECT_EQ(rects[0].uv_min, engine::Vec2(1.0f / 16));
    EXPECT_EQ(rects[0].uv_max, engine::Vec2(11.0f / 16));
    EXPECT_EQ(rects[0].order, 2);
}

// A second row, 8 pixels lower, of a 2 × 2 block of coloured, half transparent texels: stored
// premultiplied, with the rim grown around it as around the first row.
TEST(NameTagTexture, a_coloured_second_row_is_premultiplied_and_outlined) {
    std::vector<std::uint8_t> atlas_bytes(4 * 4 * 4, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = atlas_bytes.data() + (y * 4 + x) * 4;
            // The left two columns are opaque white for the first row's glyph, the right two are
            // coloured with alpha 128 for the second row's.
            const bool white = x < 2;
            p[0] = white ? 255 : 200;
            p[1] = white ? 255 : 100;
            p[2] = white ? 255 : 50;
            p[3] = white ? 255 : 128;
        }
    }
    const engine::FontAtlasPixels atlas{4, 4, atlas_bytes};
    // Both glyphs have the same place within their own row, (1, 1), and differ in the atlas corner
    // they copy from. The 8 pixels between them come from the builder.
    const std::vector<std::vector<NameTagGlyph>> rows{{NameTagGlyph{{1, 1}, {2, 2}, {0, 0}, {2, 2}}},
                                                      {NameTagGlyph{{1, 1}, {2, 2}, {2, 0}, {2, 2}}}};
    const NameTagBitmap bitmap = build_name_tag_bitmap(rows, atlas, 1.0f);
    // One row needs 11 pixels of height, the second adds 8, which gives 19. That no longer fits a
    // side of 16, so the texture is 32 high while its width stays 16.
    ASSERT_EQ(bitmap.content_size, engine::Vec2(11, 19));
    ASSERT_EQ(bitmap.image.width, 16u);
    ASSERT_EQ(bitmap.image.height, 32u);
    const auto px = [&](int x, int y) { return bitmap.image.mips[0].data() + (y * 16 + x) * 4; };
    // The block lands at (5, 13): 200 × 128 / 255 and so on.
    EXPECT_EQ(px(5, 13)[0], 100);
    // 100 × 128 / 255 is 50.2, stored as 50; blue is 50 × 128 / 255 = 25.1, stored as 25.
    // Unmultiplied colours would show up here as 100 and 50.
    EXPECT_EQ(px(5, 13)[1], 50);
    EXPECT_EQ(px(6, 14)[2], 25);
    // Its rim: left of it one whole neighbour and two halves (128 + 64 + 64, at most 255); two below
    // it one half.
    EXPECT_EQ(px(4, 13)[3], 255);
    EXPECT_EQ(px(5, 16)[3], 64);
    // Between the rows, out of reach of both blocks, it stays clear.
    EXPECT_EQ(px(5, 10)[3], 0);
}

// ---- The systems in a world ----

struct NameTagWorld {
    engine::TestApp app;
    // Refers into app, so app has to be declared before it: members are initialised in the order
    // of their declaration.
    engine::World& w = app.world();

    NameTagWorld() {
        testing::add_name_tag_world(app);
        using engine::system;
        // The other three systems work on tags that this one makes, so each is ordered after it.
        // No order is set among the three.
        app.add_systems(engine::Update, system<&name_tag_system>());
        app.add_systems(engine::Update, system<&name_tag_update_color_system>().after(&name_tag_system));
        app.add_systems(engine::Update, system<&name_tag_update_healthbar_system>().after(&name_tag_system));
        app.add_systems(engine::Update, system<&name_tag_visibility_system>().after(&name_tag_system));
        // The cache starts without a scale: the first frame asks for a full clear, the second does it.
        step(2);
    }
    // An ASSERT leaves only the function it stands in. A failed frame therefore ends this loop and
    // marks the test as failed, but the calling test goes on.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(app.step(0.016).has_value());
        }
    }
    // Empty for an owner without a tag, which lets tests ask whether there is one. The tag is an
    // entity of its own, and the owner points to it through NameTagEntity.
    [[nodiscard]] std::optional<engine::Entity> root(engine::Entity owner) const {
        const auto* tag = w.get<NameTagEntity>(owner);
        return tag ? std::optional(tag->entity) : std::nullopt;
    }
    // Collects the direct children of the tag's root that carry Marker, in child order, so index 0
    // is the first line of a name. The result is empty without a tag, without children or without
    // such parts; a test that indexes into it relies on the part being there.
    template <class Marker>
    [[nodiscard]] std::vector<engine::Entity> parts(engine::Entity owner) const {
        std::vector<engine::Entity> out;
        if (const auto r = root(owner); r && w.get<engine::Children>(*r)) {
            for (const engine::Entity child : *w.get<engine::Children>(*r)) {
                if (w.has<Marker>(child)) {
                    out.push_back(child);
                }
            }
        }
        return out;
    }
    // Gives one entry per part, so comparing the result with a list checks the number of parts as
    // well as their state.
    template <class Marker>
    [[nodiscard]] std::vector<Visibility> shown(engine::Entity owner) const {
        std::vector<Visibility> out;
        for (const engine::Entity e : parts<Marker>(owner)) {
            out.push_back(*w.get<Visibility>(e));
        }
        return out;
    }
    // Needs an owner that has a tag, as the optional is dereferenced without a check.
    [[nodiscard]] Visibility root_visibility(engine::Entity owner) const { return *w.get<Visibility>(*root(owner)); }
    SelectedTarget& target() { return *w.resource_mut<SelectedTarget>(); }
};

// A tag has two target marks, and comparing with these lists checks both at once. Inherited means
// that the part follows its parent: it is drawn only if the root is visible too.
const std::vector<Visibility> both_hidden{Visibility::Hidden, Visibility::Hidden};
const std::vector<Visibility> both_shown{Visibility::Inherited, Visibility::Inherited};

TEST(NameTagSystem, new_name_takes_two_frames_and_a_second_owner_of_it_one_with_the_cached_texture) {
    NameTagWorld f;
    const NameTagOwner slime{"Jelly", ClientEntityType::Monster, 4, 100, 3, true};
    const engine::Entity first = testing::spawn_name_tag_owner(f.w, slime);
    const engine::Entity no_height = testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 5});
    // The height goes before the first frame, so this owner never has one while the systems run.
    // It is why pending holds one entry below although two owners were spawned.
    f.w.remove<ModelHeight>(no_height);
    f.step();
    EXPECT_FALSE(f.root(first)) << "laid out, texture on the next frame";
    EXPECT_EQ(f.w.resource<NameTagCache>()->pending.size(), 1u);
    f.step();
    ASSERT_TRUE(f.root(first));
    EXPECT_EQ(f.w.get<engine::Parent>(*f.root(first))->get(), first);
    EXPECT_EQ(f.w.get<NameTag>(*f.root(first))->name_tag_type, NameTagType::Monster);
    // The tag's height above its owner is the ModelHeight of 1.8 that the fixture gives.
    EXPECT_EQ(f.w.get<engine::Transform>(*f.root(first))->translation, engine::Vec3(0, 1.8f, 0));
    EXPECT_EQ(f.root_visibility(first), Visibility::Hidden) << "monsters are not shown by default";
    EXPECT_EQ(f.parts<NameTagName>(first).size(), 1u);
    EXPECT_EQ(f.shown<NameTagTargetMark>(first), both_hidden);
    EXPECT_EQ(f.parts<NameTagHealthbarBackground>(first).size(), 1u);
    EXPECT_EQ(f.shown<NameTagHealthbarForeground>(first), std::vector{Visibility::Hidden});
    EXPECT_FALSE(f.root(no_height)) << "no tag until the model height is known";
    // Kept as a copy, to compare with the second owner's tag after more entities and another
    // frame.
    const WorldUiRect name = *f.w.get<WorldUiRect>(f.parts<NameTagName>(first)[0]);
    EXPECT_GT(name.screen_size.x, 20.0f);
    // 255, 228, 122 is FFE47A, the colour for a difference of 0. Without a player the monster's
    // own level 3 does not count.
    EXPECT_EQ(name.color, name_tag_rect_color({255, 228, 122, 255})) << "no player: both level 1";
    // A second monster of that name gets the cached texture in its first frame, colours included.
    const engine::Entity second =
        testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 6, 100, 50, true});
    // One frame is enough here, as the name needs no new texture. The second monster is level 50
    // and still gets the same colour: with no player its level is left out too.
    f.step();
    ASSERT_TRUE(f.root(second));
    EXPECT_EQ(f.w.get<WorldUiRect>(f.parts<NameTagName>(second)[0])->image, name.image);
    EXPECT_EQ(f.w.get<WorldUiRect>(f.parts<NameTagName>(second)[0])->color, name.color);
    EXPECT_EQ(f.w.resource<NameTagCache>()->cache.size(), 1u);
}

// A flood of monsters that leave before their names' textures are made, wave after wave under new
// entities, and a crowd of one name of which only the first makes the texture: nothing is kept
// waiting for owners that are gone or already tagged.
TEST(NameTagSystem, names_laid_out_for_owners_gone_or_tagged_from_the_cache_are_not_kept) {
    NameTagWorld f;
    // Three waves reuse the same 200 names. Each wave has to be laid out anew, which shows that
    // the earlier ones left before their names reached the cache.
    for (int wave = 0; wave < 3; ++wave) {
        std::vector<engine::Entity> flood;
        for (std::size_t i = 0; i < 200; ++i) {
            flood.push_back(testing::spawn_name_tag_owner(
                f.w, {fmt::format("Raider {}", i), ClientEntityType::Monster, i + 1, 100, 3, true}));
        }
        f.step();
        // Entries kept from an earlier wave would raise this above 200.
        ASSERT_EQ(f.w.resource<NameTagCache>()->pending.size(), 200u) << "laid out, texture on the next frame";
        // Despawned between the two frames a new name takes, so the next frame finds laid out
        // names whose owners no longer exist.
        for (const engine::Entity e : flood) {
            engine::despawn_recursive(f.w, e);
        }
        f.step();
    }
    EXPECT_EQ(f.w.resource<NameTagCache>()->pending.size(), 0u);

    std::vector<engine::Entity> crowd;
    // All 50 share one name and ask for it in the same frame, before a texture for it is cached.
    for (std::size_t i = 0; i < 50; ++i) {
        crowd.push_back(testing::spawn_name_tag_owner(f.w, {"Townsfolk", ClientEntityType::Character, 300 + i}));
    }
    f.step(2);
    for (const engine::Entity e : crowd) {
        EXPECT_TRUE(f.root(e));
    }
    EXPECT_EQ(f.w.resource<NameTagCache>()->pending.size(), 0u);
}

// A name with a character the font's atlas cannot hold (an emoji) shows the replacement character
// in its place, as the GUI draws it, not a gap.
TEST(NameTagSystem, a_character_past_the_atlas_shows_as_the_replacement_character) {
    NameTagWorld f;
    // The bytes are written as escapes so that the test does not depend on the encoding of the
    // source. This name and the next start with the same two letters and differ in the last
    // character alone.
    const engine::Entity emoji =
        testing::spawn_name_tag_owner(f.w, {"Ab\xF0\x9F\x98\x80", ClientEntityType::Monster, 4});
    const engine::Entity replaced =
        testing::spawn_name_tag_owner(f.w, {"Ab\xEF\xBF\xBD", ClientEntityType::Monster, 5});
    const engine::Entity plain = testing::spawn_name_tag_owner(f.w, {"Ab", ClientEntityType::Monster, 6});
    f.step(2);
    // Copies the pixels of the texture behind the owner's first name line. If something is missing
    // it returns an empty level instead of dereferencing null, and the EXPECT on the part count
    // reports a missing line, so two empty results cannot pass unnoticed.
    const auto pixels = [&](engine::Entity owner) {
        const auto parts = f.parts<NameTagName>(owner);
        EXPECT_EQ(parts.size(), 1u);
        const engine::Image* image =
            parts.empty() ? nullptr
                          : f.w.resource<engine::Assets<engine::Image>>()->get(f.w.get<WorldUiRect>(parts[0])->image);
        return image != nullptr ? image->mips.at(0) : engine::ImageLevel{};
    };
    EXPECT_EQ(pixels(emoji), pixels(replaced));
    // Guards the comparison above: if both characters were simply dropped, the first two images
    // would be equal, but they would also equal this one.
    EXPECT_NE(pixels(emoji), pixels(plain));
}

// A name far wider than any screen (a damaged or hostile server's) gets a texture every GPU can
// hold (OpenGL 4.5 guarantees 16,384 texels a side), at most two lines of it; a refused texture
// would draw the tag as one solid bar.
TEST(NameTagSystem, a_name_far_too_long_is_cut_to_a_texture_every_gpu_holds) {
    NameTagWorld f;
    const engine::Entity owner =
        testing::spawn_name_tag_owner(f.w, {std::string(2000, 'W'), ClientEntityType::Monster, 4});
    f.step(2);
    const auto parts = f.parts<NameTagName>(owner);
    // Stops here if there is no line, since the first one is read below.
    ASSERT_FALSE(parts.empty());
    EXPECT_LE(parts.size(), 2u);
    const engine::Image* image =
        f.w.resource<engine::Assets<engine::Image>>()->get(f.w.get<WorldUiRect>(parts[0])->image);
    ASSERT_NE(image, nullptr);
    EXPECT_LE(image->width, 16384u);
    EXPECT_LE(image->height, 16384u);
    // A line wider than its texture would stretch or repeat it, so each line is checked against
    // the image as well as the fixed limit.
    for (const engine::Entity part : parts) {
        EXPECT_LE(f.w.get<WorldUiRect>(part)->screen_size.x, image->width);
    }
}

// The font size comes from a settings file that may be edited by hand: a size of no meaning (not a
// number, 0 or below) draws a tag as at the default size, and a huge one is held to what a tag's
// texture can hold (it had asked for terabytes).
TEST(NameTagSystem, a_font_size_out_of_reason_draws_a_tag_every_gpu_holds) {
    // Builds a new world for each size, because a texture cached for the name in one run could
    // otherwise be reused in the next. Returns the size on screen together with the pixels, so two
    // results are equal only if the tags look the same.
    const auto tag_of = [](float size) {
        NameTagWorld f;
        // Set before the owner is spawned, so the first layout of the name already uses it.
        f.w.resource_mut<Config>()->interface.name_tag_settings.font_size = {size, size, size};
        const engine::Entity owner = testing::spawn_name_tag_owner(f.w, {"Wolf", ClientEntityType::Character, 4});
        f.step(2);
        const auto parts = f.parts<NameTagName>(owner);
        EXPECT_EQ(parts.size(), 1u) << size;
        const WorldUiRect rect = parts.empty() ? WorldUiRect{} : *f.w.get<WorldUiRect>(parts[0]);
        const engine::Image* image = f.w.resource<engine::Assets<engine::Image>>()->get(rect.image);
        return std::pair(rect.screen_size, image != nullptr ? image->mips.at(0) : engine::ImageLevel{});
    };
    const auto at_default = tag_of(16.0f);
    ASSERT_GT(at_default.first.y, 0.0f);
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Not a number compares false with everything, so a plain check for a size below a limit lets
    // it through; infinity passes a check for above 0. Both are in the list besides zero and the
    // negative sizes.
    for (const float size : {std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 0.0f, -16.0f}) {
        EXPECT_EQ(tag_of(size), at_default) << size;
    }
    // The first check rules out a fall back to the default size: a huge value gives a much larger
    // tag, yet one within 4096 × 4096 texels of 4 bytes, which is 67,108,864 bytes. A far larger
    // value has to give the identical tag, so the limit is a fixed size and not a share of the
    // input.
    const auto largest = tag_of(1e6f);
    EXPECT_GT(largest.first.y, 10.0f * at_default.first.y);
    EXPECT_LE(largest.first.x, 4096.0f);
    EXPECT_LE(largest.first.y, 4096.0f);
    EXPECT_LE(largest.second.size(), std::size_t{4096} * 4096 * 4);
    EXPECT_EQ(tag_of(1e30f), largest) << "as large as a tag gets";
}

TEST(NameTagSystem, npc_with_a_title_gets_two_lines_and_no_health_bar) {
    NameTagWorld f;
    const engine::Entity npc =
        testing::spawn_name_tag_owner(f.w, {"[Weapon Smith] Bran", ClientEntityType::Npc, 9, 1, 30, true});
    f.step(2);
    ASSERT_TRUE(f.root(npc));
    const auto lines = f.parts<NameTagName>(npc);
    ASSERT_EQ(lines.size(), 2u);
    const WorldUiRect title = *f.w.get<WorldUiRect>(lines[0]);
    const WorldUiRect personal = *f.w.get<WorldUiRect>(lines[1]);
    // The two colours are FFCEAE for the title and E7FFAE for the name, each on the rectangle of
    // its own line. Both lines share a tag, so a single colour for the whole tag would fail here.
    EXPECT_EQ(title.color, name_tag_rect_color({255, 206, 174, 255}));
    EXPECT_EQ(personal.color, name_tag_rect_color({231, 255, 174, 255}));
    // Offsets grow upwards, so the upper line has the larger y.
    EXPECT_GT(title.screen_offset.y, personal.screen_offset.y) << "the title sits above the name";
    EXPECT_TRUE(f.parts<NameTagHealthbarForeground>(npc).empty());
    EXPECT_EQ(f.root_visibility(npc), Visibility::Inherited);
}

TEST(NameTagSystem, player_bar_shown_party_bar_with_gauge_and_zone_or_party_change_rebuilds_all) {
    NameTagWorld f;
    // Index 0 is the setting for characters. With it off, the player's tag shows only because it
    // is the player's own, and the hidden roots of the others can be told apart from the state of
    // their bars.
    f.w.resource_mut<Config>()->interface.name_tag_settings.show_all[0] = false;
    const engine::Entity player = testing::spawn_name_tag_owner(f.w, {"Hero", ClientEntityType::Character, 1, 2, 10});
    f.w.insert(player, PlayerCharacter{});
    // The party names its member by entity id 2, which is the id Mira is spawned with below. Zed
    // has id 3 and is a stranger.
    PartyInfo party;
    party.members.push_back(testing::online_member(2));
    f.w.insert(player, party);
    const engine::Entity member = testing::spawn_name_tag_owner(f.w, {"Mira", ClientEntityType::Character, 2, 2});
    const engine::Entity stranger = testing::spawn_name_tag_owner(f.w, {"Zed", ClientEntityType::Character, 3, 5});
    f.step(2);
    EXPECT_EQ(f.root_visibility(player), Visibility::Inherited) << "the player's own tag";
    EXPECT_EQ(f.shown<NameTagHealthbarForeground>(player), std::vector{Visibility::Inherited});
    EXPECT_EQ(f.root_visibility(member), Visibility::Hidden);
    // The bar has its own state under a hidden root: it is ready to show, but is not drawn while
    // the root is Hidden.
    EXPECT_EQ(f.shown<NameTagHealthbarBackground>(member), std::vector{Visibility::Inherited});
    EXPECT_EQ(f.shown<NameTagHealthbarBackground>(stranger), std::vector{Visibility::Hidden});
    EXPECT_EQ(f.w.get<WorldUiRect>(f.parts<NameTagName>(stranger)[0])->color, engine::Vec4(1, 0, 0, 1));

    // Invitations change nothing; a party change and a zone change each rebuild every tag. The old
    // tag shows until its replacement is ready, which then takes over its entities.
    const engine::Entity old_root = *f.root(member);
    // The gauge changes before the invitation is sent, as a marker: bars take the new setting when
    // the tag is rebuilt, so a bar still shown four frames later proves that no rebuild took
    // place.
    f.w.resource_mut<Config>()->interface.party_hp_gauge = false;
    f.w.resource_mut<engine::Events<PartyEvent>>()->send({PartyEvent::InvitedJoin{stranger}});
    f.step(4);
    EXPECT_EQ(f.shown<NameTagHealthbarBackground>(member), std::vector{Visibility::Inherited}) << "no rebuild";
    f.w.resource_mut<engine::Events<PartyEvent>>()->send({PartyEvent::UpdatedMembers{}});
    f.step(2); // the event is seen, then the tags are laid out again
    // Two frames after the event the old tag is still in place, with its bar as the old setting
    // left it. The third frame swaps in the new content.
    EXPECT_EQ(f.shown<NameTagHealthbarBackground>(member), std::vector{Visibility::Inherited});
    f.step();
    // The same root entity shows that the tag was taken over in place and not despawned and made
    // again.
    EXPECT_EQ(*f.root(member), old_root);
    EXPECT_EQ(f.shown<NameTagHealthbarBackground>(member), std::vector{Visibility::Hidden}) << "gauge off";
    // Nothing may stay listed as outdated once the replacements are in, or a later frame would
    // treat a current tag as an old one.
    EXPECT_TRUE(f.w.resource<NameTagCache>()->outdated.empty());
    // Switched back so that the zone change, too, has a visible effect to be recognised by.
    f.w.resource_mut<Config>()->interface.party_hp_gauge = true;
    f.w.resource_mut<engine::Events<LoadZoneEvent>>()->send({vosk_data::ZoneId{2}, false});
    f.step(2);
    EXPECT_EQ(f.shown<NameTagHealthbarBackground>(member), std::vector{Visibility::Hidden});
    f.step();
    EXPECT_EQ(*f.root(member), old_root);
    EXPECT_EQ(f.shown<NameTagHealthbarBackground>(member), std::vector{Visibility::Inherited}) << "gauge on";
}

// Tags are made at the GUI's scale (the primary window's): a new scale rebuilds them at that scale.
TEST(NameTagSystem, a_new_gui_scale_rebuilds_every_tag_at_that_scale) {
    NameTagWorld f;
    const engine::Entity e = testing::spawn_name_tag_owner(f.w, {"Scaled", ClientEntityType::Character, 1});
    f.step(2);
    ASSERT_TRUE(f.root(e));
    // Read before the scale changes, to show afterwards that the tag was kept and only its content
    // replaced.
    const engine::Entity old_root = *f.root(e);
    const float old_width = f.w.get<WorldUiRect>(f.parts<NameTagName>(e)[0])->screen_size.x;
    f.w.resource_mut<engine::GuiContext>()->set_pixels_per_point(2.0f);
    f.step(3); // the change is seen, the tags are laid out again, the new ones take the old ones' place
    EXPECT_EQ(f.root(e), old_root);
    // Glyphs twice the size; the outline's margin grows less.
    const float new_width = f.w.get<WorldUiRect>(f.parts<NameTagName>(e)[0])->screen_size.x;
    // The factor stays below 2 because the margin does not grow with the glyphs: a line of 40
    // pixels of glyphs and 7 of margin would go from 47 to 87, about 1.85 times.
    EXPECT_GT(new_width, 1.7f * old_width);
    EXPECT_LE(new_width, 2.0f * old_width);
    EXPECT_EQ(f.w.resource<NameTagCache>()->pixels_per_point, 2.0f);
}

// A full clear rebuilds the tags; a name laid out to the same glyphs takes its old texture again
// with the same line rectangles (a party change), and one laid out anew (another font size) gets a
// new texture. The old textures go once the rebuild is done.
TEST(NameTagSystem, a_rebuild_takes_the_old_texture_only_of_a_name_drawn_the_same) {
    NameTagWorld f;
    const engine::Entity keeper = testing::spawn_name_tag_owner(f.w, {"Keeper", ClientEntityType::Character, 1});
    const engine::Entity jelly =
        testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 2, 100, 3, true});
    f.step(2);
    // Returns a copy, so the lines kept before a rebuild still hold the old values when the same
    // entities have been overwritten.
    const auto line = [&](engine::Entity owner) { return *f.w.get<WorldUiRect>(f.parts<NameTagName>(owner)[0]); };
    const WorldUiRect keeper_before = line(keeper);
    const WorldUiRect jelly_before = line(jelly);
    const engine::Entity old_root = *f.root(keeper);
    // Compares the image handle as well as the geometry. A texture drawn again with equal pixels
    // would have another handle and fail, which is how reuse is told apart from an equal redraw.
    const auto same_rect = [](const WorldUiRect& a, const WorldUiRect& b) {
        return a.image == b.image && a.screen_offset == b.screen_offset && a.screen_size == b.screen_size &&
               a.uv_min == b.uv_min && a.uv_max == b.uv_max && a.color == b.color && a.order == b.order;
    };

    // Set directly, without an event, so the rebuild starts with the next frame.
    f.w.resource_mut<NameTagCache>()->clear_all = true;
    f.step(3); // the clear and the layout, the textures and the new tags, the old textures dropped
    EXPECT_EQ(f.root(keeper), old_root) << "the new tag takes the old one's entities";
    EXPECT_TRUE(same_rect(line(keeper), keeper_before));
    EXPECT_TRUE(same_rect(line(jelly), jelly_before));
    // Old textures wait in retired while a rebuild may still take them back. An empty list means
    // that the rebuild is over and has let go of those it did not use.
    EXPECT_TRUE(f.w.resource<NameTagCache>()->retired.empty());

    // Changes one name's glyphs and leaves the other's alone, so a single rebuild has to make a
    // new texture for Keeper and reuse the old one for Jelly.
    f.w.resource_mut<Config>()->interface.name_tag_settings.font_size[0] = 24.0f; // characters only
    f.w.resource_mut<NameTagCache>()->clear_all = true;
    f.step(3);
    ASSERT_TRUE(f.root(keeper));
    EXPECT_NE(line(keeper).image, keeper_before.image);
    EXPECT_GT(line(keeper).screen_size.x, keeper_before.screen_size.x);
    EXPECT_TRUE(same_rect(line(jelly), jelly_before)) << "the monster's size did not change";
    EXPECT_TRUE(f.w.resource<NameTagCache>()->retired.empty());
}

// Tells despawn_doomed_owner which entity to remove in the next frame. It is empty in the frames
// in which nothing should go.
struct DoomedOwner {
    std::optional<engine::Entity> entity;
};

// Queues the despawn as a command, so the owner still exists while the tag system runs in that
// frame and is gone only when the queued commands are applied. That reproduces the case in which a
// tag is ordered for an owner that looked alive.
void despawn_doomed_owner(engine::Commands commands, engine::Write<DoomedOwner> doomed) {
    if (doomed->entity) {
        // The exchange empties the resource while reading it, so the despawn is queued once and a
        // later frame does not repeat it for an entity that is gone.
        commands.entity(*std::exchange(doomed->entity, std::nullopt)).despawn();
    }
}

// An owner despawned by a command that runs before the tag's own, in the same flush, gets no tag:
// nothing is left floating without an owner.
TEST(NameTagSystem, an_owner_gone_by_the_flush_gets_no_tag) {
    // Built by hand instead of with NameTagWorld, because the despawning system has to be placed
    // before the tag system, and the tag system is the only other one needed.
    engine::TestApp app;
    testing::add_name_tag_world(app);
    app.world().insert_resource(DoomedOwner{});
    using engine::system;
    // The order decides the order of the commands: this despawn is applied before the commands of
    // the tag system.
    app.add_systems(engine::Update, system<&despawn_doomed_owner>().before(&name_tag_system));
    app.add_systems(engine::Update, system<&name_tag_system>());
    // The same two warm-up frames as in NameTagWorld, so that the full clear at the start does not
    // fall into the frames under test.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(app.step(0.016).has_value());
    }
    engine::World& w = app.world();
    const engine::Entity owner = testing::spawn_name_tag_owner(w, {"Gone", ClientEntityType::Character, 1});
    ASSERT_TRUE(app.step(0.016).has_value()); // laid out
    // Named only now, after the layout, so that the despawn meets the frame in which the tag would
    // be made.
    w.resource_mut<DoomedOwner>()->entity = owner;
    ASSERT_TRUE(app.step(0.016).has_value()); // its texture made, and the owner despawned first
    EXPECT_FALSE(w.contains(owner));
    // Counts roots and drawn rectangles separately: parts left behind without a root would not
    // show up in the first number.
    std::size_t tags = 0;
    w.query<engine::Data<const NameTag&>>().for_each([&](const NameTag&) { ++tags; });
    std::size_t rects = 0;
    w.query<engine::Data<const WorldUiRect&>>().for_each([&](const WorldUiRect&) { ++rects; });
    EXPECT_EQ(tags, 0u);
    EXPECT_EQ(rects, 0u);
}

TEST(NameTagSystem, renamed_entity_gets_a_new_tag_with_its_new_name) {
    NameTagWorld f;
    const engine::Entity e = testing::spawn_name_tag_owner(f.w, {"Old", ClientEntityType::Character, 1});
    f.step(2);
    const engine::Entity old_root = *f.root(e);
    const float old_width = f.w.get<WorldUiRect>(f.parts<NameTagName>(e)[0])->screen_size.x;
    // Inserting the component again replaces the old name. The texture for the new one has to be
    // made first, so the test allows three frames before it looks.
    f.w.insert(e, ClientEntityName{"A much longer name"});
    f.step(3);
    // Unlike a rebuild of the same name, a rename does not keep the tag's entities.
    EXPECT_FALSE(f.w.contains(old_root));
    ASSERT_TRUE(f.root(e));
    EXPECT_GT(f.w.get<WorldUiRect>(f.parts<NameTagName>(e)[0])->screen_size.x, old_width);
}

// A tag whose parts change in a rebuild (a monster now on the players' side has an NPC tag, without
// a health bar) is replaced by a new one; an owner renamed or stripped of its tag meanwhile gets a
// tag of its own, and a despawned one none.
TEST(NameTagSystem, a_rebuild_replaces_a_tag_of_other_parts_and_skips_owners_that_lost_theirs) {
    NameTagWorld f;
    const engine::Entity turned =
        testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 1, 100, 3, true});
    const engine::Entity renamed = testing::spawn_name_tag_owner(f.w, {"Old", ClientEntityType::Character, 2});
    const engine::Entity stripped = testing::spawn_name_tag_owner(f.w, {"Bare", ClientEntityType::Character, 3});
    const engine::Entity gone = testing::spawn_name_tag_owner(f.w, {"Gone", ClientEntityType::Character, 4});
    f.step(2);
    const engine::Entity turned_root = *f.root(turned);
    const engine::Entity renamed_root = *f.root(renamed);
    const engine::Entity stripped_root = *f.root(stripped);
    // The friendly team turns the monster's tag into an NPC tag, which has no bar parts. The old
    // entities no longer fit the new content, so they cannot be taken over.
    f.w.get_mut<vgc::Team>(turned)->id = name_tag_friendly_team;
    f.w.resource_mut<NameTagCache>()->clear_all = true;
    f.step(); // laid out again
    // The four changes fall between the layout and the frame in which the new content replaces the
    // old, when the rebuild holds names and tags that are no longer right.
    f.w.insert(renamed, ClientEntityName{"New"});
    // The link goes before the tag itself, so the owner is left plainly untagged and not pointing
    // at a despawned entity.
    f.w.remove<NameTagEntity>(stripped);
    engine::despawn_recursive(f.w, stripped_root);
    engine::despawn_recursive(f.w, gone);
    f.step(3);

    ASSERT_TRUE(f.root(turned));
    EXPECT_NE(*f.root(turned), turned_root);
    EXPECT_FALSE(f.w.contains(turned_root));
    EXPECT_EQ(f.w.get<NameTag>(*f.root(turned))->name_tag_type, NameTagType::Npc);
    EXPECT_TRUE(f.parts<NameTagHealthbarForeground>(turned).empty());
    EXPECT_EQ(f.parts<NameTagName>(turned).size(), 1u);
    ASSERT_TRUE(f.root(renamed));
    EXPECT_FALSE(f.w.contains(renamed_root));
    // The texture is the one cached under the new name, so the layout made for "Old" was not used.
    EXPECT_EQ(f.w.get<WorldUiRect>(f.parts<NameTagName>(renamed)[0])->image,
              f.w.resource<NameTagCache>()->cache.at("New").image);
    ASSERT_TRUE(f.root(stripped));
    EXPECT_EQ(f.parts<NameTagName>(stripped).size(), 1u);
    EXPECT_TRUE(f.w.resource<NameTagCache>()->outdated.empty());
    // Counts the tags in the whole world and not just those the owners point to, so an old root
    // left behind would be found. Three owners remain: turned, renamed and stripped.
    std::size_t roots = 0;
    f.w.query<engine::Data<const NameTag&>>().for_each([&](const NameTag&) { ++roots; });
    EXPECT_EQ(roots, 3u) << "nothing left of the old tags";
}

// What the hover and the selection show stays shown through a rebuild, frame after frame.
TEST(NameTagSystem, a_rebuild_keeps_the_hovered_and_the_selected_tag_shown) {
    NameTagWorld f;
    const engine::Entity selected =
        testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 1, 100, 3, true});
    const engine::Entity hovered =
        testing::spawn_name_tag_owner(f.w, {"Wolf", ClientEntityType::Monster, 2, 100, 3, true});
    f.step(2);
    // Monsters are hidden by default, so these two tags are visible only through the selection and
    // the hover. A rebuild that fell back to the defaults would hide them.
    f.target().selected_entity = selected;
    f.target().hover_entity = hovered;
    f.step();
    f.w.resource_mut<NameTagCache>()->clear_all = true;
    // Checked after each frame and not just at the end, because a tag that vanished for one frame
    // during the swap would flicker on screen. The three frames cover the layout, the swap and the
    // frame after it.
    for (int frame = 0; frame < 3; ++frame) {
        f.step();
        EXPECT_EQ(f.root_visibility(selected), Visibility::Inherited) << frame;
        EXPECT_EQ(f.shown<NameTagTargetMark>(selected), both_shown) << frame;
        EXPECT_EQ(f.shown<NameTagHealthbarForeground>(selected), std::vector{Visibility::Inherited}) << frame;
        EXPECT_EQ(f.root_visibility(hovered), Visibility::Inherited) << frame;
        // The hovered monster shows its name alone, so its marks have to stay hidden although its
        // root is visible.
        EXPECT_EQ(f.shown<NameTagTargetMark>(hovered), both_hidden) << frame;
    }
    EXPECT_TRUE(f.w.resource<NameTagCache>()->outdated.empty());
}

// What a tag shows, part by part, for comparing two tags of one owner.
struct TagView {
    struct Part {
        int kind = -1; // name, target mark, bar background, bar fill
        WorldUiRect rect;
        Visibility visibility = Visibility::Inherited;
        std::optional<NameTagHealthbarForeground> fill;
    };
    NameTagType type = NameTagType::Character;
    engine::Transform transform;
    Visibility visibility = Visibility::Inherited;
    std::vector<Part> parts;
};

// Copies everything it reads, so the view stays valid after the tag is despawned. The owner must
// have a tag with children, as both are dereferenced unchecked.
TagView view_of(const NameTagWorld& f, engine::Entity owner) {
    const engine::Entity root = *f.root(owner);
    TagView v{f.w.get<NameTag>(root)->name_tag_type, *f.w.get<engine::Transform>(root), *f.w.get<Visibility>(root), {}};
    for (const engine::Entity e : *f.w.get<engine::Children>(root)) {
        // A part with none of the four markers gets −1. Parts are kept in child order, which makes
        // the order part of the comparison.
        const int kind = f.w.has<NameTagName>(e)                  ? 0
                         : f.w.has<NameTagTargetMark>(e)          ? 1
                         : f.w.has<NameTagHealthbarBackground>(e) ? 2
                         : f.w.has<NameTagHealthbarForeground>(e) ? 3
                                                                  : -1;
        const auto* fill = f.w.get<NameTagHealthbarForeground>(e);
        v.parts.push_back(
            {kind, *f.w.get<WorldUiRect>(e), *f.w.get<Visibility>(e), fill ? std::optional(*fill) : std::nullopt});
    }
    return v;
}

// Checks field by field with the part's index in the message, so a failure names the owner, the
// part and the value. Unequal part counts end the function early, as the loop indexes both lists
// by the length of the first.
void expect_same_tag(const TagView& a, const TagView& b, const std::string& what) {
    EXPECT_EQ(a.type, b.type) << what;
    EXPECT_EQ(a.transform, b.transform) << what;
    EXPECT_EQ(a.visibility, b.visibility) << what;
    ASSERT_EQ(a.parts.size(), b.parts.size()) << what;
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        const TagView::Part& p = a.parts[i];
        const TagView::Part& q = b.parts[i];
        EXPECT_EQ(p.kind, q.kind) << what << " part " << i;
        EXPECT_EQ(p.rect.image, q.rect.image) << what << " part " << i;
        EXPECT_EQ(p.rect.screen_offset, q.rect.screen_offset) << what << " part " << i;
        EXPECT_EQ(p.rect.screen_size, q.rect.screen_size) << what << " part " << i;
        EXPECT_EQ(p.rect.uv_min, q.rect.uv_min) << what << " part " << i;
        EXPECT_EQ(p.rect.uv_max, q.rect.uv_max) << what << " part " << i;
        EXPECT_EQ(p.rect.color, q.rect.color) << what << " part " << i;
        EXPECT_EQ(p.rect.order, q.rect.order) << what << " part " << i;
        EXPECT_EQ(p.visibility, q.visibility) << what << " part " << i;
        EXPECT_EQ(p.fill.has_value(), q.fill.has_value()) << what << " part " << i;
        // Read only if both parts have the component; a difference in its presence is reported by
        // the line above.
        if (p.fill && q.fill) {
            EXPECT_EQ(p.fill->uv_min_x, q.fill->uv_min_x) << what << " part " << i;
            EXPECT_EQ(p.fill->uv_max_x, q.fill->uv_max_x) << what << " part " << i;
            EXPECT_EQ(p.fill->full_width, q.fill->full_width) << what << " part " << i;
        }
    }
}

// The in-place rebuild beside the plain one: after a change of every setting a tag shows (font
// size, shown by default, the party gauge) and of the player's level, each tag taken over in place
// is what the same owner gets when its tag is made anew.
TEST(NameTagSystem, a_tag_rebuilt_in_place_equals_one_made_anew) {
    NameTagWorld f;
    const engine::Entity player = testing::spawn_name_tag_owner(f.w, {"Hero", ClientEntityType::Character, 1, 2, 10});
    f.w.insert(player, PlayerCharacter{});
    PartyInfo party;
    party.members.push_back(testing::online_member(2));
    f.w.insert(player, party);
    // One owner for each way a tag is decided: the player, a party member, a stranger, two
    // monsters of one name at different levels, an NPC with a title and one without. The two
    // monsters share a cached texture but need their own colours.
    const std::vector<engine::Entity> owners{
        player,
        testing::spawn_name_tag_owner(f.w, {"Mira", ClientEntityType::Character, 2, 2}),
        testing::spawn_name_tag_owner(f.w, {"Zed", ClientEntityType::Character, 3, 5}),
        testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 4, 100, 3, true}),
        testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 5, 100, 30, true}),
        testing::spawn_name_tag_owner(f.w, {"[Weapon Smith] Bran", ClientEntityType::Npc, 6, 1, 30, true}),
        testing::spawn_name_tag_owner(f.w, {"Guard", ClientEntityType::Npc, 7, 1, 1, true}),
    };
    f.step(2);
    InterfaceConfig& interface = f.w.resource_mut<Config>()->interface;
    interface.name_tag_settings.font_size = {20.0f, 12.0f, 18.0f};
    interface.name_tag_settings.show_all = {false, true, false};
    interface.party_hp_gauge = false;
    // From level 10 to 40 the differences to the monsters change from 7 and −20 to 37 and 10, so
    // both move to another colour band.
    f.w.get_mut<vgc::Level>(player)->level = 40;
    f.w.resource_mut<NameTagCache>()->clear_all = true;
    // Two frames bring the layout and the swap, after which the tags show the new settings.
    f.step(2);
    std::vector<TagView> in_place;
    // Takes the view first and then strips the owner of its tag, so the next frame treats it as
    // one that has not had a tag. No frame runs inside the loop, so the views all show the same
    // moment.
    for (const engine::Entity e : owners) {
        in_place.push_back(view_of(f, e));
        const engine::Entity root = *f.root(e);
        f.w.remove<NameTagEntity>(e);
        engine::despawn_recursive(f.w, root);
    }
    f.step(); // every name is cached: each tag is made anew at once
    for (std::size_t i = 0; i < owners.size(); ++i) {
        ASSERT_TRUE(f.root(owners[i]));
        expect_same_tag(in_place[i], view_of(f, owners[i]), "owner " + std::to_string(i));
    }
}

TEST(NameTagUpdate, monster_names_recolour_when_the_player_levels_and_npcs_keep_theirs) {
    NameTagWorld f;
    // Level 18 puts the two monsters at the upper edge of their bands: 18 − 10 = 8 and 18 − 15 =
    // 3. One level more moves both into the next band.
    const engine::Entity player = testing::spawn_name_tag_owner(f.w, {"Hero", ClientEntityType::Character, 1, 2, 18});
    f.w.insert(player, PlayerCharacter{});
    const engine::Entity near =
        testing::spawn_name_tag_owner(f.w, {"Wolf", ClientEntityType::Monster, 2, 100, 10, true});
    const engine::Entity close =
        testing::spawn_name_tag_owner(f.w, {"Rat", ClientEntityType::Monster, 3, 100, 15, true});
    const engine::Entity other = testing::spawn_name_tag_owner(f.w, {"Zed", ClientEntityType::Character, 4, 5});
    const engine::Entity npc = testing::spawn_name_tag_owner(f.w, {"Guard", ClientEntityType::Npc, 5, 1, 1, true});
    f.step(2);
    const auto colour = [&](engine::Entity e) { return f.w.get<WorldUiRect>(f.parts<NameTagName>(e)[0])->color; };
    EXPECT_EQ(colour(near), name_tag_rect_color({150, 255, 122, 255}));  // 8 below
    EXPECT_EQ(colour(close), name_tag_rect_color({255, 228, 122, 255})); // 3 below
    // Only components change here, without an event or a clear, and one frame follows. The colours
    // are therefore updated on the existing tags and do not wait for a rebuild.
    f.w.get_mut<vgc::Level>(player)->level = 19;
    // Joining team 5 turns Zed from another team's character into one of the player's own, so the
    // name goes from red to white.
    f.w.get_mut<vgc::Team>(player)->id = 5;
    f.step();
    EXPECT_EQ(colour(near), name_tag_rect_color({137, 243, 255, 255}));  // now 9 below
    EXPECT_EQ(colour(close), name_tag_rect_color({150, 255, 122, 255})); // now 4 below
    EXPECT_EQ(colour(other), engine::Vec4(1.0f)) << "now in the player's team";
    EXPECT_EQ(colour(npc), name_tag_rect_color({0, 255, 0, 255}));
}

TEST(NameTagUpdate, health_bar_fill_follows_health_from_the_right) {
    NameTagWorld f;
    const engine::Entity e = testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 4, 100, 3, true});
    f.step(2);
    const engine::Entity fill = f.parts<NameTagHealthbarForeground>(e).at(0);
    // Copied at full health as the reference: it holds the texture range and width of the whole
    // bar, from which each shorter fill is worked out.
    const NameTagHealthbarForeground bar = *f.w.get<NameTagHealthbarForeground>(fill);
    // The fill sprite covers the columns 0 to 47, which is 48 pixels.
    EXPECT_EQ(bar.full_width, 48.0f);
    const engine::Vec2 offset = f.w.get<WorldUiRect>(fill)->screen_offset;
    struct Case {
        std::int32_t hp;
        std::int32_t max;
        float ratio;
    };
    // At 50 of 100 the fill is 24 pixels wide and ends halfway along its texture range. More
    // health than the maximum stays at 48 pixels, and a maximum of 0 gives an empty bar instead of
    // a division by zero.
    for (const Case c :
         {Case{0, 100, 0.0f}, Case{50, 100, 0.5f}, Case{100, 100, 1.0f}, Case{250, 100, 1.0f}, Case{40, 0, 0.0f}}) {
        f.w.get_mut<vgc::HealthPoints>(e)->hp = c.hp;
        f.w.get_mut<vgc::AbilityValues>(e)->max_health = c.max;
        f.step();
        const WorldUiRect& rect = *f.w.get<WorldUiRect>(fill);
        EXPECT_FLOAT_EQ(rect.screen_size.x, 48.0f * c.ratio) << c.hp << " / " << c.max;
        // The texture range shrinks with the width, so the sprite is cut off and not squeezed.
        EXPECT_FLOAT_EQ(rect.uv_max.x, bar.uv_min_x + (bar.uv_max_x - bar.uv_min_x) * c.ratio) << c.hp;
        // The offset stays the same at each fill, so the left edge is fixed and the bar shortens
        // at its right end.
        EXPECT_EQ(rect.screen_offset, offset);
    }
}

// Goes through hover, nothing, selection and nothing, with one frame after each change. The
// returns to nothing matter as much as the showing: a part that a hover or selection made visible
// has to be hidden again when it ends.
TEST(NameTagVisibility, hover_shows_the_name_selection_the_whole_tag_and_both_reset) {
    NameTagWorld f;
    const engine::Entity monster =
        testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 4, 100, 3, true});
    f.step(2);
    f.target().hover_entity = monster;
    f.step();
    EXPECT_EQ(f.root_visibility(monster), Visibility::Inherited);
    EXPECT_EQ(f.shown<NameTagTargetMark>(monster), both_hidden) << "hovering shows the name only";
    EXPECT_EQ(f.shown<NameTagHealthbarForeground>(monster), std::vector{Visibility::Hidden});
    f.target().hover_entity.reset();
    f.step();
    EXPECT_EQ(f.root_visibility(monster), Visibility::Hidden);
    f.target().selected_entity = monster;
    f.step();
    EXPECT_EQ(f.root_visibility(monster), Visibility::Inherited);
    EXPECT_EQ(f.shown<NameTagTargetMark>(monster), both_shown);
    EXPECT_EQ(f.shown<NameTagHealthbarForeground>(monster), std::vector{Visibility::Inherited});
    EXPECT_EQ(f.shown<NameTagHealthbarBackground>(monster), std::vector{Visibility::Inherited});
    f.target().selected_entity.reset();
    // The marks and the bar are checked as well as the root. If they kept their state, the next
    // hover would bring them up together with the name.
    f.step();
    EXPECT_EQ(f.root_visibility(monster), Visibility::Hidden);
    EXPECT_EQ(f.shown<NameTagTargetMark>(monster), both_hidden);
    EXPECT_EQ(f.shown<NameTagHealthbarForeground>(monster), std::vector{Visibility::Hidden});
}

TEST(NameTagVisibility, selected_characters_show_marks_and_only_party_bars_with_the_gauge_on) {
    // Runs everything in a new world for each setting, so that no tag made under one gauge value
    // is left for the other.
    for (const bool gauge : {true, false}) {
        NameTagWorld f;
        f.w.resource_mut<Config>()->interface.party_hp_gauge = gauge;
        const engine::Entity player = testing::spawn_name_tag_owner(f.w, {"Hero", ClientEntityType::Character, 1, 2});
        f.w.insert(player, PlayerCharacter{});
        PartyInfo party;
        party.members.push_back(testing::online_member(2));
        f.w.insert(player, party);
        const engine::Entity member = testing::spawn_name_tag_owner(f.w, {"Mira", ClientEntityType::Character, 2, 2});
        const engine::Entity stranger = testing::spawn_name_tag_owner(f.w, {"Zed", ClientEntityType::Character, 3, 5});
        f.step(2);
        // The member's bar follows the gauge alone, so the same expectation holds while the member
        // is selected and after the selection has moved on.
        const auto expected_bar = std::vector{gauge ? Visibility::Inherited : Visibility::Hidden};
        f.target().selected_entity = stranger;
        f.step();
        EXPECT_EQ(f.shown<NameTagTargetMark>(stranger), both_shown);
        // Selecting a stranger brings up the marks but not the bar, even with the gauge on.
        EXPECT_EQ(f.shown<NameTagHealthbarForeground>(stranger), std::vector{Visibility::Hidden});
        f.target().selected_entity = member;
        f.step();
        EXPECT_EQ(f.shown<NameTagTargetMark>(stranger), both_hidden) << "deselected";
        EXPECT_EQ(f.shown<NameTagTargetMark>(member), both_shown);
        EXPECT_EQ(f.shown<NameTagHealthbarForeground>(member), expected_bar) << "gauge " << gauge;
        // Moving the selection straight from one owner to another, without an empty frame between,
        // tests that the previous tag is reset and the new one shown in the same frame.
        f.target().selected_entity = player;
        f.step();
        EXPECT_EQ(f.shown<NameTagHealthbarForeground>(member), expected_bar) << "deselected, gauge " << gauge;
        EXPECT_EQ(f.shown<NameTagHealthbarForeground>(player), std::vector{Visibility::Inherited});
        f.target().selected_entity.reset();
        f.step();
        // The player's bar does not depend on the selection, so deselecting hides the marks and
        // leaves the bar.
        EXPECT_EQ(f.shown<NameTagHealthbarForeground>(player), std::vector{Visibility::Inherited});
        EXPECT_EQ(f.shown<NameTagTargetMark>(player), both_hidden);
    }
}

TEST(NameTagVisibility, dead_monster_is_dropped_from_selection_and_hover) {
    NameTagWorld f;
    const engine::Entity monster =
        testing::spawn_name_tag_owner(f.w, {"Jelly", ClientEntityType::Monster, 4, 100, 3, true});
    const engine::Entity character = testing::spawn_name_tag_owner(f.w, {"Zed", ClientEntityType::Character, 3});
    f.step(2);
    f.target().selected_entity = monster;
    // The monster is both selected and hovered, as the two are separate fields and each has to be
    // cleared. If one were left, the root would stay visible below.
    f.target().hover_entity = monster;
    f.step();
    EXPECT_EQ(f.shown<NameTagTargetMark>(monster), both_shown);
    f.w.insert(monster, Dead{});
    // The character dies in the same frame as the monster but is selected afterwards, so the last
    // check concerns an owner that is already dead when it is chosen.
    f.w.insert(character, Dead{});
    f.step();
    // The frame itself empties the selection; the test has not touched it since the monster died.
    EXPECT_FALSE(f.target().selected_entity);
    EXPECT_FALSE(f.target().hover_entity);
    EXPECT_EQ(f.shown<NameTagTargetMark>(monster), both_hidden);
    EXPECT_EQ(f.root_visibility(monster), Visibility::Hidden);
    f.target().selected_entity = character;
    f.step();
    EXPECT_EQ(f.target().selected_entity, character) << "a dead character stays selectable";
}

} // namespace
} // namespace vosk_client
