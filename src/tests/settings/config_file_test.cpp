/*
 * Runs load_config and save_config against a fresh folder and an in-memory credential store, and
 * checks the returned Config, the text printed to standard output and what is left on disk.
 * Fixture tests go through load() and save(), which put the text captured during their latest call
 * into output_, so a check on the output has to come before the next load or save. One
 * SettingsStorage serves a whole test, because a save may depend on how the load before it went.
 * The last two tests need only the config types and no fixture.
 */
#include "src/settings/config_file.hpp"

#include <csignal>
#include <optional>

#include <sys/resource.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/credentials/memory_store.hpp"
#include "src/tests/app/test_folder.hpp"
#include "testing/files/host_fifo.hpp"

namespace vosk_client {
namespace {

using ::testing::HasSubstr;
using testing::make_test_folder;
using ::testing::Not;
using testing::read_text;
using testing::write_text;

// A memory credential store shared with the storage under test.
class ConfigFile : public ::testing::Test {
protected:
    ConfigFile() : folder_(make_test_folder()), path_(folder_ / "config.toml") {
        auto store = std::make_unique<MemoryStore>();
        // The raw pointer is taken before the unique_ptr is moved away. The storage owns the store
        // from then on, so store_ may be used only while storage_ lives.
        store_ = store.get();
        storage_ = std::make_unique<SettingsStorage>(std::move(store));
    }

    // Reads whatever path_ names at that moment, so a test can point path_ at another file first.
    Config load() {
        ::testing::internal::CaptureStdout();
        Config config = load_config(path_, *storage_);
        output_ = ::testing::internal::GetCapturedStdout();
        return config;
    }

    void save(const Config& config, const std::filesystem::path& path) {
        ::testing::internal::CaptureStdout();
        save_config(config, path, *storage_);
        // Tests look at store_ right after save(), so pending password work has to be finished by
        // then. Waiting inside the capture also puts anything printed by that work into output_.
        storage_->passwords().wait_idle();
        output_ = ::testing::internal::GetCapturedStdout();
    }
    void save(const Config& config) { save(config, path_); }

