#pragma once

// The monadic helpers that GCC 12's std::expected lacks, and the early-return macros that readers
// use for every field.

#include <expected>
#include <string>
#include <type_traits>
#include <utility>

#include "vosk-core/src/error.hpp"

namespace vosk_core {

template <class T>
using Result = std::expected<T, Error>;

template <class T>
struct is_expected : std::false_type {};
template <class T, class E>
struct is_expected<std::expected<T, E>> : std::true_type {};

// `and_then(r, f)`: f(value) when r holds a value (f returns an expected with the same error type).
template <class T, class E, class F>
auto and_then(std::expected<T, E> r, F&& f) {
    using R = std::invoke_result_t<F, T&&>;
    static_assert(is_expected<R>::value, "and_then: the function must return a std::expected");
    if (!r) {
        return R(std::unexpect, std::move(r).error());
    }
    return std::forward<F>(f)(std::move(*r));
}

// `transform(r, f)`: wraps f(value) when r holds a value.
template <class T, class E, class F>
auto transform(std::expected<T, E> r, F&& f) -> std::expected<std::invoke_result_t<F, T&&>, E> {
    if (!r) {
        return std::unexpected(std::move(r).error());
    }
    if constexpr (std::is_void_v<std::invoke_result_t<F, T&&>>) {
        std::forward<F>(f)(std::move(*r));
        return {};
    } else {
        return std::forward<F>(f)(std::move(*r));
    }
}

// `transform_error(r, f)`: maps the error, keeps the value.
template <class T, class E, class F>
auto transform_error(std::expected<T, E> r, F&& f) -> std::expected<T, std::invoke_result_t<F, E&&>> {
    if (r) {
        if constexpr (std::is_void_v<T>) {
            return {};
        } else {
            return std::move(*r);
        }
    }
    return std::unexpected(std::forward<F>(f)(std::move(r).error()));
}

// `with_context(r, message)`: an error becomes an `Error` with `message` on top and the original
// error (typed or not) as its cause.
template <class T, class E>
Result<T> with_context(std::expected<T, E> r, std::string message) {
    if (r) {
        if constexpr (std::is_void_v<T>) {
            return {};
        } else {
            return std::move(*r);
        }
    }
    return std::unexpected(Error(std::move(r).error()).context(std::move(message)));
}

} // namespace vosk_core

#define VOSK_CONCAT_INNER(a, b) a##b
#define VOSK_CONCAT(a, b) VOSK_CONCAT_INNER(a, b)

// VOSK_TRY(auto value, expr): evaluates expr (a std::expected); on error returns it from the
// enclosing function (converted to its error type), else declares `value` from the result.
#define VOSK_TRY(decl, expr) VOSK_TRY_IMPL(VOSK_CONCAT(vosk_try_result_, __LINE__), decl, expr)
#define VOSK_TRY_IMPL(tmp, decl, expr)                                                                                 \
    auto tmp = (expr);                                                                                                 \
    if (!tmp) [[unlikely]] {                                                                                           \
        return std::unexpected(std::move(tmp).error());                                                                \
    }                                                                                                                  \
    decl = std::move(*tmp)

// VOSK_CHECK(expr): evaluates expr (a std::expected, possibly of void) and returns its error.
#define VOSK_CHECK(expr) VOSK_CHECK_IMPL(VOSK_CONCAT(vosk_check_result_, __LINE__), expr)
#define VOSK_CHECK_IMPL(tmp, expr)                                                                                     \
    if (auto tmp = (expr); !tmp) [[unlikely]] {                                                                        \
        return std::unexpected(std::move(tmp).error());                                                                \
    }
