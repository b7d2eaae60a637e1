/*
 * Tests the save-options dialog and the Get*SaveOptions calls that drive it. Each test sets the
 * option globals and points a fake host at the code through SetSaveOptionsHost. It then either
 * checks that defaults are applied with no dialog, or queues an action with WhenShown before the
 * blocking Get call so the action runs inside the dialog's own event loop. TDialogWatch polls the
 * top-level widgets to record and cancel any dialog that appears. SetUp gives each test a fresh
 * ini file and known globals; TearDown frees the shared form and restores everything. The JPEG
 * preview tests point XDG_RUNTIME_DIR and TMPDIR at temporary folders to check where the scratch
 * file goes and how a failure is reported.
 */
#include "files/ui/SaveOptions.h"

#include "document/LayerStream.h"
#include "document/ui/MyImageLayeredView.h"
#include "files/FreeImage.h"
#include "files/FreeUtils.h"
#include "files/MyJpegImage.h"
#include "i18n/LibLang.h"
#include "platform/PrivateFolder.h"
#include "raster/FilterEvent.h"
#include "raster/FoncUtils.h"
#include "support/ImageCompare.h"
#include "support/TranslationReset.h"
#include "ui/MsgDlg.h"
#include "ui/RadioGroup.h"
#include "ui/TrackBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

// The host's answers come straight from its public fields. Tests use them to choose default mode,
// the pixel format (which decides the TIFF list and the WebP flag) and the active view (which
// decides the EXIF box and the preview).
class TFakeSaveHost : public TSaveOptionsHost {
public:
  bool SaveDefault() const override { return Default; }
  TPixelFormat SaveBitmapPixelFormat() const override { return Format; }
  TMyImageLayeredView* ActiveImageView() const override { return View; }
  bool Default = false;
  TPixelFormat Format = pf24bit;
  TMyImageLayeredView* View = nullptr;
};

// Runs Act on the dialog once it shows; the dialog is cancelled afterwards
// unless Act closed it.
void WhenShown(std::function<void(TSaveOpForm&)> Act) {
  // A zero-delay single shot fires only when an event loop runs, which here is the dialog's loop
  // inside the Get call. So WhenShown must be called before that call, and the action sees the
  // dialog already visible.
  QTimer::singleShot(0, [Act] {
    TSaveOpForm& F = SaveOpForm();
    EXPECT_TRUE(F.isVisible());
    Act(F);
    // Without this cancel, an action that clicks neither button would leave the Get call blocked
    // for good. The cancel is also what makes that call answer false.
    if (F.isVisible()) F.BAnnuler->click();
  });
}

// Records (and cancels) every showing of the dialog.
class TDialogWatch {
public:
  // The timer repeats every 10 ms rather than firing once, so each dialog in a series of Get calls
  // is caught and cancelled in turn.
  TDialogWatch() {
    Timer.setInterval(10);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* F = qobject_cast<TSaveOpForm*>(W); F && F->isVisible()) {
          // Format() names the page shown, so the list can be compared with the sp constants in
          // call order.
          Pages.push_back(F->Format());
          F->BAnnuler->click();
        }
    });
    Timer.start();
  }
  // The timer is a member, so polling stops when the watch goes out of scope at the end of the
  // test.
  QTimer Timer;
  std::vector<int> Pages;
};

