/*
 * Works as a separate process mode for file managers. It reads a file's thumbnail, shrinks it to
 * fit the requested square and writes it as PNG. Exit code 0 means done, 1 means the image could
 * not be read or written, and 2 means bad arguments.
 */
#include "app/ThumbnailMode.h"

#include "files/BmpOE2.h"
#include "files/MyPngImage.h"
#include "platform/Bitmap.h"
#include "platform/PrivateFolder.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils24.h"

#include <QGuiApplication>

#include <exception>
#include <unistd.h>

namespace {

// Sizes file managers ask for run from 128 (normal) to 1024 (xx-large).
constexpr int MaxThumbnailSize = 4096;

int MakeThumbnail(const QString& Input, const QString& Output, int Size) {
  TBitmap Bitmap;
  if (!LoadThumbnail(Input, Bitmap) || Bitmap.Empty()) return 1;
  Bitmap.SetPixelFormat(pf24bit);
  int W = Bitmap.Width(), H = Bitmap.Height();
  // Only larger images are scaled; smaller ones keep their size. The max with 1 keeps a fitted
  // dimension from reaching zero.
  if (W > Size || H > Size) {
    FitSize(W, H, Size, Size);
    StretchBitmapInPlace(std::max(W, 1), std::max(H, 1), TStretchMode::smBest, Bitmap);
  }
  TPngImage Png;
  Png.AssignBitmap(Bitmap);
  Png.SaveToFile(Output);
  return 0;
}

} // namespace

int ThumbnailMain(int Argc, char** Argv) {
  // The expected arguments are the program, the thumbnail option, the input, the output and the
  // size, as the Exec line orders them.
  if (Argc != 5) return 2;
  // A reader that hangs ends the process; the safe writer leaves no output.
  alarm(ThumbnailTimeLimit);
  // Set before the QGuiApplication exists, so that no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  DropRelativeRuntimeFolder();
  QGuiApplication App(Argc, Argv);
  const QStringList Args = QGuiApplication::arguments();
  bool Ok = false;
  const int Size = Args[4].toInt(&Ok);
  if (!Ok || Size < 1 || Size > MaxThumbnailSize) return 2;
  try {
    return MakeThumbnail(Args[2], Args[3], Size);
  } catch (const std::exception&) {
    return 1;
  }
}
