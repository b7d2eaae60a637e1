// The PNG image data the program makes and undoes itself: the row filters,
// the stream deflated on every core (the same file at any worker count, read
// by libpng through Qt and by ImageMagick), and the reader that inflates the
// stream in one call (the same rows as libpng's, libpng's verdict on
// anything unusual).
#include "files/BmpOE2.h"
#include "files/MyPngImage.h"
#include "files/PngRowFilters.h"
#include "files/ReadLimits.h"
#include "platform/PixelMemory.h"
#include "platform/VectorDispatch.h"
#include "platform/WorkerPool.h"

#include "FileTestSupport.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

struct TWorkersBack {
  ~TWorkersBack() { SetWorkerCount(0); }
};

std::vector<uint8_t> Noise(size_t Count, unsigned Seed) {
  std::mt19937 Gen(Seed);
  std::vector<uint8_t> D(Count);
  for (uint8_t& B : D) B = uint8_t(Gen());
  return D;
}

// Row's pixels of Bpp bytes with their first and third bytes swapped.
std::vector<uint8_t> Swapped(std::vector<uint8_t> Row, int Bpp) {
  for (size_t P = 0; P + 3 <= Row.size(); P += size_t(Bpp)) std::swap(Row[P], Row[P + 2]);
  return Row;
}

// Each filter undone, on the vector kernel and the baseline, the colours
// turned to B, G, R on the way or not, into another buffer and in place
// (the result over the filtered bytes, or one byte before them as the reader
// does it); lengths around the vector step and its tail.
TEST(PngImageData, EveryRowFilterIsUndoneForEveryPixelSize) {
  struct TBaselineBack {
    ~TBaselineBack() { ForceBaselineKernels(false); }
  } Back;
  for (bool Baseline : {false, true}) {
    ForceBaselineKernels(Baseline);
    for (int Bpp : {1, 2, 3, 4, 6, 8}) {
      for (size_t Pixels : {1, 4, 5, 6, 37}) {
        const size_t Bytes = size_t(Bpp) * Pixels;
        const std::vector<uint8_t> Prior = Noise(Bytes, 1), Row = Noise(Bytes, 2);
        for (bool Bgr : {false, true}) {
          if (Bgr && Bpp != 3 && Bpp != 4) continue;
          const std::vector<uint8_t> Want = Bgr ? Swapped(Row, Bpp) : Row, Above = Bgr ? Swapped(Prior, Bpp) : Prior;
          for (int Type = 0; Type <= 4; ++Type)
            for (bool First : {true, false}) {
              SCOPED_TRACE(testing::Message()
                           << (Baseline ? "baseline" : "vector") << " bpp " << Bpp << " bytes " << Bytes << " filter "
                           << Type << (Bgr ? " bgr" : "") << (First ? " first row" : ""));
              std::vector<uint8_t> Filtered(Bytes + 1), Back(Bytes);
              FilterPngRow(TPngRowFilter(Type), Row.data(), First ? nullptr : Prior.data(), Bytes, Bpp,
                           Filtered.data());
              EXPECT_EQ(Filtered[0], Type);
              const uint8_t* Up = First ? nullptr : Above.data();
              ASSERT_TRUE(UnfilterPngRow(Filtered.data(), Back.data(), Up, Bytes, Bpp, Bgr));
              EXPECT_EQ(Back, Want);
              for (size_t Before : {0, 1}) {
                std::vector<uint8_t> Place = Filtered;
                uint8_t* Out = Place.data() + 1 - Before;
                ASSERT_TRUE(UnfilterPngRow(Place.data(), Out, Up, Bytes, Bpp, Bgr));
                EXPECT_EQ(std::vector<uint8_t>(Out, Out + Bytes), Want) << "in place, " << Before << " before";
              }
            }
        }
      }
    }
  }
  std::vector<uint8_t> Bad{5, 1, 2, 3}, Out(3);
  EXPECT_FALSE(UnfilterPngRow(Bad.data(), Out.data(), nullptr, 3, 3));
}

