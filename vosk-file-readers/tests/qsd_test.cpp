/*
 * Checks the QSD reader on whole files: how triggers are put into one table by name, how the
 * check-next flag becomes the name of a following trigger, and how damaged input is refused. Valid
 * files are built from fixtures through write_qsd() and read with read_qsd(), and the malformed
 * ones are mostly written byte by byte. Failures are told apart by their text: data that runs out
 * gives an end-of-file error, while a record whose size disagrees with its kind gives an error
 * naming the kind in hexadecimal.
 */
#include "vosk-file-readers/src/qsd.hpp"

#include <gtest/gtest.h>

#include "testing/files/qsd_writer.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/tests/reader_test_support.hpp"

namespace {

using vosk_file_readers_test::read_qsd;
using namespace vosk_file_readers;
using qsd::QsdFile;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::QsdFixture;
using vosk_testing_files::QsdFixtureGroup;
using vosk_testing_files::QsdFixtureRecord;
using vosk_testing_files::QsdFixtureTrigger;
using vosk_testing_files::write_qsd;

QsdFixtureTrigger trigger(std::string name, std::uint8_t check_next = 0) {
    return QsdFixtureTrigger{std::move(name), check_next, {}, {}};
}

QsdFixture one_group(std::vector<QsdFixtureTrigger> triggers) {
    QsdFixture fixture;
    fixture.groups = {QsdFixtureGroup{"group", std::move(triggers)}};
    return fixture;
}

// Doubles as a marker in the name tests: a trigger that carries it can be told from a later one of
// the same name that has no conditions.
const QsdFixtureRecord select_npc{12 + 1, ByteWriter{}.u32(7).take(), std::nullopt}; // condition kind 13

TEST(QsdFile, file_without_groups_is_empty_and_nine_bytes_are_too_few) {
    // The smallest valid file: a number, the group count and the length of an empty name, 4 + 4 +
    // 2 bytes.
    const Bytes ten = ByteWriter{}.u32(0).u32(0).u16(0).take();
    auto file = read_qsd(ten);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->triggers.empty());
    auto short_file = read_qsd(Bytes(ten.begin(), ten.end() - 1));
    ASSERT_FALSE(short_file);
    EXPECT_EQ(short_file.error().full_text(), "Unexpected end of file");
}

TEST(QsdFile, skip_contents_reads_nothing) {
    // Both inputs are shorter than the 10-byte header and would fail if anything were read from
    // them.
    for (const Bytes& bytes : {Bytes{}, Bytes{1, 2, 3}}) {
        auto file = read_qsd(bytes, true);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->triggers.empty());
    }
}

TEST(QsdFile, check_next_links_a_trigger_to_the_next_one_in_its_group) {
    // A is flagged and followed by B, so it links to B. B is not flagged. C is flagged but is the
    // last of its group, so it gets no link although D comes next in the file.
    QsdFixture fixture = one_group({trigger("A", 1), trigger("B", 0), trigger("C", 1)});
    fixture.groups.push_back(QsdFixtureGroup{"second", {trigger("D", 0)}});
    auto file = read_qsd(write_qsd(fixture));
    ASSERT_TRUE(file) << file.error().full_text();
    EXPECT_EQ(file->triggers.at("A").next_trigger_name, "B");
    EXPECT_EQ(file->triggers.at("B").next_trigger_name, std::nullopt);
    EXPECT_EQ(file->triggers.at("C").next_trigger_name, std::nullopt) << "chains never cross groups";
    EXPECT_EQ(file->triggers.at("D").next_trigger_name, std::nullopt);
}

