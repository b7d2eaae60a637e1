#pragma once
// Inputs for the deflate tests: smooth runs with noise (dynamic blocks, many
// of them, matches and literals, long codes), noise that does not compress
// (stored blocks at low levels), or one byte throughout (an empty layer, a
// plain mask).

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

enum class TDeflateInput { Photo, Noise, Flat };

inline std::vector<uint8_t> DeflateInput(size_t Count, TDeflateInput Kind) {
  std::vector<uint8_t> D(Count, 7);
  std::mt19937 Gen(5);
  if (Kind == TDeflateInput::Photo)
    for (size_t I = 0; I < Count; ++I) D[I] = uint8_t((I / 300) % 61 + Gen() % 9);
  if (Kind == TDeflateInput::Noise)
    for (uint8_t& B : D) B = uint8_t(Gen());
  return D;
}
