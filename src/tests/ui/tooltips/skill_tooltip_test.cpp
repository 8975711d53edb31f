// The skill tooltip's lines at each level of detail and for each kind of skill, compared with the
// rules that make them, and the requirement colours against the player.

#include <gtest/gtest.h>

#include "src/tests/ui/tooltips/tooltip_test_data.hpp"
#include "src/ui/tooltips/skill_tooltip.hpp"

namespace vosk_client {
namespace {

using test::tooltip_game_data;
using vosk_data::SkillId;
namespace colour = tooltip_colour;
using Lines = std::vector<std::string>;

TooltipUi tooltip(const GameData& data, SkillTooltipType type, std::uint16_t id,
                  const PlayerTooltipRow* player = nullptr) {
    TooltipUi ui;
    ui_add_skill_tooltip(ui, type, data, player, SkillId(id));
    return ui;
}

// The body of a level of "Slash" after its name, without a player.
Lines slash_body(int power) {
    return {"Type: Strike | Target: Enemy",
            "[Cost: MP 50]",
            "Power: Physical (" + std::to_string(power) + ")",
            "Effect: Bleeding [5]",
            "Effect: Defence [20%]",
            "Rate: 20-25% | Duration: 10 sec",
            "[Job: Soldiers]",
            "[Requires: Strength 15]",
            "[Skill Points: 2]",
            "[Requires: Sword Class Shield Class]",
            "",
            "A swift cut."};
}

Lines concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SkillTooltip, shows_each_level_of_detail) {
    const GameData data = tooltip_game_data();
    using T = SkillTooltipType;
    struct Case {
        T type;
        std::uint16_t id;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {T::Simple, 11, {"Slash [Level: 2]", "[Cost: MP 50]"}},
        {T::Detailed, 10, concat({"Slash"}, slash_body(120))},
        {T::NextLevel, 12, slash_body(160)},
        {T::DetailedWithNextLevel, 11,
         concat(concat(concat({"Slash [Level: 2]"}, slash_body(140)), {"---", "Next Level: Slash [Level: 3]"}),
                slash_body(160))},
        // The record after level 4 belongs to another skill; the one after "Fireball" skips a level.
        {T::DetailedWithNextLevel, 13, concat({"Slash [Level: 4]"}, slash_body(180))},
        {T::DetailedWithNextLevel,
         20,
         {"Fireball", "Type: Missile | Target: Enemy", "[Cost: MP 30]", "[Cost: HP 5]", "Power: Fire (200)",
          "Cast Range: 15m", "[Skill: Slash (Level: 3)]", "", "Burns."}},
        // A basic action shows no requirements and no next level, even when asked.
        {T::DetailedWithNextLevel, 40, {"Sit", "Type: Action | Target: Self", "", "Rest a while."}},
        {T::Detailed, 999, {"Unknown Skill\nSkill ID: 999"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tooltip(data, c.type, c.id).lines(), c.lines) << "skill " << c.id;
    }
}

TEST(SkillTooltip, shows_the_rows_of_each_kind_of_skill) {
    const GameData data = tooltip_game_data();
    const std::vector<std::pair<std::uint16_t, Lines>> cases = {
        {30, {"Thrifty", "Type: Innate", "Passive Effect: Thrift [10%]", "Passive Effect: Defence [20%]", "", ""}},
        {50, {"Call Wolf", "Type: Summoning", "[Cost: MP 40]", "Summon: 3", "", ""}},
        {60,
         {"Shield Wall", "Type: Buff | Target: Self", "Area: 5m", "Effect: Fury [15%]", "Effect: Guard [20 30%]",
          "Rate: 100% | Duration: 60 sec", "", ""}},
        // The stolen abilities are also its added abilities, so they show as effects too.
        {70,
         {"Drain", "Type: Leech | Target: Self", "Power: Physical (50)", "Steal: HP 12", "Steal: MP 8",
          "Effect: HP [12]", "Effect: MP [8]", "", ""}},
        {80, {"Revive", "Type: Rebirth | Target: Fallen Ally", "Cast Range: 8m", "Revive: 60%", "", ""}},
    };
    for (const auto& [id, lines] : cases) {
        EXPECT_EQ(tooltip(data, SkillTooltipType::Detailed, id).lines(), lines) << "skill " << id;
    }
    const TooltipUi slash = tooltip(data, SkillTooltipType::Detailed, 10);
    EXPECT_TRUE(slash.rows()[0].parts[0][0].heading);
    EXPECT_EQ(slash.rows()[0].colour(), colour::yellow);
    EXPECT_EQ(slash.rows()[3].parts.size(), 1u) << "the power row has no spacing";
    EXPECT_EQ(slash.rows()[3].colour(), colour::green);
    EXPECT_EQ(slash.rows()[4].colour(), colour::bonus_blue);
    EXPECT_EQ(slash.rows()[11].kind, TooltipRow::Kind::Gap);
    EXPECT_EQ(slash.rows()[11].gap_height, 6.0f);
}

TEST(SkillTooltip, judges_costs_and_requirements_against_the_player) {
    const GameData data = tooltip_game_data();
    test::TooltipPlayer player;
    player.ability_values.save_mana = 10;
    player.mana_points.mp = 44;
    player.ability_values.strength = 15;
    player.character_info.job = 999;
    player.skill_points.points = 1;
    const PlayerTooltipRow row = player.row();

    // A mana cost of 50 with 10 % saved shows 45 and compares it with the player's mana.
    TooltipUi slash = tooltip(data, SkillTooltipType::Detailed, 10, &row);
    EXPECT_EQ(slash.lines()[2], "[Cost: MP 45]");
    EXPECT_EQ(slash.rows()[2].colour(), colour::red);
    const std::vector<engine::Color32> unmet = {colour::red, colour::green, colour::red, colour::red};
    for (std::size_t i = 0; i < unmet.size(); ++i) { // job, strength, skill points, equipment class
        EXPECT_EQ(slash.rows()[7 + i].colour(), unmet[i]) << slash.lines()[7 + i];
    }
    player.mana_points.mp = 45;
    player.character_info.job = 111;
    player.skill_points.points = 2;
    player.ability_values.strength = 14;
    vosk_game_common::EquipmentItem shield;
    shield.item = vosk_data::ItemReference{vosk_data::ItemType::SubWeapon, 1};
    player.equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::SubWeapon)] = shield;
    slash = tooltip(data, SkillTooltipType::Detailed, 10, &row);
    EXPECT_EQ(slash.rows()[2].colour(), colour::green);
    const std::vector<engine::Color32> met = {colour::green, colour::red, colour::green, colour::green};
    for (std::size_t i = 0; i < met.size(); ++i) {
        EXPECT_EQ(slash.rows()[7 + i].colour(), met[i]) << slash.lines()[7 + i];
    }

    // A required skill (10, level 3) is met by any learned level of that line at 3 or more.
    player.skill_list.pages.emplace_back(0, 4);
    const auto required_colour = [&] { return tooltip(data, SkillTooltipType::Detailed, 20, &row).rows()[6].colour(); };
    EXPECT_EQ(required_colour(), colour::red);
    (void)player.skill_list.pages[0].add_skill(*data.skill_database->get_skill(SkillId(11)));
    EXPECT_EQ(required_colour(), colour::red) << "level 2 is not enough";
    player.skill_list.pages[0].skills[0] = SkillId(13); // learned up to level 4
    EXPECT_EQ(required_colour(), colour::green);

    // Buff values grow with the player's intelligence.
    player.ability_values.intelligence = 330;
    EXPECT_EQ(tooltip(data, SkillTooltipType::Detailed, 60, &row).lines()[4], "Effect: Guard [40 30%]");
}

} // namespace
} // namespace vosk_client
