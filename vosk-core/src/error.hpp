#pragma once

#include <any>
#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

namespace vosk_core {

// A typed error that can travel inside an `Error`: anything with a text form.
template <class E>
concept TypedError =
    std::copy_constructible<E> && fmt::is_formattable<E>::value && !std::is_convertible_v<E, std::string_view>;

// An error value: a message, an optional cause, and optionally the typed error it was made from.
// Context is added by wrapping: `err.context("Failed to read {}")` gives a new error whose cause is
// the old one. Copies share the cause chain, which is immutable.
class Error {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}

    // Wraps a typed error (for example `ReadError` or `VfsError`) so that callers can recover it
    // with `as<E>()`; the message is the typed error's text.
    template <TypedError E>
    requires(!std::same_as<std::remove_cvref_t<E>, Error>)
        Error(E typed) // NOLINT(google-explicit-constructor): typed errors convert where an Error is expected
        : message_(fmt::format("{}", typed)), typed_(std::move(typed)) {}

    // A new error with `message` on top and this error as its cause.
    [[nodiscard]] Error context(std::string message) const&;
    [[nodiscard]] Error context(std::string message) &&;

    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    [[nodiscard]] const Error* cause() const noexcept { return cause_.get(); }

    // The typed error this error itself was made from, or null. Causes are not searched.
    template <class E>
    [[nodiscard]] const E* as() const noexcept {
        return std::any_cast<E>(&typed_);
    }

    // The first typed error of this kind along the cause chain, or null.
    template <class E>
    [[nodiscard]] const E* find() const noexcept {
        for (const Error* e = this; e != nullptr; e = e->cause()) {
            if (const E* found = e->as<E>()) {
                return found;
            }
        }
        return nullptr;
    }

    // The message followed by every cause: "Failed to read X: Unexpected end of file".
    [[nodiscard]] std::string full_text() const;

private:
    std::string message_;
    std::any typed_;
    std::shared_ptr<const Error> cause_;
};

} // namespace vosk_core

// `{}` prints the whole chain, which is what log lines want.
template <>
struct fmt::formatter<vosk_core::Error> : fmt::formatter<std::string_view> {
    auto format(const vosk_core::Error& error, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(error.full_text(), ctx);
    }
};
