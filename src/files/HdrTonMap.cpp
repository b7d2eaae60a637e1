/*
 * Tone-maps a rectangle of an HDR image in place. ApplyToneMap turns the exposure into a factor K
 * and picks a curve by operator number, with the clip curve for any unknown number. Map runs that
 * curve over the rectangle, either on each channel alone or on the mean of the three channels with
 * their ratios kept. Tone handles NaN and infinities itself, so they never reach a curve.
 */
#include "files/HdrTonMap.h"

#include <algorithm>
#include <cmath>

namespace {

// Tone-curve constants, single precision.
constexpr float CurveGamma = 0.4545f;
constexpr float CurveKey = 0.53f;
constexpr float FilmicScale = 1.3f;

// The curve on any value: NaN and -inf give 0, +inf the curves' limit 1.
template <double (*Curve)(double)> double Tone(double X) {
  if (std::isnan(X)) return 0;
  if (std::isinf(X)) return X > 0 ? 1 : 0;
  return Curve(X);
}

template <double (*Curve)(double)> void MapPerChannel(THdrImage& Image, const TRect& R, double K) {
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    TPixelHdr* Row = Image.Pixels(Y);
    for (int X = R.Left; X < R.Right; ++X) {
      TPixelHdr& P = Row[X];
      P.Blue = float(Tone<Curve>(K * P.Blue));
      P.Green = float(Tone<Curve>(K * P.Green));
      P.Red = float(Tone<Curve>(K * P.Red));
    }
  }
}

template <double (*Curve)(double)> void MapByLuminance(THdrImage& Image, const TRect& R, double K) {
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    TPixelHdr* Row = Image.Pixels(Y);
    for (int X = R.Left; X < R.Right; ++X) {
      TPixelHdr& P = Row[X];
      const float L = float((double(P.Blue) + P.Green + P.Red) / 3);
      // A zero mean leaves the pixel untouched, without K applied, and also avoids the division by
      // L below.
      if (L == 0) continue;
      if (!std::isfinite(L)) {
        // No ratio to keep: each channel follows the curve alone.
        P.Blue = float(Tone<Curve>(K * P.Blue));
        P.Green = float(Tone<Curve>(K * P.Green));
        P.Red = float(Tone<Curve>(K * P.Red));
        continue;
      }
      // One factor scales all three channels. Example with the gamma curve, K = 1 and channels
      // 0.2, 0.4, 0.6: L = 0.4, the curve gives 0.659, F = 1.65, and the channels become 0.33,
      // 0.66, 0.99; the min caps any channel that would pass 1.
      const float F = float(Tone<Curve>(K * L) / L);
      P.Blue = float(std::min(double(P.Blue) * F, 1.0));
      P.Green = float(std::min(double(P.Green) * F, 1.0));
      P.Red = float(std::min(double(P.Red) * F, 1.0));
    }
  }
}

template <double (*Curve)(double)> void Map(THdrImage& Image, const TRect& R, bool ByLuminance, double K) {
  if (ByLuminance)
    MapByLuminance<Curve>(Image, R, K);
  else
    MapPerChannel<Curve>(Image, R, K);
}

} // namespace

double ToneClip(double X) { return std::min(X, 1.0); }

// Example: 0.25 raised to 0.4545 gives 0.53; anything above 1 is capped.
double ToneGamma(double X) { return std::min(PowerF(float(X), CurveGamma), 1.0); }

// Example: X = 0.53 gives 0.5, which raised to 0.4545 gives 0.73.
double ToneRatio(double X) {
  if (X == 0) return 0;
  return PowerF(float(X / (CurveKey + X)), CurveGamma);
}

double ToneFilmic(double X) {
  // A rational curve tending to 6.2/6.2 = 1; X = 1 gives A = 1.295 and a result of 0.87. A float
  // overflow of A becomes infinity and maps to that limit.
  if (X <= 0.004) return 0;
  const double A = float((X - 0.004) * FilmicScale);
  if (std::isinf(A)) return 1;
  return A * (6.2 * A + 0.5) / (A * (6.2 * A + 1.7) + 0.06);
}

double PowerF(float A, float B) {
  // The test !(A > 0) is also true for NaN, so non-positive and NaN bases both give 0.
  if (!(A > 0)) return 0;
  if (B == 1) return A;
  return std::exp(double(B) * std::log(double(A)));
}

double ExposureFactor(int8_t Stops) {
  // Each step is half a stop: 2 gives 2, 1 gives about 1.414, -2 gives 0.5.
  if (Stops == 0) return 1;
  if (Stops > 0) return std::pow(2.0, Stops / 2.0);
  return 1 / std::pow(2.0, -Stops / 2.0);
}

void ApplyToneMap(THdrImage* Image, uint8_t Operator, bool ByLuminance, int8_t Exposure, TRect Rect) {
  if (!ClipToHdr(Rect, Image)) return;
  Image->AutoOffset(Rect);
  const double K = ExposureFactor(Exposure);
  switch (Operator) {
  case toGamma:
    Map<ToneGamma>(*Image, Rect, ByLuminance, K);
    break;
  case toRatio:
    Map<ToneRatio>(*Image, Rect, ByLuminance, K);
    break;
  case toFilmic:
    Map<ToneFilmic>(*Image, Rect, ByLuminance, K);
    break;
  default:
    Map<ToneClip>(*Image, Rect, ByLuminance, K);
    break;
  }
}
