/*
 * Holds the generated sample files in a memory device behind a virtual filesystem, so tests can
 * edit files through the device and build databases through the filesystem. Edits reach only the
 * databases built after them.
 */
#pragma once

// A filesystem over the small generated data tree, whose files a test may replace or remove
// before it builds a database.

#include <memory>

#include "testing/files/memory_device.hpp"
#include "testing/files/stb_writer.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-data-zarn/src/string_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn_test {

class TestData {
public:
    TestData() {
        auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
        vosk_testing_sample_data::add_to_device(
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *device);
        // Taken before the move below: the filesystem then owns the device, and the object itself
        // stays at the same address.
        device_ = device.get();
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(device));
        vfs_ = vosk_file_readers::VirtualFilesystem(std::move(devices));
    }

    [[nodiscard]] const vosk_file_readers::VirtualFilesystem& vfs() const { return vfs_; }
    vosk_testing_files::MemoryDevice& device() { return *device_; }
    void set_table(std::string_view path, const vosk_testing_files::StbTable& table) {
        device_->add(path, vosk_testing_files::write_stb(table));
    }
    // Builds a new database on each call, in language 1. The result is unwrapped, so tests of a
    // failing build call get_string_database themselves.
    [[nodiscard]] std::shared_ptr<const vosk_data::StringDatabase> strings() const {
        return vosk_data_zarn::get_string_database(vfs_, 1).value();
    }

private:
    // Not owned; valid as long as the device inside vfs_ lives.
    vosk_testing_files::MemoryDevice* device_ = nullptr;
    vosk_file_readers::VirtualFilesystem vfs_;
};

} // namespace vosk_data_zarn_test
