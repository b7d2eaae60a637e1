// The layered file as a whole: its byte layout checked by a parser of the
// test's own, round trips of every layer kind, hand-made files of versions 1
// to 3, the light reader, damaged and truncated files, and the safe save.
#include "document/MyImageLayeredReg.h"

#include "document/LayerStream.h"
#include "document/MyImageLayered.h"
#include "document/TxtData.h"
#include "platform/WorkerPool.h"
#include "raster/DataFileError.h"
#include "raster/FilterEvent.h"

#include "DocumentTestSupport.h"
#include "LayeredFileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace DocTest;
using namespace LmiTest;

namespace {

const QString Invalid = QString::fromUtf8("Fichier de données invalide !");

// The message reported for a damaged or foreign file; the report adds a newline and the file's
// path after it, as the damage tests check.
class LayeredFileTest : public ::testing::Test {
protected:
  // Each test starts from the same global save settings: compression on, auto-crop on and
  // thumbnails 150 pixels wide. The byte-layout test relies on that width.
  void SetUp() override {
    LayerCompression = true;
    AutoCropOnSave = true;
    ThumbnailSize = 150;
    // A layer read with its data flag set gets a TestText if it has no data object yet, so text
    // layers can be read back. One test clears this hook to see a layer whose data no object can
    // read.
    OnNeedLayerData = [](TLayerItem& L) {
      if (!L.Data()) L.SetData(std::make_unique<TestText>());
    };
    // Each reported file error is collected in Reports, so tests can count the reports and compare
    // their text exactly.
    SetFileErrorHandler([this](const QString& M) { Reports.push_back(M); });
  }
  // Puts back every global that SetUp or a test changed (worker count, hook, error handler,
  // compression, crop, thumbnail size), so no test leaks settings into the next one.
  void TearDown() override {
    SetWorkerCount(0);
    OnNeedLayerData = nullptr;
    SetFileErrorHandler(nullptr);
    LayerCompression = true;
    AutoCropOnSave = true;
    ThumbnailSize = 150;
  }
  // Paths inside the fixture's temporary directory. Tests list that directory to prove that a safe
  // save leaves no stray file behind.
  QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
  // Gives an empty vector when the file cannot be opened. Callers assert a non-empty result before
  // using it as a reference.
  static std::vector<uint8_t> FileBytes(const QString& Name) {
    QFile F(Name);
    if (!F.open(QIODevice::ReadOnly)) return {};
    const QByteArray A = F.readAll();
    return {A.begin(), A.end()};
  }
  // ASSERT_TRUE in a void helper only ends this helper. It does not end the calling test.
  static void WriteBytes(const QString& Name, const std::vector<uint8_t>& D) {
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(reinterpret_cast<const char*>(D.data()), qint64(D.size()));
  }
  // Serializes into memory under whatever the globals LayerCompression, AutoCropOnSave and
  // ThumbnailSize hold at the time of the call.
  static std::vector<uint8_t> Save(TMyImageLayered& Image) {
    TMemoryStream S;
    Image.SaveToStream(S);
    return S.Data();
  }

  QTemporaryDir Dir;
  std::vector<QString> Reports;
};

// Background 4 x 3, an opaque 2 x 2 layer at (1, 1), a hidden adjustment layer.
void MakeSmallImage(TMyImageLayered& Image) {
  TBitmap Bkg, Top, Mask;
  Solid(Bkg, 4, 3, Rgb(10, 20, 30));
  Solid(Top, 2, 2, Rgb(200, 100, 50));
  Solid(Mask, 2, 2, Grey(0));
  Image.AddBackground(&Bkg, nullptr, QStringLiteral("Fond"));
  Image.AddLayer(&Top, &Mask, {1, 1}, 100, QStringLiteral("Top"));
  TAdjustLayerInfos A;
  A.Luminosity = 10;
  A.Contrast = -5;
  A.Saturation = 3;
  A.Hue = 45;
  A.Gamma = 1.5;
  Image.AddLayerAdjust(A, 60, QStringLiteral("Adj"));
  Image.Layers()[2].Visible = false;
  // Resolutions are stored as integer thousandths, so 72.5 is written as 72500 and 96.0004 as
  // 96000. The 300-character comment is cut to 255 characters plus a terminating zero in its
  // 256-byte field.
  Image.ResolutionX = 72.5;
  Image.ResolutionY = 96.0004;
  Image.Comment = QString(300, 'c');
  Image.ColorCount = 256;
}

// The fixed part of a layer record up to HasBitmap, checked field by field.
void ExpectRecordHead(Reader& R, const std::string& Caption, int Visible, int Type, int X, int Y, int Opacity) {
  EXPECT_EQ(R.str(), Caption);
  EXPECT_EQ(R.u8(), Visible);
  EXPECT_EQ(R.u8(), 0);    // Locked
  EXPECT_EQ(R.i32(), 0);   // BlendMode
  EXPECT_EQ(R.i32(), 0);   // FReserved1
  EXPECT_EQ(R.i32(), 0);   // FReserved2
  EXPECT_EQ(R.i32(), 0);   // Tag
  EXPECT_EQ(R.u8(), Type); // LayerType
  EXPECT_EQ(R.i32(), 0xFFFFFF);
  EXPECT_EQ(R.i32(), 0);
  EXPECT_EQ(R.i32(), X);
  EXPECT_EQ(R.i32(), Y);
  EXPECT_EQ(R.u8(), Opacity);
}

// Everything after the mask block of a layer with default shadow settings and no data. It starts
// with the second-mask flag and ends with HasData.
void ExpectDefaultTail(Reader& R) {
  EXPECT_EQ(R.u8(), 0); // second mask
  EXPECT_EQ(R.raw(16), std::string(16, '\0'));
  EXPECT_EQ(R.f64(), 1.0);
  EXPECT_EQ(R.raw(4), std::string(4, '\0')); // DrawShadow and padding
  EXPECT_EQ(R.i32(), 0);
  EXPECT_EQ(R.i32(), 7);
  EXPECT_EQ(R.i32(), 7);
  EXPECT_EQ(R.i32(), 80);
  EXPECT_EQ(R.i32(), 7);
  EXPECT_EQ(R.raw(8), std::string(8, '\0')); // style, padding, reserved
  EXPECT_EQ(R.u8(), 0);                      // HasData
}

// An uncompressed block is its width and height, then rows from top to bottom with no padding,
// each pixel as blue, green and red bytes. For example, 4 x 3 gives 8 + 36 bytes.
void ExpectRawPixels(Reader& R, int W, int H, const std::function<TRGB(int, int)>& F) {
  EXPECT_EQ(R.i32(), W);
  EXPECT_EQ(R.i32(), H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const TRGB P = F(X, Y);
      EXPECT_EQ(R.u8(), P.Blue);
      EXPECT_EQ(R.u8(), P.Green);
      EXPECT_EQ(R.u8(), P.Red);
    }
}

// A raw ltBitmap record of a solid W x H bitmap, without mask or data.
Bytes LayerRecord(const std::string& Caption, int W, int H, int Grey, int X = 0, int Y = 0) {
  Bytes B;
  // The same head that ExpectRecordHead checks: visible, unlocked, type 0 and opacity 100.
  B.str(Caption).u8(1).u8(0).i32(0).i32(0).i32(0).i32(0).u8(0).i32(0xFFFFFF).i32(0).i32(X).i32(Y).u8(100);
  // HasBitmap 1, stored raw, then W*H*3 bytes all equal to Grey. For example, 3 x 2 at grey 40
  // gives 18 bytes of 40.
  B.u8(1).u8(0).i32(W).i32(H);
  for (int I = 0; I < W * H * 3; ++I) B.u8(Grey);
  B.u8(0).i32(0).u8(0).u8(0);
  B.zeros(16).f64(1.0).zeros(4).i32(0).i32(7).i32(7).i32(80).i32(7).zeros(8).u8(0);
  return B;
}

Bytes Header(int Version, int W, int H) {
  Bytes B;
  // Magic, version, size, both resolutions at 300000 (read back as 300.0 DPI), the comment "hello"
  // padded to 256 bytes, and a colour count of -1.
  B.raw("Lumaretique Image").u8(Version).i32(W).i32(H).i32(300000).i32(300000).raw("hello").zeros(251).i32(-1);
  // A raw 1 x 1 thumbnail.
  B.i32(4 + 9 + 4 + 8 + 3).raw("Thumbnail").i32(0).i32(1).i32(1).u8(1).u8(2).u8(3);
  return B;
}

} // namespace

