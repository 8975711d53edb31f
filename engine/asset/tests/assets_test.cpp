/*
 * Checks the typed asset store on its own, without a server or an app. The store shares a
 * HandleAllocator, which gives out the ids, and it queues an event for each change until
 * take_events collects them.
 */
#include "engine/asset/assets.hpp"

#include <gtest/gtest.h>

#include "engine/asset/tests/test_loaders.hpp"

namespace {

using namespace engine;
using engine::test::Text;
using Kind = AssetEventKind;

// Collects the queued events and reduces them to their kinds, so sequences can be compared without
// building handles.
std::vector<Kind> kinds(Assets<Text>& assets) {
    std::vector<Kind> out;
    for (const auto& e : assets.take_events()) {
        out.push_back(e.kind);
    }
    return out;
}

// The silent write changes the value to "c" but adds no event, so three kinds come out for four
// changes. Asking for mutable access to the removed asset gives null and also queues nothing.
TEST(Assets, changes_queue_created_modified_and_removed_but_silent_access_does_not) {
    Assets<Text> assets(std::make_shared<detail::HandleAllocator>());
    const Handle<Text> h = assets.add(Text{"a"});
    EXPECT_TRUE(h.is_strong());
    EXPECT_EQ(assets.get(h)->text, "a");
    assets.get_mut(h)->text = "b";
    assets.get_mut_silent(h)->text = "c";
    EXPECT_EQ(assets.get(h)->text, "c");
    EXPECT_EQ(assets.remove(h)->text, "c");
    EXPECT_FALSE(assets.contains(h));
    EXPECT_EQ(assets.get_mut(h), nullptr);
    EXPECT_EQ(kinds(assets), (std::vector<Kind>{Kind::Created, Kind::Modified, Kind::Removed}));
}

TEST(Assets, iterates_in_id_order_and_knows_the_path_of_loaded_assets) {
    auto handles = std::make_shared<detail::HandleAllocator>();
    Assets<Text> assets(handles);
    // The id is reserved before the other asset is added, so it is the smaller one and comes first
    // in the iteration although its value is inserted later.
    const AssetId loaded = handles->next_id(type_hash<Text>());
    const Handle<Text> added = assets.add(Text{"added"});
    assets.insert(loaded, Text{"loaded"}, "dir/file.txt");
    std::vector<std::string> order;
    for (const auto& [id, value] : assets.iter()) {
        order.push_back(value.text);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"loaded", "added"}));
    EXPECT_EQ(*assets.path_of(loaded), "dir/file.txt");
    EXPECT_EQ(assets.path_of(added.id()), nullptr);
}

} // namespace
