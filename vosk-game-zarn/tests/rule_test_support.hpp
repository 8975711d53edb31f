/*
 * Lets a test state just the rows and random numbers that a rule needs. The test calls add for an
 * id, edits the record it gets back, and calls build for a shared read-only database; FixedDraws
 * supplies the rule's draws from a list. Ids that were skipped stay empty optionals, as a missing
 * row would.
 */
#pragma once

// Small databases built in code for the rule tests, and fixed draws that check their own ranges.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-data/src/skill_database.hpp"
#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn_test {

// The base columns the rules read.
struct BaseColumns {
    vosk_data::ItemClass class_ = vosk_data::ItemClass::Class0;
    std::uint32_t base_price = 0;
    std::uint32_t price_rate = 0;
    std::uint32_t quality = 0;
    std::uint8_t durability = 0;
    std::uint32_t rare_type = 0;
};

// Item lists grown on demand; entry n of a kind is item number n.
struct ItemTables {
    vosk_data::ItemDatabase::Lists lists;
    std::vector<vosk_data::ItemGradeData> grades;

    template <vosk_data::ItemType K>
    vosk_data::ItemRecord<K>& add(std::size_t number, const BaseColumns& base = {}) {
        // The enum value of K is the index into the tuple, so the lists must stand in the order of
        // ItemType.
        auto& list = std::get<static_cast<std::size_t>(K)>(lists);
        if (list.size() <= number) {
            list.resize(number + 1);
        }
        // An entry added before under the same number is replaced and starts from defaults again.
        // The returned reference holds until the next add of this kind, which may grow the list
        // and move its entries.
        auto& record = list[number].emplace();
        record.item_data.id = vosk_data::ItemReference{K, number};
        record.item_data.class_ = base.class_;
        record.item_data.base_price = base.base_price;
        record.item_data.price_rate = base.price_rate;
        record.item_data.quality = base.quality;
        record.item_data.durability = base.durability;
        record.item_data.rare_type = base.rare_type;
        return record;
    }
    vosk_data::ItemGradeData& grade(std::size_t grade) {
        // Lower grades are filled with default rows: asking for grade 3 first makes four of them.
        // Growing may move the rows, so an earlier reference must not be kept.
        if (grades.size() <= grade) {
            grades.resize(grade + 1);
        }
        return grades[grade];
    }
    [[nodiscard]] std::shared_ptr<const vosk_data::ItemDatabase> build() const {
        return std::make_shared<vosk_data::ItemDatabase>(lists, grades, nullptr);
    }
};

struct NpcTables {
    vosk_data::NpcDatabase database;

    vosk_data::NpcData& add(std::uint16_t id) {
        if (database.npcs.size() <= id) {
            // The sum is made in unsigned int, so id 65535 gives a size of 65536 and does not wrap
            // to 0.
            database.npcs.resize(id + 1u);
        }
        auto& npc = database.npcs[id].emplace();
        npc.id = vosk_data::NpcId(id);
        return npc;
    }
    [[nodiscard]] std::shared_ptr<const vosk_data::NpcDatabase> build() const {
        // Copies the database, so a later add does not change one that was already built.
        return std::make_shared<vosk_data::NpcDatabase>(database);
    }
};

struct SkillTables {
    std::vector<std::optional<vosk_data::SkillData>> skills;

    vosk_data::SkillData& add(std::uint16_t id) {
        if (skills.size() <= id) {
            skills.resize(id + 1u);
        }
        auto& skill = skills[id].emplace();
        skill.id = vosk_data::SkillId(id);
        return skill;
    }
    [[nodiscard]] std::shared_ptr<const vosk_data::SkillDatabase> build() const {
        return std::make_shared<vosk_data::SkillDatabase>(skills, nullptr);
    }
};

// Hands out the given values in order; a value outside the asked range, or a draw past the end,
// fails the test. Not thread-safe.
class FixedDraws {
public:
    explicit FixedDraws(std::vector<std::int32_t> values) : values_(std::move(values)) {}

    [[nodiscard]] vosk_game_zarn::rules::Draw draw() {
        // The returned function points to this object and must not outlive it. Functions made by
        // several calls to draw share one position in the list.
        return [this](std::int32_t lo, std::int32_t hi) {
            if (next_ >= values_.size()) {
                ADD_FAILURE() << "draw " << next_ << " (" << lo << ".." << hi << ") was not expected";
                // The extra draw is counted too, so used() then exceeds size(). Returning lo gives
                // the rule a value it asked for and lets it run to its end.
                ++next_;
                return lo;
            }
            const std::int32_t value = values_[next_++];
            EXPECT_GE(value, lo) << "draw " << next_ - 1;
            EXPECT_LE(value, hi) << "draw " << next_ - 1;
            return value;
        };
    }
    // Values left over do not fail by themselves; a test that cares compares used() with size().
    [[nodiscard]] std::size_t used() const noexcept { return next_; }
    [[nodiscard]] std::size_t size() const noexcept { return values_.size(); }

private:
    std::vector<std::int32_t> values_;
    std::size_t next_ = 0;
};

} // namespace vosk_game_zarn_test
