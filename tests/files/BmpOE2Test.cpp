/*
 * Exercises the load and save chain: readers and writers chosen by extension, the global OptionsOE
 * record that a load fills and a save reads, the ImageIOHook called at each stage, the error
 * handler, the file dialogs and the import and export modules. The fixture puts each of these
 * globals back before and after every test, gathers each reported error into Messages and each
 * hook call into Events, so a test can check messages, stages and senders together. The round-trip
 * and failed-save suites run once per extension, and a failed save must leave the earlier file
 * byte for byte with nothing beside it.
 */
#include "files/BmpOE2.h"

#include "document/MyImageLayered.h"
#include "document/MyImageLayeredReg.h"
#include "files/BmpFile.h"
#include "files/FreeImageProvider.h"
#include "files/FreeUtils.h"
#include "files/GifImage.h"
#include "files/IconStream.h"
#include "files/MyJpegImage.h"
#include "files/MyPngImage.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/Icon.h"
#include "platform/SafeFile.h"
#include "raster/DataFileError.h"
#include "raster/Transparency.h"

#include "FileTestSupport.h"
#include "support/ChildCost.h"
#include "support/ImageCompare.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One hook call: its stage, the index of the sender variant's active alternative, and the file
// name passed.
struct TEventRecord {
  TImageIOStage Stage;
  size_t Sender; // the variant's alternative
  QString FileName;
};

// Puts the record, the hook, the seams and the error handler back as a fresh
// process has them, and collects the error messages.
class BmpOE2Test : public ::testing::Test {
protected:
  void SetUp() override {
    // The tests expect no image library bound, so the built-in readers are the ones used.
    ASSERT_FALSE(HasFreeImage());
    OptionsOE = TOptionsOE();
    ImageIOHook = nullptr;
    SetImageFileDialogs(nullptr, nullptr);
    SetImageIOModules(nullptr);
    // The old handler is kept for TearDown; the new one only collects messages.
    OldHandler = SetFileErrorHandler([this](const QString& M) { Messages << M; });
  }
  void TearDown() override {
    SetFileErrorHandler(OldHandler);
    ImageIOHook = nullptr;
    SetImageFileDialogs(nullptr, nullptr);
    SetImageIOModules(nullptr);
    // Put back to -1, as the full-disk case also does after its save.
    SetSafeFileWriteLimit(-1);
    OptionsOE = TOptionsOE();
  }
  // Every event into Events; Refuse answers false at that stage.
  void RecordEvents(int Refuse = -1, std::function<void(const TImageIOSender&, TImageIOStage)> Also = {}) {
    // The hook expects Continue to arrive true at every call, records the event, runs Also, then
    // refuses only at the stage whose number equals Refuse; -1 matches no stage.
    ImageIOHook = [this, Refuse, Also](const TImageIOSender& Sender, const QString& FileName, bool& Continue,
                                       TImageIOStage Event) {
      EXPECT_TRUE(Continue) << "Continue starts true";
      Events.push_back({Event, Sender.index(), FileName});
      if (Also) Also(Sender, Event);
      if (int(Event) == Refuse) Continue = false;
    };
  }
  // The expected first lines of the load and save messages, built from the translated templates
  // with the file name put in.
  static QString LoadMessage(const QString& Name) { return Format(Tr(TrId::GetOeMsgErrorOpening), {Name}); }
  static QString SaveMessage(const QString& Name) { return Format(Tr(TrId::GetOeMsgErrorSaving), {Name}); }

  TTestFolder Folder;
  QStringList Messages;
  std::vector<TEventRecord> Events;
  TFileErrorHandler OldHandler;
};

// Alternatives of TImageIOSender.
constexpr size_t SenderNone = 0, SenderBitmap = 1, SenderPng = 2, SenderJpeg = 3, SenderGif = 4, SenderReg = 6,
                 SenderLayered = 7;

PBitmap FewColours(int Width, int Height) {
  // Six colours in blocks three pixels wide and two high, so a palette format can keep them
  // exactly.
  static const TColor Colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080, 0x00FFFF, 0xFFFFFF};
  auto P = std::make_unique<TBitmap>(Width, Height, pf24bit, clBlack);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      // Example: X = 7, Y = 3 gives (2 + 1) % 6 = 3, the grey 0x808080.
      const TColor C = Colours[(X / 3 + Y / 2) % 6];
      uint8_t* Px = P->ScanLine(Y) + 3 * X;
      Px[0] = uint8_t(C >> 16), Px[1] = uint8_t(C >> 8), Px[2] = uint8_t(C);
    }
  return P;
}

// Soft enough for JPEG to keep every pixel close.
PBitmap Gradient(int Width, int Height) {
  auto P = std::make_unique<TBitmap>(Width, Height, pf24bit, clBlack);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      uint8_t* Px = P->ScanLine(Y) + 3 * X;
      // Each channel moves by at most 3 per pixel and stays within 0..255 for the 64 x 48 size
      // used; at X = 10, Y = 4 the bytes are 60, 72 and 186.
      Px[0] = uint8_t(40 + X * 2), Px[1] = uint8_t(60 + Y * 3), Px[2] = uint8_t(200 - X - Y);
    }
  return P;
}

// ---- Round trips -------------------------------------------------------------------

struct TRoundTrip {
  const char* Ext;
  std::function<PBitmap()> Make;
  // The largest per-channel difference allowed after loading back; only JPEG has one above zero.
  int Tolerance;
  // Whether the saved 150 dpi comes back; otherwise the load gives 96.
  bool KeepsDpi;
  bool KeepsComment;
};

class BmpOE2RoundTrip : public BmpOE2Test, public ::testing::WithParamInterface<TRoundTrip> {};

