#pragma once

// The one cell widget of every item and skill window: an icon with its socket, broken tint,
// cooldown sweep and stack quantity, dragged with the primary button and dropped on any slot that
// accepts the dragged id. The slot never changes game state: an accepted drop lands in the owning
// window's `dropped_item`, and a drag released elsewhere is left in `dragged_item` for
// `ui_drag_and_drop_system`. A drag remembers the item it picked up: once its slot shows another
// item, or none, until the drag is resolved, the drag is cancelled, so that a stack the server used
// up, moved or replaced meanwhile is never what the release drops, sells or equips. Built fresh
// every frame, borrowing the window's state for that frame.
// Main thread, inside a GUI frame and area.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/gui/gui_context.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/gui/response.hpp"
#include "src/components/cooldowns.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/drag_and_drop_id.hpp"
#include "src/ui/shell/drag_and_drop_state.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_client {

struct SlotImage {
    engine::TextureId texture_id;
    engine::UvRect uv;
    bool operator==(const SlotImage&) const = default;
};

struct SlotOverlay {
    engine::TextureId texture_id;
    engine::UvRect uv;
    engine::Vec2 size{0.0f}; // points
    bool operator==(const SlotOverlay&) const = default;
};

inline constexpr engine::Color32 slot_broken_tint{255, 128, 128, 255};
inline constexpr engine::Color32 slot_cooldown_colour{40, 40, 40, 160};
inline constexpr engine::Color32 slot_quantity_background{50, 50, 50, 200};
inline constexpr engine::Color32 slot_accept_colour{255, 255, 0, 255};
inline constexpr float slot_quantity_font_size = 12.0f;

// The dark part of a cooldown sweep over `rect`: a fan around the centre that starts at twelve
// o'clock and grows counter-clockwise on screen, covering the share `p` of the rectangle. `p` is
// clamped to 0 … 1, and NaN counts as 0, so data outside the range never reaches past the fan.
// The fan's triangles join the centre to each two neighbouring points of `rim`, of which the first
// `rim_count` count (none when nothing is covered).
struct CooldownSweep {
    engine::Vec2 centre{0.0f};
    std::array<engine::Vec2, 9> rim{};
    std::size_t rim_count = 0;
};
[[nodiscard]] CooldownSweep cooldown_sweep(const engine::Rect& rect, float p) noexcept;

// The size of an item or skill cell in the item windows (points).
inline constexpr engine::Vec2 item_cell_size{40.0f, 40.0f};

struct DragAndDropSlot {
    using Accepts = std::function<bool(const DragAndDropId&)>;

    DragAndDropId dnd_id;
    std::optional<SlotImage> icon; // none: an empty cell
    std::optional<SlotOverlay> overlay;
    std::optional<std::size_t> quantity;
    std::optional<float> cooldown_percent;
    bool broken = false;
    Accepts accepts;
    engine::Vec2 size{0.0f};
    UiStateDragAndDrop& drag;
    std::optional<DragAndDropId>& dropped_item;
    float border_width = 1.0f;
    float quantity_margin = 2.0f;
    std::optional<vosk_game_common::Item> item{}; // what an item cell shows

    // A cell showing `item` (none: empty). Data the databases or sheets lack leaves its picture out.
    [[nodiscard]] static DragAndDropSlot with_item(DragAndDropId dnd_id, const vosk_game_common::Item* item,
                                                   const Cooldowns* cooldowns, const GameData& game_data,
                                                   const UiResources& ui_resources, Accepts accepts,
                                                   UiStateDragAndDrop& drag, std::optional<DragAndDropId>& dropped_item,
                                                   engine::Vec2 size);
    // A cell showing a skill (none, or unknown to the skill database: empty).
    [[nodiscard]] static DragAndDropSlot with_skill(DragAndDropId dnd_id, std::optional<vosk_data::SkillId> skill_id,
                                                    const Cooldowns* cooldowns, const GameData& game_data,
                                                    const UiResources& ui_resources, Accepts accepts,
                                                    UiStateDragAndDrop& drag,
                                                    std::optional<DragAndDropId>& dropped_item, engine::Vec2 size);

    struct Drawn {
        bool dropped = false; // a drag was released on this slot this frame
        engine::Response response;
    };
    // Allocates `size` at the layout cursor and paints the slot; `accepts_dragged` says whether
    // the current drag may be dropped here.
    Drawn draw(engine::GuiContext& gui, bool accepts_dragged) const;

    // Adds the slot as a widget: draws it, starts, continues or cancels its drag, and takes an
    // accepted drop out of `dragged_item` into `dropped_item` (marking the response changed).
    engine::Response add(engine::GuiContext& gui);
};

} // namespace vosk_client
