#pragma once

// Every running cooldown of the player: one global, one per consumable group, one per skill and
// one per skill cooldown group. A slot holds (remaining, total); an empty slot means none is
// running. Map keys stay when a cooldown ends, so an absent key and an empty slot mean the same.
// Plain value; only framework systems touch it, no locks of its own.

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/ecs/reflect.hpp"
#include "vosk-core/src/enumerators.hpp"
#include "vosk-data/src/data_decoder.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/item_reference.hpp"
#include "vosk-data/src/status_effect_database.hpp"

namespace vosk_client {

enum class ConsumableCooldownGroup { HealthRecovery, ManaRecovery, SkillItem, Other };
ENGINE_REFLECT_ENUM(ConsumableCooldownGroup, HealthRecovery, ManaRecovery, SkillItem, Other)
inline constexpr std::size_t consumable_cooldown_group_count = 4;
static_assert(vosk_core::has_enumerator_count<ConsumableCooldownGroup, consumable_cooldown_group_count>());

// The group of a consumable, from its item data and the kind of status effect it applies; empty
// for items that are not consumables. A consumable number without an entry is `Other`.
[[nodiscard]] std::optional<ConsumableCooldownGroup>
consumable_cooldown_group_from_item(const vosk_data::ItemReference& item, const vosk_data::ItemDatabase& items,
                                    const vosk_data::DataDecoder& decoder,
                                    const vosk_data::StatusEffectDatabase& status_effects);

using CooldownSlot = std::optional<std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds>>;

struct Cooldowns {
    CooldownSlot global_cooldown;
    std::array<CooldownSlot, consumable_cooldown_group_count> consumable_cooldowns{};
    std::unordered_map<vosk_data::SkillId, CooldownSlot> skill_cooldowns;
    std::unordered_map<std::size_t, CooldownSlot> skill_group_cooldowns;

    [[nodiscard]] bool has_skill_cooldown(vosk_data::SkillId skill_id) const;
    void set_skill_cooldown(vosk_data::SkillId skill_id, std::chrono::nanoseconds duration);
    [[nodiscard]] bool has_skill_group_cooldown(std::size_t group) const;
    void set_skill_group_cooldown(std::size_t group, std::chrono::nanoseconds duration);

    // The remaining share (1.0 just started, falling to 0.0) of the named slot or of the global
    // cooldown, whichever is larger; empty when neither runs. A slot of zero length shares 0.0, so
    // no NaN reaches the interface.
    [[nodiscard]] std::optional<float> get_skill_cooldown_percent(vosk_data::SkillId skill_id) const;
    [[nodiscard]] std::optional<float> get_skill_group_cooldown_percent(std::size_t group) const;
    [[nodiscard]] std::optional<float> get_consumable_cooldown_percent(ConsumableCooldownGroup group) const;
};
ENGINE_REFLECT(Cooldowns, global_cooldown, consumable_cooldowns, skill_cooldowns, skill_group_cooldowns)

} // namespace vosk_client
