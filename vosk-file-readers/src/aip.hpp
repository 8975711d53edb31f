#pragma once

// AIP files: a monster's behaviour pattern. Up to six triggers, each a list of named events,
// each event a list of conditions and a list of actions decoded from size-prefixed records.
// Nothing in this library evaluates them; the kind names are this library's own, and several
// opcodes share a kind where they store the same fields. The condition kinds and their readers
// are aip_condition.*, the actions aip_action.*, what both share aip_types.hpp and
// aip_record_reading.hpp.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/aip_action.hpp"
#include "vosk-file-readers/src/aip_condition.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

struct AipEvent {
    std::string name;
    std::vector<AipCondition> conditions;
    std::vector<AipAction> actions;
    friend bool operator==(const AipEvent&, const AipEvent&) = default;
};

struct AipTrigger {
    std::string name;
    std::vector<AipEvent> events;
    friend bool operator==(const AipTrigger&, const AipTrigger&) = default;
};

// Built once by `read`; safe to share read-only.
struct AipFile {
    using ReadOptions = NoReadOptions;

    // Slot k holds the file's k-th trigger; triggers after the sixth are read and dropped.
    std::array<std::optional<AipTrigger>, 6> triggers;
    std::chrono::seconds idle_interval{0};
    std::uint32_t header_value = 0;

    // Records with an opcode outside the known ranges are logged and skipped by their size. A
    // record whose size is below 8, or differs from what its opcode's layout consumed, fails with
    // "Unexpected number of bytes read for opcode {:X}"; a bad operator, selector or choice byte
    // fails with `AipReadError`.
    static vosk_core::Result<AipFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const AipFile&, const AipFile&) = default;
};

} // namespace vosk_file_readers
