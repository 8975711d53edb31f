#pragma once

// What the model viewer spawns: the slot lists of its state, randomly dressed characters ("Bot n")
// and the NPCs of the database, placed in rows (characters on the negative x side, 25 per row;
// NPCs on the positive x side, 30 per row; 7.5 m apart). The models come from the entity
// presentation systems, which look for these components.

#include <cstddef>
#include <random>

#include "engine/core/math.hpp"
#include "engine/ecs/commands.hpp"
#include "src/systems/debug_tools/model_viewer_state.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

// A state with the slot and gem lists built and the NPCs counted; entity lists empty.
[[nodiscard]] ModelViewerState build_model_viewer_state(const vosk_data::ItemDatabase& items,
                                                        const vosk_data::NpcDatabase& npcs);

[[nodiscard]] engine::Vec3 model_viewer_npc_position(std::size_t k);
[[nodiscard]] engine::Vec3 model_viewer_character_position(std::size_t n);

[[nodiscard]] vosk_game_common::CharacterInfo generate_character_info(std::size_t n, std::mt19937& rng);
[[nodiscard]] vosk_game_common::Equipment generate_equipment(const ModelViewerState& state,
                                                             const vosk_data::ItemDatabase& items, std::mt19937& rng);

// Spawns NPCs or characters until the lists reach the wanted counts, or despawns the surplus.
void update_model_viewer_npcs(engine::Commands& commands, ModelViewerState& state, const vosk_data::NpcDatabase& npcs);
void update_model_viewer_characters(engine::Commands& commands, ModelViewerState& state,
                                    const vosk_data::ItemDatabase& items, std::mt19937& rng);

} // namespace vosk_client
