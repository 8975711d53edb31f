/*
 * Drives asset loads end to end: a test app is filled with in-memory files, a load is requested
 * from the server, frames are run with update, and then the load state, the store, the recorded
 * events and the log are checked. AssetApp sets up the plugin, the Text and Pack stores and a
 * system that collects Text events, while loaders are added per test so that a test can choose its
 * own. A request only becomes visible in the store through a later update, so the number of
 * updates between request and check is part of what is tested. Two tests install their own worker
 * pools to cover teardown and races.
 */
#include "engine/asset/asset_server.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/task_pool_plugin.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/tests/test_loaders.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;
using engine::test::Pack;
using engine::test::PackLoader;
using engine::test::Text;
using engine::test::TextLoader;
using Kind = AssetEventKind;

// Text events gathered over the frames since take_seen last emptied the list.
struct Seen {
    std::vector<AssetEvent<Text>> events;
};

// Copies the events into a resource, because the test body runs between frames and cannot act as
// an event reader itself.
void record_events_system(EventIn<AssetEvent<Text>> in, Write<Seen> seen) {
    for (const AssetEvent<Text>& e : in.read()) {
        seen->events.push_back(e);
    }
}

struct AssetApp : TestApp {
    // The plugin comes before the asset types, since init_asset without it makes the app's update
    // fail, as the last test here shows. Loaders are left out on purpose; see with_loaders.
    AssetApp() {
        add_plugin(AssetPlugin{});
        init_asset<Text>(*this);
        init_asset<Pack>(*this);
        init_resource<Seen>();
        add_systems(Update, system<&record_events_system>());
    }
    const AssetServer& server() { return *world().resource<AssetServer>(); }
    const Assets<Text>& texts() { return *world().resource<Assets<Text>>(); }
    // Swaps in an empty list, so each call returns only what was recorded since the call before.
    // Tests also use it to discard events they do not care about.
    std::vector<AssetEvent<Text>> take_seen() { return std::exchange(world().resource_mut<Seen>()->events, {}); }
    // Kept apart from the constructor so that tests of extension matching, replacement and slow
    // loads can register loaders of their own.
    void with_loaders() {
        server().add_loader(std::make_shared<TextLoader>());
        server().add_loader(std::make_shared<PackLoader>());
    }
};

// Keeps a strong handle in the world between frames; without it the asset would lose its last
// handle when the requesting system returns.
struct Held {
    Handle<Text> handle;
};

// Runs every frame but requests only once, because the handle stays non-empty after the first
// load.
void load_in_update_system(Read<AssetServer> server, Write<Held> held) {
    if (held->handle.is_empty()) {
        held->handle = server->load<Text>("a.txt");
    }
}

// The request is made inside the first update, so that frame ends with the state still Loading,
// and the second update puts the asset into the store. Where a test calls load before its first
// update, that one update is enough.
TEST(AssetServer, load_states_go_from_not_loaded_to_loading_to_loaded_on_the_frame_after_the_request) {
    AssetApp app;
    app.with_loaders();
    app.asset_files().insert("a.txt", std::string_view("hello"));
    app.init_resource<Held>();
    app.add_systems(Update, system<&load_in_update_system>());

    // An id the server never gave out is reported as NotLoaded rather than as an error.
    EXPECT_EQ(app.server().load_state(AssetId{type_hash<Text>(), 999}), LoadState::NotLoaded);
    ASSERT_TRUE(app.update());
    const Handle<Text> h = app.world().resource<Held>()->handle;
    EXPECT_TRUE(h.is_strong());
    EXPECT_EQ(app.server().load_state(h), LoadState::Loading);
    EXPECT_FALSE(app.texts().contains(h));
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.server().load_state(h), LoadState::Loaded);
    EXPECT_EQ(app.texts().get(h)->text, "hello");
    EXPECT_EQ(*app.texts().path_of(h.id()), "a.txt");
    EXPECT_FALSE(app.server().load_error(h.id()));
    // The expected event carries a weak handle; handles compare equal by id whether they are
    // strong or weak.
    EXPECT_EQ(app.take_seen(), (std::vector<AssetEvent<Text>>{{Kind::Created, h.weak()}}));
    // Loading a path that is already loaded hands back the same asset. The update after it must
    // record no event, which shows that the file was not loaded and inserted a second time.
    EXPECT_EQ(app.server().load<Text>("a.txt"), h);
    ASSERT_TRUE(app.update());
    EXPECT_TRUE(app.take_seen().empty());
}

