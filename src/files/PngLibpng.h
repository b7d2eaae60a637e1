// libpng's error and warning handlers, shared by the PNG reader and writer:
// an error's message is kept in the TPngError given as libpng's error
// pointer and the phase that called libpng is left by longjmp; warnings are
// dropped. Depends on libpng; used by PngReader and PngWriter.
#pragma once

#include <cstdio>

#include <png.h>

struct TPngError {
  char Message[256];
};

[[noreturn]] inline void OnPngError(png_structp Png, png_const_charp Message) {
  auto* E = static_cast<TPngError*>(png_get_error_ptr(Png));
  std::snprintf(E->Message, sizeof E->Message, "%s", Message ? Message : "error");
  png_longjmp(Png, 1);
}

inline void OnPngWarning(png_structp, png_const_charp) {}
