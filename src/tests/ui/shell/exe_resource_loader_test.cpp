/*
 * Feeds PE executables built in memory to the cursor reader, both through the asset server and by
 * direct call, and checks the pixels, hotspots, load states and log messages that come back. Tests
 * that need a damaged or unusual file build a resource list first, edit its entries and only then
 * write the PE. That list holds each cursor's group followed by its image, so for two cursors
 * indices 0 and 2 are groups, 1 and 3 images. Labels and results go by group id, not by image id.
 */
#include "src/ui/shell/exe_resource_loader.hpp"

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "src/resources/exe_resource_cursor.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/cursor_executable_writer.hpp"
#include "testing/files/ico_writer.hpp"
#include "testing/files/png_writer.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

using vosk_testing_files::Bytes;
using vosk_testing_files::CursorFixture;
using vosk_testing_files::PeResourceFixture;

struct CursorApp : engine::TestApp {
    CursorApp() {
        add_plugin(engine::AssetPlugin{});
        // The loader is registered through the asset server resource, so the plugin has to be
        // added before this line.
        world().resource<engine::AssetServer>()->add_loader(std::make_shared<ExeResourceLoader>());
        engine::init_asset<ExeResourceCursor>(*this);
    }
    // Loads the labels of "drell.exe" and runs the frames that finish the load.
    std::vector<engine::Handle<ExeResourceCursor>> load(Bytes exe, const std::vector<int>& ids) {
        // The bytes must be in place under this path before any handle asks for it.
        asset_files().insert("drell.exe", std::move(exe));
        std::vector<engine::Handle<ExeResourceCursor>> handles;
        for (int id : ids) {
            // Id 196 becomes "drell.exe#cursor_196". Handles keep the order of `ids`, which is how
            // the tests match them up by index.
            handles.push_back(server().load<ExeResourceCursor>(fmt::format("drell.exe#cursor_{}", id)));
        }
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return the handles.
        EXPECT_TRUE(step(0.016));
        EXPECT_TRUE(step(0.016));
        return handles;
    }
    const engine::AssetServer& server() { return *world().resource<engine::AssetServer>(); }
    const ExeResourceCursor* get(const engine::Handle<ExeResourceCursor>& h) {
        return world().resource<engine::Assets<ExeResourceCursor>>()->get(h);
    }
};

// A 32 x 32 cursor: red opaque at the top-left pixel, then a gradient with some transparency.
CursorFixture sample_cursor(std::uint16_t group_id, std::uint16_t image_id) {
    CursorFixture c{group_id, image_id, 32, 32, 5, 3, Bytes(32 * 32 * 4)};
    for (std::size_t i = 0; i < 32 * 32; ++i) {
        // The cast wraps red every 256 pixels while green rises by one every four, reaching 255 at
        // the last pixel, so neighbouring rows differ.
        c.rgba[i * 4] = static_cast<std::uint8_t>(i);
        c.rgba[i * 4 + 1] = static_cast<std::uint8_t>(i / 4);
        c.rgba[i * 4 + 2] = 40;
        // Pixels 1, 8, 15 and so on are fully transparent.
        c.rgba[i * 4 + 3] = i % 7 == 1 ? 0 : 255;
    }
    // The gradient would leave this pixel at 0, 0, 40; pure red makes a swap of red and blue
    // visible in its first four bytes.
    c.rgba[0] = 255, c.rgba[1] = 0, c.rgba[2] = 0, c.rgba[3] = 255;
    return c;
}

TEST(ExeResourceLoader, pe32_and_pe32_plus_cursors_load_with_hotspot_and_bgra_pixels) {
    for (const bool plus : {false, true}) {
        CursorApp app;
        const CursorFixture fixture = sample_cursor(196, 7);
        const auto handles =
            app.load(vosk_testing_files::write_cursor_executable({fixture}, {.pe32_plus = plus}), {196});
        const ExeResourceCursor* cursor = app.get(handles[0]);
        ASSERT_NE(cursor, nullptr) << "pe32_plus " << plus;
        EXPECT_EQ(cursor->width, 32u);
        EXPECT_EQ(cursor->height, 32u);
        EXPECT_EQ(cursor->hotspot_x, 5u);
        EXPECT_EQ(cursor->hotspot_y, 3u);
        ASSERT_EQ(cursor->bgra->size(), 4096u);
        // Literal bytes pin the channel order here, since the next expectation takes its expected
        // value from the converter itself.
        EXPECT_EQ((Bytes(cursor->bgra->begin(), cursor->bgra->begin() + 4)), (Bytes{0, 0, 255, 255}));
        EXPECT_EQ(*cursor->bgra, convert_cursor_pixels(fixture.rgba));
    }
}

TEST(ExeResourceLoader, named_and_malformed_groups_are_skipped_and_the_rest_load) {
    auto resources = vosk_testing_files::cursor_resources({sample_cursor(196, 1), sample_cursor(190, 2)});
    // One entry makes 6 + 14 = 20 bytes, so the extra byte gives 21.
    resources[2].data.push_back(0); // group 190: length is not 6 + 14 x count
    // Type 12 is a cursor group. This one is identified by a string instead of a number, and its
    // data is a good copy of group 196, so the name is all that sets it apart.
    resources.push_back({12, 0, u"ARROW", resources[0].data});
    auto tiny = resources[0];
    tiny.id = 193;
    tiny.data[6 + 8] = 3; // an image size below 4 cannot hold the hotspot
    // The size is a little-endian 32-bit field at offset 8 of the entry; clearing its upper three
    // bytes makes it exactly 3.
    tiny.data[6 + 9] = tiny.data[6 + 10] = tiny.data[6 + 11] = 0;
    resources.push_back(tiny);
    CursorApp app;
    const auto handles = app.load(vosk_testing_files::write_pe(resources), {196, 190, 193});
    EXPECT_NE(app.get(handles[0]), nullptr);
    EXPECT_EQ(app.server().load_state(handles[1]), engine::LoadState::Failed);
    EXPECT_EQ(app.server().load_state(handles[2]), engine::LoadState::Failed);
}

