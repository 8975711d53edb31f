/*
 * Builds one map from data path to file bytes and serves it as an in-memory device, as files on
 * disk, or as both. build_sample_data passes a single tree through the add_ functions, and
 * everything else here only reads the finished tree. WrittenSampleData keeps its tree beside the
 * folder written from it, so its two filesystems start from the same bytes.
 */
#include "testing/sample_data/sample_data.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "testing/sample_data/dialog_files.hpp"
#include "testing/sample_data/event_files.hpp"
#include "testing/sample_data/image_files.hpp"
#include "testing/sample_data/model_files.hpp"
#include "testing/sample_data/tables.hpp"
#include "testing/sample_data/ui_files.hpp"
#include "testing/sample_data/world_tables.hpp"
#include "testing/sample_data/zone_object_files.hpp"
#include "testing/sample_data/zone_terrain_files.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace vosk_testing_sample_data {

SampleDataTree build_sample_data(SampleSize size) {
    SampleDataTree tree;
    add_data_tables(tree, size);
    add_world_tables(tree, size);
    add_event_files(tree);
    add_model_files(tree, size);
    add_image_files(tree);
    add_zone_terrain_files(tree);
    add_zone_object_files(tree);
    add_title_zone_files(tree);
    add_ui_files(tree);
    add_dialog_files(tree);
    return tree;
}

void add_to_device(const SampleDataTree& tree, vosk_testing_files::MemoryDevice& device) {
    for (const auto& [path, bytes] : tree.files) {
        device.add(path, bytes);
    }
}

// Stops at the first failure and leaves the files written before it in place. Files already below
// `out` that the tree does not name are not touched.
vosk_core::Result<void> write_sample_data(const SampleDataTree& tree, const std::filesystem::path& out) {
    for (const auto& [path, bytes] : tree.files) {
        const std::filesystem::path target = out / std::filesystem::path(path);
        std::error_code error;
        // A folder that already exists is no error, so `error` is tested and not the returned
        // bool, which is false in that case.
        std::filesystem::create_directories(target.parent_path(), error);
        if (error) {
            return std::unexpected(vosk_core::Error(
                fmt::format("Failed to create {}: {}", target.parent_path().string(), error.message())));
        }
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // One test covers a failed open too: writing to a stream that did not open leaves it in
        // the failed state.
        if (!file) {
            return std::unexpected(vosk_core::Error(fmt::format("Failed to write {}", target.string())));
        }
    }
    return {};
}

namespace {

// The vector is filled with push_back because an initializer list copies its elements, and a
// unique_ptr cannot be copied.
vosk_file_readers::VirtualFilesystem one_device(std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice> device) {
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return vosk_file_readers::VirtualFilesystem(std::move(devices));
}

} // namespace

// The process id keeps programs running at the same time apart. Within one process the names must
// differ, or two objects would share a folder and the first one destroyed would remove it for
// both.
WrittenSampleData::WrittenSampleData(SampleSize size, std::string_view name)
    : tree_(build_sample_data(size)),
      folder_(std::filesystem::temp_directory_path() / fmt::format("{}-{}", name, ::getpid())) {
    if (auto written = write_sample_data(tree_, folder_); !written) {
        fmt::print(stderr, "{}\n", written.error().message());
        std::abort();
    }
}

WrittenSampleData::~WrittenSampleData() {
    std::error_code error;
    // The error_code overload reports a failed removal in `error`, which is ignored, where the
    // other overload would throw out of the destructor.
    std::filesystem::remove_all(folder_, error);
}

std::shared_ptr<const vosk_file_readers::VirtualFilesystem> small_sample_filesystem() {
    // Built on the first call and kept until the program ends. Each call still makes its own
    // device and filesystem from it.
    static const SampleDataTree tree = build_sample_data(SampleSize::Small);
    auto memory = std::make_unique<vosk_testing_files::MemoryDevice>();
    add_to_device(tree, *memory);
    return std::make_shared<const vosk_file_readers::VirtualFilesystem>(one_device(std::move(memory)));
}

vosk_file_readers::VirtualFilesystem WrittenSampleData::memory_filesystem() const {
    auto memory = std::make_unique<vosk_testing_files::MemoryDevice>();
    add_to_device(tree_, *memory);
    return one_device(std::move(memory));
}

vosk_file_readers::VirtualFilesystem WrittenSampleData::disk_filesystem() const {
    // The device reads from folder_, which the destructor removes, so the filesystem is of use
    // only while this object lives.
    return one_device(std::make_unique<vosk_file_readers::HostFilesystemDevice>(folder_));
}

} // namespace vosk_testing_sample_data
