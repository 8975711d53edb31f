#pragma once

// The names of the items and money lying on the ground: a short coloured text in a small box,
// centred just below each drop's projected position, painted on the background layer behind every
// window. Drops behind the camera or beyond its depth range get none; the labels of nearer drops
// are painted over those of farther ones. A dropped item that the item database does not know gets
// no label (one warning per item). Update, `UiSystemSets::UiFirst`, in every state.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/text_layout.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/item_drop.hpp"
#include "src/resources/game_data.hpp"

namespace vosk_client {

// One label of this frame.
struct ItemDropName {
    engine::Galley text_layout;
    engine::Vec2 screen_position{0.0f}; // top-left corner of the text, GUI points
    float depth = 0.0f;                 // normalised device depth, 1 at the near plane
    engine::Color32 color;
};

struct ItemDropLabel {
    std::string text;
    engine::Color32 color;

    bool operator==(const ItemDropLabel&) const = default;
};

// The text and colour of a drop; none for an item the database does not know.
[[nodiscard]] std::optional<ItemDropLabel> item_drop_label(const vosk_game_common::DroppedItem& drop,
                                                           const vosk_data::ItemDatabase& items);

// The top-left corner of a label of `text_width` for a drop at `ndc` on a `screen` of GUI points:
// centred horizontally on the drop, hanging below it.
[[nodiscard]] engine::Vec2 item_drop_name_position(engine::Vec3 ndc, float text_width, engine::Vec2 screen);

struct UiStateItemDropName {
    std::vector<ItemDropName> names; // filled and emptied within a frame; the storage is kept
    std::set<vosk_data::ItemReference> warned;
};

using ItemDropCameraQuery = engine::Query<engine::Data<const engine::GlobalTransform&, const engine::Projection&>,
                                          engine::With<engine::Camera3DTag>>;
using ItemDropQuery = engine::Query<engine::Data<const ItemDrop&, const engine::GlobalTransform&>>;

void ui_item_drop_name_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateItemDropName> state,
                              engine::MaybeRead<GameData> game_data, ItemDropCameraQuery cameras, ItemDropQuery drops);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_item_drop_name_system)
