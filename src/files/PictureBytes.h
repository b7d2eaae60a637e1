// Pictures handed over as bytes rather than as files: another program's copy
// on the clipboard, encoded image data dropped on the window. They are read
// by the readers of File > Open, from memory, with the same checks, limits
// and errors; the MIME type they come under names their format. Depends on
// the BMP, PNG, JPEG, GIF and icon readers and ReadLimits; used by the
// clipboard.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class TBitmap;

enum class TPictureFormat : uint8_t { Png, Jpeg, Bmp, Gif, Ico };

// A MIME type without its parameters, in lower case.
QString MimeBase(const QString& Mime);

// The format a MIME type names (its parameters and case ignored); none for a
// type no reader here reads.
std::optional<TPictureFormat> PictureFormatOfMime(const QString& Mime);

// A type of icon pictures (ico, cur, icns), read here or not: small copies
// of a picture that programs offer beside it.
bool IsIconMime(const QString& Mime);

// Bytes read as a picture of Format into a 24-bit Bitmap (any alpha left
// out); Name stands for the file in the errors. Throws ENotItsFormat for
// bytes that are not of Format (none at all included), the reader's
// EInvalidGraphic otherwise (ETruncatedGraphic for bytes that end before the
// picture, EImageTooLarge with the size its header declares),
// EPixelAllocError short of memory; Bitmap is then as given.
void ReadPictureBytes(const QByteArray& Bytes, TPictureFormat Format, const QString& Name, TBitmap& Bitmap);
