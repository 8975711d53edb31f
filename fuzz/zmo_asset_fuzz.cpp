// Both motion asset forms from damaged ZMO files: the bone form stays within the channel-index
// limit, and the packed texture holds exactly width × height texels of 16 bytes; sampling every
// bone at the asset's own frames stays defined, and the four-wide slerp over the file's rotation
// keys gives what the one at a time gives.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_target.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"
#include "testing/files/zmo_writer.hpp"
#include "vosk-core/src/limits.hpp"

namespace {

bool same_component(float a, float b) {
    return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
}

// Keys taken eight at a time: four pairs of rotations, at two fractions, through the four-wide slerp
// as run here and as built for the baseline instruction set.
void check_four_wide_slerp(const vosk_client::ZmoAsset& asset) {
    std::vector<const engine::Quat*> keys;
    for (const vosk_client::ZmoAssetBone& bone : asset.bones) {
        for (const engine::Quat& q : bone.rotation) {
            keys.push_back(&q);
        }
    }
    for (std::size_t i = 0; i + 8 <= keys.size(); i += 8) {
        for (const float t : {0.37f, 1.0f}) {
            engine::Quat out[4];
            engine::Quat baseline[4];
            vosk_client::slerp_shortest_4(&keys[i], &keys[i + 4], t, out);
            vosk_client::detail::slerp_shortest_4_baseline(&keys[i], &keys[i + 4], t, baseline);
            for (std::size_t lane = 0; lane < 4; ++lane) {
                const engine::Quat one = vosk_client::slerp_shortest(*keys[i + lane], *keys[i + 4 + lane], t);
                for (int c = 0; c < 4; ++c) {
                    if (!same_component(out[lane][c], one[c]) || !same_component(baseline[lane][c], one[c])) {
                        std::abort();
                    }
                }
            }
        }
    }
}

} // namespace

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
        check_four_wide_slerp(*asset);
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
    // Nine rotation keys, for the four-wide slerp: near, opposite and distant pairs.
    motion.num_frames = 9;
    motion.channels = {{0,
                        {ZmoChannel::Rotation{{{0, 0, 0, 1},
                                               {0, 1, 0, 0},
                                               {0.5f, 0.5f, 0.5f, 0.5f},
                                               {0, 0, -1, 0},
                                               {0, 0, 0.01f, 1},
                                               {0, -1, 0, 0},
                                               {0.5f, 0.5f, 0.5f, -0.5f},
                                               {0.6f, 0, 0.8f, 0},
                                               {0.3f, -0.3f, 0.6f, 0.6f}}}}}};
    seeds.push_back(vosk_testing_files::write_zmo(motion));
    return seeds;
}
