/*
 * Checks the error type that wraps a message or a typed value and grows a chain of causes through
 * context(). The tests read the chain back as text, recover a typed error from it, and confirm
 * that copies are not disturbed when one of them is extended.
 */
#include "vosk-core/src/error.hpp"

#include <gtest/gtest.h>

namespace {

struct DiskFull {
    int free_bytes = 0;
};

} // namespace

// Supplies the text that becomes the message of an Error made from DiskFull, so a value of 12
// reads "Disk full (12 bytes free)".
template <>
struct fmt::formatter<DiskFull> : fmt::formatter<std::string_view> {
    auto format(const DiskFull& e, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Disk full ({} bytes free)", e.free_bytes);
    }
};

namespace {

using vosk_core::Error;

TEST(Error, context_chain_prints_outermost_first) {
    Error inner("Unexpected end of file");
    // Each context() call puts a new message outside the earlier ones, so the last one added is
    // the first one printed.
    Error outer = inner.context("Failed to read 3DDATA/A.STB").context("Failed to load item database");

    EXPECT_EQ(outer.message(), "Failed to load item database");
    EXPECT_EQ(outer.full_text(), "Failed to load item database: Failed to read 3DDATA/A.STB: Unexpected end of file");
    EXPECT_EQ(fmt::format("{}", outer), outer.full_text());
    ASSERT_NE(outer.cause(), nullptr);
    EXPECT_EQ(outer.cause()->message(), "Failed to read 3DDATA/A.STB");
}

TEST(Error, typed_error_is_recovered_only_where_it_was_wrapped) {
    Error typed = DiskFull{12};
    EXPECT_EQ(typed.message(), "Disk full (12 bytes free)");
    ASSERT_NE(typed.as<DiskFull>(), nullptr);
    EXPECT_EQ(typed.as<DiskFull>()->free_bytes, 12);
    EXPECT_EQ(typed.as<int>(), nullptr);

    Error wrapped = typed.context("Failed to save");
    EXPECT_EQ(wrapped.as<DiskFull>(), nullptr) << "as<> looks at the outer error only";
    ASSERT_NE(wrapped.find<DiskFull>(), nullptr) << "find<> searches the cause chain";
    EXPECT_EQ(wrapped.find<DiskFull>()->free_bytes, 12);
}

TEST(Error, copies_share_an_unchanged_cause) {
    Error base("low");
    Error a = base.context("mid");
    Error b = a;
    // This consumes a, while b was copied from it and shares its cause; b must still read "mid:
    // low" afterwards.
    Error c = std::move(a).context("top");
    EXPECT_EQ(b.full_text(), "mid: low");
    EXPECT_EQ(c.full_text(), "top: mid: low");
}

} // namespace
