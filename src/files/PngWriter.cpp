/*
 * Saves a TPngImage as PNG bytes into a byte sink, or into a file through a safe file that is
 * committed only when SaveTo returns. SaveTo gathers the header, palette, transparency, pHYs and
 * text chunks into a TPngChunks, and WritePng hands them to libpng, whose output reaches the sink
 * through WriteToSink. For an interlaced image libpng also writes the rows. Otherwise only the
 * header chunks are written there, and WriteImageData deflates the image data afterwards. A sink
 * exception is carried across libpng in TPngDestination and rethrown as it was; other libpng
 * failures become EInvalidGraphic.
 */
#include "files/MyPngImage.h"

#include "files/PngDeflate.h"
#include "files/PngLibpng.h"
#include "files/ReadLimits.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <png.h>

// libpng reports errors by longjmp: the writing phase calls it in a function
// with only trivial locals, so the jump skips no destructor; the C++ objects
// live in the caller.

namespace {

// ---- Writing ------------------------------------------------------------------

struct TPngDestination {
  // Not owned: it points at the caller's sink, which must outlive the whole write.
  const TByteSink* Write;
  // Set by WriteToSink when the sink throws; SaveTo rethrows it once WritePng has returned false.
  std::exception_ptr Failure;
};

// An exception must not cross libpng: it is kept, and libpng is stopped once
// the handler has ended.
void WriteToSink(png_structp Png, png_bytep Data, size_t Length) {
  auto* D = static_cast<TPngDestination*>(png_get_io_ptr(Png));
  bool Failed = false;
  try {
    (*D->Write)(Data, Length);
  } catch (...) {
    D->Failure = std::current_exception();
    Failed = true;
  }
  if (Failed) png_error(Png, "write failed");
}

// A no-op flush: bytes reach the sink only through WriteToSink.
void FlushNothing(png_structp) {}

// Owns libpng's write and info structs; the destructor frees them on every exit from SaveTo,
// thrown errors included.
struct TPngWriter {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  // Passed to libpng as its error pointer; SaveTo reports its Message when WritePng fails without
  // a sink failure.
  TPngError Error{};
  TPngDestination Destination{};
  ~TPngWriter() { png_destroy_write_struct(&Png, &Info); }
};

// Everything the writing phase hands to libpng, prepared by the caller.
struct TPngChunks {
  // Level is already clamped to 0..9. FilterMask holds libpng's PNG_FILTER_* bits, never 0.
  int Width, Height, Depth, ColorType, Interlace, Level, FilterMask;
  std::vector<png_color> Palette;
  std::vector<png_byte> PaletteAlpha;
  bool HasKey;
  png_color_16 Key;
  const TPngPhys* Phys;
  std::vector<png_text> Texts;
  png_bytepp Rows; // null: the header chunks alone
};

// Returns false when libpng jumps back to this setjmp, whether through png_error in WriteToSink or
// through libpng's own error handler.
bool WritePng(TPngWriter& W, TPngChunks& C) {
  if (setjmp(png_jmpbuf(W.Png))) return false;
  png_set_write_fn(W.Png, &W.Destination, WriteToSink, FlushNothing);
  png_set_IHDR(W.Png, W.Info, static_cast<png_uint_32>(C.Width), static_cast<png_uint_32>(C.Height), C.Depth,
               C.ColorType, C.Interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // SaveTo fills PaletteAlpha only for palette images and sets HasKey only for gray or RGB, so at
  // most one tRNS call runs.
  if (!C.Palette.empty()) png_set_PLTE(W.Png, W.Info, C.Palette.data(), static_cast<int>(C.Palette.size()));
  if (!C.PaletteAlpha.empty())
    png_set_tRNS(W.Png, W.Info, C.PaletteAlpha.data(), static_cast<int>(C.PaletteAlpha.size()), nullptr);
  if (C.HasKey) png_set_tRNS(W.Png, W.Info, nullptr, 0, &C.Key);
  if (C.Phys) png_set_pHYs(W.Png, W.Info, C.Phys->X, C.Phys->Y, C.Phys->Unit);
  if (!C.Texts.empty()) png_set_text(W.Png, W.Info, C.Texts.data(), static_cast<int>(C.Texts.size()));
  png_set_filter(W.Png, PNG_FILTER_TYPE_BASE, C.FilterMask);
  png_set_compression_level(W.Png, C.Level);
  png_write_info(W.Png, W.Info);
  if (!C.Rows) return true; // the caller writes the image data
  // libpng takes one index per byte and packs it to Depth bits.
  if (C.ColorType == PNG_COLOR_TYPE_PALETTE && C.Depth < 8) png_set_packing(W.Png);
  // Colour rows are read blue first.
  if (C.ColorType & PNG_COLOR_MASK_COLOR) png_set_bgr(W.Png);
  png_write_image(W.Png, C.Rows);
  png_write_end(W.Png, nullptr);
  return true;
}

} // namespace

void TPngImage::SaveToFile(const QString& FileName) const {
  TSafeFile File(FileName);
  SaveTo([&File](const void* Data, size_t Size) { File.Write(Data, Size); }, FileName);
  File.Commit();
}

void TPngImage::SaveTo(const TByteSink& Write, const QString& FileName) const {
  if (Empty()) InvalidGraphic(FileName, "PNG: no image to save");
  TPngChunks C{};
  C.Width = FWidth;
  C.Height = FHeight;
  C.ColorType = FColorType;
  // Only palette images keep their own depth; gray and RGB are always written at 8 bits per
  // sample.
  C.Depth = FColorType == PngPalette ? FBitDepth : 8;
  C.Interlace = InterlaceMethod == imAdam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
  C.Level = std::clamp(CompressionLevel, 0, 9);
  C.FilterMask = (Filters & PngFilterAll) << 3; // PNG_FILTER_NONE is 0x08, each next bit the next filter
  // Filters with none of the PngFilterAll bits give a mask of 0, which is replaced by no
  // filtering.
  if (C.FilterMask == 0) C.FilterMask = PNG_FILTER_NONE;
  if (FColorType == PngPalette) {
    // The map covers every index used, the added entries black.
    const int MaxIndex = MaxRowByte();
    // Example: 2 palette entries, depth 8 and a largest index of 5 give max(2, 6) = 6 entries,
    // entries 2 to 5 black. 16 entries at depth 4 with index 20 are capped at 1 << 4 = 16.
    const size_t Count =
        std::min<size_t>(std::max<size_t>(FPalette.size(), static_cast<size_t>(MaxIndex) + 1), size_t{1} << C.Depth);
    for (size_t I = 0; I < Count; ++I) {
      const TPaletteEntry E = I < FPalette.size() ? FPalette[I] : 0;
      C.Palette.push_back({static_cast<png_byte>((E >> 16) & 0xFF), static_cast<png_byte>((E >> 8) & 0xFF),
                           static_cast<png_byte>(E & 0xFF)});
    }
    // A missing tRNS entry means opaque, so trailing 255s are dropped. A fully opaque palette
    // leaves PaletteAlpha empty, and no tRNS is written.
    size_t Last = std::min(FPaletteAlpha.size(), Count);
    while (Last > 0 && FPaletteAlpha[Last - 1] == 255) --Last;
    C.PaletteAlpha.assign(FPaletteAlpha.begin(), FPaletteAlpha.begin() + static_cast<ptrdiff_t>(Last));
  }
  if (FKeyColor && (FColorType == PngGray || FColorType == PngRgb)) {
    C.HasKey = true;
    C.Key.red = GetRValue(*FKeyColor);
    C.Key.green = GetGValue(*FKeyColor);
    C.Key.blue = GetBValue(*FKeyColor);
    // A gray key takes the colour's red component.
    C.Key.gray = GetRValue(*FKeyColor);
  }
  C.Phys = Phys ? &*Phys : nullptr;
  for (const TPngText& T : Texts) {
    png_text P{};
    P.compression = T.Kind == TPngText::tEXt   ? PNG_TEXT_COMPRESSION_NONE
                    : T.Kind == TPngText::zTXt ? PNG_TEXT_COMPRESSION_zTXt
                                               : PNG_ITXT_COMPRESSION_NONE;
    // key and text point into this image's strings, which live until SaveTo returns.
    P.key = const_cast<char*>(T.Keyword.c_str());
    P.text = const_cast<char*>(T.Text.c_str());
    if (T.Kind == TPngText::iTXt)
      P.itxt_length = T.Text.size();
    else
      P.text_length = T.Text.size();
    C.Texts.push_back(P);
  }
  // Interlaced rows go through libpng; the others are deflated here, after
  // the header chunks.
  std::vector<png_bytep> Rows;
  if (C.Interlace != PNG_INTERLACE_NONE) {
    // libpng's row type is not const, hence the cast.
    for (int Y = 0; Y < FHeight; ++Y) Rows.push_back(const_cast<png_bytep>(Row(Y)));
    C.Rows = Rows.data();
  }

  TPngWriter W;
  W.Destination.Write = &Write;
  W.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &W.Error, OnPngError, OnPngWarning);
  if (W.Png) W.Info = png_create_info_struct(W.Png);
  // InvalidGraphic throws; W's destructor frees whichever struct was created.
  if (!W.Png || !W.Info) InvalidGraphic(FileName, "PNG: out of memory");
  if (!WritePng(W, C)) {
    // The caller sees the sink's own exception, not a PNG error.
    if (W.Destination.Failure) std::rethrow_exception(W.Destination.Failure);
    InvalidGraphic(FileName, std::string("PNG: ") + W.Error.Message);
  }
  // Shifting right by 3 turns libpng's filter bits back into Filters' order: for example Filters 5
  // gives 0x28 above, and 0x28 >> 3 = 5.
  if (!C.Rows) WriteImageData(Write, *this, C.Depth, static_cast<unsigned>(C.FilterMask) >> 3, C.Level);
}
