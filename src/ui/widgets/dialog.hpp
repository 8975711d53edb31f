#pragma once

// Stand-in: one loaded dialog layout. Only its open and close sound ids (SHOWSID and HIDESID, 0 for
// none) are in place; the layout loader fills the rest.

#include <cstdint>

namespace vosk_client {

struct Dialog {
    std::uint16_t show_sid = 0;
    std::uint16_t hide_sid = 0;
};

} // namespace vosk_client
