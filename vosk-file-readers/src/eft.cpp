/*
 * Reads an effect description from front to back: a sound, then a counted list of particle records
 * and one of mesh records. Nothing is found by offset, so each field starts where the one before
 * it ended, and even unused names, flags and paths must be consumed at their exact length. Both
 * record kinds share the helpers for their leading names and their placement block, and both lists
 * go through one counted reader that bounds the count first.
 */
#include "vosk-file-readers/src/eft.hpp"

namespace vosk_file_readers {

namespace {

// The fewest bytes a record can take: every string empty.
constexpr std::size_t min_particle_bytes = 68;
// Made up of 12 bytes for the names, 12 for three empty paths, 20 for five switches, 12 for the
// blend fields, 4 for the animation flag, 4 for its path, 40 for the placement and 8 for the last
// two fields. It must change whenever `read_mesh` reads more or less, or valid counts may be
// refused.
constexpr std::size_t min_mesh_bytes = 112;

ReadResult<void> skip(VoskFileReader& reader, std::size_t n) {
    // Moving the cursor reads nothing, so a length past the end has to be caught here.
    if (n > reader.remaining()) {
        return std::unexpected(ReadError{});
    }
    reader.position += n;
    return {};
}

ReadResult<void> skip_u32_length_bytes(VoskFileReader& reader, std::size_t extra) {
    VOSK_TRY(const std::uint32_t n, reader.read_u32());
    // Widened before adding: in 32 bits, a length of 0xFFFFFFFF plus 4 would wrap to 3 and pass as
    // a short skip.
    return skip(reader, std::size_t{n} + extra);
}

ReadResult<VfsPathBuf> read_path(VoskFileReader& reader) {
    VOSK_TRY(const auto text, reader.read_u32_length_string());
    return VfsPathBuf(text);
}

// None when empty or "NULL" after normalisation (so "null" too), or when `present` is false.
ReadResult<std::optional<VfsPathBuf>> read_optional_path(VoskFileReader& reader, bool present = true) {
    // The path is read before `present` is looked at, so an absent one still moves the cursor past
    // its bytes.
    VOSK_TRY(auto path, read_path(reader));
    if (!present || path.text().empty() || path.text() == "NULL") {
        return std::optional<VfsPathBuf>{};
    }
    return std::optional<VfsPathBuf>(std::move(path));
}

ReadResult<bool> read_switch(VoskFileReader& reader) {
    VOSK_TRY(const std::uint32_t value, reader.read_u32());
    return value != 0;
}

// The two names at the start of a record; the second is followed by four unread bytes.
ReadResult<void> skip_record_names(VoskFileReader& reader) {
    VOSK_CHECK(skip_u32_length_bytes(reader, 0));
    return skip_u32_length_bytes(reader, 4);
}

// Repeat count, 4 reserved bytes, position, angles, 4 reserved bytes, start delay.
template <class Record>
ReadResult<void> read_placement(VoskFileReader& reader, Record& record) {
    // Any `Record` with these four members will do; the block always takes 40 bytes, which both
    // minimum record sizes include.
    VOSK_TRY(record.animation_repeat_count, reader.read_u32());
    VOSK_CHECK(skip(reader, 4));
    VOSK_TRY(record.position, reader.read_vector3_f32());
    VOSK_TRY(record.rotation_angles, reader.read_vector3_f32());
    VOSK_CHECK(skip(reader, 4));
    VOSK_TRY(record.start_delay, reader.read_u32());
    return {};
}

ReadResult<EftParticle> read_particle(VoskFileReader& reader) {
    EftParticle particle;
    VOSK_CHECK(skip_record_names(reader));
    VOSK_TRY(particle.particle_file, read_path(reader));
    VOSK_TRY(const std::uint32_t animation_flag, reader.read_u32());
    VOSK_TRY(particle.animation_file, read_optional_path(reader, animation_flag != 0));
    VOSK_CHECK(read_placement(reader, particle));
    VOSK_TRY(particle.trailing_flag, read_switch(reader));
    return particle;
}

ReadResult<EftMesh> read_mesh(VoskFileReader& reader) {
    EftMesh mesh;
    VOSK_CHECK(skip_record_names(reader));
    VOSK_TRY(mesh.mesh_file, read_path(reader));
    // This path has no flag before it, unlike `animation_file` below; only an empty or "NULL" text
    // marks it as absent.
    VOSK_TRY(mesh.mesh_animation_file, read_optional_path(reader));
    VOSK_TRY(mesh.mesh_texture_file, read_path(reader));
    VOSK_TRY(mesh.alpha_enabled, read_switch(reader));
    VOSK_TRY(mesh.two_sided, read_switch(reader));
    VOSK_TRY(mesh.alpha_test, read_switch(reader));
    VOSK_TRY(mesh.z_test_enabled, read_switch(reader));
    VOSK_TRY(mesh.z_write_enabled, read_switch(reader));
    VOSK_TRY(mesh.src_blend_factor, reader.read_u32());
    VOSK_TRY(mesh.dst_blend_factor, reader.read_u32());
    VOSK_TRY(mesh.blend_op, reader.read_u32());
    VOSK_TRY(const std::uint32_t animation_flag, reader.read_u32());
    VOSK_TRY(mesh.animation_file, read_optional_path(reader, animation_flag != 0));
    VOSK_CHECK(read_placement(reader, mesh));
    VOSK_TRY(mesh.mesh_animation_repeat_count, reader.read_u32());
    VOSK_TRY(mesh.trailing_flag, read_switch(reader));
    return mesh;
}

template <class Record, class ReadOne>
ReadResult<std::vector<Record>> read_records(VoskFileReader& reader, std::size_t min_bytes, ReadOne read_one) {
    VOSK_TRY(const std::uint32_t count, reader.read_u32());
    // With 680 bytes left, at most 10 particles of 68 bytes are accepted. This only bounds the
    // reservation: records with longer strings can still run out of data in the loop, which then
    // returns the error and drops the list.
    if (count > reader.remaining() / min_bytes) {
        return std::unexpected(ReadError{});
    }
    std::vector<Record> records;
    records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(auto record, read_one(reader));
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

vosk_core::Result<EftFile> EftFile::read(VoskFileReader& reader, const ReadOptions& /*options*/) {
    EftFile file;
    VOSK_CHECK(skip_u32_length_bytes(reader, 0));
    VOSK_TRY(const std::uint32_t sound_flag, reader.read_u32());
    // The path is read even when the flag says there is no sound.
    VOSK_TRY(file.sound_file, read_optional_path(reader, sound_flag != 0));
    VOSK_TRY(file.sound_parameter, reader.read_u32());
    VOSK_TRY(file.particles, read_records<EftParticle>(reader, min_particle_bytes, read_particle));
    VOSK_TRY(file.meshes, read_records<EftMesh>(reader, min_mesh_bytes, read_mesh));
    return file;
}

} // namespace vosk_file_readers
