#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace vosk_file_readers {

// Owned path text. Paths are built and copied by the thousand at start-up and nearly all are
// short, so a short one is kept inline: neither normalising it nor copying it allocates.
class PathText {
public:
    static constexpr std::size_t inline_capacity = 40;

    PathText() noexcept = default;
    explicit PathText(std::string_view text) {
        char* const out = reserve(text.size());
        if (!text.empty()) {
            std::memcpy(out, text.data(), text.size());
        }
    }
    PathText(const PathText& other) : PathText(other.view()) {}
    PathText(PathText&& other) noexcept : size_(other.size_) {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_); // an inline text, or the heap pointer
        other.size_ = 0;
    }
    PathText& operator=(const PathText& other) {
        if (this != &other) {
            *this = PathText(other);
        }
        return *this;
    }
    PathText& operator=(PathText&& other) noexcept {
        if (this != &other) {
            release();
            size_ = other.size_;
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.size_ = 0;
        }
        return *this;
    }
    ~PathText() { release(); }

    [[nodiscard]] std::string_view view() const noexcept { return {data(), size_}; }

    // Replaces the text by `size` unspecified bytes to be written at the pointer returned.
    [[nodiscard]] char* reserve(std::size_t size) {
        release();
        if (size > inline_capacity) {
            char* heap = new char[size];
            std::memcpy(bytes_, &heap, sizeof heap);
        }
        size_ = size;
        return data();
    }
    // Keeps `count` bytes from `begin` of the text (within it).
    void keep(std::size_t begin, std::size_t count) noexcept {
        if (size_ > inline_capacity && count <= inline_capacity) {
            char* const old = heap();
            std::memcpy(bytes_, old + begin, count);
            delete[] old;
        } else if (count != 0) {
            std::memmove(data(), data() + begin, count);
        }
        size_ = count;
    }

    friend bool operator==(const PathText& a, const PathText& b) noexcept { return a.view() == b.view(); }
    friend std::strong_ordering operator<=>(const PathText& a, const PathText& b) noexcept {
        return a.view() <=> b.view();
    }

private:
    [[nodiscard]] char* data() noexcept { return size_ > inline_capacity ? heap() : bytes_; }
    [[nodiscard]] const char* data() const noexcept { return size_ > inline_capacity ? heap() : bytes_; }
    [[nodiscard]] char* heap() const noexcept {
        char* pointer = nullptr;
        std::memcpy(&pointer, bytes_, sizeof pointer);
        return pointer;
    }
    void release() noexcept {
        if (size_ > inline_capacity) {
            delete[] heap();
        }
        size_ = 0;
    }

    std::size_t size_ = 0;
    char bytes_[inline_capacity]{};
};

} // namespace vosk_file_readers
