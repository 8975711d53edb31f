/*
 * Builds the app the login tests step frame by frame and gives the test the server's side of its
 * connections. add_login_screen registers the state, events and LoginPlugin, and systems in
 * engine::Last copy the events into resources that outlive the frame. connect puts a connection
 * into the world and returns the opposite channel ends. A test then alternates between sending
 * through a ServerEnd or LoginWorld, calling frame(), and reading what was collected.
 */
#include "src/tests/systems/login/login_test_world.hpp"

namespace vosk_client::test {
namespace {

void see_message_boxes(engine::EventIn<MessageBoxEvent> events, engine::Write<SeenMessageBoxes> seen) {
    for (const MessageBoxEvent& event : events.read()) {
        seen->texts.push_back(event.message);
    }
}

void ask_for_character_list(engine::MaybeRead<WorldConnection> world_connection) {
    if (world_connection) {
        auto sender = world_connection->client_message_tx;
        (void)sender.send({vosk_game_common::client_message::GetCharacterList{}});
    }
}

} // namespace

void add_login_screen(engine::App& app, ServerConfiguration server) {
    // The Dialog store decides for the whole group: an app that has one gets neither the
    // GuiContext nor UiSoundEvent from here.
    if (!app.world().contains_resource<engine::Assets<Dialog>>()) {
        app.add_plugin(engine::AssetPlugin{});
        engine::init_asset<Dialog>(app);
        app.init_resource<engine::GuiContext>();
        app.add_event<UiSoundEvent>();
    }
    app.add_state<AppState>(AppState::GameLogin);
    app.insert_resource(std::move(server));
    add_seen_event<LoginEvent>(app);
    add_seen_event<WorldConnectionEvent>(app);
    add_seen_event<CharacterSelectEvent>(app);
    add_seen_event<LoadZoneEvent>(app);
    // An app that registered NetworkEvent itself gets no Seen<NetworkEvent>, so
    // seen<NetworkEvent>() has nothing to return. Message box texts are collected in either case.
    if (!app.world().contains_resource<engine::Events<NetworkEvent>>()) {
        add_seen_event<NetworkEvent>(app);
    }
    if (!app.world().contains_resource<engine::Events<MessageBoxEvent>>()) {
        app.add_event<MessageBoxEvent>();
    }
    app.init_resource<SeenMessageBoxes>();
    app.add_systems(engine::Last, engine::system<&see_message_boxes>());
    app.add_plugin(LoginPlugin{});
}

std::vector<vosk_game_common::ClientMessage> ServerEnd::sent() {
    std::vector<vosk_game_common::ClientMessage> out;
    // Takes what is queued without waiting, so an empty result only means nothing has arrived yet.
    while (auto m = from_client->try_recv()) {
        out.push_back(std::move(*m));
    }
    return out;
}

void ServerEnd::send(vosk_game_common::ServerMessage message) {
    // Needs an open end, since close() empties to_client. A failed assertion leaves only this
    // function, not the calling test.
    ASSERT_TRUE(to_client->send(std::move(message)));
}

void ServerEnd::close() {
    // Only the sender goes; sent() still works afterwards.
    to_client.reset();
}

template <class Connection>
ServerEnd connect(engine::App& app) {
    auto [server_tx, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
    app.world().insert_resource(Connection(std::move(client_tx), std::move(server_rx), login_connection_request()));
    ServerEnd end{std::move(server_tx), std::move(client_rx)};
    (void)end.sent();
    return end;
}

// The template body is visible only here, so another connection type needs its own line or its
// tests fail to link.
template ServerEnd connect<LoginConnection>(engine::App& app);
template ServerEnd connect<WorldConnection>(engine::App& app);
template ServerEnd connect<GameConnection>(engine::App& app);

void add_character_list_request(engine::App& app) {
    // Runs once per entry into the state; without a WorldConnection at that moment nothing is
    // asked, and it isn't retried later.
    app.add_systems(engine::OnEnter{AppState::GameCharacterSelect}, engine::system<&ask_for_character_list>());
}

std::vector<vosk_game_common::CharacterListItem> characters() {
    std::vector<vosk_game_common::CharacterListItem> list(2);
    list[0].info.name = "Hero";
    list[1].info.name = "Sidekick";
    return list;
}

LoginWorld::LoginWorld() {
    add_login_screen(app);
}

void LoginWorld::frame() {
    auto result = app.update();
    ASSERT_TRUE(result) << result.error().full_text();
}

std::vector<std::string>& LoginWorld::message_boxes() {
    return world().resource_mut<SeenMessageBoxes>()->texts;
}

void LoginWorld::send(LoginEvent event) {
    world().resource_mut<engine::Events<LoginEvent>>()->send(std::move(event));
}

std::optional<LoginState> LoginWorld::login_state() {
    const LoginState* s = world().resource<LoginState>();
    return s != nullptr ? std::optional(*s) : std::nullopt;
}

AppState LoginWorld::state() {
    return world().resource<engine::Current<AppState>>()->get();
}

} // namespace vosk_client::test
