/*
 * Writes the generated tables (STB) and their texts (STL) into the tree, along with the sounds and
 * motions that two of the tables name. One Counts value, picked from the size, sets the row
 * counts, and the tables that refer to sounds and motions wrap their numbers to rows that exist.
 * Items, skills and status effects are joined to their texts by a key held in the row's last
 * column and in the string table. In the tables sized by Counts, row 0 stays blank and content
 * starts at row 1.
 */
#include "testing/sample_data/tables.hpp"

#include <array>
#include <map>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "testing/files/stb_writer.hpp"
#include "testing/files/stl_writer.hpp"
#include "testing/sample_data/interface_texts.hpp"
#include "testing/sample_data/model_files.hpp"
#include "testing/sample_data/sound_files.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-data/src/skill_enums.hpp"

namespace vosk_testing_sample_data {

namespace {

using vosk_testing_files::StbTable;
using vosk_testing_files::StlTable;
using vosk_testing_files::write_stb;
using vosk_testing_files::write_stl;

// The game data shows language 1; language 0 holds a second, shorter text so that a reader of the
// wrong language is noticed.
constexpr std::size_t shown_language = 1;

// Table row counts that include the blank row 0, so a count of 6 gives five filled rows.
struct Counts {
    std::size_t items_per_kind;
    std::size_t skills;
    std::size_t status_effects;
    std::size_t effects;
    std::size_t sounds;
    std::size_t motions;
};

// The sound and motion counts must be at least 2: the tables that refer to them take a remainder
// by count - 1, which would otherwise divide by zero.
Counts counts_for(SampleSize size) {
    if (size == SampleSize::Small) {
        return {6, 12, 8, 10, 10, 6};
    }
    return {400, 1500, 120, 600, 600, 300};
}

struct ItemKind {
    std::string_view stb;
    std::string_view stl;
    std::string_view key_prefix;
    std::string_view name;
    int class_code;                              // the even items' class; the odd ones have the next
    std::array<std::string_view, 2> class_names; // of the two classes
};

// In the item kinds' order (face, head, body, hands, feet, back, jewellery, weapon, sub-weapon,
// consumable, gem, material, quest, vehicle).
constexpr std::array<ItemKind, 14> item_kinds = {{
    {"LIST_FACEITEM", "LIST_FACEITEM_S", "FACE", "Plain Mask", 111, {"Glasses", "Mask"}},
    {"LIST_CAP", "LIST_CAP_S", "CAP", "Leather Cap", 121, {"Helmet", "Hat"}},
    {"LIST_BODY", "LIST_BODY_S", "BODY", "Cloth Tunic", 131, {"Armour", "Clothes"}},
    {"LIST_ARMS", "LIST_ARMS_S", "ARMS", "Work Gloves", 141, {"Gauntlets", "Gloves"}},
    {"LIST_FOOT", "LIST_FOOT_S", "FOOT", "Sandals", 151, {"Boots", "Shoes"}},
    {"LIST_BACK", "LIST_BACK_S", "BACK", "Travel Cloak", 161, {"Backpack", "Cape"}},
    {"LIST_JEWEL", "LIST_JEWEL_S", "JEWEL", "Copper Ring", 171, {"Necklace", "Ring"}},
    {"LIST_WEAPON", "LIST_WEAPON_S", "WPN", "Wooden Sword", 211, {"One-Handed Sword", "Short Sword"}},
    {"LIST_SUBWPN", "LIST_SUBWPN_S", "SUB", "Buckler", 261, {"Shield", "Light Shield"}},
    {"LIST_USEITEM", "LIST_USEITEM_S", "USE", "Small Potion", 311, {"Food", "Medicine"}},
    {"LIST_JEMITEM", "LIST_JEMITEM_S", "GEM", "Clear Stone", 411, {"Jewel", "Gem"}},
    {"LIST_NATURAL", "LIST_NATURAL_S", "MAT", "Iron Ore", 421, {"Wood", "Ore"}},
    {"LIST_QUESTITEM", "LIST_QUESTITEM_S", "QST", "Sealed Letter", 441, {"Quest Item", "Quest Item"}},
    {"LIST_PAT", "LIST_PAT_S", "PAT", "Cart Frame", 511, {"Castle Gear Frame", "Cart Frame"}},
}};

// The NPC rows alternate between monsters (even rows) and villagers (odd rows) and take the name
// of key row % 8, so even keys name monsters. The local servers' villager who talks is row 1 and
// their trader row 3.
constexpr std::array<std::string_view, 8> npc_names_by_key = {
    "Cave Bat", "Elder Maren", "Forest Wolf", "Trader Tobin", "Wild Boar", "Farmer Ida", "Moss Slime", "Guard Olek",
};

std::string stb_path(std::string_view name) {
    return fmt::format("3DDATA/STB/{}.STB", name);
}
std::string stl_path(std::string_view name) {
    return fmt::format("3DDATA/STB/{}.STL", name);
}

void add_stb(SampleDataTree& tree, std::string_view name, const StbTable& table) {
    tree.files[stb_path(name)] = write_stb(table);
}
void add_stl(SampleDataTree& tree, std::string_view name, const StlTable& table) {
    tree.files[stl_path(name)] = write_stl(table);
}

// Adds a key with its texts in the shown language and a marker text in language 0.
void add_text(StlTable& table, std::string_view key, vosk_testing_files::StlEntryTexts texts) {
    // The entry index from add_key serves both languages, so the two texts stay under one key.
    const std::size_t entry = table.add_key(key);
    table.set(0, entry, {"(other language)", "", "", ""});
    table.set(shown_language, entry, std::move(texts));
}

std::string numbered(std::string_view name, std::size_t n, std::size_t count) {
    // A small table keeps the plain name for all its rows, while the realistic one tells them
    // apart: weapon row 12 becomes "Wooden Sword 12".
    return count <= 6 ? std::string(name) : fmt::format("{} {}", name, n);
}

// Fills one table and one string table per item kind. Columns common to the kinds are set first
// and the branches by kind after them, because some branches set a common column again.
void add_items(SampleDataTree& tree, const Counts& counts) {
    for (std::size_t kind = 0; kind < item_kinds.size(); ++kind) {
        const ItemKind& k = item_kinds[kind];
        // Kinds are known by their position in item_kinds, here and in the branches below (7 is
        // LIST_WEAPON, 9 LIST_USEITEM). Reordering or inserting entries means changing these
        // numbers too.
        const bool vehicle = kind == 13;
        // The key goes in the last column, so this number also sets the table's width.
        const std::size_t key_column = vehicle ? 69 : 49;
        StbTable table(counts.items_per_kind, key_column + 1);
        StlTable strings{.kind = "ITST01"};
        for (std::size_t n = 1; n < counts.items_per_kind; ++n) {
            // The same key is written to the row and to the string table; weapon row 3 gets
            // "WPN0003" in both. Change the format for one and the names are no longer found.
            const std::string key = fmt::format("{}{:04}", k.key_prefix, n);
            table.set(n, key_column, key);
            // Adds 0 for even rows and 1 for odd ones, matching the two codes item_class_names
            // names: weapon row 2 has class 211 and row 3 has 212.
            table.set_int(n, 4, k.class_code + static_cast<int>(n % 2));
            table.set_int(n, 5, static_cast<std::int64_t>(100 * n));
            table.set_int(n, 6, 50);
            table.set_int(n, 8, static_cast<std::int64_t>(n));
            // An icon of the item sheet's 72 (never the empty 0), differing between neighbours.
            table.set_int(n, 9, static_cast<std::int64_t>(1 + (kind * 13 + n - 1) % 71));
            table.set_int(n, 10, static_cast<std::int64_t>(n));
            table.set_int(n, 19, 10); // requires strength
            table.set_int(n, 20, static_cast<std::int64_t>(5 * n));
            table.set_int(n, 29, 50);
            table.set_int(n, 31, static_cast<std::int64_t>(3 * n));
            table.set_int(n, 32, static_cast<std::int64_t>(2 * n));
            if (kind == 7) { // weapons: range, motion type, power, speed, hit sound row
                table.set_int(n, 33, 150);
                table.set_int(n, 34, static_cast<std::int64_t>(n % 3));
                table.set_int(n, 35, static_cast<std::int64_t>(20 + 5 * n));
                table.set_int(n, 36, 10);
                table.set_int(n, 38, 1);
                table.set_int(n, 40, 1);
                table.set_int(n, 42, 1);
            }
            if (kind == 4 || kind == 5) {
                table.set_int(n, 33, 200);
            }
            if (kind == 9) { // consumables restore health through a status effect
                table.set_int(n, 17, 16);
                table.set_int(n, 18, static_cast<std::int64_t>(50 * n));
                // Replaces the 5 * n set above for column 20, so consumable row 2 ends with 100 in
                // columns 18 and 20.
                table.set_int(n, 20, static_cast<std::int64_t>(50 * n));
                table.set_int(n, 23, 2);
                table.set_int(n, 24, 1);
                table.set_int(n, 26, 10);
            }
            if (vehicle) {
                // Cycles through 0 to 3, so the five vehicle rows of the small size already cover
                // all four values.
                table.set_int(n, 2, static_cast<std::int64_t>(n % 4));
                table.set_int(n, 16, n % 2 == 0 ? 21 : 31);
                table.set_int(n, 64, 8);
            }
            add_text(strings, key,
                     {numbered(k.name, n, counts.items_per_kind), fmt::format("A sample {}.", k.name), "", ""});
        }
        add_stb(tree, k.stb, table);
        add_stl(tree, k.stl, strings);
    }
    // Row 0 stays blank, as in the item tables. Rows 1 to 4 hold 2, 4, 6 and 8 in their first five
    // columns, and the last column grows to 200200200 in row 4, which still fits a signed 32-bit
    // integer.
    StbTable grades(5, 6);
    for (std::size_t grade = 1; grade < 5; ++grade) {
        for (std::size_t column = 0; column < 5; ++column) {
            grades.set_int(grade, column, static_cast<std::int64_t>(grade * 2));
        }
        grades.set_int(grade, 5, static_cast<std::int64_t>(grade * 50'050'050));
    }
    add_stb(tree, "LIST_GRADE", grades);
}

void add_skills(SampleDataTree& tree, const Counts& counts) {
    StbTable table(counts.skills, 87);
    StlTable strings{.kind = "ITST01"};
    for (std::size_t n = 1; n < counts.skills; ++n) {
        const std::string key = fmt::format("SK{:04}", n);
        // The first three rows form a group of their own: they take fixed values in columns 4, 5
        // and 7 and their own number in column 6, where later rows have 500.
        const bool basic = n <= 3;
        table.set_int(n, 1, static_cast<std::int64_t>(n));
        table.set_int(n, 2, 1);
        table.set_int(n, 3, static_cast<std::int64_t>(n % 3));
        table.set_int(n, 4, basic ? 0 : static_cast<std::int64_t>(n % 4));
        // Rows past the basic ones run through 3 to 12; row 4 gets 7 and row 10 gets 3.
        table.set_int(n, 5, basic ? 1 : static_cast<std::int64_t>(3 + n % 10));
        table.set_int(n, 6, basic ? static_cast<std::int64_t>(n) : 500);
        table.set_int(n, 7, basic ? 0 : 4);
        table.set_int(n, 9, static_cast<std::int64_t>(10 * n));
        table.set_int(n, 16, 17);
        table.set_int(n, 17, static_cast<std::int64_t>(n));
        table.set_int(n, 20, 5);
        table.set_int(n, 30, 211);
        table.set_int(n, 51, static_cast<std::int64_t>(n));
        table.set_int(n, 53, 100);
        table.set_int(n, 56, 1);
        table.set_int(n, 57, 999);
        table.set_int(n, 74, 2);
        table.set_int(n, 76, 3);
        table.set(n, 86, key);
        // Must follow the general columns, as it replaces three of them. Row 4 already holds 4, 1
        // and 0 in columns 1, 2 and 4, so row 5 now shares its skill number and page and differs
        // in level. Without this, row 5 would be a separate skill 5 on page 1.
        if (n == 5) { // the second level of skill 4, on its page
            table.set_int(n, 1, 4);
            table.set_int(n, 2, 2);
            table.set_int(n, 4, 0);
        }
        add_text(strings, key, {fmt::format("Sample Skill {}", n), "Does something useful.", "", ""});
    }
    add_stb(tree, "LIST_SKILL", table);
    add_stl(tree, "LIST_SKILL_S", strings);
}

void add_status_effects(SampleDataTree& tree, const Counts& counts) {
    StbTable table(counts.status_effects, 21);
    StlTable strings{.kind = "QEST01"};
    for (std::size_t n = 1; n < counts.status_effects; ++n) {
        const std::string key = fmt::format("ST{:03}", n);
        // Stays within 1 to 35 however long the table is: row 35 gets 35 and row 36 starts again
        // at 1.
        table.set_int(n, 1, static_cast<std::int64_t>(1 + (n - 1) % 35));
        table.set_int(n, 3, static_cast<std::int64_t>(n % 3));
        table.set_int(n, 10, static_cast<std::int64_t>(1 + n % 5));
        table.set(n, 20, key);
        // Unlike items and skills, these entries fill all four texts, the last two for the
        // beginning and the end of the state.
        add_text(strings, key, {fmt::format("Sample Status {}", n), "A passing state.", "It begins.", "It ends."});
    }
    add_stb(tree, "LIST_STATUS", table);
    add_stl(tree, "LIST_STATUS_S", strings);
}

void add_effects_and_sounds(SampleDataTree& tree, const Counts& counts) {
    // Both tables have the same number of rows, so the row number written into LIST_EFFECT is also
    // a valid row of FILE_EFFECT.
    StbTable files(counts.effects, 2);
    StbTable effects(counts.effects, 18);
    for (std::size_t n = 1; n < counts.effects; ++n) {
        files.set(n, 1, fmt::format("3DDATA/EFFECT/SAMPLE_{:03}.EFT", n));
        effects.set_int(n, 2, static_cast<std::int64_t>(n));
        effects.set_int(n, 8, 1000);
        effects.set_int(n, 13, static_cast<std::int64_t>(1 + n % 3));
        // Set as text because set_int holds only whole numbers.
        effects.set(n, 15, "12.5");
        effects.set_int(n, 16, static_cast<std::int64_t>(n));
    }
    add_stb(tree, "FILE_EFFECT", files);
    add_stb(tree, "LIST_EFFECT", effects);

    StbTable sounds(counts.sounds, 2);
    for (std::size_t n = 1; n < counts.sounds; ++n) {
        // The path comes from the function that add_sound_files also uses, and both loops cover
        // rows 1 to counts.sounds - 1, so the table names exactly the sound files that are
        // written.
        sounds.set(n, 0, sample_sound_path(n));
        sounds.set_int(n, 1, 1);
    }
    add_stb(tree, "FILE_SOUND", sounds);
    add_sound_files(tree, counts.sounds);
    StbTable steps(4, 8);
    StbTable hits(4, 8);
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 8; ++column) {
            // Adding 1 after the remainder avoids sound row 0, which is blank. With 10 sounds the
            // step table counts on through its cells and wraps after 9: row 1 starts with 9, then
            // 1.
            steps.set_int(row, column, static_cast<std::int64_t>(1 + (row * 8 + column) % (counts.sounds - 1)));
            // Each row starts one sound later than the row above, so row 0 begins 1, 2, 3 and row
            // 1 begins 2, 3, 4.
            hits.set_int(row, column, static_cast<std::int64_t>(1 + (row + column) % (counts.sounds - 1)));
        }
    }
    add_stb(tree, "LIST_STEPSOUND", steps);
    add_stb(tree, "LIST_HITSOUND", hits);
}

