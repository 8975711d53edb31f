#include "src/ui/widgets/widget.hpp"

#include <type_traits>

namespace vosk_client {

std::optional<std::int32_t> Widget::id() const noexcept {
    return std::visit(
        [](const auto& record) -> std::optional<std::int32_t> {
            using Kind = std::remove_cvref_t<decltype(record)>;
            if constexpr (std::is_same_v<Kind, Unknown>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<Kind, Skill>) {
                return static_cast<std::int32_t>(record.index + record.level); // wraps in 32 bits
            } else {
                return record.id;
            }
        },
        kind);
}

} // namespace vosk_client