TEST_F(LayeredFileTest, WrittenFileFollowsTheByteLayout) {
  TMyImageLayered Image;
  MakeSmallImage(Image);
  // Raw blocks make every pixel byte checkable in place.
  LayerCompression = false;
  const std::vector<uint8_t> D = Save(Image);
  Reader R{D};
  EXPECT_EQ(R.raw(17), "Lumaretique Image");
  EXPECT_EQ(R.u8(), 3);
  EXPECT_EQ(R.i32(), 4);
  EXPECT_EQ(R.i32(), 3);
  EXPECT_EQ(R.i32(), 72500);
  EXPECT_EQ(R.i32(), 96000);
  EXPECT_EQ(R.raw(256), std::string(255, 'c') + '\0');
  // 17 bytes of magic, 1 of version, 16 of size and resolution and 256 of comment end at byte 290.
  EXPECT_EQ(R.P, 290u);
  EXPECT_EQ(R.i32(), 256);
  const int32_t L = R.i32();
  EXPECT_EQ(R.raw(9), "Thumbnail");
  EXPECT_EQ(R.i32(), 0);
  EXPECT_EQ(R.i32(), 150);
  const int TH = R.i32();
  // A 4 x 3 image scaled to 150 wide is 112.5 rows high, so either rounding is accepted.
  EXPECT_TRUE(TH == 112 || TH == 113) << TH;
  EXPECT_EQ(L, 4 + 9 + 4 + 8 + 150 * TH * 3);
  // The thumbnail length starts at byte 294 and includes itself, so 294 + L lands on the layer
  // count.
  R.P = size_t(294 + L);
  // The count is 3 for the three layers. The merged preview record that follows is not counted.
  EXPECT_EQ(R.i32(), 3);

  // The merged preview shows Top over the background at (1..2, 1..2). The hidden adjustment layer
  // leaves it unchanged, and Top's Grey(0) mask lets Top show fully.
  const auto Composite = [](int X, int Y) {
    return X >= 1 && X < 3 && Y >= 1 && Y < 3 ? Rgb(200, 100, 50) : Rgb(10, 20, 30);
  };
  ExpectRecordHead(R, "Preview", 1, 0, 0, 0, 100);
  EXPECT_EQ(R.u8(), 1); // HasBitmap
  EXPECT_EQ(R.u8(), 0); // raw
  ExpectRawPixels(R, 4, 3, Composite);
  EXPECT_EQ(R.u8(), 0); // Transparent
  // The transparent colour is skipped without a check.
  R.i32();
  EXPECT_EQ(R.u8(), 0); // HasMask
  ExpectDefaultTail(R);

  ExpectRecordHead(R, "Fond", 1, 0, 0, 0, 100);
  EXPECT_EQ(R.u8(), 1);
  EXPECT_EQ(R.u8(), 0);
  ExpectRawPixels(R, 4, 3, [](int, int) { return Rgb(10, 20, 30); });
  // Skips the Transparent flag and its colour, 1 + 4 bytes.
  R.raw(5);
  EXPECT_EQ(R.u8(), 0);
  ExpectDefaultTail(R);

  ExpectRecordHead(R, "Top", 1, 0, 1, 1, 100);
  EXPECT_EQ(R.u8(), 1);
  EXPECT_EQ(R.u8(), 0);
  ExpectRawPixels(R, 2, 2, [](int, int) { return Rgb(200, 100, 50); });
  R.raw(5);
  // The mask block is raw, 2 x 2, one byte per pixel, all zero for Grey(0).
  EXPECT_EQ(R.u8(), 1); // HasMask
  EXPECT_EQ(R.u8(), 0);
  EXPECT_EQ(R.i32(), 2);
  EXPECT_EQ(R.i32(), 2);
  EXPECT_EQ(R.raw(4), std::string(4, '\0'));
  ExpectDefaultTail(R);

  const size_t AdjStart = R.P;
  // The hidden adjustment layer: visible 0, type 2, opacity 60.
  ExpectRecordHead(R, "Adj", 0, 2, 0, 0, 60);
  EXPECT_EQ(R.u8(), 0);
  EXPECT_EQ(R.u8(), 0);
  EXPECT_EQ(R.u8(), 0);
  // The adjustment values are 16-bit and interleaved with fields that stay zero. The order is
  // luminosity, contrast, saturation and hue, followed by a 32-bit zero and the gamma.
  EXPECT_EQ(R.i16(), 10);
  EXPECT_EQ(R.i16(), 0);
  EXPECT_EQ(R.i16(), -5);
  EXPECT_EQ(R.i16(), 0);
  EXPECT_EQ(R.i16(), 3);
  EXPECT_EQ(R.i16(), 45);
  EXPECT_EQ(R.i32(), 0);
  EXPECT_EQ(R.f64(), 1.5);
  R.raw(32);
  EXPECT_EQ(R.u8(), 0);
  // 103 = 7 for the caption + 36 for the head + 3 flags + 12 for six i16 + 4 + 8 for the gamma +
  // 32 + 1.
  EXPECT_EQ(R.P - AdjStart, 103u) << "an adjustment record with a 3-character caption";
  // The adjustment record is the last one, and nothing follows it.
  EXPECT_EQ(R.P, D.size());
}

