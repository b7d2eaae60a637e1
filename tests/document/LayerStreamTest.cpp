// Block routines of the layered file: strings, comment field, raw and zlib
// blocks with their row orders and padding, the thumbnail, and the refusal
// of sizes the bytes cannot hold.
#include "document/LayerStream.h"

#include "document/MyGraphic.h"
#include "platform/SafeFile.h"

#include "DocumentTestSupport.h"
#include "LayeredFileTestSupport.h"
#include "support/ChildCost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>

#include <zlib.h>

using namespace DocTest;
using namespace LmiTest;

namespace {

// Runs F against a fresh memory stream and returns every byte it wrote, so a test can compare a
// writer's exact output.
std::vector<uint8_t> Written(const std::function<void(TStream&)>& F) {
  TMemoryStream S;
  F(S);
  return S.Data();
}

// Returns the text of the EStreamError that F throws. If F returns normally it gives the marker
// "<no error>", which differs from every expected message, so a missing refusal fails the check.
// Exceptions of other types pass through.
QString ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EStreamError& E) {
    return E.Text();
  }
  return QStringLiteral("<no error>");
}

// The message each malformed-data refusal in these tests must carry, whatever the cause: bad
// length, truncation or damaged zlib data.
const QString Invalid = QString::fromUtf8("Fichier de données invalide !");

} // namespace

TEST(LayerStreamTest, StringsAreWin1252CutTo255AndLongerStoredLengthsRefused) {
  // The length goes first as a little-endian int32 of 3. Then comes one Windows-1252 byte per
  // character: é becomes 0xE9 and € becomes 0x80.
  const std::vector<uint8_t> D = Written([](TStream& S) { WriteStreamString(S, QString::fromUtf8("é€x"), false); });
  EXPECT_EQ(D, (std::vector<uint8_t>{3, 0, 0, 0, 0xE9, 0x80, 'x'}));
  // 300 characters are cut to 255 on writing, giving 4 length bytes plus 255 data bytes, and
  // reading them back gives the 255 characters.
  const std::vector<uint8_t> Long = Written([](TStream& S) { WriteStreamString(S, QString(300, 'a'), false); });
  EXPECT_EQ(Long.size(), 4u + 255u);
  TMemoryStream Back(Long);
  EXPECT_EQ(ReadStreamString(Back, false), QString(255, 'a'));

  // A stored length of 256 is refused even though 256 bytes follow, because the reader accepts
  // lengths only up to 255.
  Bytes B;
  B.i32(256).raw(std::string(256, 'a'));
  TMemoryStream Over(B.D);
  EXPECT_EQ(ErrorOf([&] { ReadStreamString(Over, false); }), Invalid);
  // A length of 10 with only 3 bytes after it is refused, instead of being read past the end.
  Bytes C;
  C.i32(10).raw("abc");
  TMemoryStream Short(C.D);
  EXPECT_EQ(ErrorOf([&] { ReadStreamString(Short, false); }), Invalid);
}

TEST(LayerStreamTest, CommentFieldHolds255CharactersZeroPadded) {
  // The field always takes 256 bytes. The characters are cut to 255 and byte 255 stays zero, so a
  // full field still ends with a terminator.
  const std::vector<uint8_t> D = Written([](TStream& S) { WriteAnsi256(S, QString(300, 'c')); });
  ASSERT_EQ(D.size(), 256u);
  EXPECT_EQ(D[254], 'c');
  EXPECT_EQ(D[255], 0);
  TMemoryStream Back(D);
  EXPECT_EQ(ReadAnsi256(Back), QString(255, 'c'));
  // The bytes are "ab", a zero, then "junk" and zeros up to 256 (2 + 1 + 4 + 249). The reader
  // stops at the first zero, so whatever follows it in the field is ignored.
  Bytes B;
  B.raw("ab").zeros(1).raw("junk").zeros(256 - 7);
  TMemoryStream Junk(B.D);
  EXPECT_EQ(ReadAnsi256(Junk), QStringLiteral("ab"));
}

