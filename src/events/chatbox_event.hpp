#pragma once

// One chat-box line. A plain event value that owns its texts; readers never change it.

#include <optional>
#include <string>
#include <variant>

namespace vosk_client {

struct ChatboxEvent {
    struct Say {
        std::string name;
        std::string text;
        friend bool operator==(const Say&, const Say&) = default;
    };
    struct Shout {
        std::string name;
        std::string text;
        friend bool operator==(const Shout&, const Shout&) = default;
    };
    struct Whisper {
        std::string name;
        std::string text;
        friend bool operator==(const Whisper&, const Whisper&) = default;
    };
    // Without a sender the line is the text alone.
    struct Announce {
        std::optional<std::string> name;
        std::string text;
        friend bool operator==(const Announce&, const Announce&) = default;
    };
    struct System {
        std::string text;
        friend bool operator==(const System&, const System&) = default;
    };
    struct Quest {
        std::string text;
        friend bool operator==(const Quest&, const Quest&) = default;
    };

    std::variant<Say, Shout, Whisper, Announce, System, Quest> value;
    friend bool operator==(const ChatboxEvent&, const ChatboxEvent&) = default;
};

} // namespace vosk_client
