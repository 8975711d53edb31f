#pragma once

// Stand-in: shows the modal number-input dialog; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct NumberInputDialogEvent {};

} // namespace vosk_client
