#pragma once

// The binary records of quest conditions and rewards, as the editor form writes them: one record
// per condition or reward (list kinds as lists of one), pads and ignored bytes as 0.

#include <cstdint>
#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/qsd_condition.hpp"
#include "vosk-file-readers/src/qsd_reward.hpp"

namespace vosk_file_readers {

// A whole record: u32 size, u32 opcode, payload. Fails, naming the variant, for a variant with no
// binary form (an object of `QuestOwner` where the record has no code for it), and for a text or
// list too long for its u16 length.
[[nodiscard]] vosk_core::Result<std::vector<std::uint8_t>> encode_qsd_condition(const QsdCondition& condition);
[[nodiscard]] vosk_core::Result<std::vector<std::uint8_t>> encode_qsd_reward(const QsdReward& reward);

// Fails when the text, encoded as the writer encodes it, is longer than a u16 length can say.
[[nodiscard]] vosk_core::Result<void> check_qsd_text_length(const std::string& text);

} // namespace vosk_file_readers
