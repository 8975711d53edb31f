/*
 * Keeps short measurement histories by name and fills them with frame and entity figures. The
 * plugins create the store and register their names during build, so the entries exist before the
 * first measurement. After that the systems look their entries up by name through add and append a
 * value, which also updates the running sum that average reads.
 */
#include "engine/app/diagnostics.hpp"

#include <algorithm>

#include "engine/app/app.hpp"
#include "engine/app/time.hpp"

namespace engine {

void Diagnostic::add(double value) {
    history_.push_back(value);
    sum_ += value;
    // The 21st value pushes out the first, whose share leaves the sum too, so sum_ covers just
    // what history_ holds.
    if (history_.size() > max_history) {
        sum_ -= history_.front();
        history_.pop_front();
    }
}

std::optional<double> Diagnostic::value() const noexcept {
    return history_.empty() ? std::nullopt : std::optional<double>(history_.back());
}

// Divides by the number stored, not by max_history: after 10 and 20 it gives 15.
std::optional<double> Diagnostic::average() const noexcept {
    return history_.empty() ? std::nullopt : std::optional<double>(sum_ / static_cast<double>(history_.size()));
}

Diagnostic& DiagnosticsStore::add(std::string_view name, std::string_view suffix) {
    if (Diagnostic* d = get_mut(name)) {
        return *d;
    }
    // The reference points into a vector, so a later add of a new name can invalidate it.
    return diagnostics_.emplace_back(std::string(name), std::string(suffix));
}

const Diagnostic* DiagnosticsStore::get(std::string_view name) const noexcept {
    auto it =
        std::find_if(diagnostics_.begin(), diagnostics_.end(), [&](const Diagnostic& d) { return d.name() == name; });
    return it == diagnostics_.end() ? nullptr : &*it;
}

Diagnostic* DiagnosticsStore::get_mut(std::string_view name) noexcept {
    return const_cast<Diagnostic*>(std::as_const(*this).get(name));
}

namespace {

void frame_time_diagnostics_system(Read<Time> time, Write<DiagnosticsStore> store, Persistent<std::uint64_t> frames) {
    ++*frames;
    DiagnosticsStore& s = store.write_silently();
    s.add("frame_count", "").add(static_cast<double>(*frames));
    const double delta = time->delta_f64();
    // A zero delta would divide by zero, so such a frame adds only the count; 0.02 s adds 20 ms
    // and 50 fps.
    if (delta > 0.0) {
        s.add("frame_time", "ms").add(delta * 1000.0);
        s.add("fps", "").add(1.0 / delta);
    }
}

void entity_count_diagnostics_system(World& world) {
    world.init_resource<DiagnosticsStore>().add("entity_count", "").add(static_cast<double>(world.entity_count()));
}

} // namespace

void FrameTimeDiagnosticsPlugin::build(App& app) {
    app.init_resource<DiagnosticsStore>();
    auto& store = *app.world().resource_mut<DiagnosticsStore>();
    store.add("fps", "");
    store.add("frame_time", "ms");
    store.add("frame_count", "");
    app.add_systems(First, system<&frame_time_diagnostics_system>().after(TimeSet::Update));
}

void EntityCountDiagnosticsPlugin::build(App& app) {
    app.init_resource<DiagnosticsStore>().world().resource_mut<DiagnosticsStore>()->add("entity_count", "");
    app.add_systems(Last, system<&entity_count_diagnostics_system>());
}

} // namespace engine
