/*
 * Loads the string tables of one language into a single shared database. A constant list pairs
 * each table path with a function that picks the field the table is read into, and the loader runs
 * one step per list entry, side by side. Every step writes only its own field, so the steps share
 * the database without a lock. Once all have succeeded, the encode functions and the language are
 * filled in and the database is handed out read-only.
 */
#include "vosk-data-zarn/src/string_database.hpp"

#include <array>
#include <string_view>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data/src/build_in_parallel.hpp"

namespace vosk_data_zarn {

namespace {

using vosk_data::StringDatabase;
using vosk_file_readers::StlFile;

// One entry of the table list: where to read from, and how to reach the destination field in a
// database that does not exist yet at compile time.
struct StringTable {
    std::string_view path;
    // A plain function pointer and not a member pointer, because a destination may be an array
    // element such as `items[3]`, which a member pointer cannot name.
    StlFile* (*field)(StringDatabase&);
};

// The lambda captures nothing, so it converts to the function pointer and the whole list can be
// `constexpr`. Each entry must name a different field, since two steps writing one field would
// race.
#define VOSK_TABLE(path, member)                                                                                       \
    StringTable {                                                                                                      \
        path, [](StringDatabase& db) { return &db.member; }                                                            \
    }

// The tables in reading order.
constexpr std::array<StringTable, 31> string_tables = {
    VOSK_TABLE("3DDATA/STB/STR_ABILITY.STL", ability),
    VOSK_TABLE("3DDATA/STB/STR_CLAN.STL", clan),
    VOSK_TABLE("3DDATA/STB/LIST_STRING.STL", list_string),
    VOSK_TABLE("3DDATA/STB/LIST_FACEITEM_S.STL", items[0]),
    VOSK_TABLE("3DDATA/STB/LIST_CAP_S.STL", items[1]),
    VOSK_TABLE("3DDATA/STB/LIST_BODY_S.STL", items[2]),
    VOSK_TABLE("3DDATA/STB/LIST_ARMS_S.STL", items[3]),
    VOSK_TABLE("3DDATA/STB/LIST_FOOT_S.STL", items[4]),
    VOSK_TABLE("3DDATA/STB/LIST_BACK_S.STL", items[5]),
    VOSK_TABLE("3DDATA/STB/LIST_JEWEL_S.STL", items[6]),
    VOSK_TABLE("3DDATA/STB/LIST_WEAPON_S.STL", items[7]),
    VOSK_TABLE("3DDATA/STB/LIST_SUBWPN_S.STL", items[8]),
    VOSK_TABLE("3DDATA/STB/LIST_USEITEM_S.STL", items[9]),
    VOSK_TABLE("3DDATA/STB/LIST_JEMITEM_S.STL", items[10]),
    VOSK_TABLE("3DDATA/STB/LIST_NATURAL_S.STL", items[11]),
    VOSK_TABLE("3DDATA/STB/LIST_QUESTITEM_S.STL", items[12]),
    VOSK_TABLE("3DDATA/STB/LIST_PAT_S.STL", items[13]),
    VOSK_TABLE("3DDATA/STB/STR_ITEMPREFIX.STL", item_prefix),
    VOSK_TABLE("3DDATA/STB/STR_ITEMTYPE.STL", item_type),
    VOSK_TABLE("3DDATA/STB/STR_JOB.STL", job),
    VOSK_TABLE("3DDATA/STB/LIST_CLASS_S.STL", job_class),
    VOSK_TABLE("3DDATA/STB/LIST_NPC_S.STL", npc),
    VOSK_TABLE("3DDATA/STB/LIST_SELL_S.STL", npc_store_tab),
    VOSK_TABLE("3DDATA/STB/STR_PLANET.STL", planet),
    VOSK_TABLE("3DDATA/STB/LIST_QUEST_S.STL", quest),
    VOSK_TABLE("3DDATA/STB/LIST_SKILL_S.STL", skill),
    VOSK_TABLE("3DDATA/STB/STR_SKILLTARGET.STL", skill_target),
    VOSK_TABLE("3DDATA/STB/STR_SKILLTYPE.STL", skill_type),
    VOSK_TABLE("3DDATA/STB/LIST_STATUS_S.STL", status_effect),
    VOSK_TABLE("3DDATA/STB/LIST_UNION_S.STL", union_),
    VOSK_TABLE("3DDATA/STB/LIST_ZONE_S.STL", zone),
};

#undef VOSK_TABLE

// Where a table stands in reading order.
consteval std::size_t table_index(std::string_view path) {
    // A linear search is enough, as it runs only during compilation.
    for (std::size_t i = 0; i < string_tables.size(); ++i) {
        if (string_tables[i].path == path) {
            return i;
        }
    }
    // Reaching a `throw` in a `consteval` function is a compile error, so a path misspelt in
    // `start_order` stops the build and never yields a wrong index.
    throw "no such table";
}

// The order they are started in side by side: the longest (the skill and quest texts) first.
constexpr auto start_order = vosk_data::start_first<string_tables.size()>(
    std::array{table_index("3DDATA/STB/LIST_SKILL_S.STL"), table_index("3DDATA/STB/LIST_QUEST_S.STL")});

} // namespace

vosk_core::Result<std::shared_ptr<const StringDatabase>>
get_string_database(const vosk_file_readers::VirtualFilesystem& vfs, std::size_t language) {
    // One filter object serves all the steps, which only read it; it outlives them because the
    // parallel call finishes within this function.
    const vosk_file_readers::StlReadOptions options{.language_filter = std::vector<std::size_t>{language}};
    auto database = std::make_shared<StringDatabase>();
    // The tables side by side, each into its own field; the first table that fails in reading order
    // decides the error.
    VOSK_CHECK(vosk_data::build_steps_in_parallel(
        string_tables.size(),
        [&](std::size_t i) -> vosk_core::Result<void> {
            // The table index selects both the path and the field, so the order in which steps
            // start cannot put a table in the wrong place.
            VOSK_TRY(*string_tables[i].field(*database), vfs.read_file_with<StlFile>(string_tables[i].path, options));
            return {};
        },
        start_order));
    // Reached only when every table was read; on failure the half-filled database is dropped and
    // never leaves this function.
    database->encode_ability_type = &encode_ability_type;
    database->encode_clan_member_position = &encode_clan_member_position;
    database->encode_item_class = &encode_item_class;
    database->encode_skill_target_filter = &encode_skill_target_filter;
    database->encode_skill_type = &encode_skill_type;
    database->language = language;
    vosk_core::logger("vosk_data_zarn::string_database").debug("Loaded {} string tables", string_tables.size());
    return std::shared_ptr<const StringDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
