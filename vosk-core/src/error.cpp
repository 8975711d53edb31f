/*
 * Builds and prints chains of errors: each added context becomes a new outer error that owns the
 * earlier one as its cause, and the text is read from the outermost inwards.
 */
#include "vosk-core/src/error.hpp"

namespace vosk_core {

Error Error::context(std::string message) const& {
    Error outer(std::move(message));
    outer.cause_ = std::make_shared<const Error>(*this);
    return outer;
}

Error Error::context(std::string message) && {
    Error outer(std::move(message));
    // Moving carries the typed error and the deeper causes along without copying the message.
    outer.cause_ = std::make_shared<const Error>(std::move(*this));
    return outer;
}

std::string Error::full_text() const {
    std::string text = message_;
    for (const Error* e = cause(); e != nullptr; e = e->cause()) {
        text += ": ";
        text += e->message();
    }
    return text;
}

} // namespace vosk_core
