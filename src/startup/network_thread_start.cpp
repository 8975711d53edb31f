/*
 * Ties the network thread's life to a handle: the channel's receiver moves into the thread, one
 * sender goes to the app's resource and another stays in the handle for the exit message.
 */
#include "src/startup/network_thread_start.hpp"

#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "src/resources/network_thread.hpp"

namespace vosk_client {

NetworkThreadHandle::NetworkThreadHandle(std::thread thread, engine::Sender<NetworkThreadMessage> sender)
    : thread_(std::move(thread)), sender_(std::make_unique<engine::Sender<NetworkThreadMessage>>(std::move(sender))) {}

// Defaulted here, where `NetworkThreadMessage` is a complete type; the header just
// forward-declares it.
NetworkThreadHandle::NetworkThreadHandle(NetworkThreadHandle&&) noexcept = default;

NetworkThreadHandle::~NetworkThreadHandle() {
    // A moved-from handle has no joinable thread and a null `sender_`, so it must leave before the
    // send.
    if (!thread_.joinable()) {
        return;
    }
    (void)sender_->send(NetworkThreadMessage{NetworkThreadMessage::Exit{}});
    thread_.join();
}

vosk_core::Result<NetworkThreadHandle> start_network_thread(engine::App& app) {
    auto [sender, receiver] = engine::channel<NetworkThreadMessage>();
    std::thread thread;
    try {
        thread = std::thread(run_network_thread, std::move(receiver));
    } catch (const std::system_error& e) {
        return std::unexpected(vosk_core::Error(fmt::format("Failed to start the network thread: {}", e.what())));
    }
    // Copies the sender, so this has to come before the original is moved into the handle.
    app.insert_resource(NetworkThread{sender});
    return NetworkThreadHandle(std::move(thread), std::move(sender));
}

} // namespace vosk_client
