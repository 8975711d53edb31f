#pragma once

// Starts the network thread and inserts the `NetworkThread` resource with a sender of its request
// channel. The handle keeps the thread and the first sender for the whole run; in the program the
// process ends without destroying it. Destroying it (tests) asks the thread to exit and waits for
// it. Main thread only.

#include <thread>

#include "engine/app/app.hpp"
#include "engine/tasks/channel.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

struct NetworkThreadMessage;

class NetworkThreadHandle {
public:
    NetworkThreadHandle(std::thread thread, engine::Sender<NetworkThreadMessage> sender);
    NetworkThreadHandle(NetworkThreadHandle&&) noexcept;
    NetworkThreadHandle& operator=(NetworkThreadHandle&&) = delete;
    ~NetworkThreadHandle();

private:
    std::thread thread_;
    std::unique_ptr<engine::Sender<NetworkThreadMessage>> sender_;
};

// An error when the operating system cannot start the thread.
[[nodiscard]] vosk_core::Result<NetworkThreadHandle> start_network_thread(engine::App& app);

} // namespace vosk_client