class SaveOptionsTest : public ::testing::Test {
protected:
  // A new temporary ini folder for each test keeps choices stored by one test from reaching the
  // next. ASSERT_TRUE ends SetUp if that folder cannot be made.
  void SetUp() override {
    ASSERT_TRUE(IniDir.isValid());
    SetDialogsIniFile(IniDir.filePath("Lumaretique.ini"));
    DialogParams = true;
    SetSaveOptionsHost(&Host);
    OptionsOE.SilentMode = false;
    OptionsOE.GIFInterlaced = false;
    OptionsOE.GIFOptimizeColorMap = true;
    OptionsOE.XComment = QStringLiteral("comment");
    // Compression is on at the start, so tests turn it off with SetLayerCompression(0) to see
    // whether a default or a dialog turns it back on.
    SetLayerCompression(1);
    PreserveExif = true;
  }
  void TearDown() override {
    // Destroying the shared form makes the next SaveOpForm() build a new one, so no widget state
    // is carried over between tests.
    FreeSaveOpForm();
    SetSaveOptionsHost(nullptr);
    DialogParams = false;
    DialogsIniFile.clear();
    OptionsOE.SilentMode = false;
    OptionsOE.GIFInterlaced = false;
    OptionsOE.GIFOptimizeColorMap = true;
    ClearOptionsMetadata();
    SetLayerCompression(1);
    PreserveExif = true;
    // Undoes the SetTranslation calls made by LanguageModuleRecaptions.
    ResetTranslations();
  }
  // An image window's view over a random 48 x 32 background.
  std::unique_ptr<TMyImageLayeredView> MakeView(bool WithMetadata) {
    // Host.View keeps a raw pointer to the returned view, so the caller must keep the unique_ptr
    // alive for as long as a dialog may use it.
    auto View = std::make_unique<TMyImageLayeredView>();
    TBitmap Bmp;
    Bmp.SetPixelFormat(pf24bit);
    Bmp.SetSize(48, 32);
    FillRandom(Bmp, 7);
    View->Image().AddBackground(&Bmp, nullptr, QStringLiteral("#0"));
    // The single tag appended here gives the view metadata, which the EXIF box needs before it can
    // be offered.
    if (WithMetadata) View->Image().Metadata.Append(TFreeTag{0, "Comment", 0, 2, 3, {'h', 'i', 0}});
    Host.View = View.get();
    return View;
  }

  QTemporaryDir IniDir;
  TFakeSaveHost Host;
};

} // namespace

// In default mode every Get call answers true without showing a dialog. The values become JPEG 90
// non-progressive (FreeImage flag 90 + JpegOptimize), PNG Sub filter with no interlace at level 7,
// GIF not interlaced with an optimized palette, Targa without RLE, TIFF default, and layer
// compression on.
TEST_F(SaveOptionsTest, SaveDefaultAppliesEveryDefaultWithoutAsking) {
  Host.Default = true;
  TDialogWatch Watch;
  TMyJpegImage Jpeg;
  Jpeg.CompressionQuality = 40;
  Jpeg.ProgressiveEncoding = true;
  EXPECT_TRUE(GetJpegSaveOptions(&Jpeg));
  EXPECT_EQ(Jpeg.CompressionQuality, 90);
  EXPECT_FALSE(Jpeg.ProgressiveEncoding);
  TFreeBitmap FreeJpeg;
  EXPECT_TRUE(GetJpegSaveOptions(&FreeJpeg));
  EXPECT_EQ(FreeJpeg.IOFlag(), 90 + JpegOptimize);
  EXPECT_EQ(OptionsOE.XComment, "comment"); // metadata kept

  TMyPngImage Png;
  Png.Filters = PngFilterAll;
  Png.InterlaceMethod = imAdam7;
  Png.CompressionLevel = 9;
  EXPECT_TRUE(GetPngSaveOptions(Png));
  EXPECT_EQ(Png.Filters, pfSub);
  EXPECT_EQ(Png.InterlaceMethod, imNone);
  EXPECT_EQ(Png.CompressionLevel, 7);

  OptionsOE.GIFInterlaced = true;
  OptionsOE.GIFOptimizeColorMap = false;
  EXPECT_TRUE(GetGifSaveOptions());
  EXPECT_FALSE(OptionsOE.GIFInterlaced);
  EXPECT_TRUE(OptionsOE.GIFOptimizeColorMap);

  TFreeBitmap Tga, Tif;
  Tga.SetTargaRle(true);
  Tif.SetTiffCompression(TiffLzw);
  EXPECT_TRUE(GetTargaSaveOptions(Tga));
  EXPECT_TRUE(GetTiffSaveOptions(Tif));
  EXPECT_EQ(Tga.IOFlag(), 0);
  EXPECT_EQ(Tif.IOFlag(), TiffDefault);

  SetLayerCompression(0);
  EXPECT_TRUE(GetOwnFormatSaveOptions());
  EXPECT_TRUE(LayerCompression);

  // Gives the watch's timer a chance to run, so a dialog left visible would show up in Pages.
  QApplication::processEvents();
  EXPECT_TRUE(Watch.Pages.empty());
}

