#pragma once

// Run the system function of a zone event object, by its name. A plain event value.

#include <string>

namespace vosk_client {

struct SystemFuncEvent {
    std::string name;
    friend bool operator==(const SystemFuncEvent&, const SystemFuncEvent&) = default;
};

} // namespace vosk_client
