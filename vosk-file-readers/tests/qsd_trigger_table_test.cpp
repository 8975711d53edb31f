/*
 * Exercises a table of triggers that is looked up by name but iterated in the order the names
 * first came in. One helper builds small triggers, the other flattens the iteration order into a
 * vector, because table equality ignores order and so can't check it. The tests go from
 * replacement and absence, through growth, to merging and comparison.
 */
#include "vosk-file-readers/src/qsd_trigger_table.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vosk_file_readers::qsd::QsdTrigger;
using vosk_file_readers::qsd::QsdTriggerTable;

// The two middle members stay empty, so triggers built here differ just in name and next trigger.
// Without a second argument the next name is absent, not an empty string.
QsdTrigger named(std::string name, std::optional<std::string> next = std::nullopt) {
    return QsdTrigger{std::move(name), {}, {}, std::move(next)};
}

std::vector<std::string> names_in_order(const QsdTriggerTable& table) {
    std::vector<std::string> names;
    for (const QsdTrigger& trigger : table) {
        names.push_back(trigger.name);
    }
    return names;
}

TEST(QsdTriggerTable, a_name_given_again_replaces_its_trigger_where_it_stands) {
    QsdTriggerTable table;
    EXPECT_EQ(table.find("a"), nullptr) << "an empty table finds nothing";
    table.insert_or_assign(named("a"));
    table.insert_or_assign(named("b"));
    // Giving "a" again after "b" tells replacement in place from erasing and appending: both leave
    // two entries, but the second would iterate as b, a.
    table.insert_or_assign(named("a", "b"));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(names_in_order(table), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table.at("a").next_trigger_name, "b");
    EXPECT_TRUE(table.contains("b"));
    EXPECT_FALSE(table.contains("A")) << "names are case-sensitive";
    EXPECT_FALSE(table.contains("")) << "the empty name is a name like any other";
    EXPECT_THROW((void)table.at("c"), std::out_of_range);
}

// Names of every length the hash takes apart (short, four to seven, eight and more), many times the
// first table size, so that the slots are rebuilt from the kept hashes several times.
TEST(QsdTriggerTable, finds_every_name_after_growing) {
    QsdTriggerTable table;
    std::vector<std::string> names = {"", "x", "ab", "abc"};
    for (int i = 0; i < 300; ++i) {
        names.push_back("t" + std::to_string(i));
        names.push_back("quest-trigger-" + std::to_string(i));
    }
    for (const std::string& name : names) {
        // The next name is derived from the trigger's own name, so a lookup that lands on another
        // entry shows up in the value too.
        table.insert_or_assign(named(name, name + "-next"));
    }
    ASSERT_EQ(table.size(), names.size());
    for (const std::string& name : names) {
        const QsdTrigger* found = table.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->name, name);
        EXPECT_EQ(found->next_trigger_name, name + "-next");
    }
    // The loop stops at 299, so this name is absent although it shares its length and first 14
    // bytes with stored ones.
    EXPECT_EQ(table.find("quest-trigger-300"), nullptr);
    EXPECT_EQ(names_in_order(table), names);
}

TEST(QsdTriggerTable, merge_lets_the_later_table_win_and_keeps_first_places) {
    // The result must not depend on whether the receiving table had room set aside beforehand.
    for (const bool reserved : {false, true}) {
        QsdTriggerTable earlier;
        if (reserved) {
            earlier.reserve(64);
        }
        QsdTriggerTable later;
        later.insert_or_assign(named("b", "later"));
        later.insert_or_assign(named("c"));
        if (!reserved) {
            // Into an empty table the whole table moves over.
            QsdTriggerTable empty;
            // A copy is merged, so that `later` keeps its entries for the comparison and for the
            // merge below.
            empty.merge(QsdTriggerTable(later));
            EXPECT_EQ(empty, later);
        }
        earlier.insert_or_assign(named("a"));
        earlier.insert_or_assign(named("b", "earlier"));
        earlier.merge(std::move(later));
        EXPECT_TRUE(later.empty()); // NOLINT(bugprone-use-after-move): merge leaves it empty
        EXPECT_EQ(names_in_order(earlier), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(earlier.at("b").next_trigger_name, "later");
        EXPECT_EQ(earlier.at("c").name, "c");
    }
}

TEST(QsdTriggerTable, tables_are_equal_by_content_in_any_order) {
    QsdTriggerTable forward;
    QsdTriggerTable backward;
    forward.insert_or_assign(named("a"));
    forward.insert_or_assign(named("b", "a"));
    backward.insert_or_assign(named("b", "a"));
    backward.insert_or_assign(named("a"));
    EXPECT_EQ(forward, backward);
    // Both tables still hold two names here, so the difference has to be found in the trigger
    // itself.
    backward.insert_or_assign(named("b"));
    EXPECT_NE(forward, backward) << "b's next trigger differs";
    forward.insert_or_assign(named("c"));
    EXPECT_NE(forward, backward) << "sizes differ";
}

} // namespace
