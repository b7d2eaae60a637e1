#include "MainFormFixture.h"

#include "document/Undo.h"
#include "platform/PixelMemory.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <tuple>

namespace {

class MainFormCompanionsTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    ASSERT_TRUE(QDir(Dir.path()).mkpath("Plugins"));
    qputenv("LUMA_COMPANION_LOG", Path("companion.log").toLocal8Bit());
  }
  void TearDown() override {
    qunsetenv("LUMA_COMPANION_LOG");
    qunsetenv("LUMA_COMPANION_MODE");
    MainFormFixture::TearDown();
  }
  // The stand-in installed under a companion's name, doing Mode.
  void Install(const char* Name, const char* Mode) {
    ASSERT_TRUE(QFile::link(LUMA_TEST_COMPANION, Path(QString("Plugins/") + Name)));
    qputenv("LUMA_COMPANION_MODE", Mode);
  }
  QStringList LogLines() {
    QFile Log(Path("companion.log"));
    if (!Log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(Log.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // The frame given back once the companion ended.
  static bool FrameBack(TMainForm& Form) { return Form.menuBar()->isEnabled(); }
  // A new window of a 12 x 9 background, random from Seed (0: white).
  static void NewPicture(TMainForm& Form, int Seed) {
    TMyImageLayered Doc;
    Doc.AddBackground(12, 9, clWhite, "#0");
    if (Seed) FillRandom(Doc.Layers()[0].Bitmap(), Seed);
    Form.NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  }
  // Filtre > "LumaBridge...", once the menu has shown it.
  static void RunBridge(TMainForm& Form) {
    emit Form.MenuNamed("MenuFiltre")->aboutToShow();
    QAction* Bridge = Form.MenuItem("MenuLumaBridge");
    ASSERT_TRUE(Bridge->isEnabled());
    Bridge->trigger();
  }
};

TEST_F(MainFormCompanionsTest, TheBridgeTakesTheLayerAndGivesItBackInOneUndoStep) {
  Install("LumaBridge32.exe", "invert");
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  NewPicture(*Form, 5);
  const PBitmap Before = Copy(Form->LeBitmap());

  RunBridge(*Form);
  EXPECT_FALSE(FrameBack(*Form)); // the window waits for the program
  // Put away while the program works, the window comes back when it ends.
  Form->showMinimized();
  ASSERT_TRUE(Form->isMinimized());
  ASSERT_TRUE(WaitUntil([&] { return FrameBack(*Form) && Form->ListeUndo().Count() > 0; }));
  // The window system tells the window of its new state from the loop.
  EXPECT_TRUE(WaitUntil([&] { return !Form->isMinimized(); }));
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return Form->isActiveWindow(); }));

  const QStringList Log = LogLines();
  ASSERT_EQ(Log.size(), 2);
  EXPECT_TRUE(Log[0].startsWith("-hwnd=")) << Log[0].toStdString();
  EXPECT_TRUE(Log[0].endsWith(" -lng=FR -ini=" + State.MainIniFile)) << Log[0].toStdString();
  EXPECT_EQ(Log[1].split(' ').size(), 7) << Log[1].toStdString(); // "colours" and the two colours' bytes
  const TRGB P = Px(*Before, 7, 4);
  EXPECT_EQ(Px(Form->LeBitmap(), 7, 4), Rgb(255 - P.Red, 255 - P.Green, 255 - P.Blue));
  Form->Undo();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
}

TEST_F(MainFormCompanionsTest, ScannedImagesOpenInTheirOwnWindowAndCircleTextBecomesALayer) {
  Install("LMTwain32.exe", "image");
  TIniFile(Path("Plugins/LMCircleText32.lng")).WriteString("FR", "Caption", "Cercle");
  ASSERT_TRUE(QFile::link(LUMA_TEST_COMPANION, Path("Plugins/LMCircleText32.exe")));
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();

  Form->MenuItem("MenuTwainNumeriser")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return FrameBack(*Form) && Form->UneImage(); }));
  EXPECT_TRUE(LogLines().value(0).startsWith("-gui -hwnd="));
  EXPECT_EQ(Form->LeFond().Width(), 4);
  EXPECT_EQ(Form->NomFichier(), "scan.png");
  EXPECT_EQ(Form->Image().ResolutionX, 300);

  qputenv("LUMA_COMPANION_MODE", "layer");
  QAction* Circle = nullptr;
  for (QAction* A : Form->MenuNamed("MenuCalqueNouveau")->actions())
    if (A->text() == "Cercle...") Circle = A;
  ASSERT_NE(Circle, nullptr);
  EXPECT_TRUE(Form->MenuItem("MenuSepPluginCalqueNew")->isVisible());
  Circle->trigger();
  ASSERT_TRUE(WaitUntil([&] { return FrameBack(*Form) && Form->Image().Layers().Count() == 2; }));
  EXPECT_EQ(Form->Image().CurrentLayer()->Caption, "Courbe");
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Nouveau > Calque");
  EXPECT_EQ(Form->LeBitmap().Width(), 3);
  EXPECT_TRUE(Form->HasAlpha());
  EXPECT_EQ(LogLines().value(1), "-hwnd=" + LogLines().value(0).section("-hwnd=", 1).section(' ', 0, 0) + " -lng=FR");
}

