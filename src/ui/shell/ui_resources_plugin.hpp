#pragma once

// Dialog layouts and UI resources (a subsystem plugin of the client assembly): the dialog and
// executable-cursor assets with their loaders, the catalogue's per-frame systems, the dialogs'
// sprites, drag and drop, the requested cursor and the UI sounds. The catalogue itself is loaded by
// the edition's start-up system the assembly chooses. Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct UiResourcesPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
