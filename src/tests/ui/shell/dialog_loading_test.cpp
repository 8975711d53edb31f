/*
 * Runs dialog layouts from XML bytes through the asset server into stored Dialog values, then
 * through the sprite-resolving system, and checks what a DialogInstance hands out at each stage. A
 * request puts the bytes in the file store, starts the load and registers the handle by name in
 * UiResources, which is where a DialogInstance finds it. Loading and resolving are separate steps:
 * a dialog can be stored with its loaded flag still false until the catalogue is marked ready and
 * another frame runs. The last test repeats this with generated data and the real catalogue
 * system.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "src/tests/ui/ui_test_app.hpp"
#include "src/ui/shell/dialog_instance.hpp"
#include "src/ui/shell/dialog_loader.hpp"
#include "src/ui/shell/load_dialog_sprites_system.hpp"
#include "testing/app/test_app.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

using vosk_file_readers::IdFile;
using vosk_file_readers::TsiSprite;

// The tests below read these numbers back: width 300, an image with id 1 and no WIDTH, which
// therefore stays at 0, and a button with id 2 at x 10. Both widgets name the sprite FRAME, so one
// catalogue entry is enough to resolve the whole layout.
constexpr std::string_view quest_layout = "<Root_Element WIDTH=\"300\" SHOWSID=\"51\"><IMAGE ID=\"1\" GID=\"FRAME\"/>"
                                          "<BUTTON ID=\"2\" X=\"10\" NORMALGID=\"FRAME\"/></Root_Element>";

// The dialog loader and the sprite-resolution system over in-memory files, with a catalogue whose
// readiness the test switches by hand.
struct DialogApp : engine::TestApp {
    // The plugin comes first because it supplies the AssetServer that the loader is then added to.
    // The catalogue is filled here but its loaded flag is left alone, so dialogs requested now
    // stay unresolved until set_ready.
    DialogApp() {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<Dialog>(*this);
        world().resource<engine::AssetServer>()->add_loader(std::make_shared<DialogLoader>());
        add_systems(engine::Update, engine::system<&load_dialog_sprites_system>());
        UiSpriteSheet sheet;
        sheet.sprites = {TsiSprite{"FRAME", 0, 0, 15, 15, 0}};
        sheet.loaded_textures = {UiTexture{{}, engine::TextureId{11}, std::pair{64.0f, 64.0f}}};
        sheet.sprites_by_name = IdFile{};
        // Maps the name to index 0 of the sprites vector above; the two must agree for FRAME to be
        // found.
        sheet.sprites_by_name->ids = {{"FRAME", 0}};
        UiResources ui;
        ui.sprite_sheets[0] = std::move(sheet);
        insert_resource(std::move(ui));
    }

    // The file is written before the load is asked for, so the bytes are there whenever the server
    // reads them. Registering the handle under the bare name, without the directory, is what lets
    // DialogInstance("DLGQUEST.XML") find it.
    engine::Handle<Dialog> request(const std::string& name, std::string_view bytes) {
        const std::string path = "3DDATA/CONTROL/XML/" + name;
        asset_files().insert(path, bytes);
        auto handle = world().resource<engine::AssetServer>()->load<Dialog>(path);
        world().resource_mut<UiResources>()->dialog_files.emplace(name, handle);
        return handle;
    }
    // A failed ASSERT returns from this helper alone, not from the test that called it; the test
    // then carries on with the failure recorded.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(step(1.0 / 60.0));
        }
    }
    void set_ready() { world().resource_mut<UiResources>()->loaded = true; }
    // Gives null while the dialog is not stored, which covers both a load still under way and one
    // that failed. Tests call it again after running frames instead of holding on to the pointer.
    const Dialog* shared(const engine::Handle<Dialog>& handle) {
        return world().resource<engine::Assets<Dialog>>()->get(handle);
    }
    engine::Assets<Dialog>& dialogs() { return *world().resource_mut<engine::Assets<Dialog>>(); }
    const UiResources& ui() { return *world().resource<UiResources>(); }
    engine::LoadState state(const engine::Handle<Dialog>& handle) {
        return world().resource<engine::AssetServer>()->load_state(handle);
    }
};

TEST(DialogLoader, claims_the_xml_extension) {
    EXPECT_EQ(DialogLoader{}.extensions(), std::vector<std::string>{"xml"});
}

TEST(DialogLoader, refuses_bytes_that_are_not_utf8) {
    // In UTF-8 the byte E9 opens a three-byte sequence, but a quote follows it here instead of a
    // continuation byte, so the text cannot be decoded.
    const std::string latin1 = "<Root_Element><BUTTON NAME=\"caf\xE9\"/></Root_Element>";
    const auto dialog = load_dialog(std::span(reinterpret_cast<const std::uint8_t*>(latin1.data()), latin1.size()));
    ASSERT_FALSE(dialog);
    EXPECT_EQ(dialog.error().message(), "Dialog layout is not valid UTF-8");
}

TEST(DialogLoading, a_dialog_loaded_before_the_sprite_sheets_waits_and_is_resolved_once_they_are_ready) {
    DialogApp app;
    const auto quest = app.request("DLGQUEST.XML", quest_layout);
    // With the catalogue not ready, the frames are enough to parse and store the dialog but not to
    // resolve it: the width from the file is there while the image's sprite is still empty.
    app.frames(3);
    const Dialog* dialog = app.shared(quest);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->loaded);
    EXPECT_EQ(dialog->width, 300.0f);
    EXPECT_FALSE(dialog->get_widget(1)->as<Image>()->sprite);

    app.set_ready();
    app.frames(1);
    dialog = app.shared(quest);
    EXPECT_TRUE(dialog->loaded) << "resolved in the first frame the catalogue is ready";
    EXPECT_EQ(dialog->get_widget(1)->as<Image>()->sprite, app.ui().get_sprite(0, "FRAME"));
    EXPECT_EQ(dialog->get_widget(2)->as<Button>()->sprite_normal, app.ui().get_sprite(0, "FRAME"));
}

TEST(DialogLoading, a_bad_file_fails_alone_and_its_windows_get_nothing) {
    DialogApp app;
    // Ready from the start, so a dialog that is missing later cannot be explained by waiting for
    // the sprite sheets.
    app.set_ready();
    const auto good = app.request("DLGQUEST.XML", quest_layout);
    // The byte C4 needs a continuation byte after it in UTF-8 and gets the letter r.
    const auto latin1 = app.request("DLGITEM.XML", "<Root_Element><CAPTION NAME=\"\xC4rger\"/></Root_Element>");
    const auto twice = app.request("DLGBANK.XML", "<Root_Element WIDTH=\"1\" WIDTH=\"2\"/>");
    const auto malformed = app.request("DLGSTORE.XML", "<Root_Element><PANE></Root_Element>");
    app.frames(3);
    EXPECT_EQ(app.state(good), engine::LoadState::Loaded);
    ASSERT_NE(app.shared(good), nullptr);
    EXPECT_TRUE(app.shared(good)->loaded);
    // Each message belongs to one stage of reading: decoding the text, reading the attributes of a
    // tag, and matching end tags to open elements.
    const std::vector<std::pair<engine::Handle<Dialog>, std::string>> failed = {
        {latin1, "Dialog layout is not valid UTF-8"},
        {twice, "Attribute WIDTH given twice on <Root_Element>"},
        {malformed, "Mismatched end tag </Root_Element>, expected </PANE>"}};
    for (const auto& [handle, message] : failed) {
        EXPECT_EQ(app.state(handle), engine::LoadState::Failed) << message;
        EXPECT_EQ(app.shared(handle), nullptr) << message;
        const auto error = app.world().resource<engine::AssetServer>()->load_error(handle.id());
        ASSERT_TRUE(error) << message;
        // Searches for the message instead of comparing whole texts, so the error may carry
        // further context around it.
        EXPECT_NE(error->full_text().find(message), std::string::npos) << error->full_text();
    }
    // The name is registered in dialog_files although its load failed, so the lookup finds a
    // handle with no dialog behind it. The second call shows that asking again gives the same
    // answer.
    DialogInstance item("DLGITEM.XML");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(item.get_mut(app.dialogs(), app.ui()), nullptr);
    }
}

TEST(DialogLoading, a_dialog_removed_while_queued_is_skipped_and_a_reload_is_resolved_again) {
    DialogApp app;
    const auto quest = app.request("DLGQUEST.XML", quest_layout);
    const auto gone = app.request("DLGBANK.XML", quest_layout);
    // Both dialogs are now stored and waiting for the catalogue. One is then removed, so the
    // resolving system meets an id without a dialog and must still get to the other.
    app.frames(2);
    (void)app.dialogs().remove(gone.id());
    app.set_ready();
    app.frames(1);
    EXPECT_TRUE(app.shared(quest)->loaded);

    // Puts a copy back into its unresolved state. Clearing the sprite as well as the flag matters:
    // otherwise the final check would pass on the sprite left from the first resolution.
    Dialog replaced = *app.shared(quest);
    replaced.loaded = false;
    replaced.get_widget_mut(1)->as<Image>()->sprite.reset();
    app.dialogs().insert(quest.id(), std::move(replaced)); // a "modified" event, as a reload gives
    app.frames(1);
    EXPECT_TRUE(app.shared(quest)->loaded);
    EXPECT_TRUE(app.shared(quest)->get_widget(1)->as<Image>()->sprite);
}

TEST(DialogInstance, copies_the_shared_dialog_once_it_is_resolved_and_never_again) {
    DialogApp app;
    const auto quest = app.request("DLGQUEST.XML", quest_layout);
    DialogInstance first("DLGQUEST.XML");
    DialogInstance second("DLGQUEST.XML");
    app.frames(2);
    EXPECT_EQ(first.get_mut(app.dialogs(), app.ui()), nullptr) << "stored but not resolved";
    EXPECT_FALSE(first.dialog) << "no copy made";
    app.set_ready();
    app.frames(1);

    // Both instances make their copies here. The writes that follow go to one copy at a time, and
    // the values from the file (x 10, width 0) must survive in the shared dialog and in the other
    // copy.
    Dialog* mine = first.get_mut(app.dialogs(), app.ui());
    Dialog* theirs = second.get_mut(app.dialogs(), app.ui());
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(*mine, *app.shared(quest)) << "a whole clone, loaded flag included";
    mine->get_widget_mut(2)->as<Button>()->x = 50.0f;
    theirs->get_widget_mut(1)->as<Image>()->width = 9.0f;
    EXPECT_EQ(app.shared(quest)->get_widget(2)->as<Button>()->x, 10.0f);
    EXPECT_EQ(app.shared(quest)->get_widget(1)->as<Image>()->width, 0.0f);
    EXPECT_EQ(theirs->get_widget(2)->as<Button>()->x, 10.0f);
    EXPECT_EQ(mine->get_widget(1)->as<Image>()->width, 0.0f);

    // Changes the shared dialog after the copies were made. The first instance must return the
    // same address, with width 300 and its own x of 50 still in place.
    app.dialogs().get_mut(quest)->width = 1.0f;
    app.frames(1);
    EXPECT_EQ(first.get_mut(app.dialogs(), app.ui()), mine) << "the same copy, never refreshed";
    EXPECT_EQ(mine->width, 300.0f);
    EXPECT_EQ(mine->get_widget(2)->as<Button>()->x, 50.0f);
}

TEST(DialogInstance, an_unregistered_name_gives_nothing) {
    DialogApp app;
    // With the catalogue ready, a null result can come only from the name missing in dialog_files.
    app.set_ready();
    app.frames(1);
    DialogInstance unknown("DLGNOTHING.XML");
    EXPECT_EQ(unknown.get_mut(app.dialogs(), app.ui()), nullptr);
}

} // namespace
} // namespace vosk_client

namespace vosk_client {
namespace {

TEST(DialogLoading, every_dialog_of_the_generated_data_loads_and_resolves_its_sprites) {
    testing::UiTestApp app;
    // Running after update_ui_resources lets the resolving system see what that system changed
    // earlier in the same frame.
    app.add_systems(engine::Update, engine::system<&load_dialog_sprites_system>().after(&update_ui_resources));
    vosk_testing_sample_data::add_to_device(
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *app.device);
    // The resource may not exist in the first frames, so a null catalogue counts as not finished.
    // A dialog counts once it is both stored and resolved.
    const auto all_resolved = [](engine::TestApp& a) {
        const UiResources* ui = a.world().resource<UiResources>();
        const auto& dialogs = *a.world().resource<engine::Assets<Dialog>>();
        return ui != nullptr && std::all_of(ui->dialog_files.begin(), ui->dialog_files.end(), [&](const auto& entry) {
                   const Dialog* dialog = dialogs.get(entry.second);
                   return dialog != nullptr && dialog->loaded;
               });
    };
    ASSERT_TRUE(app.run_until(all_resolved, 20)) << "every one of the 54 files loads";
    const UiResources& ui = *app.ui();
    const auto& dialogs = *app.world().resource<engine::Assets<Dialog>>();
    std::size_t sprites = 0;
    for (const auto& [name, handle] : ui.dialog_files) {
        const Dialog& dialog = *dialogs.get(handle);
        EXPECT_GT(dialog.width, 0.0f) << name;
        EXPECT_NE(dialog.show_sid, 0) << name;
        // The button of the lowest id, wherever it stands (some windows hold theirs in panes).
        const Button* found = nullptr;
        // Tries ids upwards from 0 and stops at the first button. An id that belongs to another
        // kind of widget leaves found null, so the search goes on.
        for (std::int32_t id = 0; id < 1000 && found == nullptr; ++id) {
            if (const Widget* widget = get_widget(dialog.widgets, id)) {
                found = widget->as<Button>();
            }
        }
        ASSERT_NE(found, nullptr) << name;
        const Button& button = *found;
        EXPECT_TRUE(button.sprite_normal && button.sprite_over && button.sprite_down) << name;
        sprites += button.sprite_normal ? 1 : 0;
    }
    // A file adds at most one to the sum, so reaching 54 takes 54 registered dialogs whose first
    // button has a normal sprite.
    EXPECT_EQ(sprites, 54u);
}

} // namespace
} // namespace vosk_client
