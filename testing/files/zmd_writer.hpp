#pragma once

// Skeleton fixtures, version 2 or 3.

#include <optional>
#include <string>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/zmd.hpp"

namespace vosk_testing_files {

struct ZmdWriteOptions {
    // 3 writes every dummy's rotation; 2 does not.
    int version = 3;
    // Replaces the 7-byte magic (cut or padded to 7 bytes).
    std::optional<std::string> magic = std::nullopt;
};

// Bones are named "Bone{n}" and dummies "Dummy{n}".
[[nodiscard]] Bytes write_zmd(const vosk_file_readers::ZmdFile& skeleton, const ZmdWriteOptions& options = {});

} // namespace vosk_testing_files
