// Every string read of the common reader, in narrow and wide mode, over arbitrary bytes.

#include <cstdlib>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/reader.hpp"

// Decodes the whole input in narrow and then in wide mode and aborts if the resulting text is not
// valid UTF-8. A reader then walks the same bytes with a mix of string reads chosen by its
// position, so one input reaches several of them and replays the same way. The EUC-KR encoder gets
// the raw input once, after both modes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vosk_file_readers::VoskFileReader;
    const vosk_file_readers::ByteView bytes(data, size);
    for (bool wide : {false, true}) {
        const std::string text = vosk_file_readers::reader::decode_string(bytes, wide);
        const vosk_file_readers::ByteView out(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        if (!vosk_file_readers::is_valid_utf8(out)) {
            std::abort();
        }
        // Each mode gets a new reader, so the wide walk starts at byte 0 as well.
        VoskFileReader reader(bytes);
        reader.use_wide_strings = wide;
        while (reader.remaining() > 0) {
            const std::size_t before = reader.position;
            // Position 8 gives 8 % 6 = 2, a u16 length string; position 17 gives 5, a fixed read
            // of 17 % 13 = 4 bytes.
            switch (before % 6) {
            case 0:
                (void)reader.read_variable_length_string();
                break;
            case 1:
                (void)reader.read_u8_length_string();
                break;
            case 2:
                (void)reader.read_u16_length_string();
                break;
            case 3:
                (void)reader.read_u32_length_string();
                break;
            case 4:
                (void)reader.read_null_terminated_string();
                break;
            default:
                (void)reader.read_fixed_length_string(before % 13);
                break;
            }
            // A read may leave the position alone, for instance at 65, where 65 % 13 asks for 0
            // bytes. Without this step the loop would repeat that read forever.
            if (reader.position == before) {
                reader.position += 1;
            }
        }
    }
    (void)vosk_file_readers::encode_euc_kr(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_testing_files::ByteWriter;
    return {
        ByteWriter{}.variable_string("plain ascii").u16_string("\xC7\xD1\xB1\xDB").take(),
        ByteWriter{}
            .bytes("\xEF\xBB\xBF"
                   "a\xFF")
            .u8(0)
            .bytes("\xFF\xFE\x5C\xD5")
            .take(),
        ByteWriter{}.u32_string("\xED\x95\x9C").null_terminated("\x8C\x63").take(),
        ByteWriter{}
            .bytes(std::string_view("\x3D\xD8\x00\xDE\x00\xD8"
                                    "A\x00\x00\x00",
                                    10))
            .take(),
    };
}
