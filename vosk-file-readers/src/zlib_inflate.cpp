/*
 * Inflates a zlib stream into a growing buffer with a hard ceiling. The loop feeds zlib windows
 * that fit its 32-bit counters, adds up what was consumed and produced, and stops at the end
 * marker or a fault. Once the stream is initialised, each way out releases it with inflateEnd.
 */
#include "vosk-file-readers/src/zlib_inflate.hpp"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace vosk_file_readers {
namespace {

vosk_core::Result<std::vector<std::uint8_t>> inflate_error(const z_stream& stream, int code) {
    return std::unexpected(
        vosk_core::Error(fmt::format("Inflate error: {}", stream.msg != nullptr ? stream.msg : zError(code))));
}

} // namespace

vosk_core::Result<std::vector<std::uint8_t>> inflate_zlib(ByteView bytes, std::size_t max_bytes) {
    z_stream stream{};
    if (const int code = inflateInit(&stream); code != Z_OK) {
        return inflate_error(stream, code);
    }
    std::vector<std::uint8_t> out;
    // 1000 input bytes start with a 4096-byte buffer, which doubles to 8192 when full, within
    // max_bytes.
    out.resize(std::min(max_bytes, std::max<std::size_t>(bytes.size() * 4, 4096)));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    std::size_t input_left = bytes.size();
    std::size_t produced = 0;
    int code = Z_OK;
    while (code != Z_STREAM_END) {
        if (produced == out.size()) {
            if (out.size() >= max_bytes) {
                inflateEnd(&stream);
                return std::unexpected(
                    vosk_core::Error(fmt::format("Inflate error: file larger than {} bytes", max_bytes)));
            }
            out.resize(std::min(max_bytes, out.size() * 2));
        }
        const auto in_chunk = static_cast<uInt>(std::min<std::size_t>(input_left, UINT_MAX));
        const auto out_chunk = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, UINT_MAX));
        stream.avail_in = in_chunk;
        // Set again on each pass because resize may have moved the buffer; zlib advances next_in
        // by itself.
        stream.next_out = out.data() + produced;
        stream.avail_out = out_chunk;
        code = inflate(&stream, Z_NO_FLUSH);
        input_left -= in_chunk - stream.avail_in;
        produced += out_chunk - stream.avail_out;
        // Z_BUF_ERROR means no progress. With output room and no input left, the stream is cut
        // short; with a full buffer, the next pass enlarges it.
        if (code == Z_BUF_ERROR && input_left == 0 && stream.avail_out != 0) {
            inflateEnd(&stream); // the input ends before the stream does
            return std::unexpected(vosk_core::Error("Inflate error: unexpected end of stream"));
        }
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
            // The message is read from the stream before the stream is released.
            auto error = inflate_error(stream, code);
            inflateEnd(&stream);
            return error;
        }
    }
    inflateEnd(&stream);
    out.resize(produced);
    return out;
}

} // namespace vosk_file_readers
