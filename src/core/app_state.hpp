#pragma once

// The client's application state and its three kinds of system sets. The run mode picks the first
// state; the debug menu and the login and game systems change it later. The sets give order only
// in the schedule where the assembly configures them: `GameStages` in PostUpdate, `GameSystemSets`
// and `UiSystemSets` in Update.

#include <cstdint>

namespace vosk_client {

enum class AppState : std::uint8_t { GameLogin, GameCharacterSelect, Game, ModelViewer, ZoneViewer };

// Stages after the main update: zone change, a flush, work after the update, a flush, debug drawing.
enum class GameStages : std::uint8_t { ZoneChange, ZoneChangeFlush, AfterUpdate, DebugRenderPreFlush, DebugRender };

// The camera update, then every UI window.
enum class GameSystemSets : std::uint8_t { UpdateCamera, Ui };

// The drawing order of UI windows, all inside `GameSystemSets::Ui`.
enum class UiSystemSets : std::uint8_t { UiDebugMenu, UiFirst, Ui, UiLast, UiDebug };

} // namespace vosk_client
