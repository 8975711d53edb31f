/*
 * Tests the trigger hash, the index from hash to name, and the database lookups built on both. The
 * hash ignores the case of ASCII letters, while a lookup by name is exact. A lookup by hash
 * therefore goes in two steps, from hash to name and from name to trigger, and gives null if
 * either step finds nothing.
 */
#include "vosk-data/src/quest_database.hpp"

#include <string>

#include <gtest/gtest.h>

#include "vosk-file-readers/src/file_name_hash.hpp"

namespace {

using vosk_data::QuestDatabase;
using vosk_data::QuestTriggerHash;
using vosk_data::QuestTriggerHashIndex;

TEST(QuestTriggerHash, ascii_path_hashes_as_the_plain_loop) {
    const std::string every_ascii = [] {
        std::string all;
        // Covers the 128 ASCII codes, the NUL at 0 included, so the text must be hashed by its
        // length and not up to a terminator.
        for (int c = 0; c < 0x80; ++c) {
            all.push_back(static_cast<char>(c));
        }
        return all;
    }();
    const std::string names[] = {"",
                                 "A",
                                 "a",
                                 "trigger-00-000",
                                 "Open The Gate",
                                 "`az{@AZ[", // the letters fold to upper case, their neighbours stay
                                 std::string("nul\0inside", 11),
                                 every_ascii,
                                 "caf\u00e9",           // a two-byte code point leaves the ASCII path
                                 "\u0141A",             // one that indexes the table like "A"
                                 "open\x80\xC3",        // malformed UTF-8 at the end
                                 "\xFF" + every_ascii}; // and at the start
    for (const std::string& name : names) {
        EXPECT_EQ(QuestTriggerHash::from(name).hash, vosk_file_readers::FileNameHash::hash_text(name)) << name;
    }
    // A fixed number catches a change made to both hash functions alike, which the comparison
    // above would let through.
    EXPECT_EQ(QuestTriggerHash::from("abc").hash, 0xD7A7E12Au);
    EXPECT_EQ(QuestTriggerHash::from("trigger").hash, QuestTriggerHash::from("TRIGGER").hash);
}

TEST(QuestTriggerHashIndex, keeps_one_name_per_hash_in_hash_order) {
    QuestTriggerHashIndex index;
    EXPECT_EQ(index.find(QuestTriggerHash{1}), nullptr);
    index[QuestTriggerHash{30}] = "thirty";
    index[QuestTriggerHash{10}] = "ten";
    index[QuestTriggerHash{20}] = "twenty";
    // Assigning to a hash that is already present replaces its name, so four assignments leave
    // three entries.
    index[QuestTriggerHash{10}] = "TEN";
    ASSERT_EQ(index.size(), 3u);
    std::vector<std::uint32_t> order;
    for (const auto& [hash, name] : index) {
        order.push_back(hash.hash);
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{10, 20, 30}));
    ASSERT_NE(index.find(QuestTriggerHash{10}), nullptr);
    EXPECT_EQ(*index.find(QuestTriggerHash{10}), "TEN");
    // 15 falls between two entries and 31 lies past the last, so a search that lands on the next
    // larger entry, or on the end, must still report a miss.
    EXPECT_EQ(index.find(QuestTriggerHash{15}), nullptr);
    EXPECT_EQ(index.find(QuestTriggerHash{31}), nullptr);
}

TEST(QuestDatabase, finds_triggers_by_name_and_by_hash) {
    QuestDatabase database;
    database.triggers_by_name.insert_or_assign({"open", {}, {}, std::nullopt});
    // The two containers are filled separately; adding a trigger by name does not index its hash.
    database.triggers_by_hash[QuestTriggerHash::from("open")] = "open";
    database.triggers_by_hash[QuestTriggerHash{7}] = "gone"; // a name without a trigger
    database.strings = {std::string("zero"), std::nullopt, std::string()};

    ASSERT_NE(database.get_trigger_by_name("open"), nullptr);
    // Both spellings share a hash, and the name stored under it is "open", so this reaches the
    // very same trigger object.
    EXPECT_EQ(database.get_trigger_by_hash(QuestTriggerHash::from("OPEN")), database.get_trigger_by_name("open"));
    EXPECT_EQ(database.get_trigger_by_name("OPEN"), nullptr);
    EXPECT_EQ(database.get_trigger_by_hash(QuestTriggerHash{7}), nullptr);
    EXPECT_EQ(database.get_quest_string(0), "zero");
    // Index 1 exists but holds no text, and 3 is the first index past the end; callers get none
    // for both.
    EXPECT_EQ(database.get_quest_string(1), std::nullopt);
    EXPECT_EQ(database.get_quest_string(2), "") << "an empty text is a text";
    EXPECT_EQ(database.get_quest_string(3), std::nullopt);
    EXPECT_EQ(database.get_quest_string(0xFFFF), std::nullopt);
}

} // namespace
