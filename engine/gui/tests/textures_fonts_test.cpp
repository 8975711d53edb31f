/*
 * Checks texture registration, the rebuilding of the font atlas, the rules of text fields and the
 * clipboard. The texture test steps a whole TestApp, because an image's release is looked for only
 * after a step; the others use a bare GuiContext. The field tests go through OneField, which keeps
 * its text from frame to frame, so their order matters: the field first gains the focus, then
 * receives keys, text or a paste, and only then is its text compared.
 */
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/gui/gui_area.hpp"
#include "engine/gui/tests/gui_test_support.hpp"
#include "engine/gui/text_edit.hpp"

namespace engine {
namespace {

TEST(GuiTextures, a_registered_image_lives_until_it_is_unregistered) {
    TestApp app;
    app.add_plugin(AssetPlugin{});
    init_asset<Image>(app);
    app.add_plugin(GuiPlugin{});
    Assets<Image>& images = *app.world().resource_mut<Assets<Image>>();
    Handle<Image> handle = images.add(Image{});
    // The id outlives the handle, which is cleared below, so the storage can still be asked about
    // the image.
    const AssetId id = handle.id();
    GuiContext& gui = *app.world().resource_mut<GuiContext>();
    const TextureId first = gui.register_texture(handle);
    // Registering the same image again gives a second id with a hold of its own; the end of the
    // test relies on this.
    const TextureId second = gui.register_texture(handle);
    EXPECT_NE(first, second);
    EXPECT_NE(first, TextureId::font_atlas());
    // From here the test holds no handle itself, so the two registrations must keep the image.
    handle = {};
    // Several steps pass first, because a check straight after clearing the handle could succeed
    // even if nothing held the image.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(app.step(0.016));
    }
    EXPECT_TRUE(app.world().resource<Assets<Image>>()->contains(id));
    // An assertion rather than an expectation: the next line dereferences the pointer.
    ASSERT_NE(app.world().resource<GuiContext>()->texture_image(first), nullptr);
    EXPECT_EQ(app.world().resource<GuiContext>()->texture_image(first)->id(), id);

    GuiContext& g = *app.world().resource_mut<GuiContext>();
    EXPECT_TRUE(g.unregister_texture(first));
    // Unregistering an id twice is reported by the return value and must not touch the second
    // registration.
    EXPECT_FALSE(g.unregister_texture(first));
    EXPECT_EQ(g.texture_image(first), nullptr);
    ASSERT_TRUE(app.step(0.016));
    EXPECT_TRUE(app.world().resource<Assets<Image>>()->contains(id)); // the second id still holds it
    EXPECT_TRUE(app.world().resource_mut<GuiContext>()->unregister_texture(second));
    // The step lets the release take effect before the image is expected to be gone.
    ASSERT_TRUE(app.step(0.016));
    EXPECT_FALSE(app.world().resource<Assets<Image>>()->contains(id));
    EXPECT_EQ(app.world().resource<GuiContext>()->texture_count(), 0u);
}

TEST(GuiFonts, replaced_definitions_rebuild_the_atlas_before_the_next_frame) {
    GuiContext gui;
    ASSERT_NE(gui.font(FontFamily::proportional()), nullptr);
    // Read after the first font lookup, so this is the version of the default atlas and the base
    // for the exact count below.
    const std::uint64_t version = gui.font_atlas_version();
    const FontAtlasPixels pixels = gui.font_atlas_pixels();
    EXPECT_GT(pixels.width, 0u);
    // Four bytes a pixel, one for each channel.
    EXPECT_EQ(pixels.rgba.size(), std::size_t{pixels.width} * pixels.height * 4);

    FontDefinitions defs = FontDefinitions::defaults();
    defs.font_data["Ubuntu-M"] = FontData::from_static(embedded_font(EmbeddedFont::SansBold));
    // The bold font goes to the front of the named family's list, so the family must resolve to
    // another font than the proportional one.
    defs.families[FontFamily::named("Ubuntu-M")].insert(defs.families[FontFamily::named("Ubuntu-M")].begin(),
                                                        "Ubuntu-M");
    // A family whose only key has no font data: the rebuild must get past it and the lookup must
    // give null.
    defs.families[FontFamily::named("Broken")] = {"no such key"};
    gui.set_fonts(std::move(defs));
    gui.begin_frame(test::frame_input());
    gui.end_frame();
    // Exactly one more: new definitions cost a single rebuild.
    EXPECT_EQ(gui.font_atlas_version(), version + 1);
    EXPECT_NE(gui.font(FontFamily::named("Ubuntu-M")), nullptr);
    EXPECT_NE(gui.font(FontFamily::named("Ubuntu-M")), gui.font(FontFamily::proportional()));
    EXPECT_EQ(gui.font(FontFamily::named("Broken")), nullptr);
    // A family never defined gives null as well; the text layout counts on null to fall back to
    // the proportional family.
    EXPECT_EQ(gui.font(FontFamily::named("Unknown")), nullptr);
    for (EmbeddedFont f :
         {EmbeddedFont::Sans, EmbeddedFont::SansBold, EmbeddedFont::SansOblique, EmbeddedFont::SansMono}) {
        const auto bytes = embedded_font(f);
        // Stops here on a short font, before the bytes below are read.
        ASSERT_GT(bytes.size(), 100000u);
        EXPECT_EQ(bytes[0], 0x00); // TrueType: version 1.0
        EXPECT_EQ(bytes[1], 0x01);
    }
}

TEST(DigitsOnly, an_edit_that_adds_a_non_digit_is_refused) {
    struct Case {
        std::string before, after;
        bool allowed;
    };
    // Only what remains after removing the shared start and end is judged. "a1" to "a21" shares
    // "a" and "1", leaving "2", which is allowed; "1a1" to "1aa1" leaves "a", which is refused. A
    // pure deletion leaves nothing and passes.
    const std::vector<Case> cases{
        {"12", "123", true},
        {"12", "12a", false},
        {"12", "1", true},
        {"", "4x", false},
        {"ab", "a", true},
        {"ab", "ab5", true},
        // In a field that already holds other characters, a letter typed over one of them, or a
        // paste of letters over the whole, is still refused.
        {"a1", "b1", false},
        {"<7 unbound>", "abc", false},
        {"1a1", "1aa1", false},
        {"a1", "a21", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digits_only_edit_allowed(c.before, c.after), c.allowed) << c.before << " -> " << c.after;
    }
}

// One text field alone in an area, drawn a frame at a time with the events given; it takes the
// keyboard's focus on its first frame. `paste` puts `clip` on the clipboard and presses Ctrl+V.
struct OneField {
    GuiContext gui;
    std::string text;
    TextEditOptions options;
    int frame_number = 0;

