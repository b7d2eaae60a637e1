#include "files/PatternFile.h"

#include "files/BmpOE2.h"
#include "platform/Bitmap.h"
#include "raster/Transparency.h"

#include <new>

bool LoadPatternFile(const QString& FileName, TBitmap& Bmp, TBitmap& Mask, const QString& PatternDir) {
  QString Name = FileName;
  try {
    TBitmap Temp, NewBmp, NewMask;
    if (!LoadBitmapFromFile(Name, Temp, PatternDir)) return false;
    ExtractTransparencyMask(Temp, NewBmp, NewMask);
    Bmp.Swap(NewBmp);
    Mask.Swap(NewMask);
    return true;
  } catch (const std::bad_alloc& E) {
    // Not the file's fault, but reported as a file that cannot be read is.
    ReportLoadOutOfMemory(Name, E);
    return false;
  }
}
