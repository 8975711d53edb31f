/*
 * Finds status effect records by the number of their id in a hash map that the constructor takes
 * over whole. One id is singled out at construction and resolved through that same lookup. The
 * getters hand out pointers and references into the map, so these stay usable only while the
 * database object lives.
 */
#pragma once

// One record per status effect of the status table, by id. Immutable after the build and shared
// read-only; any thread may read it without locking. Texts borrow from the string database, which
// the database keeps alive.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "vosk-data/src/fixed_list.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/status_effect_cleared_by_type.hpp"
#include "vosk-data/src/status_effect_type.hpp"

namespace vosk_data {

// The incomplete type is enough for a shared pointer, which fixes its deleter where it is created;
// code that reads the strings includes the full header.
struct StringDatabase;

struct StatusEffectData {
    StatusEffectId id{1};
    std::string_view name;
    std::string_view description;
    std::string_view message_1;
    std::string_view message_2;
    StatusEffectType status_effect_type = StatusEffectType::IncreaseHp;
    bool flag_2 = false;
    StatusEffectClearedByType cleared_by = StatusEffectClearedByType::None;
    FixedList<std::pair<StatusEffectId, std::int32_t>, 2> apply_status_effects;
    std::int32_t apply_value = 0;
    std::uint32_t value_9 = 0;
    OptionalId<EffectId> effect_id;
};

class StatusEffectDatabase {
public:
    StatusEffectDatabase(std::unordered_map<std::uint16_t, StatusEffectData> status_effects,
                         StatusEffectId decrease_summon_life_status_effect_id,
                         std::shared_ptr<const StringDatabase> string_database)
        : status_effects_(std::move(status_effects)),
          decrease_summon_life_status_effect_id_(decrease_summon_life_status_effect_id),
          string_database_(std::move(string_database)) {}

    // Null when no record has the id, so test the result before using it.
    [[nodiscard]] const StatusEffectData* get_status_effect(StatusEffectId id) const noexcept {
        const auto found = status_effects_.find(id.get());
        return found != status_effects_.end() ? &found->second : nullptr;
    }
    // Looked up on each call; the constructor does not check the id, so this is null when the map
    // lacks it.
    [[nodiscard]] const StatusEffectData* get_decrease_summon_life_status_effect() const noexcept {
        return get_status_effect(decrease_summon_life_status_effect_id_);
    }
    [[nodiscard]] StatusEffectId decrease_summon_life_status_effect_id() const noexcept {
        return decrease_summon_life_status_effect_id_;
    }
    // Iteration order is not fixed; sort the ids where the order matters.
    [[nodiscard]] const std::unordered_map<std::uint16_t, StatusEffectData>& status_effects() const noexcept {
        return status_effects_;
    }

private:
    std::unordered_map<std::uint16_t, StatusEffectData> status_effects_;
    StatusEffectId decrease_summon_life_status_effect_id_;
    std::shared_ptr<const StringDatabase> string_database_;
};

} // namespace vosk_data
