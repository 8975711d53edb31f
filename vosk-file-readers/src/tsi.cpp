/*
 * Reads an atlas front to back: the texture names, then one counted group of sprites per texture,
 * all appended to a single list. Stored counts are held against the bytes left before they size a
 * reservation, and a failed read ends the whole load.
 */
#include "vosk-file-readers/src/tsi.hpp"

#include <algorithm>

namespace vosk_file_readers {

namespace {

// A 2-byte id, four 4-byte edges, 4 skipped bytes and a 32-byte name: 2 + 16 + 4 + 32. Keep it in
// step with `read_sprite`.
constexpr std::size_t sprite_record_bytes = 54;

std::unexpected<vosk_core::Error> end_of_tsi_file() {
    return std::unexpected(vosk_core::Error(ReadError{}));
}

vosk_core::Result<TsiSprite> read_sprite(VoskFileReader& reader) {
    TsiSprite sprite;
    VOSK_TRY(sprite.texture_id, reader.read_i16());
    VOSK_TRY(sprite.left, reader.read_i32());
    VOSK_TRY(sprite.top, reader.read_i32());
    VOSK_TRY(sprite.right, reader.read_i32());
    VOSK_TRY(sprite.bottom, reader.read_i32());
    VOSK_CHECK(reader.read_fixed_length_bytes(4));
    VOSK_TRY(const ByteView name, reader.read_fixed_length_bytes(32));
    sprite.name = reader::decode_string(name, false);
    return sprite;
}

} // namespace

vosk_core::Result<TsiFile> TsiFile::read(VoskFileReader& reader, const NoReadOptions&) {
    TsiFile file;
    VOSK_TRY(const std::uint16_t texture_count, reader.read_u16());
    // The smallest texture record is 6 bytes: a 2-byte name length of 0 and the 4 bytes skipped
    // below.
    if (texture_count > reader.remaining() / 6u) {
        return end_of_tsi_file();
    }
    file.textures.reserve(texture_count);
    for (std::size_t i = 0; i < texture_count; ++i) {
        VOSK_TRY(const ByteView name, reader.read_u16_length_bytes());
        VOSK_CHECK(reader.read_fixed_length_bytes(4));
        file.textures.push_back(TsiTexture{reader::decode_string(name, false)});
    }
    // The stored total only sizes the reservation; it never limits or extends what is read.
    VOSK_TRY(const std::uint16_t total_sprites, reader.read_u16());
    file.sprites.reserve(std::min<std::size_t>(total_sprites, reader.remaining() / sprite_record_bytes));
    // The group number is not kept; a sprite carries only its own `texture_id`.
    for (std::size_t group = 0; group < texture_count; ++group) {
        VOSK_TRY(const std::uint16_t count, reader.read_u16());
        if (count > reader.remaining() / sprite_record_bytes) {
            return end_of_tsi_file();
        }
        for (std::size_t i = 0; i < count; ++i) {
            VOSK_TRY(TsiSprite sprite, read_sprite(reader));
            file.sprites.push_back(std::move(sprite));
        }
    }
    return file;
}

} // namespace vosk_file_readers
