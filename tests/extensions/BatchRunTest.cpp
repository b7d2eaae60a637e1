/*
 * Runs whole batches through TBatchRun over temporary source and export folders, with a fake host
 * standing in for the windows, and tests the free helpers on their own. A run loads each listed
 * file into the host's document, applies the steps its settings ask for, saves under a name
 * derived from the source or a sequence, and reports through captions and report lines. The host's
 * event pump is where a cancel arrives and is confirmed or refused. Expected pictures come from
 * the same imaging routines called directly on the source, and must match exactly.
 */
#include "extensions/BatchRun.h"

#include "document/Calque.h"
#include "document/MyImageLayered.h"
#include "document/Pattern.h"
#include "files/BmpOE2.h"
#include "filters/AutoCorrections.h"
#include "filters/Filtres24.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/Rotation24.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// The windows' side of a run: one document opened from the first file, the
// report and captions kept, cancel asked for at a chosen event pump.
class TFakeBatchHost : public TBatchHost {
public:
  TBitmap Own;
  std::unique_ptr<TMyImageLayered> Doc;
  QStringList Lines, Captions, Saved;
  int Pumps = 0, SizeChanges = 0, Questions = 0;
  // At this pump a key asks to cancel; the answer to the question.
  int CancelAtPump = -1;
  bool Answer = true;

  // Before the first load the run works on Own; afterwards on the document's current layer.
  TBitmap& WorkBitmap() override { return Doc ? Doc->CurrentLayer()->Bitmap() : Own; }
  // The first file builds the document from Own and releases Own's image; later files reuse the
  // same document.
  TMyImageLayered& FileLoaded(const QString&) override {
    if (!Doc) {
      Doc = std::make_unique<TMyImageLayered>();
      Doc->AddBitmapAsBackground(Own, QStringLiteral("Fond"));
      Own.ReleaseImage();
    }
    return *Doc;
  }
  void SizeChanged() override { ++SizeChanges; }
  void Refresh() override {}
  void FileSaved(const QString& Path) override { Saved.append(QFileInfo(Path).fileName()); }
  void SetCaption(const QString& Caption) override { Captions.append(Caption); }
  void ProcessMessages() override {
    // What the main window does with a key pressed during a run.
    if (++Pumps == CancelAtPump && IsBatchRunning()) RequestBatchCancel();
  }
  // Counts the questions and gives the preset answer.
  bool ConfirmCancel() override {
    ++Questions;
    return Answer;
  }
  void Report(const QString& Line) override { Lines.append(Line); }
  // No overlay and no stamp, so those steps leave the picture alone.
  bool OverlayReady() override { return false; }
  void ApplyOverlay(TBitmap&) override {}
  QString StampText() override { return {}; }
  void ApplyStamp(TBitmap&, const QString&) override {}
};

