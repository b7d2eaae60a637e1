/*
 * Converts the image dialogs' side and resolution fields between pixels and the shown unit, and
 * checks a size before Ok. The functions keep no state; the dialogs call them field by field.
 */
#include "dialogs/SizeUnits.h"

#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/FileLimits.h"
#include "platform/Rounding.h"
#include "raster/FoncUtils.h"

#include <algorithm>

namespace {

constexpr double CmPerInch = 2.54;

} // namespace

int UnitToPixels(double Value, TSizeUnit Unit, int Current, double Resolution) {
  switch (Unit) {
  case TSizeUnit::Pixels:
    return Round(Value);
  case TSizeUnit::Percent:
    // Percent is of the present side: 50 % of 800 gives 400; 10 cm at 300 ppi gives 10 x 300 /
    // 2.54 = 1181.1, which rounds to 1181.
    return Round(Value * Current / 100);
  case TSizeUnit::Centimetres:
    return Round(Value * Resolution / CmPerInch);
  case TSizeUnit::Inches:
    return Round(Value * Resolution);
  }
  // Reached only for a value outside the enum's four units.
  return 0;
}

double PixelsToUnit(int Pixels, TSizeUnit Unit, int Current, double Resolution) {
  switch (Unit) {
  case TSizeUnit::Pixels:
    return Pixels;
  case TSizeUnit::Percent:
    // The guards keep a zero side or resolution from dividing by zero; the field then shows 0.
    return Current > 0 ? Pixels * 100.0 / Current : 0;
  case TSizeUnit::Centimetres:
    return Resolution > 0 ? Pixels / Resolution * CmPerInch : 0;
  case TSizeUnit::Inches:
    return Resolution > 0 ? Pixels / Resolution : 0;
  }
  return 0;
}

QString UnitFormat(TSizeUnit Unit) {
  return Unit == TSizeUnit::Pixels ? QStringLiteral("0") : QStringLiteral("0.00");
}

// Index 1 is pixels per centimetre: 118.11 px/cm x 2.54 gives about 300 ppi.
double ResolutionToPpi(double Shown, int ResUnit) { return ResUnit == 1 ? Shown * CmPerInch : Shown; }
double ResolutionFromPpi(double Ppi, int ResUnit) { return ResUnit == 1 ? Ppi / CmPerInch : Ppi; }

// The product is taken in 64 bits: 60000 x 60000 x 3 bytes would overflow an int.
QString ImageMemSizeText(int W, int H) { return FormatByteSize(int64_t(W) * H * 3, false); }

int LimitSide(int Side) { return std::clamp(Side, 1, MaxImageSide); }

TSizeCheck CheckImageSize(int64_t W, int64_t H) {
  return PixelCountFits(W, H) ? TSizeCheck::Ok : TSizeCheck::TooLarge;
}

QString SizeCheckMessage(TSizeCheck Check, int64_t W, int64_t H) {
  switch (Check) {
  case TSizeCheck::Ok:
    return {};
  case TSizeCheck::TooLarge:
    // The message receives the refused width and height and the readers' pixel limit.
    return Format(Tr(TrId::GetOeMsgSizeTooLarge),
                  {static_cast<long long>(W), static_cast<long long>(H), static_cast<long long>(MaxReadPixels)});
  }
  return {};
}
