#pragma once
#include "src/core/a.hpp"
