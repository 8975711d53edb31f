#pragma once

// Every game database of the run, the client strings, the data decoder, the rule calculator and the
// few whole game files that systems read, as one resource. The start-up loader builds it once;
// afterwards it is never replaced or changed. The databases are immutable and their handles are
// counted atomically, so systems on any thread may hold and read them without a lock.

#include <array>
#include <memory>
#include <vector>

#include "engine/transform/transform.hpp"
#include "vosk-data/src/animation_event_flags.hpp"
#include "vosk-data/src/character_motion_database.hpp"
#include "vosk-data/src/client_strings.hpp"
#include "vosk-data/src/data_decoder.hpp"
#include "vosk-data/src/effect_database.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/job_class_database.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-data/src/quest_database.hpp"
#include "vosk-data/src/skill_database.hpp"
#include "vosk-data/src/skybox_database.hpp"
#include "vosk-data/src/sound_database.hpp"
#include "vosk-data/src/status_effect_database.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-data/src/zone_list.hpp"
#include "vosk-file-readers/src/ltb.hpp"
#include "vosk-file-readers/src/stb.hpp"
#include "vosk-file-readers/src/zsc.hpp"
#include "vosk-game-zarn/src/ability_value_calculator.hpp"

namespace vosk_client {

inline constexpr std::size_t character_slot_count = 5;

// Fields in the order the start-up loader produces them.
struct GameData {
    std::shared_ptr<const vosk_data::StringDatabase> string_database;
    std::shared_ptr<const vosk_data::ItemDatabase> item_database;
    std::shared_ptr<const vosk_data::NpcDatabase> npc_database;
    std::shared_ptr<const vosk_data::SkillDatabase> skill_database;
    std::shared_ptr<const vosk_data::CharacterMotionDatabase> character_motion_list;
    std::shared_ptr<const vosk_data::ZoneList> zone_list;
    std::shared_ptr<const vosk_data::SoundDatabase> sound_database;
    std::shared_ptr<const vosk_game_zarn::AbilityValueCalculator> ability_value_calculator;
    std::shared_ptr<const std::vector<vosk_data::AnimationEventFlags>> animation_event_flags;
    std::shared_ptr<const vosk_data::ClientStrings> client_strings;
    std::shared_ptr<const vosk_data::DataDecoder> data_decoder;
    std::shared_ptr<const vosk_data::EffectDatabase> effect_database;
    std::shared_ptr<const vosk_data::JobClassDatabase> job_class_database;
    std::shared_ptr<const vosk_data::QuestDatabase> quest_database;
    std::shared_ptr<const vosk_data::SkyboxDatabase> skybox_database;
    std::shared_ptr<const vosk_data::StatusEffectDatabase> status_effect_database;
    std::shared_ptr<const vosk_file_readers::LtbFile> event_language_table;
    std::shared_ptr<const vosk_file_readers::ZscFile> event_object_models;
    std::shared_ptr<const vosk_file_readers::ZscFile> special_decoration_models;
    std::shared_ptr<const vosk_file_readers::StbFile> morph_object_table;
    // Where the character-selection scene places its five characters, in slot order.
    std::array<engine::Transform, character_slot_count> character_slot_transforms{};
};

} // namespace vosk_client