TEST(PngImageData, AdaptiveFilterTakesTheSmallestSignedSumAndTheLowerTypeOnATie) {
  std::vector<uint8_t> Out(7), Scratch(7);
  const std::vector<uint8_t> Flat(6, 90), Ramp{10, 20, 30, 40, 50, 60}, Zeros(6, 0);
  FilterPngRowAdaptive(31, Flat.data(), Flat.data(), 6, 1, Out.data(), Scratch.data());
  EXPECT_EQ(Out[0], 2) << "the same row above: Up and Paeth give all zeros, Up is the lower";
  FilterPngRowAdaptive(31 & ~4u, Flat.data(), Flat.data(), 6, 1, Out.data(), Scratch.data());
  EXPECT_EQ(Out[0], 4) << "without Up: Paeth's zeros beat Sub's 90 and Average's 45";
  FilterPngRowAdaptive(31, Ramp.data(), Zeros.data(), 6, 1, Out.data(), Scratch.data());
  EXPECT_EQ(Out[0], 1) << "a ramp over zeros: Sub and Paeth give 10 and tens; Sub is the lower";
  EXPECT_EQ(std::vector<uint8_t>(Out.begin() + 1, Out.end()), (std::vector<uint8_t>{10, 10, 10, 10, 10, 10}));
  FilterPngRowAdaptive(31, Zeros.data(), nullptr, 6, 1, Out.data(), Scratch.data());
  EXPECT_EQ(Out[0], 0);
  FilterPngRowAdaptive(16, Ramp.data(), Zeros.data(), 6, 1, Out.data(), Scratch.data());
  EXPECT_EQ(Out[0], 4) << "one filter allowed";
}

// A picture of each kind the writer has, large enough that its image data
// spans several compressed chunks where it can.
struct TSaveCase {
  const char* Name;
  PBitmap Bitmap;
  bool Alpha;
};

std::vector<TSaveCase> SaveCases() {
  std::vector<TSaveCase> Cases;
  Cases.push_back({"rgb", SmoothImage(731, 517), false});
  Cases.push_back({"rgba", WithAlphaRamp(*SmoothImage(400, 390)), true});
  auto Indexed = std::make_unique<TBitmap>(1300, 450, pf8bit, clBlack);
  std::vector<TPaletteEntry> Pal;
  for (int I = 0; I < 256; ++I) Pal.push_back(0xFF000000u | uint32_t(I * 0x010203));
  Indexed->SetPalette(Pal);
  for (int Y = 0; Y < Indexed->Height(); ++Y)
    for (int X = 0; X < Indexed->Width(); ++X) Indexed->ScanLine(Y)[X] = uint8_t((X / 7) ^ (Y * 3));
  auto Four = std::make_unique<TBitmap>();
  Four->Assign(*Indexed);
  Four->SetPixelFormat(pf4bit);
  auto One = std::make_unique<TBitmap>(77, 5, pf1bit, clWhite);
  One->ScanLine(2)[3] = 0x5A;
  Cases.push_back({"palette 8", std::move(Indexed), false});
  Cases.push_back({"palette 4", std::move(Four), false});
  Cases.push_back({"palette 1", std::move(One), false});
  Cases.push_back({"one row", SmoothImage(9000, 1), false});
  Cases.push_back({"one column", SmoothImage(1, 9000), false});
  return Cases;
}

TEST(PngImageData, SavedTheSameAtAnyWorkerCountAndReadBackExactly) {
  TTestFolder Folder;
  TWorkersBack Back;
  for (const TSaveCase& Case : SaveCases()) {
    for (TPngFilters Filters : {pfSub, pfPaeth, PngFilterAll}) {
      SCOPED_TRACE(testing::Message() << Case.Name << " filters " << int(Filters));
      QByteArray Files[2];
      for (int Workers : {1, 7}) {
        SetWorkerCount(Workers);
        TMyPngImage Out;
        Out.Filters = Filters;
        const QString Name = Folder.Path(QString("w%1.png").arg(Workers));
        Out.SaveBitmap(Name, *Case.Bitmap);
        QFile F(Name);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        Files[Workers == 1 ? 0 : 1] = F.readAll();
      }
      EXPECT_EQ(Files[0], Files[1]);
      const QString Name = Folder.Path("w1.png");
      TMyPngImage In;
      In.LoadFromFile(Name);
      EXPECT_IMAGES_MATCH(In, *Case.Bitmap);
      const PBitmap Expected = Case.Alpha ? nullptr : To24(*Case.Bitmap);
      const TBitmap& Want = Case.Alpha ? *Case.Bitmap : *Expected;
      EXPECT_IMAGES_MATCH(*QtDecode(Name, Case.Alpha), Want, 0, "libpng through Qt");
      if (HasImageMagick() && Filters == pfSub) {
        EXPECT_IMAGES_MATCH(*MagickDecode(Name, Case.Alpha), Want, 0, "magick");
      }
    }
  }
}

