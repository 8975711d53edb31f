// Dialog::draw: the dialog look, document order and the content closure.

#include <gtest/gtest.h>

#include "src/tests/ui/widgets/dialog_test_support.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/widgets/dialog_reader.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;
using test::sprite;
using test::v;

TEST(DialogDraw, sets_the_dialog_look_draws_in_document_order_and_returns_the_contents_value) {
    DialogFrames f;
    Image back;
    // Both images share one place and size and differ only in sprite. Dear ImGui starts a new draw
    // command when the texture changes, so the order of drawing can be read from the command list
    // afterwards.
    back.id = 1, back.width = 50.0f, back.height = 50.0f, back.sprite = sprite(10, 50.0f, 50.0f);
    Image front = back;
    front.id = 2, front.sprite = sprite(11, 50.0f, 50.0f);
    f.dialog.widgets = {Widget{back}, Widget{front}};
    f.gui.begin_frame(engine::GuiFrameInput{v(800.0f, 600.0f), 1.0f / 60.0f, {}});
    engine::AreaOptions area;
    area.id = "dialog";
    area.fixed_pos = dialog_origin;
    area.fixed_size = v(400.0f, 300.0f);
    engine::begin_area(f.gui, area);
    // Taken inside the area but before draw, so that the comparison after the call shows whether
    // draw restored the style it changed.
    const ImVec4 text_before = ImGui::GetStyle().Colors[ImGuiCol_Text];
    // The closure runs while the dialog's look is still in force, so it is the place to sample the
    // style. Its tuple comes back as the result of draw. The x and y parts are added up so that a
    // single 0 stands for both.
    const auto seen = f.dialog.draw(f.gui, f.bindings, [](engine::GuiContext&, DataBindings&) {
        const ImGuiStyle& style = ImGui::GetStyle();
        return std::tuple{ImGui::GetColorU32(ImGuiCol_Text), style.ItemSpacing.x + style.ItemSpacing.y,
                          style.WindowPadding.x + style.WindowPadding.y};
    });
    const ImVec4 text_after = ImGui::GetStyle().Colors[ImGuiCol_Text];
    engine::end_area(f.gui);
    f.gui.end_frame();
    EXPECT_EQ(std::get<0>(seen), IM_COL32(255, 255, 255, 255));
    EXPECT_EQ(std::get<1>(seen), 0.0f);
    EXPECT_EQ(std::get<2>(seen), 0.0f);
    EXPECT_EQ(text_before.x, text_after.x) << "the look ends with the draw";
    EXPECT_EQ(text_before.w, text_after.w);
    // Both at the same place: the later one is drawn after the earlier one.
    const ImDrawList* list = nullptr;
    // Draw data exists only once the frame has ended. The wanted list is found by its owner name,
    // which contains the area's id "dialog"; the name can be null, so it is tested first.
    for (int l = 0; l < f.gui.draw_data()->CmdListsCount; ++l) {
        const char* owner = f.gui.draw_data()->CmdLists[l]->_OwnerName;
        if (owner != nullptr && std::string_view(owner).find("dialog") != std::string_view::npos) {
            list = f.gui.draw_data()->CmdLists[l];
        }
    }
    ASSERT_NE(list, nullptr);
    std::vector<std::uint64_t> order;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        // Dear ImGui can leave commands without elements in a list. They draw nothing, and their
        // texture would add a false entry to the order.
        if (cmd.ElemCount > 0) {
            order.push_back(engine::from_imgui_texture(cmd.TextureId).value);
        }
    }
    EXPECT_EQ(order, (std::vector<std::uint64_t>{10, 11}));
}

