#pragma once

// Motion fixtures with an optional event block and footer.

#include <cstddef>
#include <optional>
#include <string>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/zmo.hpp"

namespace vosk_testing_files {

struct ZmoWriteOptions {
    // Replaces the magic text (the writer adds the NUL).
    std::optional<std::string> magic = std::nullopt;
    // The footer tag. By default "3ZMO" when the motion has an interpolation interval, "EZMO" when
    // it has frame events, else no event block and no footer. Any 4-byte text may be given.
    std::optional<std::string> tag = std::nullopt;
    // Unread bytes written between the frame data and the event block.
    std::size_t gap = 0;
    // Replaces the channel type value of every channel (for invalid types).
    std::optional<std::uint32_t> channel_type = std::nullopt;
};

// Each channel's type is its tag's bit; frames are written from the channel lists, `num_frames`
// values each (missing values as zeros).
[[nodiscard]] Bytes write_zmo(const vosk_file_readers::ZmoFile& motion, const ZmoWriteOptions& options = {});

} // namespace vosk_testing_files