TEST_P(BmpOE2RoundTrip, SavedImageLoadsBackWithResolutionAndComment) {
  const TRoundTrip& C = GetParam();
  PBitmap Source = C.Make();
  TMyImageLayered Saved;
  Saved.ResolutionX = Saved.ResolutionY = 150;
  Saved.Comment = QStringLiteral("Vue du port été");
  // AssignSaveInfo copies the document's resolution and comment into OptionsOE, where the save
  // reads them.
  AssignSaveInfo(Saved);
  QString Name = Folder.Path(QStringLiteral("picture.") + C.Ext);
  ASSERT_TRUE(SaveImageFile(Name, *Source, &Saved, QString()));

  TMyImageLayered Loaded;
  // LoadDocumentImage leaves the size and the information read in OptionsOE.
  ASSERT_TRUE(LoadDocumentImage(Name, Loaded));
  EXPECT_EQ(OptionsOE.GraphicWidth, Source->Width());
  EXPECT_EQ(OptionsOE.GraphicHeight, Source->Height());
  // Only a 32-bit source fixes the loaded format; for the others the check accepts whatever format
  // was loaded.
  EXPECT_EQ(Loaded.Bitmap().PixelFormat(), Source->PixelFormat() == pf32bit ? pf32bit : Loaded.Bitmap().PixelFormat());
  // Both sides go to 24 bits so formats with and without alpha compare by colour alone.
  EXPECT_IMAGES_MATCH(*To24(Loaded.Bitmap()), *To24(*Source), C.Tolerance);
  // When the source had alpha, each pixel's alpha byte must come back unchanged.
  if (Source->PixelFormat() == pf32bit) {
    ASSERT_EQ(Loaded.Bitmap().PixelFormat(), pf32bit);
    for (int Y = 0; Y < Source->Height(); ++Y)
      for (int X = 0; X < Source->Width(); ++X)
        ASSERT_EQ(Loaded.Bitmap().ScanLine(Y)[4 * X + 3], Source->ScanLine(Y)[4 * X + 3]) << X << "," << Y;
  }
  // Only the low 24 bits of the transparent colour are compared.
  if (Source->Transparent) {
    EXPECT_TRUE(Loaded.Bitmap().Transparent);
    EXPECT_EQ(Loaded.Bitmap().TransparentColor() & 0xFFFFFF, Source->TransparentColor() & 0xFFFFFF);
  }
  // AssignLoadInfo moves the resolution and comment read into the document and empties OptionsOE's
  // comment.
  AssignLoadInfo(Loaded);
  EXPECT_DOUBLE_EQ(Loaded.ResolutionX, C.KeepsDpi ? 150 : 96);
  EXPECT_DOUBLE_EQ(Loaded.ResolutionY, C.KeepsDpi ? 150 : 96);
  EXPECT_EQ(Loaded.Comment, C.KeepsComment ? Saved.Comment : QString());
  EXPECT_TRUE(OptionsOE.XComment.isEmpty()) << "AssignLoadInfo clears the comment";
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// BMP and PNG carry an alpha ramp exactly, GIF six colours with a transparent grey, JPEG a
// gradient within 6 levels; GIF loses the resolution, and BMP and JPEG lose the comment.
INSTANTIATE_TEST_SUITE_P(
    Formats, BmpOE2RoundTrip,
    ::testing::Values(TRoundTrip{"bmp", [] { return WithAlphaRamp(*SmoothImage(37, 23)); }, 0, true, false},
                      TRoundTrip{"png", [] { return WithAlphaRamp(*SmoothImage(37, 23)); }, 0, true, true},
                      TRoundTrip{"gif",
                                 [] {
                                   PBitmap B = FewColours(37, 23);
                                   B->Transparent = true;
                                   // The grey is one of the six colours, so the key marks real
                                   // pixels.
                                   B->SetTransparentColor(0x808080);
                                   return B;
                                 },
                                 0, false, true},
                      TRoundTrip{"jpg", [] { return Gradient(64, 48); }, 6, true, false}),
    [](const auto& Info) { return std::string(Info.param.Ext); });

// Opening a photograph costs its bitmap and a few megabytes: the readers read
// the file as they decode, straight into the bitmap the document keeps, and
// the chain moves that bitmap instead of copying it. A second copy of the
// pixels would double the peak; the sanitizers' own bookkeeping takes a few
// megabytes and an eighth of what is allocated.
TEST_F(BmpOE2Test, OpeningAPictureCostsItsBitmapAndAFewMegabytes) {
  const PBitmap Photo = SmoothImage(4000, 3000);
  // The bitmap's size in kilobytes, from row stride times height.
  const int64_t BitmapKB = int64_t(Photo->RowStride()) * Photo->Height() / 1024;
  for (const char* Ext : {"jpg", "png"}) {
    SCOPED_TRACE(Ext);
    const QString Name = Folder.Path(QStringLiteral("photo.") + Ext);
    ASSERT_TRUE(SaveBitmapToFile(Name, *Photo));
    // Run in a child process so the peak belongs to this load alone; the child answers 1 only when
    // the load worked at full width.
    const TChildCost Cost = MeasureInChild([&] {
      TMyImageLayered Image;
      return LoadDocumentImage(Name, Image) && Image.Bitmap().Width() == 4000 ? 1 : 0;
    });
    ASSERT_TRUE(Cost.Exited) << Cost.Failure;
    EXPECT_EQ(Cost.Result, 1);
    // The peak must stay under one and a half bitmaps, which a second full copy of the pixels
    // would exceed.
    EXPECT_LT(Cost.PeakKB, BitmapKB * 3 / 2);
  }
}

TEST_F(BmpOE2Test, LayeredFileKeepsLayersResolutionAndComment) {
  TMyImageLayered Saved;
  PBitmap Bkg = SmoothImage(40, 30);
  Saved.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  TBitmap Top(12, 9, pf24bit, clRed);
  TBitmap Mask(12, 9, pf24bit, clBlack);
  // Only the first six pixels of mask row 2 become 200; the rest of the mask stays black.
  for (int X = 0; X < 6; ++X) Mask.ScanLine(2)[3 * X] = Mask.ScanLine(2)[3 * X + 1] = Mask.ScanLine(2)[3 * X + 2] = 200;
  Saved.AddLayer(&Top, &Mask, {5, 7}, 70, QStringLiteral("Calque"));
  Saved.ResolutionX = Saved.ResolutionY = 200;
  Saved.Comment = QStringLiteral("Deux calques");
  AssignSaveInfo(Saved);
  // Left empty: with a layered document given, it is the document that gets written.
  TBitmap Unused;
  RecordEvents();
  QString Name = Folder.Path(QStringLiteral("layers.lmi"));
  ASSERT_TRUE(SaveImageFile(Name, Unused, &Saved, QString()));
  // The first event comes from the layered sender, the second is the after-save one.
  ASSERT_EQ(Events.size(), 2u);
  EXPECT_EQ(Events[0].Sender, SenderLayered);
  EXPECT_EQ(Events[1].Stage, ieAfterSave);

  Events.clear();
  TMyImageLayered Loaded;
  // This load goes through the registration sender and reads the size and comment from the header.
  ASSERT_TRUE(LoadDocumentImage(Name, Loaded));
  ASSERT_EQ(Events.size(), 2u);
  EXPECT_EQ(Events[0].Sender, SenderReg);
  EXPECT_TRUE(Loaded.Bitmap().Empty()) << "the header only: the image reads its layers itself";
  EXPECT_EQ(OptionsOE.GraphicWidth, 40);
  EXPECT_EQ(OptionsOE.GraphicHeight, 30);
  EXPECT_EQ(OptionsOE.XComment, Saved.Comment);
  AssignLoadInfo(Loaded);
  EXPECT_DOUBLE_EQ(Loaded.ResolutionX, 200);
  EXPECT_EQ(Loaded.Comment, Saved.Comment);
  // LoadFromFile reads the layers themselves, which the chain above did not.
  ASSERT_TRUE(Loaded.LoadFromFile(Name));
  ASSERT_EQ(Loaded.Layers().Count(), 2);
  EXPECT_IMAGES_MATCH(Loaded.Layers()[0].Bitmap(), *Bkg);
  EXPECT_EQ(Loaded.Layers()[1].Pos, (TPoint{5, 7}));
  EXPECT_EQ(Loaded.Layers()[1].Opacity, 70);
  // Both documents merge their layers the same way so the two previews can be compared.
  Saved.MergeLayersForPreview(false);
  Loaded.MergeLayersForPreview(false);
  EXPECT_IMAGES_MATCH(Loaded.Bitmap(), Saved.Bitmap());

  // With LMILoadLayer the merged preview is read into the bitmap.
  TBitmap Preview;
  // Loading into a plain bitmap gives the merged preview, compared within 1 level after conversion
  // to 24 bits.
  ASSERT_TRUE(LoadBitmapFromFile(Name, Preview, QString()));
  EXPECT_IMAGES_MATCH(*To24(Preview), Saved.Bitmap(), 1);
}

// ---- The fix-ups of a load and the information read ---------------------------------

// The resolution read is the one a save writes back: 72 dpi stays 72, and
// only a file without one gets 96.
TEST_F(BmpOE2Test, Bmp72DpiKeepsItsResolutionThroughTheChainAndInfo) {
  const QString Name = Folder.Path(QStringLiteral("low.bmp"));
  PBitmap Source = SmoothImage(8, 6);
  // Written with 72 dpi in the header; the bare file below gets 0, which means none.
  SaveBitmapToBmpFile(Name, *Source, 72);
  TBitmap Loaded;
  QString FileName = Name;
  ASSERT_EQ(LoadImageFile(FileName, Loaded, QString()), iorDone);
  EXPECT_NEAR(OptionsOE.XDpi, 72, 0.05);
  // A full load takes the bit depth from the bitmap; ReadImageInfo leaves it at 0.
  EXPECT_EQ(OptionsOE.XBitsPerPixel, 24) << "taken from the bitmap";
  // 24 bits give 2 to the 24th, 16777216 colours.
  EXPECT_EQ(LoadedColorCount(), 16777216);

  // ReadImageInfo must read the same 72 dpi whether error messages are off or on, and leave that
  // flag as it was.
  for (const bool Disabled : {false, true}) {
    OptionsOE.DisableErrorMsg = Disabled;
    ASSERT_TRUE(ReadImageInfo(Name));
    EXPECT_NEAR(OptionsOE.XDpi, 72, 0.05);
    EXPECT_EQ(OptionsOE.XBitsPerPixel, 0) << "no fix-ups";
    EXPECT_EQ(OptionsOE.DisableErrorMsg, Disabled) << "left as it was found";
  }
  OptionsOE.DisableErrorMsg = false;
  const QString Bare = Folder.Path(QStringLiteral("bare.bmp"));
  SaveBitmapToBmpFile(Bare, *Source, 0);
  FileName = Bare;
  ASSERT_EQ(LoadImageFile(FileName, Loaded, QString()), iorDone);
  EXPECT_EQ(OptionsOE.XDpi, 96);
  // The missing file fails without a message here, and the flag stays off.
  EXPECT_FALSE(ReadImageInfo(Folder.Path(QStringLiteral("missing.png"))));
  EXPECT_FALSE(OptionsOE.DisableErrorMsg);
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(BmpOE2Test, AnimatedGifLoadsItsFirstFrame) {
  TGIFImage Gif;
  Gif.Assign(*FewColours(10, 8));
  // Two frames make the file animated.
  Gif.AddFrame(*FewColours(10, 8));
  const QString Name = Folder.Path(QStringLiteral("anim.gif"));
  Gif.SaveToFile(Name);
  TBitmap Loaded;
  QString FileName = Name;
  ASSERT_EQ(LoadImageFile(FileName, Loaded, QString()), iorDone);
  // The animated file reports 24 bits; the single-frame one below reports the 3 bits its six
  // colours need.
  EXPECT_TRUE(OptionsOE.GIFAnimated);
  EXPECT_EQ(OptionsOE.XBitsPerPixel, 24);
  EXPECT_IMAGES_MATCH(*To24(Loaded), *FewColours(10, 8));

  // Cut to one frame and saved again under the same name.
  Gif.Frames.resize(1);
  Gif.SaveToFile(Name);
  ASSERT_EQ(LoadImageFile(FileName, Loaded, QString()), iorDone);
  EXPECT_FALSE(OptionsOE.GIFAnimated);
  EXPECT_EQ(OptionsOE.XBitsPerPixel, 3) << "six colours";
}

TEST_F(BmpOE2Test, LoadResultsAreResetAndTheRecordMovesIntoTheDocument) {
  OptionsOE.XDpi = 71.96;
  OptionsOE.XComment = QStringLiteral("texte");
  TMyImageLayered Image;
  AssignLoadInfo(Image);
  // The resolution is rounded to one decimal: 71.96 gives 72.0 and 123.46 below gives 123.5.
  EXPECT_DOUBLE_EQ(Image.ResolutionX, 72.0);
  EXPECT_EQ(Image.Comment, QStringLiteral("texte"));

  // With metadata, the list is shared and the comment stays in it.
  OptionsOE.XDpi = 123.46;
  OptionsOE.XComment = QStringLiteral("autre");
  // With a comment tag in the metadata, the document takes the list and keeps its own Comment,
  // still "texte".
  AddAsciiTag(OptionsOE.XMetadata, fmdComments, "Comment", 0, "autre");
  const TMetadata Held = OptionsOE.XMetadata;
  AssignLoadInfo(Image);
  EXPECT_DOUBLE_EQ(Image.ResolutionX, 123.5);
  // The list is shared with what OptionsOE held, and OptionsOE's metadata is emptied.
  EXPECT_TRUE(Image.Metadata.SharesListWith(Held));
  EXPECT_EQ(Image.Comment, QStringLiteral("texte"));
  EXPECT_TRUE(OptionsOE.XMetadata.Empty());

  // AssignSaveInfo clears the bit depth and copies resolution and comment either way; the metadata
  // list is handed on only when PreserveExif is set.
  for (const bool Preserve : {true, false}) {
    const bool Old = PreserveExif;
    PreserveExif = Preserve;
    OptionsOE.XBitsPerPixel = 8;
    AssignSaveInfo(Image);
    // Restored at once so a failing check cannot leave PreserveExif changed.
    PreserveExif = Old;
    EXPECT_EQ(OptionsOE.XBitsPerPixel, 0);
    EXPECT_DOUBLE_EQ(OptionsOE.XDpi, 123.5);
    EXPECT_EQ(OptionsOE.XComment, QStringLiteral("texte"));
    EXPECT_EQ(OptionsOE.XMetadata.SharesListWith(Image.Metadata), Preserve);
  }

  OptionsOE.GraphicWidth = OptionsOE.GraphicHeight = 5;
  OptionsOE.GIFAnimated = OptionsOE.XBadFormat = true;
  OptionsOE.XBitsPerPixel = 8;
  OptionsOE.XDpi = 300;
  // ResetLoadResults zeroes size, depth and flags, sets the resolution back to 96 and empties
  // comment and metadata.
  ResetLoadResults();
  EXPECT_EQ(OptionsOE.GraphicWidth + OptionsOE.GraphicHeight + OptionsOE.XBitsPerPixel, 0);
  EXPECT_FALSE(OptionsOE.GIFAnimated || OptionsOE.XBadFormat);
  EXPECT_EQ(OptionsOE.XDpi, 96);
  EXPECT_TRUE(OptionsOE.XComment.isEmpty() && OptionsOE.XMetadata.Empty());
  EXPECT_TRUE(OptionsOE.GIFOptimizeColorMap) << "the GIF save options are kept";

  // LoadedColorCount is 2 raised to XBitsPerPixel: 0 gives 1, 4 gives 16, 24 gives 16777216.
  for (const auto& [Bits, Count] :
       std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {4, 16}, {8, 256}, {24, 16777216}}) {
    OptionsOE.XBitsPerPixel = uint8_t(Bits);
    EXPECT_EQ(LoadedColorCount(), Count) << Bits;
  }
}

// ---- The hook ------------------------------------------------------------------------

TEST_F(BmpOE2Test, HookSeesEachReaderAndWriterWithItsOwnGraphic) {
  struct TCase {
    const char* Ext;
    size_t LoadSender, SaveSender;
  };
  // Each format is saved and loaded through its own sender alternative, and each save and each
  // load fires two events, before and after.
  for (const TCase& C : {TCase{"bmp", SenderBitmap, SenderBitmap}, TCase{"png", SenderPng, SenderPng},
                         TCase{"gif", SenderGif, SenderGif}, TCase{"jpg", SenderJpeg, SenderJpeg}}) {
    SCOPED_TRACE(C.Ext);
    QString Name = Folder.Path(QStringLiteral("hook.") + C.Ext);
    TBitmap Bitmap(6, 5, pf24bit, clBlue);
    Events.clear();
    RecordEvents();
    ASSERT_TRUE(SaveImageFile(Name, Bitmap, nullptr, QString()));
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].Stage, ieBeforeSave);
    EXPECT_EQ(Events[0].Sender, C.SaveSender);
    EXPECT_EQ(Events[1].Stage, ieAfterSave);
    EXPECT_EQ(Events[1].Sender, C.SaveSender);
    // The after-save event carries the name written.
    EXPECT_EQ(Events[1].FileName, Name);

    Events.clear();
    TBitmap Loaded;
    ASSERT_EQ(LoadImageFile(Name, Loaded, QString()), iorDone);
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].Stage, ieBeforeLoad);
    EXPECT_EQ(Events[0].Sender, C.LoadSender);
    EXPECT_EQ(Events[1].Stage, ieAfterLoad);
    EXPECT_EQ(Events[1].Sender, C.LoadSender);
  }
}

