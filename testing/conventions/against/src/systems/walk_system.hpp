#pragma once

namespace vosk_client {

void walk_system();

} // namespace vosk_client
