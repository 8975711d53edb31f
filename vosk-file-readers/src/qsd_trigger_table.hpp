#pragma once

// Quest triggers by name: the triggers side by side in one list and an open-addressing table of
// slots pointing into it, rather than a node per trigger. A file holds about a hundred triggers and
// the quest database a few thousand, all looked up by name whenever a trigger runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vosk-core/src/debug_format.hpp"
#include "vosk-file-readers/src/qsd_condition.hpp"
#include "vosk-file-readers/src/qsd_reward.hpp"

namespace vosk_file_readers::qsd {

struct QsdFile;

struct QsdTrigger {
    std::string name;
    std::vector<QsdCondition> conditions;
    std::vector<QsdReward> rewards;
    // The trigger that follows this one in its group, set only when this one's check-next flag
    // is set. Never this trigger's own name.
    std::optional<std::string> next_trigger_name;

    friend bool operator==(const QsdTrigger&, const QsdTrigger&) = default;
};

// Each trigger is stored under its own `name`. Iteration gives every trigger once, in the order
// their names were first stored. Not thread-safe while changed; any number of threads may read it
// at once.
class QsdTriggerTable {
public:
    using value_type = QsdTrigger;
    using const_iterator = std::vector<QsdTrigger>::const_iterator;

    // Byte-wise, case-sensitive. None for an unknown name.
    [[nodiscard]] const QsdTrigger* find(std::string_view name) const noexcept;
    [[nodiscard]] bool contains(std::string_view name) const noexcept { return find(name) != nullptr; }
    // Throws std::out_of_range for an unknown name.
    [[nodiscard]] const QsdTrigger& at(std::string_view name) const;

    // Stores `trigger` under its name; a trigger of that name already stored is replaced where it is.
    const QsdTrigger& insert_or_assign(QsdTrigger trigger);
    // Moves every trigger of `other` in as `insert_or_assign` would, in `other`'s order, and leaves
    // `other` empty.
    void merge(QsdTriggerTable&& other);
    // Room for `count` triggers in all; capacity grows at least twofold.
    void reserve(std::size_t count);

    [[nodiscard]] const_iterator begin() const noexcept { return triggers_.begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return triggers_.end(); }
    [[nodiscard]] std::size_t size() const noexcept { return triggers_.size(); }
    [[nodiscard]] bool empty() const noexcept { return triggers_.empty(); }

    // The same triggers under the same names, in any order.
    friend bool operator==(const QsdTriggerTable& a, const QsdTriggerTable& b);

private:
    // The reader fills triggers in place.
    friend struct QsdFile;

    struct Slot {
        std::uint32_t tag = 0;   // 0: free
        std::uint32_t index = 0; // in `triggers_`
    };

    [[nodiscard]] std::size_t find_slot(std::string_view name, std::size_t hash) const noexcept;
    // The slot of `name`, with room made for one more trigger.
    std::size_t slot_for_insert(std::string_view name, std::size_t hash);
    // The index of the trigger in `slot`, an empty trigger appended when the slot is free.
    std::size_t claim(std::size_t slot, std::size_t hash);
    void rehash(std::size_t slots);
    // Where the trigger stored under `name` is in `triggers_`, first stored as a trigger of only that
    // name when absent.
    std::size_t find_or_insert(std::string_view name);

    std::vector<QsdTrigger> triggers_;
    std::vector<std::size_t> hashes_; // of the names in `triggers_`, kept so that growing and merging never hash again
    std::vector<Slot> slots_;         // a power of two, at most half used
};

} // namespace vosk_file_readers::qsd

VOSK_DEBUG_FORMAT(vosk_file_readers::qsd::QsdTrigger, "QsdTrigger", name, conditions, rewards, next_trigger_name)
