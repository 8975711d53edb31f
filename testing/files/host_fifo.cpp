#include "testing/files/host_fifo.hpp"

#include <cerrno>
#include <future>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk_testing_files {

HostFifo::HostFifo(std::filesystem::path path) : path_(std::move(path)) {
    std::filesystem::remove(path_);
    if (::mkfifo(path_.c_str(), 0600) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkfifo " + path_.string());
    }
}

HostFifo::~HostFifo() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

bool HostFifo::returns_in_time(const std::function<void()>& call, std::chrono::milliseconds wait) const {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(wait) == std::future_status::ready) {
        done.get();
        return true;
    }
    // Opening the write end without blocking needs a reader on the other end, which the stuck call
    // is; try until it is there.
    for (;;) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        }
        if (done.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) {
            done.get();
            return false;
        }
    }
}

} // namespace vosk_testing_files