// Greys and 16-bit samples reach the writer only from a PNG read: read,
// saved at 1 and 7 workers, read again.
TEST(PngImageData, GreyAndSixteenBitFilesSaveTheSameAtAnyWorkerCount) {
  TTestFolder Folder;
  TWorkersBack Back;
  const PBitmap Source = SmoothImage(640, 420);
  for (int ColorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB}) {
    for (int Depth : {8, 16}) {
      SCOPED_TRACE(testing::Message() << "colour type " << ColorType << " depth " << Depth);
      const int Channels = ColorType == PNG_COLOR_TYPE_GRAY ? 1 : ColorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 3;
      const QString Original = Folder.Path("original.png");
      {
        QImage Image(640, 420, Depth == 16 ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
        for (int Y = 0; Y < 420; ++Y)
          for (int X = 0; X < 640; ++X) {
            const uint8_t* P = Source->ScanLine(Y) + 3 * X;
            const int A = Channels == 2 ? (X + Y) % 256 : 255;
            Image.setPixelColor(X, Y, QColor(P[2], P[1], P[0], A));
          }
        QImage::Format Format = Channels == 1   ? (Depth == 16 ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8)
                                : Channels == 2 ? (Depth == 16 ? QImage::Format_RGBA64 : QImage::Format_RGBA8888)
                                                : (Depth == 16 ? QImage::Format_RGBX64 : QImage::Format_RGB888);
        ASSERT_TRUE(Image.convertToFormat(Format).save(Original, "PNG"));
      }
      TPngImage Png;
      Png.LoadFromFile(Original);
      QByteArray Files[2];
      for (int Workers : {1, 7}) {
        SetWorkerCount(Workers);
        const QString Name = Folder.Path(QString("w%1.png").arg(Workers));
        Png.SaveToFile(Name);
        QFile F(Name);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        Files[Workers == 1 ? 0 : 1] = F.readAll();
      }
      EXPECT_EQ(Files[0], Files[1]);
      TPngImage Again;
      Again.LoadFromFile(Folder.Path("w7.png"));
      ASSERT_EQ(Again.ColorType(), Png.ColorType());
      ASSERT_EQ(Again.Width(), Png.Width());
      for (int Y = 0; Y < Png.Height(); ++Y)
        ASSERT_EQ(std::memcmp(Again.Row(Y), Png.Row(Y), size_t(Png.Width() * Png.Channels())), 0) << "row " << Y;
    }
  }
}

