#pragma once

// Where each warp gate leads: a zone and a named event position in it. Immutable after the build
// and shared read-only; any thread may read it without locking.

#include <string>
#include <unordered_map>

#include "vosk-data/src/ids.hpp"

namespace vosk_data {

struct WarpGateData {
    ZoneId target_zone{1};
    std::string target_event_position;

    friend bool operator==(const WarpGateData&, const WarpGateData&) = default;
};

struct WarpGateDatabase {
    // Iteration order is not fixed.
    std::unordered_map<WarpGateId, WarpGateData> warp_gates;

    [[nodiscard]] const WarpGateData* get_warp_gate(WarpGateId id) const {
        const auto found = warp_gates.find(id);
        return found == warp_gates.end() ? nullptr : &found->second;
    }
    [[nodiscard]] const std::unordered_map<WarpGateId, WarpGateData>& iter() const noexcept { return warp_gates; }
};

} // namespace vosk_data
