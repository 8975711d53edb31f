/*
 * Pins down how DataBindings answers lookups by widget id, with each kind of binding kept in its
 * own list of id and value pairs. The tests fill those lists directly and then ask through the
 * getters, which give flags, optionals or pointers to what was bound. Data also flows outwards:
 * set_response stores into a slot owned by the caller, and emit_sound passes an id on to an event
 * sender. The bound variables are locals of each test, so they have to outlive the calls that
 * reach them through the bindings.
 */
#include "src/ui/widgets/data_bindings.hpp"

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

TEST(DataBindings, the_first_entry_of_an_id_wins_and_missing_entries_take_their_defaults) {
    bool checked_a = true;
    bool checked_b = false;
    std::string text_a = "a";
    std::int32_t tab_a = 1;
    std::int32_t tab_b = 2;
    DataBindings bindings;
    // Id 1 is listed twice with opposite values, so a lookup that took the last entry would return
    // true and fail. Id 99, asked for below, is in none of the lists.
    bindings.visible = {{1, false}, {1, true}, {2, true}};
    bindings.enabled = {{1, false}, {1, true}};
    bindings.checkbox = {{3, &checked_a}, {3, &checked_b}};
    bindings.text = {{4, &text_a}};
    bindings.label = {{5, "first"}, {5, "second"}};
    bindings.tab = {{6, &tab_a}, {6, &tab_b}};
    bindings.radio = {{7, &tab_b}};
    bindings.gauge = {{8, GaugeBinding{0.25f, "1/4"}}};

    EXPECT_FALSE(bindings.get_visible(1));
    EXPECT_TRUE(bindings.get_visible(2));
    EXPECT_TRUE(bindings.get_visible(99)) << "no entry: visible";
    EXPECT_FALSE(bindings.get_enabled(1));
    EXPECT_TRUE(bindings.get_enabled(99)) << "no entry: enabled";
    EXPECT_EQ(bindings.get_checkbox(3), &checked_a);
    EXPECT_EQ(bindings.get_checkbox(99), nullptr);
    EXPECT_EQ(bindings.get_text(4), &text_a);
    EXPECT_EQ(bindings.get_text(99), nullptr);
    EXPECT_EQ(bindings.get_label(5), "first");
    EXPECT_EQ(bindings.get_label(99), std::nullopt);
    EXPECT_EQ(bindings.get_tab(6), &tab_a);
    EXPECT_EQ(bindings.get_radio(7), &tab_b);
    EXPECT_EQ(bindings.get_radio(6), nullptr) << "each kind has its own list";
    EXPECT_EQ(bindings.get_gauge(8)->value, 0.25f);
    EXPECT_EQ(bindings.get_gauge(99), nullptr);
    // These lists were left empty, so the lookup has to give null even though id 1 has visible and
    // enabled entries.
    EXPECT_EQ(bindings.get_scroll(1), nullptr);
    EXPECT_EQ(bindings.get_list(1), nullptr);
    EXPECT_EQ(bindings.get_table(1), nullptr);
}

TEST(DataBindings, list_zlist_scroll_and_table_entries_give_their_values_and_functions) {
    std::int32_t selected_row = 4;
    std::int32_t scroll = 2;
    std::int32_t cell = -1;
    DataBindings bindings;
    // Rows 0 and 1 have text and row 2 onwards gives nullopt, so the closure itself tells where
    // the rows stop.
    bindings.list = {{1, ListBinding{&selected_row, [](std::int32_t row) -> std::optional<std::string> {
                                         return row < 2 ? std::optional(fmt::format("row {}", row)) : std::nullopt;
                                     }}}};
    bindings.zlist = {{2, ZListBinding{&selected_row, {}}}};
    bindings.scroll = {{3, ScrollBinding{&scroll, 0, 10, 4}}};
    bindings.table = {{4, TableBinding{&cell, {}}}};

    const ListBinding* list = bindings.get_list(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->row_text(1), "row 1");
    EXPECT_EQ(list->row_text(2), std::nullopt);
    *list->selected = 0;
    EXPECT_EQ(selected_row, 0) << "the selected index is the window's own variable";
    // The z-list entry points at the same selected_row, so the 0 just written through the list
    // binding is read back here instead of the initial 4.
    EXPECT_EQ(bindings.get_zlist_selected_index(2), 0);
    EXPECT_EQ(bindings.get_zlist_selected_index(1), std::nullopt) << "no z-list entry for the id";
    const ScrollBinding* s = bindings.get_scroll(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s->value, 2);
    EXPECT_EQ(s->end, 10);
    EXPECT_EQ(s->extent, 4);
    EXPECT_EQ(bindings.get_table(4)->selected, &cell);
}

TEST(DataBindings, a_response_replaces_its_slot_or_is_dropped_without_one) {
    std::optional<engine::Response> slot;
    std::optional<engine::Response> shadowed;
    DataBindings bindings;
    bindings.response = {{1, &slot}, {1, &shadowed}};
    engine::Response first;
    first.clicked = true;
    first.rect = engine::Rect{{1.0f, 2.0f}, {3.0f, 4.0f}};
    bindings.set_response(1, first);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->clicked);
    engine::Response second;
    second.hovered = true;
    // The second response leaves clicked at its default, so a true surviving from the first one
    // would reveal a merge.
    bindings.set_response(1, second);
    EXPECT_FALSE(slot->clicked) << "replaced, never merged";
    EXPECT_TRUE(slot->hovered);
    EXPECT_FALSE(shadowed);
    bindings.set_response(2, first); // no slot: dropped without a trace
    EXPECT_TRUE(slot->hovered);
}

TEST(DataBindings, emit_sound_sends_only_with_a_sender) {
    engine::Events<UiSoundEvent> events;
    std::uint64_t cursor = 0;
    const engine::EventIn<UiSoundEvent> reader(&events, &cursor);
    // This one gets no sender, so the call has to do nothing and return normally.
    DataBindings silent;
    silent.emit_sound(5);
    DataBindings bindings;
    bindings.sound = engine::EventOut<UiSoundEvent>(&events);
    bindings.emit_sound(17);
    std::vector<std::uint16_t> sent;
    for (const UiSoundEvent& e : reader.read()) {
        sent.push_back(e.id);
    }
    // The cursor started at 0, so the reader sees whatever was sent since the beginning.
    EXPECT_EQ(sent, std::vector<std::uint16_t>{17});
}

} // namespace
} // namespace vosk_client
