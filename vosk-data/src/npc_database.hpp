#pragma once

// Every kind of NPC and monster, the NPC conversations and the store tabs. Immutable after the
// build and shared read-only; any thread may read it without locking. Names are views into the
// string database, which the database keeps alive through its handle.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vosk-data/src/character_motion_database.hpp"
#include "vosk-data/src/enum_names.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_reference.hpp"
#include "vosk-data/src/string_database.hpp"

namespace vosk_data {

using NpcStoreTabId = NonZeroId<struct NpcStoreTabIdTag>;

// Position n plays motion id n.
enum class NpcMotionAction : std::uint8_t {
    Stop,
    Move,
    Attack,
    Action3,
    Die,
    Run,
    Action6,
    Action7,
    Action8,
    Action9,
    Action10,
};
inline constexpr std::size_t npc_motion_action_count = 11;
inline constexpr std::array<std::string_view, npc_motion_action_count> npc_motion_action_names = {
    "Stop", "Move", "Attack", "Action3", "Die", "Run", "Action6", "Action7", "Action8", "Action9", "Action10"};
constexpr std::span<const std::string_view> enum_names(NpcMotionAction) noexcept {
    return npc_motion_action_names;
}

struct NpcDatabaseOptions {
    bool load_frame_data = false;
};

struct NpcConversationData {
    std::string column_0;
    std::string column_1;
    std::string column_2;
    std::string filename; // the conversation file
    std::size_t index = 0;

    friend bool operator==(const NpcConversationData&, const NpcConversationData&) = default;
};

// One motion of an NPC's model: its motion id and the database's motion file that plays it.
struct NpcMotion {
    std::uint16_t motion_id = 0;
    std::uint16_t file_index = 0; // into `NpcDatabase::motion_files`, which holds a file there

    friend bool operator==(const NpcMotion&, const NpcMotion&) = default;
};

// An NPC's motions as a range of `NpcDatabase::motions`, in model-list order.
struct NpcMotionRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;

    [[nodiscard]] std::size_t size() const noexcept { return count; }
    [[nodiscard]] bool empty() const noexcept { return count == 0; }
};

struct NpcStoreTabData {
    std::string_view name;
    std::vector<std::pair<std::uint16_t, ItemReference>> items; // (slot, item) in ascending slot order

    // The item in `slot`; none for an empty slot.
    [[nodiscard]] std::optional<ItemReference> find_item(std::uint16_t slot) const noexcept;
};

struct NpcData {
    NpcId id{1};
    std::string_view name;
    std::int32_t walk_speed = 0;
    std::int32_t run_speed = 0;
    float scale = 1.0f;
    std::uint32_t weapon_item_number = 0;
    std::uint32_t sub_weapon_item_number = 0;
    std::int32_t level = 0;
    std::int32_t health_points = 0;
    std::int32_t attack = 0;
    std::int32_t hit = 0;
    std::int32_t defence = 0;
    std::int32_t resistance = 0;
    std::int32_t avoid = 0;
    std::int32_t attack_speed = 0;
    bool is_attack_magic_damage = false;
    std::uint32_t ai_file_index = 0;
    std::uint32_t column_17 = 0;
    std::uint32_t drop_table_index = 0;
    std::int32_t drop_money_rate = 0;
    std::int32_t drop_item_rate = 0;
    std::uint32_t minimap_icon_index = 0;
    std::uint32_t summon_points = 0;
    std::array<OptionalId<NpcStoreTabId>, 4> store_tabs{};
    std::size_t column_20_index = 0;
    bool column_25_flag = false;
    std::int32_t attack_range = 0;
    std::uint16_t marker = 0;
    std::uint32_t hit_material_type = 0;
    std::uint32_t column_29_a = 0;
    std::uint32_t column_29_b = 0;
    OptionalId<SoundId> idle_sound_id;
    OptionalId<SoundId> column_31_sound_id;
    OptionalId<SoundId> column_32_sound_id;
    OptionalId<EffectId> hit_effect_id;
    OptionalId<EffectId> event_effect_id;
    OptionalId<SoundId> trigger_sound_id;
    std::uint32_t column_38 = 0;
    std::array<float, 3> color{}; // red, green, blue
    std::uint32_t column_44 = 0;
    OptionalId<SoundId> column_45_sound_id;
    std::string quest_trigger_name;
    std::int32_t column_42 = 0;
    NpcMotionRange motions; // (motion id, file) in model-list order, held by the database
};

struct NpcDatabase {
    std::vector<std::optional<NpcData>> npcs; // entry n is `NpcId` n; entry 0 is always empty
    // The model list's motion files by their index there, none where a file is unusable; shared by
    // every NPC whose model plays it.
    std::vector<std::optional<MotionFileData>> motion_files;
    std::vector<NpcMotion> motions; // every NPC's motions, each NPC's a range of them
    std::shared_ptr<const StringDatabase> string_database;
    std::unordered_map<std::string, NpcConversationData> conversations; // by event row name
    std::unordered_map<NpcStoreTabId, NpcStoreTabData> store_tabs;
    std::array<std::uint16_t, npc_motion_action_count> action_motion_ids{};

    [[nodiscard]] const NpcData* get_npc(NpcId id) const noexcept {
        return id.get() < npcs.size() && npcs[id.get()] ? &*npcs[id.get()] : nullptr;
    }
    // The defined records in ascending id order.
    [[nodiscard]] std::vector<const NpcData*> iter() const;
    [[nodiscard]] const NpcStoreTabData* get_store_tab(NpcStoreTabId id) const;
    [[nodiscard]] std::span<const NpcMotion> motions_of(const NpcData& npc) const noexcept {
        return std::span(motions).subspan(npc.motions.first, npc.motions.count);
    }
    // The first motion of the NPC with this motion id.
    [[nodiscard]] const MotionFileData* get_npc_motion(NpcId id, std::uint16_t motion_id) const noexcept;
    [[nodiscard]] const MotionFileData* get_npc_action_motion(NpcId id, NpcMotionAction action) const noexcept;
    [[nodiscard]] const NpcConversationData* get_conversation(std::string_view name) const;
    // A linear walk over every conversation.
    [[nodiscard]] const NpcConversationData* find_conversation(std::size_t index) const noexcept;
};

} // namespace vosk_data
