/*
 * Checks how zone files become a ZoneLoaderAsset, mostly through the asset server and once by
 * calling load_zone directly. The zone id in the asset path picks an entry of the zone list, whose
 * folder supplies the ZON file, two ZSC files and the files of the blocks. The fixture writes
 * these files to an in-memory device, and both they and the zone list have to be in place before
 * load is called. Damage to a single block costs only that block or one of its optional files,
 * while an unknown zone or an unreadable ZON or ZSC file fails the whole load.
 */
#include "src/zone_loader/zone_loader.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/tests/zone_loader/zone_test_app.hpp"
#include "testing/files/him_writer.hpp"
#include "testing/files/ifo_writer.hpp"
#include "testing/files/til_writer.hpp"
#include "testing/files/zon_writer.hpp"
#include "testing/files/zsc_writer.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
using testing::zone_entry;
using testing::ZoneTestApp;

vfr::HimFile flat_him(float height) {
    // Four equal corners give the same height wherever the block is sampled, so a height read back
    // identifies the block it came from.
    return vfr::HimFile{2, 2, {height, height, height, height}};
}

vfr::IfoNpc npc(std::int32_t id, float x, float y) {
    vfr::IfoNpc n;
    n.object.object_id = id;
    n.object.position = {x, y, 7.0f};
    return n;
}

// Zone `id` in "ZONES/Z": blocks 30 to 34 by 30 to 34, NPCs in block (30, 30).
struct LoaderFixture {
    void add_zone_files() {
        vfr::ZonFile zon;
        zon.grid_per_patch = 4.0f;
        zon.grid_size = 250.0f;
        app.device->add("ZONES/Z/ZONE.ZON", vosk_testing_files::write_zon(zon));
        app.device->add("ZONES/Z/CNST.ZSC", vosk_testing_files::write_zsc({}));
        app.device->add("ZONES/Z/DECO.ZSC", vosk_testing_files::write_zsc({}));
        for (int y = 30; y < 35; ++y) {
            for (int x = 30; x < 35; ++x) {
                // The height encodes the file name: block (30, 33) is 30 × 100 + 33 = 3033
                // everywhere.
                app.device->add(fmt::format("ZONES/Z/{}_{}.HIM", x, y),
                                vosk_testing_files::write_him(flat_him(static_cast<float>(x * 100 + y))));
            }
        }
        vfr::IfoFile ifo;
        // The entry with id 0 sits between two real ones, so the test sees both that it is dropped
        // and that the others keep their order.
        ifo.npcs = {npc(12, 100.0f, 200.0f), npc(0, 1.0f, 1.0f), npc(13, -5.0f, 0.0f)};
        app.device->add("ZONES/Z/30_30.IFO", vosk_testing_files::write_ifo(ifo));
        app.device->add("ZONES/Z/30_30.TIL", vosk_testing_files::write_til(vfr::TilFile{1, 1, {0}}));
        app.device->add("ZONES/Z/31_30.TIL", "damaged");
    }

    void set_zones(std::uint16_t id) {
        vosk_data::ZoneList zones;
        // The list is just long enough for id to be its last entry; the entries before it stay
        // empty.
        zones.zones.resize(id + 1u);
        zones.zones[id] = zone_entry(id, "ZONES/Z");
        app.set_zones(std::move(zones));
    }

    engine::LoadState load(const std::string& path) {
        // The handle is kept in a member because asset() and the error lookup use it after this
        // method has returned.
        handle = app.world().resource<engine::AssetServer>()->load<ZoneLoaderAsset>(path);
        const auto& server = *app.world().resource<engine::AssetServer>();
        const auto done = app.run_until(
            [&](engine::TestApp&) {
                const auto state = server.load_state(handle);
                // NotLoaded counts as pending too, so the wait does not end before the server has
                // taken up the request.
                return state != engine::LoadState::Loading && state != engine::LoadState::NotLoaded;
            },
            5);
        EXPECT_TRUE(done);
        return server.load_state(handle);
    }

    // Gives null when no asset is stored under the handle, so tests check the load state before
    // they use the result.
    const ZoneLoaderAsset* asset() { return app.world().resource<engine::Assets<ZoneLoaderAsset>>()->get(handle); }