    // Has to stay declared before path_: members are initialised in declaration order, and path_
    // is built from folder_.
    std::filesystem::path folder_;
    std::filesystem::path path_;
    MemoryStore* store_ = nullptr;
    std::unique_ptr<SettingsStorage> storage_;
    std::string output_;
};

// The normal first run: a plain note, not a failure.
TEST_F(ConfigFile, missing_file_gives_defaults_and_creates_nothing) {
    EXPECT_EQ(load(), Config{});
    EXPECT_EQ(output_, "No configuration at " + path_.string() + " yet, using the defaults\n");
    EXPECT_FALSE(std::filesystem::exists(path_));
    // A missing file is not a broken one, so the first save after it has nothing to keep as a
    // copy.
    save(Config{});
    EXPECT_FALSE(std::filesystem::exists(folder_ / "config.toml.bak"));
}

// A folder named like the file, or a FIFO, is a file that cannot be read: one line and the
// defaults, never an exception or a wait for a writer.
TEST_F(ConfigFile, a_folder_or_a_fifo_at_the_path_gives_defaults) {
    std::filesystem::create_directory(path_);
    // Opening a FIFO for reading normally blocks until another process opens it for writing, so a
    // loader that simply opened the path would hang here.
    const vosk_testing_files::HostFifo fifo(folder_ / "fifo.toml");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {path_, "Is a directory"},
        {fifo.path(), "Not a regular file"},
    };
    for (const auto& [path, text] : cases) {
        path_ = path;
        // Filled from inside the callable, so it stays empty until load() has returned. The ASSERT
        // below ends the test before an empty optional could be dereferenced.
        std::optional<Config> config;
        ASSERT_TRUE(fifo.returns_in_time([&] { config.emplace(load()); })) << path;
        EXPECT_EQ(*config, Config{});
        EXPECT_EQ(output_, "Failed to load configuration from " + path.string() + " with error: " + text + "\n");
    }
    // Saving cannot replace the folder, and keeps no copy of it.
    path_ = folder_ / "config.toml";
    save(Config{});
    EXPECT_EQ(output_, "Failed to write configuration from " + path_.string() + " with error: Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "config.toml.bak"));
}

TEST_F(ConfigFile, empty_file_reads_as_defaults) {
    write_text(path_, "");
    EXPECT_EQ(load(), Config{});
    // An empty file still counts as read, so the message is not the first-run note about a missing
    // configuration.
    EXPECT_EQ(output_, "Read configuration from " + path_.string() + "\n");
}

TEST_F(ConfigFile, broken_file_gives_defaults_and_is_kept_before_the_first_save) {
    // The text is valid TOML, but 70000 is above 65535, the largest port number. One bad value
    // refuses the whole file, so the valid username is not taken over either.
    const std::string broken = "[server]\nport = 70000\n[account]\nusername = \"precious\"\n";
    write_text(path_, broken);
    Config config = load();
    EXPECT_EQ(config, Config{});
    EXPECT_THAT(output_, HasSubstr("Failed to load configuration from"));
    EXPECT_EQ(read_text(path_), broken) << "start-up never writes the file";

    config.server.port = 1234;
    save(config);
    // The copy holds the original text, so the username is still there although the save wrote a
    // record that started from defaults.
    EXPECT_EQ(read_text(folder_ / "config.toml.bak"), broken);
    EXPECT_THAT(output_, HasSubstr((folder_ / "config.toml.bak").string()));
    EXPECT_EQ(load().server.port, 1234);

    // Only the first save of the run keeps a copy.
    write_text(folder_ / "config.toml.bak", "older");
    // A second copy would overwrite "older" with the file saved above, which has port 1234, and
    // the user's original would be lost in the same way.
    save(config);
    EXPECT_EQ(read_text(folder_ / "config.toml.bak"), "older");
}

TEST_F(ConfigFile, save_replaces_the_file_through_a_temporary_one) {
    write_text(path_, "[server]\nport = 1\n");
    Config config;
    // Reading back must give exactly this record, so nothing of the old text may be merged into
    // the new file.
    config.sound.enabled = false;
    save(config);
    EXPECT_EQ(output_, "");
    EXPECT_EQ(load(), config);
    // Any other name fails the loop, so this also rules out a .bak copy: the replaced file was not
    // found broken by a load.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename(), "config.toml") << "no temporary file is left behind";
    }
}

// A settings file kept elsewhere and linked into place (a dotfiles folder): saving writes the
// file the link names and keeps the link.
TEST_F(ConfigFile, save_through_a_link_replaces_the_linked_file_and_keeps_the_link) {
    std::filesystem::create_directory(folder_ / "dotfiles");
    write_text(folder_ / "dotfiles" / "config.toml", "[server]\nport = 1\n");
    // A relative link target is resolved from the folder that holds the link, not from the working
    // folder, so path_ leads to dotfiles/config.toml inside folder_.
    std::filesystem::create_symlink(std::filesystem::path("dotfiles") / "config.toml", path_);
    Config config = load();
    EXPECT_EQ(config.server.port, 1);
    config.server.port = 2;
    save(config);
    EXPECT_EQ(output_, "");
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(load().server.port, 2);
    // Looks beside the linked file and not beside the link: a rename works only within one
    // filesystem, so a temporary file belongs in this folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "dotfiles")) {
        EXPECT_EQ(entry.path().filename(), "config.toml") << "no temporary file is left behind";
    }
}

// Lowers the largest file this process may write, as a disk that is nearly full would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Has to come before the limit is lowered. By default SIGXFSZ ends the process; when it is
        // ignored, the write that goes past the limit fails with "File too large" instead.
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without special rights.
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Restored last, in the reverse order of the constructor, so the low limit is never in
        // force together with the default action of the signal.
        std::signal(SIGXFSZ, previous_signal_);
    }
    // A copy would restore the limit and the signal handler a second time, possibly while the
    // first object still needs them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_signal_)(int) = nullptr;
};

TEST_F(ConfigFile, a_disk_that_fills_during_a_save_leaves_the_old_file_whole) {
    const std::string old = "[server]\nport = 1234\n";
    write_text(path_, old);
    Config config = load();
    config.account.username = std::string(8192, 'u');
    {
        // The limit covers the whole process, so it is kept to this one save. The username of 8192
        // characters pushes the new file past 1024 bytes, while the short error line stays below
        // it.
        const FileSizeLimit limit(1024);
        save(config);
    }
    EXPECT_EQ(output_, "Failed to write configuration from " + path_.string() + " with error: File too large\n");
    EXPECT_EQ(read_text(path_), old);
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename(), "config.toml") << "no temporary file is left behind";
    }
}

