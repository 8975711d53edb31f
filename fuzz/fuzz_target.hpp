#pragma once

// What every fuzz target defines:
// - LLVMFuzzerTestOneInput, the libFuzzer entry point, which must never crash, hang or allocate
//   without bound whatever the bytes;
// - vosk_fuzz_seeds, the valid inputs made by the format's testing/ writer.
// In the normal build the replay main runs the target over its seeds, every prefix of them and a
// fixed set of damaged copies (a CTest test; fewer for a target that asks, see below); with a folder or files as
// arguments it replays those instead, and with `--write-seeds DIR` it writes the seeds for AFL++.

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Optional: a target whose every input costs much (frames of a whole client) defines this to have
// the replay run at most that many prefixes of each seed, evenly spaced, and that many damaged
// copies, instead of up to 4096 and 256.
extern "C" std::size_t vosk_fuzz_replay_inputs_per_seed() __attribute__((weak));

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds();
