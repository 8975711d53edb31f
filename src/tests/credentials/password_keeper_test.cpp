/*
 * Checks that a password is saved, found, replaced and cleared through a keeper that sits in front
 * of a credential store. Tests hand a request to the keeper, wait until it is idle, and then look
 * at an in-memory store directly. Failures don't reach the caller of a request. They show up as a
 * notice that can be taken once and as a log warning.
 */
#include "src/credentials/password_keeper.hpp"

#include <gtest/gtest.h>

#include "src/credentials/memory_store.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

// The keeper owns the store and the raw pointer only borrows it, so store must not be used once
// keeper is gone.
struct Keeper {
    MemoryStore* store;
    std::unique_ptr<PasswordKeeper> keeper;
};

Keeper make_keeper() {
    auto store = std::make_unique<MemoryStore>();
    // The pointer is taken before the move, which leaves the local unique_ptr empty.
    MemoryStore* raw = store.get();
    return {raw, std::make_unique<PasswordKeeper>(std::move(store))};
}

constexpr std::chrono::milliseconds wait{5000};

TEST(PasswordKeeper, stores_looks_up_and_clears) {
    auto [store, keeper] = make_keeper();
    EXPECT_EQ(keeper->lookup(wait), std::nullopt);
    keeper->request_store("first");
    keeper->wait_idle();
    EXPECT_EQ(store->entry(), "first");
    EXPECT_EQ(keeper->lookup(wait), "first");
    // An empty password means clear: the entry is removed, not saved as an empty string.
    keeper->request_store("");
    keeper->wait_idle();
    EXPECT_EQ(store->entry(), std::nullopt);
}

TEST(PasswordKeeper, the_latest_request_wins_and_repeats_are_not_written) {
    auto [store, keeper] = make_keeper();
    for (int i = 0; i < 100; ++i) {
        keeper->request_store(fmt::format("password-{}", i));
    }
    keeper->wait_idle();
    EXPECT_EQ(store->entry(), "password-99");
    // The count is taken after the burst and compared with itself later, so the test doesn't
    // depend on how many of the 100 requests were written.
    const std::size_t writes = store->writes();
    keeper->request_store("password-99");
    keeper->wait_idle();
    EXPECT_EQ(store->writes(), writes);
}

// Forwards to a store that outlives the keeper.
class SharedStore final : public CredentialStore {
public:
    explicit SharedStore(std::shared_ptr<MemoryStore> store) : store_(std::move(store)) {}
    vosk_core::Result<std::optional<std::string>> lookup() override { return store_->lookup(); }
    vosk_core::Result<void> store(std::string_view password) override { return store_->store(password); }
    vosk_core::Result<void> clear() override { return store_->clear(); }

private:
    // Shared ownership lets the test read the store after the keeper has destroyed this wrapper.
    std::shared_ptr<MemoryStore> store_;
};

TEST(PasswordKeeper, pending_writes_finish_before_destruction) {
    auto store = std::make_shared<MemoryStore>();
    auto keeper = std::make_unique<PasswordKeeper>(std::make_unique<SharedStore>(store));
    keeper->request_store("last");
    // There is no wait_idle before this, so the destructor itself has to finish the pending write.
    keeper.reset();
    EXPECT_EQ(store->entry(), "last");
}

TEST(PasswordKeeper, an_unreachable_store_is_reported_once_without_the_secret) {
    auto [store, keeper] = make_keeper();
    store->set_available(false);
    vosk_core::LogCapture capture;
    keeper->request_store("do-not-log-me");
    keeper->wait_idle();
    // A second failure with another password must add neither a notice nor a warning. This text
    // begins with the first password, so one search below covers both.
    keeper->request_store("do-not-log-me-either");
    keeper->wait_idle();
    EXPECT_EQ(keeper->take_notice(), std::string(password_not_saved_notice));
    EXPECT_EQ(keeper->take_notice(), std::nullopt);
    EXPECT_EQ(capture.count("The password could not be saved", spdlog::level::warn), 1u);
    EXPECT_EQ(capture.count("do-not-log-me"), 0u);
    EXPECT_EQ(store->entry(), std::nullopt);
}

TEST(NoCredentialStore, every_call_fails_with_its_reason) {
    NoCredentialStore none("no session bus");
    EXPECT_EQ(none.lookup().error().message(), "no session bus");
    EXPECT_FALSE(none.store("x").has_value());
    EXPECT_FALSE(none.clear().has_value());
    // With a store that always fails, lookup gives an empty result and a save request leaves a
    // notice, so the caller needs no special case.
    PasswordKeeper keeper(std::make_unique<NoCredentialStore>("no session bus"));
    EXPECT_EQ(keeper.lookup(wait), std::nullopt);
    keeper.request_store("typed");
    keeper.wait_idle();
    EXPECT_TRUE(keeper.take_notice().has_value());
}

} // namespace
} // namespace vosk_client