// Each case breaks a load at a different point, and each must end the same way: Failed, nothing in
// the store, one error line, no event, and an update that still succeeds.
TEST(AssetServer, a_failed_load_is_logged_once_stays_unloaded_and_the_app_carries_on) {
    struct Case {
        std::string path;
        std::string reason;
    };
    // In order: the reader has no such file, the loader returns an error, no loader has the
    // extension, the name has no extension at all, the loader makes a Pack where a Text was asked
    // for, and the loader throws. The throwing case shows that an exception from a loader becomes
    // a failed load instead of leaving the worker.
    const std::vector<Case> cases = {
        {"missing.txt", "Path not found: missing.txt"},
        {"broken.txt", "Bad text"},
        {"data.xyz", "No loader for the extension \"xyz\""},
        {"noext", "No loader for the extension \"\""},
        {"pack.pack", "The loader made a"},
        {"throw.txt", "Text loader threw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AssetApp app;
        app.with_loaders();
        app.asset_files().insert("broken.txt", std::string_view("bad bytes"));
        app.asset_files().insert("data.xyz", std::string_view("x"));
        app.asset_files().insert("noext", std::string_view("x"));
        app.asset_files().insert("pack.pack", std::string_view(""));
        app.asset_files().insert("throw.txt", std::string_view("throw"));
        const Handle<Text> h = app.server().load<Text>(c.path);
        ASSERT_TRUE(app.update());
        // The second frame gives a repeated attempt or a repeated log line the chance to show; the
        // count below must still be 1.
        ASSERT_TRUE(app.update());
        EXPECT_EQ(app.server().load_state(h), LoadState::Failed);
        EXPECT_FALSE(app.texts().contains(h));
        EXPECT_EQ(app.logs().count("Failed to load asset " + c.path, spdlog::level::err), 1u);
        EXPECT_TRUE(app.logs().contains(c.reason));
        EXPECT_TRUE(app.take_seen().empty());
        // The server keeps the reason for whoever waits on the handle.
        const auto error = app.server().load_error(h.id());
        ASSERT_TRUE(error);
        EXPECT_NE(error->full_text().find(c.reason), std::string::npos) << error->full_text();
    }
}

// The loader accepts the file content used here, so a Failed state can only come from the
// extension lookup.
TEST(AssetServer, loaders_match_the_last_extension_of_the_file_name_without_regard_to_case) {
    struct Case {
        std::string registered;
        std::string path;
        LoadState expected;
    };
    // Both the registered extension and the one in the path are folded, so either side may have
    // capitals. Only the text after the last dot of the file name counts: a.tar.gz is matched by
    // gz and not by tar, and dir.txt/file has no extension because its dot belongs to the
    // directory.
    const std::vector<Case> cases = {
        {"zms", "3DDATA/MODEL.ZMS", LoadState::Loaded},
        {"ZMS", "model.zms", LoadState::Loaded},
        {"zMs", "dir.v2/Model.ZmS", LoadState::Loaded},
        {"gz", "a.tar.GZ", LoadState::Loaded},
        {"tar", "a.tar.gz", LoadState::Failed},
        {"txt", "dir.txt/file", LoadState::Failed},
        {"zone_loader", "12.ZONE_LOADER", LoadState::Loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AssetApp app;
        app.server().add_loader(std::make_shared<TextLoader>(std::vector<std::string>{c.registered}));
        app.asset_files().insert(c.path, std::string_view("x"));
        const Handle<Text> h = app.server().load<Text>(c.path);
        ASSERT_TRUE(app.update());
        EXPECT_EQ(app.server().load_state(h), c.expected);
    }
}

// "PACK" folds to the same key as "pack", so the second registration takes the place of the first.
// The file then arrives as a Text, which the replaced PackLoader would not have made, and the log
// names the folded extension.
TEST(AssetServer, a_later_loader_for_an_extension_replaces_the_earlier_one) {
    AssetApp app;
    app.server().add_loader(std::make_shared<PackLoader>());
    app.server().add_loader(std::make_shared<TextLoader>(std::vector<std::string>{"PACK"}));
    app.asset_files().insert("a.pack", std::string_view("text"));
    const Handle<Text> h = app.server().load<Text>("a.pack");
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.texts().get(h)->text, "text");
    EXPECT_TRUE(app.logs().contains("The loader for the extension \"pack\" was replaced"));
}

// The path keeps its id across removal and reload, so ids and weak handles taken earlier refer to
// the asset again once it is back.
TEST(AssetServer, dropping_the_last_strong_handle_removes_the_asset_and_a_new_load_brings_it_back) {
    AssetApp app;
    app.with_loaders();
    app.asset_files().insert("a.txt", std::string_view("hello"));
    auto h = app.server().load<Text>("a.txt");
    const AssetId id = h.id();
    ASSERT_TRUE(app.update());
    (void)app.take_seen();
    // Dropping the handle does not touch the store by itself; the removal happens in the next
    // update. The Created event was discarded above, so that Removed is the only one left to
    // compare.
    h = {};
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.server().load_state(id), LoadState::Unloaded);
    EXPECT_FALSE(app.texts().contains(id));
    EXPECT_EQ(app.take_seen(), (std::vector<AssetEvent<Text>>{{Kind::Removed, Handle<Text>::weak_of(id)}}));

    h = app.server().load<Text>("a.txt");
    EXPECT_EQ(h.id(), id);
    // The new request moves the state from Unloaded to Loading at once, before any frame runs.
    EXPECT_EQ(app.server().load_state(id), LoadState::Loading);
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.server().load_state(id), LoadState::Loaded);
}

