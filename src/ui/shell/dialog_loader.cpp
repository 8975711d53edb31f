/*
 * Turns file bytes into a dialog in two steps, an encoding check and then the parse, and hands the
 * result to the load context only when both succeed.
 */
#include "src/ui/shell/dialog_loader.hpp"

#include <string_view>

#include "engine/asset/load_context.hpp"
#include "src/ui/widgets/dialog_reader.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_client {

vosk_core::Result<Dialog> load_dialog(std::span<const std::uint8_t> bytes) {
    if (!vosk_file_readers::is_valid_utf8(bytes)) {
        return std::unexpected(vosk_core::Error("Dialog layout is not valid UTF-8"));
    }
    // The view borrows `bytes` without a copy, and its length is explicit because the bytes need
    // not end in a zero.
    return read_dialog(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

vosk_core::Result<void> DialogLoader::load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const {
    vosk_core::Result<Dialog> dialog = load_dialog(bytes);
    if (!dialog) {
        return std::unexpected(std::move(dialog.error()));
    }
    context.set_default(std::move(*dialog));
    return {};
}

} // namespace vosk_client
