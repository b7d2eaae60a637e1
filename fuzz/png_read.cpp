// Fuzz target of the PNG reader: the input is a whole .png file, read and
// turned into a bitmap as the PNG picture does, metadata included. It is read
// twice, from memory and through the file path, which reads the file into a
// buffer of its own and joins the image data chunks in place there: both
// must give the same picture.
#include "files/MyPngImage.h"
#include "files/ReadLimits.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

struct TOutcome {
  bool Loaded = false;
  TBitmap Bitmap;
  double Dpi = 0;
  std::string Comment;
};

void Read(const std::function<void(TPngImage&)>& Load, TOutcome& Outcome) {
  TPngImage Png;
  try {
    Load(Png);
  } catch (const EInvalidGraphic&) {
    return;
  }
  Outcome.Loaded = true;
  PngToBitmap(Png, Outcome.Bitmap);
  Outcome.Dpi = GetPngDpi(Png);
  Outcome.Comment = GetPngComment(Png);
  if (int64_t(Outcome.Bitmap.Width()) * Outcome.Bitmap.Height() > MaxReadPixels) std::abort();
}

// The input as a file: a file in the process's memory (nothing on disk to
// leave behind), named through /proc, rewritten for each input.
QString InputFile(const uint8_t* Data, size_t Size) {
  static const int Fd = memfd_create("png_read", MFD_CLOEXEC);
  if (Fd < 0 || ftruncate(Fd, 0) != 0 || pwrite(Fd, Data, Size, 0) != ssize_t(Size)) std::abort();
  return QStringLiteral("/proc/self/fd/%1").arg(Fd);
}

// The whole bytes of each row (a row's padding is no part of the picture).
bool SamePixels(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.PixelFormat() != B.PixelFormat()) return false;
  const size_t RowBytes = size_t(A.Width()) * size_t(A.BitsPerPixel()) / 8;
  for (int Y = 0; Y < A.Height(); ++Y)
    if (std::memcmp(A.ScanLine(Y), B.ScanLine(Y), RowBytes) != 0) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TOutcome FromMemory, FromFile;
  Read([&](TPngImage& Png) { Png.LoadFromMemory(Data, Size, "fuzz.png"); }, FromMemory);
  const QString File = InputFile(Data, Size);
  Read([&](TPngImage& Png) { Png.LoadFromFile(File); }, FromFile);
  if (FromMemory.Loaded != FromFile.Loaded) std::abort();
  if (FromMemory.Loaded && (!SamePixels(FromMemory.Bitmap, FromFile.Bitmap) || FromMemory.Dpi != FromFile.Dpi ||
                            FromMemory.Comment != FromFile.Comment))
    std::abort();
  return 0;
}