TEST(AssetServer, a_load_whose_handles_all_went_before_it_finished_is_discarded) {
    AssetApp app;
    app.with_loaders();
    app.asset_files().insert("a.txt", std::string_view("hello"));
    // The returned handle is a temporary that dies at the end of this statement, so only the id is
    // left while the load is pending. The finished asset must then be thrown away without ever
    // being stored, hence no Created and no Removed event.
    const AssetId id = app.server().load<Text>("a.txt").id();
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.server().load_state(id), LoadState::Unloaded);
    EXPECT_EQ(app.texts().size(), 0u);
    EXPECT_TRUE(app.take_seen().empty());
}

TEST(AssetServer, a_server_dropped_with_loads_still_queued_frees_everything) {
    // The queued load must not keep its server (and the server's pool) alive; the leak checker of
    // the sanitizer build reports it when it does.
    {
        AssetApp app;
        app.with_loaders();
        app.asset_files().insert("a.txt", std::string_view("hello"));
        const Handle<Text> handle = app.server().load<Text>("a.txt");
        EXPECT_EQ(app.server().load_state(handle), LoadState::Loading);
    }
}

// Holds its load on the worker long enough for the app to be torn down meanwhile.
class SlowLoader final : public AssetLoader {
public:
    // Borrows the flag, which has to outlive every load that may still be running on a worker.
    explicit SlowLoader(std::atomic<bool>& started) : started_(&started) {}
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"txt"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, LoadContext& context) const override {
        // Raised before the sleep, so the waiting test starts its teardown while this load is
        // still in progress.
        started_->store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        context.set_default(Text{std::string(bytes.begin(), bytes.end())});
        return {};
    }

private:
    std::atomic<bool>* started_;
};

// Repeated 20 times because the order in which the worker and the teardown let go of the shared
// state varies from run to run.
TEST(AssetServer, an_app_torn_down_while_a_worker_loads_ends_cleanly) {
    // The load holds the server's state, which holds the pool: had the world gone first, the worker
    // would drop the last reference and destroy its own pool.
    for (int round = 0; round < 20; ++round) {
        // Declared outside the app's scope so that it is still there for a worker that finishes
        // during the teardown.
        std::atomic<bool> started{false};
        {
            AssetApp app;
            TaskPools pools{std::make_shared<IoTaskPool>(2), std::make_shared<ComputeTaskPool>(2)};
            // The server takes its pool before the pools are moved into the world; after the move,
            // pools.io would be empty.
            app.server().set_io_pool(pools.io);
            app.insert_resource(std::move(pools));
            app.server().add_loader(std::make_shared<SlowLoader>(started));
            app.asset_files().insert("a.txt", std::string_view("hello"));
            const Handle<Text> handle = app.server().load<Text>("a.txt");
            // Waits until the loader has really been entered. Leaving the scope earlier could tear
            // the app down with the load merely queued, which is the case of the test before.
            while (!started.load()) {
                std::this_thread::yield();
            }
        }
        EXPECT_TRUE(started.load()) << "round " << round;
    }
}

