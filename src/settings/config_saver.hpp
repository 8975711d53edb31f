#pragma once

// Writes the settings back to their file (and the password to the credential store), for the
// windows that change a setting. Inserted by the executable around its settings storage; without
// it, changed settings live only for the run.

#include <functional>

#include "src/settings/config.hpp"

namespace vosk_client {

struct ConfigSaver {
    std::function<void(const Config&)> save;
};

} // namespace vosk_client
