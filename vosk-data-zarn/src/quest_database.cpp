#include "vosk-data-zarn/src/quest_database.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/row_limit.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-data/src/build_in_parallel.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;

constexpr std::string_view quest_log_target = "vosk_data_zarn::quest_database";

std::optional<QuestData> load_quest(const StbFile& t, std::size_t row, const StringDatabase& strings) {
    const auto key = t.columns > 0 ? t.try_get(row, t.columns - 1) : std::nullopt;
    if (!key) {
        return std::nullopt;
    }
    QuestData quest;
    quest.id = row;
    const auto time_limit = cells::id<WorldTicks>(t, row, 1);
    if (time_limit && time_limit->get() != 0) {
        quest.time_limit = time_limit;
    }
    if (const auto texts = strings.get_quest(*key)) {
        quest.name = texts->text;
        quest.description = texts->comment;
        quest.message_1 = texts->quest1;
        quest.message_2 = texts->quest2;
    }
    return quest;
}

// Of two names with one hash the larger one is kept, so that every run keeps the same one. The
// hashes are sorted with the triggers' places beside them in one word each, so that the sort moves
// plain numbers and each name is copied once, into its place.
void index_trigger_hashes(QuestDatabase& database) {
    const auto& triggers = database.triggers_by_name;
    std::vector<std::uint64_t> keyed;
    keyed.reserve(triggers.size());
    std::uint64_t place = 0;
    for (const auto& trigger : triggers) {
        keyed.push_back(std::uint64_t{QuestTriggerHash::from(trigger.name).hash} << 32u | place++);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<QuestTriggerHashIndex::value_type> entries;
    entries.reserve(keyed.size());
    for (const std::uint64_t key : keyed) {
        const QuestTriggerHash hash{static_cast<std::uint32_t>(key >> 32u)};
        const std::string& name = (triggers.begin() + static_cast<std::ptrdiff_t>(key & 0xFFFF'FFFFu))->name;
        if (!entries.empty() && entries.back().first == hash) {
            if (entries.back().second < name) {
                entries.back().second = name;
            }
            continue;
        }
        entries.emplace_back(hash, name);
    }
    database.triggers_by_hash.assign_sorted(std::move(entries));
}

void load_triggers(const vosk_file_readers::VirtualFilesystem& vfs, const StbFile& files, QuestDatabase& database) {
    // Every file is read before any is merged, so that the database's table is sized once.
    std::vector<vosk_file_readers::qsd::QsdTriggerTable> read;
    read.reserve(files.rows);
    std::size_t triggers = 0;
    for (std::size_t row = 0; row < files.rows; ++row) {
        const auto path = files.try_get(row, 0);
        if (!path) {
            continue;
        }
        auto qsd = vfs.read_file<vosk_file_readers::qsd::QsdFile>(*path);
        if (!qsd) {
            vosk_core::logger(quest_log_target).warn("Failed to parse {}, error: {}", *path, qsd.error());
            continue;
        }
        triggers += qsd->triggers.size();
        read.push_back(std::move(qsd->triggers));
    }
    // The files' triggers move over with the hashes of their names: none is copied or hashed again.
    database.triggers_by_name.reserve(triggers);
    for (auto& table : read) {
        database.triggers_by_name.merge(std::move(table));
    }
    index_trigger_hashes(database);
}

} // namespace

vosk_core::Result<std::shared_ptr<const QuestDatabase>>
get_quest_database(const vosk_file_readers::VirtualFilesystem& vfs,
                   std::shared_ptr<const StringDatabase> string_database) {
    auto database = std::make_shared<QuestDatabase>();
    // The three files fill fields of their own, so they are built side by side (the quest scripts
    // alone took three quarters of the time); the first that fails in this order decides the error,
    // and the scripts' warnings are not seen when a table before them failed.
    const std::array<std::function<vosk_core::Result<void>()>, 3> parts = {
        [&]() -> vosk_core::Result<void> {
            VOSK_TRY(const StbFile strings,
                     vfs.read_file_with<StbFile>("3DDATA/QUESTDATA/QUEST_S.STB",
                                                 {.wide_strings = true, .index_row_names = false}));
            const std::size_t rows = addressable_rows(strings.rows, "QUEST_S.STB", quest_log_target);
            database->strings.resize(rows);
            for (std::size_t row = 0; row < rows; ++row) {
                if (const auto text = strings.try_get(row, 1)) {
                    database->strings[row].emplace(*text);
                }
            }
            return {};
        },
        [&]() -> vosk_core::Result<void> {
            VOSK_TRY(const StbFile quests, vfs.read_file<StbFile>("3DDATA/STB/LIST_QUEST.STB"));
            database->quests.reserve(quests.rows);
            for (std::size_t row = 0; row < quests.rows; ++row) {
                database->quests.push_back(load_quest(quests, row, *string_database));
            }
            return {};
        },
        [&]() -> vosk_core::Result<void> {
            VOSK_TRY(const StbFile files, vfs.read_file<StbFile>("3DDATA/STB/LIST_QUESTDATA.STB"));
            load_triggers(vfs, files, *database);
            return {};
        },
    };
    VOSK_CHECK(vosk_data::build_steps_in_parallel(parts.size(), [&](std::size_t i) { return parts[i](); }));
    vosk_core::logger(quest_log_target).debug("Loaded {} QSD triggers", database->triggers_by_name.size());
    database->string_database = std::move(string_database);
    return std::shared_ptr<const QuestDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