TEST_F(LayeredFileTest, OneLayerImageHasNoPreviewRecord) {
  TMyImageLayered Image;
  Image.AddBackground(5, 4, clRed, QStringLiteral("Fond"));
  LayerCompression = false;
  const std::vector<uint8_t> D = Save(Image);
  Reader R{D};
  // 294 is the thumbnail length field. Skipping it by its own count lands on the layer count, and
  // the first record after the count is "Fond", not "Preview".
  R.P = 294;
  R.P = size_t(294 + R.i32());
  EXPECT_EQ(R.i32(), 1);
  EXPECT_EQ(R.str(), "Fond");
  TMyImageLayered Back;
  TMemoryStream S(D);
  Back.LoadFromStream(S);
  ASSERT_EQ(Back.Layers().Count(), 1);
  EXPECT_EQ(Back.Bitmap().Width(), 5);
  EXPECT_EQ(Back.Bitmap().Height(), 4);
  EXPECT_EQ(Back.LayerIndex(), 0);
}

// Every layer kind and every stored attribute survives a save and a load in both compression
// modes. Saving the loaded image again gives the identical bytes.
TEST_F(LayeredFileTest, RoundTripsKeepEveryLayerKind) {
  TMyImageLayered Image;
  TBitmap Bkg, BkgMask, Top, TopMask;
  Fill(Bkg, 7, 5, [](int X, int Y) { return Rgb(X * 30, Y * 40, X ^ Y); });
  Fill(BkgMask, 7, 5, [](int X, int) { return Grey(X * 20); });
  Fill(Top, 3, 4, [](int X, int Y) { return Rgb(255 - X, Y, 9); });
  Fill(TopMask, 3, 4, [](int X, int Y) { return Grey(X * Y * 10); });
  Image.AddBackground(&Bkg, &BkgMask, QString::fromUtf8("Arrière-plan"));
  Image.AddLayer(&Top, &TopMask, {-2, 3}, 77, QStringLiteral("Shadowed"));
  TLayerItem& L1 = Image.Layers()[1];
  L1.BlendMode = 7;
  L1.Locked = true;
  L1.Tag = -12345;
  L1.FReserved1 = 1;
  L1.FReserved2 = 2;
  // A diffuse shadow draws noise from a clock-seeded generator: stored only.
  L1.ShadowInfos = {false, 0x112233, -4, 9, 55, 12, lstDiffuse, 99};
  // The transparent flag and colour are set on the bitmap itself, so they are written in the
  // block's Transparent fields.
  L1.Bitmap().Transparent = true;
  L1.Bitmap().SetTransparentColor(0x0A0B0C);
  Image.AddLayerColor(0x336699, 40, true, QStringLiteral("Colour"));
  TAdjustLayerInfos A{-20, 1, 30, 2, -40, 180, 0.75};
  Image.AddLayerAdjust(A, 90, QStringLiteral("Adjust"));
  auto Text = std::make_unique<TestText>();
  Text->TextFont = QStringLiteral("DejaVu Sans");
  Text->Lines = QStringList{QStringLiteral("Bonjour"), QString::fromUtf8("été")};
  Text->Opacity = 80;
  Image.AddLayerData(std::move(Text), QStringLiteral("Text"));
  TLayerItem& T = Image.Layers()[4];
  // The text layer also gets a bitmap and a mask, so both blocks are written next to its data.
  Solid(T.Bitmap(), 2, 1, Rgb(1, 1, 1));
  Solid(T.Mask(), 2, 1, Grey(128));
  T.Opacity = 80;
  T.ShadowInfos = {true, 0x445566, 3, -2, 40, 2, lstBlur, 0};
  Image.ColorCount = 12;

  for (const bool Zip : {true, false}) {
    LayerCompression = Zip;
    const std::vector<uint8_t> D = Save(Image);
    TMyImageLayered Back;
    TMemoryStream S(D);
    Back.LoadFromStream(S);
    EXPECT_FALSE(Back.Modified);
    // ColorCount 12 is not read back: a masked background makes the loaded count -1.
    EXPECT_EQ(Back.ColorCount, -1) << "a background with a mask";
    ASSERT_EQ(Back.Layers().Count(), 5);
    for (int I = 0; I < 5; ++I) ExpectSameLayer(Image.Layers()[I], Back.Layers()[I]);
    const auto* Read = dynamic_cast<const TTextData*>(Back.Layers()[4].Data());
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->Lines, (QStringList{QStringLiteral("Bonjour"), QString::fromUtf8("été")}));
    EXPECT_EQ(Read->TextFont, QStringLiteral("DejaVu Sans"));
    // Writing what was read gives the same bytes.
    const std::vector<uint8_t> Again = Save(Back);
    EXPECT_EQ(Again.size(), D.size());
    // Compares only the common length, so a size mismatch still reports where the bytes first
    // differ.
    const auto Diff = std::mismatch(Again.begin(), Again.begin() + long(std::min(Again.size(), D.size())), D.begin());
    EXPECT_EQ(Diff.first - Again.begin(), long(std::min(Again.size(), D.size())))
        << "first difference at " << (Diff.first - Again.begin());
  }
}

