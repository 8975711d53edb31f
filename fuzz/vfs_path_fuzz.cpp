// Data-path normalisation over arbitrary text: the result is valid UTF-8, holds no backslash and
// has no white space at either end.

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

// Builds a data path from the input and aborts if the normalised text breaks one of the rules
// tested below. There is no early return: whatever the bytes are, construction has to give a text
// that passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length is passed explicitly, so zero bytes inside the input stay part of the path.
    const std::filesystem::path host(std::string(reinterpret_cast<const char*>(data), size));
    const vosk_file_readers::VfsPath path(host);
    const std::string_view text = path.text();
    const vosk_file_readers::ByteView out(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!vosk_file_readers::is_valid_utf8(out) || text.find('\\') != std::string_view::npos) {
        std::abort();
    }
    // The empty test comes first because front() and back() are undefined on an empty view.
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
        std::abort();
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    // The literal in the third seed is split before the e because a hex escape takes as many hex
    // digits as follow, and e is one.
    return {
        bytes("  3ddata\\stb\\list_faceitem.stb "),
        bytes("a///b////c"),
        bytes("stra\xC3\x9F"
              "e\xC2\xA0"),
        bytes("\xE3\x80\x80/../x\xFF"),
    };
}
