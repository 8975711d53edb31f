#pragma once

// Compile-time type identity: the type's name as the compiler spells it, and a 64-bit FNV-1a hash of
// that name. The hash is stable across runs and builds of one compiler; worlds map it to dense ids
// (`TypeIdMap`), so nothing here is global or mutable.

#include <cstdint>
#include <string_view>

namespace engine {

namespace detail {

template <class T>
constexpr std::string_view raw_type_name() noexcept {
    return __PRETTY_FUNCTION__;
}

} // namespace detail

// "vosk_client::Position", "int", "std::vector<float>". GCC's spelling; not meant for display to players.
template <class T>
constexpr std::string_view type_name() noexcept {
    constexpr std::string_view raw = detail::raw_type_name<T>();
    constexpr std::string_view marker = "[with T = ";
    constexpr std::size_t start = raw.find(marker) + marker.size();
    constexpr std::size_t semicolon = raw.find(';', start);
    constexpr std::size_t end = semicolon == std::string_view::npos ? raw.rfind(']') : semicolon;
    return raw.substr(start, end - start);
}

constexpr std::uint64_t fnv1a_64(std::string_view text) noexcept {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A variable template forces compile-time evaluation, so no lookup ever hashes a name at run time.
template <class T>
inline constexpr std::uint64_t type_hash_v = fnv1a_64(type_name<T>());

template <class T>
constexpr std::uint64_t type_hash() noexcept {
    return type_hash_v<T>;
}

} // namespace engine