// With auto-crop, an upper bitmap layer is saved as the bounding box of its non-transparent mask
// pixels, and its position is moved to match. The background and the image in memory are never
// cropped.
TEST_F(LayeredFileTest, AutoCropStoresOnlyTheOpaquePartOfUpperBitmapLayers) {
  TMyImageLayered Image;
  Image.AddBackground(600, 500, clWhite, QStringLiteral("Fond"));
  TBitmap Bmp, Mask;
  auto Pattern = [](int X, int Y) { return Rgb(X & 0xFF, Y & 0xFF, (X * 7 + Y) & 0xFF); };
  // The opaque part spans X 100..149 and Y 100..129, which is 50 x 30. In the mask, 255 marks
  // transparent pixels and lower values mark kept pixels.
  auto Opaque = [](int X, int Y) { return X >= 100 && X < 150 && Y >= 100 && Y < 130; };
  Fill(Bmp, 500, 400, Pattern);
  Fill(Mask, 500, 400, [&](int X, int Y) { return Grey(Opaque(X, Y) ? (X + Y) & 0x7F : 255); });
  Image.AddLayer(&Bmp, &Mask, {10, 20}, 100, QStringLiteral("Crop"));
  Image.AddLayerColor(clRed, 50, false, QStringLiteral("Colour"));
  for (const bool Zip : {true, false})
    for (const bool Crop : {true, false}) {
      LayerCompression = Zip;
      AutoCropOnSave = Crop;
      TMyImageLayered Back;
      TMemoryStream S(Save(Image));
      Back.LoadFromStream(S);
      ASSERT_EQ(Back.Layers().Count(), 3);
      const TLayerItem& L = Back.Layers()[1];
      ASSERT_EQ(L.Bitmap().Width(), Crop ? 50 : 500);
      ASSERT_EQ(L.Bitmap().Height(), Crop ? 30 : 400);
      ASSERT_EQ(L.Mask().Width(), L.Bitmap().Width());
      // The crop starts 100 pixels into the layer, so (10, 20) becomes (110, 120).
      EXPECT_EQ(L.Pos, (Crop ? TPoint{110, 120} : TPoint{10, 20}));
      // Every stored pixel is the one at its place in the layer.
      const int Dx = Crop ? 100 : 0, Dy = Crop ? 100 : 0;
      for (int Y = 0; Y < L.Bitmap().Height(); ++Y)
        for (int X = 0; X < L.Bitmap().Width(); ++X) {
          ASSERT_EQ(Px(L.Bitmap(), X, Y), Pattern(X + Dx, Y + Dy)) << X << "," << Y << " zip " << Zip;
          ASSERT_EQ(Px(L.Mask(), X, Y), Px(Mask, X + Dx, Y + Dy)) << X << "," << Y << " zip " << Zip;
        }
      EXPECT_EQ(Back.Layers()[0].Bitmap().Width(), 600);
    }
  LayerCompression = true;
  EXPECT_EQ(Image.Layers()[1].Bitmap().Width(), 500) << "the layer in memory is not changed";
}

// Version 1 has no preview record. Versions 2 and 3 have one that is not counted, so all three
// read the same two layers. Versions 0 and 4 are refused with EStreamError.
TEST_F(LayeredFileTest, HandMadeFilesOfEveryVersionRead) {
  struct Case {
    int Version;
    bool Preview;
  };
  for (const Case C : {Case{1, false}, Case{2, true}, Case{3, true}}) {
    Bytes B = Header(C.Version, 3, 2);
    B.i32(2);
    if (C.Preview) B.append(LayerRecord("Preview", 3, 2, 99).D);
    B.append(LayerRecord("Fond", 3, 2, 40).D).append(LayerRecord("L1", 1, 1, 80, 2, 1).D);
    TMyImageLayered Image;
    TMemoryStream S(B.D);
    Image.LoadFromStream(S);
    ASSERT_EQ(Image.Layers().Count(), 2) << C.Version;
    EXPECT_EQ(Image.Layers()[0].Caption, QStringLiteral("Fond"));
    // Pixel (2, 1) must be the background's grey 40, not the preview's grey 99. This shows the
    // preview is never taken as a layer.
    EXPECT_EQ(Px(Image.Layers()[0].Bitmap(), 2, 1), Grey(40));
    EXPECT_EQ(Image.Layers()[1].Pos, (TPoint{2, 1}));
    EXPECT_DOUBLE_EQ(Image.ResolutionX, 300.0);
    EXPECT_EQ(Image.Comment, QStringLiteral("hello"));
    EXPECT_EQ(Image.ColorCount, -1);
    EXPECT_EQ(Image.Bitmap().Width(), 3);
    EXPECT_TRUE(Reports.empty());
  }
  for (const int Bad : {0, 4}) {
    Bytes B = Header(Bad, 3, 2);
    TMyImageLayered Image;
    TMemoryStream S(B.D);
    EXPECT_THROW(Image.LoadFromStream(S), EStreamError);
  }
}

