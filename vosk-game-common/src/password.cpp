#include "vosk-game-common/src/password.hpp"

#include <array>
#include <cassert>

#include <openssl/evp.h>

namespace vosk_game_common {

namespace {

std::string md5_hex(const std::string& text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    const int ok = EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_md5(), nullptr);
    // MD5 is built into every OpenSSL provider; a failure here is a broken installation.
    assert(ok == 1 && size == 16);
    (void)ok;
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        fmt::format_to(std::back_inserter(hex), "{:02x}", digest[i]);
    }
    return hex;
}

} // namespace

std::string Password::to_md5() const {
    if (const auto* md5 = std::get_if<Md5>(&value)) {
        return md5->text;
    }
    return md5_hex(std::get<Plaintext>(value).text);
}

} // namespace vosk_game_common
