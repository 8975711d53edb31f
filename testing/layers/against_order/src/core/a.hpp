#pragma once
#include "src/systems/b.hpp"