TEST_F(LayeredFileTest, TheMergedPreviewIsPassedOverNotInflated) {
  // A preview whose zlib blocks are junk behind sound headers: the loader
  // rebuilds the merged image from the layers and never inflates it.
  Bytes Junk;
  // A preview record whose bitmap and mask blocks are flagged as compressed. Each length counts
  // its own 4 bytes followed by junk payload.
  Junk.str("Preview").u8(1).u8(0).i32(0).i32(0).i32(0).i32(0).u8(0).i32(0xFFFFFF).i32(0).i32(0).i32(0).u8(100);
  Junk.u8(1).u8(1).i32(3).i32(2).i32(4 + 10).raw("0123456789").u8(0).i32(0);
  Junk.u8(1).u8(1).i32(3).i32(2).i32(4 + 5).raw("abcde").u8(0);
  Junk.zeros(16).f64(1.0).zeros(4).i32(0).i32(7).i32(7).i32(80).i32(7).zeros(8).u8(0);
  Bytes B = Header(3, 3, 2);
  B.i32(2).append(Junk.D).append(LayerRecord("Fond", 3, 2, 40).D).append(LayerRecord("L1", 1, 1, 80, 2, 1).D);
  TMyImageLayered Image;
  TMemoryStream S(B.D);
  Image.LoadFromStream(S);
  ASSERT_EQ(Image.Layers().Count(), 2);
  EXPECT_EQ(Px(Image.Layers()[0].Bitmap(), 2, 1), Grey(40));
  EXPECT_TRUE(Reports.empty());

  // A preview block that claims more bytes than the file holds is still refused.
  Bytes Short = Header(3, 3, 2);
  // The first 60 bytes of the junk record end before its bitmap block is complete. This must throw
  // instead of skipping past the end of the data.
  Short.i32(2).append(std::vector<uint8_t>(Junk.D.begin(), Junk.D.begin() + 60));
  TMemoryStream T(Short.D);
  TMyImageLayered Cut;
  EXPECT_THROW(Cut.LoadFromStream(T), EStreamError);
}

TEST_F(LayeredFileTest, LightReaderGivesHeaderThumbnailAndTheMergedImage) {
  TMyImageLayered Image;
  MakeSmallImage(Image);
  const QString Two = Path("two.lmi");
  // MakeSmallImage gives three layers, so the saved file holds a merged preview.
  Image.SaveToFile_tmp(Two);

  TMyImageLayeredReg Reg;
  Reg.LoadFromFile(Two);
  // With default settings the light reader takes only the header properties and leaves its bitmap
  // empty.
  EXPECT_TRUE(Reg.Empty());
  EXPECT_EQ(Reg.Properties().Version, 3);
  EXPECT_EQ(Reg.Properties().Width, 4);
  EXPECT_EQ(Reg.Properties().Height, 3);
  EXPECT_DOUBLE_EQ(Reg.Properties().DPI, 72.5);
  // The comment comes back at its stored 255 characters, not the 300 that were set.
  EXPECT_EQ(Reg.Properties().Comment, QString(255, 'c'));
  EXPECT_EQ(Reg.Properties().ColorCount, 256);

  Reg.SetLoadLayer(true);
  Reg.LoadFromFile(Two);
  ASSERT_EQ(Reg.Width(), 4);
  EXPECT_EQ(Px(Reg, 1, 1), Rgb(200, 100, 50)) << "the merged preview, not the background";
  EXPECT_EQ(Px(Reg, 0, 0), Rgb(10, 20, 30));

  // Thumbnail mode gives the stored thumbnail, 150 wide at the fixture's ThumbnailSize.
  Reg.SetThumbMode(true);
  Reg.LoadFromFile(Two);
  EXPECT_EQ(Reg.Width(), 150);

  // A one-layer file has no preview, yet the light reader still yields an image of the full
  // 6-pixel width.
  TMyImageLayered One;
  One.AddBackground(6, 2, clBlue, QStringLiteral("Fond"));
  const QString OneName = Path("one.lmi");
  One.SaveToFile(OneName);
  TMyImageLayeredReg Reg1;
  Reg1.SetLoadLayer(true);
  Reg1.LoadFromFile(OneName);
  EXPECT_EQ(Reg1.Width(), 6);
  EXPECT_TRUE(CheckLayeredFile(OneName));

  const QString Zero = Path("zero.lmi");
  // A header with width 0 and no layers fails CheckLayeredFile, as does a file that does not
  // exist.
  WriteBytes(Zero, Header(3, 0, 2).D);
  EXPECT_FALSE(CheckLayeredFile(Zero));
  EXPECT_FALSE(CheckLayeredFile(Path("missing.lmi")));
  // The light reader throws on a missing file, and its message names the file.
  try {
    TMyImageLayeredReg Bad;
    Bad.LoadFromFile(Path("missing.lmi"));
    ADD_FAILURE();
  } catch (const EStreamError& E) {
    EXPECT_TRUE(E.Text().contains(QStringLiteral("missing.lmi")));
  }
}

