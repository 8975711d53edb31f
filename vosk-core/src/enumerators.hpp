#pragma once

// Compile-time facts about an enumeration's enumerators, for the tables that go with it: a table of
// names (or of codes, texts, …) indexed by a contiguous enumeration is checked against the
// enumeration itself, so that an enumerator added and forgotten in a table stops the build.
// Relies on GCC's `__PRETTY_FUNCTION__` text, which spells a value that is an enumerator by its
// name and any other value as a cast.

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vosk_core {

namespace enumerators_detail {

template <auto V>
consteval std::string_view value_text() {
    const std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "V = ";
    const std::size_t start = signature.find(key) + key.size();
    const std::size_t end = signature.find_first_of(";]", start);
    return signature.substr(start, end - start);
}

} // namespace enumerators_detail

// The identifier of enumerator `V`, or an empty view where `V` is a value no enumerator names.
template <auto V>
requires std::is_enum_v<decltype(V)>
consteval std::string_view enumerator_name() {
    const std::string_view text = enumerators_detail::value_text<V>();
    if (text.starts_with('(')) {
        return {};
    }
    const std::size_t scope = text.rfind("::");
    return scope == std::string_view::npos ? text : text.substr(scope + 2);
}

// Whether the `N` entries of `names` are, in order, the identifiers of the enumerators with the
// values 0 … N-1, and the value N is no enumerator: an enumerator added to a contiguous enumeration
// and not to its table fails this.
template <class E, std::size_t N, class Names>
requires std::is_enum_v<E>
consteval bool names_every_enumerator(const Names& names) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::size(names) == N && ((std::string_view(names[I]) == enumerator_name<static_cast<E>(I)>()) && ...) &&
               enumerator_name<static_cast<E>(N)>().empty();
    }
    (std::make_index_sequence<N>{});
}

// Whether the value N is no enumerator of `E` while N-1 is: a table of N entries indexed by the
// contiguous `E` then covers it.
template <class E, std::size_t N>
requires std::is_enum_v<E>
consteval bool has_enumerator_count() {
    return N > 0 && !enumerator_name<static_cast<E>(N - 1)>().empty() && enumerator_name<static_cast<E>(N)>().empty();
}

} // namespace vosk_core