TEST_F(BmpOE2Test, HookRefusesAtBeforeLoadAfterLoadAndBeforeSave) {
  const QString Png = Folder.Path(QStringLiteral("a.png"));
  const QString Bmp = Folder.Path(QStringLiteral("a.bmp"));
  TBitmap Red(4, 4, pf24bit, clRed);
  for (QString Name : {Png, Bmp}) ASSERT_TRUE(SaveBitmapToFile(Name, Red));

  // Stage 0 refuses before the read and stage 1 after it; both loads return iorRefused with one
  // event per stage reached.
  for (const int Stage : {0, 1}) {
    for (const QString& Name : {Png, Bmp}) {
      SCOPED_TRACE(Name.toStdString() + " refused at " + std::to_string(Stage));
      RecordEvents(Stage);
      TBitmap Target(2, 2, pf24bit, clLime);
      QString FileName = Name;
      EXPECT_EQ(LoadImageFile(FileName, Target, QString()), iorRefused);
      EXPECT_EQ(Events.size(), size_t(Stage + 1));
      // Refused after the read: the results are set; the caller's bitmap is
      // untouched unless it read the file itself (BMP).
      if (Stage == 1 && Name == Bmp)
        EXPECT_IMAGES_MATCH(Target, Red);
      else
        EXPECT_IMAGES_MATCH(Target, TBitmap(2, 2, pf24bit, clLime));
      Events.clear();
    }
  }

  // Stage 2 refuses the save before anything is written, so the PNG keeps its bytes and the new
  // GIF is never created.
  const auto Before = ReadBytes(Png);
  RecordEvents(2);
  TBitmap Blue(4, 4, pf24bit, clBlue);
  QString FileName = Png;
  EXPECT_FALSE(SaveImageFile(FileName, Blue, nullptr, QString()));
  EXPECT_EQ(Events.size(), 1u) << "no event 3 and no event 4 after a refusal";
  EXPECT_EQ(ReadBytes(Png), Before);
  FileName = Folder.Path(QStringLiteral("new.gif"));
  EXPECT_FALSE(SaveImageFile(FileName, Blue, nullptr, QString()));
  EXPECT_FALSE(QFile::exists(FileName));
  EXPECT_TRUE(Messages.isEmpty()) << "a refusal is never reported";
}