TEST_F(ConfigFile, save_into_a_missing_folder_fails_without_creating_it) {
    const auto path = folder_ / "missing" / "config.toml";
    save(Config{}, path);
    // Only the start of the line is compared; the reason after it is left open.
    EXPECT_THAT(output_, HasSubstr("Failed to write configuration from " + path.string() + " with error: "));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

TEST_F(ConfigFile, unserialisable_record_leaves_the_file_untouched) {
    write_text(path_, "[server]\nport = 1\n");
    Config config;
    // This is 18446744073709551615, while a TOML integer is a signed 64-bit number that ends at
    // 9223372036854775807, so the record has no valid text form.
    config.auto_login.server_id = ~std::uint64_t{0};
    save(config);
    EXPECT_THAT(output_, HasSubstr("Failed to serialize configuration with error: "));
    // Holds only if the record is turned into text before the file on disk is touched.
    EXPECT_EQ(read_text(path_), "[server]\nport = 1\n");
}

TEST_F(ConfigFile, password_goes_to_the_credential_store_and_never_into_the_file) {
    Config config;
    config.account.username = "user";
    config.account.password = "s3cret-password";
    save(config);
    EXPECT_THAT(read_text(path_), Not(HasSubstr("s3cret-password")));
    EXPECT_EQ(store_->entry(), "s3cret-password");

    const Config loaded = load();
    EXPECT_EQ(loaded.account.password, "s3cret-password");
    EXPECT_THAT(output_, Not(HasSubstr("s3cret-password")));

    config.account.password.clear();
    save(config);
    EXPECT_EQ(store_->entry(), std::nullopt) << "an empty password removes the entry";
}

TEST_F(ConfigFile, hand_written_password_is_used_and_moves_to_the_store_on_save) {
    // Both places hold a password here, and the one in the file has to win over the stored one.
    store_->set_entry("from-store");
    write_text(path_, "[account]\nusername = \"u\"\npassword = \"hand-written\"\n");
    const Config config = load();
    EXPECT_EQ(config.account.password, "hand-written");
    save(config);
    EXPECT_THAT(read_text(path_), Not(HasSubstr("hand-written")));
    EXPECT_EQ(store_->entry(), "hand-written");
}

TEST_F(ConfigFile, unreachable_store_keeps_the_password_nowhere_and_tells_once) {
    store_->set_available(false);
    Config config = load();
    EXPECT_EQ(config.account.password, "");
    config.account.password = "typed-in";
    save(config);
    EXPECT_THAT(read_text(path_), Not(HasSubstr("typed-in")));
    // Taking the notice also uses it up. The second save fails in the same way with another
    // password, and must not raise a new notice.
    EXPECT_EQ(storage_->passwords().take_notice(), std::string(password_not_saved_notice));
    config.account.password = "typed-again";
    save(config);
    EXPECT_EQ(storage_->passwords().take_notice(), std::nullopt);
}

TEST_F(ConfigFile, an_unread_entry_is_not_removed_by_an_empty_password) {
    store_->set_entry("kept");
    store_->set_available(false);
    // The password is empty here because the store could not be read, not because the user cleared
    // it. The save therefore must not treat it as a wish to delete the entry, even though the
    // store is reachable again.
    Config config = load();
    store_->set_available(true);
    save(config);
    EXPECT_EQ(store_->entry(), "kept");
}

TEST(ConfigInventorySlots, first_request_creates_the_default_layout_once) {
    Config config;
    auto& slots = config.get_inventory_slots("Name", vosk_game_common::InventoryPageType::Materials);
    ASSERT_EQ(slots.size(), 30u);
    EXPECT_EQ(slots[29], (InventorySlotReference{vosk_game_common::InventoryPageType::Materials, 29}));
    // The returned reference points into config, so this shortens the stored layout from 30 to 29
    // slots. A second request that built the default again would give 30.
    slots.pop_back();
    EXPECT_EQ(config.get_inventory_slots("Name", vosk_game_common::InventoryPageType::Materials).size(), 29u);
    EXPECT_EQ(config.character.size(), 1u);
    // This page is not the shortened one, yet it has its 30 slots: the first request for a
    // character fills in more than the page asked for.
    EXPECT_EQ(config.character.at("Name").slots[0].size(), 30u);
}

TEST(ConfigDebugText, account_hides_the_password) {
    const AccountConfig account{"name", "hunter2"};
    EXPECT_EQ(fmt::format("{}", account), "AccountConfig { username: \"name\", password: \"<redacted>\" }");
}

} // namespace
} // namespace vosk_client
