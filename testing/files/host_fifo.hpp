#pragma once

// A FIFO on the host for tests of file reads: a reader that opens it for reading waits for a
// writer, so a read that does not refuse it hangs. `returns_in_time` turns that hang into a
// failed check instead of a stuck test.

#include <chrono>
#include <filesystem>
#include <functional>

namespace vosk_testing_files {

// Makes the FIFO at `path` (its folder must exist) and removes it again on destruction.
class HostFifo {
public:
    explicit HostFifo(std::filesystem::path path);
    ~HostFifo();
    HostFifo(const HostFifo&) = delete;
    HostFifo& operator=(const HostFifo&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

    // Runs `call` on its own thread. When it has not returned after `wait`, the write end is opened
    // and closed again, which lets a reader waiting on the FIFO go on (it sees an empty file), and
    // the call is awaited. Gives whether it returned within `wait`.
    [[nodiscard]] bool returns_in_time(const std::function<void()>& call,
                                       std::chrono::milliseconds wait = std::chrono::seconds(2)) const;

private:
    std::filesystem::path path_;
};

} // namespace vosk_testing_files
