#pragma once

// AIP fixtures described as the file holds them: records are raw opcodes and payload bytes, so
// tests can write any record, damaged or unknown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

struct AipFixtureRecord {
    std::uint32_t opcode = 0;
    Bytes payload;
    // Written in place of 8 + payload size.
    std::optional<std::uint32_t> size;
};

struct AipFixtureEvent {
    std::string name;
    std::vector<AipFixtureRecord> conditions;
    std::vector<AipFixtureRecord> actions;
};

struct AipFixtureTrigger {
    std::string name;
    std::vector<AipFixtureEvent> events;
};

struct AipFixture {
    std::uint32_t idle_interval = 0;
    std::uint32_t header_value = 0;
    std::string name = "pattern";
    std::vector<AipFixtureTrigger> triggers;
};

// Names are written as 32-byte fields.
[[nodiscard]] Bytes write_aip(const AipFixture& fixture);

} // namespace vosk_testing_files
