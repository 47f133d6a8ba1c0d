#pragma once

#include <array>
#include <cstdint>

// The spot source lamps' colours (&HBBGGRR) and what other subsystems read of them.
namespace SourceLamps {

constexpr int kLamps = 7;  // 0..3 telnet clusters, 4 packet, 5 IRC, 6 the decoder bridge
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr std::uint32_t kGreen = 0x00FF00;

// Whether a source is busy connecting: a yellow lamp among 0..5, looked at
// in the order 0, 1, 2, 3, 5, 4. The bridge's yellow (linked, no decoder) is
// no connection in progress.
bool ConnectionInProgress(const std::array<std::uint32_t, kLamps>& colours);

}  // namespace SourceLamps