void add_motions(SampleDataTree& tree, const Counts& counts) {
    StbTable files(counts.motions, 2);
    // One entry for each of the 30 frames of sample_skeleton_motion; the vector's length has to
    // follow that frame count. Only frame 15, halfway through, carries an event.
    std::vector<std::uint16_t> events(30, 0);
    events[15] = 21;
    for (std::size_t n = 1; n < counts.motions; ++n) {
        // Both columns of a row name their own file, but the two files hold the same motion, since
        // `body` enters only the path.
        for (std::size_t body = 0; body < 2; ++body) {
            const std::string path = fmt::format("3DDATA/MOTION/SAMPLE/M{:03}_{}.ZMO", n, body);
            files.set(n, body, path);
            tree.files[path] = sample_skeleton_motion(n, events);
        }
    }
    add_stb(tree, "FILE_MOTION", files);
    StbTable indices(18, 3);
    for (std::size_t row = 0; row < 18; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            // Wraps over the filled rows of FILE_MOTION and skips its blank row 0. With 6 motions,
            // row 2 column 1 gives 1 + 7 % 5 = 3. Here row 0 of the table itself is filled as
            // well.
            indices.set_int(row, column, static_cast<std::int64_t>(1 + (row * 3 + column) % (counts.motions - 1)));
        }
    }
    add_stb(tree, "TYPE_MOTION", indices);
}

