/*
 * Checks how string tables are parsed and how their texts are looked up. Tables are built in
 * memory, by the table writer or, where offsets must be shared or odd, value by value with
 * ByteWriter. They then go through read_stl, and the resulting StlFile is asked for texts by
 * language and by key or entry index. Damaged input is judged by its exact error message. The last
 * two tests drive StlKeyIndex, the map from key to entry index, on its own, and the second repeats
 * its check through a parsed table.
 */
#include "vosk-file-readers/src/stl.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "testing/files/stl_writer.hpp"
#include "vosk-file-readers/tests/reader_test_support.hpp"

namespace {

using vosk_file_readers::StlFile;
using vosk_file_readers::StlQuestEntry;
using vosk_file_readers::StlReadOptions;
using vosk_file_readers::VoskFileReader;
using vosk_file_readers_test::error_text;
using vosk_testing_files::Bytes;
using vosk_testing_files::StlTable;
using vosk_testing_files::write_stl;

// The reader is gone on return, and in calls such as read_stl(write_stl(t)) the bytes go at the
// end of the statement, while the tests still query the result. StlFile therefore has to own its
// keys and texts and must not point into the input.
vosk_core::Result<StlFile> read_stl(const Bytes& bytes, const StlReadOptions& options = {}) {
    VoskFileReader reader(bytes);
    return StlFile::read(reader, options);
}

// The four texts of an entry stand in the order text, comment, quest1, quest2. Q1 gets texts in
// languages 0 and 1 but Q2 only in language 1, which leaves a hole at language 0 of Q2 to look up.
StlTable quest_table() {
    StlTable t{.kind = "QEST01"};
    t.add("Q1", 0, {"zero", "c0", "a0", "b0"});
    t.add("Q2", 1, {"one", "c1", "a1", "b1"});
    // Language 1 of entry 0, which is Q1. Its empty comment lets the test tell an empty text from
    // an absent one.
    t.set(1, 0, {"uno", "", "x", "y"});
    return t;
}

TEST(StlFile, quest_table_gives_four_texts_per_entry_by_key_and_by_index) {
    const auto file = read_stl(write_stl(quest_table()));
    ASSERT_TRUE(file) << error_text(file);
    EXPECT_EQ(file->languages.size(), 2u);
    // Entry indexes count the keys in the order they were added, starting from 0.
    EXPECT_EQ(file->lookup_key("Q2"), 1u);
    EXPECT_EQ(file->get_text_string(1, "Q1"), "uno");
    EXPECT_EQ(file->get_comment_string(1, "Q1"), "") << "an empty text is present, not none";
    EXPECT_EQ(file->get_quest1_string(0, "Q1"), "a0");
    EXPECT_EQ(file->get_quest2_string(1, "Q2"), "b1");
    EXPECT_EQ(file->get_text_string(0, "Q2"), "") << "entries the writer left out are empty texts";
    EXPECT_EQ(file->get_quest_entry(1, 1), (StlQuestEntry{"one", "c1", "a1", "b1"}));
    EXPECT_EQ(file->get_item_entry(0, 0), std::pair(std::string_view("zero"), std::string_view("c0")));
    // A normal entry is the text alone, and a quest table answers for it too.
    EXPECT_EQ(file->get_normal_entry(1, 0), "uno");

    EXPECT_EQ(file->get_text_string(2, "Q1"), std::nullopt) << "language index equal to the count";
    EXPECT_EQ(file->get_quest_entry(2, 0), std::nullopt);
    EXPECT_EQ(file->get_text_string(0, "q1"), std::nullopt) << "keys compare exactly";
    // Two keys have entry indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(file->get_normal_entry(0, 2), std::nullopt);

    // The keys are copied and sorted first, so the test does not depend on the order in which
    // keys() yields them.
    std::vector<std::string> keys(file->keys().begin(), file->keys().end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Q1", "Q2"}));
}

TEST(StlFile, each_kind_fills_only_its_own_lists) {
    struct Case {
        std::string kind;
        // Whether the kind has comments, and whether it also has the two quest texts. QEST01 has
        // both, ITST01 only comments.
        bool item, quest;
    };
    for (const Case& c : {Case{"NRST01", false, false}, Case{"ITST01", true, false}, Case{"QEST01", true, true}}) {
        StlTable t{.kind = c.kind};
        t.add("K", 0, {"text", "comment", "q1", "q2"});
        const auto file = read_stl(write_stl(t));
        ASSERT_TRUE(file) << c.kind << ": " << error_text(file);
        EXPECT_EQ(file->get_normal_entry(0, 0), "text") << c.kind;
        // A list that the kind lacks must answer none, not an empty text, so has_value() itself is
        // compared with the flag.
        EXPECT_EQ(file->get_item_entry(0, 0).has_value(), c.item) << c.kind;
        EXPECT_EQ(file->get_comment_string(0, "K").has_value(), c.item) << c.kind;
        EXPECT_EQ(file->get_quest_entry(0, 0).has_value(), c.quest) << c.kind;
        EXPECT_EQ(file->get_quest2_string(0, "K").has_value(), c.quest) << c.kind;
    }
}

TEST(StlFile, language_filter_reads_only_the_listed_languages) {
    StlTable t{.kind = "ITST01"};
    for (int i = 0; i < 3; ++i) {
        const std::size_t entry = t.add_key(fmt::format("KEY_{}", i));
        for (std::size_t language = 0; language < 4; ++language) {
            t.set(language, entry, {fmt::format("text {} {}", language, i), "comment"});
        }
    }
    const Bytes bytes = write_stl(t);
    const auto all = read_stl(bytes);
    // Index 9 is past the four languages and has no effect: a filter may name languages that do
    // not exist.
    const auto one = read_stl(bytes, {.language_filter = std::vector<std::size_t>{1, 9}});
    ASSERT_TRUE(all);
    ASSERT_TRUE(one) << error_text(one);
    EXPECT_EQ(one->languages.size(), 4u) << "left-out languages stay in the list, empty";
    EXPECT_EQ(one->get_text_string(1, "KEY_2"), "text 1 2");
    EXPECT_EQ(one->get_item_entry(1, 0), std::pair(std::string_view("text 1 0"), std::string_view("comment")));
    // Lookups in the left-out languages give none even for keys that exist. The unfiltered read of
    // the same bytes proves that the texts were there.
    for (std::size_t language : {0u, 2u, 3u}) {
        EXPECT_TRUE(one->languages[language].text.empty());
        EXPECT_EQ(one->get_text_string(language, "KEY_0"), std::nullopt);
        EXPECT_EQ(one->get_normal_entry(language, 0), std::nullopt);
        EXPECT_EQ(all->get_text_string(language, "KEY_0"), fmt::format("text {} 0", language));
    }
    EXPECT_LT(one->text_data.size(), all->text_data.size()) << "left-out languages are not read at all";
}

TEST(StlFile, keys_are_decoded_and_a_repeated_key_resolves_to_the_later_entry) {
    StlTable t;
    t.add("\xC7\xD1\xB1\xDB", 0, {"korean key"}); // EUC-KR bytes
    t.add("DUP", 0, {"first"});
    // Both DUP entries keep an index of their own, 1 and 2, and only the lookup by key moves to
    // the later one. That is why CUT, the fourth key added, is found at 3.
    t.add("DUP", 0, {"second"});
    // The explicit length of 8 keeps the NUL and the tail, which a conversion from the bare
    // literal would drop.
    t.add(std::string("CUT\0tail", 8), 0, {"cut"});
    const auto file = read_stl(write_stl(t));
    ASSERT_TRUE(file) << error_text(file);
    EXPECT_EQ(file->get_text_string(0, "\xED\x95\x9C\xEA\xB8\x80"), "korean key");
    EXPECT_EQ(file->get_text_string(0, "DUP"), "second");
    EXPECT_EQ(file->lookup_key("CUT"), 3u) << "a key ends at its first NUL";
}

TEST(StlFile, a_nul_or_non_ascii_byte_anywhere_in_a_key_decodes_it) {
    // Keys of every length class, with the byte that needs decoding at the start, the middle and
    // the end: each must be found under its decoded text, and a plain key beside it as it is.
    struct Case {
        std::string stored;
        std::string found_as;
    };
    // The stored lengths are 2, 6, 7, 12, 19, 8 and 21 bytes. For ABC the length of 6 takes in the
    // literal's own terminator, so that key holds two NULs. The key that starts with a NUL decodes
    // to the empty string.
    const Case cases[] = {
        {std::string("A\0", 2), "A"},
        {std::string("ABC\0E", 6), "ABC"},
        {std::string("\0BCDEFG", 7), ""},
        {std::string("ABCDEFGHIJK\0", 12), "ABCDEFGHIJK"},
        {std::string("ABCDEFGHIJKLMNOPQ\0S", 19), "ABCDEFGHIJKLMNOPQ"},
        {"ABCDEF\xC7\xD1", "ABCDEF\xED\x95\x9C"},
        {"ABCDEFGHIJKLMNOPQRS\xC7\xD1", "ABCDEFGHIJKLMNOPQRS\xED\x95\x9C"},
    };
    for (const Case& c : cases) {
        StlTable t;
        t.add(c.stored, 0, {"decoded"});
        t.add("PLAIN_KEY_OF_SOME_LENGTH", 0, {"plain"});
        const auto file = read_stl(write_stl(t));
        ASSERT_TRUE(file) << error_text(file);
        EXPECT_EQ(file->get_text_string(0, c.found_as), "decoded") << c.found_as;
        // The raw bytes find nothing, because the table holds the decoded key and the argument is
        // compared as given. A NUL counts towards a string's length, so "A" with a NUL after it is
        // a different key from "A".
        EXPECT_EQ(file->get_text_string(0, c.stored), std::nullopt) << c.found_as;
        EXPECT_EQ(file->get_text_string(0, "PLAIN_KEY_OF_SOME_LENGTH"), "plain");
    }
}

TEST(StlFile, entry_texts_are_kept_as_stored_and_must_be_utf8) {
    StlTable keep;
    // Keys are cut at their first NUL, but entry texts keep every byte that their length covers.
    keep.add("NUL", 0, {std::string("a\0b", 3)});
    keep.add("LONG", 0, {std::string(300, 'x')});
    const auto kept = read_stl(write_stl(keep));
    ASSERT_TRUE(kept) << error_text(kept);
    EXPECT_EQ(kept->get_text_string(0, "NUL"), std::string_view("a\0b", 3)) << "a NUL stays part of the text";
    EXPECT_EQ(kept->get_text_string(0, "LONG")->size(), 300u) << "two-byte length prefix";

    struct Case {
        std::string text;
        std::string message;
    };
    // The byte count in a message is the length of the longest start that could still have become
    // a valid sequence. E2 82 is a good start that X breaks, so 2 bytes; after ED an A0 is never
    // allowed, so only 1. A text that ends in the middle of a good start is "incomplete" instead.
    const Case cases[] = {
        {"ok\xC7\xD1", "invalid utf-8 sequence of 1 bytes from index 2"}, // EUC-KR bytes
        {"\xFF", "invalid utf-8 sequence of 1 bytes from index 0"},
        {"ab\xE2\x82", "incomplete utf-8 byte sequence from index 2"},
        {"\xE2\x82X", "invalid utf-8 sequence of 2 bytes from index 0"},
        {"\xF0\x9F\x98X", "invalid utf-8 sequence of 3 bytes from index 0"},
        {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"}, // a surrogate
        {"\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},     // overlong
        {"x\xF4", "incomplete utf-8 byte sequence from index 1"},
    };
    for (const Case& c : cases) {
        StlTable t{.kind = "ITST01"};
        t.add("FIRST", 0, {"fine", "fine"});
        // The bad text is the second one of the second entry. The index in the message counts from
        // the start of that text alone, so "ok" followed by C7 gives 2, whatever was read before
        // it.
        t.add("BAD", 0, {"fine", c.text});
        EXPECT_EQ(error_text(read_stl(write_stl(t))), c.message);
    }
}

TEST(StlFile, an_empty_table_reads_and_answers_none) {
    const auto file = read_stl(write_stl(StlTable{}));
    ASSERT_TRUE(file) << error_text(file);
    EXPECT_EQ(file->get_text_string(0, ""), std::nullopt);
    EXPECT_EQ(file->get_normal_entry(0, 0), std::nullopt);
    EXPECT_EQ(file->lookup_key(""), std::nullopt);

    // With no keys no offset table is read, so whatever the language offsets hold does not matter.
    vosk_testing_files::ByteWriter w;
    // In order: the type, a key count of 0, a language count of 3 and the three language offsets,
    // two of which lie far past the end of the data.
    w.variable_string("ITST01").u32(0).u32(3).u32(0xFFFFFFFF).u32(0).u32(0x7FFFFFFF);
    const auto no_keys = read_stl(w.take());
    ASSERT_TRUE(no_keys) << error_text(no_keys);
    EXPECT_EQ(no_keys->languages.size(), 3u);
    EXPECT_EQ(no_keys->get_item_entry(0, 0), std::nullopt);
    EXPECT_EQ(no_keys->get_text_string(2, ""), std::nullopt);
}

TEST(StlFile, entries_sharing_bytes_are_stored_once) {
    StlTable t;
    for (int i = 0; i < 50; ++i) {
        t.add_key(fmt::format("K{}", i));
    }
    // No key was given a text, so the number of languages has to be set by hand. A lookup must
    // then still answer with an empty text, not none.
    t.language_count = 3;
    Bytes bytes = write_stl(t);
    const auto file = read_stl(bytes);
    ASSERT_TRUE(file);
    // text_data holds the characters without their length prefixes, so 50 * 3 empty texts take up
    // no bytes in it.
    EXPECT_TRUE(file->text_data.empty());
    EXPECT_EQ(file->get_text_string(2, "K49"), "");
}

TEST(StlFile, entries_shared_in_any_order_are_stored_once) {
    // Language 0 points at most entries in file order, language 1 at the same entries out of order,
    // at one that language 0 skipped and at one of its own: each text is kept once, and every key
    // still gets its own.
    const std::vector<std::string> texts = {"alpha", "beta", "gamma", "delta", "omega"};
    vosk_testing_files::ByteWriter w;
    w.variable_string("NRST01").u32(5);
    for (std::uint32_t i = 0; i < 5; ++i) {
        w.variable_string(fmt::format("K{}", i)).u32(i);
    }
    w.u32(2);
    // The two language offsets are not known yet, so eight zero bytes keep their place. They are
    // patched once the tables are written, which has to come after the entries because the tables
    // hold the entries' positions.
    const std::size_t language_slots = w.size();
    w.zeros(8);
    std::vector<std::uint32_t> entry_at;
    for (const std::string& text : texts) {
        // Taken before the text is written, so that the offset points at the length prefix.
        // Offsets count from the start of the data.
        entry_at.push_back(static_cast<std::uint32_t>(w.size()));
        w.variable_string(text);
    }
    const std::uint32_t own_entry = static_cast<std::uint32_t>(w.size());
    w.variable_string("own");
    // One row per language, one column per key. Language 0 moves forward, skips delta and ends
    // back at alpha; language 1 starts at delta, steps back to alpha and then reads the entry only
    // it uses.
    const std::vector<std::vector<std::uint32_t>> tables = {
        {entry_at[0], entry_at[1], entry_at[2], entry_at[4], entry_at[0]},
        {entry_at[3], entry_at[0], own_entry, entry_at[3], entry_at[1]},
    };
    for (std::size_t language = 0; language < tables.size(); ++language) {
        w.patch_u32(language_slots + 4 * language, static_cast<std::uint32_t>(w.size()));
        for (const std::uint32_t offset : tables[language]) {
            w.u32(offset);
        }
    }
    const auto file = read_stl(w.take());
    ASSERT_TRUE(file) << error_text(file);
    const std::vector<std::string> first = {"alpha", "beta", "gamma", "omega", "alpha"};
    const std::vector<std::string> second = {"delta", "alpha", "own", "delta", "beta"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(file->get_text_string(0, fmt::format("K{}", i)), first[i]);
        EXPECT_EQ(file->get_text_string(1, fmt::format("K{}", i)), second[i]);
    }
    // Each text once is 5 + 4 + 5 + 5 + 5 + 3 = 27 bytes. Storing a copy for each of the ten table
    // slots would take 24 + 22 = 46.
    EXPECT_EQ(file->text_data.size(), std::string("alphabetagammadeltaomegaown").size());
}

TEST(StlFile, every_language_of_many_keys_keeps_its_own_texts) {
    // More entries than one language's keys: the reader's record of the entries it has read grows
    // on the way and must still tell every entry apart.
    StlTable t{.kind = "ITST01"};
    for (int i = 0; i < 300; ++i) {
        const std::size_t entry = t.add_key(fmt::format("KEY_{}", i));
        for (std::size_t language = 0; language < 5; ++language) {
            // All 1,500 texts differ, but the comments take only the seven values c0 to c6, so
            // entries with equal comments must not be taken for the same entry.
            t.set(language, entry, {fmt::format("text {} {}", language, i), fmt::format("c{}", i % 7)});
        }
    }
    const auto file = read_stl(write_stl(t));
    ASSERT_TRUE(file) << error_text(file);
    for (std::size_t language = 0; language < 5; ++language) {
        // Samples nine keys per language: 0, 37, 74 and so on up to 296.
        for (int i = 0; i < 300; i += 37) {
            const std::string text = fmt::format("text {} {}", language, i);
            const std::string comment = fmt::format("c{}", i % 7);
            EXPECT_EQ(file->get_item_entry(language, static_cast<std::size_t>(i)),
                      std::pair(std::string_view(text), std::string_view(comment)));
        }
    }
}

TEST(StlFile, damaged_files_fail_with_their_messages) {
    StlTable good;
    good.add("A", 0, {"alpha"});
    good.add("B", 0, {"beta"});
    Bytes cut = write_stl(good);
    cut.pop_back();
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    // The type is compared exactly, including case. The count cases change a number in the data
    // but add nothing behind it. 0x40000000 languages with a four-byte offset each need 2^32
    // bytes, which would be 0 in 32-bit arithmetic and pass a size check done in it.
    const Case cases[] = {
        {"other version", write_stl(StlTable{.kind = "NRST02"}), "Invalid STL type: NRST02"},
        {"lower case", write_stl(StlTable{.kind = "nrst01"}), "Invalid STL type: nrst01"},
        {"empty", Bytes{}, "Unexpected end of file"},
        {"cut last text", cut, "Unexpected end of file"},
        {"huge key count", write_stl(good, {.key_count = 0xFFFFFFFFu}), "Unexpected end of file"},
        {"huge language count", write_stl(good, {.language_count = 0x40000000u}), "Unexpected end of file"},
        {"more languages than stored", write_stl(good, {.language_count = 3u}), "Unexpected end of file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_text(read_stl(c.bytes)), c.message) << c.name;
    }
}

TEST(StlFile, languages_sharing_one_offset_table_cannot_multiply_the_lists) {
    // 2,000 languages that all point at one offset table of 1,000 keys: reading them all would need
    // far more offset slots than the file has.
    vosk_testing_files::ByteWriter w;
    w.variable_string("NRST01").u32(1000);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        // All keys have the same name, which saves nothing: the key count of 1,000 sets the length
        // of every offset table.
        w.variable_string("k").u32(i);
    }
    w.u32(2000);
    const std::size_t slots = w.size();
    w.zeros(4 * 2000);
    const auto empty_entry = static_cast<std::uint32_t>(w.size());
    // A single zero byte is a length prefix of 0, so it makes a complete entry with an empty text.
    w.u8(0);
    const auto table = static_cast<std::uint32_t>(w.size());
    for (int i = 0; i < 1000; ++i) {
        w.u32(empty_entry);
    }
    for (std::size_t j = 0; j < 2000; ++j) {
        w.patch_u32(slots + 4 * j, table);
    }
    const Bytes damaged = w.take();
    // Reading everything would take 2,000 * 1,000 slots of four bytes, 8 MB, from about 18 KB of
    // data. Each table on its own lies within the data, so only a limit on the total catches this.
    EXPECT_EQ(error_text(read_stl(damaged)), "Unexpected end of file");
    // With the filter a single table of 1,000 slots is read, 4,000 bytes, which the same data can
    // hold.
    EXPECT_TRUE(read_stl(damaged, {.language_filter = std::vector<std::size_t>{5}})) << "one language fits";
}

} // namespace

TEST(StlKeyIndex, grows_past_its_reservation_and_compares_by_content) {
    vosk_file_readers::StlKeyIndex forward;
    vosk_file_readers::StlKeyIndex backward;
    forward.reserve(2, 4);
    constexpr std::uint32_t count = 100; // many times the reservation: the table regrows
    for (std::uint32_t i = 0; i < count; ++i) {
        forward.insert_or_assign("K" + std::to_string(i), i);
        // Inserts the same pairs from K99 down to K0, so the two indexes differ only in the order
        // of insertion.
        backward.insert_or_assign("K" + std::to_string(count - 1 - i), count - 1 - i);
    }
    forward.insert_or_assign("K7", 500); // a key given again takes the later index
    // Giving K7 a new index replaces the old one and must not count as another key.
    EXPECT_EQ(forward.size(), count);
    EXPECT_EQ(forward.find("K7"), 500u);
    EXPECT_EQ(forward.find("K99"), 99u);
    EXPECT_EQ(forward.find("K100"), std::nullopt);
    // The empty string was never inserted and must not match an unused place in the table.
    EXPECT_EQ(forward.find(""), std::nullopt);
    EXPECT_NE(forward, backward) << "K7's index differs";
    backward.insert_or_assign("K7", 500);
    EXPECT_EQ(forward, backward) << "the order of insertion does not matter";
    EXPECT_EQ(vosk_file_readers::StlKeyIndex{}.find("K1"), std::nullopt);
}

// A lookup with a guessed index answers as the plain lookup does, whatever the guess: right, wrong,
// past the end, at an index a key was given again from, at one that now names another key, or past
// an index given out of order. Through the index itself and through a read table whose key list
// repeats a key and holds one that needs decoding.
TEST(StlKeyIndex, a_guessed_index_gives_the_plain_lookups_answer) {
    vosk_file_readers::StlKeyIndex index;
    for (std::uint32_t i = 0; i < 10; ++i) {
        index.insert_or_assign("K" + std::to_string(i), i);
    }
    index.insert_or_assign("K3", 12); // given again, past a gap
    index.insert_or_assign("K4", 2);  // given again, at an index that named K2
    index.insert_or_assign("K5", 5);  // given again at its own index
    // Index 10 now names a key, while 11, below the largest index of 12, still names none.
    index.insert_or_assign("K10", 10);
    // K11, the empty string and K were never inserted, so no guess may turn their miss into a hit.
    const std::vector<std::string> keys = {"K0", "K2", "K3", "K4", "K5", "K9", "K10", "K11", "", "K"};
    for (const std::string& key : keys) {
        // 11 is the gap, 13 lies just past the largest index, and UINT32_MAX would wrap to 0 in a
        // bounds check that adds one.
        for (const std::uint32_t guess : {0u, 2u, 3u, 4u, 5u, 9u, 10u, 11u, 12u, 13u, UINT32_MAX}) {
            EXPECT_EQ(index.find(key, guess), index.find(key)) << key << " guessed at " << guess;
        }
    }
    // K4 first stood at 4. That guess still leads to the right key, but the answer has to be its
    // newer index.
    EXPECT_EQ(index.find("K4", 4), 2u);
    EXPECT_EQ(index.find("K2", 2), 2u) << "K2 still names 2, though the guess's key is K4";

    StlTable table{.kind = "ITST01"};
    // The entries are A at 0 and again at 2, B at 1, the key that needs decoding at 3 and C at 4.
    for (const char* key : {"A", "B", "A", "\xC7\xD1", "C"}) {
        table.add(key, 0, {"text", "comment"});
    }
    const auto file = read_stl(write_stl(table));
    ASSERT_TRUE(file) << error_text(file);
    for (const auto& key : file->keys()) {
        // Guesses 5 and 6 are past the five entries.
        for (std::uint32_t guess = 0; guess < 7; ++guess) {
            EXPECT_EQ(file->lookup_key(key, guess), file->lookup_key(key)) << key << " guessed at " << guess;
        }
    }
    EXPECT_EQ(file->lookup_key("A", 0), 2u) << "the later index";
}