// A damaged layout: every kind with one extreme value in all its positions and sizes and another
// in its counts, drawn with every binding present while the pointer moves, presses, drags, wheels
// and types, in the test's area and in windows of the root's size. Nothing may hang or abort.
TEST(DialogDraw, extreme_numbers_of_a_damaged_layout_draw_in_every_kind_without_fault) {
    // These go into float fields. 3e38 is just below the float maximum of about 3.4e38, so
    // doubling it already overflows to infinity, and comparisons with nan are false, which defeats
    // plain range checks.
    const std::vector<std::string> values{"0",   "-1",   "-100000", "1e30", "-1e30",
                                          "inf", "-inf", "nan",     "3e38", "0.0001"};
    const std::vector<std::string> counts{"0", "-1", "1", "2147483647", "-2147483648", "100000"};
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::string& f = values[k];
        // The counts repeat after six, so "-inf" at k = 6 is paired with "0" again. That makes ten
        // pairs, not each value with each count.
        const std::string& n = counts[k % counts.size()];
        const std::string geo = " X=\"" + f + "\" Y=\"" + f + "\" OFFSETX=\"" + f + "\" OFFSETY=\"" + f +
                                "\" WIDTH=\"" + f + "\" HEIGHT=\"" + f + "\"";
        // Ids are unique among the widgets because the bindings below find them by id. The scroll
        // bar names list 4 through LISTBOXID, and the radio button names group 70 through
        // RADIOBOXID.
        const std::string text =
            "<Root_Element WIDTH=\"" + f + "\" HEIGHT=\"" + f + "\">" + "<BUTTON ID=\"1\"" + geo + "/>" +
            "<CHECKBOX ID=\"2\"" + geo + "/>" + "<GUAGE ID=\"3\"" + geo + "/>" + "<LISTBOX ID=\"4\"" + geo +
            " EXTENT=\"" + n + "\" LINESPACE=\"" + n + "\" CHARHEIGHT=\"" + n + "\"/>" + "<EDITBOX ID=\"5\"" + geo +
            " MULTILINE=\"" + (k % 2 ? "1" : "0") + "\"/>" + "<PANE ID=\"6\"" + geo + "><BUTTON ID=\"61\"" + geo +
            "/></PANE>" + "<RADIOBUTTON ID=\"7\" RADIOBOXID=\"70\"" + geo + "/>" +
            "<SCROLLBAR ID=\"8\" LISTBOXID=\"4\"" + geo + "><SCROLLBOX WIDTH=\"" + f + "\" HEIGHT=\"" + f +
            "\"/></SCROLLBAR>" + "<IMAGE ID=\"9\"" + geo + "/>" + "<TABLE ID=\"10\"" + geo + " EXTENT=\"" + n +
            "\" COLUMNCOUNT=\"" + n + "\" CELLWIDTH=\"" + f + "\" CELLHEIGHT=\"" + f + "\" COLMARGIN=\"" + f +
            "\" ROWMARGIN=\"" + f + "\"/>" + "<TABBEDPANE ID=\"11\" X=\"" + f + "\" Y=\"" + f +
            "\"><TAB ID=\"1\"><TABBUTTON ID=\"111\"" + geo + "/></TAB><TAB ID=\"2\"><TABBUTTON ID=\"112\"" + geo +
            "/></TAB></TABBEDPANE>" + "<ZLISTBOX ID=\"12\"" + geo + " EXTENT=\"" + n + "\"/>" +
            "<SKILL INDEX=\"1\" LEVEL=\"1\" OFFSETX=\"" + f + "\" OFFSETY=\"" + f + "\"/>" + "</Root_Element>";
        // The layout is generated, so its full text is attached to any failure within this pass of
        // the loop.
        SCOPED_TRACE(text);
        auto read = read_dialog(text);
        // Extreme numbers, infinities and nan are valid values for the reader; coping with them is
        // left to the drawing code.
        ASSERT_TRUE(read) << read.error().message();
        DialogFrames d;
        d.dialog = std::move(*read);
        // Reading leaves the sprites empty, so they are set by hand to have images to draw. Only
        // top-level widgets are reached: button 61 in the pane and the tab buttons get none here.
        for (Widget& w : d.dialog.widgets) {
            if (auto* b = w.as<Button>()) {
                b->sprite_normal = sprite(20, 10.0f, 10.0f);
            } else if (auto* g = w.as<Gauge>()) {
                g->sprite_foreground = sprite(21, 10.0f, 10.0f);
                g->sprite_background = sprite(22, 10.0f, 10.0f);
            } else if (auto* s = w.as<Scrollbar>()) {
                // scroll_box may be dereferenced because the layout above gives its SCROLLBAR a
                // child element.
                s->scroll_box->sprite = sprite(23, 10.0f, 10.0f);
            } else if (auto* r = w.as<RadioButton>()) {
                r->sprite_normal = sprite(24, 10.0f, 10.0f);
            }
        }
        bool checked = false;
        std::string edited = "some text";
        std::int32_t selected = 0, tab = 1, radio = 0, scroll = 5, zselected = 0, cell = 0;
        std::int64_t calls = 0;
        std::optional<engine::Response> slot;
        d.bindings.checkbox = {{2, &checked}};
        d.bindings.text = {{5, &edited}};
        d.bindings.gauge = {{3, GaugeBinding{0.7f, "70 / 100"}}};
        d.bindings.label = {{1, "A caption long enough to be cut"}, {7, "Another caption long enough"}, {61, "x"}};
        // Fifty rows have text and all other indexes, negative ones included, give nullopt. Each
        // call is counted, so a draw that walks far beyond the visible rows shows up in the total.
        d.bindings.list = {{4, ListBinding{&selected, [&](std::int32_t i) -> std::optional<std::string> {
                                               ++calls;
                                               return i >= 0 && i < 50 ? std::optional<std::string>("row")
                                                                       : std::nullopt;
                                           }}}};
        d.bindings.tab = {{11, &tab}};
        d.bindings.radio = {{70, &radio}};
        // Scroll bindings are keyed by the list's id, not by the scroll bar's: 4 is the LISTBOX
        // and 12 the ZLISTBOX. Both share one variable, so scrolling either moves the other.
        d.bindings.scroll = {{4, ScrollBinding{&scroll, 0, 50, 10}}, {12, ScrollBinding{&scroll, 0, 50, 10}}};
        d.bindings.zlist = {{12, ZListBinding{&zselected, [&](engine::GuiContext&, std::int32_t, bool) {
                                                  ++calls;
                                                  return engine::Response{};
                                              }}}};
        d.bindings.table = {
            {10, TableBinding{&cell, [&](engine::GuiContext&, std::int32_t, std::int32_t, std::int32_t) {
                                  ++calls;
                                  return engine::Response{};
                              }}}};
        d.bindings.response = {{1, &slot}};
        d.frame();
        for (const engine::Vec2 p : {v(100.0f, 50.0f), v(101.0f, 51.0f), v(150.0f, 100.0f), v(0.0f, 0.0f)}) {
            d.click(p);
            // Press, move and release go into separate frames, so the move happens with the button
            // held and acts as a drag of 5 across and 40 down.
            d.frame({engine::GuiPointerButton{engine::MouseButton::Left, true}});
            d.frame({engine::GuiPointerMoved{p + v(5.0f, 40.0f)}});
            d.frame({engine::GuiPointerButton{engine::MouseButton::Left, false}});
            d.wheel(1.0f);
            d.wheel(-1.0f);
            d.frame({engine::GuiTextEvent{"abc"}});
        }
        // The total covers the frames so far in this pass. A loop that ran up to an extent of
        // 2147483647, even once, would go far past this bound.
        EXPECT_LT(calls, 1'000'000) << "row and cell drawing stays within what the area shows";

        // The same dialog in a window of the root's size.
        engine::Assets<Dialog> dialogs(std::make_shared<engine::detail::HandleAllocator>());
        UiResources ui;
        Dialog shared = d.dialog;
        // Reading leaves loaded false, so it is set here by hand before the dialog is stored as an
        // asset.
        shared.loaded = true;
        // The key has to equal the name given to DialogInstance below, since the window refers to
        // its dialog by that name.
        ui.dialog_files.emplace("DLGDAMAGED.XML", dialogs.add(std::move(shared)));
        for (const WindowPlacement placement : {WindowPlacement::centred(), WindowPlacement::toolkit(),
                                                WindowPlacement::anchored(v(1.0f, 1.0f), v(0.0f, 0.0f))}) {
            // Each placement gets a fresh window, so no state of the window object carries over
            // from the one before.
            DialogWindow window{"damaged", placement, DialogInstance("DLGDAMAGED.XML"), 1, engine::Color32::black()};
            bool open = true;
            // Even frames press and odd frames release, giving two clicks while the pointer creeps
            // from x = 400 to 403.
            for (int i = 0; i < 4; ++i) {
                d.gui.begin_frame(
                    engine::GuiFrameInput{v(800.0f, 600.0f),
                                          1.0f / 60.0f,
                                          {engine::GuiPointerMoved{v(400.0f + i, 300.0f)},
                                           engine::GuiPointerButton{engine::MouseButton::Left, i % 2 == 0}}});
                (void)window.show(d.gui, dialogs, ui, &open, d.bindings, [](engine::GuiContext&, DataBindings&) {});
                d.gui.end_frame();
            }
        }
    }
}

} // namespace
} // namespace vosk_client
