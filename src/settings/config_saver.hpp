#pragma once

// Writes the settings back to their file (and the password to the credential store), for the
// windows that change a setting. Inserted by the executable around its settings storage; without
// it, changed settings live only for the run.

#include <functional>
#include <optional>
#include <string>

#include "src/settings/config.hpp"

namespace vosk_client {

struct ConfigSaver {
    std::function<void(const Config&)> save;
    // What the user is to be told after a save that could not keep everything (the password
    // without a secret service), once a run; then none. Saves end on another thread, so it is
    // asked every frame (`settings_notice_system`). Empty when the storage has no notices.
    std::function<std::optional<std::string>()> take_notice = {};
};

} // namespace vosk_client
