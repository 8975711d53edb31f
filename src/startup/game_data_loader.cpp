#include "src/startup/game_data_loader.hpp"

#include <array>
#include <optional>
#include <utility>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/animation_event_flags.hpp"
#include "vosk-data-zarn/src/character_motion_database.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data-zarn/src/effect_database.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/job_class_database.hpp"
#include "vosk-data-zarn/src/npc_database.hpp"
#include "vosk-data-zarn/src/quest_database.hpp"
#include "vosk-data-zarn/src/skill_database.hpp"
#include "vosk-data-zarn/src/skybox_database.hpp"
#include "vosk-data-zarn/src/sound_database.hpp"
#include "vosk-data-zarn/src/status_effect_database.hpp"
#include "vosk-data-zarn/src/string_database.hpp"
#include "vosk-data-zarn/src/zone_list.hpp"
#include "vosk-data/src/build_in_parallel.hpp"

namespace vosk_client {

namespace {

// The value of a step, or its error under the step's start-up message.
template <class T>
vosk_core::Result<T> step(vosk_core::Result<T> result, const char* message) {
    if (!result) {
        return std::unexpected(std::move(result).error().context(message));
    }
    return result;
}

template <class File>
vosk_core::Result<std::shared_ptr<const File>> whole_file(const vosk_file_readers::VirtualFilesystem& vfs,
                                                          const char* path, const char* message) {
    auto file = vfs.read_file<File>(vosk_file_readers::VfsPath(path));
    if (!file) {
        return std::unexpected(std::move(file).error().context(message));
    }
    return std::make_shared<const File>(std::move(*file));
}

} // namespace

std::array<engine::Transform, character_slot_count> character_slot_transforms() noexcept {
    constexpr std::array<engine::Vec3, character_slot_count> places = {
        engine::Vec3(5205.0f, 1.0f, -5205.0f), engine::Vec3(5202.7f, 1.0f, -5206.53f),
        engine::Vec3(5200.0f, 1.0f, -5207.07f), engine::Vec3(5197.3f, 1.0f, -5206.53f),
        engine::Vec3(5195.0f, 1.0f, -5205.0f)};
    const engine::Quat half_turn(0.0f, 0.0f, 1.0f, 0.0f); // w, x, y, z
    std::array<engine::Transform, character_slot_count> transforms{};
    for (std::size_t i = 0; i < character_slot_count; ++i) {
        transforms[i] = engine::Transform{places[i], half_turn, engine::Vec3(1.5f)};
    }
    return transforms;
}

vosk_core::Result<GameData> build_game_data_zarn(const vosk_file_readers::VirtualFilesystem& vfs,
                                                 const std::function<void(const GameData&)>& after_sound_database) {
    namespace z = vosk_data_zarn;
    using vosk_file_readers::LtbFile;
    using vosk_file_readers::StbFile;
    using vosk_file_readers::ZscFile;
    GameData data;
    // Every database needs at most the strings. The string tables are read first, on every core, and the builds that
    // need no strings take the cores the string tables leave; the builds that need the strings start as soon as they
    // are there. The results are taken in start-up's order, so the first step that fails in that order still decides
    // the error, and nothing after it is kept.
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::StringDatabase>>> string_database;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::ItemDatabase>>> items;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::NpcDatabase>>> npcs;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::SkillDatabase>>> skills;
    std::optional<vosk_core::Result<vosk_data::CharacterMotionDatabase>> motions;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::ZoneList>>> zones;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::SoundDatabase>>> sounds;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::EffectDatabase>>> effects;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::JobClassDatabase>>> job_classes;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::QuestDatabase>>> quests;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::SkyboxDatabase>>> skyboxes;
    std::optional<vosk_core::Result<std::shared_ptr<const vosk_data::StatusEffectDatabase>>> status_effects;
    std::optional<vosk_core::Result<std::shared_ptr<const LtbFile>>> event_language_table;
    std::optional<vosk_core::Result<std::shared_ptr<const ZscFile>>> event_object_models;
    std::optional<vosk_core::Result<std::shared_ptr<const ZscFile>>> special_decoration_models;
    std::optional<vosk_core::Result<std::shared_ptr<const StbFile>>> morph_object_table;
    // The steps in start-up's order. Each logs into its own hold, and the holds are released in that order as the
    // results are taken: the log reads as if the steps ran one after another, and a step after the first that failed
    // leaves no line.
    enum Step : std::size_t {
        strings_step,
        items_step,
        npcs_step,
        skills_step,
        motions_step,
        zones_step,
        sounds_step,
        effects_step,
        job_classes_step,
        quests_step,
        skyboxes_step,
        status_effects_step,
        event_language_step,
        event_objects_step,
        decorations_step,
        morph_objects_step,
        step_count,
    };
    std::array<vosk_core::LogHold, step_count> holds;
    const auto held = [&](Step s, const auto& build) {
        const vosk_core::LogHold::Scope scope(&holds[s]);
        build();
    };
    const auto with_strings = [&] {
        held(strings_step, [&] { string_database = z::get_string_database(vfs, 1); });
        if (!*string_database) {
            return;
        }
        const std::shared_ptr<const vosk_data::StringDatabase>& strings = **string_database;
        // The NPC and skill builds hold their large tables until they finish, so they go first, while little else is
        // held, with every core on their rows; the quests beside them; the item tables, read and dropped one by one,
        // then fill the cores as they come free. Run side by side without that order, the load held a fifth more at its
        // peak. One job rather than the first three and then the rest: the cores that the first three's last rows left
        // idle start on the items, for about a seventh more held at the peak on four cores.
        const std::array<std::function<void()>, 7> after_strings = {
            [&] { held(npcs_step, [&] { npcs = z::get_npc_database(vfs, strings, {.load_frame_data = false}); }); },
            [&] { held(skills_step, [&] { skills = z::get_skill_database(vfs, strings); }); },
            [&] { held(quests_step, [&] { quests = z::get_quest_database(vfs, strings); }); },
            [&] { held(items_step, [&] { items = z::get_item_database(vfs, strings); }); },
            [&] { held(zones_step, [&] { zones = z::get_zone_list(vfs, strings); }); },
            [&] { held(job_classes_step, [&] { job_classes = z::get_job_class_database(vfs, strings); }); },
            [&] { held(status_effects_step, [&] { status_effects = z::get_status_effect_database(vfs, strings); }); },
        };
        vosk_data::build_in_parallel(after_strings.size(), [&](std::size_t i) { after_strings[i](); });
    };
    const std::array<std::function<void()>, 9> builds = {
        with_strings,
        [&] {
            held(motions_step, [&] { motions = z::get_character_motion_database(vfs, {.load_frame_data = false}); });
        },
        [&] { held(sounds_step, [&] { sounds = z::get_sound_database(vfs); }); },
        [&] { held(effects_step, [&] { effects = z::get_effect_database(vfs); }); },
        [&] { held(skyboxes_step, [&] { skyboxes = z::get_skybox_database(vfs); }); },
        [&] {
            held(event_language_step, [&] {
                event_language_table =
                    whole_file<LtbFile>(vfs, "3DDATA/EVENT/ULNGTB_CON.LTB", "Failed to load event language file");
            });
        },
        [&] {
            held(event_objects_step, [&] {
                event_object_models = whole_file<ZscFile>(vfs, "3DDATA/SPECIAL/EVENT_OBJECT.ZSC",
                                                          "Failed to load 3DDATA/SPECIAL/EVENT_OBJECT.ZSC");
            });
        },
        [&] {
            held(decorations_step, [&] {
                special_decoration_models = whole_file<ZscFile>(vfs, "3DDATA/SPECIAL/LIST_DECO_SPECIAL.ZSC",
                                                                "Failed to load 3DDATA/SPECIAL/LIST_DECO_SPECIAL.ZSC");
            });
        },
        [&] {
            held(morph_objects_step, [&] {
                morph_object_table = whole_file<StbFile>(vfs, "3DDATA/STB/LIST_MORPH_OBJECT.STB",
                                                         "Failed to load 3DDATA/STB/LIST_MORPH_OBJECT.STB");
            });
        },
    };
    vosk_data::build_in_parallel(builds.size(), [&](std::size_t i) { builds[i](); });
    // Each step's lines, then its result.
    holds[strings_step].release();
    VOSK_TRY(data.string_database, step(std::move(*string_database), "Failed to load string database"));
    const std::shared_ptr<const vosk_data::StringDatabase> strings = data.string_database;
    holds[items_step].release();
    VOSK_TRY(data.item_database, step(std::move(*items), "Failed to load item database"));
    holds[npcs_step].release();
    VOSK_TRY(data.npc_database, step(std::move(*npcs), "Failed to load npc database"));
    holds[skills_step].release();
    VOSK_TRY(data.skill_database, step(std::move(*skills), "Failed to load skill database"));
    holds[motions_step].release();
    VOSK_TRY(auto motion_list, step(std::move(*motions), "Failed to load character motion list"));
    data.character_motion_list = std::make_shared<const vosk_data::CharacterMotionDatabase>(std::move(motion_list));
    holds[zones_step].release();
    VOSK_TRY(data.zone_list, step(std::move(*zones), "Failed to load zone list"));
    holds[sounds_step].release();
    VOSK_TRY(data.sound_database, step(std::move(*sounds), "Failed to load sound database"));
    if (after_sound_database) {
        after_sound_database(data);
    }
    data.ability_value_calculator =
        vosk_game_zarn::get_ability_value_calculator(data.item_database, data.skill_database, data.npc_database);
    const auto flags = z::get_animation_event_flags();
    data.animation_event_flags =
        std::make_shared<const std::vector<vosk_data::AnimationEventFlags>>(flags.begin(), flags.end());
    VOSK_TRY(data.client_strings, step(vosk_data::get_client_strings(strings), "Failed to load client strings"));
    data.data_decoder = z::get_data_decoder();
    holds[effects_step].release();
    VOSK_TRY(data.effect_database, step(std::move(*effects), "Failed to load effect database"));
    holds[job_classes_step].release();
    VOSK_TRY(data.job_class_database, step(std::move(*job_classes), "Failed to load job class database"));
    holds[quests_step].release();
    VOSK_TRY(data.quest_database, step(std::move(*quests), "Failed to load quest database"));
    holds[skyboxes_step].release();
    VOSK_TRY(data.skybox_database, step(std::move(*skyboxes), "Failed to load skybox database"));
    holds[status_effects_step].release();
    VOSK_TRY(data.status_effect_database, step(std::move(*status_effects), "Failed to load status effect database"));
    holds[event_language_step].release();
    VOSK_TRY(data.event_language_table, std::move(*event_language_table));
    holds[event_objects_step].release();
    VOSK_TRY(data.event_object_models, std::move(*event_object_models));
    holds[decorations_step].release();
    VOSK_TRY(data.special_decoration_models, std::move(*special_decoration_models));
    holds[morph_objects_step].release();
    VOSK_TRY(data.morph_object_table, std::move(*morph_object_table));
    data.character_slot_transforms = character_slot_transforms();
    return data;
}

} // namespace vosk_client
