#pragma once

// The resources of a Windows executable (PE32 or PE32+): the resource table found through data
// directory entry 2, walked over its three levels (type, name or id, language; the first language
// taken). Every offset is checked: a directory or data entry outside the resource section, or data
// outside the file, is never followed.

#include <cstdint>
#include <optional>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

inline constexpr std::uint32_t pe_resource_type_cursor = 1;
inline constexpr std::uint32_t pe_resource_type_icon = 3;
inline constexpr std::uint32_t pe_resource_type_group_cursor = 12;

struct PeResource {
    std::uint32_t type = 0;
    // None when the resource is named by a string.
    std::optional<std::uint32_t> id;
    // The resource's bytes (a view into the file), none when its data entry or bytes cannot be
    // reached.
    std::optional<ByteView> data;
    // Offset of the data in the file (meaningful only when `data` is present).
    std::uint64_t file_offset = 0;
};

// Views into the file's bytes: valid while those bytes live.
struct PeResources {
    // Every resource of every numeric type, in the order of the resource directory.
    std::vector<PeResource> resources;

    // Fails when the bytes are not a PE image, the optional header has fewer than 3 data
    // directory entries, or the resource table cannot be mapped within the file.
    [[nodiscard]] static vosk_core::Result<PeResources> read(ByteView file);

    // The resources of one type, in directory order.
    [[nodiscard]] std::vector<const PeResource*> of_type(std::uint32_t type) const;
};

} // namespace vosk_file_readers
