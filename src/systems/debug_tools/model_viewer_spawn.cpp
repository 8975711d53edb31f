/*
 * Builds the model viewer's item lists and keeps its crowds of characters and NPCs at the wanted
 * sizes. The lists are made once per state from the item database; each new character then draws
 * its looks and equipment from them with the caller's random generator. The update functions
 * compare the entity list with the wanted count, and either despawn from the end or spawn from the
 * current size on. An entity's index in its list therefore fixes its place in the rows, and the
 * rows have no gaps in their numbering.
 */
#include "src/systems/debug_tools/model_viewer_spawn.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/game_common_reflect.hpp"

namespace vosk_client {

namespace {

using vosk_data::EquipmentIndex;
using vosk_data::ItemClass;
using vosk_data::ItemType;

// Indexed by equipment slot, so the order must match `EquipmentIndex`. The last three slots share
// one item type. An entry left out would not fail to compile: the array would fill it with a zero
// value.
constexpr std::array<ItemType, vosk_data::equipment_index_count> slot_item_types = {
    ItemType::Face,      ItemType::Head,      ItemType::Body,      ItemType::Back,
    ItemType::Hands,     ItemType::Feet,      ItemType::Weapon,    ItemType::SubWeapon,
    ItemType::Jewellery, ItemType::Jewellery, ItemType::Jewellery,
};

// Items of a kind whose base item exists and has a name, in database order.
std::vector<vosk_data::ItemReference> named_items(const vosk_data::ItemDatabase& items, ItemType type) {
    std::vector<vosk_data::ItemReference> out;
    for (const vosk_data::ItemReference& item : items.iter_items(type)) {
        const vosk_data::BaseItemData* base = items.get_base_item(item);
        if (base != nullptr && !base->name.empty()) {
            out.push_back(item);
        }
    }
    return out;
}

// Both the count in `build_model_viewer_state` and the spawn loop use this list, so the limit and
// the indices refer to the same NPCs.
std::vector<const vosk_data::NpcData*> defined_npcs(const vosk_data::NpcDatabase& npcs) {
    return npcs.iter();
}

// The list must not be empty: `size() - 1` would wrap around to a huge upper bound. Both ends of
// the distribution are inclusive, hence the minus one. Callers test lists from the database first;
// the face and hair lists are fixed and filled.
template <class T>
const T& pick(const std::vector<T>& list, std::mt19937& rng) {
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)];
}

// Two-handed weapons, which leave no hand for a sub-weapon.
bool is_two_handed(ItemClass item_class) {
    constexpr std::array<ItemClass, 10> classes = {
        ItemClass::Class221, ItemClass::Class222, ItemClass::Class223, ItemClass::Class231, ItemClass::Class232,
        ItemClass::Class233, ItemClass::Class241, ItemClass::Class251, ItemClass::Class252, ItemClass::Class253,
    };
    return std::find(classes.begin(), classes.end(), item_class) != classes.end();
}

// Needs a non-empty list for the slot. An item of a kind that is not worn, or with number 0,
// leaves the slot empty.
std::optional<vosk_game_common::EquipmentItem> generate_slot(const ModelViewerState& state, std::size_t slot,
                                                             std::mt19937& rng) {
    const vosk_data::ItemReference item = pick(state.item_list[slot], rng);
    if (item.item_type == ItemType::Consumable || item.item_type == ItemType::Gem ||
        item.item_type == ItemType::Material || item.item_type == ItemType::Quest || item.item_number == 0) {
        return std::nullopt;
    }
    vosk_game_common::EquipmentItem out{.item = item, .life = 1000};
    const auto index = static_cast<EquipmentIndex>(slot);
    // Two out of three weapons and sub-weapons get a gem, and with it the socket that holds it.
    // The tests run left to right, so other slots, or an empty gem list, use up no random number
    // here.
    if ((index == EquipmentIndex::Weapon || index == EquipmentIndex::SubWeapon) && !state.gem_list.empty() &&
        std::bernoulli_distribution(2.0 / 3.0)(rng)) {
        out.gem = static_cast<std::uint16_t>(pick(state.gem_list, rng).item_number);
        out.has_socket = true;
    }
    return out;
}

} // namespace

// The wanted counts keep their defaults of 1, so the first update tries to spawn one character and
// one NPC.
ModelViewerState build_model_viewer_state(const vosk_data::ItemDatabase& items, const vosk_data::NpcDatabase& npcs) {
    ModelViewerState state;
    for (std::size_t slot = 0; slot < slot_item_types.size(); ++slot) {
        state.item_list[slot] = named_items(items, slot_item_types[slot]);
    }
    state.gem_list = named_items(items, ItemType::Gem);
    state.max_num_npcs = defined_npcs(npcs).size();
    return state;
}

// The whole-number division picks the row along x and the remainder the place along -z. For k = 31
// that is 31 / 30 = 1 and 31 % 30 = 1, giving x = 7.5 + 2.5 = 10 and z = -7.5.
engine::Vec3 model_viewer_npc_position(std::size_t k) {
    return engine::Vec3(7.5f * static_cast<float>(k / 30) + 2.5f, 0.0f, -7.5f * static_cast<float>(k % 30));
}

