// The derived values of one character with every equipment slot, vehicle part and ammunition slot
// filled, a page of passive skills and active status effects, on databases built from the
// generated data tree; and the same for an NPC.

#include <chrono>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "testing/sample_data/sample_data.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/npc_database.hpp"
#include "vosk-data-zarn/src/skill_database.hpp"
#include "vosk-data-zarn/src/status_effect_database.hpp"
#include "vosk-data-zarn/src/string_database.hpp"
#include "vosk-game-zarn/src/ability_value_calculator.hpp"

namespace {

using namespace vosk_data;
using vosk_game_common::EquipmentItem;

// Holds everything a calculation reads. The unique_ptr makes the struct move-only, so the
// benchmarks share it by reference.
struct Character {
    std::unique_ptr<vosk_game_zarn::AbilityValueCalculator> calculator;
    vosk_game_common::CharacterInfo info;
    vosk_game_common::Level level{60};
    vosk_game_common::BasicStats stats{
        .strength = 80, .dexterity = 60, .intelligence = 40, .concentration = 50, .charm = 20, .sense = 45};
    vosk_game_common::Equipment equipment;
    vosk_game_common::SkillList skills;
    vosk_game_common::StatusEffects status_effects;
};

// The grade cycles through 1 to 4 with the item number: number 3 gives 1 + 3 % 4 = 4, number 4
// gives 1 and number 5 gives 2.
EquipmentItem gear(ItemType type, std::size_t number) {
    return EquipmentItem{.item = {type, number},
                         .gem = 1,
                         .durability = 60,
                         .life = 800,
                         .grade = static_cast<std::uint8_t>(1 + number % 4),
                         .is_crafted = false,
                         .has_socket = true,
                         .is_appraised = true};
}

// Unwraps a loader's result by moving the value out, so move-only values work too. A failure
// aborts the process, so no benchmark runs on a database that did not load.
template <class T>
T need(vosk_core::Result<T> result) {
    if (!result) {
        std::abort();
    }
    return std::move(*result);
}

// Builds the character on the first call and hands the same const object to both benchmarks. Each
// calls it ahead of its timing loop, so building the sample data and databases is not measured.
const Character& character() {
    static const Character c = [] {
        const auto tree = vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
        auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
        // The device is filled while this function still owns it; the push_back below gives it
        // away and leaves the pointer null.
        vosk_testing_sample_data::add_to_device(tree, *device);
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(device));
        const vosk_file_readers::VirtualFilesystem vfs(std::move(devices));
        namespace z = vosk_data_zarn;
        // The strings come first, since the skill, status effect, item and NPC loaders all take
        // them as an argument.
        const auto strings = need(z::get_string_database(vfs, 1));
        const auto skills = need(z::get_skill_database(vfs, strings));
        const auto status = need(z::get_status_effect_database(vfs, strings));

        Character result;
        result.calculator = vosk_game_zarn::get_ability_value_calculator(
            need(z::get_item_database(vfs, strings)), skills, need(z::get_npc_database(vfs, strings, {})));
        result.info.job = 121;
        const std::pair<EquipmentIndex, ItemType> slots[] = {
            {EquipmentIndex::Face, ItemType::Face},          {EquipmentIndex::Head, ItemType::Head},
            {EquipmentIndex::Body, ItemType::Body},          {EquipmentIndex::Back, ItemType::Back},
            {EquipmentIndex::Hands, ItemType::Hands},        {EquipmentIndex::Feet, ItemType::Feet},
            {EquipmentIndex::Weapon, ItemType::Weapon},      {EquipmentIndex::SubWeapon, ItemType::SubWeapon},
            {EquipmentIndex::Necklace, ItemType::Jewellery}, {EquipmentIndex::Ring, ItemType::Jewellery},
            {EquipmentIndex::Earring, ItemType::Jewellery},
        };
        // Item numbers run from 1 to 5 and start over: i = 4 gets 5 and i = 5 gets 1 again. Ring,
        // at i = 9, gets number 5 and so grade 2. The enum value, not i, picks the equipment slot.
        for (std::size_t i = 0; i < std::size(slots); ++i) {
            result.equipment.equipped_items[static_cast<std::size_t>(slots[i].first)] =
                gear(slots[i].second, 1 + i % 5);
        }
        for (std::size_t part = 0; part < result.equipment.equipped_vehicle.size(); ++part) {
            result.equipment.equipped_vehicle[part] = gear(ItemType::Vehicle, 1 + part);
        }
        for (auto& ammo : result.equipment.equipped_ammo) {
            ammo = vosk_game_common::StackableItem{.item = {ItemType::Material, 1}, .quantity = 999};
        }
        // Every skill of the table on one passive page.
        const auto all = skills->iter();
        // The page is sized from the same list the loop walks, so each index i has its slot.
        result.skills.pages.emplace_back(2, all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            result.skills.pages.back().skills[i] = all[i]->id;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::hours(1);
        // Tries ids 1 to 63 and skips those that come back as null. The result of applying is
        // dropped, so an effect that is refused is simply absent from the load.
        for (std::uint16_t id = 1; id < 64; ++id) {
            if (const auto* effect = status->get_status_effect(StatusEffectId(id))) {
                (void)result.status_effects.apply_status_effect(*effect, until, 10);
            }
        }
        return result;
    }();
    return c;
}

void BM_calculate_full_character(benchmark::State& state) {
    const Character& c = character();
    for (auto _ : state) {
        // DoNotOptimize keeps the result in use, so the compiler cannot drop the call being timed.
        benchmark::DoNotOptimize(
            c.calculator->calculate(c.info, c.level, c.equipment, c.stats, c.skills, c.status_effects));
    }
}
BENCHMARK(BM_calculate_full_character);

void BM_calculate_npc_summon(benchmark::State& state) {
    const Character& c = character();
    for (auto _ : state) {
        // The NPC case reuses the character's status effects but none of its equipment or skills.
        benchmark::DoNotOptimize(c.calculator->calculate_npc(NpcId(2), c.status_effects, 60, 3));
    }
}
BENCHMARK(BM_calculate_npc_summon);

} // namespace
