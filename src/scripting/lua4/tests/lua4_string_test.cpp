// Interned strings, shared between threads, and the globals table keyed by them.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "src/scripting/lua4/lua4_string.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"

namespace vosk_client::lua4 {
namespace {

TEST(Lua4String, equal_texts_are_one_object_while_referenced) {
    const Lua4String a("interned text");
    const Lua4String b(std::string("interned") + " text");
    EXPECT_EQ(a.identity(), b.identity());
    EXPECT_EQ(a.view(), "interned text");
    EXPECT_FALSE(a == Lua4String("interned text!"));
    EXPECT_EQ(Lua4String::find("interned text").identity(), a.identity());
    EXPECT_FALSE(Lua4String::find("never made here").has_text());
    EXPECT_EQ(Lua4Value::string("interned text"), Lua4Value::string(a.str()));
    { const Lua4String gone("text that goes"); }
    EXPECT_FALSE(Lua4String::find("text that goes").has_text());
    Lua4String moved("moved text");
    const Lua4String target = std::move(moved);
    EXPECT_FALSE(moved.has_text()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.view(), "");
    EXPECT_EQ(target.view(), "moved text");
}

// The intern table hashes a sample of at most about 32 characters of a long text: texts that differ
// only between the sampled ones share a hash and must still be told apart, and each must leave the
// table when its last handle goes, whichever of the two goes first.
TEST(Lua4String, long_texts_that_differ_between_sampled_characters_stay_apart) {
    std::string first(1000, 'x');
    std::string second = first;
    second[500] = 'y';
    std::string third = first;
    third[501] = 'z';
    {
        const Lua4String a(first);
        std::optional<Lua4String> b(std::in_place, second);
        const Lua4String c(third);
        EXPECT_FALSE(a == *b);
        EXPECT_FALSE(*b == c);
        EXPECT_EQ(b->view(), second);
        EXPECT_EQ(Lua4String(second).identity(), b->identity());
        EXPECT_EQ(Lua4String::find(third).identity(), c.identity());
        b.reset();
        EXPECT_FALSE(Lua4String::find(second).has_text());
        EXPECT_EQ(Lua4String::find(first).identity(), a.identity());
        EXPECT_EQ(Lua4String::find(third).identity(), c.identity());
    }
    EXPECT_FALSE(Lua4String::find(first).has_text());
    EXPECT_FALSE(Lua4String::find(third).has_text());
}

// Released objects are kept and reused for new texts, as a concatenation in a loop makes them.
TEST(Lua4String, a_reused_object_carries_only_its_new_text) {
    std::optional<Lua4String> text(std::in_place, "step 0");
    for (int step = 1; step <= 40; ++step) {
        const std::string next = fmt::format("step {}{}", step, std::string(static_cast<std::size_t>(step) * 9, '.'));
        const std::string previous(text->view());
        text.emplace(next);
        EXPECT_EQ(text->view(), next);
        EXPECT_FALSE(Lua4String::find(previous).has_text()) << previous;
        EXPECT_EQ(Lua4String::find(next).identity(), text->identity());
        EXPECT_EQ(Lua4String(next), *text);
    }
    const Lua4String pinned = Lua4String::pinned("reused then pinned");
    { const Lua4String copy = pinned; }
    EXPECT_EQ(Lua4String::find("reused then pinned").identity(), pinned.identity());
}

TEST(Lua4String, pinned_texts_outlive_their_handles) {
    {
        const Lua4String counted("counted, then pinned");
        const Lua4String pinned = Lua4String::pinned("counted, then pinned");
        EXPECT_EQ(pinned.identity(), counted.identity());
        const Lua4String copy = pinned;
        EXPECT_EQ(copy.identity(), counted.identity());
        const Lua4String only_pinned = Lua4String::pinned("pinned only");
    }
    EXPECT_TRUE(Lua4String::find("counted, then pinned").has_text());
    EXPECT_TRUE(Lua4String::find("pinned only").has_text());
}

// Threads making, copying, pinning and dropping the same few texts: every handle of a text is the
// one object while any is alive, and no object is freed while in use (the sanitizer build checks).
TEST(Lua4String, threads_share_one_object_per_text) {
    const std::vector<std::string> texts = {"shared a", "shared b", "shared c", "shared d"};
    const Lua4String kept("shared a");
    std::vector<std::thread> threads;
    std::atomic<int> mismatches = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5000; ++i) {
                const std::string& text = texts[static_cast<std::size_t>(i + t) % texts.size()];
                const Lua4String made(text);
                Lua4String copy = made;
                const Lua4String again = (i % 97 == 0) ? Lua4String::pinned(text) : Lua4String(text);
                if (again.identity() != made.identity() || copy.view() != text) {
                    ++mismatches;
                }
                copy = Lua4String(texts[static_cast<std::size_t>(i) % texts.size()]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(Lua4String("shared a").identity(), kept.identity());
}

TEST(Lua4Globals, keep_every_global_as_the_table_grows) {
    Lua4VM vm;
    for (int i = 0; i < 200; ++i) {
        vm.set_global(fmt::format("g{}", i), Lua4Value::number(i));
    }
    vm.set_global("g7", Lua4Value::string("seven"));
    for (int i = 0; i < 200; ++i) {
        const Lua4Value* value = vm.get_global(fmt::format("g{}", i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, i == 7 ? Lua4Value::string("seven") : Lua4Value::number(i)) << i;
    }
    EXPECT_EQ(vm.get_global("g200"), nullptr);
}

} // namespace
} // namespace vosk_client::lua4