// Silent mode applies defaults only to JPEG and PNG; GIF, Targa, TIFF and the layered format still
// show their page.
TEST_F(SaveOptionsTest, SilentModeDefaultsJpegAndPngOnly) {
  OptionsOE.SilentMode = true;
  TDialogWatch Watch;
  TMyJpegImage Jpeg;
  Jpeg.CompressionQuality = 40;
  TMyPngImage Png;
  Png.CompressionLevel = 9;
  EXPECT_TRUE(GetJpegSaveOptions(&Jpeg));
  EXPECT_TRUE(GetPngSaveOptions(Png));
  EXPECT_EQ(Jpeg.CompressionQuality, 90);
  EXPECT_EQ(Png.CompressionLevel, 7);
  EXPECT_TRUE(Watch.Pages.empty());

  // The others still ask; cancelling answers false and copies nothing.
  OptionsOE.GIFInterlaced = true;
  TFreeBitmap Tga, Tif;
  Tga.SetIOFlag(77);
  Tif.SetIOFlag(77);
  SetLayerCompression(0);
  EXPECT_FALSE(GetGifSaveOptions());
  EXPECT_FALSE(GetTargaSaveOptions(Tga));
  EXPECT_FALSE(GetTiffSaveOptions(Tif));
  EXPECT_FALSE(GetOwnFormatSaveOptions());
  // Each page is seen exactly once, in call order, because the watch cancels it before the next
  // Get call starts.
  EXPECT_EQ(Watch.Pages, (std::vector<int>{spGif, spTarga, spTiff, spLMI}));
  EXPECT_TRUE(OptionsOE.GIFInterlaced);
  EXPECT_EQ(Tga.IOFlag(), 77);
  EXPECT_EQ(Tif.IOFlag(), 77);
  EXPECT_FALSE(LayerCompression);
}

// The WebP flag follows only the host's pixel format: pf32bit gives WebpLossless and pf24bit gives
// 0, with no dialog either way.
TEST_F(SaveOptionsTest, WebpNeverAsks) {
  TDialogWatch Watch;
  TFreeBitmap Webp;
  Host.Format = pf32bit;
  EXPECT_TRUE(SetWebpOptions(Webp));
  EXPECT_EQ(Webp.IOFlag(), WebpLossless);
  Host.Format = pf24bit;
  EXPECT_TRUE(SetWebpOptions(Webp));
  EXPECT_EQ(Webp.IOFlag(), 0);
  QApplication::processEvents();
  EXPECT_TRUE(Watch.Pages.empty());
}

// The JPEG page is the only one shown non-modal, with its preview button visible. The same shared
// form is reused across the loop.
TEST_F(SaveOptionsTest, JpegPageSetsQualityAndProgressive) {
  struct TCase {
    int Quality;
    bool Progressive;
  };
  for (const TCase C : {TCase{55, true}, TCase{100, false}, TCase{10, true}}) {
    SCOPED_TRACE(C.Quality);
    TMyJpegImage Jpeg;
    WhenShown([&](TSaveOpForm& F) {
      EXPECT_EQ(F.windowTitle(), "JPEG");
      EXPECT_FALSE(F.BApercu->isHidden());
      EXPECT_EQ(F.DialogMode, TMainDialogMode::dmDialog);
      EXPECT_EQ(F.windowModality(), Qt::NonModal);
      // Moving the track bar relabels at once; for example, position 55 reads "Compression : 55".
      F.TBN->SetPosition(C.Quality);
      EXPECT_EQ(F.LblN->text(), QString("Compression : %1").arg(C.Quality));
      (C.Progressive ? F.RBProgressif : F.RBStandard)->setChecked(true);
      F.BOk->click();
    });
    EXPECT_TRUE(GetJpegSaveOptions(&Jpeg));
    EXPECT_EQ(Jpeg.CompressionQuality, C.Quality);
    EXPECT_EQ(Jpeg.ProgressiveEncoding, C.Progressive);

    TFreeBitmap Free;
    // This second dialog only clicks Ok, so it saves with the values just chosen. For the case 55
    // with progressive, the flag is 55 + JpegOptimize + JpegProgressive.
    WhenShown([](TSaveOpForm& F) { F.BOk->click(); });
    EXPECT_TRUE(GetJpegSaveOptions(&Free));
    EXPECT_EQ(Free.IOFlag(), C.Quality + JpegOptimize + (C.Progressive ? JpegProgressive : 0));
  }
  // Another graphic is left alone, and a cancel leaves the image as it was.
  TBitmap Other;
  WhenShown([](TSaveOpForm& F) { F.BOk->click(); });
  // A plain TBitmap is neither JPEG type, yet Ok still answers true.
  EXPECT_TRUE(GetJpegSaveOptions(&Other));
  TMyJpegImage Jpeg;
  Jpeg.CompressionQuality = 33;
  // The action never clicks Ok, so WhenShown cancels and the image keeps quality 33.
  WhenShown([](TSaveOpForm& F) { F.TBN->SetPosition(80); });
  EXPECT_FALSE(GetJpegSaveOptions(&Jpeg));
  EXPECT_EQ(Jpeg.CompressionQuality, 33);
}

