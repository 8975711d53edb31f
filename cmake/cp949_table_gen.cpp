// Writes the CP949 (Unified Hangul Code) decode and encode tables as C++ arrays, read from the C
// library's iconv data at build time: pointer = (lead - 0x81) * 190 + (trail - 0x41) for every
// lead 0x81-0xFE and trail 0x41-0xFE, as the EUC-KR index of the web's encoding standard counts it.

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    iconv_t cd = iconv_open("UTF-32LE", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP949");
        return 1;
    }
    constexpr int pointers = 126 * 190;
    std::vector<std::uint32_t> decode(pointers, 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> encode;
    int mapped = 0;
    for (int p = 0; p < pointers; ++p) {
        char in[2] = {static_cast<char>(0x81 + p / 190), static_cast<char>(0x41 + p % 190)};
        char out[16];
        char* in_ptr = in;
        char* out_ptr = out;
        std::size_t in_left = 2;
        std::size_t out_left = sizeof(out);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t r = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        if (r == static_cast<std::size_t>(-1) || in_left != 0 || sizeof(out) - out_left != 4) {
            continue;
        }
        std::uint32_t cp = static_cast<std::uint8_t>(out[0]) | static_cast<std::uint8_t>(out[1]) << 8 |
                           static_cast<std::uint8_t>(out[2]) << 16 |
                           static_cast<std::uint32_t>(static_cast<std::uint8_t>(out[3])) << 24;
        if (cp < 0x80 || cp > 0xFFFF) {
            continue;
        }
        decode[p] = cp;
        encode.emplace_back(cp, static_cast<std::uint32_t>(p));
        ++mapped;
    }
    iconv_close(cd);
    // The encoding standard's index also has A2 E8 = U+327E (circled Hangul ieung u), a later addition to the
    // national standard that the C library's CP949 data lacks.
    constexpr int circled_ieung_u = (0xA2 - 0x81) * 190 + (0xE8 - 0x41);
    if (decode[circled_ieung_u] == 0) {
        decode[circled_ieung_u] = 0x327E;
        encode.emplace_back(0x327E, static_cast<std::uint32_t>(circled_ieung_u));
        ++mapped;
    }
    if (mapped < 17000) {
        std::fprintf(stderr, "CP949 table has only %d entries; is the C library's iconv data installed?\n", mapped);
        return 1;
    }
    // The encoder uses the first pointer of a code point.
    std::stable_sort(encode.begin(), encode.end(), [](auto a, auto b) { return a.first < b.first; });
    encode.erase(std::unique(encode.begin(), encode.end(), [](auto a, auto b) { return a.first == b.first; }),
                 encode.end());

    std::ofstream out(argv[1]);
    out << "// Generated at build time from the C library's CP949 iconv data. Do not edit.\n"
        << "#pragma once\n#include <cstdint>\n"
        << "namespace vosk_file_readers::cp949 {\n"
        << "inline constexpr std::uint16_t decode_table[" << pointers << "] = {";
    for (int p = 0; p < pointers; ++p) {
        out << (p % 16 == 0 ? "\n" : "") << decode[p] << ",";
    }
    out << "\n};\n"
        << "inline constexpr std::uint16_t encode_code_points[" << encode.size() << "] = {";
    for (std::size_t i = 0; i < encode.size(); ++i) {
        out << (i % 16 == 0 ? "\n" : "") << encode[i].first << ",";
    }
    out << "\n};\n"
        << "inline constexpr std::uint16_t encode_pointers[" << encode.size() << "] = {";
    for (std::size_t i = 0; i < encode.size(); ++i) {
        out << (i % 16 == 0 ? "\n" : "") << encode[i].second << ",";
    }
    out << "\n};\n} // namespace vosk_file_readers::cp949\n";
    return out ? 0 : 1;
}
