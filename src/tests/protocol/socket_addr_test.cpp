/*
 * Tests how resolve_socket_addr turns a host text and a port into one endpoint. A fake resolver
 * with a fixed answer takes the place of the name service, so nothing depends on the network, and
 * its call count shows whether the text was taken as a number or looked up. The .invalid names are
 * reserved and do not resolve in the real DNS.
 */
#include "src/protocol/socket_addr.hpp"

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

using asio::ip::make_address;
using asio::ip::tcp;

// A name service that answers from a table and counts the questions.
struct FakeResolver {
    std::expected<std::vector<tcp::endpoint>, std::string> answer;
    int calls = 0;

    HostResolver resolver() {
        // Captures this, so the FakeResolver must outlive the resolver made from it. The host and
        // port are ignored.
        return [this](const std::string&, std::uint16_t) {
            ++calls;
            return answer;
        };
    }
};

TEST(ResolveSocketAddr, numeric_addresses_are_taken_without_the_resolver) {
    FakeResolver names{std::unexpected(std::string("must not be asked"))};
    struct Case {
        std::string ip;
        tcp::endpoint expected;
    };
    // An IPv6 address counts as numeric in square brackets; the brackets are dropped from the
    // endpoint.
    const Case cases[] = {
        {"127.0.0.1", {make_address("127.0.0.1"), 29000}},
        {"[::1]", {make_address("::1"), 29000}},
        {"[2001:db8::5]", {make_address("2001:db8::5"), 29000}},
    };
    for (const auto& c : cases) {
        auto address = resolve_socket_addr(c.ip, 29000, names.resolver());
        ASSERT_TRUE(address) << c.ip;
        EXPECT_EQ(*address, c.expected) << c.ip;
    }
    EXPECT_EQ(names.calls, 0);
}

TEST(ResolveSocketAddr, host_names_prefer_the_first_ipv4_address_else_the_first_address) {
    const tcp::endpoint v6a(make_address("2001:db8::1"), 29000);
    const tcp::endpoint v6b(make_address("2001:db8::2"), 29000);
    const tcp::endpoint v4a(make_address("192.0.2.1"), 29000);
    const tcp::endpoint v4b(make_address("192.0.2.2"), 29000);
    struct Case {
        std::vector<tcp::endpoint> answer;
        tcp::endpoint expected;
    };
    // Two IPv6 answers give the first, v6a. With v6a, v4a, v4b the first IPv4 one wins over the
    // earlier IPv6 one, giving v4a.
    const Case cases[] = {
        {{v6a, v6b}, v6a},
        {{v6a, v4a, v4b}, v4a},
        {{v4b, v6a}, v4b},
    };
    for (const auto& c : cases) {
        FakeResolver names{c.answer};
        auto address = resolve_socket_addr("login.example.invalid", 29000, names.resolver());
        ASSERT_TRUE(address);
        EXPECT_EQ(*address, c.expected);
        EXPECT_EQ(names.calls, 1);
    }
}

TEST(ResolveSocketAddr, resolver_failures_and_empty_answers_name_host_and_port) {
    FakeResolver failing{std::unexpected(std::string("Host not found"))};
    auto failed = resolve_socket_addr("nowhere.example.invalid", 29000, failing.resolver());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().full_text(), "DNS resolution failed for nowhere.example.invalid:29000: Host not found");

    // A lookup that succeeds with an empty list is an error as well, with its own text.
    FakeResolver empty{std::vector<tcp::endpoint>{}};
    auto none = resolve_socket_addr("empty.example.invalid", 4000, empty.resolver());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().full_text(), "No socket addresses resolved for empty.example.invalid:4000");
}

// Without brackets the text ::1 is treated as a host name, so the resolver is asked once.
TEST(ResolveSocketAddr, an_unbracketed_ipv6_text_goes_to_the_resolver) {
    FakeResolver names{std::vector<tcp::endpoint>{{make_address("::1"), 7}}};
    auto address = resolve_socket_addr("::1", 7, names.resolver());
    ASSERT_TRUE(address);
    EXPECT_EQ(names.calls, 1);
}

} // namespace
} // namespace vosk_client