    void frame(std::vector<GuiEvent> events) {
        gui.begin_frame(test::frame_input(std::move(events)));
        AreaOptions o;
        o.id = "field";
        o.fixed_pos = Vec2{0.0f, 0.0f};
        o.fixed_size = Vec2{200.0f, 40.0f};
        begin_area(gui, o);
        // A copy, so that asking for the focus does not alter the options the test has set.
        TextEditOptions shown = options;
        // True for frame 0 only; asking again later could disturb the cursor or selection under
        // test.
        shown.request_focus = frame_number++ == 0;
        (void)text_edit(gui, "field", text, shown);
        end_area(gui);
        gui.end_frame();
    }
    void paste(const std::string& clip) {
        const GuiModifiers ctrl{.ctrl = true, .command = true};
        // ImGui's clipboard call works on the current ImGui context, and this runs outside a
        // frame.
        gui.activate();
        ImGui::SetClipboardText(clip.c_str());
        frame({GuiKeyEvent{KeyCode::LeftCtrl, std::nullopt, true, false, ctrl},
               GuiKeyEvent{KeyCode::V, GuiKey::V, true, false, ctrl}});
        // The keys are released in a frame of their own, so that a following paste starts with a
        // fresh press.
        frame({GuiKeyEvent{KeyCode::V, GuiKey::V, false, false, ctrl},
               GuiKeyEvent{KeyCode::LeftCtrl, std::nullopt, false, false, GuiModifiers{}}});
    }
};

TEST(DigitsOnly, typed_letters_and_pastes_with_letters_leave_the_field_unchanged) {
    OneField f;
    f.options.digits_only = true;
    f.frame({});
    // The focus asked for in the first frame may only take hold in the next, so a second empty
    // frame passes before any text is sent.
    f.frame({});
    f.frame({GuiTextEvent{"12"}});
    EXPECT_EQ(f.text, "12");
    f.frame({GuiTextEvent{"a"}});
    EXPECT_EQ(f.text, "12");
    // The paste is undone as a whole: not even its "3" stays.
    f.paste("3x");
    EXPECT_EQ(f.text, "12");
    // Landing behind "12" also shows that the refused edits left the cursor at the end.
    f.paste("34");
    EXPECT_EQ(f.text, "1234");
}

// A field limited in bytes takes as much of a paste as fits, in whole characters; a selection the
// paste replaces makes room for it.
TEST(MaxBytes, a_paste_past_the_limit_is_cut_at_a_whole_character) {
    const GuiModifiers ctrl{.ctrl = true, .command = true};
    // Puts the cursor behind the text with nothing selected, so that the paste adds to it.
    const std::vector<GuiEvent> end_key{GuiKeyEvent{KeyCode::End, GuiKey::End, true, false, {}}};
    const std::vector<GuiEvent> select_all{GuiKeyEvent{KeyCode::LeftCtrl, std::nullopt, true, false, ctrl},
                                           GuiKeyEvent{KeyCode::A, GuiKey::A, true, false, ctrl}};
    struct Case {
        std::string text;
        std::size_t limit;
        std::vector<GuiEvent> before_paste;
        std::string clip;
        std::string after;
    };
    const std::string ga_na = "\xEA\xB0\x80\xEB\x82\x98"; // two three-byte letters
    // "ab" with a limit of 6 has 4 bytes of room: one three-byte letter fits, two would need 6.
    // "abcd" with a limit of 4 has no room, unless all of it is selected, which frees the 4 bytes
    // for "wxyz".
    const std::vector<Case> cases{
        {"ab", 4, end_key, "xyz", "abxy"},         {"ab", 6, end_key, ga_na, "ab\xEA\xB0\x80"},
        {"", 5, end_key, ga_na, "\xEA\xB0\x80"},   {"abcd", 4, end_key, "x", "abcd"},
        {"abcd", 4, select_all, "wxyz12", "wxyz"}, {"ab", 4, end_key, "xy", "abxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " + " + c.clip);
        OneField f;
        f.text = c.text;
        f.options.max_bytes = c.limit;
        f.frame({});
        f.frame({});
        f.frame(c.before_paste);
        // Lets go of the select-all keys, so that the paste presses Ctrl anew.
        f.frame({GuiKeyEvent{KeyCode::A, GuiKey::A, false, false, ctrl},
                 GuiKeyEvent{KeyCode::LeftCtrl, std::nullopt, false, false, GuiModifiers{}}});
        f.paste(c.clip);
        EXPECT_EQ(f.text, c.after);
    }
}

TEST(GuiFonts, hangul_merges_into_the_named_families_which_share_one_atlas_font) {
    GuiContext gui;
    ASSERT_NE(gui.font(FontFamily::proportional()), nullptr);
    // The lookup without fallback is needed, since the plain one may return a substitute glyph and
    // hide that the character is missing.
    EXPECT_EQ(gui.font(FontFamily::proportional())->FindGlyphNoFallback(0xAC00), nullptr) << "no Hangul by default";

    FontDefinitions defs = FontDefinitions::defaults();
    // The regular font under a second key; the shared atlas entry expected below must not depend
    // on the key's name.
    defs.font_data["Ubuntu-M"] = FontData::from_static(embedded_font(EmbeddedFont::Sans));
    defs.families[FontFamily::named("Ubuntu-M")] = {"Ubuntu-M"};
    const std::array families{FontFamily::proportional(), FontFamily::named("Ubuntu-M")};
    ASSERT_TRUE(defs.add_hangul(families)) << "fonts-nanum is installed";
    gui.set_fonts(std::move(defs));
    // No frame has run since the fonts were set, so the lookup itself must already see the new
    // definitions.
    ImFont* text = gui.font(FontFamily::proportional());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(gui.font(FontFamily::named("Ubuntu-M")), text) << "the same fonts give one atlas entry";
    // Monospace was not among the families given to add_hangul, so it keeps its own font, without
    // Hangul.
    EXPECT_NE(gui.font(FontFamily::monospace()), text);
    for (const ImWchar c : {ImWchar{0xAC00}, ImWchar{0xD7A3}, ImWchar{0x3131}, ImWchar{0x1100}, ImWchar{'A'}}) {
        EXPECT_NE(text->FindGlyphNoFallback(c), nullptr) << std::hex << c;
    }
    EXPECT_EQ(gui.font(FontFamily::monospace())->FindGlyphNoFallback(0xAC00), nullptr);
    const FontAtlasPixels atlas = gui.font_atlas_pixels();
    EXPECT_LE(atlas.width, 2048u);
    EXPECT_LE(atlas.height, 2048u) << "the planned atlas size";
}

TEST(GuiClipboard, text_fields_copy_to_and_paste_from_the_clipboard_with_their_own_copy_as_fallback) {
    GuiContext gui;
    std::optional<std::string> desktop;
    bool refuse = false;
    // The callbacks capture by reference, so the test can change the desktop's content or make it
    // refuse between calls.
    gui.set_clipboard(GuiClipboard{[&] { return desktop; },
                                   [&](std::string_view text) {
                                       if (!refuse) {
                                           desktop = std::string(text);
                                       }
                                       return !refuse;
                                   }});
    gui.begin_frame(test::frame_input());
    ImGui::SetClipboardText("copied");
    EXPECT_EQ(desktop, "copied");
    // Changed behind the context's back: the read must ask the desktop and not return the text
    // last copied.
    desktop = "from another program";
    EXPECT_STREQ(ImGui::GetClipboardText(), "from another program");
    refuse = true;
    // With writes refused and nothing to read, only the context's own copy can supply the text.
    desktop.reset();
    ImGui::SetClipboardText("kept here");
    EXPECT_STREQ(ImGui::GetClipboardText(), "kept here") << "without a desktop clipboard";
    gui.end_frame();
}

} // namespace
} // namespace engine