// State of the scripted system: the number of the next frame and the only strong handle to the
// asset.
struct Script {
    int frame = 0;
    Handle<Text> handle;
};

// Frame 0 adds, frame 1 modifies, frame 2 drops the only strong handle.
void add_and_modify_system(Write<Assets<Text>> texts, Write<Script> script) {
    // The increment yields the old value, so the first run takes case 0 and frames after the third
    // do nothing.
    switch (script->frame++) {
    case 0:
        script->handle = texts->add(Text{"made"});
        break;
    case 1:
        // Asking for mutable access is what queues the Modified event.
        texts->get_mut(script->handle)->text = "changed";
        break;
    case 2:
        script->handle = {};
        break;
    default:
        break;
    }
}

TEST(AssetServer, run_time_assets_report_created_modified_and_removed_in_frame_order) {
    AssetApp app;
    app.init_resource<Script>();
    // The fixed order makes each change happen before the recorder runs in the same frame.
    app.add_systems(Update, system<&add_and_modify_system>().before(&record_events_system));
    std::vector<Kind> kinds;
    // Three frames make changes; the fourth makes none and leaves time for the dropped handle to
    // be turned into a removal and its event.
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(app.update());
        for (const auto& e : app.take_seen()) {
            kinds.push_back(e.kind);
        }
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Created, Kind::Modified, Kind::Removed}));
    EXPECT_EQ(app.texts().size(), 0u);
}

TEST(AssetServer, labelled_sub_assets_arrive_with_their_file_and_dependent_loads_start_when_it_is_applied) {
    AssetApp app;
    app.with_loaders();
    app.asset_files().insert("p.pack", std::string_view("label one ONE dep b.txt"));
    app.asset_files().insert("b.txt", std::string_view("bee"));
    const Handle<Text> one = app.server().load<Text>("p.pack#one");
    // The pack has no label "two", so this handle fails although the file itself loads without
    // error.
    const Handle<Text> missing = app.server().load<Text>("p.pack#two");
    const Handle<Pack> pack = app.server().load<Pack>("p.pack");
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.server().load_state(pack), LoadState::Loaded);
    EXPECT_EQ(app.texts().get(one)->text, "ONE");
    EXPECT_EQ(*app.texts().path_of(one.id()), "p.pack#one");
    EXPECT_EQ(app.server().load_state(missing), LoadState::Failed);
    const Pack* p = app.world().resource<Assets<Pack>>()->get(pack);
    ASSERT_EQ(p->parts.size(), 2u);
    EXPECT_EQ(p->parts[0], one);
    const Handle<Text> dep = p->parts[1];
    // The dependency is only started when the pack is applied, so it is still Loading after that
    // frame and needs one more update.
    EXPECT_EQ(app.server().load_state(dep), LoadState::Loading);
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.server().load_state(dep), LoadState::Loaded);
    EXPECT_EQ(app.texts().get(dep)->text, "bee");
    // Asking for the file directly gives the handle the pack already holds, so dependencies share
    // the path table with ordinary loads.
    EXPECT_EQ(app.server().load<Text>("b.txt"), dep);
}

