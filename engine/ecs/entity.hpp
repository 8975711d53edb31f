#pragma once

// Generational entity ids. An index is reused after a despawn with the next generation, so a kept
// id of a despawned entity never names the entity that reuses its slot: `world.contains(e)` is false
// for it and every accessor treats it as absent.

#include <compare>
#include <cstdint>
#include <functional>

#include <fmt/format.h>

namespace engine {

class Entity {
public:
    constexpr Entity() noexcept = default; // the placeholder: never live
    constexpr Entity(std::uint32_t index, std::uint32_t generation) noexcept : index_(index), generation_(generation) {}

    static constexpr Entity placeholder() noexcept { return Entity{}; }

    // The number shown to people: an entity is written as its index number.
    [[nodiscard]] constexpr std::uint32_t index() const noexcept { return index_; }
    [[nodiscard]] constexpr std::uint32_t generation() const noexcept { return generation_; }
    [[nodiscard]] constexpr std::uint64_t to_bits() const noexcept {
        return (std::uint64_t{generation_} << 32) | index_;
    }
    static constexpr Entity from_bits(std::uint64_t bits) noexcept {
        return Entity{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    }
    [[nodiscard]] constexpr bool is_placeholder() const noexcept { return index_ == UINT32_MAX; }

    constexpr auto operator<=>(const Entity&) const noexcept = default;

private:
    std::uint32_t index_ = UINT32_MAX;
    std::uint32_t generation_ = 0;
};

} // namespace engine

template <>
struct std::hash<engine::Entity> {
    std::size_t operator()(engine::Entity e) const noexcept { return std::hash<std::uint64_t>{}(e.to_bits()); }
};

// "5v2": index 5, generation 2.
template <>
struct fmt::formatter<engine::Entity> : fmt::formatter<std::string_view> {
    auto format(engine::Entity e, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "{}v{}", e.index(), e.generation());
    }
};