// The string tables that hold one text per numeric key: "<label> <key>", or the key's name where
// `named` gives one.
void add_numbered_texts(SampleDataTree& tree, std::string_view name, std::size_t count, std::string_view label,
                        const std::map<std::size_t, std::string>& named = {}) {
    // Keys run from 0 to `count` - 1, and an entry of `named` at or above `count` is left out
    // without notice, so `count` must exceed the highest named key.
    StlTable table;
    for (std::size_t key = 0; key < count; ++key) {
        const auto found = named.find(key);
        add_text(table, fmt::format("{}", key),
                 {found != named.end() ? found->second : fmt::format("{} {}", label, key), "", "", ""});
    }
    add_stl(tree, name, table);
}

// An enum value's name in words ("AttackSpeed" → "Attack Speed").
std::string in_words(std::string_view name) {
    std::string out;
    for (const char c : name) {
        // The test for an empty result keeps a space from the front of the name. Each later
        // capital gets one, so capitals in a row are split too: "MaxHP" would become "Max H P".
        if (c >= 'A' && c <= 'Z' && !out.empty()) {
            out += ' ';
        }
        out += c;
    }
    return out;
}

// The names of an enum's values under the edition's codes for them.
template <class E, class Encode>
std::map<std::size_t, std::string> names_by_code(Encode encode) {
    std::map<std::size_t, std::string> out;
    // The value E{} serves only to choose the overload for this enum. The position of a name is
    // cast back to the enum below, so the names must be in value order, starting from 0.
    const auto names = vosk_data::enum_names(E{});
    for (std::size_t v = 0; v < names.size(); ++v) {
        // Values for which the edition has no code are skipped, and add_numbered_texts then labels
        // any unnamed key with its number.
        if (const auto code = encode(static_cast<E>(v))) {
            // emplace keeps an existing entry, so if two values had the same code the first one's
            // name would stay.
            out.emplace(*code, in_words(names[v]));
        }
    }
    return out;
}

