/*
 * Looks through an Ogg file held in memory for Vorbis setup headers and reports an error when a
 * codebook in one has zero dimensions. The outer walk feeds the bytes to libogg, follows one
 * logical stream at a time and counts its headers; the third goes to `check_setup_packet`, which
 * steps over the codebooks bit by bit. A codebook does not state its length, so reaching the next
 * one means reading each field that decides the size of what follows. What the walk cannot follow
 * is let through, so success means only that no such codebook was found.
 */
#include "src/audio/vorbis_setup_check.hpp"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include <fmt/format.h>

namespace vosk_client {

namespace {

// Reads a packet's bits least significant first; past the end every read is empty.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::uint64_t bits_left() const { return bytes_.size() * 8 - position_; }

    // `count` must not exceed 32, the width of the result. When too few bits are left nothing is
    // consumed. From the byte 0x1D (binary 00011101), reading 3 bits gives 5 and then reading 5
    // bits gives 3.
    std::optional<std::uint32_t> read(unsigned count) {
        if (count > bits_left()) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i, ++position_) {
            const unsigned bit = (bytes_[position_ / 8] >> (position_ % 8)) & 1u;
            value |= static_cast<std::uint32_t>(bit) << i;
        }
        return value;
    }

    bool skip(std::uint64_t count) {
        // Comparing with the bits left, not with a sum, keeps a huge count from wrapping the
        // position around.
        if (count > bits_left()) {
            return false;
        }
        position_ += count;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

// The number of bits needed to write the value: 0 for 0, 1 for 1, 3 for 5 and 4 for 8.
unsigned ilog(std::uint32_t value) {
    unsigned bits = 0;
    for (; value != 0; value >>= 1) {
        ++bits;
    }
    return bits;
}

// The largest r with r^dimensions <= entries (dimensions >= 1, entries < 2^24).
std::uint64_t lookup1_values(std::uint32_t entries, std::uint32_t dimensions) {
    const auto fits = [&](std::uint64_t r) {
        std::uint64_t power = 1;
        for (std::uint32_t d = 0; d < dimensions; ++d) {
            power *= r;
            // Stopping here keeps the product small: it is at most `entries` before each
            // multiplication, so it cannot overflow 64 bits.
            if (power > entries) {
                return false;
            }
        }
        return true;
    };
    // With one dimension the answer can lie far above the upper bound of the search below, so it
    // is given directly.
    if (dimensions == 1) {
        return entries;
    }
    std::uint64_t low = 0;     // fits
    std::uint64_t high = 4097; // does not: 4097^2 > 2^24
    // Each step keeps `low` fitting and `high` not fitting until they are neighbours. For 100
    // entries and 2 dimensions it ends at 10, since 10^2 fits and 11^2 = 121 does not.
    while (high - low > 1) {
        const std::uint64_t middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

enum class Verdict { sound, no_dimensions, unreadable };

// Steps over one codebook; `unreadable` when the packet says something this walk cannot follow,
// which libvorbis reports on its own.
Verdict skip_codebook(BitReader& bits) {
    const auto sync = bits.read(24);
    const auto dimensions = bits.read(16);
    const auto entries = bits.read(24);
    const auto ordered = bits.read(1);
    if (!sync || *sync != 0x564342 || !dimensions || !entries || !ordered) {
        return Verdict::unreadable;
    }
    // Tested before the lengths are walked, so a codebook with this fault is reported even if the
    // rest of it cannot be read. `lookup1_values` also relies on at least one dimension.
    if (*dimensions == 0) {
        return Verdict::no_dimensions;
    }
    if (*ordered == 0) {
        const auto sparse = bits.read(1);
        if (!sparse) {
            return Verdict::unreadable;
        }
        // A sparse book has a flag bit for each entry and a 5-bit length only for the used ones;
        // otherwise each entry has just the length. Four entries take 20 bits, or 4 + 15 = 19 when
        // sparse with three used.
        for (std::uint32_t entry = 0; entry < *entries; ++entry) {
            const auto used = *sparse != 0 ? bits.read(1) : std::optional<std::uint32_t>(1);
            if (!used || (*used != 0 && !bits.skip(5))) {
                return Verdict::unreadable;
            }
        }
    } else {
        if (!bits.skip(5)) {
            return Verdict::unreadable;
        }
        // A count of 0 moves nothing on but still uses bits, so the walk ends with the packet.
        for (std::uint32_t current = 0; current < *entries;) {
            // The width of the count shrinks with the entries still to be covered: with 8 left it
            // takes 4 bits, and after a count of 5 the 3 left take 2 bits.
            const auto count = bits.read(ilog(*entries - current));
            if (!count || *count > *entries - current) {
                return Verdict::unreadable;
            }
            current += *count;
        }
    }
    const auto lookup_type = bits.read(4);
    if (!lookup_type || *lookup_type > 2) {
        return Verdict::unreadable;
    }
    if (*lookup_type == 0) {
        return Verdict::sound;
    }
    if (!bits.skip(64)) { // minimum and delta
        return Verdict::unreadable;
    }
    const auto value_bits = bits.read(4);
    if (!value_bits || !bits.skip(1)) {
        return Verdict::unreadable;
    }
    // Type 1 stores one value for each step of the lookup, type 2 one for each entry and
    // dimension: 10 or 200 values for 100 entries of 2 dimensions. The width is stored less one,
    // so a `value_bits` of 7 means 8 bits each, 80 or 1600 in all. The product stays below 2^44,
    // hence the 64-bit arithmetic.
    const std::uint64_t lookup_values =
        *lookup_type == 1 ? lookup1_values(*entries, *dimensions) : std::uint64_t{*entries} * *dimensions;
    return bits.skip(lookup_values * (*value_bits + 1)) ? Verdict::sound : Verdict::unreadable;
}

bool starts_header(const ogg_packet& packet, unsigned char type) {
    // The length is tested first, so the type byte and the six letters are there to compare. It
    // also guarantees the 7 bytes that `check_setup_packet` cuts off.
    return packet.bytes >= 7 && packet.packet[0] == type && std::memcmp(packet.packet + 1, "vorbis", 6) == 0;
}

vosk_core::Result<void> check_setup_packet(const ogg_packet& packet) {
    BitReader bits(std::span<const std::uint8_t>(packet.packet, static_cast<std::size_t>(packet.bytes)).subspan(7));
    const auto count = bits.read(8);
    if (!count) {
        return {};
    }
    // The number of codebooks is stored less one, hence `<=`: a stored 0 means one book.
    for (std::uint32_t book = 0; book <= *count; ++book) {
        switch (skip_codebook(bits)) {
        case Verdict::sound:
            break;
        case Verdict::no_dimensions:
            return std::unexpected(
                vosk_core::Error(fmt::format("Invalid Ogg Vorbis setup header: codebook {} has no dimensions", book)));
        case Verdict::unreadable:
            return {};
        }
    }
    return {};
}

// libogg's states, cleared however the walk ends.
struct OggStates {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool stream_open = false;

    OggStates() { ogg_sync_init(&sync); }
    OggStates(const OggStates&) = delete;
    OggStates& operator=(const OggStates&) = delete;
    ~OggStates() {
        close_stream();
        ogg_sync_clear(&sync);
    }
    void open_stream(int serial) {
        // Initialising over an open stream would lose the storage it holds, so that is cleared
        // first.
        close_stream();
        ogg_stream_init(&stream, serial);
        stream_open = true;
    }
    void close_stream() {
        if (stream_open) {
            ogg_stream_clear(&stream);
            stream_open = false;
        }
    }
};

} // namespace

vosk_core::Result<void> check_vorbis_codebook_dimensions(std::span<const std::uint8_t> bytes) {
    OggStates ogg;
    // Every link of a chained file brings its own headers; a link's first page starts its stream,
    // and packets of other streams between are passed by.
    int headers_read = 0;
    std::size_t fed = 0;
    while (true) {
        ogg_page page;
        const int found = ogg_sync_pageout(&ogg.sync, &page);
        if (found == 0) {
            // Tested only when libogg has no further page to give, so the pages in the last chunk
            // are still looked at. 10000 bytes are fed as 4096, 4096 and 1808.
            if (fed == bytes.size()) {
                return {};
            }
            const std::size_t chunk = std::min<std::size_t>(bytes.size() - fed, 4096);
            char* buffer = ogg_sync_buffer(&ogg.sync, static_cast<long>(chunk));
            if (buffer == nullptr) {
                return {};
            }
            std::memcpy(buffer, bytes.data() + fed, chunk);
            ogg_sync_wrote(&ogg.sync, static_cast<long>(chunk));
            fed += chunk;
            continue;
        }
        if (found < 0) {
            continue; // a hole: the sync state has skipped to the next capture pattern
        }
        // While a stream is being followed, the first page of another one does not replace it;
        // `ogg_stream_pagein` then refuses that page for its different serial number.
        if (ogg_page_bos(&page) != 0 && !ogg.stream_open) {
            ogg.open_stream(ogg_page_serialno(&page));
            headers_read = 0;
        }
        if (!ogg.stream_open || ogg_stream_pagein(&ogg.stream, &page) != 0) {
            continue;
        }
        ogg_packet packet;
        // `stream_open` is tested before each packet because the body closes the stream after the
        // third header, and a cleared stream must not be read.
        while (ogg.stream_open && ogg_stream_packetout(&ogg.stream, &packet) == 1) {
            // The three headers carry the types 1, 3 and 5, so 0, 1 and 2 headers read give the
            // type expected next.
            const auto type = static_cast<unsigned char>(2 * headers_read + 1);
            if (!starts_header(packet, type)) {
                ogg.close_stream(); // not a Vorbis stream, or headers libvorbis refuses itself
                break;
            }
            if (++headers_read == 3) {
                VOSK_CHECK(check_setup_packet(packet)); // the packet lives in the stream state
                // With the stream closed, the audio pages of this link are passed over until a
                // page that begins a new stream.
                ogg.close_stream();
            }
        }
    }
}

} // namespace vosk_client
