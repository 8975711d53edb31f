#pragma once

// QSD files, the lookup form: every quest trigger of the file under its name, with the chain of
// next triggers that the check-next flags describe. The trigger reader is shared with the editor
// form (qsd_editor_friendly.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/qsd_trigger_table.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers::qsd {

// Built once by `read`; safe to share read-only.
struct QsdFile {
    struct ReadOptions {
        // Read nothing and give an empty file.
        bool skip_contents = false;
    };

    QsdTriggerTable triggers;

    // A later trigger of the same name replaces an earlier one. Unknown record kinds are logged
    // (target "vosk_file_readers::qsd") and skipped by their size; a record whose size is below
    // its 8-byte head, reaches past the data or disagrees with its payload fails the read.
    static vosk_core::Result<QsdFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const QsdFile&, const QsdFile&) = default;
};

struct ReadTrigger {
    QsdTrigger trigger; // `next_trigger_name` absent
    bool check_next = false;
};

// One trigger at the reader's position.
[[nodiscard]] vosk_core::Result<ReadTrigger> read_trigger(VoskFileReader& reader);

// The smallest stored trigger: flag, two counts and an empty name.
inline constexpr std::size_t min_trigger_bytes = 1 + 4 + 4 + 2;

struct FileHead {
    std::uint32_t group_count = 0; // checked to fit in what follows
    std::string name;
};

// The head both forms of the file begin with: an unused u32, the group count and the file name.
[[nodiscard]] vosk_core::Result<FileHead> read_file_head(VoskFileReader& reader);

} // namespace vosk_file_readers::qsd