    ZoneTestApp app;
    engine::Handle<ZoneLoaderAsset> handle;
};

struct LoaderTest : ::testing::Test, LoaderFixture {};

TEST_F(LoaderTest, loads_every_block_with_a_height_map_into_its_slot_and_collects_npcs) {
    add_zone_files();
    set_zones(3);
    ASSERT_EQ(load("3.zone_loader"), engine::LoadState::Loaded);
    const ZoneLoaderAsset& zone = *asset();
    EXPECT_EQ(zone.zone_id.get(), 3);
    EXPECT_EQ(zone.zone_path, "ZONES/Z");
    ASSERT_EQ(zone.blocks.size(), zone_block_slots);
    std::size_t filled = 0;
    for (std::size_t slot = 0; slot < zone_block_slots; ++slot) {
        if (const ZoneLoaderBlock* block = zone.blocks[slot].get()) {
            ++filled;
            // Slot and block position must agree, since queries find a block by its slot alone.
            // Block (31, 30) belongs at 30 × 64 + 31 = 1951.
            EXPECT_EQ(slot, block->block_y * 64 + block->block_x);
            EXPECT_EQ(block->him.heights[0], static_cast<float>(block->block_x * 100 + block->block_y));
        }
    }
    EXPECT_EQ(filled, 25u);
    EXPECT_TRUE(zone.block(30, 30)->til && zone.block(30, 30)->ifo);
    EXPECT_FALSE(zone.block(31, 30)->til) << "a damaged tile map is left out";
    EXPECT_FALSE(zone.block(31, 30)->ifo || zone.block(31, 30)->lit_cnst || zone.block(31, 30)->lit_deco);
    // Only non-zero NPC ids, shifted by 32.5 blocks of 160 m.
    ASSERT_EQ(zone.npcs.size(), 2u);
    EXPECT_EQ(zone.npcs[0].npc_id.get(), 12);
    // The shift is 32.5 × 16000 = 520000 on x and y, so 100 becomes 520100. The height of 7 is
    // left as it is.
    EXPECT_EQ(zone.npcs[0].position, (vfr::Vec3<float>{520100.0f, 520200.0f, 7.0f}));
    EXPECT_EQ(zone.npcs[1].npc_id.get(), 13);
    // Row position 33.5 is y = 31.5 × 16000, the middle of block (30, 33).
    EXPECT_EQ(zone.get_terrain_height(30.5f * 16000.0f, (65.0f - 33.5f) * 16000.0f), 3033.0f);
}

// A block that exists (it has a tile map) without a readable height map leaves a hole in the
// terrain: the log says which block and why. Empty slots stay silent. A height that is not a
// finite number is damage too: it would become the ground height of whoever stands there.
TEST_F(LoaderTest, a_block_with_a_missing_cut_or_non_finite_height_map_is_left_out_with_a_warning) {
    add_zone_files();
    app.device->add("ZONES/Z/40_40.TIL", vosk_testing_files::write_til(vfr::TilFile{1, 1, {0}}));
    auto cut = vosk_testing_files::write_him(flat_him(1.0f));
    // Losing three bytes leaves the last height incomplete, so the reader runs into the end of the
    // file.
    cut.resize(cut.size() - 3);
    app.device->add("ZONES/Z/41_40.HIM", cut);
    app.device->add("ZONES/Z/42_40.HIM", vosk_testing_files::write_him(vfr::HimFile{
                                             2, 2, {1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f}}));
    app.device->add("ZONES/Z/43_40.HIM", vosk_testing_files::write_him(vfr::HimFile{
                                             2, 2, {1.0f, 1.0f, 1.0f, -std::numeric_limits<float>::infinity()}}));
    set_zones(3);
    ASSERT_EQ(load("3.zone_loader"), engine::LoadState::Loaded);
    for (const std::size_t x : {40, 41, 42, 43}) {
        EXPECT_FALSE(asset()->block(x, 40)) << x;
        // The y of 24.5 blocks is 65 - 40.5, the middle of row 40. A block that was left out reads
        // as height 0, like an empty slot.
        EXPECT_EQ(asset()->get_terrain_height((static_cast<float>(x) + 0.5f) * 16000.0f, 24.5f * 16000.0f), 0.0f) << x;
    }
    std::vector<std::string> warnings;
    for (const vosk_core::CapturedLine& line : app.logs().lines()) {
        if (line.level == spdlog::level::warn) {
            warnings.push_back(line.target + ": " + line.text);
        }
    }
    // Four damaged blocks give four warnings. The damaged tile map from add_zone_files is present
    // here as well and must not add a fifth.
    ASSERT_EQ(warnings.size(), 4u) << ::testing::PrintToString(warnings);
    // Blocks may be read by several threads, so the order of the warnings is not fixed. Sorting
    // makes the indexes below refer to known blocks.
    std::sort(warnings.begin(), warnings.end());
    EXPECT_TRUE(warnings[0].starts_with("vosk_offline_client::zone_loader: Zone block 40_40 of ZONES/Z left out: "
                                        "Failed to read ZONES/Z/40_40.HIM"))
        << warnings[0];
    EXPECT_EQ(warnings[1], "vosk_offline_client::zone_loader: Zone block 41_40 of ZONES/Z left out: Failed to read "
                           "ZONES/Z/41_40.HIM: Unexpected end of file");
    // The number is the position of the height in the file, counted from 0: the NaN is the second
    // of the four values.
    EXPECT_EQ(warnings[2], "vosk_offline_client::zone_loader: Zone block 42_40 of ZONES/Z left out: Failed to read "
                           "ZONES/Z/42_40.HIM: Height 1 is not a finite number");
    EXPECT_EQ(warnings[3], "vosk_offline_client::zone_loader: Zone block 43_40 of ZONES/Z left out: Failed to read "
                           "ZONES/Z/43_40.HIM: Height 3 is not a finite number");
}

