#include "files/PngRowFilters.h"

#include "platform/VectorDispatch.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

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

// The predictor of filter Type from the byte left (A), above (B) and above
// left (C), each 0 where the row has none.
template <int Type> inline int Predictor(int A, int B, int C) {
  if constexpr (Type == 0) return 0;
  if constexpr (Type == 1) return A;
  if constexpr (Type == 2) return B;
  if constexpr (Type == 3) return (A + B) >> 1;
  if constexpr (Type == 4) return Paeth(A, B, C);
}

// A byte at a time, or with Bgr a pixel at a time, its bytes read before
// any is written (the first and third then change places): Out may lie at
// or before Data.
template <int Type>
void UnfilterPixels(const uint8_t* Data, uint8_t* Out, const uint8_t* Prior, size_t Bytes, size_t Bpp, bool Bgr) {
  const size_t Lead = Bpp < Bytes ? Bpp : Bytes;
  if (!Bgr) {
    if (Type == 0) {
      if (Out != Data) std::memmove(Out, Data, Bytes);
      return;
    }
    for (size_t I = 0; I < Lead; ++I) Out[I] = uint8_t(Data[I] + Predictor<Type>(0, Prior[I], 0));
    for (size_t I = Lead; I < Bytes; ++I)
      Out[I] = uint8_t(Data[I] + Predictor<Type>(Out[I - Bpp], Prior[I], Prior[I - Bpp]));
    return;
  }
  uint8_t X[8];
  for (size_t P = 0; P < Bytes; P += Bpp) {
    const size_t N = Bpp < Bytes - P ? Bpp : Bytes - P;
    for (size_t K = 0; K < N; ++K) X[K] = Data[P + K];
    if (N >= 3) std::swap(X[0], X[2]);
    if (P == 0)
      for (size_t K = 0; K < N; ++K) Out[K] = uint8_t(X[K] + Predictor<Type>(0, Prior[K], 0));
    else
      for (size_t K = 0, I = P; K < N; ++K, ++I)
        Out[I] = uint8_t(X[K] + Predictor<Type>(Out[I - Bpp], Prior[I], Prior[I - Bpp]));
  }
}

void UnfilterPlain(uint8_t Type, const uint8_t* Data, uint8_t* Out, const uint8_t* Prior, size_t Bytes, size_t Bpp,
                   bool Bgr) {
  switch (Type) {
  case 0:
    UnfilterPixels<0>(Data, Out, Prior, Bytes, Bpp, Bgr);
    break;
  case 1:
    UnfilterPixels<1>(Data, Out, Prior, Bytes, Bpp, Bgr);
    break;
  case 2:
    UnfilterPixels<2>(Data, Out, Prior, Bytes, Bpp, Bgr);
    break;
  case 3:
    UnfilterPixels<3>(Data, Out, Prior, Bytes, Bpp, Bgr);
    break;
  default:
    UnfilterPixels<4>(Data, Out, Prior, Bytes, Bpp, Bgr);
  }
}

#if defined(LUMA_X86_VECTORS)
// Four pixels of 3 or 4 bytes a step in one register (12 or 16 bytes), the
// channel order turned by the shuffle that loads them. Sub adds the pixels
// up in two shifts; Average and Paeth go a pixel at a time, each new pixel
// shifted in at the top of the result.

template <int Bpp> LUMA_TARGET_AVX2 inline __m128i BroadcastFirstPixel(__m128i V) {
  if constexpr (Bpp == 3) return _mm_shuffle_epi8(V, _mm_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, -1, -1, -1, -1));
  return _mm_shuffle_epi8(V, _mm_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3));
}

LUMA_TARGET_AVX2 inline __m128i Abs16(__m128i V) { return _mm_abs_epi16(V); }

