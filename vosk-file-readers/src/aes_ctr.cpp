/*
 * Runs a byte buffer through OpenSSL's AES-128 counter mode and returns output of the same length,
 * or none as soon as a library call fails.
 */
#include "vosk-file-readers/src/aes_ctr.hpp"

#include <climits>
#include <memory>

#include <openssl/evp.h>

namespace vosk_file_readers {

std::optional<std::vector<std::uint8_t>> aes128_ctr(ByteView bytes, const std::array<std::uint8_t, 16>& key,
                                                    const std::array<std::uint8_t, 16>& counter) {
    // Owning the context here frees it on every return path.
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_ctr(), nullptr, key.data(), counter.data()) != 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(bytes.size());
    // The cipher takes int lengths; feed large inputs in pieces (counter mode carries on).
    constexpr std::size_t piece = std::size_t{1} << 30;
    // An input of 2.5 GiB takes three rounds, of 1, 1 and 0.5 GiB; an empty one takes none and
    // returns an empty vector.
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t n = std::min(piece, bytes.size() - done);
        int written = 0;
        // Counter mode adds no padding, so a call must write exactly as many bytes as it was
        // given.
        if (EVP_EncryptUpdate(context.get(), out.data() + done, &written, bytes.data() + done, static_cast<int>(n)) !=
                1 ||
            static_cast<std::size_t>(written) != n) {
            return std::nullopt;
        }
        done += n;
    }
    return out;
}

} // namespace vosk_file_readers
