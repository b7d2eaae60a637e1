// The five row filters of PNG image data, both ways: the writer filters the
// rows it hands to the compressor, the reader undoes them on the rows it
// inflated itself. A row is its filter type byte followed by its bytes; Bpp is
// the bytes of one whole pixel, at least 1 (packed samples count as 1).
// No dependency; used by the PNG picture class.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TPngRowFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Writes Filter's type byte and Row filtered against Prior (the previous
// row's unfiltered bytes; nullptr for the first row, which is filtered
// against zeros) into Out, Bytes + 1 bytes.
void FilterPngRow(TPngRowFilter Filter, const uint8_t* Row, const uint8_t* Prior, size_t Bytes, int Bpp, uint8_t* Out);

// The same with the filter that suits the row best among Allowed (a set of
// bits, 1 << filter type): the one whose filtered bytes, read as signed,
// have the least sum of magnitudes, the lower type on a tie. Scratch holds
// Bytes + 1 bytes.
void FilterPngRowAdaptive(unsigned Allowed, const uint8_t* Row, const uint8_t* Prior, size_t Bytes, int Bpp,
                          uint8_t* Out, uint8_t* Scratch);

// Undoes the filter of the row In (type byte, then Bytes bytes) into Out,
// given Prior, the previous row's result (nullptr for the first row). Out
// may lie at or before In + 1 (the reader unfilters in place). With Bgr,
// pixels of 3 or 4 bytes come out with their first and third bytes swapped
// (R, G, B as B, G, R) and Prior is in that order too: a byte is predicted
// from bytes of its own channel only, so the swap and the filter commute.
// False for a filter type the format does not have, or Bpp over 8.
bool UnfilterPngRow(const uint8_t* In, uint8_t* Out, const uint8_t* Prior, size_t Bytes, int Bpp, bool Bgr = false);
