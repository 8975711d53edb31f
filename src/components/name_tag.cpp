/*
 * Converts between name tag types and their names through one table, where a name's index is its
 * enumerator's value.
 */
#include "src/components/name_tag.hpp"

#include <cstddef>

namespace vosk_client {

std::optional<NameTagType> name_tag_type_from_name(std::string_view name) noexcept {
    for (std::size_t i = 0; i < name_tag_type_names.size(); ++i) {
        if (name_tag_type_names[i] == name) {
            return static_cast<NameTagType>(i);
        }
    }
    return std::nullopt;
}

// Needs a declared enumerator, because its value indexes the table unchecked.
std::string_view name_tag_type_name(NameTagType type) noexcept {
    return name_tag_type_names[static_cast<std::size_t>(type)];
}

} // namespace vosk_client