TEST_F(LayeredFileTest, DamageAfterTheFirstLayersKeepsThemAndMarksTheImageModified) {
  Bytes B = Header(3, 3, 2);
  // Three layers are announced, but the third record is cut 30 bytes in. The loader keeps Fond and
  // L1, returns true, reports once and marks the image modified.
  B.i32(3).append(LayerRecord("Preview", 3, 2, 1).D);
  B.append(LayerRecord("Fond", 3, 2, 40).D).append(LayerRecord("L1", 1, 1, 80).D);
  const Bytes Third = LayerRecord("L2", 2, 2, 90);
  B.D.insert(B.D.end(), Third.D.begin(), Third.D.begin() + 30);
  const QString Name = Path("cut.lmi");
  WriteBytes(Name, B.D);
  TMyImageLayered Image;
  EXPECT_TRUE(Image.LoadFromFile(Name));
  EXPECT_EQ(Image.Layers().Count(), 2);
  EXPECT_TRUE(Image.Modified);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], Invalid + QLatin1Char('\n') + Name);

  // The data flag of a text layer that no object can read.
  OnNeedLayerData = nullptr;
  TMyImageLayered Text;
  Text.AddBackground(2, 2, clWhite, QStringLiteral("Fond"));
  Text.AddLayerData(std::make_unique<TestText>(), QStringLiteral("T"));
  Solid(Text.Layers()[1].Bitmap(), 1, 1, Grey(0));
  TMemoryStream S(Save(Text));
  TMyImageLayered Back;
  Back.LoadFromStream(S);
  EXPECT_EQ(Back.Layers().Count(), 1);
  EXPECT_TRUE(Back.Modified);
}

// Each proper prefix of a saved file either throws and leaves no layers, or loads fewer than all
// four layers with one report and Modified set. The light reader may only throw EStreamError; any
// other exception fails the test.
TEST_F(LayeredFileTest, EveryTruncationFailsCleanly) {
  TMyImageLayered Image;
  MakeSmallImage(Image);
  // A 6-pixel thumbnail keeps the file short, so looping over every prefix length stays quick.
  ThumbnailSize = 6;
  auto Text = std::make_unique<TestText>();
  Text->Lines = QStringList{QStringLiteral("a"), QStringLiteral("bc")};
  Image.AddLayerData(std::move(Text), QStringLiteral("T"));
  Solid(Image.Layers()[3].Bitmap(), 2, 2, Grey(3));
  const std::vector<uint8_t> D = Save(Image);
  for (size_t N = 0; N < D.size(); ++N) {
    // N runs from 0 to size - 1, so the whole file is never loaded here.
    const std::vector<uint8_t> Cut(D.begin(), D.begin() + long(N));
    Reports.clear();
    TMyImageLayered Back;
    TMemoryStream S(Cut);
    bool Threw = false;
    try {
      Back.LoadFromStream(S);
    } catch (const EStreamError&) {
      Threw = true;
      EXPECT_EQ(Back.Layers().Count(), 0);
    }
    EXPECT_TRUE(Threw || (Back.Modified && Reports.size() == 1)) << N;
    // Four layers is the full stack: three from MakeSmallImage plus the text layer.
    EXPECT_LT(Back.Layers().Count(), 4) << N;
    TMyImageLayeredReg Reg;
    Reg.SetLoadLayer(true);
    TMemoryStream S2(Cut);
    try {
      Reg.LoadFromStream(S2);
    } catch (const EStreamError&) {
    }
  }
}

TEST_F(LayeredFileTest, InterruptedSaveLeavesTheOldFileWhole) {
  // Forwards to the file until Limit bytes, then fails like a full disk.
  struct TFailAfter : TStream {
    TStream& Inner;
    int64_t Limit;
    TFailAfter(TStream& S, int64_t L) : Inner(S), Limit(L) {}
    int64_t Read(void* B, int64_t C) override { return Inner.Read(B, C); }
    void Write(const void* B, int64_t C) override {
      // A write that would pass Limit throws before any of its bytes reach the file, so at most
      // Limit bytes are written.
      if (Inner.Position() + C > Limit) throw EStreamError(QStringLiteral("disk full"));
      Inner.Write(B, C);
    }
    int64_t Position() const override { return Inner.Position(); }
    int64_t Size() const override { return Inner.Size(); }
    void Seek(int64_t P) override { Inner.Seek(P); }
  };
  TMyImageLayered Old;
  MakeSmallImage(Old);
  const QString Name = Path("image.lmi");
  Old.SaveToFile_tmp(Name);
  const std::vector<uint8_t> OldBytes = FileBytes(Name);
  ASSERT_FALSE(OldBytes.empty());

  TMyImageLayered New;
  New.AddBackground(40, 30, clGreen, QStringLiteral("New"));
  const int64_t NewSize = int64_t(Save(New).size());
  // The cut points are before anything, after one byte, after the magic, at the end of the comment
  // field, inside the thumbnail block, halfway and one byte short.
  for (const int64_t N : std::vector<int64_t>{0, 1, 17, 290, 300, NewSize / 2, NewSize - 1}) {
    EXPECT_THROW(SaveLayeredFileSafely(Name,
                                       [&](TStream& S) {
                                         TFailAfter F(S, N);
                                         New.SaveToStream(F);
                                       }),
                 EStreamError)
        << N;
    // Whatever point the failure hits, the old file keeps its bytes and no temporary file is left
    // in the directory.
    EXPECT_EQ(FileBytes(Name), OldBytes) << N;
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("image.lmi")}) << N;
  }

  // A file that does not check (no layer: width 0) replaces nothing, and
  // the error says so, naming the file once.
  TMyImageLayered Empty;
  // An image with no layers writes a file with width 0. The check after writing rejects it, so the
  // old file stays and the message names the file once.
  try {
    Empty.SaveToFile_tmp(Name);
    ADD_FAILURE() << "saved";
  } catch (const EStreamError& E) {
    EXPECT_EQ(
        E.Text(),
        QString::fromUtf8("Impossible d'enregistrer le fichier \"%1\" : le fichier écrit ne se relit pas.").arg(Name));
    // TextNaming does not add the name again when the text already contains it.
    EXPECT_EQ(E.TextNaming(Name), E.Text());
  }
  EXPECT_EQ(FileBytes(Name), OldBytes);
  // The rejected save also creates no file where none existed.
  EXPECT_THROW(Empty.SaveToFile_tmp(Path("new.lmi")), EStreamError);
  EXPECT_FALSE(QFile::exists(Path("new.lmi")));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("image.lmi")});

  New.SaveToFile_tmp(Name);
  TMyImageLayered Back;
  EXPECT_TRUE(Back.LoadFromFile(Name));
  EXPECT_EQ(Back.Layers()[0].Caption, QStringLiteral("New"));
  // The temporary name replaces only the last component's extension, leaving the dot in the "b.c"
  // directory alone. A name without an extension gets .lmtmp appended.
  EXPECT_EQ(LayeredTempFileName(QStringLiteral("/a/b.c/x.lmi")), QStringLiteral("/a/b.c/x.lmtmp"));
  EXPECT_EQ(LayeredTempFileName(QStringLiteral("/a/b.c/x")), QStringLiteral("/a/b.c/x.lmtmp"));
}