// The EXIF box is shown only when PreserveExif is on and the view has metadata. If the box is
// hidden or left unticked, XComment is cleared.
TEST_F(SaveOptionsTest, ExifBoxOfferedOnlyForMetadataItCanKeep) {
  struct TCase {
    bool Preserve, Metadata, Tick;
    bool Offered, Cleared;
  };
  const TCase Cases[] = {
      {true, true, true, true, false},  // kept
      {true, true, false, true, true},  // the user drops it
      {true, false, true, false, true}, // nothing to keep: hidden, SaveExif false
      {false, true, true, false, true}, // the setting is off
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Preserve << C.Metadata << C.Tick);
    PreserveExif = C.Preserve;
    auto View = MakeView(C.Metadata);
    OptionsOE.XComment = QStringLiteral("comment");
    TMyJpegImage Jpeg;
    bool Offered = false;
    int StatusTop = 0, ExifTop = 0;
    WhenShown([&](TSaveOpForm& F) {
      Offered = F.CBExif->isVisible();
      StatusTop = F.LblStatut->y();
      ExifTop = F.CBExif->y();
      F.CBExif->setChecked(C.Tick);
      F.BOk->click();
    });
    EXPECT_TRUE(GetJpegSaveOptions(&Jpeg));
    EXPECT_EQ(Offered, C.Offered);
    // SaveExif is read from the same shared form after it has closed, so it reports the final
    // state: ticked and also offered.
    EXPECT_EQ(SaveOpForm().SaveExif(), C.Offered && C.Tick);
    EXPECT_EQ(OptionsOE.XComment.isEmpty(), C.Cleared);
    // The status line takes the box's place when the box is hidden.
    EXPECT_EQ(StatusTop == ExifTop, !C.Offered);
  }
}

// Radio items 0 to 5 map to none, sub, up, average, paeth and all. Interlace gives Adam7, and the
// optimise box gives level 9 instead of 7. This page is application-modal and has no preview
// button.
TEST_F(SaveOptionsTest, PngPageSetsFiltersInterlaceAndLevel) {
  struct TCase {
    int Item;
    bool Interlace, Optimise;
    TPngFilters Filters;
  };
  const TCase Cases[] = {{0, false, false, pfNone},    {1, true, false, pfSub},  {2, false, true, pfUp},
                         {3, false, false, pfAverage}, {4, true, true, pfPaeth}, {5, false, false, PngFilterAll}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Item);
    TMyPngImage Png;
    WhenShown([&](TSaveOpForm& F) {
      EXPECT_EQ(F.windowTitle(), "PNG");
      EXPECT_TRUE(F.BApercu->isHidden());
      EXPECT_EQ(F.windowModality(), Qt::ApplicationModal);
      F.RBFiltres->SetItemIndex(C.Item);
      F.CBEntrelacer->setChecked(C.Interlace);
      F.CBOptimiser->setChecked(C.Optimise);
      F.BOk->click();
    });
    EXPECT_TRUE(GetPngSaveOptions(Png));
    EXPECT_EQ(Png.Filters, C.Filters);
    EXPECT_EQ(Png.InterlaceMethod, C.Interlace ? imAdam7 : imNone);
    EXPECT_EQ(Png.CompressionLevel, C.Optimise ? 9 : 7);
  }
}

