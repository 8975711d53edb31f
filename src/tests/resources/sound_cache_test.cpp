/*
 * Tests a cache that keeps sound handles in a fixed number of slots, with the sound id as the
 * index. Loading answers from a filled slot; otherwise it asks the asset server and stores the new
 * handle. An id past the last slot still loads, but its handle is not stored.
 */
#include "src/resources/sound_cache.hpp"

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using vosk_data::SoundData;
using vosk_data::SoundId;

struct SoundApp : engine::TestApp {
    SoundApp() {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<AudioSource>(*this);
    }
    // The reference points to a resource in the app's world, so the app has to outlive its use.
    const engine::AssetServer& server() { return *world().resource<engine::AssetServer>(); }
};

SoundData sound(std::uint16_t id, std::string_view path) {
    SoundData data;
    data.id = SoundId(id);
    data.path = vosk_file_readers::VfsPathBuf(path);
    return data;
}

TEST(SoundCache, a_cache_without_slots_answers_none_and_keeps_nothing) {
    SoundApp app;
    SoundCache cache(0);
    cache.set(SoundId(1), app.server().load<AudioSource>("A.OGG"));
    EXPECT_FALSE(cache.get(SoundId(1)));
    EXPECT_FALSE(cache.get(SoundId(65535)));
}

TEST(SoundCache, loads_a_sound_once_and_loads_it_again_after_clear) {
    SoundApp app;
    SoundCache cache(4);
    const auto first = cache.load(sound(3, "SOUND/HIT.OGG"), app.server());
    ASSERT_TRUE(first.is_strong());
    const auto cached = cache.get(SoundId(3));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->id(), first.id());
    // Only the id is the key. A different path under id 3 still gives the handle of the first
    // path.
    EXPECT_EQ(cache.load(sound(3, "SOUND/OTHER.OGG"), app.server()).id(), first.id()); // the slot answers

    cache.clear();
    // Clearing empties the slots but keeps their number; without slots the reload below could not
    // be stored again.
    EXPECT_EQ(cache.slot_count(), 4U);
    EXPECT_FALSE(cache.get(SoundId(3)));
    const auto again = cache.load(sound(3, "SOUND/OTHER.OGG"), app.server());
    EXPECT_NE(again.id(), first.id());
    EXPECT_EQ(cache.get(SoundId(3))->id(), again.id());
}

TEST(SoundCache, sounds_beyond_the_table_load_but_are_not_kept) {
    SoundApp app;
    SoundCache cache(4);
    // Four slots hold the ids 0 to 3, so 4 is the first one past the end.
    const auto handle = cache.load(sound(4, "SOUND/FAR.OGG"), app.server());
    EXPECT_TRUE(handle.is_strong());
    EXPECT_FALSE(handle.is_empty());
    EXPECT_FALSE(cache.get(SoundId(4)));
}

TEST(SoundCache, set_replaces_the_slot) {
    SoundApp app;
    SoundCache cache(2);
    const auto a = app.server().load<AudioSource>("A.OGG");
    const auto b = app.server().load<AudioSource>("B.OGG");
    cache.set(SoundId(1), a);
    cache.set(SoundId(1), b);
    EXPECT_EQ(cache.get(SoundId(1))->id(), b.id());
}

} // namespace
} // namespace vosk_client
