#pragma once

// What the render tests on generated data share: the small generated tree as a filesystem, and
// pixel reads from frames of any width.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/tests/render/render_test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client::testing {

inline std::shared_ptr<const vosk_file_readers::VirtualFilesystem> small_sample_tree() {
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    vosk_testing_sample_data::add_to_device(
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *device);
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
}

inline Rgba pixel_in(const std::vector<std::uint8_t>& p, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

inline int brightness(Rgba c) {
    return c.r + c.g + c.b;
}

} // namespace vosk_client::testing
