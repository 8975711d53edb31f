/*
 * Builds the UI resource catalogue in one startup pass: dialogs first, then the style, the
 * requested-cursor default, cursors and sprite sheets. Fixed tables drive the work, and each is
 * tied to something else by name or by position, so they have to be edited together with what they
 * match. Dialogs, images and cursors are only requested here, while the sheet description files
 * are read on the spot. A sheet that cannot be read leaves its slot empty and the rest of the
 * catalogue still loads.
 */
#include "src/ui/shell/load_ui_resources.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

// Each name is both the file requested under 3DDATA/CONTROL/XML and the key in
// `UiResources::dialog_files`, so lookups have to use exactly this spelling and case.
constexpr std::array<std::string_view, 54> dialog_file_names = {
    "DELIVERYSTORE.XML",    "DLGADDFRIEND.XML",    "DLGAVATA.XML",
    "DLGAVATARSTORE.XML",   "DLGBANK.XML",         "DLGCHAT.XML",
    "DLGCHATFILTER.XML",    "DLGCHATROOM.XML",     "DLGCLAN.XML",
    "DLGCLANREGNOTICE.XML", "DLGCOMM.XML",         "DLGCREATEAVATAR.XML",
    "DLGDEAL.XML",          "DLGDIALOG.XML",       "DLGDIALOGEVENT.XML",
    "DLGEXCHANGE.XML",      "DLGGOODS.XML",        "DLGHELP.XML",
    "DLGINFO.XML",          "DLGINPUTNAME.XML",    "DLGITEM.XML",
    "DLGLOGIN.XML",         "DLGMAKE.XML",         "DLGMEMO.XML",
    "DLGMEMOVIEW.XML",      "DLGMENU.XML",         "DLGMINIMAP.XML",
    "DLGNINPUT.XML",        "DLGNOTIFY.XML",       "DLGOPTION.XML",
    "DLGORGANIZECLAN.XML",  "DLGPARTY.XML",        "DLGPARTYOPTION.XML",
    "DLGPRIVATECHAT.XML",   "DLGPRIVATESTORE.XML", "DLGQUEST.XML",
    "DLGQUICKBAR.XML",      "DLGRESTART.XML",      "DLGSELAVATAR.XML",
    "DLGSELECTEVENT.XML",   "DLGSELONLYSVR.XML",   "DLGSELSVR.XML",
    "DLGSEPARATE.XML",      "DLGSKILL.XML",        "DLGSKILLTREE.XML",
    "DLGSTORE.XML",         "DLGSYSTEM.XML",       "DLGSYSTEMMSG.XML",
    "DLGUPGRADE.XML",       "MSGBOX.XML",          "SKILLTREE_DEALER.XML",
    "SKILLTREE_HOWKER.XML", "SKILLTREE_MUSE.XML",  "SKILLTREE_SOLDIER.XML",
};

// Pairs a handle field of `UiResources`, as a pointer to member, with the `dialog_files` key that
// fills it.
struct NamedDialog {
    engine::Handle<Dialog> UiResources::*field;
    std::string_view file;
};

// Every file named here must also stand in `dialog_file_names`, because the lookup that fills the
// fields does not check for a missing key. A dialog that needs no field of its own is listed only
// in the other table.
constexpr std::array<NamedDialog, 28> named_dialogs = {{
    {&UiResources::dialog_login, "DLGLOGIN.XML"},
    {&UiResources::dialog_bank, "DLGBANK.XML"},
    {&UiResources::dialog_character_info, "DLGAVATA.XML"},
    {&UiResources::dialog_chat, "DLGCHAT.XML"},
    {&UiResources::dialog_clan, "DLGCLAN.XML"},
    {&UiResources::dialog_create_character, "DLGCREATEAVATAR.XML"},
    {&UiResources::dialog_create_clan, "DLGORGANIZECLAN.XML"},
    {&UiResources::dialog_game_menu, "DLGMENU.XML"},
    {&UiResources::dialog_inventory, "DLGITEM.XML"},
    {&UiResources::dialog_message_box, "MSGBOX.XML"},
    {&UiResources::dialog_number_input, "DLGNINPUT.XML"},
    {&UiResources::dialog_minimap, "DLGMINIMAP.XML"},
    {&UiResources::dialog_npc_store, "DLGSTORE.XML"},
    {&UiResources::dialog_deal, "DLGDEAL.XML"},
    {&UiResources::dialog_party, "DLGPARTY.XML"},
    {&UiResources::dialog_party_options, "DLGPARTYOPTION.XML"},
    {&UiResources::dialog_personal_store, "DLGAVATARSTORE.XML"},
    {&UiResources::dialog_player_info, "DLGINFO.XML"},
    {&UiResources::dialog_quest_list, "DLGQUEST.XML"},
    {&UiResources::dialog_respawn, "DLGRESTART.XML"},
    {&UiResources::dialog_server_select, "DLGSELSVR.XML"},
    {&UiResources::dialog_system, "DLGSYSTEM.XML"},
    {&UiResources::dialog_skill_list, "DLGSKILL.XML"},
    {&UiResources::dialog_skill_tree, "DLGSKILLTREE.XML"},
    {&UiResources::dialog_skill_tree_dealer, "SKILLTREE_DEALER.XML"},
    {&UiResources::dialog_skill_tree_hawker, "SKILLTREE_HOWKER.XML"},
    {&UiResources::dialog_skill_tree_muse, "SKILLTREE_MUSE.XML"},
    {&UiResources::dialog_skill_tree_soldier, "SKILLTREE_SOLDIER.XML"},
}};

