/*
 * Checks that the sound table and the generated sound files agree. The small tree is served from
 * memory, the sound database is built from it, and the path in each filled row is followed to its
 * file. WAV files are parsed in full and their formats collected, while OGG files are only
 * recognised by their first bytes.
 */
#include "testing/sample_data/sound_files.hpp"

#include <memory>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "testing/files/memory_device.hpp"
#include "vosk-data-zarn/src/sound_database.hpp"
#include "vosk-file-readers/src/wav.hpp"

namespace {

using namespace vosk_testing_sample_data;

TEST(SampleSounds, every_row_of_the_sound_table_names_a_generated_file_in_one_of_several_layouts) {
    const SampleDataTree tree = build_sample_data(SampleSize::Small);
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    add_to_device(tree, *device);
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    const vosk_file_readers::VirtualFilesystem vfs(std::move(devices));
    const auto sounds = vosk_data_zarn::get_sound_database(vfs);
    ASSERT_TRUE(sounds) << sounds.error().full_text();

    std::set<std::tuple<int, int, int, int>> wav_layouts;
    std::size_t ogg_files = 0;
    for (const auto& sound : (*sounds)->sounds) {
        // Rows without a sound are null and are passed over.
        if (!sound) {
            continue;
        }
        const std::string path(sound->path.text());
        SCOPED_TRACE(path);
        if (path.ends_with(".WAV")) {
            const auto wav = vfs.read_file<vosk_file_readers::WavFile>(sound->path);
            ASSERT_TRUE(wav) << wav.error().full_text();
            EXPECT_FALSE(wav->samples.empty());
            const auto& f = wav->format;
            // The tuple holds sample format, channel count, sample rate and bits per sample, so
            // files that differ in any one of them count as separate layouts.
            wav_layouts.emplace(static_cast<int>(f.sample_format), f.channel_count, f.sample_rate, f.bits_per_sample);
        } else {
            ASSERT_TRUE(path.ends_with(".OGG"));
            // The path from the table must equal the tree's key exactly, or at() throws.
            const auto& bytes = tree.files.at(path);
            ASSERT_GE(bytes.size(), 4u);
            // "OggS" is the marker that opens an Ogg page; the audio behind it is not decoded.
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
            ++ogg_files;
        }
    }
    EXPECT_GE(wav_layouts.size(), 4u);
    EXPECT_GT(ogg_files, 0u);
    // The music files are looked up by path because the loop above covers only what the sound
    // table lists.
    EXPECT_TRUE(tree.files.contains("3DDATA/MUSIC/DAY.OGG"));
    EXPECT_TRUE(tree.files.contains("3DDATA/MUSIC/NIGHT.OGG"));
}

} // namespace