TEST_F(LoaderTest, zone_ids_above_255_are_their_own_zones) {
    add_zone_files();
    // Cut down to one byte, 257 would become 1. That entry is empty here, so the load would fail.
    set_zones(257);
    ASSERT_EQ(load("257.zone_loader"), engine::LoadState::Loaded);
    EXPECT_EQ(asset()->zone_id.get(), 257);
}

TEST_F(LoaderTest, a_zone_without_any_block_loads_with_empty_slots) {
    app.device->add("ZONES/Z/ZONE.ZON", vosk_testing_files::write_zon({}));
    app.device->add("ZONES/Z/CNST.ZSC", vosk_testing_files::write_zsc({}));
    app.device->add("ZONES/Z/DECO.ZSC", vosk_testing_files::write_zsc({}));
    set_zones(2);
    ASSERT_EQ(load("2.zone_loader"), engine::LoadState::Loaded);
    // A missing height map alone is no error, so the load succeeds with nothing in the table.
    for (const auto& block : asset()->blocks) {
        EXPECT_FALSE(block);
    }
    EXPECT_EQ(asset()->get_terrain_height(0.0f, 0.0f), 0.0f);
}

// Blocks are shared out to however many threads the pool has, in whatever order they take them;
// the slots and the NPC order (by slot: rows, then columns) come out as on one thread.
TEST(ZoneLoader, loads_the_same_zone_on_one_thread_and_on_several) {
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    device->add("ZONES/Z/ZONE.ZON", vosk_testing_files::write_zon({}));
    device->add("ZONES/Z/CNST.ZSC", vosk_testing_files::write_zsc({}));
    device->add("ZONES/Z/DECO.ZSC", vosk_testing_files::write_zsc({}));
    std::int32_t npc_id = 1;
    // Rows 10, 13 … 49 are 14 and columns 5, 12 … 54 are 8, which makes 112 blocks. NPC ids are
    // handed out in the same order as the slots, rows first, so the order of the result can be
    // checked by counting.
    for (std::size_t y = 10; y < 50; y += 3) {
        for (std::size_t x = 5; x < 60; x += 7) {
            device->add(fmt::format("ZONES/Z/{}_{}.HIM", x, y),
                        vosk_testing_files::write_him(flat_him(static_cast<float>(x * 100 + y))));
            vfr::IfoFile ifo;
            ifo.npcs = {npc(npc_id++, 0.0f, 0.0f)};
            device->add(fmt::format("ZONES/Z/{}_{}.IFO", x, y), vosk_testing_files::write_ifo(ifo));
        }
    }
    std::vector<std::unique_ptr<vfr::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    const auto io = std::make_shared<VfsAssetIo>(std::make_shared<const vfr::VirtualFilesystem>(std::move(devices)));
    vosk_data::ZoneList zones;
    zones.zones.resize(2);
    zones.zones[1] = zone_entry(1, "ZONES/Z");
    const auto load_on = [&](std::size_t pool_threads) {
        const auto state = std::make_shared<engine::detail::ServerState>(io);
        // The pool is replaced before the load starts, so this run uses exactly the number of
        // threads asked for.
        state->io = std::make_shared<engine::IoTaskPool>(pool_threads);
        engine::LoadContext context(*state, "1.zone_loader");
        // The zone id travels as two bytes, low byte first: {1, 0} is zone 1.
        const std::uint8_t request[] = {1, 0};
        auto zone = load_zone(zones, request, context);
        // gtest evaluates the streamed message only when the check fails, so error() is not called
        // on a successful result.
        EXPECT_TRUE(zone) << zone.error().full_text();
        return zone ? std::move(*zone) : ZoneLoaderAsset{};
    };
    // A pool without threads serves as the reference against which the threaded runs are compared.
    const ZoneLoaderAsset one = load_on(0);
    const std::size_t blocks = 14 * 8;
    ASSERT_EQ(one.npcs.size(), blocks);
    for (std::size_t k = 0; k < blocks; ++k) {
        EXPECT_EQ(one.npcs[k].npc_id.get(), k + 1) << "NPCs in slot order";
    }
    for (const std::size_t threads : {1, 3}) {
        const ZoneLoaderAsset many = load_on(threads);
        ASSERT_EQ(many.blocks.size(), zone_block_slots);
        for (std::size_t slot = 0; slot < zone_block_slots; ++slot) {
            // Stopping at the first difference keeps the comparison below from reading a null
            // block.
            ASSERT_EQ(many.blocks[slot] != nullptr, one.blocks[slot] != nullptr) << slot;
            if (many.blocks[slot]) {
                EXPECT_EQ(many.blocks[slot]->him, one.blocks[slot]->him) << slot;
                EXPECT_EQ(slot, many.blocks[slot]->block_y * 64 + many.blocks[slot]->block_x);
            }
        }
        ASSERT_EQ(many.npcs.size(), one.npcs.size());
        for (std::size_t k = 0; k < one.npcs.size(); ++k) {
            EXPECT_EQ(many.npcs[k].npc_id, one.npcs[k].npc_id) << threads << " threads";
        }
    }
}