// The item classes of the generated items: two per kind.
std::map<std::size_t, std::string> item_class_names() {
    std::map<std::size_t, std::string> out;
    for (const ItemKind& kind : item_kinds) {
        // The codes of the kinds lie at least 10 apart, so the pairs never overlap. A new kind
        // needs two free codes, or emplace would quietly drop its names.
        out.emplace(kind.class_code, kind.class_names[0]);
        out.emplace(kind.class_code + 1, kind.class_names[1]);
    }
    return out;
}

// Writes the string tables whose keys are plain numbers, then the quest and zone texts with keys
// of their own. Nothing here depends on the sample size.
void add_other_strings(SampleDataTree& tree) {
    StlTable list_string;
    for (std::size_t key = 0; key < list_string_keys; ++key) {
        add_text(list_string, fmt::format("{}", key), {list_string_text(key), "", "", ""});
    }
    add_stl(tree, "LIST_STRING", list_string);
    add_numbered_texts(tree, "STR_ABILITY", 104, "Ability",
                       names_by_code<vosk_data::AbilityType>(vosk_data_zarn::encode_ability_type));
    add_numbered_texts(tree, "STR_CLAN", 7, "Rank",
                       names_by_code<vosk_data::ClanMemberPosition>(vosk_data_zarn::encode_clan_member_position));
    add_numbered_texts(tree, "STR_ITEMPREFIX", 4, "Prefix");
    // The count has to reach past the highest item class, 512 for the second class of LIST_PAT.
    // Keys between the named classes get a numbered label: 212 reads "Short Sword" and 213 "Class
    // 213".
    add_numbered_texts(tree, "STR_ITEMTYPE", 553, "Class", item_class_names());
    add_numbered_texts(tree, "STR_JOB", 8, "Job");
    add_numbered_texts(tree, "STR_PLANET", 3, "Planet");
    add_numbered_texts(tree, "STR_SKILLTARGET", 11, "Target",
                       names_by_code<vosk_data::SkillTargetFilter>(vosk_data_zarn::encode_skill_target_filter));
    add_numbered_texts(tree, "STR_SKILLTYPE", 21, "Skill Kind",
                       names_by_code<vosk_data::SkillType>(vosk_data_zarn::encode_skill_type));
    add_numbered_texts(tree, "LIST_CLASS_S", 4, "Job Class");
    StlTable npc_names;
    // The key is the position in the array, so the order of the names decides which NPC rows show
    // them.
    for (std::size_t key = 0; key < npc_names_by_key.size(); ++key) {
        add_text(npc_names, fmt::format("{}", key), {std::string(npc_names_by_key[key]), "", "", ""});
    }
    add_stl(tree, "LIST_NPC_S", npc_names);
    add_numbered_texts(tree, "LIST_SELL_S", 4, "Shelf");
    add_numbered_texts(tree, "LIST_UNION_S", 3, "Union");
    StlTable quests{.kind = "QEST01"};
    add_text(quests, "Q001", {"First Steps", "Talk to the villager.", "Go on.", "Done."});
    add_stl(tree, "LIST_QUEST_S", quests);
    StlTable zones{.kind = "ITST01"};
    add_text(zones, "Z001", {"Quiet Valley", "A sample zone.", "", ""});
    add_stl(tree, "LIST_ZONE_S", zones);
}

} // namespace

// Each step writes paths of its own and reads nothing back from the tree, so their order does not
// matter. What they must share is the one set of counts.
void add_data_tables(SampleDataTree& tree, SampleSize size) {
    const Counts counts = counts_for(size);
    add_items(tree, counts);
    add_skills(tree, counts);
    add_status_effects(tree, counts);
    add_effects_and_sounds(tree, counts);
    add_motions(tree, counts);
    add_other_strings(tree);
}

} // namespace vosk_testing_sample_data
