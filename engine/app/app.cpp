/*
 * Assembles an application from plugins and drives it frame by frame. Plugins put systems and sets
 * into schedules found by label, and each frame runs those schedules over one world in a fixed
 * order. Assembly and frames share one stored failure: once it is set, update refuses to run, and
 * run returns 1 without calling the runner. Otherwise control goes from run to the runner; the
 * headless one calls update until an exit code or an error appears.
 */
#include "engine/app/app.hpp"

#include <fmt/format.h>

#include "engine/app/task_pool_plugin.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

void update_events_system(World& world) {
    if (const EventUpdaters* u = world.resource<EventUpdaters>()) {
        for (auto update : u->updaters) {
            update(world);
        }
    }
}

} // namespace

App::App() : runner_(run_headless) {
    // This also creates the EventUpdaters resource that the swap system reads.
    add_event<ExitEvent>();
    add_systems(First, system<&update_events_system>().in_set(EventSet::Swap));
}

App::~App() {
    // Every task finishes while the world and its resources still stand, so that no task drops the
    // last reference to one of them (an asset server whose state owns the pool) on a worker.
    if (const TaskPools* pools = world_.resource<TaskPools>()) {
        for (TaskPool* pool : {static_cast<TaskPool*>(pools->io.get()), static_cast<TaskPool*>(pools->compute.get())}) {
            if (pool != nullptr) {
                pool->shutdown();
            }
        }
    }
}

void App::add_plugin_entry(PluginEntry entry) {
    if (has_plugin(entry.type)) {
        fail(vosk_core::Error(fmt::format("The plugin {} was added twice", entry.name)));
        return;
    }
    // The pointer is taken before the entry moves into the list, and the entry is stored before
    // build runs. Build may add more plugins, which can reallocate the list, and a plugin that
    // adds its own type again is caught as a duplicate.
    Plugin* plugin = entry.plugin.get();
    plugins_.push_back(std::move(entry));
    plugin->build(*this);
}

App& App::add_plugins(PluginGroup group) {
    for (PluginEntry& e : group.entries()) {
        add_plugin_entry(std::move(e));
    }
    return *this;
}

bool App::has_plugin(std::uint64_t type) const noexcept {
    return std::any_of(plugins_.begin(), plugins_.end(), [&](const PluginEntry& e) { return e.type == type; });
}

App& App::add_systems(const ScheduleLabel& label, SystemConfigs configs) {
    // Names are gathered here because configs is moved away below. A function added more than once
    // keeps its first name.
    for (const NodeConfig& n : configs.nodes()) {
        if (n.system && n.system->function_id() != nullptr) {
            function_names_.try_emplace(n.system->function_id(), n.system->name());
        }
    }
    schedule(label).add_systems(std::move(configs));
    return *this;
}

App& App::configure_sets(const ScheduleLabel& label, SetConfigs configs) {
    schedule(label).configure_sets(std::move(configs));
    return *this;
}

Schedule& App::schedule(const ScheduleLabel& label) {
    auto& slot = schedules_[label];
    // A schedule created after set_tie_break_seed still gets the stored seed.
    if (!slot) {
        slot = std::make_unique<Schedule>(label);
        slot->set_tie_break_seed(seed_);
    }
    return *slot;
}

Schedule* App::find_schedule(const ScheduleLabel& label) {
    auto it = schedules_.find(label);
    return it == schedules_.end() ? nullptr : it->second.get();
}

SystemResult App::run_schedule(const ScheduleLabel& label) {
    Schedule* s = find_schedule(label);
    if (s == nullptr) {
        return {};
    }
    // Turns a function address into its recorded name, or an empty string when none is known.
    return s->run(world_, [this](const void* fn) {
        auto it = function_names_.find(fn);
        return it == function_names_.end() ? std::string() : it->second;
    });
}

void App::set_tie_break_seed(std::optional<std::uint64_t> seed) {
    seed_ = seed;
    for (auto& [label, s] : schedules_) {
        s->set_tie_break_seed(seed);
    }
}

void App::fail(vosk_core::Error error) {
    if (!failure_) {
        failure_ = std::move(error);
    }
}

void App::finish() {
    if (finished_) {
        return;
    }
    // Set before the loop, so a plugin that calls finish again returns at once.
    finished_ = true;
    // A plugin's finish may add plugins; those are built at once and finished here too.
    for (std::size_t i = 0; i < plugins_.size(); ++i) {
        plugins_[i].plugin->finish(*this);
    }
}

SystemResult App::record(SystemResult result) {
    if (!result) {
        fail(result.error());
    }
    return result;
}

SystemResult App::update() {
    if (failure_) {
        return std::unexpected(*failure_);
    }
    finish();
    // Finishing can record a failure too, such as a duplicate plugin, so it is checked again
    // before the frame.
    if (failure_) {
        return std::unexpected(*failure_);
    }
    return record(run_frame());
}

SystemResult App::run_frame() {
    if (!started_) {
        started_ = true;
        VOSK_CHECK(run_schedule(Startup));
        VOSK_CHECK(run_schedule(PostStartup));
        for (const StateHooks& h : states_) {
            VOSK_CHECK(h.enter_initial(*this));
        }
    }
    VOSK_CHECK(run_schedule(First));
    VOSK_CHECK(run_schedule(PreUpdate));
    for (const StateHooks& h : states_) {
        VOSK_CHECK(h.transition(*this));
    }
    VOSK_CHECK(run_schedule(Update));
    VOSK_CHECK(run_schedule(PostUpdate));
    VOSK_CHECK(run_schedule(Last));
    // A frame that failed in a schedule does not get here, so it is neither closed nor counted.
    world_.end_frame();
    ++frames_;
    // Once an exit code is set, later events do not replace it. Within a frame the first event
    // wins: codes 3 and then 0 give 3.
    if (const Events<ExitEvent>* exits = world_.resource<Events<ExitEvent>>(); exits != nullptr && !exit_code_) {
        for (const ExitEvent& e : exits->since(exit_cursor_)) {
            exit_code_ = e.code;
            break;
        }
        exit_cursor_ = exits->end_id();
    }
    return {};
}

int App::run() {
    if (failure_) {
        vosk_core::logger("engine::app").error("{}", *failure_);
        return 1;
    }
    return runner_(*this);
}

int run_headless(App& app) {
    for (;;) {
        if (auto r = app.update(); !r) {
            vosk_core::logger("engine::app").error("{}", r.error());
            return 1;
        }
        if (auto code = app.exit_code()) {
            return *code;
        }
    }
}

} // namespace engine
