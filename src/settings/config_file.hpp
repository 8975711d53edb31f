#pragma once

// Reading and writing config.toml. Messages about the file go to standard output. A file that
// cannot be read or understood gives the defaults and is kept as "<path>.bak" before the first
// save replaces it. Saves go through a temporary file in the same folder that is renamed over
// the old one, so an interrupted save leaves the old file. The account password never goes into
// the file: `save_config` hands it to the credential store and `load_config` takes it from there
// when the file has none.
//
// Thread-safety: `load_config` and `save_config` may run on any thread, one at a time per
// `SettingsStorage`; the file itself is not locked against other processes.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "src/credentials/password_keeper.hpp"
#include "src/settings/config.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

// What loading and saving keep between calls: the password keeper, and which settings files
// failed to load and still await their backup.
class SettingsStorage {
public:
    explicit SettingsStorage(std::unique_ptr<CredentialStore> credentials) : passwords_(std::move(credentials)) {}

    [[nodiscard]] PasswordKeeper& passwords() noexcept { return passwords_; }

private:
    friend Config load_config(const std::filesystem::path& path, SettingsStorage& storage);
    friend void save_config(const Config& config, const std::filesystem::path& path, SettingsStorage& storage);

    PasswordKeeper passwords_;
    std::set<std::filesystem::path> unreadable_files_;
};

// The settings at `path`, or the defaults when the file is missing or broken. Never fails.
[[nodiscard]] Config load_config(const std::filesystem::path& path, SettingsStorage& storage);

// Writes the whole record to `path` and hands the password to the credential store. A failure is
// printed; the record is never changed.
void save_config(const Config& config, const std::filesystem::path& path, SettingsStorage& storage);

// The settings from the text of a settings file; for the reader's tests and fuzzing.
[[nodiscard]] vosk_core::Result<Config> parse_config(std::string_view text);

// The text `save_config` writes.
[[nodiscard]] vosk_core::Result<std::string> format_config(const Config& config);

// The path as text, with what is not valid UTF-8 replaced, for messages.
[[nodiscard]] std::string display_path(const std::filesystem::path& path);

} // namespace vosk_client
