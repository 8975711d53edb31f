/*
 * Starts cooldowns, reports how much of them is left and sorts consumables into cooldown groups.
 * The setters fill a slot with the full duration, and the percent getters pass the global slot and
 * one named slot to `combined`, which turns each into a share and picks the larger. Nothing here
 * counts the remaining time down or empties a slot.
 */
#include "src/components/cooldowns.hpp"

#include <algorithm>
#include <cmath>

namespace vosk_client {
namespace {

// The edition's item-class code of consumables that cast a skill.
constexpr std::size_t skill_item_class_code = 313;

// Seconds as f32, the whole seconds and the nanoseconds converted separately.
float to_seconds(std::chrono::nanoseconds d) {
    // 1.5 s splits into 1 and 500,000,000 ns, giving 1.0 + 0.5.
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(d);
    const auto nanos = d - whole;
    return static_cast<float>(whole.count()) + static_cast<float>(nanos.count()) / 1e9f;
}

// Remaining over total: 1.5 s left of 6 s gives 0.25. An empty slot gives no share, which differs
// from a share of 0.
std::optional<float> share(const CooldownSlot& slot) {
    if (!slot) {
        return std::nullopt;
    }
    const float total = to_seconds(slot->second);
    // Guards the division below, as 0 / 0 would be NaN.
    if (total == 0.0f) {
        return 0.0f;
    }
    return to_seconds(slot->first) / total;
}

// Uses `find` instead of `operator[]`, so a query works on a const map and adds no key. The
// pointer may lead to an empty slot.
template <class Map, class Key>
const CooldownSlot* find_slot(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// With 0.25 from the global slot and 0.5 from the named one the result is 0.5; if only one has a
// share, that one is returned.
std::optional<float> combined(const CooldownSlot& global, const CooldownSlot* named) {
    const std::optional<float> g = share(global);
    const std::optional<float> n = named != nullptr ? share(*named) : std::nullopt;
    if (g && n) {
        // `std::max` returns its first argument when a comparison with NaN fails, so a NaN there
        // would hide the other share.
        if (std::isnan(*g)) {
            return n;
        }
        if (std::isnan(*n)) {
            return g;
        }
        return std::max(*g, *n);
    }
    return g ? g : n;
}

} // namespace

bool Cooldowns::has_skill_cooldown(vosk_data::SkillId skill_id) const {
    const CooldownSlot* slot = find_slot(skill_cooldowns, skill_id);
    // Tests only that the slot is filled; one with no time remaining still counts as running.
    return slot != nullptr && slot->has_value();
}

void Cooldowns::set_skill_cooldown(vosk_data::SkillId skill_id, std::chrono::nanoseconds duration) {
    // Creates the key or overwrites a running cooldown, restarting it at a share of 1.0.
    skill_cooldowns[skill_id] = std::pair{duration, duration};
}

bool Cooldowns::has_skill_group_cooldown(std::size_t group) const {
    const CooldownSlot* slot = find_slot(skill_group_cooldowns, group);
    return slot != nullptr && slot->has_value();
}

void Cooldowns::set_skill_group_cooldown(std::size_t group, std::chrono::nanoseconds duration) {
    skill_group_cooldowns[group] = std::pair{duration, duration};
}

std::optional<float> Cooldowns::get_skill_cooldown_percent(vosk_data::SkillId skill_id) const {
    return combined(global_cooldown, find_slot(skill_cooldowns, skill_id));
}

std::optional<float> Cooldowns::get_skill_group_cooldown_percent(std::size_t group) const {
    return combined(global_cooldown, find_slot(skill_group_cooldowns, group));
}

std::optional<float> Cooldowns::get_consumable_cooldown_percent(ConsumableCooldownGroup group) const {
    // The group is the array index, so enumerator order and array size must agree.
    return combined(global_cooldown, &consumable_cooldowns[static_cast<std::size_t>(group)]);
}

std::optional<ConsumableCooldownGroup>
consumable_cooldown_group_from_item(const vosk_data::ItemReference& item, const vosk_data::ItemDatabase& items,
                                    const vosk_data::DataDecoder& decoder,
                                    const vosk_data::StatusEffectDatabase& status_effects) {
    if (item.item_type != vosk_data::ItemType::Consumable) {
        return std::nullopt;
    }
    const vosk_data::ConsumableItemData* consumable = items.get_consumable_item(item.item_number);
    if (consumable == nullptr) {
        return ConsumableCooldownGroup::Other;
    }
    // Tested before the status effect, so an item of this class is `SkillItem` even if it also
    // applies one.
    if (consumable->item_data.class_ == decoder.decode_item_class(skill_item_class_code)) {
        return ConsumableCooldownGroup::SkillItem;
    }
    if (!consumable->apply_status_effect) {
        return ConsumableCooldownGroup::Other;
    }
    const vosk_data::StatusEffectData* status_effect =
        status_effects.get_status_effect(consumable->apply_status_effect->first);
    if (status_effect == nullptr) {
        return ConsumableCooldownGroup::Other;
    }
    switch (status_effect->status_effect_type) {
    case vosk_data::StatusEffectType::IncreaseHp:
        return ConsumableCooldownGroup::HealthRecovery;
    case vosk_data::StatusEffectType::IncreaseMp:
        return ConsumableCooldownGroup::ManaRecovery;
    default:
        return ConsumableCooldownGroup::Other;
    }
}

} // namespace vosk_client