TEST_F(SaveOptionsTest, StoredChoicesReturnButLiveSettingsWin) {
  // Ok stores the choices; the next dialog (even a new one) starts from them.
  TMyPngImage Png;
  WhenShown([](TSaveOpForm& F) {
    EXPECT_EQ(F.RBFiltres->ItemIndex(), 1); // the default its caption names
    F.RBFiltres->SetItemIndex(4);
    F.BOk->click();
  });
  ASSERT_TRUE(GetPngSaveOptions(Png));
  // Freeing the form proves that stored choices come back from the ini file and not from leftover
  // widget state.
  FreeSaveOpForm();
  int Item = -1;
  WhenShown([&](TSaveOpForm& F) {
    Item = F.RBFiltres->ItemIndex();
    F.RBFiltres->SetItemIndex(2); // cancelled: not stored
  });
  EXPECT_FALSE(GetPngSaveOptions(Png));
  EXPECT_EQ(Item, 4);
  WhenShown([&](TSaveOpForm& F) { Item = F.RBFiltres->ItemIndex(); });
  // The action never clicks Ok, so this call is cancelled too. Its result is ignored; only the
  // item shown is checked.
  GetPngSaveOptions(Png);
  EXPECT_EQ(Item, 4);

  // The GIF and layered boxes show the current settings, not the stored ones.
  WhenShown([](TSaveOpForm& F) {
    F.CBEntrelacer2->setChecked(false);
    F.CBPalette->setChecked(false);
    F.BOk->click();
  });
  ASSERT_TRUE(GetGifSaveOptions());
  EXPECT_FALSE(OptionsOE.GIFInterlaced);
  EXPECT_FALSE(OptionsOE.GIFOptimizeColorMap);
  // The globals are set back to true after Ok stored false. The next dialog must show true,
  // because the GIF boxes follow the live settings.
  OptionsOE.GIFInterlaced = true;
  OptionsOE.GIFOptimizeColorMap = true;
  bool Interlaced = false, Palette = false;
  WhenShown([&](TSaveOpForm& F) {
    EXPECT_EQ(F.windowTitle(), "GIF");
    Interlaced = F.CBEntrelacer2->isChecked();
    Palette = F.CBPalette->isChecked();
    F.BOk->click();
  });
  ASSERT_TRUE(GetGifSaveOptions());
  EXPECT_TRUE(Interlaced);
  EXPECT_TRUE(Palette);
  EXPECT_TRUE(OptionsOE.GIFInterlaced);

  bool Compressed = true;
  WhenShown([&](TSaveOpForm& F) {
    EXPECT_EQ(F.windowTitle(), "LMI");
    Compressed = F.CBCompressLMI->isChecked();
    F.CBCompressLMI->setChecked(true);
    F.BOk->click();
  });
  // The action was queued before this line but runs inside the Get call, so the box reflects
  // compression already set to 0.
  SetLayerCompression(0);
  ASSERT_TRUE(GetOwnFormatSaveOptions());
  EXPECT_FALSE(Compressed);
  EXPECT_TRUE(LayerCompression);
  WhenShown([](TSaveOpForm& F) {
    F.CBCompressLMI->setChecked(false);
    F.BOk->click();
  });
  ASSERT_TRUE(GetOwnFormatSaveOptions());
  EXPECT_FALSE(LayerCompression);
}

// The preset flag 77 is overwritten completely: it becomes TargaSaveRle or 0.
TEST_F(SaveOptionsTest, TargaRle) {
  for (const bool Rle : {true, false}) {
    TFreeBitmap Tga;
    Tga.SetIOFlag(77);
    WhenShown([&](TSaveOpForm& F) {
      EXPECT_EQ(F.windowTitle(), "Targa");
      F.CBTargaRLE->setChecked(Rle);
      F.BOk->click();
    });
    EXPECT_TRUE(GetTargaSaveOptions(Tga));
    EXPECT_EQ(Tga.IOFlag(), Rle ? TargaSaveRle : 0);
  }
}

