#pragma once

// Shared by the combat system tests: sending events into a test app and taking what systems sent.

#include <vector>

#include "engine/app/events.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {

template <class E>
void send_event(engine::TestApp& app, E event) {
    app.world().resource_mut<engine::Events<E>>()->send(std::move(event));
}

// Every event of type E still buffered, in send order; the buffer is emptied.
template <class E>
std::vector<E> take_events(engine::TestApp& app) {
    std::vector<E> out;
    for (E& e : app.world().resource_mut<engine::Events<E>>()->drain()) {
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace vosk_client