TEST(ZoneLoader, fails_for_unknown_zones_and_unreadable_zone_files) {
    struct Case {
        const char* path;
        const char* missing;
        const char* error;
    };
    // Id 4 lies just past the end of the four-entry list, while id 0 is inside it but empty; both
    // give the same error. The other cases each take away one required file.
    const Case cases[] = {
        {"4.zone_loader", nullptr, "Invalid Zone Id"},
        {"0.zone_loader", nullptr, "Invalid Zone Id"},
        {"3.zone_loader", "ZONES/Z/ZONE.ZON", "Failed to read ZONES/Z/ZONE.ZON"},
        {"3.zone_loader", "ZONES/Z/CNST.ZSC", "Failed to read ZONES/Z/CNST.ZSC"},
        {"3.zone_loader", "ZONES/Z/DECO.ZSC", "Failed to read ZONES/Z/DECO.ZSC"},
    };
    for (const Case& c : cases) {
        // A new app per case keeps files, cached assets and errors of one case out of the next.
        LoaderFixture test;
        test.add_zone_files();
        if (c.missing != nullptr) {
            test.app.device->remove(c.missing);
        }
        test.set_zones(3);
        EXPECT_EQ(test.load(c.path), engine::LoadState::Failed) << c.path;
        const auto error = test.app.world().resource<engine::AssetServer>()->load_error(test.handle.id());
        ASSERT_TRUE(error) << c.path;
        // Only a part of the text is compared, because the full text may go on to name the
        // underlying cause.
        EXPECT_NE(error->full_text().find(c.error), std::string::npos) << error->full_text();
    }
}

} // namespace
} // namespace vosk_client
