#pragma once

// QSD fixtures written record by record: each record is a raw opcode and payload, so tests can
// write any record, damaged or unknown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct QsdFixtureRecord {
    std::uint32_t opcode = 0;
    Bytes payload;
    // Written in place of 8 + payload size.
    std::optional<std::uint32_t> size;
};

struct QsdFixtureTrigger {
    std::string name;
    std::uint8_t check_next = 0;
    std::vector<QsdFixtureRecord> conditions;
    std::vector<QsdFixtureRecord> rewards;
};

struct QsdFixtureGroup {
    std::string name = "group";
    std::vector<QsdFixtureTrigger> triggers;
};

struct QsdFixture {
    std::string name = "quest.qsd";
    std::vector<QsdFixtureGroup> groups;
};

[[nodiscard]] Bytes write_qsd(const QsdFixture& fixture);

} // namespace vosk_testing_files
