/*
 * Keeps the path of one PNG used to pass a layer out and back. A save sets the current path, a
 * load reads a given path or the default one, and a delete removes whatever is at the current
 * path. Each of these checks for a symbolic link first. PasteResultBitmap writes a returned bitmap
 * into the layer and, for a 32-bit result, its alpha into the mask.
 */
#include "extensions/LayerExchangeFile.h"

#include "files/MyPngImage.h"
#include "platform/PrivateFolder.h"
#include "raster/Bitmap24.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty while the default is current.
QString CurrentPath;

// A link at Name, which no read or write of the exchange file follows.
bool IsLink(const QString& Name) {
  struct stat Info {};
  // lstat reports on the link itself rather than its target, so a link is seen even when it points
  // nowhere.
  return ::lstat(QFile::encodeName(Name).constData(), &Info) == 0 && S_ISLNK(Info.st_mode);
}

} // namespace

QString DefaultLayerExchangeFileName() {
  const QString Folder = UserPrivateFolder();
  return Folder.isEmpty() ? QString() : Folder + QStringLiteral("/Lumaretique_Layer.png");
}

QString LayerExchangeFileName() { return CurrentPath.isEmpty() ? DefaultLayerExchangeFileName() : CurrentPath; }

bool SaveLayerExchangeFile(const TPngImage& Png, const QString& Path) {
  // An empty Path clears CurrentPath, so LayerExchangeFileName falls back to the default.
  CurrentPath = Path;
  const QString Name = LayerExchangeFileName();
  if (Name.isEmpty()) return false;
  // A link put in its place is removed, never written through.
  if (IsLink(Name) && !QFile::remove(Name)) return false;
  Png.SaveToFile(Name);
  // Success is checked afterwards: the name must hold a regular file that is not a link.
  return QFileInfo(Name).isFile() && !IsLink(Name);
}

bool LoadLayerExchangeFile(TBitmap& Bitmap, const QString& Path) {
  const QString Name = Path.isEmpty() ? DefaultLayerExchangeFileName() : Path;
  if (Name.isEmpty() || IsLink(Name) || !QFileInfo(Name).isFile()) return false;
  Bitmap.ReleaseImage();
  LoadPngToBitmap(Name, Bitmap);
  return !Bitmap.Empty();
}

void DeleteLayerExchangeFile() {
  const QString Name = LayerExchangeFileName();
  if (!Name.isEmpty() && (IsLink(Name) || QFileInfo::exists(Name))) QFile::remove(Name);
}

void PasteResultBitmap(const TBitmap& Result, TBitmap& Layer, TBitmap* Mask, const TRect& Rect) {
  if (Result.Empty() || Layer.Empty()) return;
  // A result that is not 32-bit is copied as colour only, converted to 24 bits first when needed,
  // and the mask is not touched.
  if (Result.PixelFormat() != pf32bit) {
    TBitmap Copy;
    const TBitmap* Src = &Result;
    if (Result.PixelFormat() != pf24bit) {
      Copy.Assign(Result);
      Copy.SetPixelFormat(pf24bit);
      Src = &Copy;
    }
    CopyBitmap24(*Src, Layer, Rect.Left, Rect.Top);
    Layer.Changed();
    return;
  }
  // The part of the result that lands inside the layer (and the mask).
  const bool WithMask = Mask && !Mask->Empty();
  TRect Target = IntersectRect(Bounds(Rect.Left, Rect.Top, Result.Width(), Result.Height()),
                               Bounds(0, 0, Layer.Width(), Layer.Height()));
  if (WithMask) Target = IntersectRect(Target, Bounds(0, 0, Mask->Width(), Mask->Height()));
  for (int Y = Target.Top; Y < Target.Bottom; ++Y) {
    // Source rows hold 4 bytes per pixel and layer and mask rows hold 3, each offset by how far
    // Target starts inside them.
    const uint8_t* S = Result.ScanLine(Y - Rect.Top) + 4 * size_t(Target.Left - Rect.Left);
    uint8_t* D = Layer.ScanLine(Y) + 3 * size_t(Target.Left);
    uint8_t* M = WithMask ? Mask->ScanLine(Y) + 3 * size_t(Target.Left) : nullptr;
    for (int X = Target.Left; X < Target.Right; ++X, S += 4, D += 3) {
      std::memcpy(D, S, 3);
      if (M) {
        // The alpha is written inverted as grey: alpha 255 writes 0 to the mask and alpha 0 writes
        // 255.
        std::memset(M, 255 - S[3], 3);
        M += 3;
      }
    }
  }
  Layer.Changed();
  if (WithMask) Mask->Changed();
}
