// The control characters that the frames and the upload stream are made of.
#pragma once

namespace ascii {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char CR = 0x0D;
constexpr char NAK = 0x15;

} // namespace ascii
