#include "files/PngRowFilters.h"

#include "platform/VectorDispatch.h"

#include <cstdlib>
#include <cstring>

namespace {

// The predictor of the Paeth filter from the bytes left (A), above (B) and
// above left (C): whichever is nearest to A + B - C, A first, then B.
inline uint8_t Paeth(int A, int B, int C) {
  const int Pa = std::abs(B - C), Pb = std::abs(A - C), Pc = std::abs(A + B - 2 * C);
  return uint8_t(Pa <= Pb && Pa <= Pc ? A : Pb <= Pc ? B : C);
}

// Filtering reads only the row and the one above it, so the compiler
// vectorises each loop; the first Bpp bytes have no left neighbour.
LUMA_VECTOR_CLONES
void FilterBytes(TPngRowFilter Filter, const uint8_t* __restrict Row, const uint8_t* __restrict Prior, size_t Bytes,
                 size_t Bpp, uint8_t* __restrict Out) {
  const size_t Lead = Bpp < Bytes ? Bpp : Bytes;
  switch (Filter) {
  case TPngRowFilter::None:
    std::memcpy(Out, Row, Bytes);
    break;
  case TPngRowFilter::Sub:
    std::memcpy(Out, Row, Lead);
    for (size_t I = Lead; I < Bytes; ++I) Out[I] = uint8_t(Row[I] - Row[I - Bpp]);
    break;
  case TPngRowFilter::Up:
    for (size_t I = 0; I < Bytes; ++I) Out[I] = uint8_t(Row[I] - Prior[I]);
    break;
  case TPngRowFilter::Average:
    for (size_t I = 0; I < Lead; ++I) Out[I] = uint8_t(Row[I] - (Prior[I] >> 1));
    for (size_t I = Lead; I < Bytes; ++I) Out[I] = uint8_t(Row[I] - ((Row[I - Bpp] + Prior[I]) >> 1));
    break;
  case TPngRowFilter::Paeth:
    for (size_t I = 0; I < Lead; ++I) Out[I] = uint8_t(Row[I] - Prior[I]);
    for (size_t I = Lead; I < Bytes; ++I) Out[I] = uint8_t(Row[I] - Paeth(Row[I - Bpp], Prior[I], Prior[I - Bpp]));
    break;
  }
}

// The first row is filtered against zeros: Up is None, Paeth is Sub, and
// Average halves the left byte alone.
TPngRowFilter FirstRowFilter(TPngRowFilter Filter) {
  if (Filter == TPngRowFilter::Up) return TPngRowFilter::None;
  if (Filter == TPngRowFilter::Paeth) return TPngRowFilter::Sub;
  return Filter;
}

void FilterFirstRow(TPngRowFilter Filter, const uint8_t* Row, size_t Bytes, size_t Bpp, uint8_t* Out) {
  if (Filter != TPngRowFilter::Average) {
    FilterBytes(FirstRowFilter(Filter), Row, nullptr, Bytes, Bpp, Out);
    return;
  }
  std::memcpy(Out, Row, Bpp < Bytes ? Bpp : Bytes);
  for (size_t I = Bpp; I < Bytes; ++I) Out[I] = uint8_t(Row[I] - (Row[I - Bpp] >> 1));
}

// The sum the adaptive choice minimises: each byte read as a signed value.
size_t SignedMagnitudes(const uint8_t* Bytes, size_t Count) {
  size_t Sum = 0;
  for (size_t I = 0; I < Count; ++I) Sum += Bytes[I] < 128 ? Bytes[I] : 256 - Bytes[I];
  return Sum;
}

// ---- Unfiltering: each byte depends on the one a pixel to its left ----

#if defined(__SSE2__)
// Bpp bytes (3 or 4) as 16-bit lanes, and back.
inline __m128i LoadPixel(const uint8_t* P, int Bpp) {
  uint32_t V = 0;
  std::memcpy(&V, P, size_t(Bpp));
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(V)), _mm_setzero_si128());
}

inline void StorePixel(uint8_t* P, __m128i V, int Bpp) {
  const uint32_t Bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(V, V)));
  std::memcpy(P, &Bytes, size_t(Bpp));
}

inline __m128i Abs16(__m128i V) { return _mm_max_epi16(V, _mm_sub_epi16(_mm_setzero_si128(), V)); }