// Cursor group ids in `UiCursorType` order.
constexpr std::array<int, ui_cursor_count> cursor_group_ids = {196, 190, 195, 194, 193, 191,
                                                               192, 199, 197, 201, 203, 206};

// Where one sprite sheet comes from; `load_sheet` picks the way of loading by `single_image`.
struct SheetSource {
    std::string_view path; // a TSI file, or the single image
    // Empty when the sheet has no name list; not looked at for a single image.
    std::string_view id_path;
    bool single_image;
};

// Matched by position: entry i fills `sprite_sheets[i]`, so the order here is the order of the
// slots. An entry left out at the end would still compile and become an empty path.
constexpr std::array<SheetSource, ui_sprite_sheet_count> sheet_sources = {{
    {"3DDATA/CONTROL/RES/UI.TSI", "3DDATA/CONTROL/XML/UI_STRID.ID", false},
    {"3DDATA/CONTROL/RES/EXUI.TSI", "3DDATA/CONTROL/XML/EXUI_STRID.ID", false},
    {"3DDATA/CONTROL/RES/ITEM1.TSI", "", false},
    {"3DDATA/CONTROL/RES/SKILLICON.TSI", "", false},
    {"3DDATA/CONTROL/RES/STATEICON.TSI", "", false},
    {"3DDATA/CONTROL/RES/SOKETJAM.TSI", "", false},
    {"3DDATA/CONTROL/RES/SOKET.DDS", "", true},
    {"3DDATA/CONTROL/RES/MINIMAP_ARROW.TGA", "", true},
    {"3DDATA/CONTROL/RES/CLANBACK.TSI", "", false},
    {"3DDATA/CONTROL/RES/CLANCENTER.TSI", "", false},
    {"3DDATA/CONTROL/RES/TARGETMARK.TSI", "", false},
}};

// Requests the image and registers it with the GUI at once, so the texture id exists before the
// pixels do. The handle is registered before it is moved into the result, and the last member
// starts empty because nothing is known of the image yet.
UiTexture start_texture(const engine::AssetServer& asset_server, engine::GuiContext& gui, std::string_view path) {
    auto handle = asset_server.load<engine::Image>(path);
    const engine::TextureId id = gui.register_texture(handle);
    return UiTexture{std::move(handle), id, std::nullopt};
}

// Gives the sheet for one table entry, or nothing after logging a warning, so that one unreadable
// sheet does not stop the others.
std::optional<UiSpriteSheet> load_sheet(const VfsResource& vfs, const engine::AssetServer& asset_server,
                                        engine::GuiContext& gui, const SheetSource& source) {
    // A lone image has no TSI file to describe it, so it gets one default sprite next to its one
    // texture and no name list. Nothing is read here, so this branch cannot return empty.
    if (source.single_image) {
        UiSpriteSheet sheet;
        sheet.sprites.push_back(vosk_file_readers::TsiSprite{});
        sheet.loaded_textures.push_back(start_texture(asset_server, gui, source.path));
        return sheet;
    }
    auto sheet = load_ui_spritesheet(*vfs.vfs, asset_server, gui, source.path, source.id_path);
    if (!sheet) {
        vosk_core::logger("vosk_offline_client::ui::ui_resources").warn("Error loading ui resource: {}", sheet.error());
        return std::nullopt;
    }
    return std::move(*sheet);
}

// Turns 0 to 255 channels into the 0 to 1 floats ImGui takes: 10 becomes about 0.039 and 220 about
// 0.863.
ImVec4 style_colour(int r, int g, int b, int a) {
    return ImVec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                  static_cast<float>(a) / 255.0f);
}

} // namespace

