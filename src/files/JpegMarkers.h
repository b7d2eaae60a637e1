// Walks over the markers of a JPEG file: one tells whether its data stops
// before the end-of-image marker (a file cut short, which a decoder fills
// with grey without a word), one drops EXIF segments no reader can walk.
// Depends on Qt Core and FreeMetadata; used by the image-file layer to mark
// such a picture incomplete, and by the FreeImage host before the library
// reads a JPEG.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

// True when Data starts as a JPEG (SOI) and ends inside a segment or inside
// the entropy-coded data of a scan, before any EOI marker. A file that is
// not a JPEG, or whose EOI is present (trailing bytes after it included), is
// not cut short.
bool JpegDataEndsEarly(std::span<const uint8_t> Data);
// The same for a file, read a window at a time (never mapped: a file cut
// while it is walked reads as ending there); false when it cannot be read.
bool JpegFileEndsEarly(const QString& FileName);

// Data (a JPEG) without its EXIF segments that a reader cannot walk without
// leaving them (ExifBlockReadable), or a cut one: the picture decodes and
// the unreadable metadata is dropped. False, Data untouched, when every
// EXIF segment before the first scan is readable.
bool DropUnreadableExif(QByteArray& Data);