TEST(LayerStreamTest, RawBlocksStoreRowsTopDown) {
  TBitmap Bmp;
  Fill(Bmp, 2, 2, [](int X, int Y) { return Rgb(10 * X + 1, 20 * Y + 2, 3); });
  Reader R{Written([&](TStream& S) { WriteBitmapRaw(Bmp, S); })};
  // The raw block holds width and height as int32 values, then 3 bytes per pixel, rows top-down,
  // with no row padding. For example, pixel (1, 0) is Rgb(11, 2, 3) and is stored as 03 02 0b.
  EXPECT_EQ(R.i32(), 2);
  EXPECT_EQ(R.i32(), 2);
  // Blue, green, red of (0, 0), (1, 0), then the second row.
  EXPECT_EQ(R.raw(12), std::string("\x03\x02\x01\x03\x02\x0b\x03\x16\x01\x03\x16\x0b", 12));

  TBitmap Mask;
  Fill(Mask, 3, 1, [](int X, int) { return Grey(X * 100); });
  // A raw mask keeps one byte per pixel, the grey level, after width and height. Reading it back
  // gives a 24-bit bitmap with that grey in all three channels.
  const std::vector<uint8_t> M = Written([&](TStream& S) { WriteMaskRaw(Mask, S); });
  EXPECT_EQ(M, (Bytes{}.i32(3).i32(1).u8(0).u8(100).u8(200).D));
  TMemoryStream Back(M);
  TBitmap Read;
  ReadMaskRaw(Read, Back);
  EXPECT_EQ(Read.PixelFormat(), pf24bit);
  EXPECT_EQ(Px(Read, 2, 0), Grey(200));
}

TEST(LayerStreamTest, ZlibBitmapBlockIsBottomUpWithRowsPaddedToFourBytes) {
  // Bytes is the inflated size: a row is W * 3 rounded up to a multiple of 4, times H. So 1x1 is 3
  // rounded to 4, 1x2 is 4 * 2 = 8, and 5x3 is 15 rounded to 16, times 3 = 48.
  struct Case {
    int W, H;
    size_t Bytes;
  };
  for (const Case C : {Case{1, 1, 4}, Case{4, 1, 12}, Case{1, 2, 8}, Case{5, 3, 48}}) {
    TBitmap Bmp;
    Fill(Bmp, C.W, C.H, [](int X, int Y) { return Rgb(X, Y, 7); });
    const std::vector<uint8_t> D = Written([&](TStream& S) { WriteBitmapZip(Bmp, S); });
    Reader R{D};
    EXPECT_EQ(R.i32(), C.W);
    EXPECT_EQ(R.i32(), C.H);
    // zip reads the block length S and inflates what follows. P then equals the block's size,
    // showing that S ends exactly at the block's end with its own 4 bytes counted.
    const std::vector<uint8_t> U = R.zip(C.Bytes);
    EXPECT_EQ(R.P, D.size()) << "S counts itself";
    ASSERT_EQ(U.size(), C.Bytes) << C.W << "x" << C.H;
    // Row is the padded stride. Green holds Y, so the first stored row having green H - 1 and the
    // row at offset Row * (H - 1) having green 0 shows the rows are stored bottom-up.
    const size_t Row = C.Bytes / size_t(C.H);
    // The first stored row is the bottom one: green = H - 1.
    EXPECT_EQ(U[1], C.H - 1);
    EXPECT_EQ(U[Row * size_t(C.H - 1) + 1], 0);
    TMemoryStream Back(D);
    TBitmap Read;
    ReadBitmapZip(Read, Back);
    EXPECT_TRUE(SamePixels(Read, Bmp));
    // The reader must leave nothing of the block unread, so a following block starts at the right
    // place.
    EXPECT_EQ(Back.Remaining(), 0);
  }
}

