#include "vosk-data-zarn/src/stb_cells.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/files/stb_writer.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace {

namespace c = vosk_data_zarn::cells;
using vosk_file_readers::StbFile;
using vosk_file_readers::VoskFileReader;
using vosk_testing_files::StbTable;

// Digit texts of every length the digit paths treat apart, around each width's bounds, and texts
// that break the rule in each way.
std::vector<std::string> number_texts() {
    return {"",      "0",        "7",         "9",       "09",          "0009",        "42",         "255",
            "256",   "999",      "1000",      "9999",    "10000",       "65535",       "65536",      "-1",
            "-0",    "+5",       "+",         "-",       "1a",          "a1",          "/",          ":",
            "12:4",  " 1",       "1 ",        "0x10",    "99999999999", "-2147483648", "2147483648", "\xC3\xA9",
            "12345", "99999999", "100000000", "00000017"};
}

// Calls `check` with a value of every number type the cell rules read.
template <class Check>
void for_each_width(const Check& check) {
    check(std::uint8_t{});
    check(std::uint16_t{});
    check(std::int16_t{});
    check(std::int32_t{});
    check(std::uint32_t{});
    check(std::uint64_t{});
}

// The number rules take short digit texts by a path of their own; every text must still read as
// `parse_decimal` reads it, for every target width, by table and by row view.
TEST(StbCells, numbers_read_as_parse_decimal_reads_them_for_every_width) {
    const std::vector<std::string> texts = number_texts();
    StbTable table(1, texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].empty()) {
            table.set(0, i, texts[i]);
        }
    }
    const auto bytes = vosk_testing_files::write_stb(table);
    VoskFileReader reader(bytes);
    const auto read = StbFile::read(reader, {});
    ASSERT_TRUE(read);
    const StbFile& t = *read;
    const auto row = t.row(0);

    const auto check = [&]<class T>(T) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto expected = vosk_file_readers::parse_decimal<T>(texts[i]);
            const std::optional<T> want = expected ? std::optional<T>(*expected) : std::nullopt;
            SCOPED_TRACE(testing::Message() << "\"" << texts[i] << "\" as " << sizeof(T) << " bytes, "
                                            << (std::is_signed_v<T> ? "signed" : "unsigned"));
            EXPECT_EQ(c::try_number<T>(row, i), want);
            EXPECT_EQ(c::try_number<T>(t, 0, i), want);
            EXPECT_EQ(c::number<T>(row, i), want.value_or(T{0}));
            EXPECT_EQ(c::number<T>(t, 0, i), want.value_or(T{0}));
        }
    };
    for_each_width(check);
}

// Texts of five to eight characters are converted a word at a time: every byte value at every
// place of such a digit text, and the values at each width's bounds, read as `parse_decimal` reads
// them.
TEST(StbCells, longer_digit_texts_read_as_parse_decimal_reads_them_with_any_byte_anywhere) {
    std::vector<std::string> texts = {"32767",    "32768",   "65535",    "65536",    "99999",
                                      "00000",    "0000000", "00065535", "99999999", "10000000",
                                      "12345678", "2147483", "+1234567", "-1234567", "123456789"};
    for (std::size_t length = 5; length <= 8; ++length) {
        const std::string digits = std::string("31415926").substr(0, length);
        for (std::size_t at = 0; at < length; ++at) {
            for (unsigned byte = 0; byte <= 0xFF; ++byte) {
                std::string text = digits;
                text[at] = static_cast<char>(byte);
                texts.push_back(text);
            }
        }
    }
    const auto check = [&]<class T>(T) {
        for (const std::string& text : texts) {
            const auto expected = vosk_file_readers::parse_decimal<T>(text);
            const std::optional<T> want = expected ? std::optional<T>(*expected) : std::nullopt;
            ASSERT_EQ(c::of_text::try_number<T>(text), want)
                << "\"" << text << "\" as " << sizeof(T) << " bytes, " << (std::is_signed_v<T> ? "signed" : "unsigned");
            ASSERT_EQ(c::of_text::number<T>(text), want.value_or(T{0})) << text;
        }
    };
    for_each_width(check);
}

