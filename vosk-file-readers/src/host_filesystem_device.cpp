#include "vosk-file-readers/src/host_filesystem_device.hpp"

#include <vector>

#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/src/mapped_file.hpp"

namespace vosk_file_readers {
namespace {

constexpr std::string_view log_target = "vosk_file_readers::host_filesystem_device";

// Splits the data path into the components to look up; none when the path would leave the root.
std::optional<std::vector<std::string_view>> safe_components(std::string_view text) {
    if (text.empty() || text.front() == '/' || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view component = text.substr(start, end - start);
        if (component == "..") {
            return std::nullopt;
        }
        // A drive prefix such as "C:" as the first component.
        if (components.empty() && start == 0 && component.size() == 2 && component[1] == ':') {
            return std::nullopt;
        }
        if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    if (components.empty()) {
        return std::nullopt;
    }
    return components;
}

// A data path that names `root/text` on the host as it stands: relative, without an empty, "."
// or ".." component, a drive prefix or a NUL.
bool is_plain_relative(std::string_view text) {
    if (text.empty() || text.front() == '/' || text.back() == '/' || text.find('\0') != std::string_view::npos) {
        return false;
    }
    for (std::size_t start = 0;;) {
        const std::size_t slash = text.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? text.size() : slash;
        const std::string_view component = text.substr(start, end - start);
        if (component.empty() || component == "." || component == ".." ||
            (start == 0 && component.size() == 2 && component[1] == ':')) {
            return false;
        }
        if (end == text.size()) {
            return true;
        }
        start = end + 1;
    }
}

bool host_has(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::status(path, ec));
}

} // namespace

std::optional<std::string> HostFilesystemDevice::find_entry(const std::filesystem::path& folder,
                                                            std::string_view component) const {
    std::lock_guard lock(cache_mutex_);
    auto it = listings_.find(folder.native());
    if (it == listings_.end()) {
        Listing listing;
        std::error_code ec;
        // An empty root means the working folder, which has to be listed as ".".
        const std::filesystem::path listed = folder.empty() ? std::filesystem::path(".") : folder;
        for (std::filesystem::directory_iterator entry(listed, ec), end; !ec && entry != end; entry.increment(ec)) {
            std::string name = entry->path().filename().string();
            std::string upper = to_upper_case(name);
            auto [slot, inserted] = listing.try_emplace(upper, name);
            if (!inserted) {
                // Several names differ only in case: the smallest in byte order wins.
                vosk_core::logger(log_target)
                    .warn("Several files in {} match {}; using the first by name", folder.string(), upper);
                if (name < slot->second) {
                    slot->second = name;
                }
            }
        }
        it = listings_.emplace(folder.native(), std::move(listing)).first;
    }
    auto found = it->second.find(component);
    if (found == it->second.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::filesystem::path> HostFilesystemDevice::resolve_path(const VfsPath& path) const {
    auto components = safe_components(path.text());
    if (!components) {
        return std::nullopt;
    }
    std::filesystem::path host = root_;
    for (std::string_view component : *components) {
        std::filesystem::path exact = host / std::filesystem::path(std::string(component));
        if (host_has(exact)) {
            host = std::move(exact);
            continue;
        }
        auto name = find_entry(host, component);
        if (!name) {
            return std::nullopt;
        }
        host /= *name;
    }
    if (!host_has(host)) {
        return std::nullopt;
    }
    return host;
}

vosk_core::Result<VfsFile> HostFilesystemDevice::open_file(const VfsPath& path) const {
    // Most paths name a file as it is spelt on the host: opening it at once saves looking at every
    // folder on the way, and its host path is put together as one text rather than component by
    // component. Otherwise the path is looked up folder by folder, ignoring case.
    const std::string_view text = path.text();
    if (is_plain_relative(text)) {
        const std::string& root = root_.native();
        std::string exact;
        exact.reserve(root.size() + 1 + text.size());
        exact += root;
        if (!exact.empty() && exact.back() != '/') {
            exact += '/';
        }
        exact += text;
        if (auto bytes = read_regular_file(exact.c_str())) {
            return VfsFile(std::move(*bytes));
        }
    } else if (auto components = safe_components(text)) {
        std::filesystem::path exact = root_;
        for (std::string_view component : *components) {
            exact /= component;
        }
        if (auto bytes = read_regular_file(exact)) {
            return VfsFile(std::move(*bytes));
        }
    }
    auto host = resolve_path(path);
    if (!host) {
        return std::unexpected(VfsError::file_not_found(path));
    }
    // Whatever goes wrong on the host (a folder, a FIFO, no access, an I/O error) is "not here", so
    // that the filesystem asks the next device.
    auto bytes = read_regular_file(*host);
    if (!bytes) {
        return std::unexpected(VfsError::file_not_found(path));
    }
    return VfsFile(std::move(*bytes));
}

} // namespace vosk_file_readers
