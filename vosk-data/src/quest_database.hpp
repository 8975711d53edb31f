#pragma once

// Quests with their time limits and texts, the numbered quest strings, and every quest trigger by
// name and by name hash. Immutable after the build and shared read-only; any thread may read it
// without locking. Quest texts are views into the string database, kept alive by the handle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

struct QuestDatabase {
    std::vector<std::optional<QuestData>> quests; // entry n is quest n, row 0 included
    std::shared_ptr<const StringDatabase> string_database;
    std::unordered_map<std::uint16_t, std::string> strings;
    std::unordered_map<std::string, vosk_file_readers::qsd::QsdTrigger> triggers_by_name;
    // Every name here is a key of `triggers_by_name`; of two names with one hash, one is kept.
    std::unordered_map<QuestTriggerHash, std::string> triggers_by_hash;

    [[nodiscard]] const QuestData* get_quest(std::size_t id) const noexcept {
        return id < quests.size() && quests[id] ? &*quests[id] : nullptr;
    }
    [[nodiscard]] std::optional<std::string_view> get_quest_string(std::uint16_t number) const {
        const auto found = strings.find(number);
        return found == strings.end() ? std::nullopt : std::optional<std::string_view>(found->second);
    }
    // Byte-wise, case-sensitive.
    [[nodiscard]] const vosk_file_readers::qsd::QsdTrigger* get_trigger_by_name(std::string_view name) const {
        const auto found = triggers_by_name.find(std::string(name));
        return found == triggers_by_name.end() ? nullptr : &found->second;
    }
    [[nodiscard]] const vosk_file_readers::qsd::QsdTrigger* get_trigger_by_hash(QuestTriggerHash hash) const {
        const auto found = triggers_by_hash.find(hash);
        return found == triggers_by_hash.end() ? nullptr : get_trigger_by_name(found->second);
    }
};

} // namespace vosk_data
