#pragma once

// TSI sprite atlases: a list of texture file names and the named rectangles cut from them.

#include <cstdint>
#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

struct TsiTexture {
    std::string filename;
    friend bool operator==(const TsiTexture&, const TsiTexture&) = default;
};

// Edges are inclusive: the sprite is (right - left + 1) × (bottom - top + 1) pixels.
// `texture_id` is stored as read and is not checked against the texture list.
struct TsiSprite {
    std::string name;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int16_t texture_id = 0;
    friend bool operator==(const TsiSprite&, const TsiSprite&) = default;
};

// Immutable after `read`; safe to share read-only.
struct TsiFile {
    using ReadOptions = NoReadOptions;

    std::vector<TsiTexture> textures;
    // Every group's sprites in file order; an ID file's number is an index into this list.
    std::vector<TsiSprite> sprites;

    [[nodiscard]] static vosk_core::Result<TsiFile> read(VoskFileReader& reader, const NoReadOptions& options);

    friend bool operator==(const TsiFile&, const TsiFile&) = default;
};

} // namespace vosk_file_readers