engine::Vec3 model_viewer_character_position(std::size_t n) {
    return engine::Vec3(-7.5f * static_cast<float>(n / 25) - 2.5f, 0.0f, -7.5f * static_cast<float>(n % 25));
}

// Only the name depends on n. A character despawned and spawned again under the same number keeps
// its name but is given new random looks.
vosk_game_common::CharacterInfo generate_character_info(std::size_t n, std::mt19937& rng) {
    static const std::vector<std::uint8_t> faces = {1, 8, 15, 22, 29, 36, 43};
    static const std::vector<std::uint8_t> hairs = {0, 5, 10, 15, 20};
    vosk_game_common::CharacterInfo info;
    info.name = fmt::format("Bot {}", n);
    info.gender = std::bernoulli_distribution(0.5)(rng) ? vosk_game_common::CharacterGender::Male
                                                        : vosk_game_common::CharacterGender::Female;
    info.face = pick(faces, rng);
    info.hair = pick(hairs, rng);
    info.revive_zone_id = vosk_data::ZoneId(22);
    info.revive_position = {5200.0f, 1.7f, -5200.0f};
    return info;
}

vosk_game_common::Equipment generate_equipment(const ModelViewerState& state, const vosk_data::ItemDatabase& items,
                                               std::mt19937& rng) {
    vosk_game_common::Equipment equipment;
    for (std::size_t slot = 0; slot < state.item_list.size(); ++slot) {
        if (!state.item_list[slot].empty()) {
            equipment.equipped_items[slot] = generate_slot(state, slot, rng);
        }
    }
    // This waits until all slots are filled, because the sub-weapon is drawn without regard to the
    // weapon and is taken away again if the weapon needs both hands.
    const auto& weapon = equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)];
    if (weapon) {
        const vosk_data::BaseItemData* base = items.get_base_item(weapon->item);
        if (base != nullptr && is_two_handed(base->class_)) {
            equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::SubWeapon)].reset();
        }
    }
    return equipment;
}

namespace {

// The entity has no parent, so its global transform equals its local one and can be set at once,
// without waiting for transform propagation.
template <class... Cs>
engine::Entity spawn_at(engine::Commands& commands, engine::Vec3 position, Cs&&... components) {
    const engine::Transform transform = engine::Transform::from_translation(position);
    return commands
        .spawn(std::forward<Cs>(components)..., engine::Visibility::Visible, engine::ComputedVisibility{}, transform,
               engine::GlobalTransform(transform))
        .id();
}

// Keeps the first `count` entities. The count must not exceed the list's size, or the resize would
// add entities that were never spawned; both callers check this.
void despawn_after(engine::Commands& commands, std::vector<engine::Entity>& entities, std::size_t count) {
    for (std::size_t i = count; i < entities.size(); ++i) {
        // Ids of entities despawned meanwhile are safe: the command does nothing for them.
        commands.entity(entities[i]).despawn_recursive();
    }
    entities.resize(count);
}

} // namespace

// Called on each run of the viewer, it does nothing once the counts agree. With 5 spawned and 2
// wanted, the NPCs with k = 2, 3 and 4 go and the first two stay.
void update_model_viewer_npcs(engine::Commands& commands, ModelViewerState& state, const vosk_data::NpcDatabase& npcs) {
    if (state.npcs.size() > state.num_npcs) {
        despawn_after(commands, state.npcs, state.num_npcs);
        return;
    }
    const std::vector<const vosk_data::NpcData*> defined = defined_npcs(npcs);
    // The second bound stops the loop at the end of the database if more NPCs are wanted than it
    // defines.
    for (std::size_t k = state.npcs.size(); k < state.num_npcs && k < defined.size(); ++k) {
        const vosk_data::NpcData& npc = *defined[k];
        state.npcs.push_back(spawn_at(commands, model_viewer_npc_position(k), ClientEntityName{std::string(npc.name)},
                                      vosk_game_common::Npc{npc.id, 0}));
    }
}

// The wanted count is written back to the state after limiting: with a maximum of 500, a request
// for 800 becomes 499.
void update_model_viewer_characters(engine::Commands& commands, ModelViewerState& state,
                                    const vosk_data::ItemDatabase& items, std::mt19937& rng) {
    // Below the limit, as the window's slider holds it: every character is a whole model.
    state.num_characters = std::min(state.num_characters, state.max_num_characters - 1);
    if (state.characters.size() > state.num_characters) {
        despawn_after(commands, state.characters, state.num_characters);
        return;
    }
    for (std::size_t n = state.characters.size(); n < state.num_characters; ++n) {
        vosk_game_common::CharacterInfo info = generate_character_info(n, rng);
        // The name is copied before `info` is moved into the spawn call below; afterwards it could
        // no longer be relied on.
        ClientEntityName name{info.name};
        state.characters.push_back(spawn_at(commands, model_viewer_character_position(n), std::move(name),
                                            std::move(info), generate_equipment(state, items, rng)));
    }
}

} // namespace vosk_client
