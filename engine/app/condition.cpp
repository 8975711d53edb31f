/*
 * Builds and, or and not conditions out of other conditions. Each combinator returns a Condition
 * that holds a factory; making it creates fresh parts and wraps them in one system. That system
 * initialises its parts and takes on their combined access, then runs them in order and stops once
 * the answer is known.
 */
#include "engine/app/condition.hpp"

namespace engine {

namespace {

enum class Mode { All, Any, Negate };

// Forms a union: nothing is removed from into, and a flag set by one part stays set.
void merge_access(SystemAccess& into, const SystemAccess& from) {
    for (auto id : from.component_reads) {
        into.read_component(id);
    }
    for (auto id : from.component_writes) {
        into.write_component(id);
    }
    for (auto id : from.resource_reads) {
        into.read_resource(id);
    }
    for (auto id : from.resource_writes) {
        into.write_resource(id);
    }
    into.exclusive = into.exclusive || from.exclusive;
    into.main_thread = into.main_thread || from.main_thread;
}

class CombinedCondition final : public System {
public:
    CombinedCondition(std::string name, Mode mode, std::vector<std::unique_ptr<System>> parts)
        : System(std::move(name), nullptr), mode_(mode), parts_(std::move(parts)) {}

    void initialize(World& world) override {
        if (initialized_) {
            return;
        }
        // Each part is initialised before its access is read, and initialized_ keeps a second call
        // from repeating this.
        for (auto& part : parts_) {
            part->initialize(world);
            merge_access(access_, part->access());
        }
        initialized_ = true;
    }

private:
    // Short-circuits like the operators it stands for.
    std::expected<bool, vosk_core::Error> run_unchecked(SystemContext& ctx) override {
        for (auto& part : parts_) {
            auto r = part->run(*ctx.world);
            // An error from a part ends the evaluation at once, whatever the mode.
            if (!r) {
                return r;
            }
            // Negate looks at the first part alone; not_ passes exactly one.
            if (mode_ == Mode::Negate) {
                return !*r;
            }
            if (mode_ == Mode::All && !*r) {
                return false;
            }
            if (mode_ == Mode::Any && *r) {
                return true;
            }
        }
        // Reached when no part decided the answer: and(true, true) gives true, or(false, false)
        // gives false.
        return mode_ == Mode::All;
    }

    Mode mode_;
    std::vector<std::unique_ptr<System>> parts_;
};

Condition combine(const char* op, Mode mode, std::vector<Condition> conditions) {
    return Condition([op, mode, conditions = std::move(conditions)] {
        std::vector<std::unique_ptr<System>> parts;
        std::string name = fmt::format("{}(", op);
        for (const auto& c : conditions) {
            parts.push_back(c.make());
            // The part is already in the list, so the separator starts with the second one, as in
            // or(a, b).
            name += (parts.size() > 1 ? ", " : "") + parts.back()->name();
        }
        name += ")";
        return std::make_unique<CombinedCondition>(std::move(name), mode, std::move(parts));
    });
}

} // namespace

Condition and_(Condition a, Condition b) {
    return combine("and", Mode::All, {std::move(a), std::move(b)});
}
Condition or_(Condition a, Condition b) {
    return combine("or", Mode::Any, {std::move(a), std::move(b)});
}
Condition not_(Condition a) {
    return combine("not", Mode::Negate, {std::move(a)});
}

} // namespace engine
