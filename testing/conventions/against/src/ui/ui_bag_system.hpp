#pragma once

namespace vosk_client {

struct UiBagState {};

} // namespace vosk_client
