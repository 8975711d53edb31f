/*
 * Checks handles and the allocator behind them: strong handles share one count per asset, weak
 * ones carry only the id, and the allocator collects the ids whose last strong handle has gone.
 */
#include "engine/asset/handle.hpp"

#include <gtest/gtest.h>

namespace {

using namespace engine;

struct Mesh {};
struct Image {};

TEST(Handle, default_handle_is_the_empty_weak_handle) {
    const Handle<Mesh> h;
    EXPECT_TRUE(h.is_empty());
    EXPECT_TRUE(h.is_weak());
    EXPECT_EQ(h.id(), AssetId{});
    EXPECT_TRUE(AnyHandle().is_empty());
}

// The inner scope holds two strong copies. Nothing is queued while they live, and leaving the
// scope queues the id once, not once per copy; the weak handle outside neither delays this nor
// loses its id.
TEST(Handle, last_strong_handle_queues_its_id_once_and_weak_copies_do_not_count) {
    detail::HandleAllocator handles;
    const AssetId id = handles.next_id(type_hash<Mesh>());
    Handle<Mesh> weak;
    {
        const Handle<Mesh> strong = AnyHandle(handles.strong(id)).cast<Mesh>();
        const Handle<Mesh> copy = strong; // NOLINT(performance-unnecessary-copy-initialization)
        weak = strong.weak();
        EXPECT_TRUE(copy.is_strong());
        EXPECT_TRUE(weak.is_weak());
        EXPECT_EQ(weak, strong);
        EXPECT_TRUE(handles.take_drops().empty());
    }
    EXPECT_EQ(handles.take_drops(), std::vector<AssetId>{id});
    EXPECT_EQ(weak.id(), id);
}

// The type is part of the id, so a cast to another type can be refused at run time with an empty
// handle.
TEST(Handle, cast_keeps_strength_for_the_right_type_and_gives_empty_for_another) {
    detail::HandleAllocator handles;
    const AnyHandle any(handles.strong(handles.next_id(type_hash<Mesh>())));
    EXPECT_TRUE(any.cast<Mesh>().is_strong());
    EXPECT_EQ(any.cast<Mesh>().untyped(), any);
    EXPECT_TRUE(any.cast<Image>().is_empty());
}

// The type decides first, so {1, 9} comes before {2, 1} although its index is larger. Ids handed
// out for one type rise, which gives stores their creation order.
TEST(Handle, ids_order_by_type_then_index) {
    EXPECT_LT((AssetId{1, 9}), (AssetId{2, 1}));
    EXPECT_LT((AssetId{2, 1}), (AssetId{2, 3}));
    detail::HandleAllocator handles;
    const AssetId first = handles.next_id(5);
    EXPECT_LT(first, handles.next_id(5));
}

} // namespace