// The four pixels X (filtered, in the output's order) unfiltered against B,
// the four above them; A and C hold the pixel left of them and the one above
// that in their low bytes, and become the last of the result and of B.
template <int Bpp, int Type>
LUMA_TARGET_AVX2 inline __m128i UnfilterStep(__m128i X, __m128i B, __m128i& A, __m128i& C) {
  __m128i O;
  if constexpr (Type == 0) {
    O = X;
  } else if constexpr (Type == 1) {
    X = _mm_add_epi8(X, _mm_slli_si128(X, Bpp));
    X = _mm_add_epi8(X, _mm_slli_si128(X, 2 * Bpp));
    O = _mm_add_epi8(X, BroadcastFirstPixel<Bpp>(A));
  } else if constexpr (Type == 2) {
    O = _mm_add_epi8(X, B);
  } else if constexpr (Type == 3) {
    // The floor of the mean is the complement of the rounded-up mean of the
    // complements, so the complement of each result is that mean less X:
    // two steps a pixel on the chain from one pixel to the next, not four.
    const __m128i Ones = _mm_set1_epi8(-1);
    __m128i NotLeft = _mm_xor_si128(A, Ones), R = _mm_setzero_si128(), NotUp = _mm_xor_si128(B, Ones);
    for (int K = 0; K < 4; ++K) {
      NotLeft = _mm_sub_epi8(_mm_avg_epu8(NotLeft, NotUp), X);
      R = _mm_alignr_epi8(NotLeft, R, Bpp);
      X = _mm_srli_si128(X, Bpp);
      NotUp = _mm_srli_si128(NotUp, Bpp);
    }
    O = _mm_xor_si128(Bpp == 3 ? _mm_srli_si128(R, 4) : R, Ones);
    A = _mm_xor_si128(NotLeft, Ones);
    C = _mm_srli_si128(B, 3 * Bpp);
    return O;
  } else {
    // In 16-bit lanes: the same choice as Paeth above.
    const __m128i Low = _mm_set1_epi16(0xFF);
    __m128i Left = _mm_cvtepu8_epi16(A), UpLeft = _mm_cvtepu8_epi16(C), R = _mm_setzero_si128(), Up = B;
    for (int K = 0; K < 4; ++K) {
      const __m128i Above = _mm_cvtepu8_epi16(Up), Here = _mm_cvtepu8_epi16(X);
      const __m128i BC = _mm_sub_epi16(Above, UpLeft), AC = _mm_sub_epi16(Left, UpLeft);
      const __m128i Pa = Abs16(BC), Pb = Abs16(AC), Pc = Abs16(_mm_add_epi16(BC, AC));
      const __m128i Least = _mm_min_epi16(_mm_min_epi16(Pa, Pb), Pc);
      const __m128i IsA = _mm_cmpeq_epi16(Least, Pa), IsB = _mm_cmpeq_epi16(Least, Pb);
      const __m128i Pick = _mm_blendv_epi8(_mm_blendv_epi8(UpLeft, Above, IsB), Left, IsA);
      Left = _mm_and_si128(_mm_add_epi16(Here, Pick), Low);
      R = _mm_alignr_epi8(_mm_packus_epi16(Left, Left), R, Bpp);
      UpLeft = Above;
      X = _mm_srli_si128(X, Bpp);
      Up = _mm_srli_si128(Up, Bpp);
    }
    O = Bpp == 3 ? _mm_srli_si128(R, 4) : R;
  }
  A = _mm_srli_si128(O, 3 * Bpp);
  C = _mm_srli_si128(B, 3 * Bpp);
  return O;
}

