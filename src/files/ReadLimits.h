// The one limit check of the image readers: no size, count or offset read
// from a file is trusted before it has passed here. Depends on QtCore; used by
// the BMP, PNG, JPEG and GIF readers. The figures and their predicates are in
// platform/FileLimits.h, shared with the own formats.
#pragma once

#include "platform/FileLimits.h"

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>

// A file that is not a valid picture of its format: the error every reader
// of this layer throws, caught by the load dispatch. The message names the
// file.
class EInvalidGraphic : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A picture larger than the program opens: the load's message says so. The
// size its header declared, when the check that refused it knew it (0 x 0
// otherwise).
class EImageTooLarge : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
  EImageTooLarge(const std::string& What, int64_t Width, int64_t Height)
      : EInvalidGraphic(What), FWidth(Width), FHeight(Height) {}
  int64_t Width() const { return FWidth; }
  int64_t Height() const { return FHeight; }

private:
  int64_t FWidth = 0, FHeight = 0;
};

// A file whose first bytes are not those of the reader's format: another
// reader may still know it; when none does, the file is not an image.
class ENotItsFormat : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
};

// A file of the reader's format that ends before its picture does.
class ETruncatedGraphic : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
};

// A file of the reader's format whose content breaks the format's rules (a
// size of zero, a plane count other than 1, a bad code in the data): the
// load message says the file is damaged.
class EDamagedGraphic : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
};

// A decoder that went on longer than the file can justify, and was stopped.
class EDecodingTooLong : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
};

// A picture of the reader's format in a form it cannot decode (a TIFF of a
// sample layout no decoder here knows): the message's reason is Reason.
class EUnsupportedGraphic : public EInvalidGraphic {
public:
  EUnsupportedGraphic(const std::string& What, int Reason) : EInvalidGraphic(What), FReason(Reason) {}
  // A TUnsupportedKind.
  int Reason() const { return FReason; }

private:
  int FReason;
};

// The forms EUnsupportedGraphic names; each has its own reason in the load
// message.
enum TUnsupportedKind : int {
  ukTiffTiledPlanar = 1, // tiles with one plane per channel
  ukSampleLayout = 2,    // sample sizes, counts or kinds no decoder here reads
  ukFormatVariant = 3,   // a header kind or a compression of its format no decoder here reads
};

// The user stopped a load while it ran: not the file's fault, never reported.
class ELoadCancelled : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Throw EInvalidGraphic, ENotItsFormat or ETruncatedGraphic naming the file,
// with the reason.
[[noreturn]] void InvalidGraphic(const QString& FileName, const std::string& Reason);
[[noreturn]] void NotItsFormat(const QString& FileName, const std::string& Reason);
[[noreturn]] void TruncatedGraphic(const QString& FileName, const std::string& Reason);
// Throw EDamagedGraphic naming the file, with the reason.
[[noreturn]] void DamagedGraphic(const QString& FileName, const std::string& Reason);
// Throw EUnsupportedGraphic of Kind (a TUnsupportedKind) naming the file.
[[noreturn]] void UnsupportedGraphic(const QString& FileName, const std::string& Reason, int Kind);

// Width and height at least 1 and their product at most MaxReadPixels (else
// EImageTooLarge carrying them).
void CheckReadSize(int64_t Width, int64_t Height, const QString& FileName);

// Data that expands: Produced bytes (or pixels) may be at most Ratio times
// the Source bytes that can hold them, so a small file that declares a huge
// image is refused before anything is allocated.
void CheckExpansion(int64_t Produced, int64_t Source, int64_t Ratio, const QString& FileName);

// Run-length data (BMP RLE4 and RLE8, Targa): one packet of at least two
// bytes repeats a value at most 255 times (Targa 128).
inline constexpr int64_t MaxRlePixelsPerByte = 128;

// CheckExpansion for a ratio that is no whole number per byte: at most Ratio
// produced per Per bytes of Source (GIF's LZW data: 8192 pixels per 3 bytes).
void CheckExpansion(int64_t Produced, int64_t Source, int64_t Ratio, int64_t Per, const QString& FileName);