TEST_F(LayeredFileTest, FileThatIsNotLayeredReportsItsName) {
  const QString Name = Path("bad.lmi");
  WriteBytes(Name, Bytes{}.raw("Not a layered image at all").D);
  TMyImageLayered Image;
  EXPECT_FALSE(Image.LoadFromFile(Name));
  EXPECT_EQ(Image.Layers().Count(), 0);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], Invalid + QLatin1Char('\n') + Name);
}

// A layered file that cannot be opened: the message names it once, with the
// system's reason; one cut short says why on a line of its own before its
// name. The light reader's error names the file as the image's does.
TEST_F(LayeredFileTest, AFileThatCannotBeReadIsNamedOnceWithTheReason) {
  struct TCase {
    QString Name;
    QString Reason;
  };
  std::vector<TCase> Cases{{Path("missing.lmi"), QString::fromUtf8("Le fichier ou le dossier n'existe pas.")}};
  const QString Locked = Path("locked.lmi");
  TMyImageLayered Image;
  MakeSmallImage(Image);
  Image.SaveToFile_tmp(Locked);
  // An empty permission set removes all access, so opening fails with the system's reason.
  ASSERT_TRUE(QFile::setPermissions(Locked, {}));
  // The superuser reads a file without permissions.
  if (::geteuid() != 0) Cases.push_back({Locked, QString::fromUtf8("L'accès est refusé.")});
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name.toStdString());
    // The reason follows a carriage return, and the name appears once inside quotes. The image's
    // report and the light reader's exception must match this text exactly.
    const QString Expected = QString::fromUtf8("Impossible de lire le fichier \"%1\" !\r%2").arg(C.Name, C.Reason);
    Reports.clear();
    TMyImageLayered Back;
    EXPECT_FALSE(Back.LoadFromFile(C.Name));
    EXPECT_EQ(Reports, std::vector<QString>{Expected});
    try {
      TMyImageLayeredReg Reg;
      Reg.LoadFromFile(C.Name);
      ADD_FAILURE() << "read";
    } catch (const EStreamError& E) {
      EXPECT_EQ(E.Text(), Expected);
    }
  }
  // Puts owner read and write back on the locked file.
  ASSERT_TRUE(QFile::setPermissions(Locked, QFile::ReadOwner | QFile::WriteOwner));

  // Cut in the image's width, right after the magic and the version.
  const QString Cut = Path("cut.lmi");
  const std::vector<uint8_t> Whole = Header(3, 3, 2).D;
  // 20 bytes are the 17 of magic, 1 of version and 2 of the width, so reading stops inside the
  // width.
  WriteBytes(Cut, std::vector<uint8_t>(Whole.begin(), Whole.begin() + 20));
  const QString ReadError =
      QString::fromUtf8("Erreur de lecture : les données s'arrêtent avant leur fin.") + QLatin1Char('\n') + Cut;
  Reports.clear();
  TMyImageLayered Back;
  EXPECT_FALSE(Back.LoadFromFile(Cut));
  EXPECT_EQ(Reports, std::vector<QString>{ReadError});
  try {
    TMyImageLayeredReg Reg;
    Reg.SetLoadLayer(true);
    Reg.LoadFromFile(Cut);
    ADD_FAILURE() << "read";
  } catch (const EStreamError& E) {
    EXPECT_EQ(E.Text(), ReadError);
    // The light reader's exception also carries the file's path apart from its text.
    EXPECT_EQ(E.FileName(), Cut);
  }
}

TEST_F(LayeredFileTest, EveryBlockIsOneProgressPassEvenWhenAbsent) {
  // Watches the progress state at every write of the save.
  struct TWatch : TMemoryStream {
    int Passes = 0;
    int MaxPass = 0;
    void Write(const void* B, int64_t C) override {
      // Takes the largest ProgressPasses and ProgressCurrentPass seen at any write during the
      // save.
      Passes = std::max(Passes, ProgressPasses);
      MaxPass = std::max(MaxPass, ProgressCurrentPass);
      TMemoryStream::Write(B, C);
    }
  };
  TMyImageLayered Image;
  MakeSmallImage(Image); // three layers, the last an adjustment layer
  TWatch S;
  Image.SaveToStream(S);
  // Three layers give 8 passes: two per layer plus two more. An adjustment layer still takes its
  // two passes even though it has no blocks to write.
  EXPECT_EQ(S.Passes, 2 * 3 + 2);
  EXPECT_EQ(S.MaxPass, 2 * 3 + 1) << "the adjustment layer's two empty passes end the count";
  // After the save, the pass count is back to 1.
  EXPECT_EQ(ProgressPasses, 1);
}