void apply_ui_style(engine::GuiContext& gui) {
    // `ImGui::GetStyle` returns the style of the current context, so the GUI is activated before
    // the style is touched.
    gui.activate();
    ImGuiStyle& style = ImGui::GetStyle();
    style.PopupRounding = 2.0f;
    // Windows, menus and popups: no border stroke, a dark translucent fill. ImGui draws no window
    // shadows, so there is none to remove.
    style.WindowBorderSize = 0.0f;
    style.PopupBorderSize = 0.0f;
    // An alpha of 0 makes the border invisible even where a border size is still set.
    style.Colors[ImGuiCol_Border] = style_colour(0, 0, 0, 0);
    style.Colors[ImGuiCol_BorderShadow] = style_colour(0, 0, 0, 0);
    style.Colors[ImGuiCol_WindowBg] = style_colour(10, 10, 10, 220);
    style.Colors[ImGuiCol_PopupBg] = style_colour(10, 10, 10, 220);
    style.Colors[ImGuiCol_MenuBarBg] = style_colour(10, 10, 10, 220);
    style.Colors[ImGuiCol_Text] = style_colour(255, 255, 255, 255);
    // Tooltips in ImGui 1.86 already show while the pointer moves: they have no rest delay.
}

// Reads both description files before it starts any texture, so a failure in either returns
// without having registered anything with the GUI.
vosk_core::Result<UiSpriteSheet> load_ui_spritesheet(const vosk_file_readers::VirtualFilesystem& vfs,
                                                     const engine::AssetServer& asset_server, engine::GuiContext& gui,
                                                     std::string_view tsi_path, std::string_view id_path) {
    VOSK_TRY(auto tsi, vfs.read_file<vosk_file_readers::TsiFile>(vosk_file_readers::VfsPath(tsi_path)));
    std::optional<vosk_file_readers::IdFile> names;
    if (!id_path.empty()) {
        // A name list that was asked for but cannot be read fails the whole sheet; only an empty
        // path means going without.
        VOSK_TRY(auto id, vfs.read_file<vosk_file_readers::IdFile>(vosk_file_readers::VfsPath(id_path)));
        names = std::move(id);
    }
    UiSpriteSheet sheet;
    // Textures are pushed in the order of the TSI file, so an index into its texture list also
    // fits `loaded_textures`. Their file names are taken relative to 3DDATA/CONTROL/RES.
    for (const auto& texture : tsi.textures) {
        sheet.loaded_textures.push_back(
            start_texture(asset_server, gui, fmt::format("3DDATA/CONTROL/RES/{}", texture.filename)));
    }
    sheet.sprites = std::move(tsi.sprites);
    sheet.sprites_by_name = std::move(names);
    return sheet;
}

// Fills a local `UiResources` and hands it over at the end, so other systems do not see it half
// built.
void load_ui_resources(engine::Commands commands, engine::Read<VfsResource> vfs,
                       engine::Read<engine::AssetServer> asset_server, engine::Write<engine::GuiContext> gui,
                       engine::MaybeRead<UiRequestedCursor> requested_cursor) {
    UiResources ui;
    for (const std::string_view name : dialog_file_names) {
        ui.dialog_files.insert_or_assign(std::string(name),
                                         asset_server->load<Dialog>(fmt::format("3DDATA/CONTROL/XML/{}", name)));
    }
    apply_ui_style(*gui);
    // Inserted only when absent, so a cursor request that already exists is kept.
    if (!requested_cursor) {
        commands.insert_resource(UiRequestedCursor{});
    }
    // Has to follow the loop that fills `dialog_files`. The field gets a copy of the stored
    // handle, so `dialog_login` and the "DLGLOGIN.XML" entry refer to the same dialog.
    for (const NamedDialog& named : named_dialogs) {
        ui.*named.field = ui.dialog_files.find(named.file)->second;
    }
    // The label after # has to match the one the executable's loader gives: the first id, 196,
    // asks for "drell.exe#cursor_196".
    for (std::size_t i = 0; i < ui_cursor_count; ++i) {
        ui.cursors[i].handle =
            asset_server->load<ExeResourceCursor>(fmt::format("drell.exe#cursor_{}", cursor_group_ids[i]));
    }
    // A failed sheet is stored as an empty optional, so users of a slot have to check it first.
    for (std::size_t i = 0; i < ui_sprite_sheet_count; ++i) {
        ui.sprite_sheets[i] = load_sheet(*vfs, *asset_server, *gui, sheet_sources[i]);
    }
    // Comes last, since `ui` is moved from here.
    commands.insert_resource(std::move(ui));
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::load_ui_resources)
