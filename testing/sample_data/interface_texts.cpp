#include "testing/sample_data/interface_texts.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace vosk_testing_sample_data {

namespace {

// Some keys serve two windows: 313, 80, 81 and 516 are the skill tooltip's level, damage and effect
// words and also the messages of a refused clan creation; they read as the tooltip words, which a
// player sees far more often.
constexpr std::array<std::pair<std::size_t, std::string_view>, 71> texts = {{
    // The quest list: a quest whose time has run out.
    {14, "Time is up"},
    // The skill tooltip.
    {34, "Summon Points"},
    {80, "Physical"},
    {81, "Magic"},
    {82, "Fire"},
    {83, "Ice"},
    {106, "Type"},
    {272, "Revives with"},
    {307, "Target"},
    {309, "Cast Range"},
    {310, "Area"},
    {313, "Level"},
    {314, "Duration"},
    {315, "s"},
    {316, "Next Level"},
    {317, "Power"},
    {318, "Success Rate"},
    {319, "Uses"},
    {320, "Weapon"},
    {321, "Job"},
    {322, "Requires Skill"},
    {323, "Requires"},
    {506, "Skill Points"},
    {514, "Drains"},
    {515, "Passive"},
    {516, "Effect"},
    // The item tooltip.
    {107, "Weight"},
    {110, "Range"},
    {125, "Quality"},
    {170, "Job"},
    {171, "Move Speed"},
    {430, "Not appraised"},
    {433, "Life"},
    {434, "Durability"},
    {435, "Normal"},
    {436, "Fast"},
    {437, "Slow"},
    // The bank's tabs: "Storage 1" to "Storage 3", then the fourth.
    {344, "Storage"},
    {590, "Premium"},
    // The clan window's captions.
    {44, "Name"},
    {45, "Level"},
    {46, "Points"},
    {47, "About"},
    {48, "Funds"},
    {49, "My Rank"},
    {53, "Members"},
    // The clan window's other words and the clan messages.
    {51, "Rank"},
    {54, "Contribution"},
    {56, "Clan Skills"},
    {57, "Clan Notice"},
    {58, "Choose a mark for the clan."},
    {59, "The clan was founded."},
    {60, "You have left the clan."},
    {61, "Invite"},
    {62, "Expel"},
    {63, "Promote"},
    {64, "Demote"},
    {65, "Hand Over"},
    {66, "Leave"},
    {67, "Disband"},
    {68, "Online"},
    {69, "Offline"},
    {70, "Channel"},
    {71, "Job"},
    {72, "Post"},
    {76, "Clan Mark"},
    {77, "That clan name is taken."},
    {78, "Write a few words about the clan."},
    {98, "Clan"},
    {348, "Give the clan a name."},
    {501, "Delete the quest %s?"},
}};

} // namespace

std::string list_string_text(std::size_t key) {
    const auto found = std::ranges::find(texts, key, &std::pair<std::size_t, std::string_view>::first);
    return found != texts.end() ? std::string(found->second) : fmt::format("Text {}", key);
}

} // namespace vosk_testing_sample_data
