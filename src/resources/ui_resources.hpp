#pragma once

// The catalogue of everything the user interface is drawn from: the dialog layouts, the sprite
// sheets, and the mouse cursors of the client executable. Inserted at start-up with `loaded`
// false; `update_ui_resources` settles every texture size and cursor and then sets `loaded`, once.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/window/cursor.hpp"
#include "src/resources/exe_resource_cursor.hpp"
#include "src/resources/ui_sprite.hpp"
#include "vosk-file-readers/src/id.hpp"
#include "vosk-file-readers/src/tsi.hpp"

namespace engine {
class GuiContext;
} // namespace engine

namespace vosk_client {

// The dialog layout type of the widget framework; the catalogue holds only handles to it.
struct Dialog;

enum class UiSpriteSheetType : std::uint8_t {
    Ui,
    ExUi,
    Item,
    SkillIcon,
    StateIcon,
    SocketGem,
    Socket,
    MinimapArrow,
    ClanBack,
    ClanCenter,
    TargetMark,
};
inline constexpr std::size_t ui_sprite_sheet_count = 11;

enum class UiCursorType : std::uint8_t {
    Default,
    Attack,
    Cursor195,
    PickupItem,
    Cursor193,
    Cursor191,
    Npc,
    Character,
    CameraRotate,
    Cursor201,
    Cursor203,
    Cursor206,
};
inline constexpr std::size_t ui_cursor_count = 12;

struct UiTexture {
    engine::Handle<engine::Image> handle;
    engine::TextureId texture_id;
    // Width and height in pixels once the image has loaded; 0 x 0 when its load failed.
    std::optional<std::pair<float, float>> size;
};

struct UiSpriteSheet {
    std::vector<vosk_file_readers::TsiSprite> sprites;
    std::vector<UiTexture> loaded_textures; // indexed by a sprite's texture index
    std::optional<vosk_file_readers::IdFile> sprites_by_name;
};

struct UiCursor {
    engine::Handle<ExeResourceCursor> handle;
    // Empty until settled: the image cursor, or the system arrow when the image failed to load.
    std::optional<engine::CursorIcon> cursor;
};

// The cursor kind the game wants this frame.
struct UiRequestedCursor {
    UiCursorType cursor = UiCursorType::Default;
};

struct UiResources {
    engine::Handle<Dialog> dialog_login;
    engine::Handle<Dialog> dialog_bank;
    engine::Handle<Dialog> dialog_character_info;
    engine::Handle<Dialog> dialog_chat;
    engine::Handle<Dialog> dialog_clan;
    engine::Handle<Dialog> dialog_create_character;
    engine::Handle<Dialog> dialog_create_clan;
    engine::Handle<Dialog> dialog_game_menu;
    engine::Handle<Dialog> dialog_inventory;
    engine::Handle<Dialog> dialog_message_box;
    engine::Handle<Dialog> dialog_number_input;
    engine::Handle<Dialog> dialog_minimap;
    engine::Handle<Dialog> dialog_npc_store;
    engine::Handle<Dialog> dialog_deal;
    engine::Handle<Dialog> dialog_party;
    engine::Handle<Dialog> dialog_party_options;
    engine::Handle<Dialog> dialog_personal_store;
    engine::Handle<Dialog> dialog_player_info;
    engine::Handle<Dialog> dialog_quest_list;
    engine::Handle<Dialog> dialog_respawn;
    engine::Handle<Dialog> dialog_server_select;
    engine::Handle<Dialog> dialog_system;
    engine::Handle<Dialog> dialog_skill_list;
    engine::Handle<Dialog> dialog_skill_tree;
    engine::Handle<Dialog> dialog_skill_tree_dealer;
    engine::Handle<Dialog> dialog_skill_tree_hawker;
    engine::Handle<Dialog> dialog_skill_tree_muse;
    engine::Handle<Dialog> dialog_skill_tree_soldier;

    std::array<UiCursor, ui_cursor_count> cursors;
    std::array<std::optional<UiSpriteSheet>, ui_sprite_sheet_count> sprite_sheets;
    std::map<std::string, engine::Handle<Dialog>, std::less<>> dialog_files;
    bool loaded = false;

    // The sprite of a module id (a layout's MODULEID) and a name; none when the module has no
    // sheet, the name is unknown or out of range, or the texture has not loaded (or loaded empty).
    [[nodiscard]] std::optional<UiSprite> get_sprite(std::int32_t module_id, std::string_view name) const;
    // Sprite `index` of a sheet (icons are addressed by index); none as for `get_sprite`.
    [[nodiscard]] std::optional<UiSprite> get_sheet_sprite(UiSpriteSheetType type, std::size_t index) const;
    // The whole image of a single-image sheet, at its pixel size; none until it has loaded.
    [[nodiscard]] std::optional<UiSprite> get_sheet_image(UiSpriteSheetType type) const;
    // The texture record behind a named sprite, whether or not its image has loaded.
    [[nodiscard]] const UiTexture* get_sprite_image(std::int32_t module_id, std::string_view name) const;

    [[nodiscard]] const UiCursor& cursor(UiCursorType type) const { return cursors[static_cast<std::size_t>(type)]; }
};

} // namespace vosk_client
