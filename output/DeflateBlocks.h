#pragma once
// Reading the block structure of a raw deflate stream without inflating it: the codes are
// decoded only to find where each block ends.
#include <cstddef>
#include <cstdint>

namespace capyra {

// Where the last block of a raw deflate stream starts (in bits from the stream's start)
// and how many bits of the stream's last byte follow that block's end; false for data
// that is not one complete deflate stream ending in its last byte.
bool FindFinalDeflateBlock(const uint8_t* data, size_t size, uint64_t& finalHeaderBit, int& unusedBits);

}  // namespace capyra
