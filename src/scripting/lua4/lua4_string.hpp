#pragma once

// An interned script string: equal texts share one immutable object, so that copying a string
// value costs at most a reference count and comparing two for equality compares addresses, as in
// Lua. The table of interned texts is process-wide and guarded by a mutex, taken only when a
// string is made from text or its last reference goes; the counts are atomic, so strings may be
// shared between threads like the prototypes that hold them. A pinned text (the constants of
// loaded chunks, host function names: texts of the game's own data) stays interned for the life of
// the process, and copying it touches no count.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace vosk_client::lua4 {

class Lua4String {
public:
    // The empty text.
    Lua4String();
    explicit Lua4String(std::string_view text);
    // The interned string of `text`, pinned.
    [[nodiscard]] static Lua4String pinned(std::string_view text);
    Lua4String(const Lua4String& other) noexcept : text_(other.text_) { retain(); }
    Lua4String(Lua4String&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    Lua4String& operator=(const Lua4String& other) noexcept {
        // A string assigned the object it already holds changes no count.
        if (text_ != other.text_) {
            other.retain();
            release();
            text_ = other.text_;
        }
        return *this;
    }
    Lua4String& operator=(Lua4String&& other) noexcept {
        if (this != &other) {
            release();
            text_ = other.text_;
            other.text_ = nullptr;
        }
        return *this;
    }
    ~Lua4String() { release(); }

    // An empty handle (`has_text()` false), as left by a move.
    [[nodiscard]] static Lua4String none() noexcept { return Lua4String(static_cast<Interned*>(nullptr)); }
    // The interned string of `text` if one exists now, else an empty handle (`has_text()` false);
    // never adds to the table.
    [[nodiscard]] static Lua4String find(std::string_view text);

    // False only for a moved-from handle or a failed `find`.
    [[nodiscard]] bool has_text() const noexcept { return text_ != nullptr; }
    [[nodiscard]] const std::string& str() const noexcept;
    [[nodiscard]] std::string_view view() const noexcept { return str(); }
    [[nodiscard]] std::size_t size() const noexcept { return str().size(); }
    // Stable for the life of the object; equal texts have equal identities.
    [[nodiscard]] const void* identity() const noexcept { return text_; }

    friend bool operator==(const Lua4String& a, const Lua4String& b) noexcept { return a.text_ == b.text_; }

    struct Interned;

private:
    explicit Lua4String(Interned* text) noexcept : text_(text) {}
    static Interned* intern(std::string_view text, bool pin);
    void retain() const noexcept;
    void release() noexcept;
    void release_counted() noexcept;

    Interned* text_;
};

struct Lua4String::Interned {
    std::string text;
    // Of the sampled characters (lua4_string.cpp); kept so that a release finds the entry without
    // hashing again.
    std::size_t hash = 0;
    std::atomic<std::size_t> references{1};
    // Set once, never cleared; a pinned object keeps one reference that is never given back.
    std::atomic<bool> pinned{false};
    // The next text of the intern table's bucket; guarded by the table's mutex.
    Interned* next = nullptr;
};

// What an empty handle reads as; at namespace scope, so that reading it needs no guard.
inline const std::string lua4_empty_text;

inline const std::string& Lua4String::str() const noexcept {
    return text_ != nullptr ? text_->text : lua4_empty_text;
}

inline void Lua4String::retain() const noexcept {
    if (text_ != nullptr && !text_->pinned.load(std::memory_order_relaxed)) {
        text_->references.fetch_add(1, std::memory_order_relaxed);
    }
}

// Inline because pinned texts (names and constants) are released on every copy over them.
inline void Lua4String::release() noexcept {
    if (text_ != nullptr && !text_->pinned.load(std::memory_order_relaxed)) {
        release_counted();
    }
}

} // namespace vosk_client::lua4
