// List boxes, z-list boxes and tables, in headless frames with scripted pointer and wheel input.

#include <gtest/gtest.h>

#include "src/tests/ui/widgets/dialog_test_support.hpp"

namespace vosk_client {
namespace {

using test::dialog_origin;
using test::DialogFrames;

using test::v;

// The tests find selected rows by this exact packed colour, so it must equal the colour in which
// the widgets draw a selection.
constexpr engine::Color32 highlight{255, 255, 128, 255};

// A list box 6 of EXTENT 4 at (20, 30), 150 wide, rows 14 high with 6 between them, over ten items
// "Item 0" … "Item 9" (only the last one is "Item 9!", so its glyph count tells it apart).
struct ListDialog : DialogFrames {
    ListDialog() {
        Listbox box;
        box.id = 6, box.x = 20.0f, box.y = 30.0f, box.width = 150.0f, box.height = 80.0f;
        // Rows follow each other at 14 + 6 = 20 points, so four of them fill the height of 80.
        // row_at() and rows_with() rely on this pitch.
        box.extent = 4, box.char_height = 14, box.line_space = 6;
        dialog.widgets = {Widget{box}};
        bindings.response = {{6, &response}};
    }
    void bind_items(std::int32_t count) {
        // The function captures this and the list keeps the address of selected, so the object
        // must not be copied or moved once items are bound.
        bindings.list = {{6, ListBinding{&selected, [this, count](std::int32_t i) -> std::optional<std::string> {
                                             // The index is recorded before the range check, so
                                             // asked also contains the request that was answered
                                             // with nothing.
                                             asked.push_back(i);
                                             if (i < 0 || i >= count) {
                                                 return std::nullopt;
                                             }
                                             return "Item " + std::to_string(i);
                                         }}}};
    }
    [[nodiscard]] engine::Vec2 row_at(int row) const {
        // This aims 7 points down, the middle of a 14-point row, and 5 points in from the left
        // edge; row 1 is hit at (45 − 20 = 25, 57) relative to the dialog.
        return dialog_origin + v(25.0f, 30.0f + 20.0f * float(row) + 7.0f);
    }
    // The rows (by their top) in which glyphs of the colour were drawn.
    [[nodiscard]] std::vector<int> rows_with(engine::Color32 colour) const {
        std::vector<int> rows;
        for (const test::Quad& q : glyphs(colour)) {
            // The centre of a glyph decides its row: a centre at y = 57 gives (57 − 30) / 20 =
            // 1.35, so row 1.
            const int row = static_cast<int>((q.rect.center().y - dialog_origin.y - 30.0f) / 20.0f);
            // Comparing with the last entry is enough to drop repeats because the glyphs of a row
            // are drawn together, one row after another.
            if (rows.empty() || rows.back() != row) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    std::int32_t selected = -1;
    std::vector<std::int32_t> asked;
    std::optional<engine::Response> response;
};

TEST(ListboxDraw, scrolled_rows_show_the_items_from_the_first_visible_one_with_the_selection_highlighted) {
    ListDialog f;
    f.bind_items(10);
    std::int32_t first = 6;
    // The scroll range is bound under the list box's own ID, and its value is the index of the
    // first visible item.
    f.bindings.scroll = {{6, ScrollBinding{&first, 0, 10, 4}}};
    f.selected = 8;
    f.frame();
    EXPECT_EQ(f.asked, (std::vector<std::int32_t>{6, 7, 8, 9})) << "the item index, not the row number";
    // Items 6, 7 and 9 are white. Item 8 sits in row 2, which is missing here because it is drawn
    // in the highlight colour instead.
    EXPECT_EQ(f.rows_with(engine::Color32::white()), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(f.rows_with(highlight), std::vector<int>{2});
    // The label has six characters, but the space leaves no quad.
    EXPECT_EQ(f.glyphs(highlight).size(), 5u) << "\"Item 8\"";
    EXPECT_FALSE(f.response) << "no row clicked: no response";

    // Row 1 shows item 6 + 1 = 7, so the selection has to be the item index and not the row.
    f.click(f.row_at(1));
    EXPECT_EQ(f.selected, 7);
    ASSERT_TRUE(f.response);
    EXPECT_TRUE(f.response->clicked);
    f.asked.clear();
    f.frame();
    EXPECT_EQ(f.rows_with(highlight), std::vector<int>{1});
}

TEST(ListboxDraw, rows_stop_at_the_limit_at_the_first_missing_item_and_without_a_binding) {
    // A missing scroll_end means that no scroll range is bound, so the list starts at item 0 and
    // is limited by its extent of 4 and by the items.
    struct Case {
        std::int32_t items;
        std::optional<std::int32_t> scroll_end;
        std::vector<std::int32_t> asked;
    };
    // The limits are tried one at a time: two items end the list at the third request, ten items
    // are cut off by the extent, and a range end of 3 stops before item 3 is requested.
    const std::vector<Case> cases{
        {2, std::nullopt, {0, 1, 2}}, // the source runs out: two rows
        {10, std::nullopt, {0, 1, 2, 3}},
        {10, 3, {0, 1, 2}}, // the scroll binding's end
    };
    for (const Case& c : cases) {
        ListDialog f;
        f.bind_items(c.items);
        std::int32_t first = 0;
        if (c.scroll_end) {
            f.bindings.scroll = {{6, ScrollBinding{&first, 0, *c.scroll_end, 4}}};
        }
        f.frame();
        EXPECT_EQ(f.asked, c.asked) << c.items;
        // Nothing is selected, so all rows are white. With two items three are requested but two
        // drawn, hence the smaller of both numbers.
        EXPECT_EQ(f.rows_with(engine::Color32::white()).size(),
                  std::min<std::size_t>(c.asked.size(), std::size_t(c.items)));
    }
    ListDialog unbound;
    unbound.frame();
    EXPECT_TRUE(unbound.glyphs(engine::Color32::white()).empty());
    ListDialog no_rows;
    no_rows.bind_items(10);
    // An extent of 0 must stop the list before it requests even the first item.
    no_rows.dialog.widgets[0].as<Listbox>()->extent = 0;
    no_rows.frame();
    EXPECT_TRUE(no_rows.asked.empty());
}

// A z-list box 12 of EXTENT 5 at (10, 10), 200 × 100, whose rows are 18-point clickable strips.
struct ZListDialog : DialogFrames {
    ZListDialog() {
        ZListbox box;
        box.id = 12, box.x = 10.0f, box.y = 10.0f, box.width = 200.0f, box.height = 100.0f, box.extent = 5;
        dialog.widgets = {Widget{box}};
        // The row function draws at the cursor the box has set and returns the response of its
        // strip, from which the box learns that the row was clicked.
        bindings.zlist = {
            {12, ZListBinding{&selected, [this](engine::GuiContext& row_gui, std::int32_t i, bool is_selected) {
                                  // The index and the selected flag are noted exactly as the box
                                  // passed them.
                                  rows.emplace_back(i, is_selected);
                                  const ImVec2 at = ImGui::GetCursorScreenPos();
                                  const engine::Rect rect =
                                      engine::Rect::from_min_size(v(at.x, at.y), v(150.0f, 18.0f));
                                  tops.push_back(rect.min.y - dialog_origin.y);
                                  return engine::reserve(row_gui, "row", rect, engine::Sense::Click);
                              }}}};
    }
    void frame_rows(std::vector<engine::GuiEvent> events = {}) {
        // The records are emptied first so that they describe one frame; plain frame() and
        // move_to() add to them instead.
        rows.clear();
        tops.clear();
        frame(std::move(events));
    }
    std::int32_t selected = 4;
    std::vector<std::pair<std::int32_t, bool>> rows;
    std::vector<float> tops;
};

TEST(ZListboxDraw, rows_run_from_the_scroll_value_to_the_range_end_one_below_the_other) {
    ZListDialog f;
    std::int32_t first = 3;
    // Rows start at 3 and stop before the range end of 6, so three are drawn although the extent
    // is 5.
    f.bindings.scroll = {{12, ScrollBinding{&first, 0, 6, 5}}};
    f.bindings.visible = {{12, false}}; // a z-list box is always drawn
    f.frame_rows();
    EXPECT_EQ(f.rows, (std::vector<std::pair<std::int32_t, bool>>{{3, false}, {4, true}, {5, false}}));
    // The box adds no gap: the 18-point strips follow directly at 10, 28 and 46.
    EXPECT_EQ(f.tops, (std::vector<float>{10.0f, 28.0f, 46.0f}));

    f.bindings.scroll.clear();
    // Row 2 covers 46 to 64, and the pointer goes to 51. Press and release are sent through
    // frame_rows() so that the final count belongs to the release frame alone.
    f.move_to(dialog_origin + v(20.0f, 10.0f + 18.0f * 2 + 5.0f));
    f.frame_rows({engine::GuiPointerButton{engine::MouseButton::Left, true}});
    f.frame_rows({engine::GuiPointerButton{engine::MouseButton::Left, false}});
    EXPECT_EQ(f.selected, 2);
    EXPECT_EQ(f.rows.size(), 5u) << "without a scroll binding: EXTENT rows from 0";
}

TEST(ZListboxDraw, the_wheel_over_the_box_scrolls_by_one_row) {
    ZListDialog f;
    std::int32_t first = 3;
    f.bindings.scroll = {{12, ScrollBinding{&first, 0, 20, 5}}};
    f.move_to(dialog_origin + v(100.0f, 50.0f));
    // The box spans 10 to 210 by 10 to 110, so (100, 50) is inside it. A downward scroll of four
    // notches still counts as one row.
    f.wheel(-4.0f);
    EXPECT_EQ(first, 4);
    f.wheel(2.0f);
    EXPECT_EQ(first, 3);
    // At x = 300 the pointer is past the right edge of the box.
    f.move_to(dialog_origin + v(300.0f, 50.0f));
    f.wheel(2.0f);
    EXPECT_EQ(first, 3) << "outside the box";
}

TEST(TableDraw, the_cell_function_gets_each_cell_row_by_row_and_a_click_selects_its_index) {
    DialogFrames f;
    Table table;
    table.id = 20, table.x = 10.0f, table.y = 10.0f, table.width = 200.0f, table.height = 100.0f;
    table.extent = 2, table.column_count = 3, table.cell_width = 30.0f, table.cell_height = 20.0f;
    table.col_margin = 5.0f, table.row_margin = 4.0f;
    f.dialog.widgets = {Widget{table}};
    std::int32_t selected = -1;
    std::vector<std::array<std::int32_t, 3>> calls;
    std::vector<engine::Vec2> corners;
    f.bindings.table = {
        {20, TableBinding{
                 &selected, [&](engine::GuiContext& gui, std::int32_t index, std::int32_t column, std::int32_t row) {
                     // The index counts cells row by row: row × 3 + column, so column 2 of row 1
                     // is 5.
                     calls.push_back({index, column, row});
                     const ImVec2 at = ImGui::GetCursorScreenPos();
                     corners.push_back(v(at.x, at.y) - dialog_origin);
                     return engine::reserve(gui, "cell", engine::Rect::from_min_size(v(at.x, at.y), v(25.0f, 10.0f)),
                                            engine::Sense::Click);
                 }}}};
    f.frame();
    EXPECT_EQ(calls, (std::vector<std::array<std::int32_t, 3>>{
                         {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {4, 1, 1}, {5, 2, 1}}));
    // Column 1 begins at 10 + 30 + 5 = 45. For the last cell, two such steps give x = 80 and one
    // row step of 20 + 4 gives y = 34.
    EXPECT_EQ(corners[1], v(45.0f, 10.0f)) << "columns CELLWIDTH + COLMARGIN apart";
    EXPECT_EQ(corners[5], v(80.0f, 34.0f)) << "rows at least CELLHEIGHT + ROWMARGIN apart";
    // The cell function reserved 25 × 10 points at (80, 34), so (85, 38) hits the last cell, index
    // 5.
    f.click(dialog_origin + v(85.0f, 38.0f));
    EXPECT_EQ(selected, 5);

    // No binding: nothing to call; no rows or no columns: no calls.
    for (auto [extent, columns] : {std::pair{0, 3}, std::pair{2, 0}, std::pair{-1, 3}}) {
        f.dialog.widgets[0].as<Table>()->extent = extent;
        f.dialog.widgets[0].as<Table>()->column_count = columns;
        // The click above ran three more frames that added to the record, so it is emptied before
        // each count.
        calls.clear();
        f.frame();
        EXPECT_TRUE(calls.empty()) << extent << " × " << columns;
    }
    // A layout's huge counts: only the cells that start inside the 200 × 100 table are drawn.
    f.dialog.widgets[0].as<Table>()->extent = 2'000'000'000;
    f.dialog.widgets[0].as<Table>()->column_count = 2'000'000'000;
    calls.clear();
    f.frame();
    // The positions are relative to the table: 5 rows start below 100 and 6 columns below 200.
    // Visiting all the cells in the layout instead would not finish in any useful time.
    EXPECT_EQ(calls.size(), 5u * 6u) << "rows 24 apart from 0 to 96, columns 35 apart from 0 to 175";
    // Without a binding and hidden: empty rows and nothing, under the sanitizers.
    f.bindings.table.clear();
    f.frame();
    // The table is now hidden as well as unbound, and drawing it must still be harmless.
    f.bindings.visible = {{20, false}};
    f.frame();
}

TEST(TableDraw, huge_counts_in_a_huge_or_infinite_table_draw_only_the_cells_the_area_shows) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y, width, height;
        std::size_t cells;
    };
    // The area shows 400 × 300 points: columns 35 apart from 0 to 385, rows 24 apart from 0 to 288.
    const std::vector<Case> cases{
        {0.0f, 0.0f, 1e30f, 1e30f, 12u * 13u},
        {0.0f, 0.0f, inf, inf, 12u * 13u},
        {200.0f, 0.0f, inf, 50.0f, 6u * 3u},
        {inf, 0.0f, inf, inf, 0u},
        {-inf, 0.0f, inf, inf, 0u},
        {-1e30f, 0.0f, inf, inf, 1u * 13u}, // too far out for a pitch of 35 to move the columns
        {0.0f, -1e30f, inf, inf, 12u * 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.width << " × " << c.height);
        DialogFrames f;
        Table table;
        // The position and size come from the case, while the counts and the pitch stay the same,
        // so the differences in cells come from geometry alone.
        table.id = 20, table.x = c.x, table.y = c.y, table.width = c.width, table.height = c.height;
        table.extent = 2'000'000'000, table.column_count = 2'000'000'000;
        table.cell_width = 30.0f, table.cell_height = 20.0f, table.col_margin = 5.0f, table.row_margin = 4.0f;
        f.dialog.widgets = {Widget{table}};
        std::size_t calls = 0;
        // No selection is bound, and the cells reserve nothing and return an empty response. The
        // number of calls therefore depends on the table's own pitch and not on what a cell takes
        // up.
        f.bindings.table = {
            {20, TableBinding{nullptr, [&](engine::GuiContext&, std::int32_t, std::int32_t, std::int32_t) {
                                  ++calls;
                                  return engine::Response{};
                              }}}};
        f.frame();
        // For x = 200 and height 50 the columns start at 200 to 375, which is 6, and the rows at
        // 0, 24 and 48, which is 3. An infinite position leaves no cell to draw.
        EXPECT_EQ(calls, c.cells);
    }
}

} // namespace
} // namespace vosk_client