// Unlike a malformed group, which is skipped alone, each of these faults fails both handles, even
// where only the second cursor's data was changed.
TEST(ExeResourceLoader, damaged_executables_fail_every_cursor_with_a_message) {
    const std::vector<CursorFixture> cursors = {sample_cursor(196, 1), sample_cursor(190, 2)};
    auto grey = vosk_testing_files::cursor_resources(cursors);
    const Bytes png = vosk_testing_files::write_png(4, 4, Bytes(64, 90), 1);
    grey[3].data = vosk_testing_files::write_cursor_resource(1, 1, png);
    // The group is rewritten to agree with the new image: the size includes the 4-byte hotspot,
    // and the height is 8 for a 4-pixel image because cursor entries count the mask as well.
    grey[2].data =
        vosk_testing_files::write_cursor_group({{4, 8, 1, 32, static_cast<std::uint32_t>(png.size() + 4), 2}});
    auto broken_image = vosk_testing_files::cursor_resources(cursors);
    // Past the hotspot 36 bytes remain, fewer than a 40-byte bitmap header, while the group still
    // records the full size.
    broken_image[3].data.resize(40);
    // The resource table is the third PE data directory, so a count of 2 ends just before it.
    const std::vector<std::tuple<const char*, Bytes, std::string>> cases = {
        {"grey PNG image", vosk_testing_files::write_pe(grey), "Unexpected .ico format"},
        {"image cut off", vosk_testing_files::write_pe(broken_image), "Invalid ICO image"},
        {"no resource table", vosk_testing_files::write_cursor_executable(cursors, {.data_directory_count = 2}),
         "no resource table"},
        {"not an executable", Bytes{'M', 'Z', 0, 0}, "Invalid PE image"},
    };
    for (const auto& [what, exe, message] : cases) {
        // Every case reuses the same path, so each gets its own app and asset server.
        CursorApp app;
        const auto handles = app.load(exe, {196, 190});
        for (const auto& handle : handles) {
            EXPECT_EQ(app.server().load_state(handle), engine::LoadState::Failed) << what;
        }
        EXPECT_TRUE(app.logs().contains(message)) << what;
    }
}

TEST(ExeResourceLoader, an_image_stored_as_rgba_png_decodes_like_a_bitmap) {
    const std::vector<CursorFixture> cursors = {sample_cursor(196, 1)};
    auto resources = vosk_testing_files::cursor_resources(cursors);
    // Hotspot 9, 4 differs from the fixture's 5, 3, which shows that it is read from the image
    // resource.
    resources[1].data =
        vosk_testing_files::write_cursor_resource(9, 4, vosk_testing_files::write_png(32, 32, cursors[0].rgba));
    // This must follow the replacement above, because the entry records the new data's size.
    resources[0].data = vosk_testing_files::write_cursor_group(
        {{32, 64, 1, 32, static_cast<std::uint32_t>(resources[1].data.size()), 1}});
    const auto groups = read_exe_cursors(vosk_testing_files::write_pe(resources));
    ASSERT_TRUE(groups) << groups.error().message();
    ASSERT_EQ(groups->size(), 1u);
    EXPECT_EQ((*groups)[0].id, 196u);
    EXPECT_EQ((*groups)[0].cursor.hotspot_x, 9u);
    EXPECT_EQ((*groups)[0].cursor.hotspot_y, 4u);
    EXPECT_EQ(*(*groups)[0].cursor.bgra, convert_cursor_pixels(cursors[0].rgba));
}

TEST(ExeResourceLoader, a_group_naming_one_image_tens_of_thousands_of_times_is_left_out) {
    // A damaged directory: group 196 names image 1 (4 KiB) 65,535 times, 270 MB put together.
    auto resources = vosk_testing_files::cursor_resources({sample_cursor(196, 1), sample_cursor(197, 2)});
    const auto size = static_cast<std::uint32_t>(resources[1].data.size());
    // 65,535 is the most a 16-bit count can hold. The length still fits the count, 6 + 14 x 65,535
    // = 917,496 bytes, and each entry states the image's true size, so neither of those checks is
    // what rejects the group.
    resources[0].data = vosk_testing_files::write_cursor_group(
        std::vector<vosk_testing_files::CursorGroupEntry>(65535, {32, 64, 1, 32, size, 1}));
    // The capture has to exist before the read to catch its message.
    vosk_core::LogCapture logs;
    const auto groups = read_exe_cursors(vosk_testing_files::write_pe(resources));
    ASSERT_TRUE(groups) << groups.error().message();
    ASSERT_EQ(groups->size(), 1u) << "the other group still loads";
    EXPECT_EQ((*groups)[0].id, 197u);
    EXPECT_TRUE(logs.contains("Cursor group 196 left out"));
}

TEST(ExeResourceLoader, pixel_conversion_swaps_red_and_blue_and_drops_a_partial_group) {
    // Ten bytes are two whole pixels and two left over: 1, 2, 3, 4 becomes 3, 2, 1, 4 with alpha
    // in place, and 9, 10 are dropped.
    EXPECT_EQ(convert_cursor_pixels(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_TRUE(convert_cursor_pixels(Bytes{1, 2, 3}).empty());
}

} // namespace
} // namespace vosk_client