// The TIFF list depends on the pixel format. pf1bit offers only CCITT FAX4, pf24bit adds JPEG, and
// pf8bit and pf32bit offer three items. The fourth case shows item 2 because the third case stored
// DEFLATE, which the 24-bit list also has. The third case shows 0 because the JPEG stored by the
// second case is missing from the 8-bit list.
TEST_F(SaveOptionsTest, TiffCompressionsFollowThePixelFormat) {
  struct TCase {
    TPixelFormat Format;
    QStringList Items;
    int Shown; // item 0, or the last choice where this list has it
    int Pick;
    int Flag;
  };
  const TCase Cases[] = {
      {pf1bit, {"CCITT FAX4"}, 0, 0, TiffCcittFax4},
      {pf24bit, {"LZW", "PACKBITS", "DEFLATE", "JPEG"}, 0, 3, TiffJpeg},
      {pf8bit, {"LZW", "PACKBITS", "DEFLATE"}, 0, 2, TiffDeflate},
      {pf24bit, {"LZW", "PACKBITS", "DEFLATE", "JPEG"}, 2, 0, TiffLzw},
      {pf32bit, {"LZW", "PACKBITS", "DEFLATE"}, 0, 1, TiffPackbits},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << int(C.Format) << " " << C.Pick);
    Host.Format = C.Format;
    TFreeBitmap Tif;
    QStringList Items;
    int Shown = -1;
    WhenShown([&](TSaveOpForm& F) {
      EXPECT_EQ(F.windowTitle(), "TIFF");
      for (int I = 0; I < F.CmbTiffList->count(); ++I) Items.append(F.CmbTiffList->itemText(I));
      Shown = F.CmbTiffList->currentIndex();
      F.CmbTiffList->setCurrentIndex(C.Pick);
      F.BOk->click();
    });
    EXPECT_TRUE(GetTiffSaveOptions(Tif));
    EXPECT_EQ(Items, C.Items);
    EXPECT_EQ(Shown, C.Shown);
    EXPECT_EQ(Tif.IOFlag(), C.Flag);
  }
  // Unticking Compression disables the list and writes "no compression".
  TFreeBitmap Tif;
  bool ListEnabled = true;
  WhenShown([&](TSaveOpForm& F) {
    // click() emits clicked, which setChecked does not, so this goes through the path a user takes
    // to turn the list off.
    F.CBCompressTiff->click();
    ListEnabled = F.CmbTiffList->isEnabled();
    F.BOk->click();
  });
  EXPECT_TRUE(GetTiffSaveOptions(Tif));
  EXPECT_FALSE(ListEnabled);
  EXPECT_EQ(Tif.IOFlag(), TiffNone);
  // The stored unticked box comes back with its list disabled.
  WhenShown([&](TSaveOpForm& F) {
    EXPECT_FALSE(F.CBCompressTiff->isChecked());
    ListEnabled = F.CmbTiffList->isEnabled();
  });
  // This dialog is cancelled, so false is returned; only the restored box state is checked.
  EXPECT_FALSE(GetTiffSaveOptions(Tif));
  EXPECT_FALSE(ListEnabled);
}

// The scratch file goes to the user's private folder: a link planted under
// its name there or in the shared temporary folder is never written
// through.
TEST_F(SaveOptionsTest, JpegPreviewShowsTheDecodedImageAndTheFileSize) {
  // With XDG_RUNTIME_DIR pointing at Temp, the private folder is Temp/lumaretique. A link named
  // after the scratch file is planted both there and in the shared temporary folder, each pointing
  // at a file holding "keep". The test checks that both targets are unchanged afterwards.
  QTemporaryDir Temp;
  ASSERT_TRUE(Temp.isValid());
  const QByteArray OldRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", Temp.path().toLocal8Bit());
  const QString Private = UserPrivateFolder();
  ASSERT_EQ(Private, Temp.path() + "/lumaretique");
  QTemporaryDir Elsewhere;
  QStringList Victims;
  for (const QString& Folder : {QDir::tempPath(), Private}) {
    const QString Victim = Elsewhere.filePath(QString::number(Victims.size()));
    QFile V(Victim);
    ASSERT_TRUE(V.open(QIODevice::WriteOnly));
    V.write("keep");
    V.close();
    QFile::remove(Folder + "/TestLumaretique.jpg");
    ASSERT_TRUE(QFile::link(Victim, Folder + "/TestLumaretique.jpg"));
    Victims << Victim;
  }
  auto View = MakeView(false);
  TBitmap Original;
  Original.Assign(View->Image().Layers()[0].Bitmap());

  // The reference: the same pixels through the same coder at quality 75.
  const QString RefPath = QDir(Temp.path()).filePath("reference.jpg");
  // Saving and reloading through TJPEGImage at quality 75 gives both the expected file size and
  // the decoded pixels the preview must show exactly.
  TJPEGImage Ref;
  Ref.Assign(Original);
  Ref.CompressionQuality = 75;
  Ref.SaveToFile(RefPath);
  const int64_t RefSize = QFileInfo(RefPath).size();
  Ref.LoadFromFile(RefPath);
  QFile::remove(RefPath);

  QString Status;
  bool PaintingOff = false;
  int Passes = 0;
  WhenShown([&](TSaveOpForm& F) {
    F.TBN->SetPosition(75);
    F.RBStandard->setChecked(true);
    F.BApercu->click();
    Status = F.LblStatut->text();
    // These are read inside the action because hiding the dialog gives the layers back to the
    // window.
    PaintingOff = View->DisableLayersPainting;
    Passes = ProgressPasses;
    EXPECT_IMAGES_MATCH(View->Image().Bitmap(), Ref.Bitmap(), 0);
    EXPECT_FALSE(Original.QImageView() == View->Image().Bitmap().QImageView());
  });
  TMyJpegImage Jpeg;
  EXPECT_FALSE(GetJpegSaveOptions(&Jpeg));
  qputenv("XDG_RUNTIME_DIR", OldRuntime);
  EXPECT_EQ(Status, "Taille du fichier : " + FormatByteSize(RefSize, false));
  EXPECT_TRUE(PaintingOff);
  EXPECT_EQ(Passes, 1);
  // QDir::System widens the listing beyond regular files, so a leftover link would also be caught.
  EXPECT_TRUE(QDir(Private).entryList(QDir::Files | QDir::System).isEmpty()); // the scratch file is gone
  for (const QString& Victim : Victims) {
    QFile V(Victim);
    ASSERT_TRUE(V.open(QIODevice::ReadOnly));
    EXPECT_EQ(V.readAll(), "keep") << Victim.toStdString();
  }
  // Removes the link planted in the shared temporary folder.
  QFile::remove(QDir::tempPath() + "/TestLumaretique.jpg");
  // Hiding the dialog gives the layers back to the window.
  EXPECT_FALSE(View->DisableLayersPainting);
}

