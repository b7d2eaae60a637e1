// What the fuzz targets that read through both paths share: the input as a
// file, and the comparison of the pictures the two paths give. Header only,
// so that each target and its replay program build from their one source.
#pragma once

#include "platform/Bitmap.h"

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The input as a file: a file in the process's memory (nothing on disk to
// leave behind), named through /proc, rewritten for each input.
inline QString FuzzInputFile(const char* Name, const uint8_t* Data, size_t Size) {
  static const int Fd = memfd_create(Name, MFD_CLOEXEC);
  if (Fd < 0 || ftruncate(Fd, 0) != 0 || pwrite(Fd, Data, Size, 0) != ssize_t(Size)) std::abort();
  return QStringLiteral("/proc/self/fd/%1").arg(Fd);
}

// The whole bytes of each row (a row's padding is no part of the picture).
inline bool SamePixels(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.PixelFormat() != B.PixelFormat()) return false;
  const size_t RowBytes = size_t(A.Width()) * size_t(A.BitsPerPixel()) / 8;
  for (int Y = 0; Y < A.Height(); ++Y)
    if (std::memcmp(A.ScanLine(Y), B.ScanLine(Y), RowBytes) != 0) return false;
  return true;
}