TEST_F(BmpOE2Test, HookFillsAnEmptyBitmapBeforeItIsWritten) {
  TBitmap Shared;
  // The hook fills the bitmap at ieBeforeSave, after SaveImageFile has been handed it empty.
  RecordEvents(-1, [&Shared](const TImageIOSender&, TImageIOStage Stage) {
    if (Stage == ieBeforeSave) Shared.Assign(*SmoothImage(9, 7));
  });
  for (const char* Ext : {"png", "bmp"}) {
    // Emptied before each save, so only the hook's picture can reach the file.
    Shared.ReleaseImage();
    QString Name = Folder.Path(QStringLiteral("filled.") + Ext);
    ASSERT_TRUE(SaveImageFile(Name, Shared, nullptr, QString()));
    TBitmap Loaded;
    ASSERT_EQ(LoadImageFile(Name, Loaded, QString()), iorDone);
    EXPECT_IMAGES_MATCH(Loaded, *SmoothImage(9, 7));
  }
}

// ---- Errors --------------------------------------------------------------------------

TEST_F(BmpOE2Test, ErrorsNameTheFileAndFireTheErrorEvent) {
  struct TCase {
    const char* Name;
    bool Save;
    TImageIOResult Expected;
    const char* Reason = nullptr; // the save message's second line
  };
  const QString Broken = Folder.Path(QStringLiteral("broken.png"));
  // Starts like a PNG and then stops, so a reader takes it and fails.
  WriteBytes(Broken, {0x89, 'P', 'N', 'G', 1, 2, 3});
  // A missing or damaged file fails; an unknown extension is not this format for loading or
  // saving; a save into a missing folder fails with the system's reason.
  for (const TCase& C : {TCase{"missing.png", false, iorFailed}, TCase{"broken.png", false, iorFailed},
                         TCase{"picture.xyz", false, iorNotThisFormat}, TCase{"picture.tga", true, iorNotThisFormat},
                         TCase{"nofolder/picture.png", true, iorFailed, "Le fichier ou le dossier n'existe pas."}}) {
    SCOPED_TRACE(C.Name);
    Messages.clear();
    Events.clear();
    RecordEvents();
    QString Name = Folder.Path(QString::fromLatin1(C.Name));
    TBitmap Bitmap(3, 3, pf24bit, clRed);
    if (C.Save) {
      // WriteImageFile gives the result without reporting; SaveImageFile then reports once, any
      // reason on a second line after a carriage return.
      EXPECT_EQ(WriteImageFile(Name, Bitmap), C.Expected);
      EXPECT_FALSE(SaveImageFile(Name, Bitmap, nullptr, QString()));
      EXPECT_EQ(Messages, QStringList{SaveMessage(Name) + (C.Reason ? '\r' + QString::fromUtf8(C.Reason) : QString())});
    } else {
      EXPECT_EQ(LoadImageFile(Name, Bitmap, QString()), C.Expected);
      ASSERT_EQ(Messages.size(), 1);
      // A load may add a reason after the first line, so only the start is compared.
      EXPECT_TRUE(Messages[0].startsWith(LoadMessage(Name))) << Messages[0].toStdString();
    }
    ASSERT_FALSE(Events.empty());
    // The last event is ieError, with no sender and the name tried.
    EXPECT_EQ(Events.back().Stage, ieError);
    EXPECT_EQ(Events.back().Sender, SenderNone);
    EXPECT_EQ(Events.back().FileName, Name);
  }
  // Messages now holds the last case's message, which puts the file name in double quotes.
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("\"") + Folder.Path(QStringLiteral("nofolder/picture.png")) + "\""));
}