// Loads, drops and new loads of the same paths on worker threads, frame after frame, of plain
// files, failing ones and labels of a pack: once the handles kept at the end have settled, each
// one's asset is in its store with the file's text (or its load failed for a bad file), and every
// path whose handles all went has left the store.
TEST(AssetServer, loads_drops_and_reloads_racing_the_workers_settle_on_the_handles_kept) {
    AssetApp app;
    TaskPools pools{std::make_shared<IoTaskPool>(3), std::make_shared<ComputeTaskPool>(1)};
    app.server().set_io_pool(pools.io);
    app.insert_resource(std::move(pools));
    app.with_loaders();
    std::vector<std::string> paths;
    std::vector<std::string> texts;
    for (int i = 0; i < 12; ++i) {
        paths.push_back(fmt::format("f{}.txt", i));
        // Files 4 and 9 get content that the text loader rejects; the other ten load.
        texts.push_back(i % 5 == 4 ? "bad" : fmt::format("text {}", i));
        app.asset_files().insert(paths.back(), std::string_view(texts.back()));
    }
    app.asset_files().insert("p.pack", std::string_view("label one ONE label two TWO dep f0.txt"));
    for (const auto& [label, text] : {std::pair{"p.pack#one", "ONE"}, std::pair{"p.pack#two", "TWO"}}) {
        paths.emplace_back(label);
        texts.emplace_back(text);
    }
    std::vector<Handle<Text>> held(paths.size());
    // Ids outlive the handles, so the state of a dropped path can still be asked for at the end.
    // An id that stays empty marks a path that was never picked.
    std::vector<AssetId> ids(paths.size());
    // The fixed seed gives the same sequence of loads and drops in every run; only the timing of
    // the workers differs.
    std::uint32_t state = 7;
    const auto next = [&](std::uint32_t n) {
        state = state * 1664525U + 1013904223U;
        // The low byte is dropped because the lowest bits of such a generator repeat after a few
        // steps: the multiplier and the increment are both odd, so the lowest bit alone would just
        // alternate between 0 and 1.
        return (state >> 8) % n;
    };
    for (int frame = 0; frame < 300; ++frame) {
        for (int op = 0; op < 4; ++op) {
            const std::size_t i = next(static_cast<std::uint32_t>(paths.size()));
            if (next(2) == 0) {
                // The new handle exists before the old one is released, so loading a path that is
                // already held never leaves it without a handle.
                held[i] = app.server().load<Text>(paths[i]);
                ids[i] = held[i].id();
            } else {
                held[i] = {};
            }
        }
        ASSERT_TRUE(app.update());
        // Pausing in about a third of the frames lets loads finish at varying points relative to
        // the next drops and requests.
        if (next(3) == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    const auto settled = [&](TestApp&) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const LoadState s = app.server().load_state(ids[i]);
            // A path whose handle was dropped is unsettled while it is Loading or still Loaded, as
            // its removal is due; a held path is unsettled only while Loading. Failed therefore
            // counts as settled in both cases.
            if (held[i].is_empty() ? s == LoadState::Loaded || s == LoadState::Loading : s == LoadState::Loading) {
                return false;
            }
        }
        return true;
    };
    // The short sleep gives the workers time between frames, and the limit of 5000 turns a load
    // that never settles into a test failure instead of a hang.
    const auto frames = app.run_until(
        [&](TestApp& a) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return settled(a);
        },
        5000);
    ASSERT_TRUE(frames) << frames.error().message();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        if (ids[i].is_empty()) {
            continue; // never loaded
        }
        if (held[i].is_empty()) {
            EXPECT_FALSE(app.texts().contains(ids[i]));
            EXPECT_EQ(app.server().load_state(ids[i]), LoadState::Unloaded);
        } else if (texts[i] == "bad") {
            EXPECT_EQ(app.server().load_state(held[i]), LoadState::Failed);
        } else {
            EXPECT_EQ(app.server().load_state(held[i]), LoadState::Loaded);
            ASSERT_TRUE(app.texts().contains(held[i]));
            EXPECT_EQ(app.texts().get(held[i])->text, texts[i]);
        }
    }
}

// The loader is registered first, so the load right after it can already find the extension.
void register_and_load_system(Read<AssetServer> server, Write<Held> held) {
    server->add_loader(std::make_shared<TextLoader>(std::vector<std::string>{"zone_loader"}));
    held->handle = server->load<Text>("7.zone_loader");
}

TEST(AssetServer, a_loader_registered_by_a_startup_system_serves_loads_of_that_frame) {
    AssetApp app;
    app.asset_files().insert("7.zone_loader", std::string_view("zone"));
    app.init_resource<Held>();
    app.add_systems(Startup, system<&register_and_load_system>());
    // The small limit makes the test fail if the load does not complete within the first frames.
    ASSERT_TRUE(app.run_until(
        [](TestApp& a) {
            return a.world().resource<AssetServer>()->load_state(a.world().resource<Held>()->handle) ==
                   LoadState::Loaded;
        },
        3));
}

// The missing plugin does not make init_asset itself fail; the error comes out as a failed update.
TEST(AssetServer, init_asset_without_the_plugin_fails_the_app) {
    App app;
    init_asset<Text>(app);
    EXPECT_FALSE(app.update());
}

} // namespace