// A pixel at a time in 16-bit lanes: the same choice as Paeth above.
void UnpaethPixels(const uint8_t* In, uint8_t* Out, const uint8_t* Prior, size_t Bytes, int Bpp) {
  const __m128i Low = _mm_set1_epi16(0xFF);
  __m128i A = _mm_setzero_si128(), C = _mm_setzero_si128();
  for (size_t I = 0; I + size_t(Bpp) <= Bytes; I += size_t(Bpp)) {
    const __m128i B = LoadPixel(Prior + I, Bpp), X = LoadPixel(In + I, Bpp);
    const __m128i BC = _mm_sub_epi16(B, C), AC = _mm_sub_epi16(A, C);
    const __m128i Pa = Abs16(BC), Pb = Abs16(AC), Pc = Abs16(_mm_add_epi16(BC, AC));
    const __m128i Least = _mm_min_epi16(_mm_min_epi16(Pa, Pb), Pc);
    const __m128i IsA = _mm_cmpeq_epi16(Least, Pa), IsB = _mm_cmpeq_epi16(Least, Pb);
    __m128i Pick = _mm_or_si128(_mm_and_si128(IsB, B), _mm_andnot_si128(IsB, C));
    Pick = _mm_or_si128(_mm_and_si128(IsA, A), _mm_andnot_si128(IsA, Pick));
    A = _mm_and_si128(_mm_add_epi16(X, Pick), Low);
    StorePixel(Out + I, A, Bpp);
    C = B;
  }
}
#endif

void Unpaeth(const uint8_t* In, uint8_t* Out, const uint8_t* Prior, size_t Bytes, size_t Bpp) {
#if defined(__SSE2__)
  if ((Bpp == 3 || Bpp == 4) && Bytes % Bpp == 0) {
    UnpaethPixels(In, Out, Prior, Bytes, int(Bpp));
    return;
  }
#endif
  const size_t Lead = Bpp < Bytes ? Bpp : Bytes;
  for (size_t I = 0; I < Lead; ++I) Out[I] = uint8_t(In[I] + Prior[I]);
  for (size_t I = Lead; I < Bytes; ++I) Out[I] = uint8_t(In[I] + Paeth(Out[I - Bpp], Prior[I], Prior[I - Bpp]));
}

} // namespace

void FilterPngRow(TPngRowFilter Filter, const uint8_t* Row, const uint8_t* Prior, size_t Bytes, int Bpp,
                  uint8_t* Out) {
  Out[0] = uint8_t(Filter);
  if (Prior)
    FilterBytes(Filter, Row, Prior, Bytes, size_t(Bpp), Out + 1);
  else
    FilterFirstRow(Filter, Row, Bytes, size_t(Bpp), Out + 1);
}

void FilterPngRowAdaptive(unsigned Allowed, const uint8_t* Row, const uint8_t* Prior, size_t Bytes, int Bpp,
                          uint8_t* Out, uint8_t* Scratch) {
  size_t Best = SIZE_MAX;
  for (int Type = 0; Type <= 4; ++Type) {
    if (!(Allowed & (1u << Type))) continue;
    uint8_t* Target = Best == SIZE_MAX ? Out : Scratch;
    FilterPngRow(TPngRowFilter(Type), Row, Prior, Bytes, Bpp, Target);
    const size_t Sum = SignedMagnitudes(Target + 1, Bytes);
    if (Sum >= Best) continue;
    Best = Sum;
    if (Target != Out) std::memcpy(Out, Target, Bytes + 1);
  }
  if (Best == SIZE_MAX) FilterPngRow(TPngRowFilter::None, Row, Prior, Bytes, Bpp, Out);
}

bool UnfilterPngRow(const uint8_t* In, uint8_t* Out, const uint8_t* Prior, size_t Bytes, int Bpp) {
  const uint8_t Type = In[0];
  const uint8_t* Data = In + 1;
  const size_t P = size_t(Bpp), Lead = P < Bytes ? P : Bytes;
  switch (Type) {
  case 0:
    if (Out != Data) std::memmove(Out, Data, Bytes);
    return true;
  case 1:
    if (Out != Data) std::memmove(Out, Data, Lead);
    for (size_t I = Lead; I < Bytes; ++I) Out[I] = uint8_t(Data[I] + Out[I - P]);
    return true;
  case 2:
    if (!Prior) {
      if (Out != Data) std::memmove(Out, Data, Bytes);
      return true;
    }
    for (size_t I = 0; I < Bytes; ++I) Out[I] = uint8_t(Data[I] + Prior[I]);
    return true;
  case 3:
    if (!Prior) {
      if (Out != Data) std::memmove(Out, Data, Lead);
      for (size_t I = Lead; I < Bytes; ++I) Out[I] = uint8_t(Data[I] + (Out[I - P] >> 1));
      return true;
    }
    for (size_t I = 0; I < Lead; ++I) Out[I] = uint8_t(Data[I] + (Prior[I] >> 1));
    for (size_t I = Lead; I < Bytes; ++I) Out[I] = uint8_t(Data[I] + ((Out[I - P] + Prior[I]) >> 1));
    return true;
  case 4:
    if (!Prior) {
      if (Out != Data) std::memmove(Out, Data, Lead);
      for (size_t I = Lead; I < Bytes; ++I) Out[I] = uint8_t(Data[I] + Out[I - P]);
      return true;
    }
    Unpaeth(Data, Out, Prior, Bytes, P);
    return true;
  default:
    return false;
  }
}