// A file of any format that exists but cannot be read (no read permission)
// goes to no reader: the message names it once and gives the system's
// reason. Only a person meets this: the superuser reads the file anyway.
TEST_F(BmpOE2Test, AFileWithoutReadPermissionGivesTheSystemsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads a file without permissions";
  for (const char* Ext : {"png", "lmi", "xyz"}) {
    SCOPED_TRACE(Ext);
    QString Name = Folder.Path(QStringLiteral("locked.") + Ext);
    TBitmap Bitmap(3, 3, pf24bit, clRed);
    WriteBytes(Name, {1, 2, 3});
    // All permissions removed, so the file exists but cannot be read.
    ASSERT_TRUE(QFile::setPermissions(Name, {}));
    Messages.clear();
    Events.clear();
    RecordEvents();
    EXPECT_EQ(LoadImageFile(Name, Bitmap, QString()), iorFailed);
    // The system's reason follows on a second line, and only the ieError event fires: no reader is
    // asked.
    EXPECT_EQ(Messages, QStringList{LoadMessage(Name) + QString::fromUtf8("\rL'accès est refusé.")});
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events.back().Stage, ieError);
    EXPECT_EQ(Events.back().FileName, Name);
  }
}

// When the reader knows why a file cannot be opened, the message keeps its
// text and names the reason on a second line: empty, too large, not an
// image (no reader knew its first bytes), cut short. A file whose format was
// known but whose data is wrong keeps the one-line message.
TEST_F(BmpOE2Test, KnownReasonsFollowTheMessageOnASecondLine) {
  const QString Empty = Folder.Path(QStringLiteral("empty.png"));
  WriteBytes(Empty, {});
  // A BMP header declaring 100000 x 100000 pixels.
  const QString Huge = Folder.Path(QStringLiteral("huge.bmp"));
  {
    TBitmap Small(4, 4, pf24bit, clRed);
    // A real 4 x 4 BMP first, so every field but the size is valid.
    SaveBitmapToBmpFile(Huge, Small, 0);
    QFile File(Huge);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    const int32_t Side = 100000;
    // The BMP info header keeps the width at offset 18 and the height right after it; both become
    // 100000.
    File.seek(18);
    File.write(reinterpret_cast<const char*>(&Side), 4);
    File.write(reinterpret_cast<const char*>(&Side), 4);
  }
  const QString Text = Folder.Path(QStringLiteral("notes.png"));
  // Plain text under a PNG name, copied below under a JPEG name: no reader knows its first bytes.
  WriteBytes(Text, {'T', 'o', ' ', 'd', 'o', ':', ' ', 'b', 'u', 'y', ' ', 'm', 'i', 'l', 'k', '\n'});
  const QString TextJpeg = Folder.Path(QStringLiteral("notes.jpg"));
  WriteBytes(TextJpeg, ReadBytes(Text));

  // Real files cut short: each keeps its first bytes, so its reader knows it.
  const PBitmap Photo = SmoothImage(64, 48);
  // Keeps the first Keep bytes of Whole in Cut, checking the file was longer.
  const auto CutCopy = [&](const QString& Whole, const QString& Cut, size_t Keep) {
    std::vector<uint8_t> Bytes = ReadBytes(Whole);
    EXPECT_GT(Bytes.size(), Keep);
    Bytes.resize(Keep);
    WriteBytes(Cut, Bytes);
  };
  const QString WholePng = Folder.Path(QStringLiteral("whole.png"));
  ASSERT_TRUE(Photo->QImageView().save(WholePng));
  const QString CutPng = Folder.Path(QStringLiteral("cut.png"));
  // Half the PNG; the next cut keeps just five bytes, fewer than a PNG signature.
  CutCopy(WholePng, CutPng, ReadBytes(WholePng).size() / 2);
  const QString CutSignature = Folder.Path(QStringLiteral("cutsig.png"));
  CutCopy(WholePng, CutSignature, 5);
  const QString WholeBmp = Folder.Path(QStringLiteral("whole.bmp"));
  SaveBitmapToBmpFile(WholeBmp, *Photo, 0);
  const QString CutBmp = Folder.Path(QStringLiteral("cut.bmp"));
  CutCopy(WholeBmp, CutBmp, 200);
  const QString WholeJpeg = Folder.Path(QStringLiteral("whole.jpg"));
  ASSERT_TRUE(Photo->QImageView().save(WholeJpeg));
  const QString CutJpeg = Folder.Path(QStringLiteral("cut.jpg"));
  CutCopy(WholeJpeg, CutJpeg, 40);

  // A PNG whose header chunk fails its checksum: known, but damaged.
  const QString BadCrc = Folder.Path(QStringLiteral("badcrc.png"));
  {
    std::vector<uint8_t> Bytes = ReadBytes(WholePng);
    Bytes[29] ^= 0xFF;
    WriteBytes(BadCrc, Bytes);
  }

  const QString NotAnImage = Tr(TrId::GetOeMsgNotAnImage), Truncated = Tr(TrId::GetOeMsgTruncated);
  // An empty reason means the one-line message is expected.
  const std::pair<QString, QString> Cases[] = {
      {Empty, QStringLiteral("Le fichier est vide.")},
      {Huge, QString::fromUtf8("L'image est trop grande pour être ouverte.")},
      {Text, NotAnImage},
      {TextJpeg, NotAnImage},
      {CutPng, Truncated},
      {CutSignature, Truncated},
      {CutBmp, Truncated},
      {CutJpeg, Truncated},
      {BadCrc, QString()}};
  for (const auto& [File, Reason] : Cases) {
    SCOPED_TRACE(File.toStdString());
    Messages.clear();
    TBitmap Bitmap;
    QString Name = File;
    EXPECT_EQ(LoadImageFile(Name, Bitmap, QString()), iorFailed);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], Reason.isEmpty() ? LoadMessage(File) : LoadMessage(File) + '\r' + Reason);
  }
}

