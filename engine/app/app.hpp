#pragma once

// The App: the main world, the schedules, the plugins and the frame. Built and run on one thread.
//
// One `update()` is one frame:
//   first update only: Startup → flush → PostStartup → flush → OnEnter(initial state) → flush
//   First → PreUpdate → state transitions → Update → PostUpdate → Last
// Every schedule ends with a flush. State transitions (per state type, in the order added): a
// pending request for a different value runs OnExit(old) → OnTransition(old, new) → OnEnter(new),
// each followed by a flush; `Current` changes just before OnEnter. At most one transition per state
// type per frame; a request made inside a state schedule waits for the next frame.
//
// Errors (a system returned one, a schedule failed to build, a plugin was added twice, `fail`)
// stop the frame at once; every later `update()` returns the same error and `run()` returns 1.
// After Last, the first `ExitEvent` code sent in the frame becomes `exit_code()`.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/app/plugin.hpp"
#include "engine/app/schedule.hpp"
#include "engine/app/schedule_label.hpp"
#include "engine/app/state.hpp"
#include "engine/app/system_config.hpp"
#include "engine/ecs/type_registry.hpp"
#include "engine/ecs/world.hpp"
#include "vosk-core/src/error.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

// The set of the event buffer swap in First.
enum class EventSet { Swap };

// The swap functions of every registered event type (used by the swap system in First).
struct EventUpdaters {
    std::vector<void (*)(World&)> updaters;
    std::vector<std::uint64_t> types;
};

class App {
public:
    App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    // Shuts the task pools down before the world goes (see `TaskPools`).
    virtual ~App();

    [[nodiscard]] World& world() noexcept { return world_; }

    template <class P>
    App& add_plugin(P plugin) {
        add_plugin_entry(plugin_entry(std::move(plugin)));
        return *this;
    }
    App& add_plugins(PluginGroup group);
    [[nodiscard]] bool has_plugin(std::uint64_t type) const noexcept;
    template <class P>
    [[nodiscard]] bool has_plugin() const noexcept {
        return has_plugin(type_hash<P>());
    }

    App& add_systems(const ScheduleLabel& label, SystemConfigs configs);
    App& configure_sets(const ScheduleLabel& label, SetConfigs configs);

    template <class T>
    App& init_resource() {
        world_.init_resource<T>();
        return *this;
    }
    template <class T>
    App& insert_resource(T value) {
        world_.insert_resource(std::move(value));
        return *this;
    }
    template <class T>
    App& register_type() {
        engine::register_type<T>(world_);
        return *this;
    }

    // Registers `Events<E>` and its frame swap; a second call does nothing.
    template <class E>
    App& add_event() {
        world_.init_resource<Events<E>>();
        auto& u = world_.init_resource<EventUpdaters>();
        if (std::find(u.types.begin(), u.types.end(), type_hash<E>()) == u.types.end()) {
            u.types.push_back(type_hash<E>());
            u.updaters.push_back([](World& w) { w.resource_mut<Events<E>>()->update(); });
        }
        return *this;
    }

    // Inserts `Current<S>{initial}` and an empty `Pending<S>`; OnEnter(initial) runs in the first
    // update. Adding the same state type again only resets its current value.
    template <StateValue S>
    App& add_state(S initial) {
        world_.insert_resource(Current<S>(initial));
        world_.insert_resource(Pending<S>());
        for (const StateHooks& h : states_) {
            if (h.type == type_hash<S>()) {
                return *this;
            }
        }
        states_.push_back(StateHooks{type_hash<S>(), &enter_initial<S>, &transition<S>});
        return *this;
    }

    // The schedule of `label`, created empty when missing.
    Schedule& schedule(const ScheduleLabel& label);
    [[nodiscard]] Schedule* find_schedule(const ScheduleLabel& label);
    // Runs one schedule (nothing when it does not exist).
    SystemResult run_schedule(const ScheduleLabel& label);

    // Debug aid: shuffles ties in every schedule with this seed (none: registration order).
    void set_tie_break_seed(std::optional<std::uint64_t> seed);

    // Records a failure found while assembling; the first one is kept and reported by update/run.
    void fail(vosk_core::Error error);
    [[nodiscard]] const std::optional<vosk_core::Error>& failure() const noexcept { return failure_; }

    // Runs every plugin's `finish` once; update() and run() call it when needed.
    void finish();
    SystemResult update();
    [[nodiscard]] std::optional<int> exit_code() const noexcept { return exit_code_; }
    [[nodiscard]] std::uint64_t frame_count() const noexcept { return frames_; }

    // The loop `run()` hands the app to; the default is `run_headless`. A runner finishes the
    // plugins itself (`finish`, or the first `update`), after whatever platform set-up the plugins'
    // `finish` may rely on: the SDL runner opens the windows first, so `finish` sees their contexts.
    void set_runner(std::function<int(App&)> runner) { runner_ = std::move(runner); }
    // Hands the app to its runner and returns the runner's exit code. A failure recorded before
    // (while building) or while finishing gives 1, logged on "engine::app".
    int run();

private:
    struct StateHooks {
        std::uint64_t type;
        SystemResult (*enter_initial)(App&);
        SystemResult (*transition)(App&);
    };

    template <StateValue S>
    static SystemResult enter_initial(App& app) {
        return app.run_schedule(OnEnter{app.world_.resource<Current<S>>()->get()});
    }

    template <StateValue S>
    static SystemResult transition(App& app) {
        ResourceBox<Pending<S>>* pending = app.world_.find_resource_box<Pending<S>>();
        const Current<S>* current = app.world_.resource<Current<S>>();
        if (pending == nullptr || current == nullptr) {
            return {};
        }
        const std::optional<S> next = pending->value.take();
        const S old = current->get();
        if (!next || *next == old) {
            return {};
        }
        VOSK_CHECK(app.run_schedule(OnExit{old}));
        VOSK_CHECK(app.run_schedule(OnTransition{old, *next}));
        app.world_.insert_resource(Current<S>(*next));
        return app.run_schedule(OnEnter{*next});
    }

    void add_plugin_entry(PluginEntry entry);
    SystemResult run_frame();
    SystemResult record(SystemResult result);

    World world_;
    std::map<ScheduleLabel, std::unique_ptr<Schedule>> schedules_;
    std::vector<PluginEntry> plugins_;
    std::vector<StateHooks> states_;
    std::unordered_map<const void*, std::string> function_names_;
    std::optional<std::uint64_t> seed_;
    std::optional<vosk_core::Error> failure_;
    std::optional<int> exit_code_;
    std::uint64_t exit_cursor_ = 0;
    std::uint64_t frames_ = 0;
    bool finished_ = false;
    bool started_ = false;
    std::function<int(App&)> runner_;
};

// Updates until an exit code or an error; no window, no pacing.
int run_headless(App& app);

} // namespace engine