template <int Bpp, int Type>
LUMA_TARGET_AVX2 void UnfilterRowAvx2(const uint8_t* Data, uint8_t* Out, const uint8_t* Prior, size_t Bytes,
                                      __m128i Order) {
  constexpr size_t Step = 4 * Bpp;
  __m128i A = _mm_setzero_si128(), C = _mm_setzero_si128();
  size_t I = 0;
  // Sixteen bytes are read, Step written: Out may lie at or before Data.
  for (; I + 16 <= Bytes; I += Step) {
    _mm_prefetch(reinterpret_cast<const char*>(Data + I + 2048), _MM_HINT_T0);
    const __m128i X = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + I)), Order);
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Prior + I));
    const __m128i O = UnfilterStep<Bpp, Type>(X, B, A, C);
    if constexpr (Bpp == 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + I), O);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + I), O);
      const int32_t High = _mm_extract_epi32(O, 2);
      std::memcpy(Out + I + 8, &High, 4);
    }
  }
  // The last pixels through copies padded with zeros.
  for (; I < Bytes; I += Step) {
    const size_t N = Step < Bytes - I ? Step : Bytes - I;
    alignas(16) uint8_t In[16] = {}, Above[16] = {}, Result[16];
    std::memcpy(In, Data + I, N);
    std::memcpy(Above, Prior + I, N);
    const __m128i X = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(In)), Order);
    const __m128i B = _mm_load_si128(reinterpret_cast<const __m128i*>(Above));
    _mm_store_si128(reinterpret_cast<__m128i*>(Result), UnfilterStep<Bpp, Type>(X, B, A, C));
    std::memcpy(Out + I, Result, N);
  }
}

template <int Bpp>
LUMA_TARGET_AVX2 void UnfilterPixelsAvx2(uint8_t Type, const uint8_t* Data, uint8_t* Out, const uint8_t* Prior,
                                         size_t Bytes, bool Bgr) {
  __m128i Order;
  if constexpr (Bpp == 3)
    Order = Bgr ? _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1)
                : _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -1, -1, -1);
  else
    Order = Bgr ? _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15)
                : _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  switch (Type) {
  case 0:
    UnfilterRowAvx2<Bpp, 0>(Data, Out, Prior, Bytes, Order);
    break;
  case 1:
    UnfilterRowAvx2<Bpp, 1>(Data, Out, Prior, Bytes, Order);
    break;
  case 2:
    UnfilterRowAvx2<Bpp, 2>(Data, Out, Prior, Bytes, Order);
    break;
  case 3:
    UnfilterRowAvx2<Bpp, 3>(Data, Out, Prior, Bytes, Order);
    break;
  default:
    UnfilterRowAvx2<Bpp, 4>(Data, Out, Prior, Bytes, Order);
  }
}

// Pixels of 3 or 4 bytes in the vector steps, others plain.
LUMA_TARGET_AVX2 void UnfilterAvx2(uint8_t Type, const uint8_t* Data, uint8_t* Out, const uint8_t* Prior, size_t Bytes,
                                   size_t Bpp, bool Bgr) {
  if (Bpp == 3 && Bytes % 3 == 0)
    UnfilterPixelsAvx2<3>(Type, Data, Out, Prior, Bytes, Bgr);
  else if (Bpp == 4 && Bytes % 4 == 0)
    UnfilterPixelsAvx2<4>(Type, Data, Out, Prior, Bytes, Bgr);
  else
    UnfilterPlain(Type, Data, Out, Prior, Bytes, Bpp, Bgr);
}
#endif

} // namespace

void FilterPngRow(TPngRowFilter Filter, const uint8_t* Row, const uint8_t* Prior, size_t Bytes, int Bpp, uint8_t* Out) {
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

bool UnfilterPngRow(const uint8_t* In, uint8_t* Out, const uint8_t* Prior, size_t Bytes, int Bpp, bool Bgr) {
  const uint8_t Type = In[0];
  if (Type > 4 || Bpp < 1 || Bpp > 8) return false;
  // The first row is unfiltered against zeros.
  std::vector<uint8_t> Zeros;
  if (!Prior) {
    Zeros.assign(Bytes, 0);
    Prior = Zeros.data();
  }
  PickKernel(UnfilterPlain, LUMA_KERNEL(UnfilterAvx2))(Type, In + 1, Out, Prior, Bytes, size_t(Bpp),
                                                       Bgr && (Bpp == 3 || Bpp == 4));
  return true;
}
