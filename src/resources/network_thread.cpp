#include "src/resources/network_thread.hpp"

#include <asio.hpp>
#include <asio/experimental/as_tuple.hpp>

#include "src/protocol/async_receiver.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

// One connection: runs the client, discards the result (the client logs what it wants to) and
// drops the client, which closes its channels.
asio::awaitable<void> connection_task(std::unique_ptr<ProtocolClient> client) {
    auto result = co_await client->run_connection();
    (void)result;
    client.reset();
}

asio::awaitable<void> control_loop(AsyncReceiver<NetworkThreadMessage>& receiver) {
    const auto executor = co_await asio::this_coro::executor;
    for (;;) {
        auto message = co_await receiver.receive();
        if (!message) {
            co_return;
        }
        auto* run = std::get_if<NetworkThreadMessage::RunProtocolClient>(&message->value);
        if (run == nullptr) {
            co_return; // Exit
        }
        if (run->client) {
            asio::co_spawn(executor, connection_task(std::move(run->client)), asio::detached);
        }
    }
}

} // namespace

void run_network_thread(engine::Receiver<NetworkThreadMessage> receiver) {
    auto& log = vosk_core::logger("vosk_offline_client::resources::network_thread");
    try {
        auto io = std::make_unique<asio::io_context>(1);
        auto control = std::make_unique<AsyncReceiver<NetworkThreadMessage>>(std::move(receiver));
        bool done = false;
        asio::co_spawn(*io, control_loop(*control), [&done](std::exception_ptr) { done = true; });
        while (!done && io->run_one() > 0) {
        }
        // The control loop has ended, so nothing refers to its receiver. Dropping the runtime then
        // ends every connection task still waiting; their clients and channels go with them.
        control.reset();
        io.reset();
    } catch (const std::exception& e) {
        log.error("Network thread failed: {}", e.what());
    }
}

} // namespace vosk_client
