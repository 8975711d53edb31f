#pragma once

// Components that several of the ECS's tests store: a text and an empty tag.

#include <string>

namespace engine_ecs_test {

struct Name {
    std::string text;
};
struct Marker {};

} // namespace engine_ecs_test
