/*
 * Looks up NPCs, store tabs, motions and conversations in the containers of a built `NpcDatabase`.
 * The database lookups return pointers into those containers, valid only while the database lives,
 * and null for a missing record. An action's motion is resolved in steps: action to motion id, id
 * to an entry in the NPC's motion range, entry to a shared motion file.
 */
#include "vosk-data/src/npc_database.hpp"

#include <algorithm>

namespace vosk_data {

std::vector<const NpcData*> NpcDatabase::iter() const {
    std::vector<const NpcData*> result;
    for (const auto& npc : npcs) {
        if (npc) {
            result.push_back(&*npc);
        }
    }
    return result;
}

std::optional<ItemReference> NpcStoreTabData::find_item(std::uint16_t slot) const noexcept {
    // Bisection needs `items` sorted by slot. It stops at the first slot not below the key: with
    // slots 1 and 4, asking for 3 lands on 4, which the equality test then rejects.
    const auto found = std::lower_bound(items.begin(), items.end(), slot,
                                        [](const auto& entry, std::uint16_t key) { return entry.first < key; });
    return found != items.end() && found->first == slot ? std::optional(found->second) : std::nullopt;
}

const NpcStoreTabData* NpcDatabase::get_store_tab(NpcStoreTabId id) const {
    const auto found = store_tabs.find(id);
    return found == store_tabs.end() ? nullptr : &found->second;
}

const MotionFileData* NpcDatabase::get_npc_motion(NpcId id, std::uint16_t motion_id) const noexcept {
    const NpcData* npc = get_npc(id);
    if (npc == nullptr) {
        return nullptr;
    }
    // The scan keeps model-list order, so the earliest entry wins when a motion id repeats.
    for (const NpcMotion& motion : motions_of(*npc)) {
        if (motion.motion_id == motion_id) {
            return &*motion_files[motion.file_index];
        }
    }
    return nullptr;
}

const MotionFileData* NpcDatabase::get_npc_action_motion(NpcId id, NpcMotionAction action) const noexcept {
    return get_npc_motion(id, action_motion_ids[static_cast<std::size_t>(action)]);
}

const NpcConversationData* NpcDatabase::get_conversation(std::string_view name) const {
    // The map is keyed by `std::string`, so the view is copied into a temporary key for the
    // lookup.
    const auto found = conversations.find(std::string(name));
    return found == conversations.end() ? nullptr : &found->second;
}

const NpcConversationData* NpcDatabase::find_conversation(std::size_t index) const noexcept {
    for (const auto& [name, conversation] : conversations) {
        if (conversation.index == index) {
            return &conversation;
        }
    }
    return nullptr;
}

} // namespace vosk_data
