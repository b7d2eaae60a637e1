/*
 * Throws the reader errors with the file name, in the local 8-bit encoding, before the reason. It
 * also checks a declared size or expansion against the limits before a reader allocates anything.
 */
#include "files/ReadLimits.h"

#include <QFile>

#include <cstdint>

namespace {
std::string Described(const QString& FileName, const std::string& Reason) {
  return QFile::encodeName(FileName).toStdString() + ": " + Reason;
}
} // namespace

void InvalidGraphic(const QString& FileName, const std::string& Reason) {
  throw EInvalidGraphic(Described(FileName, Reason));
}

void NotItsFormat(const QString& FileName, const std::string& Reason) {
  throw ENotItsFormat(Described(FileName, Reason));
}

void TruncatedGraphic(const QString& FileName, const std::string& Reason) {
  throw ETruncatedGraphic(Described(FileName, Reason));
}

void DamagedGraphic(const QString& FileName, const std::string& Reason) {
  throw EDamagedGraphic(Described(FileName, Reason));
}

void UnsupportedGraphic(const QString& FileName, const std::string& Reason, int Kind) {
  throw EUnsupportedGraphic(Described(FileName, Reason), Kind);
}

void CheckReadSize(int64_t Width, int64_t Height, const QString& FileName) {
  // Zero or negative sides mean a damaged file. Only a positive size goes on to the pixel-count
  // limit, whose exception carries both sides.
  if (Width < 1 || Height < 1) DamagedGraphic(FileName, "empty or negative image size");
  if (!PixelCountFits(Width, Height))
    throw EImageTooLarge(QFile::encodeName(FileName).toStdString() + ": image too large (" + std::to_string(Width) +
                         " x " + std::to_string(Height) + ")",
                         Width, Height);
}

void CheckExpansion(int64_t Produced, int64_t Source, int64_t Ratio, const QString& FileName) {
  if (!ExpansionFits(Produced, Source, Ratio))
    TruncatedGraphic(FileName, "the file is too small for the image it declares");
}

void CheckExpansion(int64_t Produced, int64_t Source, int64_t Ratio, int64_t Per, const QString& FileName) {
  // In 128 bits, both products are exact.
  const bool Fits = Source >= 0 && Produced >= 0 && __int128{Produced} * Per <= __int128{Source} * Ratio;
  if (!Fits) TruncatedGraphic(FileName, "the file is too small for the image it declares");
}