// Files of another writer (libpng's one stream, rows filtered its way) read
// the same through the one-call inflate as through libpng: every colour type
// of 8 bits, each filter, a text chunk after the image, and damage that
// libpng refuses.
TEST(PngImageData, ReadLikeLibpngWhateverTheWriter) {
  TTestFolder Folder;
  TWorkersBack Back;
  const PBitmap Source = WithAlphaRamp(*SmoothImage(301, 203));
  const QString Name = Folder.Path("libpng.png");
  for (int ColorType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                        PNG_COLOR_TYPE_PALETTE}) {
    for (int Filter :
         {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
      SCOPED_TRACE(testing::Message() << "colour type " << ColorType << " filter " << Filter);
      FILE* F = std::fopen(QFile::encodeName(Name).constData(), "wb");
      ASSERT_TRUE(F);
      png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
      png_infop Info = png_create_info_struct(Png);
      png_init_io(Png, F);
      png_set_IHDR(Png, Info, 301, 203, 8, ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                   PNG_FILTER_TYPE_DEFAULT);
      std::vector<png_color> Palette(256);
      for (int I = 0; I < 256; ++I) Palette[size_t(I)] = {png_byte(I), png_byte(255 - I), png_byte(I * 7)};
      if (ColorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(Png, Info, Palette.data(), 256);
      png_set_filter(Png, PNG_FILTER_TYPE_BASE, Filter);
      png_write_info(Png, Info);
      const int Channels = ColorType == PNG_COLOR_TYPE_RGB          ? 3
                           : ColorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                           : ColorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
      std::vector<uint8_t> Row(301 * size_t(Channels));
      for (int Y = 0; Y < 203; ++Y) {
        const uint8_t* S = Source->ScanLine(Y);
        for (int X = 0; X < 301; ++X)
          for (int C = 0; C < Channels; ++C)
            Row[size_t(X * Channels + C)] = S[4 * X + (Channels >= 3 ? (C < 3 ? 2 - C : 3) : C * 3)];
        png_write_row(Png, Row.data());
      }
      png_text Text{};
      Text.compression = PNG_TEXT_COMPRESSION_NONE;
      Text.key = const_cast<char*>("Comment");
      Text.text = const_cast<char*>("after the image");
      Text.text_length = 15;
      if (Filter == PNG_ALL_FILTERS) png_set_text(Png, Info, &Text, 1);
      png_write_end(Png, Info);
      png_destroy_write_struct(&Png, &Info);
      std::fclose(F);

      TPngImage Ours;
      Ours.LoadFromFile(Name);
      EXPECT_EQ(GetPngComment(Ours), Filter == PNG_ALL_FILTERS ? "after the image" : "");
      TBitmap Bitmap;
      PngToBitmap(Ours, Bitmap);
      const bool Alpha = ColorType & PNG_COLOR_MASK_ALPHA;
      EXPECT_IMAGES_MATCH(*To24(Bitmap), *To24(*QtDecode(Name, Alpha)));
      if (Alpha) {
        EXPECT_IMAGES_MATCH(Bitmap, *QtDecode(Name, true));
      }
    }
  }

  // A damaged IDAT: libpng's verdict, not a quiet success.
  std::vector<uint8_t> Bytes = ReadBytes(Name);
  size_t Idat = 0;
  for (size_t P = 8; P + 8 <= Bytes.size();
       P += 12 + (Bytes[P] << 24 | Bytes[P + 1] << 16 | Bytes[P + 2] << 8 | Bytes[P + 3]))
    if (std::memcmp(&Bytes[P + 4], "IDAT", 4) == 0) {
      Idat = P;
      break;
    }
  ASSERT_GT(Idat, 0u);
  for (bool FixCrc : {false, true}) {
    std::vector<uint8_t> Damaged = Bytes;
    Damaged[Idat + 8] = 0x08; // a zlib header that fails its check
    if (FixCrc) {
      const uint32_t Length =
          Damaged[Idat] << 24 | Damaged[Idat + 1] << 16 | Damaged[Idat + 2] << 8 | Damaged[Idat + 3];
      const uint32_t Crc = uint32_t(crc32(0, &Damaged[Idat + 4], Length + 4));
      for (int I = 0; I < 4; ++I) Damaged[Idat + 8 + Length + size_t(I)] = uint8_t(Crc >> (24 - 8 * I));
    }
    WriteBytes(Name, Damaged);
    TPngImage Ours;
    EXPECT_THROW(Ours.LoadFromFile(Name), EInvalidGraphic) << (FixCrc ? "damaged stream" : "CRC error");
  }
}

namespace {

void AppendChunk(std::vector<uint8_t>& File, const char* Type, const uint8_t* Data, size_t Length) {
  const size_t At = File.size();
  for (int I = 3; I >= 0; --I) File.push_back(uint8_t(Length >> (8 * I)));
  File.insert(File.end(), Type, Type + 4);
  File.insert(File.end(), Data, Data + Length);
  const uint32_t Crc = uint32_t(crc32(0, &File[At + 4], uInt(Length + 4)));
  for (int I = 3; I >= 0; --I) File.push_back(uint8_t(Crc >> (8 * I)));
}

// An 8-bit RGB PNG of Width x Height whose image data is Filtered (rows of a
// type byte and their bytes, as many as given) deflated by zlib and cut into
// IDAT chunks of ChunkBytes.
std::vector<uint8_t> PngOfFilteredRows(uint32_t Width, uint32_t Height, const std::vector<uint8_t>& Filtered,
                                       size_t ChunkBytes) {
  std::vector<uint8_t> File = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> Header;
  for (const uint32_t Side : {Width, Height})
    for (int I = 3; I >= 0; --I) Header.push_back(uint8_t(Side >> (8 * I)));
  Header.insert(Header.end(), {8, PNG_COLOR_TYPE_RGB, 0, 0, 0}); // depth, colour type, methods, no interlace
  AppendChunk(File, "IHDR", Header.data(), Header.size());
  std::vector<uint8_t> Stream(compressBound(uLong(Filtered.size())));
  uLongf Size = uLongf(Stream.size());
  EXPECT_EQ(compress2(Stream.data(), &Size, Filtered.data(), uLong(Filtered.size()), 6), Z_OK);
  for (size_t At = 0; At < Size; At += ChunkBytes)
    AppendChunk(File, "IDAT", Stream.data() + At, std::min<size_t>(ChunkBytes, Size - At));
  AppendChunk(File, "IEND", nullptr, 0);
  return File;
}

} // namespace

// A file's image data in many chunks is made one stream where it lies in the
// bytes read from the file; where the one-call inflate then gives up (a row
// more than the image has, which libpng lets pass; a filter type the format
// lacks), libpng reads the chunks as the file has them: the file reads as
// the same bytes do from memory, where nothing is moved.
TEST(PngImageData, ImageDataInManyChunksReadsFromAFileAsFromMemory) {
  TTestFolder Folder;
  const uint32_t Width = 61, Height = 40;
  const size_t RowBytes = 3 * Width + 1;
  std::vector<uint8_t> Rows((Height + 1) * RowBytes);
  for (size_t I = 0; I < Rows.size(); ++I)
    Rows[I] = I % RowBytes == 0 ? uint8_t(I / RowBytes % 5) : uint8_t(I * 7 + I / RowBytes);
  std::vector<uint8_t> UnknownFilter(Rows.begin(), Rows.end() - ptrdiff_t(RowBytes));
  UnknownFilter[(Height - 1) * RowBytes] = 5;
  const struct {
    const char* Name;
    std::vector<uint8_t> Filtered;
    bool Opens;
  } Cases[] = {{"sound", std::vector<uint8_t>(Rows.begin(), Rows.end() - ptrdiff_t(RowBytes)), true},
               {"a row too many", Rows, true},
               {"an unknown filter in the last row", UnknownFilter, false}};
  const QString Name = Folder.Path("chunks.png");
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::vector<uint8_t> Bytes = PngOfFilteredRows(Width, Height, Case.Filtered, 100);
    WriteBytes(Name, Bytes);
    TPngImage FromMemory, FromFile;
    std::string MemoryError, FileError;
    try {
      FromMemory.LoadFromMemory(Bytes.data(), Bytes.size(), Name);
    } catch (const EInvalidGraphic& E) {
      MemoryError = E.what();
    }
    try {
      FromFile.LoadFromFile(Name);
    } catch (const EInvalidGraphic& E) {
      FileError = E.what();
    }
    EXPECT_EQ(MemoryError.empty(), Case.Opens) << MemoryError;
    EXPECT_EQ(FileError, MemoryError);
    if (!Case.Opens || !FileError.empty()) continue;
    ASSERT_EQ(FromFile.Height(), int(Height));
    for (int Y = 0; Y < int(Height); ++Y)
      ASSERT_EQ(std::memcmp(FromFile.Row(Y), FromMemory.Row(Y), RowBytes - 1), 0) << "row " << Y;
  }
}