// There are three cases. In "blocked", a directory sits at the scratch file's name inside an
// existing private folder, so the message names the full path. In "missing", the runtime variable
// points at a plain file and TMPDIR does not exist. In "linked", the runtime variable is unset and
// the private folder's name is a link. In the last two the scratch name stands bare, and a second
// line after '\r' names the folder that was refused.
TEST_F(SaveOptionsTest, JpegPreviewFailureCleansUpAndReports) {
  QTemporaryDir Temp;
  ASSERT_TRUE(Temp.isValid());
  // A folder where the scratch file should go cannot be written over; with
  // no private folder at all (no runtime folder and a missing temporary
  // folder, or a link planted under the private folder's name in the
  // temporary folder) the file must not go elsewhere, and the message says
  // why, naming the folder that could not serve.
  const QString Blocked = Temp.filePath("blocked/lumaretique");
  // mkpath puts a directory where the scratch file would go, so saving the image there must fail.
  ASSERT_TRUE(QDir().mkpath(Blocked + "/TestLumaretique.jpg"));
  // Owner-only permissions on both levels let the "blocked" case get past the folder check, as its
  // message naming Blocked shows, and fail only at the save.
  for (const QString& Folder : {Blocked, Temp.filePath("blocked")})
    ASSERT_TRUE(QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QFile NotAFolder(Temp.filePath("file"));
  ASSERT_TRUE(NotAFolder.open(QIODevice::WriteOnly));
  NotAFolder.close();
  const QString Planted = Temp.filePath("linked/lumaretique-") + QString::number(getuid());
  ASSERT_TRUE(QDir().mkpath(Temp.filePath("linked")));
  ASSERT_TRUE(QFile::link(Temp.filePath("blocked"), Planted));
  const QString Scratch = QStringLiteral("TestLumaretique.jpg");
  const QString NoFolder = QString::fromUtf8("Aucun dossier privé pour les fichiers de travail : \"%1\" n'est pas un "
                                             "dossier réservé à l'utilisateur et n'a pu le devenir.");
  const QString Failed = QStringLiteral("Impossible d'enregistrer l'image dans le fichier \"%1\" !");
  struct TCase {
    const char* Name;
    QString Runtime; // unset when empty
    QString Tmp;
    QString Message;
  };
  const TCase Cases[] = {
      {"blocked", Temp.filePath("blocked"), Temp.filePath("blocked"), Failed.arg(Blocked + "/" + Scratch)},
      {"missing", Temp.filePath("file"), Temp.filePath("missing"),
       Failed.arg(Scratch) + '\r' + NoFolder.arg(Temp.filePath("missing/lumaretique-") + QString::number(getuid()))},
      {"linked", QString(), Temp.filePath("linked"), Failed.arg(Scratch) + '\r' + NoFolder.arg(Planted)},
  };
  const QByteArray OldRuntime = qgetenv("XDG_RUNTIME_DIR"), OldTemp = qgetenv("TMPDIR");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Runtime.isEmpty())
      qunsetenv("XDG_RUNTIME_DIR");
    else
      qputenv("XDG_RUNTIME_DIR", C.Runtime.toLocal8Bit());
    qputenv("TMPDIR", C.Tmp.toLocal8Bit());
    auto View = MakeView(false);
    std::vector<TMsgDlgRequest> Messages;
    // Each message box is recorded and answered Ok instead of being shown.
    TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
      Messages.push_back(R);
      return TMsgDlgAnswer{mrOk, {}};
    });
    Qt::CursorShape Cursor = Qt::BusyCursor;
    WhenShown([&](TSaveOpForm& F) {
      // Called directly, the preview throws. Through the button, the same failure becomes one
      // error message, and the status label stays empty.
      EXPECT_ANY_THROW(F.BApercuClick());
      // BitmapCursor marks "no override cursor". The expected ArrowCursor shows the busy cursor
      // was popped even though the preview threw.
      Cursor = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::BitmapCursor;
      EXPECT_EQ(ProgressPasses, 1);
      F.BApercu->click(); // through the button: the user is told
      EXPECT_TRUE(F.LblStatut->text().isEmpty());
    });
    TMyJpegImage Jpeg;
    EXPECT_FALSE(GetJpegSaveOptions(&Jpeg));
    qputenv("XDG_RUNTIME_DIR", OldRuntime);
    qputenv("TMPDIR", OldTemp);
    EXPECT_EQ(Cursor, Qt::ArrowCursor); // the dialog's: the hourglass is gone
    // Exactly one message, so the direct call reported nothing and only the button click did.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Kind, mdkError);
    EXPECT_EQ(Messages[0].Msg.toStdString(), C.Message.toStdString());
    EXPECT_FALSE(View->DisableLayersPainting);
  }
  // A failed case must not fall back to writing the scratch file in the current directory.
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("TestLumaretique.jpg")));
  EXPECT_TRUE(QFileInfo(Blocked + "/TestLumaretique.jpg").isDir());
}

