// Fuzz target of the JPEG reading path: the input is a whole .jpg file. The
// size and resolution probes read it, then the decoder at full size, so that
// the fuzzer sees the whole cost of what a file declares. The decoder reads
// it twice, from memory and through the file path, which feeds libjpeg from
// a window of the file and checks the data left after the header by what the
// window has consumed: both must give the same picture.
#include "files/JpegMarkers.h"
#include "files/MyJpegImage.h"
#include "files/ReadLimits.h"
#include "FuzzInputFile.h"

#include <QBuffer>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

struct TOutcome {
  bool Loaded = false;
  TBitmap Bitmap;
};

void Read(const std::function<void(TJPEGImage&)>& Load, TOutcome& Outcome) {
  TJPEGImage Jpeg;
  try {
    Load(Jpeg);
  } catch (const EInvalidGraphic&) {
    return;
  }
  Outcome.Loaded = true;
  Jpeg.MoveTo(Outcome.Bitmap);
  if (int64_t(Outcome.Bitmap.Width()) * Outcome.Bitmap.Height() > MaxReadPixels) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  QBuffer Buffer;
  Buffer.setData(reinterpret_cast<const char*>(Data), qsizetype(Size));
  Buffer.open(QIODevice::ReadOnly);
  int Width = 0, Height = 0;
  GetJpegSize(Buffer, Width, Height);
  if (Width < 0 || Height < 0) std::abort();
  try {
    Buffer.seek(0);
    GetJpegDpi(Buffer, "fuzz.jpg");
  } catch (const EInvalidGraphic&) {
  }
  // What the FreeImage host does first: the EXIF segments it cannot walk go.
  QByteArray Copy(reinterpret_cast<const char*>(Data), qsizetype(Size));
  if (DropUnreadableExif(Copy) && Copy.size() >= qsizetype(Size)) std::abort();
  TOutcome FromMemory, FromFile;
  Read([&](TJPEGImage& Jpeg) { Jpeg.LoadFromMemory(Data, Size, "fuzz.jpg"); }, FromMemory);
  const QString File = FuzzInputFile("jpeg_read", Data, Size);
  Read([&](TJPEGImage& Jpeg) { Jpeg.LoadFromFile(File); }, FromFile);
  if (FromMemory.Loaded != FromFile.Loaded) std::abort();
  if (FromMemory.Loaded && !SamePixels(FromMemory.Bitmap, FromFile.Bitmap)) std::abort();
  return 0;
}
