/*
 * Splits packed quest codes into their parts and refuses codes whose parts are out of range or
 * zero.
 */
#include "vosk-file-readers/src/qsd_types.hpp"

namespace vosk_file_readers {

vosk_core::Result<QsdVariableType> qsd_variable_type_from_code(std::uint16_t code) {
    const unsigned index = code >> 8;
    // 0x0200 gives index 2, Timer; 0x0201 fails on its low byte and 0x0700 on the range.
    if ((code & 0xFF) != 0 || index > static_cast<unsigned>(QsdVariableType::Union)) {
        return std::unexpected(vosk_core::Error(fmt::format("Invalid QsdVariableType {}", code)));
    }
    return static_cast<QsdVariableType>(index);
}

std::optional<QsdItem> qsd_item_from_code(std::uint32_t code) noexcept {
    // 5012 splits into type 5, number 12; so does 5000012.
    const std::uint32_t divisor = code < 1'000'000 ? 1000 : 1'000'000;
    const QsdItem item{code % divisor, code / divisor};
    if (item.item_number == 0 || item.item_type == 0) {
        return std::nullopt;
    }
    return item;
}

} // namespace vosk_file_readers
