/*
 * Gives ServerMessage its special members, comparison and printing. Copying, moving, comparing and
 * printing work by index: by_part takes the alternative's index and calls the lambda with a Part,
 * and that part's function does the work. A new alternative therefore has to be covered by the
 * parts too.
 */
#include "vosk-game-common/src/messages/server_message.hpp"

#include <new>

#include "vosk-game-common/src/messages/server_message_parts.hpp"

namespace vosk_game_common {

namespace parts = server_message_parts;

namespace {

// A valueless message (an alternative's constructor threw while it was replaced) has nothing to
// copy, move or print; std::visit reports it the same way.
const parts::Value& checked(const parts::Value& value) {
    if (value.valueless_by_exception()) {
        throw std::bad_variant_access();
    }
    return value;
}

parts::Value copy_value(const parts::Value& value) {
    return parts::by_part(checked(value).index(), [&]<std::size_t Part>() { return parts::copy_part<Part>(value); });
}

parts::Value move_value(parts::Value&& value) {
    return parts::by_part(checked(value).index(),
                          [&]<std::size_t Part>() { return parts::move_part<Part>(std::move(value)); });
}

} // namespace

// Starts as the first alternative, a ConnectionRequestSuccess with packet_sequence_id 0.
ServerMessage::ServerMessage() = default;
ServerMessage::~ServerMessage() = default;

ServerMessage::ServerMessage(const ServerMessage& other) : value(copy_value(other.value)) {}

ServerMessage::ServerMessage(ServerMessage&& other) noexcept : value(move_value(std::move(other.value))) {}

ServerMessage& ServerMessage::operator=(const ServerMessage& other) {
    if (this != &other) {
        // The copy is made before this message is touched, so a copy that throws leaves the old
        // value in place.
        ServerMessage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Replaces the whole message through the members above, so that this unit compiles no
// alternative's assignment.
ServerMessage& ServerMessage::operator=(ServerMessage&& other) noexcept {
    // Without this test, a self-move would destroy the value it is about to move from.
    if (this != &other) {
        this->~ServerMessage();
        ::new (static_cast<void*>(this)) ServerMessage(std::move(other));
    }
    return *this;
}

bool operator==(const ServerMessage& a, const ServerMessage& b) {
    if (a.value.index() != b.value.index()) {
        return false;
    }
    // Both indexes match by now, so testing a alone covers b as well; two valueless messages are
    // equal.
    if (a.value.valueless_by_exception()) {
        return true;
    }
    return parts::by_part(a.value.index(),
                          [&]<std::size_t Part>() { return parts::equal_part<Part>(a.value, b.value); });
}

} // namespace vosk_game_common

fmt::format_context::iterator
fmt::formatter<vosk_game_common::ServerMessage>::format(const vosk_game_common::ServerMessage& message,
                                                        fmt::format_context& ctx) const {
    namespace parts = vosk_game_common::server_message_parts;
    // A valueless message throws here, before by_part is given an index that belongs to no
    // alternative.
    return parts::by_part(vosk_game_common::checked(message.value).index(),
                          [&]<std::size_t Part>() { return parts::format_part<Part>(message.value, ctx); });
}
