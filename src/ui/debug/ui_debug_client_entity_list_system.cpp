/*
 * Lists the entities held in the slots of ClientEntityList, with a checkbox and a count for each
 * kind. In each drawn frame the filter grid first shows the counts of the previous pass, then the
 * counters are cleared and the walk over the slots fills them again while it draws the rows. The
 * texts of a row come from client_entity_list_cells and client_entity_activity, which take plain
 * pointers and make no GUI calls, so they can be used without a frame.
 */
#include "src/ui/debug/ui_debug_client_entity_list_system.hpp"

#include <variant>

#include <fmt/format.h>
#include <imgui.h>

#include "src/ui/debug/debug_grid.hpp"

#include "vosk-core/src/overloaded.hpp"
#include "vosk-data/src/enum_names.hpp"
#include "vosk-data/src/npc_database.hpp"

namespace vosk_client {

namespace {

// Gives "?" for a drop without contents, otherwise the amount or the item's type and number: money
// of value 500 reads "Money: 500". Each alternative of the variant needs a lambda that accepts it,
// or the visit does not compile.
std::string item_drop_contents(const ItemDrop& drop) {
    if (!drop.item) {
        return "?";
    }
    return std::visit(vosk_core::Overloaded{
                          [](const vosk_game_common::Money& money) { return fmt::format("Money: {}", money.value); },
                          [](const vosk_game_common::Item& item) {
                              const vosk_data::ItemReference& ref = item.item_reference();
                              return fmt::format("Item: {} {}", vosk_data::enum_name(ref.item_type), ref.item_number);
                          }},
                      drop.item->value);
}

void count(UiStateDebugClientEntityList& state, ClientEntityType type) noexcept {
    switch (type) {
    case ClientEntityType::Character:
        ++state.num_characters;
        break;
    case ClientEntityType::Monster:
        ++state.num_monsters;
        break;
    case ClientEntityType::Npc:
        ++state.num_npcs;
        break;
    case ClientEntityType::ItemDrop:
        ++state.num_item_drops;
        break;
    }
}

// A kind that no case names falls through to false and stays unlisted; count() likewise leaves it
// out of the counters.
bool listed(const UiStateDebugClientEntityList& state, ClientEntityType type) noexcept {
    switch (type) {
    case ClientEntityType::Character:
        return state.show_characters;
    case ClientEntityType::Monster:
        return state.show_monsters;
    case ClientEntityType::Npc:
        return state.show_npcs;
    case ClientEntityType::ItemDrop:
        return state.show_item_drops;
    }
    return false;
}

void filter_grid(UiStateDebugClientEntityList& state) {
    if (!begin_debug_grid("client_entity_list_filter", 2, true)) {
        return;
    }
    debug_grid_row("Filter", "Count");
    // Each row points at its flag in the state, so a click changes the list drawn later in the
    // same frame. The count is a plain copy, taken before the counters are cleared.
    const struct {
        const char* label;
        bool* shown;
        std::size_t count;
    } rows[] = {
        {"Characters", &state.show_characters, state.num_characters},
        {"Monsters", &state.show_monsters, state.num_monsters},
        {"NPCs", &state.show_npcs, state.num_npcs},
        {"Item Drops", &state.show_item_drops, state.num_item_drops},
    };
    for (const auto& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::Checkbox(row.label, row.shown);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(fmt::format("{}", row.count).c_str());
    }
    ImGui::EndTable();
}

} // namespace

// The first component present decides, in the order character, NPC, item drop; is_player matters
// only for a character. Monsters and NPCs both carry an Npc component, so entity_type tells them
// apart.
ClientEntityListCells client_entity_list_cells(const ClientEntity& entity,
                                               const vosk_game_common::CharacterInfo* character,
                                               const ItemDrop* item_drop, const vosk_game_common::Npc* npc,
                                               bool is_player, const vosk_data::NpcDatabase* npc_database) {
    if (character != nullptr) {
        return {is_player ? "Player" : "Character", character->name};
    }
    if (npc != nullptr) {
        // A missing database and an id without data end the same way: the name falls back to the
        // id, as in "? [123]".
        const vosk_data::NpcData* data = npc_database != nullptr ? npc_database->get_npc(npc->id) : nullptr;
        return {entity.entity_type == ClientEntityType::Monster ? "Monster" : "NPC",
                data != nullptr ? std::string(data->name) : fmt::format("? [{}]", npc->id.get())};
    }
    if (item_drop != nullptr) {
        return {"Item Drop", item_drop_contents(*item_drop)};
    }
    return {"Unknown", " "};
}

const char* client_entity_activity(const Command* command) noexcept {
    if (command == nullptr) {
        return " ";
    }
    // Indexed by the position of the active alternative in Command::value, so the names must keep
    // the order of the variant. The static_assert below checks only that their number agrees.
    static constexpr const char* names[] = {"Idle",        "Moving", "Attacking", "Dead",         "Personal Store",
                                            "Pickup Item", "Emote",  "Sitting",   "Casting Skill"};
    static_assert(std::size(names) == std::variant_size_v<decltype(Command::value)>);
    return names[command->value.index()];
}

void ui_debug_client_entity_list_system(engine::Write<engine::GuiContext> gui,
                                        engine::Persistent<UiStateDebugClientEntityList> state,
                                        engine::Write<UiStateDebugWindows> windows,
                                        engine::MaybeRead<ClientEntityList> client_entity_list,
                                        engine::MaybeRead<GameData> game_data, ClientEntityListQuery entities) {
    if (!windows.get().debug_ui_open || !windows.get().client_entity_list_open || !gui->in_frame()) {
        return;
    }
    ImGui::SetNextWindowSize(ImVec2(380.0f, 400.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Client Entity List", &windows->client_entity_list_open)) {
        filter_grid(*state);
        ImGui::Separator();
        // Cleared only after filter_grid has shown them; clearing them earlier would make every
        // count read 0.
        state->num_characters = state->num_npcs = state->num_monsters = state->num_item_drops = 0;
        ImGui::BeginChild("client_entity_list_scroll", ImVec2(0.0f, 0.0f));
        if (begin_debug_grid("client_entity_list_grid", 4, true)) {
            // Without the resource there are no slots, and the grid stays without entity rows.
            const std::size_t slots = client_entity_list ? client_entity_list->entities.size() : 0;
            for (std::size_t index = 0; index < slots; ++index) {
                const std::optional<engine::Entity> slot = client_entity_list->entities[index];
                if (!slot) {
                    continue;
                }
                // The entity in a slot may not match the query, for instance once it is gone or
                // when it lacks ClientEntity. Such a slot is skipped and not counted.
                auto found = entities.get(*slot);
                if (!found) {
                    continue;
                }
                auto [client_entity, command, character, item_drop, npc, player] = *found;
                // Counted before the filter is checked, so a hidden kind still shows its number
                // beside the checkbox.
                count(*state, client_entity.entity_type);
                if (!listed(*state, client_entity.entity_type)) {
                    continue;
                }
                const ClientEntityListCells cells =
                    client_entity_list_cells(client_entity, character, item_drop, npc, player != nullptr,
                                             game_data ? game_data->npc_database.get() : nullptr);
                // The first column is the slot's index in the list, not the index of the engine
                // entity; empty and filtered slots therefore leave gaps in the numbers.
                debug_grid_row(fmt::format("{}", index), cells.kind, cells.name,
                               std::string_view(client_entity_activity(command)));
            }
            ImGui::EndTable();
        }
        // EndChild is due whatever BeginChild returned, so it stands outside the grid's condition.
        ImGui::EndChild();
    }
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_client_entity_list_system)
