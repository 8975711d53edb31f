#pragma once

// Helpers several readers' tests share; one definition each, since the test files compile in batches.

#include <string>

#include "testing/files/byte_writer.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/qsd.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers_test {

// The error's message, or "no error" when the read succeeded, so a failed expectation shows both.
template <class File>
std::string error_text(const vosk_core::Result<File>& result) {
    return result ? std::string("no error") : result.error().message();
}

inline vosk_core::Result<vosk_file_readers::qsd::QsdFile> read_qsd(const vosk_testing_files::Bytes& bytes,
                                                                   bool skip_contents = false) {
    vosk_file_readers::VoskFileReader reader(bytes);
    return vosk_file_readers::qsd::QsdFile::read(reader, vosk_file_readers::qsd::QsdFile::ReadOptions{skip_contents});
}

} // namespace vosk_file_readers_test
