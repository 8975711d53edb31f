#pragma once

// Everything a system author needs.
#include "engine/ecs/commands.hpp"
#include "engine/ecs/either.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/ecs/world.hpp"