// The save chain the save command uses, at 1 and at all workers: the same
// file.
TEST(PngImageData, SaveChainWritesTheSameFileAtAnyWorkerCount) {
  TTestFolder Folder;
  TWorkersBack Back;
  TBitmap Bitmap;
  Bitmap.Assign(*SmoothImage(900, 700));
  SetWorkerCount(1);
  ASSERT_EQ(WriteImageFile(Folder.Path("one.png"), Bitmap), iorDone);
  SetWorkerCount(8);
  ASSERT_EQ(WriteImageFile(Folder.Path("eight.png"), Bitmap), iorDone);
  EXPECT_EQ(ReadBytes(Folder.Path("one.png")), ReadBytes(Folder.Path("eight.png")));
  EXPECT_IMAGES_MATCH(*QtDecode(Folder.Path("eight.png"), false), Bitmap);
}

} // namespace

// A 24-bit picture is saved from its own rows, its image data made a few
// megabytes at a time: no block of the picture's size is asked for, and
// with no block of more than a megabyte the window holds one chunk. The file
// is the one a copy of its pixels gives.
TEST(PngImageData, APictureSavesWithNoBlockOfItsSize) {
  TTestFolder Folder;
  TWorkersBack Back;
  SetWorkerCount(4);
  const PBitmap Picture = SmoothImage(2000, 1500);
  TPngImage Copied;
  Copied.AssignBitmap(*Picture);
  QByteArray Expected;
  Copied.SaveTo(AppendTo(Expected), "expected");
  const QString Name = Folder.Path("saved.png");
  for (const int64_t Refused : {int64_t(Picture->RowStride()) * Picture->Height(), (int64_t(1) << 20) + 1}) {
    SCOPED_TRACE(testing::Message() << "blocks refused from " << Refused << " bytes");
    QByteArray Bytes;
    {
      const TPixelAllocLimit Limit(Refused);
      TPngImage Borrowed;
      Borrowed.BorrowBitmap(*Picture);
      ASSERT_NO_THROW(Borrowed.SaveTo(AppendTo(Bytes), "borrowed"));
      TMyPngImage Out;
      ASSERT_NO_THROW(Out.SaveBitmap(Name, *Picture));
    }
    EXPECT_TRUE(Bytes == Expected);
    TMyPngImage In;
    In.LoadFromFile(Name);
    EXPECT_IMAGES_MATCH(In, *Picture);
  }
}

