/*
 * Reads the widget id out of whichever record the variant holds.
 */
#include "src/ui/widgets/widget.hpp"

#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

std::optional<std::int32_t> Widget::id() const noexcept {
    using Id = std::optional<std::int32_t>;
    return std::visit(vosk_core::Overloaded{
                          [](const Unknown&) -> Id { return std::nullopt; },
                          [](const Skill& skill) -> Id {
                              // Different skills can share an id: index 10 with level 2 and index
                              // 11 with level 1 both give 12. Sums above 2147483647 come out
                              // negative.
                              return static_cast<std::int32_t>(skill.index + skill.level); // wraps in 32 bits
                          },
                          [](const auto& record) -> Id { return record.id; },
                      },
                      kind);
}

} // namespace vosk_client
