/*
 * Takes one line at a time off the reader, checks it as UTF-8, and stores its first two tokens as
 * a name and its number; further tokens on the line are ignored.
 */
#include "vosk-file-readers/src/id.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "vosk-file-readers/src/number_text.hpp"

namespace vosk_file_readers {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The next token at or after `at`, which moves past it; empty at the end of the line.
std::string_view next_token(std::string_view line, std::size_t& at) {
    while (at < line.size() && is_blank(line[at])) {
        ++at;
    }
    const std::size_t start = at;
    while (at < line.size() && !is_blank(line[at])) {
        ++at;
    }
    return line.substr(start, at - start);
}

} // namespace

vosk_core::Result<IdFile> IdFile::read(VoskFileReader& reader, const NoReadOptions&) {
    IdFile file;
    while (reader.remaining() > 0) {
        const ByteView rest = reader.data.subspan(reader.position);
        const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{'\n'});
        const ByteView line_bytes =
            rest.first(static_cast<std::size_t>(end - rest.begin()) + (end != rest.end() ? 1 : 0));
        // Moved before the line is judged, so a skipped line is still consumed and the loop always
        // ends.
        reader.position += line_bytes.size();
        if (!is_valid_utf8(line_bytes)) {
            break;
        }
        const std::string_view line(reinterpret_cast<const char*>(line_bytes.data()), line_bytes.size());
        std::size_t at = 0;
        const std::string_view name = next_token(line, at);
        // Carries on from where the name ended: for "NAME 12" `at` is 4, so this call skips the
        // blank and gives "12".
        const auto number = parse_decimal<std::int32_t>(next_token(line, at));
        if (!name.empty() && number) {
            file.ids.insert_or_assign(std::string(name), *number);
        }
    }
    return file;
}

} // namespace vosk_file_readers
