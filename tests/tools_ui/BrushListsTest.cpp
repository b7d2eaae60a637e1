/*
 * Checks how brush and nozzle lists are built from images. A strip is cut into square brushes,
 * each brush is cropped to its non-white content and named by its larger side, and the lists stop
 * at a cap. BrushFolder writes PNG files into a temporary folder so that file loading, the
 * fallback from a named set to Default and then to the built-in glyphs, and the file menu are
 * tried on real files. Further tests cover mirroring, stamp scaling, nozzle strips with alpha and
 * the brush data shipped with the program.
 */
#include "tools/ui/BrushLists.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// A folder of brush and nozzle files under the test's own home.
class BrushFolder : public ::testing::Test {
protected:
  QTemporaryDir Dir{QDir::homePath() + QStringLiteral("/brushes-XXXXXX")};

  QString Path(const QString& Name) const { return Dir.filePath(Name); }

  // A strip of Cells square brushes of side H (each a black square inset
  // by 2 on white), plus Extra white columns.
  QString WriteBrushStrip(const QString& Name, int H, int Cells, int Extra = 0) const {
    // The image is H high, holds one H x H cell per brush and ends with Extra white columns.
    QImage Image(H * Cells + Extra, H, QImage::Format_RGB888);
    Image.fill(Qt::white);
    QPainter P(&Image);
    for (int I = 0; I < Cells; ++I) P.fillRect(I * H + 2, 2, H - 4, H - 4, Qt::black);
    P.end();
    Image.save(Path(Name), "PNG");
    return Path(Name);
  }
  QString WriteNozzle(const QString& Name, int W, int H, bool Alpha) const {
    QImage Image(W, H, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    // With Alpha the image is half-transparent red saved with an alpha channel; without it, the
    // red is opaque and there is no alpha.
    Image.fill(Alpha ? QColor(255, 0, 0, 128) : QColor(Qt::red));
    Image.save(Path(Name), "PNG");
    return Path(Name);
  }
  // Writes raw bytes, for files that are not valid images.
  QString WriteBytes(const QString& Name, const QByteArray& Bytes) const {
    QFile File(Path(Name));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return Path(Name);
  }
};

TEST_F(BrushFolder, StripShapesGiveTheirNumberOfBrushes) {
  struct Case {
    int W, H;
    int Expected;
  };
  // 64 x 32: two cells; 40 x 32: not a multiple; 32 x 32: one brush;
  // 2 pixels high, or more than 2400 wide: refused.
  for (const Case C : {Case{64, 32, 2}, Case{40, 32, 0}, Case{32, 32, 1}, Case{4, 2, 0}, Case{2404, 4, 0}}) {
    TBitmap Strip(C.W, C.H, pf24bit, clWhite);
    // Two of the three bytes of each pixel in the middle row are zeroed, so every cell has
    // non-white content.
    for (int X = 0; X < C.W; ++X) Strip.ScanLine(C.H / 2)[3 * X] = Strip.ScanLine(C.H / 2)[3 * X + 1] = 0;
    TBrushList List;
    List.AddBrushStrip(Strip);
    EXPECT_EQ(List.Count(), C.Expected) << C.W << " x " << C.H;
  }
}

TEST_F(BrushFolder, BrushIsCroppedToItsContentAndNamedByItsLargerSide) {
  TBitmap Bitmap(32, 32, pf24bit, clWhite);
  Bitmap.Canvas().Brush.Color = clBlack;
  // Rect(5, 7, 15, 11) fills x 5..14 and y 7..10.
  Bitmap.Canvas().FillRect(Rect(5, 7, 15, 11)); // 10 x 4 of content
  // A pixel within 7 of white counts as white.
  Bitmap.ScanLine(30)[3 * 30] = 249;
  TBrushList List;
  ASSERT_TRUE(List.AddBrushBitmap(Bitmap));
  EXPECT_EQ(List.Text(0), QStringLiteral("10"));
  EXPECT_EQ(List.Item(0).Mask.Width(), 10);
  EXPECT_EQ(List.Item(0).Mask.Height(), 4);
  EXPECT_EQ(List.Item(0).Preview.Width(), 10);
  EXPECT_EQ(List.Item(0).Preview.Height(), 4);
  // The mask is dark where the brush is black, so its first byte, from (5, 7), is 0.
  EXPECT_EQ(List.Item(0).Mask.Memory()[0], 0);

  // All three channels are 249, within 7 of white, so the bitmap has no content and is refused.
  TBitmap NearWhite(16, 16, pf24bit, TColor(0xF9F9F9));
  EXPECT_FALSE(List.AddBrushBitmap(NearWhite));
  EXPECT_EQ(List.Count(), 1);
}

TEST_F(BrushFolder, LargeBrushGetsAReducedPreview) {
  TBitmap Bitmap(100, 50, pf24bit, clBlack);
  TBrushList List;
  ASSERT_TRUE(List.AddBrushBitmap(Bitmap));
  EXPECT_EQ(List.Text(0), QStringLiteral("100"));
  // The larger side, 100, shrinks to the row height less 4, and the height shrinks by the same
  // ratio.
  EXPECT_EQ(List.Item(0).Preview.Width(), BrushListRowHeight - 4);
  EXPECT_LT(List.Item(0).Preview.Height(), 20);
}

TEST_F(BrushFolder, ListStopsAtFortyBrushes) {
  TBrushList List;
  // Of fifty 8-pixel cells only MaxBrushes are kept, and the load still succeeds.
  EXPECT_TRUE(List.LoadBrushFile(WriteBrushStrip(QStringLiteral("Fifty.png"), 8, 50)));
  EXPECT_EQ(List.Count(), MaxBrushes);
  // At the cap, a further file adds nothing and returns false.
  EXPECT_FALSE(List.LoadBrushFile(WriteBrushStrip(QStringLiteral("More.png"), 8, 2)));
  EXPECT_EQ(List.Count(), MaxBrushes);
  // Glyphs stop at the cap too; clearing frees them all.
  EXPECT_FALSE(List.AddBrushGlyph(0));
  EXPECT_EQ(List.Count(), MaxBrushes);
  List.ItemIndex = 3;
  List.ClearBrushList();
  EXPECT_EQ(List.Count(), 0);
  // Clearing also drops the selection.
  EXPECT_EQ(List.Selected(), nullptr);
  EXPECT_TRUE(List.AddBrushGlyph(ImgBrushDefaults + 2));
  EXPECT_EQ(List.Text(0), QStringLiteral("15")) << "the built-in square, cropped to its 15 pixels";
}

TEST_F(BrushFolder, BrokenOrRefusedBrushFilesAreSkippedAndTheRestLoads) {
  const QString Broken = WriteBytes(QStringLiteral("Broken.png"), QByteArray("\x89PNG\r\n\x1a\nnot really", 18));
  const QString Shape = WriteBrushStrip(QStringLiteral("Shape.png"), 32, 1, 8); // 40 x 32
  WriteBrushStrip(QStringLiteral("Good.png"), 16, 3);
  TBrushList List;
  // A bad image, a strip 40 wide for a height of 32, and a missing file each fail and add no
  // brush.
  EXPECT_FALSE(List.LoadBrushFile(Broken));
  EXPECT_FALSE(List.LoadBrushFile(Shape));
  EXPECT_FALSE(List.LoadBrushFile(Path(QStringLiteral("Missing.png"))));
  EXPECT_EQ(List.Count(), 0);
  // The set is named without its extension, and loading it selects the first brush and records the
  // name.
  EXPECT_TRUE(List.LoadBrushes(Dir.path(), QStringLiteral("Good"), false));
  EXPECT_EQ(List.Count(), 3);
  EXPECT_EQ(List.ItemIndex, 0);
  EXPECT_EQ(List.CurrentFile, QStringLiteral("Good"));
}

TEST_F(BrushFolder, BrushSetFallsBackToDefaultThenToTheBuiltInBrushes) {
  TBrushList List;
  // There is neither Missing.png nor Default.png yet, so the set falls back to the built-in
  // brushes.
  EXPECT_FALSE(List.LoadBrushes(Dir.path(), QStringLiteral("Missing"), true));
  List.LoadBrushSet(Dir.path(), QStringLiteral("Missing"));
  EXPECT_EQ(List.Count(), BuiltInBrushCount);
  EXPECT_EQ(List.ItemIndex, 0);

  WriteBrushStrip(QStringLiteral("Default.png"), 20, 4);
  // Once Default.png exists, an empty name loads it.
  List.LoadBrushSet(Dir.path(), QString());
  EXPECT_EQ(List.Count(), 4);
  EXPECT_EQ(List.CurrentFile, QStringLiteral("Default"));
}

TEST_F(BrushFolder, FileMenuListsEveryBrushFileButDefault) {
  WriteBrushStrip(QStringLiteral("DEFAULT.png"), 8, 1);
  WriteBrushStrip(QStringLiteral("Zebra.png"), 8, 1);
  WriteBrushStrip(QStringLiteral("alpha.png"), 8, 1);
  // DEFAULT.png is left out although its case differs, and the names are sorted without regard to
  // case.
  EXPECT_EQ(BrushFileNames(Dir.path()), QStringList({QStringLiteral("alpha"), QStringLiteral("Zebra")}));
}

TEST_F(BrushFolder, MirroringTwiceRestoresTheBrush) {
  TBitmap Bitmap(8, 6, pf24bit, clWhite);
  Bitmap.ScanLine(0)[0] = Bitmap.ScanLine(0)[1] = Bitmap.ScanLine(0)[2] = 0;
  Bitmap.ScanLine(5)[21] = Bitmap.ScanLine(5)[22] = Bitmap.ScanLine(5)[23] = 100;
  TBrushList List;
  ASSERT_TRUE(List.AddBrushBitmap(Bitmap));
  List.MirrorSelected(true);
  EXPECT_EQ(List.Item(0).Mask.Memory()[0], 0) << "nothing selected, nothing mirrored";
  List.ItemIndex = 0;
  // The mask is held by reference, so the checks below see mirroring that is done in place.
  const TBmp8& Mask = List.Item(0).Mask;
  const std::vector<uint8_t> Before(Mask.Memory(), Mask.Memory() + Mask.MemorySize());
  List.MirrorSelected(true);
  // The mask is 8 wide and stored row by row, so byte 7 is (7, 0) and byte 5 * 8 is (0, 5).
  EXPECT_EQ(Mask.Memory()[7], 0) << "the dark corner moved to the right";
  List.MirrorSelected(true);
  List.MirrorSelected(false);
  EXPECT_EQ(Mask.Memory()[5 * 8], 0) << "the dark corner moved to the bottom";
  List.MirrorSelected(false);
  EXPECT_EQ(std::vector<uint8_t>(Mask.Memory(), Mask.Memory() + Mask.MemorySize()), Before);
}

TEST(ScaleBrushBitmapTest, SidesAreRoundedHalvesToEvenAndKeptAtLeastOne) {
  struct Case {
    int Scale, W, H;
  };
  // 20 x 10: 100 % unchanged; 25 % gives 5 x 2.5 -> 2; 10 % gives 2 x 1.
  for (const Case C : {Case{100, 20, 10}, Case{25, 5, 2}, Case{10, 2, 1}, Case{200, 40, 20}}) {
    TBitmap Stamp(20, 10, pf24bit, clBlack);
    ScaleBrushBitmap(Stamp, C.Scale);
    EXPECT_EQ(Stamp.Width(), C.W) << C.Scale;
    EXPECT_EQ(Stamp.Height(), C.H) << C.Scale;
  }
  // A 1 x 1 stamp at 10 % would round to 0 and is kept at 1.
  TBitmap Dot(1, 1, pf24bit, clBlack);
  ScaleBrushBitmap(Dot, 10);
  EXPECT_EQ(Dot.Width(), 1);
  EXPECT_EQ(Dot.Height(), 1);
}

TEST_F(BrushFolder, NozzlesMustBe32BitStrips) {
  const QString Flat = WriteNozzle(QStringLiteral("a-flat.png"), 96, 32, false);
  const QString Broken = WriteBytes(QStringLiteral("b-broken.png"), QByteArray(300, 'x'));
  const QString Shape = WriteNozzle(QStringLiteral("c-shape.png"), 40, 32, true);
  WriteNozzle(QStringLiteral("d-good.png"), 96, 32, true);
  TNozzleList List;
  // An opaque RGB strip, 300 bytes that are not an image, and a strip 40 wide for 32 high all
  // fail.
  EXPECT_FALSE(List.LoadNozzleFile(Flat));
  EXPECT_FALSE(List.LoadNozzleFile(Broken));
  EXPECT_FALSE(List.LoadNozzleFile(Shape));
  // The folder load skips the three bad files and keeps only d-good.png, named by its frame
  // height.
  List.LoadNozzleFolder(Dir.path());
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.Text(0), QStringLiteral("32"));
  EXPECT_EQ(List.Item(0).ImageHeight, 32);
  EXPECT_EQ(List.Item(0).FileName, Path(QStringLiteral("d-good.png")));
  EXPECT_EQ(List.Item(0).Preview.Width(), 29);
  // Frame 0 is painted half opaque red on white.
  const uint8_t* Centre = List.Item(0).Preview.ScanLine(14) + 3 * 14;
  // Bytes run blue, green, red, so half-opaque red over white leaves red high and green near half.
  EXPECT_GT(Centre[2], 200);
  EXPECT_LT(Centre[1], 200);
  List.ClearNozzleList();
  EXPECT_EQ(List.Count(), 0);
}

TEST(BuiltInBrushes, EveryGlyphPaintsSomething) {
  TBrushList List;
  List.AddDefaultBrushes();
  // The count reaches BuiltInBrushCount only if no glyph was refused as empty.
  EXPECT_EQ(List.Count(), BuiltInBrushCount);
}

} // namespace

namespace {

TEST(ShippedBrushData, EveryShippedFileLoads) {
  const QDir Data(QStringLiteral(LUMA_BRUSH_DATA_DIR));
  TBrushList Brushes;
  // An empty name selects Default in the shipped Brushes folder.
  Brushes.LoadBrushSet(Data.filePath(QStringLiteral("Brushes")), QString());
  EXPECT_EQ(Brushes.CurrentFile, QStringLiteral("Default"));
  EXPECT_EQ(Brushes.Count(), 6);
  EXPECT_TRUE(Brushes.LoadBrushes(Data.filePath(QStringLiteral("Brushes")), QStringLiteral("Grass"), true));
  EXPECT_EQ(Brushes.Count(), 4);
  TNozzleList Nozzles;
  Nozzles.LoadNozzleFolder(Data.filePath(QStringLiteral("Nozzles")));
  EXPECT_EQ(Nozzles.Count(), 2);
}

} // namespace