// Forms built directly, not through SaveOpForm, take their captions and the EXIF tick at
// construction.
TEST_F(SaveOptionsTest, LanguageModuleRecaptions) {
  {
    TSaveOpForm F;
    // The item its caption calls the default, without a language module too.
    EXPECT_EQ(F.RBFiltres->ItemIndex(), 1);
    EXPECT_EQ(F.RBFiltres->Items()[1], "Différence (défaut)");
    EXPECT_EQ(F.CBExif->text(), "Conserver les informations EXIF/IPTC");
    EXPECT_EQ(F.LblN->text(), "Compression : 90");
    EXPECT_EQ(F.CBExif->isChecked(), PreserveExif);
  }
  ASSERT_TRUE(SetTranslation(TrId::GetTrLblFilterType, "Filtering"));
  ASSERT_TRUE(SetTranslation(TrId::GetTrLblSub, "Sub"));
  ASSERT_TRUE(SetTranslation(TrId::GetTrLblPreserveExif, "Keep EXIF/IPTC"));
  ASSERT_TRUE(SetTranslation(TrId::GetTrFmtCompress, "Quality: %d"));
  ASSERT_TRUE(SetTranslation(TrId::GetDlgCancel, "Cancel"));
  SetTranslationLoaded(true);
  PreserveExif = false;
  TSaveOpForm F;
  EXPECT_EQ(F.RBFiltres->ItemIndex(), 1);
  // The group title is padded with one space on each side of the translated text.
  EXPECT_EQ(F.RBFiltres->title(), " Filtering ");
  EXPECT_EQ(F.RBFiltres->Items()[1], "Sub");
  EXPECT_EQ(F.RBFiltres->Items()[2], "Haut"); // left empty by the module: the form's text stays
  EXPECT_EQ(F.CBExif->text(), "Keep EXIF/IPTC");
  EXPECT_EQ(F.BAnnuler->text(), "Cancel");
  // The "%d" in the translated format receives the default quality 90.
  EXPECT_EQ(F.LblN->text(), "Quality: 90");
  EXPECT_FALSE(F.CBExif->isChecked());
}
