// Both motion asset forms from damaged ZMO files: the bone form stays within the channel-index
// limit, and the packed texture holds exactly width × height texels of 16 bytes; sampling every
// bone at the asset's own frames stays defined.

#include <cstdlib>

#include "fuzz/fuzz_target.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"
#include "testing/files/zmo_writer.hpp"
#include "vosk-core/src/limits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    const auto zmo = vosk_file_readers::ZmoFile::read(reader, {});
    if (!zmo) {
        return 0;
    }
    if (const auto asset = vosk_client::zmo_to_bone_asset(*zmo)) {
        if (asset->bones.size() > std::size_t{vosk_core::limits::motion_channel_index} + 1) {
            std::abort();
        }
        for (std::size_t bone = 0; bone < asset->bones.size(); ++bone) {
            (void)asset->sample_rotation(bone, 0.5f, 0, asset->num_frames);
        }
    }
    if (const auto packed = vosk_client::zmo_to_texture_asset(*zmo)) {
        const engine::Image& image = packed->image;
        if (image.mips.size() != 1 || image.mips[0].size() != std::size_t{image.width} * image.height * 16) {
            std::abort();
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_file_readers::ZmoChannel;
    vosk_file_readers::ZmoFile motion;
    motion.fps = 30;
    motion.num_frames = 2;
    motion.channels = {
        {0, {ZmoChannel::Position{{{1, 2, 3}, {4, 5, 6}}}}},
        {0, {ZmoChannel::Rotation{{{0, 0, 0, 1}, {0, 1, 0, 0}}}}},
        {2, {ZmoChannel::Normal{{{0, 0, 1}, {1, 0, 0}}}}},
        {2, {ZmoChannel::UV1{{{0, 1}, {1, 0}}}}},
        {3, {ZmoChannel::Alpha{{1, 0.5f}}}},
        {1, {ZmoChannel::Scale{{1, 2}}}},
    };
    std::vector<std::vector<std::uint8_t>> seeds = {vosk_testing_files::write_zmo(motion)};
    motion.channels.resize(3);
    for (auto& channel : motion.channels) {
        channel.first = 0; // unindexed: channel i drives bone i
    }
    motion.frame_events = {0, 21};
    motion.interpolation_interval = 250;
    seeds.push_back(vosk_testing_files::write_zmo(motion));
    return seeds;
}