// The compressed bytes themselves are those of one deflate stream at the
// default level over the whole stored layout, whatever pieces the writer
// feeds it: sizes that need row padding or not, several rows of zlib's
// window, content with matches and noise.
TEST(LayerStreamTest, MemoryStreamOverwritesAtThePositionAndExtends) {
  // Writing at the position overwrites the bytes there. A write that crosses the end grows the
  // data and leaves the position at the new end, 7.
  TMemoryStream S;
  const uint8_t A[] = {1, 2, 3, 4, 5}, B[] = {9, 8, 7, 6};
  S.Write(A, 5);
  S.Seek(1);
  S.Write(B, 2); // inside the data
  EXPECT_EQ(S.Data(), (std::vector<uint8_t>{1, 9, 8, 4, 5}));
  S.Seek(3);
  S.Write(B, 4); // across the end
  EXPECT_EQ(S.Data(), (std::vector<uint8_t>{1, 9, 8, 9, 8, 7, 6}));
  EXPECT_EQ(S.Position(), 7);
  // Counts of 0 and -1 write nothing and leave the size at 7.
  S.Write(A, 0);
  S.Write(A, -1);
  EXPECT_EQ(S.Size(), 7);
}

// Whatever compresses them, the blocks are zlib streams that zlib's own
// reader inflates to exactly the stored bytes, no byte left over.
TEST(LayerStreamTest, ZlibBlocksHoldOneZlibStreamOfTheStoredBytes) {
  // The output buffer is one byte larger than expected, so an over-long result shows up as a size
  // mismatch instead of a buffer error. Used receives how much input zlib consumed, and all of it
  // must be consumed.
  auto Inflated = [](const uint8_t* Data, size_t Size, size_t Expected) {
    std::vector<uint8_t> Out(Expected + 1);
    uLongf Got = uLongf(Out.size());
    uLong Used = uLong(Size);
    EXPECT_EQ(uncompress2(Out.data(), &Got, Data, &Used), Z_OK);
    EXPECT_EQ(Used, Size) << "bytes after the zlib stream";
    Out.resize(Got);
    return Out;
  };
  // The fixed seed keeps the content reproducible. N adds noise on top of repeating gradients, so
  // the stream mixes matches and literals.
  std::mt19937 Gen(7);
  auto Content = [&](int X, int Y) {
    const int N = int(Gen() % 9);
    return Rgb(X / 3 + N, (Y * 5) % 256, ((X ^ Y) & 64) + N);
  };
  // The last size spans several of the chunks compressed apart.
  for (const auto& [W, H] : {std::pair{400, 130}, std::pair{301, 130}, std::pair{1001, 700}}) {
    TBitmap Bmp, Mask;
    Fill(Bmp, W, H, Content);
    Fill(Mask, W, H, [&](int X, int Y) { return Grey(Content(X, Y).Red); });
    // The padded stride: for W = 301, 903 bytes round up to 904, while 400 * 3 = 1200 needs no
    // padding.
    const size_t Row = (size_t(W) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> RawBmp(Row * size_t(H), 0), RawMask;
    for (int Y = 0; Y < H; ++Y) {
      // The expected bitmap layout puts row Y in slot H - 1 - Y and leaves the padding bytes zero.
      // The mask layout is one byte per pixel, top-down and unpadded.
      std::memcpy(RawBmp.data() + Row * size_t(H - 1 - Y), Bmp.ScanLine(Y), size_t(W) * 3);
      for (int X = 0; X < W; ++X) RawMask.push_back(Px(Mask, X, Y).Blue);
    }
    for (const bool IsMask : {false, true}) {
      const std::vector<uint8_t> D =
          Written([&](TStream& S) { IsMask ? WriteMaskZip(Mask, S) : WriteBitmapZip(Bmp, S); });
      const std::vector<uint8_t>& Want = IsMask ? RawMask : RawBmp;
      Reader R{D};
      EXPECT_EQ(R.i32(), W);
      EXPECT_EQ(R.i32(), H);
      // The third int32 is S. It equals the bytes after width and height, so it counts itself, and
      // the zlib stream starts at offset 12.
      ASSERT_EQ(size_t(R.i32()), D.size() - 8) << "the block length counts itself";
      EXPECT_EQ(Inflated(D.data() + 12, D.size() - 12, Want.size()), Want) << W << "x" << H << " mask " << IsMask;
      EXPECT_LT(D.size(), Want.size()) << W << "x" << H << " mask " << IsMask;
      // The block's stream is the one ZCompressToStream writes, and reads back
      // whole, the stream left just after it.
      std::vector<uint8_t> Z = Written([&](TStream& S) { ZCompressToStream(Want.data(), S, int64_t(Want.size())); });
      EXPECT_TRUE(std::equal(Z.begin(), Z.end(), D.begin() + 12, D.end())) << W << "x" << H << " mask " << IsMask;
      // With one extra byte appended and counted as available, decompression must stop at the
      // stream's end, leaving the position one short of the size.
      Z.push_back(0x5A);
      TMemoryStream In(Z);
      std::vector<uint8_t> Back(Want.size());
      ZDecompressFromStream(Back.data(), In, int64_t(Back.size()), int64_t(Z.size()));
      EXPECT_EQ(Back, Want);
      EXPECT_EQ(In.Position(), int64_t(Z.size()) - 1);
    }
  }
}

TEST(LayerStreamTest, ZDecompressFromStreamWantsExactlyItsCount) {
  // 5000 equal bytes compress to a short stream. Each case must be refused: asking for one byte
  // more or one less than the stream holds, offering the stream minus its last 3 bytes, or
  // flipping a byte in its middle.
  const std::vector<uint8_t> Data(5000, 7);
  const std::vector<uint8_t> Z = Written([&](TStream& S) { ZCompressToStream(Data.data(), S, int64_t(Data.size())); });
  std::vector<uint8_t> Out(Data.size() + 1);
  struct TCase {
    const char* What;
    int64_t Count, Available;
    std::vector<uint8_t> Bytes;
  };
  std::vector<uint8_t> Damaged = Z;
  Damaged[Damaged.size() / 2] ^= 0xFF;
  for (const TCase& C : {TCase{"one byte more", int64_t(Data.size()) + 1, int64_t(Z.size()), Z},
                         TCase{"one byte less", int64_t(Data.size()) - 1, int64_t(Z.size()), Z},
                         TCase{"cut short", int64_t(Data.size()), int64_t(Z.size()) - 3, Z},
                         TCase{"damaged", int64_t(Data.size()), int64_t(Damaged.size()), Damaged}}) {
    TMemoryStream In(C.Bytes);
    EXPECT_EQ(ErrorOf([&] { ZDecompressFromStream(Out.data(), In, C.Count, C.Available); }), Invalid) << C.What;
  }
}

TEST(LayerStreamTest, ZlibMaskBlockIsOneGreyBytePerPixelTopDown) {
  TBitmap Mask;
  // The mask rows are 3 bytes each and are not rounded to 4, unlike bitmap rows. Pixel (x, y) is
  // stored as x + 10 * y, top-down.
  Fill(Mask, 3, 2, [](int X, int Y) { return Grey(X + 10 * Y); });
  const std::vector<uint8_t> D = Written([&](TStream& S) { WriteMaskZip(Mask, S); });
  Reader R{D};
  // Skips width and height to reach S and the stream.
  R.i32();
  R.i32();
  EXPECT_EQ(R.zip(6), (std::vector<uint8_t>{0, 1, 2, 10, 11, 12}));
}

TEST(LayerStreamTest, ReadingContinuesAfterTheDeclaredBlockLength) {
  // A zlib stream followed by junk inside S, then a marker after the block.
  const std::vector<uint8_t> Z = Deflate({9, 9, 9, 0});
  Bytes B;
  B.i32(1).i32(1).i32(int64_t(Z.size()) + 4 + 5).append(Z).raw("junk!").raw("M");
  TMemoryStream S(B.D);
  TBitmap Bmp;
  ReadBitmapZip(Bmp, S);
  EXPECT_EQ(Px(Bmp, 0, 0), Rgb(9, 9, 9));
  EXPECT_EQ(S.ReadByte(), 'M');
}

// The block starts with a mode byte, 0 for raw or 1 for zlib, chosen by the global
// LayerCompression. It ends with a 1-byte transparent flag and the int32 transparent colour, which
// are the last 5 bytes.
TEST(LayerStreamTest, LayerBlocksCarryModeAndTransparency) {
  TBitmap Bmp;
  Solid(Bmp, 2, 1, Rgb(1, 2, 3));
  Bmp.Transparent = true;
  Bmp.SetTransparentColor(0x123456);
  for (const bool Zip : {false, true}) {
    LayerCompression = Zip;
    const std::vector<uint8_t> D = Written([&](TStream& S) { WriteLayerBitmap(Bmp, S); });
    EXPECT_EQ(D[0], Zip ? 1 : 0);
    Reader R{D};
    R.P = D.size() - 5;
    EXPECT_EQ(R.u8(), 1);
    EXPECT_EQ(R.i32(), 0x123456);
    TMemoryStream Back(D);
    TBitmap Read;
    ReadLayerBitmap(Read, Back);
    EXPECT_TRUE(SamePixels(Read, Bmp));
    EXPECT_TRUE(Read.Transparent);
    EXPECT_EQ(Read.TransparentColor(), 0x123456);
  }
  // LayerCompression is set back to true after the loop, so later tests see it set.
  LayerCompression = true;
  Bytes Bad;
  // Mode 2 is neither raw nor zlib and gets its own message instead of the invalid-data one.
  Bad.u8(2).i32(1).i32(1);
  TMemoryStream S(Bad.D);
  TBitmap Read;
  EXPECT_EQ(ErrorOf([&] { ReadLayerBitmap(Read, S); }), QStringLiteral("Invalid compression mode !"));
}

// What the streams say when they fail, as the messages show it: in French,
// the file named once, with the system's reason when the file could not be
// opened. A text that names no file gets it from the caller on a line of
// its own; one that names it already is shown as it is.
TEST(LayerStreamTest, StreamFailuresAreFrenchAndNameTheirFileOnce) {
  // Opening a missing file names the path once and adds the system's reason after a carriage
  // return. FileName holds the path, and TextNaming with that same path leaves the text as it is.
  QTemporaryDir Dir;
  const QString Missing = Dir.filePath(QStringLiteral("missing.lmi"));
  try {
    TFileReadStream Stream(Missing);
    ADD_FAILURE() << "opened";
  } catch (const EStreamError& E) {
    EXPECT_EQ(E.Text(), QString::fromUtf8("Impossible de lire le fichier \"%1\" !\rLe fichier ou le dossier n'existe "
                                          "pas.")
                            .arg(Missing));
    EXPECT_EQ(E.FileName(), Missing);
    EXPECT_EQ(E.TextNaming(Missing), E.Text());
    EXPECT_EQ(E.Text().count(Missing), 1);
  }

  // An own file without read permission, which only the superuser reads.
  const QString Locked = Dir.filePath(QStringLiteral("locked.lmi"));
  {
    QFile F(Locked);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("LM");
  }
  // With every permission removed, the open can only fail for a normal user. The check is skipped
  // for the superuser, who reads the file regardless.
  ASSERT_TRUE(QFile::setPermissions(Locked, {}));
  if (::geteuid() != 0) {
    EXPECT_EQ(ErrorOf([&] { TFileReadStream Stream(Locked); }),
              QString::fromUtf8("Impossible de lire le fichier \"%1\" !\rL'accès est refusé.").arg(Locked));
  }
  // Read permission is restored so the file opens. Its 2 bytes are too few for ReadInt32, which
  // needs 4.
  ASSERT_TRUE(QFile::setPermissions(Locked, QFile::ReadOwner | QFile::WriteOwner));

  // Reading past the end says so and names no file: the caller does.
  TFileReadStream Read(Locked);
  const QString ReadError = QString::fromUtf8("Erreur de lecture : les données s'arrêtent avant leur fin.");
  EXPECT_EQ(ErrorOf([&] { Read.ReadInt32(); }), ReadError);
  // A memory stream has no file name, so TextNaming adds the caller's path on a new line.
  TMemoryStream Empty;
  try {
    Empty.ReadByte();
    ADD_FAILURE() << "read";
  } catch (const EStreamError& E) {
    EXPECT_EQ(E.Text(), ReadError);
    EXPECT_TRUE(E.FileName().isEmpty());
    EXPECT_EQ(E.TextNaming(Locked), ReadError + QLatin1Char('\n') + Locked);
  }
  // Seeking beyond the end of an empty stream gives the same read error.
  EXPECT_EQ(ErrorOf([&] { Empty.Seek(1); }), ReadError);

  EXPECT_EQ(
      ErrorOf([&] { Read.WriteByte(0); }),
      QString::fromUtf8("Impossible d'écrire dans le fichier \"%1\" : il n'est ouvert que pour être lu.").arg(Locked));
  const QString Target = Dir.filePath(QStringLiteral("written.lmi"));
  // Seeking during writing is refused, even Seek(0) at the very start.
  TSafeFile File(Target);
  TSafeFileStream Write(File);
  EXPECT_EQ(
      ErrorOf([&] { Write.Seek(0); }),
      QString::fromUtf8("Impossible de revenir en arrière dans le fichier \"%1\" pendant son écriture.").arg(Target));

  // A layer data form that overrides only Assign and PrepareBitmaps. Saving it must fail with a
  // message, not write an empty record.
  struct TNoStreamForm : TLayerData {
    void Assign(const TLayerData&) override {}
    void PrepareBitmaps(TLayerItem&) override {}
  } Data;
  EXPECT_EQ(ErrorOf([&] { Data.SaveToStream(Empty); }),
            QString::fromUtf8("Les données de ce calque ne peuvent pas être enregistrées."));
}

TEST(LayerStreamTest, SizesTheBytesCannotHoldAreRefusedBeforeAllocating) {
  struct Case {
    const char* Name;
    Bytes B;
    bool Mask;
  };
  // Z inflates to 64 bytes. No case may grow the bitmap beyond that many pixels, which shows the
  // sizes were checked before allocating.
  const std::vector<uint8_t> Z = Deflate(std::vector<uint8_t>(64, 0));
  // Examples: 1000x1000 raw needs 3,000,000 bytes but 100 are present; 2^15 * 2^14 is 2^29 pixels;
  // S = 3 cannot even hold itself; "notazlibdat" is 11 bytes, so S = 12; an 8x8 bitmap needs 8
  // rows of 24 bytes but Z gives 64; the mask is stored as 3x2 where 2x2 is requested.
  std::vector<Case> Cases = {
      {"raw larger than the file", Bytes{}.u8(0).i32(1000).i32(1000).zeros(100), false},
      {"negative width", Bytes{}.u8(0).i32(-1).i32(1), false},
      {"zero width, huge height", Bytes{}.u8(0).i32(0).i32(0x7FFFFFFF), false},
      {"zero width, huge height, zlib", Bytes{}.u8(1).i32(0).i32(0x7FFFFFFF).i32(int64_t(Z.size()) + 4).append(Z),
       false},
      {"mask of zero width", Bytes{}.u8(0).i32(0).i32(0x7FFFFFFF), true},
      {"over 2^28 pixels", Bytes{}.u8(1).i32(1 << 15).i32(1 << 14).i32(int64_t(Z.size()) + 4).append(Z), false},
      {"zlib beyond 1032 times its size", Bytes{}.u8(1).i32(10000).i32(10000).i32(int64_t(Z.size()) + 4).append(Z),
       false},
      {"S beyond the file", Bytes{}.u8(1).i32(2).i32(2).i32(1 << 30).append(Z), false},
      {"S below 4", Bytes{}.u8(1).i32(2).i32(2).i32(3).append(Z), false},
      {"zlib data too short", Bytes{}.u8(1).i32(8).i32(8).i32(int64_t(Z.size()) + 4).append(Z), false},
      {"damaged zlib", Bytes{}.u8(1).i32(2).i32(2).i32(12).raw("notazlibdat"), false},
      {"mask of another size", Bytes{}.u8(0).i32(3).i32(2).zeros(6), true},
  };
  for (Case& C : Cases) {
    TMemoryStream S(C.B.D);
    TBitmap Bmp;
    const double T0 = ThreadCpuMs();
    if (C.Mask)
      EXPECT_EQ(ErrorOf([&] { ReadLayerMask(Bmp, S, 2, 2); }), Invalid) << C.Name;
    else
      EXPECT_EQ(ErrorOf([&] { ReadLayerBitmap(Bmp, S); }), Invalid) << C.Name;
    // The refusal has to come within a small CPU budget for this thread. Work proportional to the
    // claimed size would exceed it.
    EXPECT_LT(ThreadCpuMs() - T0, CpuBudgetMs(50)) << C.Name;
    EXPECT_TRUE(Bmp.Empty() || int64_t(Bmp.Width()) * Bmp.Height() <= 64) << C.Name;
  }
}

TEST(LayerStreamTest, ThumbnailFitsTheSquareKeepingProportions) {
  struct Case {
    int W, H, TW, TH;
  };
  // The longer side goes to 150 and the other keeps the ratio: 300x200 becomes 150x100, and 10x20
  // becomes 75x150, so small images are enlarged too.
  for (const Case C : {Case{300, 200, 150, 100}, Case{10, 20, 75, 150}, Case{150, 150, 150, 150}}) {
    TBitmap Bmp;
    Solid(Bmp, C.W, C.H, Rgb(50, 60, 70));
    const std::unique_ptr<TBitmap> T = MakeThumbnail(Bmp, 150);
    EXPECT_EQ(T->Width(), C.TW);
    EXPECT_EQ(T->Height(), C.TH);
    EXPECT_EQ(Px(*T, C.TW / 2, C.TH / 2), Rgb(50, 60, 70));
  }
  TBitmap Bmp;
  Solid(Bmp, 4, 2, Rgb(1, 2, 3));
  LayerCompression = false;
  // Written raw, the block is an int32 total size that counts itself, the 9-byte tag "Thumbnail",
  // mode 0, then width and height.
  const std::vector<uint8_t> D = Written([&](TStream& S) { WriteThumbnailBlock(Bmp, S); });
  LayerCompression = true;
  Reader R{D};
  EXPECT_EQ(R.i32(), int32_t(D.size()));
  EXPECT_EQ(R.raw(9), "Thumbnail");
  EXPECT_EQ(R.i32(), 0);
  EXPECT_EQ(R.i32(), 4);
  EXPECT_EQ(R.i32(), 2);
  TMemoryStream Back(D);
  TBitmap Read;
  ReadThumbnailBlock(Read, Back);
  EXPECT_TRUE(SamePixels(Read, Bmp));
  // A changed tag byte makes the read throw an EStreamError with empty text, which differs from
  // the "<no error>" marker.
  std::vector<uint8_t> BadTag = D;
  BadTag[4] = 't';
  TMemoryStream S(BadTag);
  EXPECT_EQ(ErrorOf([&] { ReadThumbnailBlock(Read, S); }), QString());
}