// Triggers are keyed by name across the file, so a repeated name replaces the earlier entry, its
// conditions and its link included. The first "same" is followed by its own name; a link made from
// that would send a chain round in a circle.
TEST(QsdFile, later_trigger_of_the_same_name_wins_and_never_links_to_itself) {
    QsdFixtureTrigger first = trigger("same", 1);
    first.conditions = {select_npc};
    QsdFixture fixture = one_group({first, trigger("same", 1), trigger("after", 0)});
    fixture.groups.push_back(QsdFixtureGroup{"other", {trigger("x", 0)}});
    auto file = read_qsd(write_qsd(fixture));
    ASSERT_TRUE(file) << file.error().full_text();
    const auto& same = file->triggers.at("same");
    EXPECT_TRUE(same.conditions.empty()) << "the trigger read last is kept";
    EXPECT_EQ(same.next_trigger_name, "after");

    // Here the flagged trigger is followed only by its namesake, and the one that is kept has no
    // flag, so no link may remain.
    auto self = read_qsd(write_qsd(one_group({trigger("loop", 1), trigger("loop", 0)})));
    ASSERT_TRUE(self);
    EXPECT_EQ(self->triggers.at("loop").next_trigger_name, std::nullopt);
}

// Plain names are taken from the file's bytes and others decoded; both meet in one table, so a name
// that decodes to another's text is that trigger.
TEST(QsdFile, names_are_compared_as_decoded) {
    QsdFixtureTrigger plain = trigger("ab", 1);
    plain.conditions = {select_npc};
    // The length 5 is passed explicitly because a string built from the literal alone would stop
    // at the zero byte. The last two names are the same Korean syllable, first in EUC-KR and then
    // in UTF-8.
    const QsdFixture fixture =
        one_group({plain, trigger(std::string("ab\0zz", 5), 1), trigger("\xC7\xD1"), trigger("\xED\x95\x9C")});
    auto file = read_qsd(write_qsd(fixture));
    ASSERT_TRUE(file) << file.error().full_text();
    EXPECT_EQ(file->triggers.size(), 2u);
    const auto& ab = file->triggers.at("ab");
    EXPECT_TRUE(ab.conditions.empty()) << "the name cut at its NUL replaced the plain one";
    // The link must hold the decoded name. With the raw EUC-KR bytes it would not match any key in
    // the table.
    EXPECT_EQ(ab.next_trigger_name, "\xED\x95\x9C");
    EXPECT_EQ(file->triggers.at("\xED\x95\x9C").next_trigger_name, std::nullopt)
        << "EUC-KR and UTF-8 spellings of one name are one trigger";
}

TEST(QsdFile, unknown_kinds_are_logged_and_skipped_by_their_size) {
    vosk_core::LogCapture log;
    QsdFixtureTrigger t = trigger("t");
    // The unknown record comes first, so the known one behind it is found only if the reader moves
    // on by the declared size.
    t.conditions = {QsdFixtureRecord{31, Bytes(4, 0xEE), std::nullopt}, select_npc};
    // Only the low 16 bits select the kind: 0x0200001F is kind 0x1F, which is unknown, and
    // 0x01000011 is kind 0x11 (17), ClearAllSwitches.
    t.rewards = {QsdFixtureRecord{0x0200001F, Bytes(6, 0xEE), std::nullopt},
                 QsdFixtureRecord{0x01000011, {}, std::nullopt}};
    auto file = read_qsd(write_qsd(one_group({t})));
    ASSERT_TRUE(file) << file.error().full_text();
    const auto& read_back = file->triggers.at("t");
    EXPECT_EQ(read_back.conditions, (std::vector<QsdCondition>{qsd_condition::SelectNpc{7}}));
    EXPECT_EQ(read_back.rewards, (std::vector<QsdReward>{qsd_reward::ClearAllSwitches{}}))
        << "the opcode's high 16 bits are ignored";
    EXPECT_EQ(log.count("Unimplemented QSD condition opcode: 1F", spdlog::level::warn), 1u);
    EXPECT_EQ(log.count("Unimplemented QSD action opcode: 1F", spdlog::level::warn), 1u);
}