TEST_F(BmpOE2Test, DisableErrorMsgSilencesExactlyOneReport) {
  QString Missing = Folder.Path(QStringLiteral("missing.bmp"));
  TBitmap Bitmap;
  OptionsOE.DisableErrorMsg = true;
  // The flag silences this first report and is then switched off, so the second load reports.
  EXPECT_EQ(LoadImageFile(Missing, Bitmap, QString()), iorFailed);
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_FALSE(OptionsOE.DisableErrorMsg);
  EXPECT_EQ(LoadImageFile(Missing, Bitmap, QString()), iorFailed);
  EXPECT_EQ(Messages.size(), 1);

  // A save report also empties the metadata, whatever the result.
  AddAsciiTag(OptionsOE.XMetadata, fmdComments, "Comment", 0, "x");
  OptionsOE.DisableErrorMsg = true;
  // Even a save that works clears the flag and empties the metadata.
  EXPECT_TRUE(SaveBitmapToFile(Folder.Path(QStringLiteral("ok.bmp")), *SmoothImage(2, 2)));
  EXPECT_FALSE(OptionsOE.DisableErrorMsg);
  EXPECT_TRUE(OptionsOE.XMetadata.Empty());
}

TEST_F(BmpOE2Test, EmptyNameAsksTheDialogAndACancelIsNoError) {
  OptionsOE.XDpi = 42;
  TBitmap Bitmap;
  QString Name;
  // With no dialogs set, an empty name gives iorRefused and a failed save, and nothing is reset.
  EXPECT_EQ(LoadImageFile(Name, Bitmap, QStringLiteral("/start")), iorRefused);
  EXPECT_EQ(OptionsOE.XDpi, 42) << "no reset";
  EXPECT_FALSE(SaveImageFile(Name, Bitmap, nullptr, QStringLiteral("x.png")));

  const QString Chosen = Folder.Path(QStringLiteral("chosen.png"));
  QString AskedDir, AskedName;
  // Each dialog records what it was asked with and answers the same chosen path.
  SetImageFileDialogs([&](const QString& Dir) { return AskedDir = Dir, Chosen; },
                      [&](const QString& Suggested) { return AskedName = Suggested, Chosen; });
  TBitmap Green(3, 2, pf24bit, clLime);
  EXPECT_TRUE(SaveImageFile(Name, Green, nullptr, QStringLiteral("proposal.png")));
  EXPECT_EQ(AskedName, QStringLiteral("proposal.png"));
  // The chosen path is written back into the caller's string, for save and load alike.
  EXPECT_EQ(Name, Chosen);
  QString OpenName;
  EXPECT_EQ(LoadImageFile(OpenName, Bitmap, QStringLiteral("/start")), iorDone);
  EXPECT_EQ(AskedDir, QStringLiteral("/start"));
  EXPECT_EQ(OpenName, Chosen);
  EXPECT_IMAGES_MATCH(Bitmap, Green);
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(BmpOE2Test, WithoutFreeImageJpegAndIconsHaveTheirReadersAndOtherNamesNone) {
  // A BMP file saved under .jpe goes to the JPEG reader, which refuses it;
  // under .tga no reader takes it.
  const QString Jpg = Folder.Path(QStringLiteral("fake.jpe"));
  SaveBitmapToBmpFile(Jpg, *SmoothImage(4, 4));
  TBitmap Bitmap;
  QString Name = Jpg;
  // The JPEG reader fails on the BMP data, while ".tga" finds no reader without the library; both
  // report.
  EXPECT_EQ(LoadImageFile(Name, Bitmap, QString()), iorFailed);
  const QString Tga = Folder.Path(QStringLiteral("real.tga"));
  SaveBitmapToBmpFile(Tga, *SmoothImage(4, 4));
  Name = Tga;
  EXPECT_EQ(LoadImageFile(Name, Bitmap, QString()), iorNotThisFormat);
  EXPECT_EQ(Messages, (QStringList{LoadMessage(Jpg), LoadMessage(Tga)}));

  // An icon goes to the platform's picture: event 0 without a Sender, its
  // masked pixels the transparent key colour.
  TBitmap Colour(5, 4, pf24bit, clRed);
  TBitmap Mask(5, 4, pf1bit, clBlack);
  Mask.SetPixelFormat(pf1bit);
  // Pixel (0, 0) of the 1-bit mask is set to 1, the one masked pixel.
  SetPixelIndex(Mask.ScanLine(0), 0, pf1bit, 1);
  TIcon Icon;
  ASSERT_TRUE(Icon.Create(Colour, Mask));
  const QString Ico = Folder.Path(QStringLiteral("small.ico"));
  {
    QFile F(Ico);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    // Written as a true-colour icon.
    WriteIcon(F, Icon, ifTrueColors);
  }
  RecordEvents();
  Name = Ico;
  ASSERT_EQ(LoadImageFile(Name, Bitmap, QString()), iorDone);
  ASSERT_EQ(Events.size(), 2u);
  EXPECT_EQ(Events[0].Sender, SenderNone);
  EXPECT_EQ(Events[1].Sender, SenderBitmap);
  EXPECT_TRUE(Bitmap.Transparent);
  // The masked pixel takes TransparentKeyColor while the rest keep red.
  EXPECT_EQ(Bitmap.PixelColor(0, 0), TransparentKeyColor);
  EXPECT_EQ(Bitmap.PixelColor(1, 0), clRed);
  EXPECT_EQ(Bitmap.PixelColor(4, 3), clRed);
  EXPECT_EQ(OptionsOE.GraphicWidth, 5);
}

// ---- A failed save leaves the old file whole -------------------------------------------

class BmpOE2FailedSave : public BmpOE2Test, public ::testing::WithParamInterface<const char*> {
protected:
  // Saves the first picture, then the second under Condition; the save must
  // fail with the message and its Reason, and leave the first file byte for
  // byte, and no temporary file beside it.
  void ExpectOldFileKept(const QString& Name, const char* Reason, const std::function<void()>& Condition,
                         const std::function<void()>& Restore) {
    // Different pictures for the two saves, so an overwritten file would differ from Before.
    TMyImageLayered First, Second;
    First.AddBackground(SmoothImage(30, 20).get(), nullptr, QStringLiteral("#0"));
    Second.AddBackground(FewColours(30, 20).get(), nullptr, QStringLiteral("#0"));
    QString FileName = Name;
    ASSERT_TRUE(SaveImageFile(FileName, *SmoothImage(30, 20), &First, QString()));
    const auto Before = ReadBytes(Name);
    // Hidden files are listed too, so a leftover temporary file would show.
    const QStringList FilesBefore = QDir(QFileInfo(Name).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    Messages.clear();
    Condition();
    const bool Saved = SaveImageFile(FileName, *FewColours(30, 20), &Second, QString());
    // Restore runs before the checks, so a failed expectation cannot leave the limit or
    // permissions behind.
    Restore();
    EXPECT_FALSE(Saved);
    EXPECT_EQ(Messages, QStringList{SaveMessage(Name) + '\r' + QString::fromUtf8(Reason)});
    EXPECT_EQ(ReadBytes(Name), Before);
    EXPECT_EQ(QDir(QFileInfo(Name).absolutePath()).entryList(QDir::Files | QDir::Hidden), FilesBefore);
  }
};

TEST_P(BmpOE2FailedSave, FullDisk) {
  const QString Name = Folder.Path(QStringLiteral("full.") + GetParam());
  // A 100-byte write limit makes the second save run out of room.
  ExpectOldFileKept(
      Name, "Le disque est plein.", [] { SetSafeFileWriteLimit(100); }, [] { SetSafeFileWriteLimit(-1); });
}

TEST_P(BmpOE2FailedSave, ReadOnlyFile) {
  const QString Name = Folder.Path(QStringLiteral("locked.") + GetParam());
  const std::string Path = QFile::encodeName(Name).toStdString();
  ExpectOldFileKept(
      Name, "Le fichier est en lecture seule.", [&] { ::chmod(Path.c_str(), 0444); },
      [&] { ::chmod(Path.c_str(), 0644); });
}

TEST_P(BmpOE2FailedSave, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  const QString Sub = Folder.Path(QStringLiteral("closed"));
  ASSERT_TRUE(QDir().mkpath(Sub));
  const std::string Path = QFile::encodeName(Sub).toStdString();
  // The closed folder also stops any temporary file beside the target from being created.
  ExpectOldFileKept(
      Sub + QStringLiteral("/picture.") + GetParam(), "L'accès est refusé.", [&] { ::chmod(Path.c_str(), 0555); },
      [&] { ::chmod(Path.c_str(), 0755); });
}

// Each case runs for the layered format and the four built-in ones.
INSTANTIATE_TEST_SUITE_P(Formats, BmpOE2FailedSave, ::testing::Values("lmi", "bmp", "png", "gif", "jpg"));

// ---- Import and export modules ----------------------------------------------------------

// A module host for ".xyz": import copies the file to a PNG swap file, export
// copies the swap file to the target.
class TFakeModules : public TImageIOModules {
public:
  explicit TFakeModules(const QString& Swap) : FSwap(Swap) {}
  bool FindImportPlugin(const QString& FileName) override { return FileName.endsWith(".xyz"); }
  // Returns the swap path whether or not the copy worked.
  QString ImportWithCurrentPlugin(const QString& FileName) override {
    QFile::copy(FileName, FSwap);
    return FSwap;
  }
  bool FindExportPlugin(const QString& FileName) override {
    // Counted so a test can tell whether a save asked the modules at all.
    ++ExportLookups;
    return FileName.endsWith(".xyz");
  }
  QString CurrentExportSwapPath() override { return FSwap; }
  bool ExportWithCurrentPlugin(const QString& Swap, const QString& FileName) override {
    return QFile::copy(Swap, FileName);
  }
  int ExportLookups = 0;

private:
  QString FSwap;
};

TEST_F(BmpOE2Test, ModulesGetTheFirstChanceAndTheirSwapFileIsRemoved) {
  const QString Swap = Folder.Path(QStringLiteral("swap.png"));
  TFakeModules Modules(Swap);
  SetImageIOModules(&Modules);
  PBitmap Source = SmoothImage(7, 5);
  QString Name = Folder.Path(QStringLiteral("module.xyz"));
  bool SilentAtBeforeSave = false;
  // SilentMode is read while the swap file is being written.
  RecordEvents(-1, [&](const TImageIOSender&, TImageIOStage Stage) {
    if (Stage == ieBeforeSave) SilentAtBeforeSave = OptionsOE.SilentMode;
  });
  ASSERT_TRUE(SaveImageFile(Name, *Source, nullptr, QString()));
  EXPECT_TRUE(SilentAtBeforeSave) << "the swap file is written with the save options' defaults";
  EXPECT_FALSE(OptionsOE.SilentMode);
  // The swap file is gone once the export has copied it.
  EXPECT_FALSE(QFile::exists(Swap));
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events[0].FileName, Swap) << "the events carry the swap file's name";

  TBitmap Loaded;
  // The load goes through the import module: module.xyz is copied to the swap file, that PNG is
  // read, then removed.
  ASSERT_EQ(LoadImageFile(Name, Loaded, QString()), iorDone);
  EXPECT_IMAGES_MATCH(Loaded, *Source);
  EXPECT_FALSE(QFile::exists(Swap));

  TMyImageLayered Image;
  Image.AddBackground(Source.get(), nullptr, QStringLiteral("#0"));
  Modules.ExportLookups = 0;
  Name = Folder.Path(QStringLiteral("own.lmi"));
  ASSERT_TRUE(SaveImageFile(Name, *Source, &Image, QString()));
  EXPECT_EQ(Modules.ExportLookups, 0) << "a layered file never goes to a module";

  // With module.xyz gone the copy fails, so the swap path returned names no file and the load
  // fails.
  QFile::remove(Folder.Path(QStringLiteral("module.xyz")));
  Name = Folder.Path(QStringLiteral("module.xyz"));
  EXPECT_EQ(LoadImageFile(Name, Loaded, QString()), iorFailed) << "the module wrote no swap file";
}

} // namespace
