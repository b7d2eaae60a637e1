/*
 * Loads and saves an icon image as a bitmap. Loading keeps the colour format the icon implies in
 * IconFormat, which saving writes again. Saving to a file encodes the whole icon in memory first,
 * so the file is written only after encoding has succeeded, and errors are rethrown under the
 * file's name.
 */
#include "files/IconImage.h"

#include "files/ReadLimits.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QFile>

void TIconImage::LoadFromStream(QIODevice& Stream, const QString& Name) {
  TIcon Icon;
  ReadIcon(Stream, Icon, Name);
  IconFormat = IconToBitmap(Icon, *this);
}

void TIconImage::SaveToStream(QIODevice& Stream) const {
  // The icon's side is the larger dimension. A 32-bit bitmap must already be that square; any
  // other bitmap is centred on it.
  const int Size = std::max(Width(), Height());
  TIcon Icon;
  const bool Made =
      PixelFormat() == pf32bit ? Bitmap32ToIcon(*this, Size, Icon) : BitmapToIconCentered(*this, Size, Icon);
  if (!Made) InvalidGraphic(QString(), "Données invalides !");
  WriteIcon(Stream, Icon, IconFormat);
}

void TIconImage::LoadFromFile(const QString& FileName) {
  TRegularFile File(FileName);
  if (!File.OpenToRead()) InvalidGraphic(FileName, "cannot open the file");
  LoadFromStream(File, FileName);
}

void TIconImage::SaveToFile(const QString& FileName) const {
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  try {
    SaveToStream(Buffer);
  } catch (const EInvalidGraphic&) {
    InvalidGraphic(FileName, "Données invalides !");
  }
  TSafeFile File(FileName);
  File.Write(Buffer.data().constData(), static_cast<size_t>(Buffer.data().size()));
  File.Commit();
}
