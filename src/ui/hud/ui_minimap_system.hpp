#pragma once

// The minimap in the top-right corner ("DLGMINIMAP.XML"): a part of the zone's map image at one
// image pixel per screen pixel, following the player, with markers for other players (party
// members, the player's team, other teams), the zone's NPCs with their names on hover, the player's
// arrow turned to the camera's viewing direction, the zone's name and the player's coordinates. It
// can be dragged, expanded and hidden. A zone change starts the new zone's image and releases the
// old one's GUI texture; until the image has loaded only the frame and the name show. Nothing is
// drawn without exactly one 3D camera. Update, `UiSystemSets::Ui`, in the game.

#include <cstdint>
#include <optional>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/text_layout.hpp"
#include "engine/render/components.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/party.hpp"
#include "src/components/position.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/hud/minimap_geometry.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

struct UiStateMinimap {
    DialogWindow window = minimap_window();
    std::optional<vosk_data::ZoneId> zone_id;
    engine::Handle<engine::Image> minimap_image;
    engine::TextureId minimap_texture_id{};
    std::optional<engine::Vec2> minimap_image_size;
    MinimapGeometry geometry;
    engine::Vec2 last_player_position{0.0f};
    engine::Vec2 scroll{0.0f};
    std::optional<engine::Galley> zone_name_galley;
    std::optional<engine::Galley> zone_name_galley_expanded;
    float pixels_per_point = 0.0f;
    bool is_expanded = false;
    bool is_minimised = false;

    [[nodiscard]] static DialogWindow minimap_window();
};

// The zone's name on one row at most `width` wide, cut with the overflow character when too long.
[[nodiscard]] engine::Galley generate_text_galley(engine::GuiContext& gui, std::string text, float width);

using MinimapPlayerQuery =
    engine::Query<engine::Data<const Position&, const vosk_game_common::Team&, engine::Opt<const PartyInfo&>>,
                  engine::With<PlayerCharacter>>;
using MinimapOtherPlayerQuery =
    engine::Query<engine::Data<const vosk_game_common::CharacterInfo&, const Position&, const vosk_game_common::Team&>,
                  engine::Without<PlayerCharacter>>;
using MinimapCameraQuery =
    engine::Query<engine::Data<const engine::GlobalTransform&>, engine::With<engine::Camera3DTag>>;

// The world the minimap reads, fetched as one parameter.
struct MinimapSources {
    using system_params =
        engine::ParamList<engine::MaybeRead<CurrentZone>, engine::MaybeRead<engine::Assets<ZoneLoaderAsset>>,
                          engine::Read<engine::Assets<engine::Image>>, engine::Read<engine::AssetServer>,
                          engine::MaybeRead<GameData>, MinimapCameraQuery, MinimapPlayerQuery, MinimapOtherPlayerQuery>;
    engine::MaybeRead<CurrentZone> current_zone;
    engine::MaybeRead<engine::Assets<ZoneLoaderAsset>> zones;
    engine::Read<engine::Assets<engine::Image>> images;
    engine::Read<engine::AssetServer> asset_server;
    engine::MaybeRead<GameData> game_data;
    MinimapCameraQuery cameras;
    MinimapPlayerQuery players;
    MinimapOtherPlayerQuery other_players;
};

void ui_minimap_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateMinimap> state,
                       engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                       engine::EventOut<UiSoundEvent> sounds, MinimapSources sources);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_minimap_system)