// A stream longer than one IDAT chunk: every chunk, the later ones too,
// carries the CRC of its own bytes, and libpng decodes the file to the
// picture's pixels (it stops at a chunk whose CRC is wrong).
TEST(PngImageData, EveryChunkOfALongStreamHasItsCrcAndLibpngReadsIt) {
  constexpr int W = 1000, H = 700;
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSizeUnfilled(W, H);
  const std::vector<uint8_t> Pixels = Noise(size_t(W) * 3 * H, 11);
  for (int Y = 0; Y < H; ++Y) std::memcpy(Picture.ScanLine(Y), &Pixels[size_t(Y) * W * 3], size_t(W) * 3);
  TPngImage Png;
  Png.BorrowBitmap(Picture);
  Png.CompressionLevel = 1;
  QByteArray File;
  Png.SaveTo(AppendTo(File), "long");

  const auto* Bytes = reinterpret_cast<const uint8_t*>(File.constData());
  const auto Be32 = [&](size_t At) {
    return uint32_t(Bytes[At]) << 24 | uint32_t(Bytes[At + 1]) << 16 | uint32_t(Bytes[At + 2]) << 8 | Bytes[At + 3];
  };
  int Idats = 0;
  for (size_t At = 8; At + 12 <= size_t(File.size());) {
    const uint32_t Length = Be32(At);
    ASSERT_LE(At + 12 + Length, size_t(File.size()));
    const std::string Type(File.constData() + At + 4, 4);
    SCOPED_TRACE(Type + " chunk at " + std::to_string(At));
    EXPECT_EQ(uint32_t(crc32(0, Bytes + At + 4, uInt(Length + 4))), Be32(At + 8 + Length));
    Idats += Type == "IDAT";
    At += 12 + Length;
  }
  ASSERT_GE(Idats, 2) << "the stream fits one chunk";

  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&Image, File.constData(), size_t(File.size()))) << Image.message;
  Image.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> Read(PNG_IMAGE_SIZE(Image));
  ASSERT_TRUE(png_image_finish_read(&Image, nullptr, Read.data(), 0, nullptr)) << Image.message;
  ASSERT_EQ(Image.width, uint32_t(W));
  ASSERT_EQ(Image.height, uint32_t(H));
  EXPECT_TRUE(Read == Pixels) << "libpng read other pixels";
}