// A block whose alpha does not match the layer's transparency changes no
// pixel, with or without a mask, and leaves its undo step.
TEST_F(MainFormCompanionsTest, ABlockOfTheWrongAlphaChangesNothing) {
  Install("LumaBridge32.exe", "flip");
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(12, 9, clWhite, "#0");
  FillRandom(Doc.Layers()[0].Bitmap(), 6);
  TBitmap Colours(6, 5), Mask(6, 5);
  FillRandom(Colours, 7);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 6; ++X) SetPx(Mask, X, Y, Grey(90));
  Doc.AddLayer(&Colours, &Mask, {2, 2}, 100, "Calque");
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  for (const int Layer : {0, 1}) {
    Form->Image().SetLayerIndex(Layer);
    ASSERT_EQ(Form->HasAlpha(), Layer == 1);
    const PBitmap Before = Copy(Form->LeBitmap());
    const PBitmap MaskBefore = Copy(Form->LeMasque());
    const int Steps = Form->ListeUndo().Count();
    RunBridge(*Form);
    ASSERT_TRUE(WaitUntil([&] { return FrameBack(*Form) && Form->ListeUndo().Count() > Steps; })) << Layer;
    EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "LumaBridge");
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
    EXPECT_IMAGES_MATCH(Form->LeMasque(), *MaskBefore);
  }
}

// Filtre > "LumaBridge..." while memory is short: for the layer handed to
// the program, or for the layer it sends back. The failure is said, the
// picture and its history stay, and the program, answered at once, ends
// and gives the window back without waiting out its time (a minute).
TEST_F(MainFormCompanionsTest, ALayerShortOfMemoryEitherWayIsAnsweredAndChangesNothing) {
  Install("LumaBridge32.exe", "invert");
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  NewPicture(*Form, 5);
  const PBitmap Before = Copy(Form->LeBitmap());
  const int Steps = Form->ListeUndo().Count();
  const struct {
    const char* Way;
    int Granted; // the pixel blocks granted before the shortage
  } Cases[] = {{"handed over", 1}, {"sent back", 2}};
  for (const auto& [Way, Granted] : Cases) {
    SCOPED_TRACE(Way);
    Messages.Shown.clear();
    ClickMenuPath(*Form, {"MenuFiltre", "MenuLumaBridge"});
    ASSERT_FALSE(FrameBack(*Form));
    {
      // Short until the failure is said.
      const TPixelAllocLimit Short(1, Granted);
      ASSERT_TRUE(WaitUntil([&] { return !Messages.Shown.isEmpty() || FrameBack(*Form); }));
    }
    EXPECT_TRUE(WaitUntil([&] { return FrameBack(*Form); }, std::chrono::seconds(20)));
    ASSERT_TRUE(WaitUntil([&] { return FrameBack(*Form); }));
    // (What the shortage met before it was lifted may be said after.)
    EXPECT_EQ(Messages.Shown.value(0).toStdString(), "Mémoire insuffisante pour créer l'image (324 octets nécessaires).");
    EXPECT_EQ(Form->ListeUndo().Count(), Steps);
    EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Before);
  }
  // The second way: the program had taken the layer.
  EXPECT_EQ(LogLines().filter("colours").size(), 1);
}

TEST_F(MainFormCompanionsTest, AProgramThatEndsWithoutItsNoticeGivesTheWindowBack) {
  Install("LumaBridge32.exe", "silent");
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const auto Form = Start();
  NewPicture(*Form, 0);
  RunBridge(*Form);
  ASSERT_TRUE(WaitUntil([&] { return FrameBack(*Form) && !LogLines().isEmpty(); }));
  EXPECT_EQ(Form->ListeUndo().Count(), 0);
}

// Help > "A propos du module" names each companion found and says what it
// is for, with the web site on a line of its own.
TEST_F(MainFormCompanionsTest, EachCompanionHasItsAboutText) {
  Install("LumaBridge32.exe", "silent");
  ASSERT_TRUE(QFile::link(LUMA_TEST_COMPANION, Path("Plugins/LMTwain32.exe")));
  TIniFile(Path("Plugins/LMCircleText32.lng")).WriteString("FR", "Caption", "Cercle");
  ASSERT_TRUE(QFile::link(LUMA_TEST_COMPANION, Path("Plugins/LMCircleText32.exe")));
  QStringList Shown;
  TScopedMsgDlgAnswers Answers([&Shown](const TMsgDlgRequest& R) {
    Shown << R.Msg << R.Title;
    return TMsgDlgAnswer{mrOk, {}};
  });
  const auto Form = Start();
  const std::tuple<int, const char*, const char*> Cases[] = {
      {1, "LumaBridge", "To run 32-bit plugins (8BF and LML)."},
      {2, "Numériser une image", "To support 32-bit Twain sources."},
      {5, "Cercle", "To generate a circular text."},
  };
  for (const auto& [Tag, Caption, Purpose] : Cases) {
    QAction* About = nullptr;
    for (QAction* A : Form->MenuNamed("MenuPluginAPropos")->actions())
      if (A->property("Tag").toInt() == Tag) About = A;
    ASSERT_NE(About, nullptr) << Tag;
    EXPECT_EQ(About->text(), QString::fromUtf8(Caption));
    Shown.clear();
    About->trigger();
    ASSERT_EQ(Shown.size(), 2) << Tag;
    const QStringList Lines = Shown[0].split('\r');
    ASSERT_EQ(Lines.size(), 2) << Shown[0].toStdString();
    EXPECT_EQ(Lines[0], Purpose);
    EXPECT_TRUE(Lines[1].startsWith("https://")) << Lines[1].toStdString();
    EXPECT_EQ(Shown[1], "A propos du module");
  }
}

TEST_F(MainFormCompanionsTest, MissingCompanionsLeaveTheirCommandsOut) {
  const auto Form = Start();
  emit Form->MenuNamed("MenuFiltre")->aboutToShow();
  EXPECT_FALSE(Form->MenuItem("MenuLumaBridge")->isVisible());
  EXPECT_FALSE(Form->MenuItem("SepLumaBridge")->isVisible());
}

} // namespace
