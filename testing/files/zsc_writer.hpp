#pragma once

// Model-list fixtures.

#include <cstdint>
#include <optional>
#include <vector>

#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/zsc.hpp"

namespace vosk_testing_files {

// A property written as it stands: id, size byte, value bytes.
struct ZscRawProperty {
    std::uint8_t id = 0;
    std::uint8_t size = 0;
    Bytes value;
};

struct ZscWriteOptions {
    // Replace the field in every material.
    std::optional<std::int16_t> blend = std::nullopt;
    std::optional<std::uint16_t> glow_type = std::nullopt;
    std::optional<std::uint16_t> alpha_reference = std::nullopt;
    // Replaces the effect count of every object with parts (the effects written stay the record's).
    std::optional<std::int16_t> effect_count = std::nullopt;
    // Written after the record's own properties, before the terminator, in every part or effect.
    std::vector<ZscRawProperty> extra_part_properties = {};
    std::vector<ZscRawProperty> extra_effect_properties = {};
};

// A part or effect property is written only when its value differs from the default. Glow
// `Texture` has no file value and is written as the invalid type 6.
[[nodiscard]] Bytes write_zsc(const vosk_file_readers::ZscFile& list, const ZscWriteOptions& options = {});

} // namespace vosk_testing_files
