#include "src/settings/config_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "src/settings/config_decode.hpp"
#include "src/settings/config_encode.hpp"
#include "src/toml/toml_emit.hpp"
#include "src/toml/toml_parse.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-file-readers/src/mapped_file.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_client {
namespace {

using vosk_core::Result;

void print_line(std::string_view line) {
    fmt::print(stdout, "{}\n", line);
    std::fflush(stdout);
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string errno_text(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The whole file, or the system's error text. Only a regular file is read: a folder or a FIFO at
// the path fails like a missing file, without waiting on the FIFO.
Result<std::string> read_file(const std::filesystem::path& path) {
    VOSK_TRY(const std::vector<std::uint8_t> bytes, vosk_file_readers::read_regular_file(path));
    return std::string(bytes.begin(), bytes.end());
}

// Writes `text` to a temporary file beside `path`, flushes it to disk and renames it over `path`.
Result<void> replace_file(const std::filesystem::path& path, std::string_view text) {
    std::error_code ec;
    // Write through a link to the file it names, so the link stays.
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, ec)) {
        target = std::filesystem::weakly_canonical(path, ec);
        if (ec) {
            return std::unexpected(vosk_core::Error(ec.message()));
        }
    }
    std::string temp = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return std::unexpected(vosk_core::Error(errno_text(errno)));
    }
    struct stat old {};
    ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    auto fail = [&](int error) -> Result<void> {
        ::close(fd);
        ::unlink(temp.c_str());
        return std::unexpected(vosk_core::Error(errno_text(error)));
    };
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        return fail(errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return std::unexpected(vosk_core::Error(errno_text(error)));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return std::unexpected(vosk_core::Error(errno_text(error)));
    }
    // Make the rename itself durable.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

// Copies the file that failed to load to "<path>.bak". False when it could not be kept.
bool keep_backup(const std::filesystem::path& path) {
    std::filesystem::path backup = path;
    backup += ".bak";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return true; // Missing, gone since, or never a file: nothing to lose.
    }
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        print_line(fmt::format("Failed to keep a copy of the unreadable configuration {} at {} with error: {}",
                               display_path(path), display_path(backup), ec.message()));
        return false;
    }
    print_line(fmt::format("Kept a copy of the unreadable configuration at {}", display_path(backup)));
    return true;
}

// The parser's description with every text it quotes left out: what it rejected may be a
// hand-written password. The position stays, and says where to look.
std::string without_quoted_text(std::string_view description) {
    std::string out;
    std::size_t from = 0;
    while (from < description.size()) {
        const std::size_t open = description.find('\'', from);
        const std::size_t close = open == std::string_view::npos ? open : description.find('\'', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        out += description.substr(from, open - from);
        out += "'...'";
        from = close + 1;
    }
    out += description.substr(std::min(from, description.size()));
    return out;
}

} // namespace

std::string display_path(const std::filesystem::path& path) {
    return vosk_file_readers::decode_utf8(bytes_of(path.native()));
}

Result<Config> parse_config(std::string_view text) {
    if (!vosk_file_readers::is_valid_utf8(bytes_of(text))) {
        return std::unexpected(vosk_core::Error("stream did not contain valid UTF-8"));
    }
    auto document = parse_toml(text);
    if (!document) {
        TomlParseError error = std::move(document.error());
        error.description = without_quoted_text(error.description);
        return std::unexpected(vosk_core::Error(fmt::format("{}", error)));
    }
    return decode_config(*document);
}

Result<std::string> format_config(const Config& config) {
    VOSK_TRY(const TomlTable document, encode_config(config));
    return emit_toml(document);
}

Config load_config(const std::filesystem::path& path, SettingsStorage& storage) {
    Config config;
    auto text = read_file(path);
    auto loaded = text ? parse_config(*text) : Result<Config>(std::unexpected(text.error()));
    std::error_code ec;
    if (!text && std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) {
        // The first run: nothing has been saved yet, and the first save creates the file.
        print_line(fmt::format("No configuration at {} yet, using the defaults", display_path(path)));
    } else if (loaded) {
        print_line(fmt::format("Read configuration from {}", display_path(path)));
        config = std::move(*loaded);
    } else {
        print_line(
            fmt::format("Failed to load configuration from {} with error: {}", display_path(path), loaded.error()));
        storage.unreadable_files_.insert(path);
    }
    if (config.account.password.empty()) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(vosk_core::limits::credential_lookup_wait);
        config.account.password = storage.passwords().lookup(wait).value_or(std::string());
    }
    return config;
}

void save_config(const Config& config, const std::filesystem::path& path, SettingsStorage& storage) {
    auto text = format_config(config);
    if (!text) {
        print_line(fmt::format("Failed to serialize configuration with error: {}", text.error()));
        return;
    }
    storage.passwords().request_store(config.account.password);
    if (storage.unreadable_files_.contains(path)) {
        if (!keep_backup(path)) {
            return;
        }
        storage.unreadable_files_.erase(path);
    }
    if (auto written = replace_file(path, *text); !written) {
        print_line(
            fmt::format("Failed to write configuration from {} with error: {}", display_path(path), written.error()));
    }
}

} // namespace vosk_client
