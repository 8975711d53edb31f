#pragma once

// A compile-time check for the lists that name a record's fields one by one (debug text,
// reflection): a field added to the record and left out of such a list stops the build.

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vosk_core {

namespace record_fields_detail {

// Stands for any field's value in a brace initialiser.
struct AnyField {
    template <class T>
    operator T&() const;
};

template <class T, std::size_t... I>
consteval bool brace_initialisable(std::index_sequence<I...>) {
    return requires {
        T{(void(I), AnyField{})...};
    };
}

} // namespace record_fields_detail

// Whether the aggregate `T` has `N` fields: it is brace-initialised from N values and not from
// N + 1. A base class counts as one field and a C array as one per element; a type with
// constructors is not checked. `Dependent` only defers the check to where a template uses it.
template <class T, std::size_t N, class... Dependent>
consteval bool has_field_count() {
    if constexpr (!std::is_aggregate_v<T>) {
        return true;
    } else {
        return record_fields_detail::brace_initialisable<T>(std::make_index_sequence<N>{}) &&
               !record_fields_detail::brace_initialisable<T>(std::make_index_sequence<N + 1>{});
    }
}

// The number of fields of the aggregate `T`, counted as has_field_count counts them (at most 64).
template <class T, std::size_t N = 0>
consteval std::size_t field_count() {
    static_assert(std::is_aggregate_v<T>, "only an aggregate's fields can be counted");
    if constexpr (N == 64 || !record_fields_detail::brace_initialisable<T>(std::make_index_sequence<N + 1>{})) {
        return N;
    } else {
        return field_count<T, N + 1>();
    }
}

// The number of names in "a, b, c", a macro's stringised arguments.
consteval std::size_t count_listed(std::string_view list) {
    if (list.find_first_not_of(" \n") == std::string_view::npos) {
        return 0;
    }
    std::size_t count = 1;
    for (const char c : list) {
        count += c == ',' ? 1 : 0;
    }
    return count;
}

} // namespace vosk_core