TEST(QsdFile, record_sizes_that_do_not_match_fail_with_the_kind) {
    struct Case {
        bool condition;
        QsdFixtureRecord record;
        std::string message;
    };
    // The third case announces two 8-byte entries, which need 4 + 16 bytes, but the payload has
    // 22. A declared size of 0 or 4 is less than the 8-byte header, and 4096 is more than the file
    // holds. Kinds are printed in hexadecimal, so 40 appears as 28 and 13 as D.
    const std::vector<Case> cases = {
        {false, {0x01000011, Bytes(4, 0), std::nullopt}, "Unexpected number of bytes read for action opcode 11"},
        {true, {0, Bytes(8, 0), std::nullopt}, "Unexpected number of bytes read for condition opcode 0"},
        {true,
         {1, ByteWriter{}.u32(2).zeros(16).u16(0).take(), std::nullopt},
         "Unexpected number of bytes read for condition opcode 1"},
        // Sizes that cannot advance, or that reach past the data, would loop or leave the cursor
        // outside the file.
        {true, {31, {}, 0}, "Unexpected number of bytes read for condition opcode 1F"},
        {false, {40, {}, 4}, "Unexpected number of bytes read for action opcode 28"},
        {true, {13, ByteWriter{}.u32(1).take(), 0}, "Unexpected number of bytes read for condition opcode D"},
        {true, {31, Bytes(4, 0), 4096}, "Unexpected number of bytes read for condition opcode 1F"},
    };
    for (const auto& c : cases) {
        QsdFixtureTrigger t = trigger("t");
        (c.condition ? t.conditions : t.rewards) = {c.record, c.record};
        auto file = read_qsd(write_qsd(one_group({t})));
        ASSERT_FALSE(file) << c.message;
        EXPECT_EQ(file.error().full_text(), c.message);
    }
}

// The records are all of known kinds, so a record cut by the end of the file is a short read, not
// a size mismatch.
TEST(QsdFile, every_cut_of_the_file_is_an_end_of_file) {
    QsdFixtureTrigger t = trigger("t", 1);
    t.conditions = {select_npc, QsdFixtureRecord{1, ByteWriter{}.u32(1).u16(1).u16(0x100).i16(-1).u8(0).u8(0).take(),
                                                 std::nullopt}};
    t.rewards = {QsdFixtureRecord{9, ByteWriter{}.u16_string("next").zeros(2).take(), std::nullopt}};
    const Bytes bytes = write_qsd(one_group({t, trigger("next")}));
    // The uncut file must load, otherwise the failures in the loop could come from a faulty
    // fixture.
    ASSERT_TRUE(read_qsd(bytes));
    // Starts with an empty file and stops one byte short of the full one, so cuts fall inside
    // names, counts, record headers and payloads alike.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const auto file = read_qsd(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_FALSE(file) << size;
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file") << size;
    }
}

TEST(QsdFile, counts_beyond_the_data_fail_before_allocating) {
    // The oversized count is in turn that of the groups, triggers, conditions and rewards; the
    // counts before it are 1, or 0 for the conditions in the last case, so that the reader gets
    // that far. Reserving memory for 0xFFFFFFFF entries up front could exhaust it, and the 64 zero
    // bytes that follow are far too few to back such a count.
    const std::vector<Bytes> cases = {
        ByteWriter{}.u32(0).u32(0xFFFFFFFF).u16(0).zeros(64).take(),
        ByteWriter{}.u32(0).u32(1).u16(0).u32(0xFFFFFFFF).u16(0).zeros(64).take(),
        ByteWriter{}.u32(0).u32(1).u16(0).u32(1).u16(0).u8(0).u32(0xFFFFFFFF).u32(0).u16(0).zeros(64).take(),
        ByteWriter{}.u32(0).u32(1).u16(0).u32(1).u16(0).u8(0).u32(0).u32(0x10000000).u16(0).zeros(64).take(),
    };
    for (const auto& bytes : cases) {
        auto file = read_qsd(bytes);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().full_text(), "Unexpected end of file");
    }
}

} // namespace
