/*
 * Reads small dialogs from markup and checks two operations on the resulting widget tree: looking
 * a widget up by id, and loading, which fills in sprites and links tab buttons to their tabs. The
 * lookup tests compare addresses, so they prove which of several equal ids was found. The loading
 * tests resolve names against a small catalogue built here, and then read the widgets in place.
 * Loading comes after reading, because a freshly read tree holds only the sprite names.
 */
#include <gtest/gtest.h>

#include "src/resources/ui_resources.hpp"
#include "src/ui/widgets/dialog_reader.hpp"
#include "src/ui/widgets/get_widget.hpp"
#include "src/ui/widgets/load_widget.hpp"

namespace vosk_client {
namespace {

using vosk_file_readers::IdFile;
using vosk_file_readers::TsiSprite;

// Parses a dialog or marks the test as failed with the parser's message. The failure does not stop
// the test, since the function has to return something; the caller then goes on with an empty
// dialog.
Dialog read(std::string_view text) {
    auto dialog = read_dialog(text);
    EXPECT_TRUE(dialog) << (dialog ? "" : dialog.error().message());
    return dialog ? std::move(*dialog) : Dialog{};
}

TEST(GetWidget, searches_depth_first_in_document_order_and_the_first_match_wins) {
    // Several entries compete for id 5: the pane, the button inside it, the skill (3 + 2) and a
    // later button. Id 6 occurs inside the pane and again at the end. In the top-level list the
    // unknown entry takes index 0, so the pane is at 1, the skill at 2, the tabbed pane at 4 and
    // the scroll bar at 5.
    Dialog dialog = read("<R><Mystery/><PANE ID=\"5\"><BUTTON ID=\"5\"/><BUTTON ID=\"6\"/></PANE>"
                         "<SKILL INDEX=\"3\" LEVEL=\"2\"><IMAGE ID=\"7\"/></SKILL><BUTTON ID=\"5\"/>"
                         "<TABBEDPANE ID=\"20\"><TAB ID=\"1\"><IMAGE ID=\"21\"/></TAB><TAB ID=\"2\"><PANE ID=\"30\">"
                         "<BUTTON ID=\"31\"/></PANE></TAB></TABBEDPANE><SCROLLBAR ID=\"40\"><SCROLLBOX ID=\"41\"/>"
                         "</SCROLLBAR><BUTTON ID=\"6\" NAME=\"later\"/></R>");
    EXPECT_EQ(dialog.get_widget(5), &dialog.widgets[1]) << "a pane comes before the widgets inside it";
    // The pane's children are searched before its later siblings, so the button inside wins over
    // the one named "later".
    EXPECT_EQ(dialog.get_widget(6), &dialog.widgets[1].as<Pane>()->widgets[1]);
    // The search goes into a skill's widgets as well as comparing the skill itself.
    EXPECT_EQ(dialog.get_widget(7), &dialog.widgets[2].as<Skill>()->widgets[0]);
    EXPECT_EQ(dialog.get_widget(21), &dialog.widgets[4].as<TabbedPane>()->tabs[0].widgets[0]);
    EXPECT_EQ(dialog.get_widget(31), &dialog.widgets[4].as<TabbedPane>()->tabs[1].widgets[0].as<Pane>()->widgets[0])
        << "a tab that is not shown is searched too";
    EXPECT_EQ(dialog.get_widget(40), &dialog.widgets[5]);
    EXPECT_EQ(dialog.get_widget(1), nullptr) << "tabs are never returned";
    EXPECT_EQ(dialog.get_widget(41), nullptr) << "scroll boxes are never returned";
    EXPECT_EQ(dialog.get_widget(0), nullptr) << "unknown entries have no id, not id 0";
    EXPECT_EQ(dialog.get_widget(99), nullptr);
}

TEST(GetWidget, a_skill_node_is_found_by_index_plus_level_and_can_shadow_a_later_id) {
    // The skill's 3 + 2 equals the button's id, so whichever of the two comes first in the
    // document is returned.
    Dialog dialog = read("<R><SKILL INDEX=\"3\" LEVEL=\"2\"/><BUTTON ID=\"5\"/></R>");
    EXPECT_TRUE(dialog.get_widget(5)->as<Skill>());
    Dialog reversed = read("<R><BUTTON ID=\"5\"/><SKILL INDEX=\"3\" LEVEL=\"2\"/></R>");
    EXPECT_TRUE(reversed.get_widget(5)->as<Button>());
}

TEST(GetWidget, the_mutable_lookup_changes_the_widget_in_place) {
    Dialog dialog = read("<R><PANE ID=\"1\"><BUTTON ID=\"2\" X=\"10\"/></PANE></R>");
    Widget* button = dialog.get_widget_mut(2);
    ASSERT_NE(button, nullptr);
    // The pointer leads into the dialog's own tree, even for a widget nested in a pane, so the
    // lookup below sees the new value.
    button->as<Button>()->x = 99.0f;
    EXPECT_EQ(dialog.get_widget(2)->as<Button>()->x, 99.0f);
    EXPECT_EQ(dialog.get_widget_mut(3), nullptr);
}

// Module 0 (the interface sheet) and module 3, both with the same named 256 × 256 texture.
UiResources sprite_catalogue() {
    UiSpriteSheet sheet;
    // Three sprites side by side, at x 0, 32 and 64, so the names lead to different parts of the
    // texture and a mix-up would be noticed.
    sheet.sprites = {TsiSprite{"N", 0, 0, 31, 15, 0}, TsiSprite{"O", 32, 0, 63, 15, 0},
                     TsiSprite{"D", 64, 0, 95, 15, 0}};
    sheet.loaded_textures = {UiTexture{{}, engine::TextureId{11}, std::pair{256.0f, 256.0f}}};
    // The name table is optional and must be given a value before its ids can be set. The numbers
    // are positions in the sprite list above.
    sheet.sprites_by_name = IdFile{};
    sheet.sprites_by_name->ids = {{"N", 0}, {"O", 1}, {"D", 2}};
    UiResources ui;
    // The index is a slot, not a module number: slot 1 serves module 3. As both slots hold the
    // same sheet, a sprite found through module 3 equals the one from module 0.
    ui.sprite_sheets[0] = sheet;
    ui.sprite_sheets[1] = sheet;
    return ui;
}

TEST(LoadWidget, resolves_each_kinds_sprites_with_its_module_and_leaves_unknown_names_empty) {
    const UiResources ui = sprite_catalogue();
    // Names that cannot be resolved appear as an unknown name, an empty one and a module without a
    // sheet.
    Dialog dialog = read("<R><BUTTON NORMALGID=\"N\" OVERGID=\"O\" DOWNGID=\"D\" BLINKGID=\"NOPE\" DISABLEGID=\"\"/>"
                         "<CHECKBOX MODULEID=\"3\" CHECKGID=\"O\" UNCHECKGID=\"D\"/><GUAGE GID=\"N\" BGID=\"D\"/>"
                         "<IMAGE MODULEID=\"2\" GID=\"N\"/><RADIOBUTTON NORMALGID=\"D\" OVERGID=\"O\" DOWNGID=\"N\"/>"
                         "<PANE><SKILL IMAGE=\"N\"><IMAGE GID=\"O\"/></SKILL></PANE>"
                         "<SCROLLBAR MODULEID=\"2\"><SCROLLBOX MODULEID=\"3\" GID=\"N\" BLINKGID=\"D\"/></SCROLLBAR>"
                         "<SCROLLBAR/><Mystery GID=\"N\"/></R>");
    load_widget(dialog.widgets, ui);
    const auto n = ui.get_sprite(0, "N");
    const auto o = ui.get_sprite(0, "O");
    const auto d = ui.get_sprite(0, "D");
    // Without this check the comparisons below could pass by comparing one empty sprite with
    // another.
    ASSERT_TRUE(n && o && d);
    const Button& button = *dialog.widgets[0].as<Button>();
    EXPECT_EQ(button.sprite_normal, n);
    EXPECT_EQ(button.sprite_over, o);
    EXPECT_EQ(button.sprite_down, d);
    EXPECT_FALSE(button.sprite_blink);
    EXPECT_FALSE(button.sprite_disable);
    EXPECT_EQ(dialog.widgets[1].as<Checkbox>()->sprite_checked, o);
    EXPECT_EQ(dialog.widgets[1].as<Checkbox>()->sprite_unchecked, d);
    EXPECT_EQ(dialog.widgets[2].as<Gauge>()->sprite_foreground, n);
    EXPECT_EQ(dialog.widgets[2].as<Gauge>()->sprite_background, d);
    EXPECT_FALSE(dialog.widgets[3].as<Image>()->sprite) << "module 2 has no sheet";
    EXPECT_EQ(dialog.widgets[4].as<RadioButton>()->sprite_normal, d);
    EXPECT_EQ(dialog.widgets[4].as<RadioButton>()->sprite_down, n);
    const Skill& skill = *dialog.widgets[5].as<Pane>()->widgets[0].as<Skill>();
    EXPECT_EQ(skill.widgets[0].as<Image>()->sprite, o);
    // The name "N" does exist in the sheet, so the empty icon shows that it was never looked up.
    EXPECT_FALSE(skill.icon) << "a skill's IMAGE is not resolved here";
    const Scrollbox& box = *dialog.widgets[6].as<Scrollbar>()->scroll_box;
    // The scroll bar around it names module 2, which has no sheet; using the parent's module would
    // have left this empty.
    EXPECT_EQ(box.sprite, n) << "with the scroll box's own module";
    EXPECT_EQ(box.sprite_blink, d);
    EXPECT_FALSE(dialog.widgets[7].as<Scrollbar>()->scroll_box);
}

TEST(LoadWidget, loading_again_replaces_every_sprite) {
    UiResources ui = sprite_catalogue();
    Dialog dialog = read("<R><IMAGE GID=\"N\"/></R>");
    load_widget(dialog.widgets, ui);
    // A full copy to compare with, so the second load is checked for changes anywhere in the
    // dialog.
    const Dialog once = dialog;
    load_widget(dialog.widgets, ui);
    EXPECT_EQ(dialog, once) << "idempotent";
    // Taking the sheet away makes "N" unresolvable; the next load must clear the old sprite
    // instead of keeping it.
    ui.sprite_sheets[0].reset();
    load_widget(dialog.widgets, ui);
    EXPECT_FALSE(dialog.widgets[0].as<Image>()->sprite) << "a name that no longer resolves empties the sprite";
}

TEST(LoadWidget, links_the_tab_buttons_directly_in_a_tab_to_the_tab_and_the_pane) {
    const UiResources ui = sprite_catalogue();
    // Tab 1 holds an image, buttons 2 and 3 and another image, at positions 0 to 3. Tab 4 has a
    // button only inside a pane, and tab 6 is empty.
    Dialog dialog = read("<R><TABBEDPANE ID=\"50\"><TAB ID=\"1\"><IMAGE/><TABBUTTON ID=\"2\" NORMALGID=\"N\"/>"
                         "<TABBUTTON ID=\"3\"/><IMAGE/></TAB><TAB ID=\"4\"><PANE><TABBUTTON ID=\"5\"/></PANE></TAB>"
                         "<TAB ID=\"6\"/></TABBEDPANE></R>");
    load_widget(dialog.widgets, ui);
    const TabbedPane& pane = *dialog.widgets[0].as<TabbedPane>();
    // Both buttons are linked, although only one of them can be the tab's button_index.
    for (const std::int32_t id : {2, 3}) {
        const TabButton& button = *dialog.get_widget(id)->as<TabButton>();
        EXPECT_EQ(button.tab_id, 1) << id;
        EXPECT_EQ(button.tabbed_pane_id, 50) << id;
    }
    EXPECT_EQ(dialog.get_widget(2)->as<TabButton>()->sprite_normal, ui.get_sprite(0, "N"));
    // A position among the tab's widgets, not an id: position 2 is the button with id 3.
    EXPECT_EQ(pane.tabs[0].button_index, 2u) << "the last tab button of the tab";
    const TabButton& nested = *dialog.get_widget(5)->as<TabButton>();
    // Loading looks for tab buttons only among a tab's direct children, so this one keeps the ids
    // it was read with.
    EXPECT_EQ(nested.tab_id, 0) << "a tab button inside a pane of the tab is not linked";
    EXPECT_EQ(nested.tabbed_pane_id, 0);
    // A button inside a pane does not count here either, so the tab has no button index, just like
    // the empty tab.
    EXPECT_FALSE(pane.tabs[1].button_index);
    EXPECT_FALSE(pane.tabs[2].button_index);
}

} // namespace
} // namespace vosk_client
