#include "testing/files/png_writer.hpp"

#include <stb_image_write.h>

namespace vosk_testing_files {

namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Bytes write_png(std::uint32_t width, std::uint32_t height, const Bytes& rgba, int channels) {
    Bytes packed;
    const int grey_alpha[4][4] = {{0, -1, -1, -1}, {0, 3, -1, -1}, {0, 1, 2, -1}, {0, 1, 2, 3}};
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        for (int c = 0; c < channels; ++c) {
            packed.push_back(rgba[i + static_cast<std::size_t>(grey_alpha[channels - 1][c])]);
        }
    }
    Bytes out;
    stbi_write_png_to_func(&append, &out, static_cast<int>(width), static_cast<int>(height), channels, packed.data(),
                           static_cast<int>(width) * channels);
    return out;
}

} // namespace vosk_testing_files
