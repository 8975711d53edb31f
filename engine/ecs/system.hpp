#pragma once

// Systems: free functions whose parameters are system parameters (system_param.hpp). `make_system`
// wraps one function as one *instance*: its own parameter state (Persistent values, removal
// cursors), its own last-run tick and its own command buffer. Registering one function twice gives
// two instances. Running a system does not apply its commands; `apply_commands` (the flush) does.
//
// A system may return void, bool (run conditions) or SystemResult. An error return drops the
// commands it queued in that run.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/type_id.hpp"
#include "engine/ecs/system_param.hpp"
#include "vosk-core/src/error.hpp"

namespace engine {

using SystemResult = std::expected<void, vosk_core::Error>;

class System {
public:
    virtual ~System();

    // Builds the parameter state; called by the first run when not called before.
    virtual void initialize(World& world) = 0;

    // One run: true/false for a bool system (a run condition), true otherwise; an error when the
    // function returned one or a required resource was missing.
    std::expected<bool, vosk_core::Error> run(World& world);

    // The flush: applies the queued commands in order.
    void apply_commands(World& world) { commands_.apply(world); }
    void discard_commands(World& world) { commands_.discard(world); }
    [[nodiscard]] bool has_commands() const noexcept { return !commands_.empty(); }

    [[nodiscard]] const SystemAccess& access() const noexcept { return access_; }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    // The function this instance runs, for ordering by function reference.
    [[nodiscard]] const void* function_id() const noexcept { return function_id_; }
    [[nodiscard]] Tick last_run() const noexcept { return last_run_; }
    [[nodiscard]] bool is_initialized() const noexcept { return initialized_; }

protected:
    System(std::string name, const void* function_id);
    virtual std::expected<bool, vosk_core::Error> run_unchecked(SystemContext& ctx) = 0;

    SystemAccess access_;
    bool initialized_ = false;

private:
    std::string name_;
    const void* function_id_;
    CommandBuffer commands_;
    Tick last_run_ = 0;
};

namespace detail {
// Out of line, so that no system's instantiation carries the formatting.
std::string unnamed_system_name(const void* function);
vosk_core::Error missing_resource_error(const std::string& system, std::string_view resource);
} // namespace detail

template <class R, class... Args>
class FunctionSystem final : public System {
public:
    using Fn = R (*)(Args...);
    FunctionSystem(Fn fn, std::string name) : System(std::move(name), reinterpret_cast<const void*>(fn)), fn_(fn) {}

    void initialize(World& world) override {
        if (!initialized_) {
            states_.emplace(SystemParam<Param<Args>>::init(world, access_)...);
            initialized_ = true;
        }
    }

private:
    // `World&` stays a reference; other parameters are taken by value or const reference.
    template <class A>
    using Param = std::conditional_t<std::is_same_v<A, World&>, World&, std::remove_cvref_t<A>>;

    std::expected<bool, vosk_core::Error> run_unchecked(SystemContext& ctx) override {
        return call(ctx, std::index_sequence_for<Args...>{});
    }

    template <std::size_t... I>
    std::expected<bool, vosk_core::Error> call(SystemContext& ctx, std::index_sequence<I...>) {
        // Braced: the parameters are fetched in declaration order.
        std::tuple<Param<Args>...> params{SystemParam<Param<Args>>::fetch(std::get<I>(*states_), ctx)...};
        if (!ctx.missing_resource.empty()) {
            return std::unexpected(detail::missing_resource_error(name(), ctx.missing_resource));
        }
        if constexpr (std::is_void_v<R>) {
            fn_(std::get<I>(params)...);
            return true;
        } else if constexpr (std::is_same_v<R, bool>) {
            return fn_(std::get<I>(params)...);
        } else {
            R result = fn_(std::get<I>(params)...);
            if (!result) {
                return std::unexpected(std::move(result).error());
            }
            return true;
        }
    }

    Fn fn_;
    std::optional<std::tuple<typename SystemParam<Param<Args>>::State...>> states_;
};

// One system instance of `fn`. The name is used in error messages and logs.
template <class R, class... Args>
std::unique_ptr<System> make_system(R (*fn)(Args...), std::string name = {}) {
    if (name.empty()) {
        name = detail::unnamed_system_name(reinterpret_cast<const void*>(fn));
    }
    return std::make_unique<FunctionSystem<R, Args...>>(fn, std::move(name));
}

namespace detail {
template <auto F>
constexpr std::string_view function_name() {
    constexpr std::string_view raw = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "[with auto F = ";
    constexpr std::size_t start = raw.find(marker) + marker.size();
    constexpr std::size_t end = raw.find_first_of(";]", start);
    std::string_view name = raw.substr(start, end - start);
    if (!name.empty() && name.front() == '&') {
        name.remove_prefix(1);
    }
    return name;
}
} // namespace detail

// The same, named after the function: `make_system<&ui_bank_system>()`.
template <auto F>
std::unique_ptr<System> make_system() {
    return make_system(F, std::string(detail::function_name<F>()));
}

// Runs the system once and flushes its commands at once (tests, exclusive helpers).
std::expected<bool, vosk_core::Error> run_system_once(World& world, System& system);

} // namespace engine

// A system instantiated once, in its own unit. Every `system<&fn>()` (and `make_system<&fn>()`,
// `condition<&fn>()`) instantiates the system's parameter state, fetches and call where it is
// written, which costs every registering and testing unit seconds per system. The system's header
// declares the instance after its namespace:
//     ENGINE_EXTERN_SYSTEM(vosk_client::projectile_system)
// and its .cpp makes it, again after the namespace:
//     ENGINE_INSTANTIATE_SYSTEM(vosk_client::projectile_system)
// Registrations are written as before; they then only call the instance. A system without the pair
// still registers, instantiated wherever it is registered.
#define ENGINE_EXTERN_SYSTEM(function) extern template std::unique_ptr<engine::System> engine::make_system<&function>();
#define ENGINE_INSTANTIATE_SYSTEM(function) template std::unique_ptr<engine::System> engine::make_system<&function>();
