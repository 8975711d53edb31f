/*
 * Builds the XML window layouts of the sample tree: a fixed list of file names is mapped one by
 * one to layouts, which are written as XML text and stored in the tree as bytes. layout_of makes
 * the choice, either a layout built for that window or a generated sample that depends on the
 * name's place in the list. The list is the single source of names and order, so the names, the
 * layouts and the stored files match. No state is kept, and each call builds the layouts afresh.
 */
#include "testing/sample_data/dialog_files.hpp"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "testing/files/sample_layout.hpp"
#include "testing/files/window_layouts.hpp"

namespace vosk_testing_sample_data {

namespace {

// A name's index feeds sample_layout, so inserting or reordering names changes the generated
// samples of the names that move. The array size is explicit: a new name needs a larger count, and
// too large a count would leave empty names at the end.
constexpr std::array<std::string_view, 54> dialog_layout_names = {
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

// The layouts whose windows bind widgets by id get those widgets; the others are samples.
vosk_testing_files::LayoutElement layout_of(std::string_view name, std::size_t i) {
    // Names are compared whole and in upper case, so DLGSKILL.XML does not catch DLGSKILLTREE.XML.
    // A name without a branch falls through to the generated sample at the end, so a misspelt one
    // gives no error.
    if (name == "MSGBOX.XML") {
        return vosk_testing_files::message_box_layout();
    }
    if (name == "DLGNINPUT.XML") {
        return vosk_testing_files::number_input_layout();
    }
    if (name == "DLGCHAT.XML") {
        return vosk_testing_files::chat_layout();
    }
    if (name == "DLGMENU.XML") {
        return vosk_testing_files::game_menu_layout();
    }
    if (name == "DLGINFO.XML") {
        return vosk_testing_files::player_info_layout();
    }
    if (name == "DLGRESTART.XML") {
        return vosk_testing_files::respawn_layout();
    }
    if (name == "DLGMINIMAP.XML") {
        return vosk_testing_files::minimap_layout();
    }
    if (name == "DLGDIALOG.XML") {
        return vosk_testing_files::conversation_layout();
    }
    if (name == "DLGLOGIN.XML") {
        return vosk_testing_files::login_layout();
    }
    if (name == "DLGPARTY.XML") {
        return vosk_testing_files::party_layout();
    }
    if (name == "DLGPARTYOPTION.XML") {
        return vosk_testing_files::party_option_layout();
    }
    if (name == "DLGCLAN.XML") {
        return vosk_testing_files::clan_layout();
    }
    if (name == "DLGORGANIZECLAN.XML") {
        return vosk_testing_files::create_clan_layout();
    }
    if (name == "DLGAVATA.XML") {
        return vosk_testing_files::character_info_layout();
    }
    if (name == "DLGSYSTEM.XML") {
        return vosk_testing_files::exit_layout();
    }
    if (name == "DLGSELSVR.XML") {
        return vosk_testing_files::server_select_layout();
    }
    if (name == "DLGSKILL.XML") {
        return vosk_testing_files::skill_list_layout();
    }
    if (name == "DLGSKILLTREE.XML") {
        return vosk_testing_files::skill_tree_layout();
    }
    if (name == "DLGQUEST.XML") {
        return vosk_testing_files::quest_list_layout();
    }
    // The position in trees sets the argument: soldier 1, muse 4, howker 7, dealer 10. This is not
    // the alphabetical order of the name list, so the array must not be sorted.
    if (const std::array<std::string_view, 4> trees = {"SKILLTREE_SOLDIER.XML", "SKILLTREE_MUSE.XML",
                                                       "SKILLTREE_HOWKER.XML", "SKILLTREE_DEALER.XML"};
        std::ranges::find(trees, name) != trees.end()) {
        return vosk_testing_files::job_skill_tree_layout(
            1 + 3 * static_cast<int>(std::ranges::find(trees, name) - trees.begin()));
    }
    if (name == "DLGITEM.XML") {
        return vosk_testing_files::inventory_layout();
    }
    if (name == "DLGQUICKBAR.XML") {
        return vosk_testing_files::hotbar_layout();
    }
    if (name == "DLGBANK.XML") {
        return vosk_testing_files::bank_layout();
    }
    if (name == "DLGSTORE.XML") {
        return vosk_testing_files::npc_store_layout();
    }
    if (name == "DLGDEAL.XML") {
        return vosk_testing_files::deal_layout();
    }
    if (name == "DLGAVATARSTORE.XML") {
        return vosk_testing_files::personal_store_layout();
    }
    if (name == "DLGSELAVATAR.XML") {
        return vosk_testing_files::character_select_layout();
    }
    if (name == "DLGCREATEAVATAR.XML") {
        return vosk_testing_files::character_create_layout();
    }
    // The first argument stays within 12 to 35, and because 7 and 24 share no factor, 24
    // neighbouring indices give 24 different values. DLGADDFRIEND.XML at index 1 gets 12 + 7 = 19,
    // and DLGHELP.XML at index 17 gets 12 + 119 % 24 = 35.
    return vosk_testing_files::sample_layout(12 + (i * 7) % 24, i);
}

} // namespace

std::span<const std::string_view> dialog_file_names() {
    // The span looks into a constant array with static storage, so it stays valid for the whole
    // program.
    return dialog_layout_names;
}

std::vector<std::pair<std::string_view, vosk_testing_files::LayoutElement>> dialog_layouts() {
    std::vector<std::pair<std::string_view, vosk_testing_files::LayoutElement>> layouts;
    for (std::size_t i = 0; i < dialog_layout_names.size(); ++i) {
        // The names are views of string literals, so they outlive the returned vector.
        layouts.emplace_back(dialog_layout_names[i], layout_of(dialog_layout_names[i], i));
    }
    return layouts;
}

void add_dialog_files(SampleDataTree& tree) {
    for (const auto& [name, layout] : dialog_layouts()) {
        const std::string text = vosk_testing_files::write_layout(layout);
        // Assigning by path replaces an entry already stored there, so a second run leaves one
        // file per layout.
        tree.files[fmt::format("3DDATA/CONTROL/XML/{}", name)] = vosk_testing_files::Bytes(text.begin(), text.end());
    }
}

} // namespace vosk_testing_sample_data
