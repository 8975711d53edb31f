#pragma once

// The character window ("DLGAVATA.XML") while `character_info_open` is set; movable, wherever the
// GUI first puts it. Page 21 shows who the player is (name, job, clan, level, experience and the
// stamina gauge), page 31 the six stats with equipment bonuses, the unspent stat points and the
// combat values (the vehicle's while driving, plus adjustments). Each stat button shows what its
// next point costs (computed from the base stats) and, with enough points and a game connection,
// asks the server to raise the stat; the client changes nothing itself, the server's answer does.
// The page is kept while the window is closed. Update, `UiSystemSets::Ui`, in the game.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

inline constexpr std::int32_t character_info_page = 21;
inline constexpr std::int32_t character_stats_page = 31;

struct UiStateCharacterInfo {
    std::int32_t page = character_info_page;
    DialogWindow window = character_info_window();

    [[nodiscard]] static DialogWindow character_info_window();
};

// What the window shows of the player.
struct CharacterInfoPlayer {
    const vosk_game_common::AbilityValues& ability_values;
    const vosk_game_common::CharacterInfo& info;
    const ClanMembership* clan;
    const vosk_game_common::ExperiencePoints& experience;
    const vosk_game_common::Level& level;
    const vosk_game_common::MoveSpeed& move_speed;
    const vosk_game_common::StatPoints& stat_points;
};

struct CharacterInfoLabel {
    engine::Vec2 position; // from the top-left of the window's content
    std::string text;

    bool operator==(const CharacterInfoLabel&) const = default;
};

// The texts of `page` over the dialog; none for an unknown page.
[[nodiscard]] std::vector<CharacterInfoLabel> character_info_labels(std::int32_t page,
                                                                    const CharacterInfoPlayer& player,
                                                                    std::string_view job_name,
                                                                    std::uint64_t required_xp);

using CharacterInfoPlayerQuery =
    engine::Query<engine::Data<const vosk_game_common::AbilityValues&, const vosk_game_common::BasicStats&,
                               const vosk_game_common::CharacterInfo&, engine::Opt<const ClanMembership&>,
                               const vosk_game_common::ExperiencePoints&, const vosk_game_common::Level&,
                               const vosk_game_common::MoveSpeed&, const vosk_game_common::Stamina&,
                               const vosk_game_common::StatPoints&>,
                  engine::With<PlayerCharacter>>;

void ui_character_info_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateCharacterInfo> state,
                              engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                              engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                              engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                              CharacterInfoPlayerQuery players);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_character_info_system)
