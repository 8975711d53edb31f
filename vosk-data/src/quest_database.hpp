#pragma once

// Quests with their time limits and texts, the numbered quest strings, and every quest trigger by
// name and by name hash. Immutable after the build and shared read-only; any thread may read it
// without locking. Quest texts are views into the string database, kept alive by the handle.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/quest_trigger_hash.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-file-readers/src/qsd.hpp"

namespace vosk_data {

struct QuestData {
    std::size_t id = 0;
    std::optional<WorldTicks> time_limit; // never 0
    std::string_view name;
    std::string_view description;
    std::string_view message_1;
    std::string_view message_2;
};

// Trigger names by their hash, sorted by hash: built at once, then looked up by bisection, without
// a node per name.
class QuestTriggerHashIndex {
public:
    using value_type = std::pair<QuestTriggerHash, std::string>;
    using const_iterator = std::vector<value_type>::const_iterator;

    [[nodiscard]] const std::string* find(QuestTriggerHash hash) const noexcept {
        const auto found = lower_bound(hash);
        return found != entries_.end() && found->first == hash ? &found->second : nullptr;
    }
    // The name under `hash`, inserted empty when absent.
    std::string& operator[](QuestTriggerHash hash) {
        const auto at = entries_.begin() + (lower_bound(hash) - entries_.cbegin());
        if (at != entries_.end() && at->first == hash) {
            return at->second;
        }
        return entries_.emplace(at, hash, std::string())->second;
    }
    // Entries sorted by hash, each hash once.
    void assign_sorted(std::vector<value_type> entries) noexcept { entries_ = std::move(entries); }

    [[nodiscard]] const_iterator begin() const noexcept { return entries_.begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return entries_.end(); }
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }

private:
    [[nodiscard]] const_iterator lower_bound(QuestTriggerHash hash) const noexcept {
        return std::lower_bound(entries_.begin(), entries_.end(), hash,
                                [](const value_type& entry, QuestTriggerHash key) { return entry.first < key; });
    }

    std::vector<value_type> entries_;
};

struct QuestDatabase {
    std::vector<std::optional<QuestData>> quests; // entry n is quest n, row 0 included
    std::shared_ptr<const StringDatabase> string_database;
    std::vector<std::optional<std::string>> strings; // entry n is string n, none where a row has no text
    vosk_file_readers::qsd::QsdTriggerTable triggers_by_name;
    // Every name here is a key of `triggers_by_name`; of two names with one hash, one is kept.
    QuestTriggerHashIndex triggers_by_hash;

    [[nodiscard]] const QuestData* get_quest(std::size_t id) const noexcept {
        return id < quests.size() && quests[id] ? &*quests[id] : nullptr;
    }
    [[nodiscard]] std::optional<std::string_view> get_quest_string(std::uint16_t number) const {
        return number < strings.size() && strings[number] ? std::optional<std::string_view>(*strings[number])
                                                          : std::nullopt;
    }
    // Byte-wise, case-sensitive.
    [[nodiscard]] const vosk_file_readers::qsd::QsdTrigger* get_trigger_by_name(std::string_view name) const {
        return triggers_by_name.find(name);
    }
    [[nodiscard]] const vosk_file_readers::qsd::QsdTrigger* get_trigger_by_hash(QuestTriggerHash hash) const {
        const std::string* name = triggers_by_hash.find(hash);
        return name == nullptr ? nullptr : get_trigger_by_name(*name);
    }
};

} // namespace vosk_data