// Ids and edition codes read their cells through the same digit paths: the same answers as the
// id and code rules on their own.
TEST(StbCells, ids_and_codes_read_as_their_own_rules_read_them) {
    const auto check_id = [&]<class IdType>(IdType) {
        for (const std::string& text : number_texts()) {
            EXPECT_EQ(c::of_text::id<IdType>(text), vosk_data::try_parse_id<IdType>(text)) << "\"" << text << "\"";
            if constexpr (IdType::non_zero) {
                EXPECT_EQ(c::of_text::optional_id<IdType>(text),
                          vosk_data::OptionalId<IdType>(vosk_data::try_parse_id<IdType>(text)))
                    << "\"" << text << "\"";
            }
        }
    };
    check_id(vosk_data::SoundId(1));
    check_id(vosk_data::MotionId(0));
    std::vector<std::string> texts = number_texts();
    texts.insert(texts.end(), {"1", "2", "3", "17", "00004"}); // codes that name skill types, and others
    for (const std::string& text : texts) {
        const auto own = vosk_data_zarn::parse_zarn<vosk_data_zarn::ZarnSkillType>(text);
        const auto want = own ? std::optional(vosk_data_zarn::to_model(*own)) : std::nullopt;
        EXPECT_EQ(c::of_text::zarn<vosk_data_zarn::ZarnSkillType>(text), want) << "\"" << text << "\"";
    }
}

// A builder that reads one cell for several fields reads it once, as the widest unsigned number,
// and narrows it for each: the same answers as reading the cell by each field's own rule.
TEST(StbCells, a_cell_read_once_as_the_widest_number_gives_each_narrower_rule_its_answer) {
    std::vector<std::string> texts = number_texts();
    texts.insert(texts.end(), {"4294967295", "4294967296", "18446744073709551615", "18446744073709551616", "00065536"});
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << "\"" << text << "\"");
        const auto widest = c::of_text::try_number<std::uint64_t>(text);
        EXPECT_EQ(c::narrow_number<std::uint8_t>(widest), c::of_text::number<std::uint8_t>(text));
        EXPECT_EQ(c::narrow_number<std::uint16_t>(widest), c::of_text::number<std::uint16_t>(text));
        EXPECT_EQ(c::narrow_number<std::uint32_t>(widest), c::of_text::number<std::uint32_t>(text));
        EXPECT_EQ(c::narrow_number<std::uint64_t>(widest), c::of_text::number<std::uint64_t>(text));
        // A non-zero id made from the number, and from a narrower field's 0 for "none".
        const auto zone = widest ? vosk_data::ZoneId::make(*widest) : std::nullopt;
        EXPECT_EQ(zone, c::of_text::id<vosk_data::ZoneId>(text));
        EXPECT_EQ(vosk_data::ZoneId::make(c::of_text::number<std::uint32_t>(text)),
                  c::of_text::id<vosk_data::ZoneId>(text));
        const auto own = vosk_data_zarn::parse_zarn<vosk_data_zarn::ZarnSkillBasicCommand>(text);
        EXPECT_EQ(c::zarn_of_code<vosk_data_zarn::ZarnSkillBasicCommand>(widest),
                  own ? std::optional(vosk_data_zarn::to_model(*own)) : std::nullopt);
    }
}

TEST(StbCells, decimal_cells_read_numbers_only) {
    const std::pair<std::string_view, float> cases[] = {
        {"1.5e2", 150.0f}, {".5", 0.5f},       {"-2.25", -2.25f}, {"+3", 3.0f},   {"+-5", 0.0f},
        {"", 0.0f},        {"1e39", 0.0f},     {"nan", 0.0f},     {"+nan", 0.0f}, {"inf", 0.0f},
        {"-inf", 0.0f},    {"INFINITY", 0.0f}, {"0x10", 0.0f},    {"12 ", 0.0f},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(c::of_text::decimal_f32(text), value) << "\"" << text << "\"";
    }
}

} // namespace
