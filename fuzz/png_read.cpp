// Fuzz target of the PNG reader: the input is a whole .png file, read and
// turned into a bitmap as the PNG picture does, metadata included. It is read
// twice, from memory and through the file path, which reads the file into a
// buffer of its own and joins the image data chunks in place there: both
// must give the same picture.
#include "files/MyPngImage.h"
#include "files/ReadLimits.h"
#include "FuzzInputFile.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TOutcome FromMemory, FromFile;
  Read([&](TPngImage& Png) { Png.LoadFromMemory(Data, Size, "fuzz.png"); }, FromMemory);
  const QString File = FuzzInputFile("png_read", Data, Size);
  Read([&](TPngImage& Png) { Png.LoadFromFile(File); }, FromFile);
  if (FromMemory.Loaded != FromFile.Loaded) std::abort();
  if (FromMemory.Loaded && (!SamePixels(FromMemory.Bitmap, FromFile.Bitmap) || FromMemory.Dpi != FromFile.Dpi ||
                            FromMemory.Comment != FromFile.Comment))
    std::abort();
  return 0;
}
