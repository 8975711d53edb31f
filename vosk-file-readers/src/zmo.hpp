#pragma once

// Motions: a frame rate, a frame count, channels that each animate one bone (or one vertex) with one
// value per frame, and an optional block of per-frame event numbers located by a footer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// One channel's values, one per frame. The variant index is the channel's tag, the bit number of
// its type value in the file (`Empty` is 1, `Position` 2, `Rotation` 4, …, `Scale` 1024).
struct ZmoChannel {
    struct Empty {
        friend bool operator==(const Empty&, const Empty&) = default;
    };
    template <class T, int Tag>
    struct Values {
        std::vector<T> values;
        friend bool operator==(const Values&, const Values&) = default;
    };
    using Position = Values<Vec3<float>, 1>;
    using Rotation = Values<Quat4<float>, 2>;
    using Normal = Values<Vec3<float>, 3>;
    using Alpha = Values<float, 4>;
    using UV1 = Values<Vec2<float>, 5>;
    using UV2 = Values<Vec2<float>, 6>;
    using UV3 = Values<Vec2<float>, 7>;
    using UV4 = Values<Vec2<float>, 8>;
    using ExtraScalar = Values<float, 9>;
    using Scale = Values<float, 10>;

    std::variant<Empty, Position, Rotation, Normal, Alpha, UV1, UV2, UV3, UV4, ExtraScalar, Scale> value;

    friend bool operator==(const ZmoChannel&, const ZmoChannel&) = default;
};

struct ZmoReadOptions {
    // Leaves `channels` empty without reading the channel headers or frames; the header values and
    // the event block are read as usual.
    bool skip_animation = false;
};

// Built once by `read` and not changed afterwards; safe to share read-only between threads. Values
// are as stored: no unit or axis conversion.
struct ZmoFile {
    using ReadOptions = ZmoReadOptions;

    std::size_t fps = 0;
    std::size_t num_frames = 0;
    // (bone or vertex index, values) in header order.
    std::vector<std::pair<std::uint32_t, ZmoChannel>> channels;
    // The event number of each frame, in file order; empty without an event block.
    std::vector<std::uint16_t> frame_events;
    // Entries of `frame_events` that are attack events (10, 20 to 28, 56, 57, 66, 67).
    std::size_t total_attack_frames = 0;
    // Milliseconds; present only with the "3ZMO" footer.
    std::optional<std::uint32_t> interpolation_interval;

    [[nodiscard]] static vosk_core::Result<ZmoFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const ZmoFile&, const ZmoFile&) = default;
};

static_assert(VoskFile<ZmoFile>);

} // namespace vosk_file_readers
