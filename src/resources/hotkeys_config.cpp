/*
 * Converts between keys and names through positions in `key_names`: a linear, exact search one
 * way, an index the other, with an empty name beyond the table.
 */
#include "src/resources/hotkeys_config.hpp"

#include <cstddef>

namespace vosk_client {

std::optional<Key> key_from_name(std::string_view name) noexcept {
    for (std::size_t i = 0; i < key_names.size(); ++i) {
        if (key_names[i] == name) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

std::string_view key_name(Key key) noexcept {
    const auto index = static_cast<std::size_t>(key);
    return index < key_names.size() ? key_names[index] : std::string_view{};
}

} // namespace vosk_client
