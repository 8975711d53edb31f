#pragma once

// QSD files, the editor form: keeps the file name, the groups, the trigger order and each
// trigger's check-next flag, and can be written back. Triggers of one name are all kept and no
// next-trigger chain is derived. Reading and writing give the same triggers, not always the same
// bytes (list records come back one entry per record, pads as 0, texts padded to 4 bytes).

#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/qsd.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers::qsd_editor_friendly {

struct QsdTrigger {
    std::string name;
    std::vector<QsdCondition> conditions;
    std::vector<QsdReward> rewards;
    bool check_next = false;
    friend bool operator==(const QsdTrigger&, const QsdTrigger&) = default;
};

struct QsdGroup {
    std::string name;
    std::vector<QsdTrigger> triggers;
    friend bool operator==(const QsdGroup&, const QsdGroup&) = default;
};

struct QsdFile {
    using ReadOptions = qsd::QsdFile::ReadOptions;

    std::string name;
    std::vector<QsdGroup> groups;

    // Fails as the lookup form's read does, with the same texts.
    static vosk_core::Result<QsdFile> read(VoskFileReader& reader, const ReadOptions& options);
    // Appends the file with `write_zarn`.
    vosk_core::Result<void> write(VoskFileWriter& writer) const;

    friend bool operator==(const QsdFile&, const QsdFile&) = default;
};

// Appends the binary layout. Fails, writing nothing, when a condition or reward has no binary
// form (an object of `QuestOwner` where its record has no code for it; the error names it) or a
// text is longer than its u16 length can say.
[[nodiscard]] vosk_core::Result<void> write_zarn(const QsdFile& file, VoskFileWriter& writer);

} // namespace vosk_file_readers::qsd_editor_friendly

VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_editor_friendly::QsdTrigger, "QsdTrigger", name, conditions, rewards,
                  check_next)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_editor_friendly::QsdGroup, "QsdGroup", name, triggers)
VOSK_DEBUG_FORMAT(vosk_file_readers::qsd_editor_friendly::QsdFile, "QsdFile", name, groups)