// A source folder of small images and an export folder.
class BatchRunTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  QString Src, Out;
  TFakeBatchHost Host;
  TBatchFileList Files;
  std::unique_ptr<TBatchRun> Run;

  // The run is made with Host and Files here; names the tests add to Files later are the ones it
  // processes.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Src = Dir.path() + QStringLiteral("/src");
    Out = Dir.path() + QStringLiteral("/out");
    QDir().mkpath(Src);
    QDir().mkpath(Out);
    Run = std::make_unique<TBatchRun>(Host, Files);
    Run->SourceFolder = Src;
    Run->Settings.ExportFolder = Out;
  }

  // A W x H picture of reproducible pixels saved as Name in the source folder.
  void AddImage(const QString& Name, int W, int H, unsigned Seed) {
    TBitmap B(W, H);
    // The seed makes the pixels reproducible, so the saved file can be reloaded as a reference.
    FillRandom(B, Seed);
    // Silences the file layer's error messages before saving.
    OptionsOE.DisableErrorMsg = true;
    ASSERT_TRUE(SaveBitmapToFile(Src + u'/' + Name, B));
    Files.Names.append(Name);
  }
  // Listed for the run, but its contents do not load as an image.
  void AddBroken(const QString& Name) {
    QFile F(Src + u'/' + Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("\x89PNG\r\n\x1a\n not an image at all");
    Files.Names.append(Name);
  }
  static void Load(const QString& Path, TBitmap& B) {
    QString Name = Path;
    OptionsOE.DisableErrorMsg = true;
    ASSERT_TRUE(LoadBitmapFromFile(Name, B, QString())) << Path.toStdString();
    // Both sides of a comparison are brought to 24 bits, whatever depth the file stored.
    B.SetPixelFormat(pf24bit);
  }
  // Sorted by name and including hidden files, so a leftover file of any kind would show.
  QStringList OutFiles() const { return QDir(Out).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

struct TPipelineCase {
  const char* Name;
  std::function<void(TBatchSettings&)> Set;
  // The expected output of one source, by the routines called directly;
  // null when only the names and sizes are checked.
  std::function<void(TBitmap&)> Expected;
  // In name order, as OutFiles returns them.
  QStringList OutNames;
  int OutW, OutH;
};

class BatchPipelineCases : public BatchRunTest, public ::testing::WithParamInterface<TPipelineCase> {};

// Two 21 x 13 sources, a.png and b.bmp; both are saved with the case's extension, so b.bmp may
// come out as b.png.
TEST_P(BatchPipelineCases, SavesEachFileByTheNamingRule) {
  const TPipelineCase& C = GetParam();
  AddImage(QStringLiteral("a.png"), 21, 13, 1);
  AddImage(QStringLiteral("b.bmp"), 21, 13, 2);
  C.Set(Run->Settings);
  ASSERT_TRUE(Run->RunBatch());
  EXPECT_EQ(OutFiles(), C.OutNames);
  EXPECT_TRUE(Run->ListeErreurs.isEmpty());
  for (int I = 0; I < 2; ++I) {
    TBitmap Actual;
    // OutNames is sorted and a precedes b, so OutNames[I] is the output of Files.Names[I].
    Load(Out + u'/' + C.OutNames[I], Actual);
    EXPECT_EQ(Actual.Width(), C.OutW);
    EXPECT_EQ(Actual.Height(), C.OutH);
    if (!C.Expected) continue;
    TBitmap Expected;
    Load(Src + u'/' + Files.Names[I], Expected);
    C.Expected(Expected);
    // Tolerance 0: the run must equal the direct routines pixel for pixel.
    EXPECT_IMAGES_MATCH(Actual, Expected, 0, C.Name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BatchPipelineCases,
    ::testing::Values(
        TPipelineCase{"flip_png",
                      [](TBatchSettings& S) {
                        // The sequence case sets no format, and its default yields .jpg names; the
                        // others set theirs.
                        S.ExportFormat = bfPng;
                        S.Flip = true;
                      },
                      [](TBitmap& B) { FlipBitmapVertical(B); },
                      {"a.png", "b.png"}, 21, 13},
        TPipelineCase{"mirror_and_turn_bmp",
                      [](TBatchSettings& S) {
                        S.ExportFormat = bfBmp;
                        S.Flip = true;
                        S.FlipKind = 1;
                        S.Rotation = true;
                        S.RotationKind = 1;
                      },
                      [](TBitmap& B) {
                        // Rotating first swaps the sides, turning 21 x 13 into 13 x 21.
                        RotateBitmap90(B, false);
                        FlipBitmapHorizontal(B);
                      },
                      {"a.bmp", "b.bmp"}, 13, 21},
        // Round takes halves to even: 10.5 -> 10, 6.5 -> 6.
        TPipelineCase{"resize_percent_nearest",
                      [](TBatchSettings& S) {
                        S.ExportFormat = bfPng;
                        S.Resize = true;
                        S.ResizePercent = true;
                        S.ResizeWidth = S.ResizeHeight = 50;
                        S.Optimise = false;
                      },
                      [](TBitmap& B) { StretchBitmapInPlace(10, 6, TStretchMode::smNearest, B); },
                      {"a.png", "b.png"}, 10, 6},
        TPipelineCase{"sequence_jpeg", [](TBatchSettings& S) { S.Sequence = true; }, nullptr,
                      {"Image0001.jpg", "Image0002.jpg"}, 21, 13},
        TPipelineCase{"frame_outside_then_negative",
                      [](TBatchSettings& S) {
                        S.ExportFormat = bfPng;
                        S.Negative = true;
                        S.Frame = true;
                        S.FrameWidth = 3;
                        S.FrameOutside = true;
                        S.FrameColor = 0x123456;
                      },
                      [](TBitmap& B) {
                        // Negative before the border, so the frame keeps its colour; 3 pixels on
                        // each side make 21 x 13 into 27 x 19.
                        Negative24(B, WholeBitmapRect);
                        AddBorder(B, 3, 0x123456, true);
                      },
                      {"a.png", "b.png"}, 27, 19},
        // Canvas 0 x 0 with a shadow of 7: the image's size plus the shadow.
        TPipelineCase{"canvas_with_shadow",
                      [](TBatchSettings& S) {
                        S.ExportFormat = bfPng;
                        S.Canvas = true;
                        S.Shadow = true;
                        S.ShadowSize = 7;
                        S.Anchor = poTopLeft;
                      },
                      nullptr, {"a.png", "b.png"}, 28, 20}),
    [](const ::testing::TestParamInfo<TPipelineCase>& I) { return std::string(I.param.Name); });

TEST_F(BatchRunTest, CanvasOfTheImagesOwnSizeChangesNothingEvenWithAShadow) {
  AddImage(QStringLiteral("a.png"), 21, 13, 3);
  Run->Settings.ExportFormat = bfPng;
  Run->Settings.Canvas = true;
  Run->Settings.CanvasWidth = 21;
  Run->Settings.CanvasHeight = 13;
  Run->Settings.Shadow = true;
  ASSERT_TRUE(Run->RunBatch());
  // No size change reached the host, and the saved file equals its source.
  EXPECT_EQ(Host.SizeChanges, 0);
  TBitmap Actual, Expected;
  Load(Out + QStringLiteral("/a.png"), Actual);
  Load(Src + QStringLiteral("/a.png"), Expected);
  EXPECT_IMAGES_MATCH(Actual, Expected);
}

// The saved file's own depth, read from its header.
int PngBitDepth(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return -1;
  const QByteArray H = F.read(26);
  // In a PNG header byte 24 is the bit depth and byte 25 the colour type; type 3 is paletted, so
  // only a paletted file returns its depth, any other the negated type.
  return H.size() == 26 && uint8_t(H[25]) == 3 ? uint8_t(H[24]) : -uint8_t(H[25]);
}
int GifGlobalColours(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return -1;
  const QByteArray H = F.read(13);
  // In a GIF the low three bits of byte 10 give N, and the global colour table holds 2 << N
  // entries.
  return H.size() == 13 ? 2 << (uint8_t(H[10]) & 7) : -1;
}

TEST_F(BatchRunTest, ColourCountGivesPalettedFilesAndIsIgnoredForJpeg) {
  AddImage(QStringLiteral("a.png"), 16, 16, 4);
  Run->Settings.ExportFormat = bfPng;
  Run->Settings.ColorCountIndex = 2;
  ASSERT_TRUE(Run->RunBatch());
  // Index 2 gives a 4-bit palette, 16 colours.
  EXPECT_EQ(PngBitDepth(Out + QStringLiteral("/a.png")), 4);

  // Dithered black and white as GIF: two colours, only black and white.
  Files.IndexImage = 0;
  // The list was rewound just above, so the same source runs again.
  Run->Settings.ExportFormat = bfGif;
  Run->Settings.ColorCountIndex = 4;
  ASSERT_TRUE(Run->RunBatch());
  EXPECT_EQ(GifGlobalColours(Out + QStringLiteral("/a.gif")), 2);
  TBitmap Gif;
  Load(Out + QStringLiteral("/a.gif"), Gif);
  for (int Y = 0; Y < Gif.Height(); ++Y)
    for (int X = 0; X < Gif.Width(); ++X) {
      const TRGB P = Px(Gif, X, Y);
      // Each pixel is pure black or pure white.
      ASSERT_TRUE(P == Grey(0) || P == Grey(255)) << X << "," << Y;
    }

  Run->Settings.ExportFormat = bfJpeg;
  Run->Settings.ColorCountIndex = 2;
  // For JPEG the index is ignored and the count is 0.
  EXPECT_EQ(BatchColorCount(Run->Settings), 0);
}

TEST_F(BatchRunTest, BrokenFilesAreReportedAndTheRunGoesOn) {
  AddImage(QStringLiteral("a.png"), 8, 8, 5);
  AddBroken(QStringLiteral("broken.png"));
  AddImage(QStringLiteral("c.png"), 8, 8, 6);
  Run->Settings.ExportFormat = bfPng;
  ASSERT_TRUE(Run->RunBatch());
  // Processed files, then failed ones, each under a heading after a blank line, in list order.
  EXPECT_EQ(Host.Lines, (QStringList{"", "Fichiers traités :", "  - a.png", "  - c.png", "", "Fichiers en erreur :",
                                     "  - broken.png"}));
  EXPECT_EQ(OutFiles(), (QStringList{"a.png", "c.png"}));
  // Progress counts the broken file too; 2/3 shows 66 because the percentage is truncated, and the
  // final caption drops the progress.
  EXPECT_EQ(Host.Captions, (QStringList{"Lumaretique 11 - 1/3 (33%)", "Lumaretique 11 - 2/3 (66%)",
                                        "Lumaretique 11 - 3/3 (100%)", "Lumaretique 11"}));
  // The file layer's messages are back on after the run.
  EXPECT_FALSE(OptionsOE.DisableErrorMsg);
}

TEST_F(BatchRunTest, AFailedSaveListsTheOutputNameAndTenNamesAtMost) {
  for (int I = 0; I < 15; ++I) AddImage(QStringLiteral("f%1.png").arg(I, 2, 10, QLatin1Char('0')), 4, 4, I);
  // A folder that does not exist makes every save fail.
  Run->Settings.ExportFolder = Dir.path() + QStringLiteral("/missing");
  Run->Settings.ExportFormat = bfPng;
  Run->Settings.Sequence = true;
  ASSERT_TRUE(Run->RunBatch());
  // Each failure is kept under its output name; with a sequence the fourth is Image0004.png.
  ASSERT_EQ(Run->ListeErreurs.size(), 15);
  EXPECT_EQ(Run->ListeErreurs[3], QStringLiteral("Image0004.png"));
  const QStringList Tail = Host.Lines.mid(Host.Lines.indexOf(QStringLiteral("Fichiers en erreur :")) + 1);
  // The report gives the first ten names and then one "  ..." line for the other five.
  ASSERT_EQ(Tail.size(), 11);
  EXPECT_EQ(Tail[0], QStringLiteral("  - Image0001.png"));
  EXPECT_EQ(Tail[10], QStringLiteral("  ..."));
  // The run does not create the export folder.
  EXPECT_FALSE(QDir(Dir.path() + QStringLiteral("/missing")).exists());
}

TEST_F(BatchRunTest, OutputNamedLikeItsSourceReplacesItWhole) {
  AddImage(QStringLiteral("a.png"), 9, 7, 7);
  TBitmap Expected;
  Load(Src + QStringLiteral("/a.png"), Expected);
  FlipBitmapVertical(Expected);
  // Exporting into the source folder under the same name.
  Run->Settings.ExportFolder = Src;
  Run->Settings.ExportFormat = bfPng;
  Run->Settings.Flip = true;
  ASSERT_TRUE(Run->RunBatch());
  // A single file remains, hidden ones included, so nothing is left beside it.
  EXPECT_EQ(QDir(Src).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"});
  TBitmap Actual;
  Load(Src + QStringLiteral("/a.png"), Actual);
  EXPECT_IMAGES_MATCH(Actual, Expected);
}

TEST_F(BatchRunTest, ConfirmedCancelStopsBeforeTheSaveAndLeavesNoFile) {
  AddImage(QStringLiteral("a.png"), 8, 8, 8);
  AddImage(QStringLiteral("b.png"), 8, 8, 9);
  Run->Settings.ExportFormat = bfPng;
  Run->Settings.Negative = true;
  Run->Settings.Flip = true;
  // Pumps of the first file: after its load, negative, flip, after the
  // save; the second file's negative is pump 6.
  Host.CancelAtPump = 6;
  // A confirmed cancel makes RunBatch return false after one question; the second file is never
  // saved and the report ends at a.png.
  EXPECT_FALSE(Run->RunBatch());
  EXPECT_EQ(OutFiles(), QStringList{"a.png"});
  EXPECT_EQ(Host.Questions, 1);
  EXPECT_EQ(Host.Lines, (QStringList{"", "Fichiers traités :", "  - a.png"}));
  // The caption and the running flag are reset even after a cancel.
  EXPECT_EQ(Host.Captions.last(), QStringLiteral("Lumaretique 11"));
  EXPECT_FALSE(IsBatchRunning());
}

TEST_F(BatchRunTest, AnsweringNoLetsTheRunFinish) {
  AddImage(QStringLiteral("a.png"), 8, 8, 10);
  AddImage(QStringLiteral("b.png"), 8, 8, 11);
  Run->Settings.ExportFormat = bfPng;
  // The cancel comes at the first pump, after a.png loads; refused, the run carries on through
  // both files.
  Host.CancelAtPump = 1;
  Host.Answer = false;
  EXPECT_TRUE(Run->RunBatch());
  EXPECT_EQ(Host.Questions, 1);
  EXPECT_EQ(OutFiles(), (QStringList{"a.png", "b.png"}));
}

TEST_F(BatchRunTest, ForcedResolutionIsWrittenIntoTheFile) {
  AddImage(QStringLiteral("a.png"), 8, 8, 12);
  Run->Settings.ExportFormat = bfPng;
  Run->Settings.ForceDpi = true;
  Run->Settings.Dpi = 300;
  ASSERT_TRUE(Run->RunBatch());
  // Clears earlier load results so XDpi comes from this file.
  ResetLoadResults();
  ASSERT_TRUE(ReadImageInfo(Out + QStringLiteral("/a.png")));
  // PNG stores resolution in pixels per metre, so 300 dpi reads back only approximately.
  EXPECT_NEAR(OptionsOE.XDpi, 300, 0.5);
}

TEST_F(BatchRunTest, TheSaveHookSetsTheJpegQuality) {
  AddImage(QStringLiteral("a.png"), 64, 64, 13);
  const auto SizeAt = [this](int Quality) {
    // Every image I/O event is handed to BatchSaveHook with this quality.
    ImageIOHook = [Quality](const TImageIOSender& Sender, const QString&, bool&, TImageIOStage Event) {
      BatchSaveHook(Quality, Sender, Event);
    };
    // Rewinds the list for each run; the default format writes a.jpg.
    Files.IndexImage = 0;
    EXPECT_TRUE(Run->RunBatch());
    ImageIOHook = nullptr;
    return QFileInfo(Out + QStringLiteral("/a.jpg")).size();
  };
  // Quality 10 must give less than half the size of quality 100.
  EXPECT_LT(SizeAt(10) * 2, SizeAt(100));
}

TEST(BatchFileList, CustomSelectionTakesTheSelectedEntriesInOrder) {
  TBatchFileList L;
  for (int I = 0; I < 12; ++I) L.Names.append(QString::number(I));
  EXPECT_EQ(L.BatchFileCount(), 12);
  L.SelectionOnly = true;
  // Entries 2, 7 and 11 are selected; NextFileName returns them in order, then an empty string.
  L.Selected = {false, false, true, false, false, false, false, true, false, false, false, true};
  EXPECT_EQ(L.BatchFileCount(), 3);
  EXPECT_EQ(L.NextFileName(), QStringLiteral("2"));
  EXPECT_EQ(L.NextFileName(), QStringLiteral("7"));
  EXPECT_EQ(L.NextFileName(), QStringLiteral("11"));
  EXPECT_EQ(L.NextFileName(), QString());
  // 1 of 12 is 8.33 %, shown as 8.
  EXPECT_EQ(BatchProgressCaption(1, 12), QStringLiteral("Lumaretique 11 - 1/12 (8%)"));
}

TEST(BatchNaming, SequenceAndExtensionRules) {
  // Numbers pad to four digits, longer ones keep all their digits, and TIFF takes .tif.
  EXPECT_EQ(SequenceFileName(QStringLiteral("Image"), 3, bfJpeg), QStringLiteral("Image0003.jpg"));
  EXPECT_EQ(SequenceFileName(QStringLiteral("Photo"), 12345, bfTiff), QStringLiteral("Photo12345.tif"));
  TBatchSettings S;
  S.ExportFormat = bfGif;
  // The extension is replaced in the file name only, leaving the folder's dot alone; a name
  // without one gets it appended.
  EXPECT_EQ(BatchOutputName(S, QStringLiteral("x.y/photo.jpeg"), 1), QStringLiteral("x.y/photo.gif"));
  EXPECT_EQ(BatchOutputName(S, QStringLiteral("noext"), 1), QStringLiteral("noext.gif"));
}

TEST(BatchResize, TargetSizes) {
  TBatchSettings S;
  S.ResizePercent = true;
  S.ResizeWidth = S.ResizeHeight = 50;
  // 50 % of 801 x 601 is 400.5 x 300.5, which comes out as 400 x 300.
  EXPECT_EQ(BatchResizeTarget(S, 801, 601).Width, 400);
  EXPECT_EQ(BatchResizeTarget(S, 801, 601).Height, 300);
  S.ResizePercent = false;
  // The fractional width is cut to 800, not rounded.
  S.ResizeWidth = 800.7;
  S.ResizeHeight = 600;
  EXPECT_EQ(BatchResizeTarget(S, 400, 100).Width, 800); // enlarged, keeping the ratio
  // 400 x 100 is 4:1, so a width of 800 brings a height of 200.
  EXPECT_EQ(BatchResizeTarget(S, 400, 100).Height, 200);
  // Without the ratio both given sizes are used as they stand.
  S.KeepRatio = false;
  EXPECT_EQ(BatchResizeTarget(S, 400, 100).Width, 800);
  EXPECT_EQ(BatchResizeTarget(S, 400, 100).Height, 600);
}

// One scratch bitmap serves every file of a run: each canvas is painted
// whole in its own colour, whatever the scratch held, and the scratch is
// left empty.
TEST(BatchCanvas, TheScratchBitmapIsRepaintedForEachFileAndEmptiedAfter) {
  TBitmap BmpZoneTravail;
  TBatchSettings S;
  S.Canvas = true;
  S.Anchor = poTopLeft;
  const struct {
    int ImageSize, CanvasW, CanvasH;
    TColor Color;
  } Files[] = {{10, 30, 20, 0x0000FF}, {6, 12, 14, 0xFF0000}};
  for (const auto& F : Files) {
    TBitmap B(F.ImageSize, F.ImageSize, pf24bit, clWhite);
    S.CanvasWidth = F.CanvasW;
    S.CanvasHeight = F.CanvasH;
    S.CanvasColor = F.Color;
    // Whatever the scratch held before must not show through.
    BmpZoneTravail.Assign(TBitmap(40, 40, pf24bit, 0x00FF00));
    // True when the size changed; with poTopLeft the image stays at (0, 0) and the rest takes the
    // canvas colour.
    ASSERT_TRUE(ApplyBatchCanvas(B, BmpZoneTravail, S, nullptr));
    EXPECT_TRUE(BmpZoneTravail.Empty());
    ASSERT_EQ(B.Width(), F.CanvasW);
    ASSERT_EQ(B.Height(), F.CanvasH);
    for (int Y = 0; Y < F.CanvasH; ++Y)
      for (int X = 0; X < F.CanvasW; ++X)
        ASSERT_EQ(B.PixelColor(X, Y), X < F.ImageSize && Y < F.ImageSize ? clWhite : F.Color) << X << ", " << Y;
  }
  // A canvas of the image's own size does nothing.
  TBitmap Same(12, 14, pf24bit, clWhite);
  // The last canvas, 12 x 14, matches this image, so the call returns false and leaves it
  // untouched.
  EXPECT_FALSE(ApplyBatchCanvas(Same, BmpZoneTravail, S, nullptr));
  EXPECT_EQ(Same.PixelColor(0, 0), clWhite);
}

TEST(BatchCorrections, ChannelSetsAndAutoLevelsOnASmallImage) {
  int R, G, B;
  // The last argument picks the channels: 3 sets B only, 5 sets R and B.
  SetChannelOffsets(R, G, B, 20, 3);
  EXPECT_EQ((std::array{R, G, B}), (std::array{0, 0, 20}));
  SetChannelOffsets(R, G, B, 20, 5);
  EXPECT_EQ((std::array{R, G, B}), (std::array{20, 0, 20}));
  double FR, FG, FB;
  // Index 4 sets G and B to 2.0 and leaves R at 1.0.
  SetChannelFactors(FR, FG, FB, 2.0, 4);
  EXPECT_EQ((std::array{FR, FG, FB}), (std::array{1.0, 2.0, 2.0}));

  // Narrower than 5 pixels: the whole image is measured. Grey 100 has the
  // mean 100 everywhere, so gamma 1.33 lifts it to trunc(255 (100/255)^(1/1.33)).
  TBitmap Img(4, 3, pf24bit, RGB(100, 100, 100));
  TBatchRun::AutoLevels(Img);
  // (100 / 255)^(1 / 1.33) is about 0.4947; times 255 that is 126.15, so 126.
  EXPECT_EQ(Px(Img, 0, 0), Grey(126));
  // Without mid-tones nothing changes.
  TBitmap Dark(4, 3, pf24bit, RGB(10, 10, 10));
  TBatchRun::AutoLevels(Dark);
  EXPECT_EQ(Px(Dark, 3, 2), Grey(10));
}

// The batch's automatic corrections measure the picture's central part (a
// 10 x 10 picture less its border of 2 pixels) and correct the whole.
TEST(BatchCorrections, AutoLevelsAndContrastMeasureTheCentreAndCorrectTheWhole) {
  struct TCase {
    const char* Name;
    void (*Correct)(TBitmap&);
    uint8_t Centre, Border, NewCentre, NewBorder;
  };
  // The border of 10 takes the same gamma: 255 (10 / 255)^(1 / 1.33) is 22.3, so 22.
  const TCase Cases[] = {
      // Mean 100 of the centre: gamma 1.33 on every pixel.
      {"levels", TBatchRun::AutoLevels, 100, 10, 126, 22},
      // Mid-tones on the border only: nothing to go by.
      {"levels, no mid-tones inside", TBatchRun::AutoLevels, 10, 100, 10, 100},
      // All mid-tones: both bands +50 %, v + (v - 127) / 2 below 128.
      {"contrast, mid-tones", TBatchRun::AutoContrast, 100, 10, 87, 0},
      // All dark: the dark band -50 %, the light band unchanged.
      {"contrast, dark tones", TBatchRun::AutoContrast, 10, 100, 68, 113},
  };
  for (const TCase& C : Cases) {
    TBitmap B(10, 10, pf24bit, RGB(C.Border, C.Border, C.Border));
    // A 6 x 6 centre from (2, 2) to (7, 7) gets the Centre value; the 2-pixel ring keeps Border.
    for (int Y = 2; Y < 8; ++Y)
      for (int X = 2; X < 8; ++X) SetPx(B, X, Y, Grey(C.Centre));
    // In integers the contrast cases run 100 + (100 - 127) / 2 = 87 and 10 + (10 - 127) / 2 = -48,
    // clamped to 0; then 10 + (127 - 10) / 2 = 68 and 100 + (127 - 100) / 2 = 113.
    C.Correct(B);
    EXPECT_EQ(Px(B, 5, 5), Grey(C.NewCentre)) << C.Name;
    EXPECT_EQ(Px(B, 0, 9), Grey(C.NewBorder)) << C.Name;
  }
}

// The canvas step's pattern: loaded afresh from its file, none when the
// file is not named or does not load.
TEST_F(BatchRunTest, TheBatchPatternComesFromItsFileOrIsNone) {
  const QString Pattern = Dir.path() + QStringLiteral("/motif.png");
  TBitmap Tile(3, 2, pf24bit, RGB(9, 8, 7));
  ASSERT_TRUE(Tile.QImageView().save(Pattern, "PNG"));
  Run->Settings.PatternFile = Pattern;
  // Loads the 3 x 2 tile from the file; its last pixel is checked.
  Run->LoadBatchPattern();
  ASSERT_NE(Run->Motif(), nullptr);
  EXPECT_EQ(Px(Run->Motif()->Bmp(), 2, 1), Rgb(9, 8, 7));
  Run->Settings.PatternFile = Dir.path() + QStringLiteral("/none.png");
  Run->LoadBatchPattern();
  // A file that does not exist gives no pattern, dropping the one loaded before.
  EXPECT_EQ(Run->Motif(), nullptr);
  Run->Settings.PatternFile.clear();
  Run->LoadBatchPattern();
  // An empty name also gives none.
  EXPECT_EQ(Run->Motif(), nullptr);
}

} // namespace