TEST_F(LayeredFileTest, SafeSaveWritesThroughLinksAndKeepsPermissions) {
  TMyImageLayered Image;
  Image.AddBackground(3, 3, clRed, QStringLiteral("Fond"));
  const QString Real = Path("real.lmi"), Link = Path("link.lmi");
  Image.SaveToFile_tmp(Real);
  ASSERT_TRUE(QFile::setPermissions(Real, QFile::ReadOwner | QFile::WriteOwner));
  // Saving through the link must write the target. The link stays a link, and the target keeps its
  // owner-only permissions, without group or other read.
  ASSERT_TRUE(QFile::link(Real, Link));
  Image.Layers()[0].Caption = QStringLiteral("Again");
  Image.SaveToFile_tmp(Link);
  EXPECT_EQ(QFileInfo(Link).symLinkTarget(), QFileInfo(Real).absoluteFilePath());
  EXPECT_EQ(QFile::permissions(Real) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner), QFile::WriteOwner);
  TMyImageLayered Back;
  EXPECT_TRUE(Back.LoadFromFile(Real));
  EXPECT_EQ(Back.Layers()[0].Caption, QStringLiteral("Again"));
}

namespace {
// The stack of data/stack-before-chunks.lmi: a masked background, a masked
// and moved bitmap layer, a colour layer and an adjustment layer.
void MakeOlderStack(TMyImageLayered& Image) {
  TBitmap Bkg, BkgMask, Top, TopMask;
  Fill(Bkg, 97, 61, [](int X, int Y) { return Rgb(X * 2, Y * 4, (X * Y) % 251); });
  Fill(BkgMask, 97, 61, [](int X, int Y) { return Grey((X + Y) % 200); });
  Fill(Top, 40, 30, [](int X, int Y) { return Rgb(255 - X * 5, Y * 7, (X ^ Y) * 3); });
  Fill(TopMask, 40, 30, [](int X, int Y) { return Grey(X * 6 % 256 ^ Y); });
  Image.AddBackground(&Bkg, &BkgMask, QStringLiteral("Fond"));
  Image.AddLayer(&Top, &TopMask, {5, 7}, 70, QStringLiteral("Top"));
  Image.Layers()[1].BlendMode = 3;
  Image.AddLayerColor(0x336699, 40, true, QStringLiteral("Colour"));
  Image.AddLayerAdjust(TAdjustLayerInfos{-20, 0, 30, 0, -40, 180, 0.75}, 90, QStringLiteral("Adjust"));
}
} // namespace

// A file written before blocks were compressed on every core (one libdeflate
// call each) still opens to the same stack, at one worker (each block
// inflated as it is read) and at several (all inflated together), and what
// it holds is written again unchanged but for the compressed bytes.
TEST_F(LayeredFileTest, FilesOfTheEarlierWriterStillOpen) {
  TMyImageLayered Expected;
  MakeOlderStack(Expected);
  // At one worker, each block is inflated as it is read. At four, all blocks are inflated together
  // after the records are read. Both must give the same stack.
  for (const int Workers : {1, 4}) {
    SetWorkerCount(Workers);
    TMyImageLayered Read;
    ASSERT_TRUE(Read.LoadFromFile(QStringLiteral(LUMA_DOCUMENT_DATA "/stack-before-chunks.lmi"))) << Workers;
    EXPECT_TRUE(Reports.empty());
    EXPECT_FALSE(Read.Modified);
    ASSERT_EQ(Read.Layers().Count(), 4);
    for (int I = 0; I < 4; ++I) ExpectSameLayer(Expected.Layers()[I], Read.Layers()[I]);
    // Saving what was read gives the same bytes as saving the stack built in memory.
    EXPECT_EQ(Save(Read), Save(Expected));
  }
}

// A block whose damage shows only once it has inflated past its first row
// (its checksum) keeps the layers before its record, reported once, at one
// worker and when the blocks inflate together after every record is read.
TEST_F(LayeredFileTest, ABlockDamagedPastItsFirstRowKeepsTheLayersBefore) {
  TMyImageLayered Image;
  MakeOlderStack(Image);
  std::vector<uint8_t> B = Save(Image);
  // The second layer's record: its caption, 38 bytes of fields and flags,
  // the block's width, height and length, then the zlib stream.
  const uint8_t Caption[] = {3, 0, 0, 0, 'T', 'o', 'p'};
  const auto At = std::search(B.begin(), B.end(), std::begin(Caption), std::end(Caption));
  ASSERT_NE(At, B.end());
  // The 38 bytes cover the head fields after the caption plus the HasBitmap and compressed flags.
  // Block is then the block's width, height and length.
  const size_t Block = size_t(At - B.begin()) + sizeof Caption + 38;
  int32_t Length;
  std::memcpy(&Length, &B[Block + 8], 4);
  // The length counts its own 4 bytes, so the stream runs from Block + 12 to Block + 8 + Length.
  // Its last byte is the end of the Adler-32 checksum.
  B[Block + 12 + size_t(Length) - 4 - 1] ^= 0x5A; // the Adler-32's last byte
  const QString Name = Path("damaged.lmi");
  WriteBytes(Name, B);
  for (const int Workers : {1, 4}) {
    SetWorkerCount(Workers);
    Reports.clear();
    TMyImageLayered Read;
    EXPECT_TRUE(Read.LoadFromFile(Name)) << Workers;
    // Only the background survives. Top and every layer after it are dropped, and the image is
    // reported once with either worker count.
    ASSERT_EQ(Read.Layers().Count(), 1) << Workers;
    ExpectSameLayer(Image.Layers()[0], Read.Layers()[0]);
    EXPECT_TRUE(Read.Modified);
    EXPECT_EQ(Reports, std::vector<QString>{Invalid + QLatin1Char('\n') + Name}) << Workers;
  }
}
