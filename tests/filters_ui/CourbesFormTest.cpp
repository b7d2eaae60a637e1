// The tone-curve dialog in a real main window: a curve point dragged with
// the mouse previews and applies the curve's table, the vertex rules, the
// curve files, and Ok with no curve in use.
#include "FilterDialogFixture.h"

#include "../support/Pixels.h"
#include "../support/WaitFor.h"
#include "../support/WindowClick.h"
#include "document/ui/MyImage.h"
#include "files/ui/BmpOE2.h"
#include "filters/ui/CourbesForm.h"
#include "filters/ui/CurveStroke.h"
#include "platform/PixelMemory.h"
#include "platform/SafeFile.h"
#include "raster/DataFileError.h"
#include "ui/MsgDlg.h"
#include "../support/SpecialFiles.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

namespace {

class CourbesFormTest : public FilterDialogFixture {
protected:
  void SetUp() override {
    FilterDialogFixture::SetUp();
    D = Open<TCourbesForm>("MenuReglageCourbes");
    ASSERT_TRUE(D);
  }
  // A curve point to the overlay's client point.
  QPoint At(int X, int Y) const {
    const TPoint P = D->Path->BmpToClient(TPoint{X, Y});
    return {P.X, P.Y};
  }
  void Drag(TPoint From, TPoint To) {
    QTest::mousePress(D->Path, Qt::LeftButton, {}, At(From.X, From.Y));
    QTest::mouseMove(D->Path, At((From.X + To.X) / 2, (From.Y + To.Y) / 2));
    QTest::mouseMove(D->Path, At(To.X, To.Y));
    QTest::mouseRelease(D->Path, Qt::LeftButton, {}, At(To.X, To.Y));
  }
  void ClickOn(TPoint P) { QTest::mouseClick(D->Path, Qt::LeftButton, {}, At(P.X, P.Y)); }
  std::vector<TPoint> Anchors() const {
    std::vector<TPoint> R;
    for (const TPathVertexData& V : D->Curves().List(D->ActiveCouche()).Vertices) R.push_back(V.PP);
    return R;
  }
  // The original layer through the tables of the dialog's curves, built
  // straight from them.
  std::unique_ptr<TBitmap> ThroughCurves() const {
    const TCurveSet& S = D->Curves();
    TCurveLUT T[CurveChannelCount];
    for (int C = 0; C < CurveChannelCount; ++C)
      T[C] = S.List(C).InUse ? CurveLUT(S.List(C).Vertices, S.BezierMode) : IdentityCurveLUT();
    CombineCurveLUTs(T[ccComposite], T[ccRed], T[ccGreen], T[ccBlue]);
    return Expected([&](TBitmap& B, const TRect& R) { ApplyCurveLUTs(B, T[ccRed], T[ccGreen], T[ccBlue], R); });
  }
  TCourbesForm* D = nullptr;
};

} // namespace

TEST_F(CourbesFormTest, DraggedPointPreviewsAndOkAppliesTheCurveTable) {
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Courbes"));
  D->CBRealTime->setChecked(true);
  Drag({128, 127}, {128, 95});
  EXPECT_EQ(Anchors(), (std::vector<TPoint>{{0, 255}, {128, 95}, {255, 0}}));
  ASSERT_TRUE(D->Curves().ListRGB.InUse);
  EXPECT_EQ(CurveLUT(D->Curves().ListRGB.Vertices, true)[128], 160);
  // The preview shows on the layer at once.
  EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), Original, 0));
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *ThroughCurves());
  // A red curve on top, then Ok: the tables merged and applied.
  D->CmbCouche->setCurrentIndex(ccRed);
  Drag({128, 127}, {128, 160});
  // Back on the composite curve, the red one is drawn in the graph.
  D->CmbCouche->setCurrentIndex(ccComposite);
  EXPECT_EQ(Px(D->ImgDraw->Bitmap(), 128, 160), Rgb(128, 0, 0));
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  const auto Once = ThroughCurves();
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Once);
  EXPECT_EQ(UndoSteps(), 1);
  // Edit > Repeat: the same curves once more, as a step of their own.
  emit Form->MenuNamed("MenuEdition")->aboutToShow();
  QAction* Repeat = Form->MenuItem("MenuEditionRepeter");
  ASSERT_TRUE(Repeat && Repeat->isEnabled());
  Repeat->trigger();
  EXPECT_EQ(UndoSteps(), 2);
  TBitmap Twice;
  Twice.Assign(*Once);
  ApplyCurveLUTs(Twice, CurveLUTs[ccRed], CurveLUTs[ccGreen], CurveLUTs[ccBlue], {0, 0, Twice.Width(), Twice.Height()});
  EXPECT_FALSE(ImagesMatch(Twice, *Once, 0));
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Twice);
}

// Closing the channel list, by a choice or not, hands the focus to the
// curve image, where the arrow keys move the current vertex.
TEST_F(CourbesFormTest, ClosingTheChannelListFocusesTheCurveImage) {
  // The list opened from the keyboard, as a person would, in the active dialog.
  const auto FocusList = [this] {
    if (!D->isActiveWindow()) D->activateWindow();
    ASSERT_TRUE(WaitUntil([this] { return D->isActiveWindow(); }));
    D->CmbCouche->setFocus();
    ASSERT_TRUE(D->CmbCouche->hasFocus());
    QTest::keyClick(D->CmbCouche, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([this] { return D->CmbCouche->view()->isVisible(); }));
  };
  FocusList();
  QTest::keyClick(D->CmbCouche->view(), Qt::Key_Down);
  QTest::keyClick(D->CmbCouche->view(), Qt::Key_Return);
  EXPECT_EQ(D->ActiveCouche(), ccRed);
  EXPECT_TRUE(WaitUntil([this] { return D->ImgDraw->hasFocus(); }));
  // Closed without a choice: the same.
  FocusList();
  QTest::keyClick(D->CmbCouche->view(), Qt::Key_Escape);
  EXPECT_EQ(D->ActiveCouche(), ccRed);
  EXPECT_TRUE(WaitUntil([this] { return D->ImgDraw->hasFocus(); }));
}

TEST_F(CourbesFormTest, EditsFollowTheVertexRules) {
  QTest::mouseClick(D->Buttons.SBLine, Qt::LeftButton);
  // Four insertions far enough apart make 7 vertices; an eighth is refused,
  // and the edit mode comes back.
  for (const int X : {40, 80, 180, 220}) {
    QTest::mouseClick(D->Buttons.SBAdd, Qt::LeftButton);
    ClickOn({X, 255 - X});
  }
  ASSERT_EQ(Anchors().size(), 7u);
  QTest::mouseClick(D->Buttons.SBAdd, Qt::LeftButton);
  ClickOn({155, 100});
  EXPECT_EQ(Anchors().size(), 7u);
  EXPECT_TRUE(D->Buttons.SBMove->isChecked());
  // The ends cannot be deleted; an inner vertex can.
  QTest::mouseClick(D->Buttons.SBDel, Qt::LeftButton);
  ClickOn({255, 0});
  EXPECT_EQ(Anchors().size(), 7u);
  QTest::mouseClick(D->Buttons.SBDel, Qt::LeftButton);
  ClickOn({80, 175});
  EXPECT_EQ(Anchors().size(), 6u);
  // A dragged anchor stops 12 levels before its neighbour.
  QTest::mouseClick(D->Buttons.SBMove, Qt::LeftButton);
  Drag({128, 127}, {250, 127});
  EXPECT_EQ(Anchors()[2], (TPoint{168, 127}));
}

TEST_F(CourbesFormTest, CurveFilesRoundTripAndABadFileChangesNothing) {
  QStringList Reports;
  const TFileErrorHandler Old = SetFileErrorHandler([&](const QString& M) { Reports << M; });
  D->CmbCouche->setCurrentIndex(ccGreen);
  Drag({128, 127}, {100, 60});
  QTest::mouseClick(D->Buttons.SBLine, Qt::LeftButton);
  const TCurveSet Edited = D->Curves();
  const QString Name = QDir(Dir.path()).filePath(QStringLiteral("contraste.lmc"));
  ASSERT_TRUE(D->SaveCurvesFile(Name));
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Courbes - contraste"));
  Click(D->BReset);
  for (const TCurveChannel* C : {&D->Curves().ListRGB, &D->Curves().ListR, &D->Curves().ListG, &D->Curves().ListB})
    EXPECT_EQ(*C, (TCurveChannel{false, DefaultCurve()}));
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Courbes"));
  ASSERT_TRUE(D->LoadCurvesFile(Name));
  EXPECT_EQ(D->Curves(), Edited);
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Courbes - contraste"));
  Drag({0, 255}, {0, 240});
  EXPECT_EQ(D->windowTitle(), QStringLiteral("Courbes - contraste(*)"));
  // A file cut short: reported with its name, the curves as they were.
  const TCurveSet Before = D->Curves();
  QFile F(Name);
  ASSERT_TRUE(F.open(QIODevice::ReadWrite));
  ASSERT_TRUE(F.resize(150));
  F.close();
  EXPECT_FALSE(D->LoadCurvesFile(Name));
  EXPECT_EQ(D->Curves(), Before);
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0], QStringLiteral("Erreur de lecture du flux\n") + Name);
  SetFileErrorHandler(Old);
}

// A curve file the dialog's buttons cannot write or read says why in the
// interface's language, naming the file as a data file, never a picture;
// the dialog keeps its curves and its title.
TEST_F(CourbesFormTest, CurveFilesThatCannotBeWrittenOrReadSayWhy) {
  QStringList Reports;
  const TFileErrorHandler Old = SetFileErrorHandler([&](const QString& M) { Reports << M; });
  const QString Pipe = QDir(Dir.path()).filePath(QStringLiteral("tube.lmc"));
  MakePipe(Pipe);
  const QString NotRegular = QString::fromUtf8("Ce n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier ");
  const QString Missing = QString::fromUtf8("Le fichier ou le dossier n'existe pas.");
  const struct {
    QToolButton* Button;
    QString File;
    QString Message;
    bool DiskFull;
  } Cases[] = {
      {D->Buttons.SBSave, Dir.path() + "/absent/doux.lmc",
       QString::fromUtf8("Impossible d'enregistrer le fichier \"%1/absent/doux.lmc\" !\r").arg(Dir.path()) + Missing, false},
      {D->Buttons.SBSave, Dir.path() + "/plein.lmc",
       QString::fromUtf8("Impossible d'enregistrer le fichier \"%1/plein.lmc\" !\rLe disque est plein.").arg(Dir.path()),
       true},
      {D->Buttons.SBSave, Pipe,
       QString::fromUtf8("Impossible d'enregistrer le fichier \"%1\" !\r").arg(Pipe) + NotRegular +
           QString::fromUtf8("n'est jamais remplacé par un enregistrement."),
       false},
      {D->Buttons.SBOpen, Pipe,
       QString::fromUtf8("Impossible de lire le fichier \"%1\" !\r").arg(Pipe) + NotRegular +
           QString::fromUtf8("ne se lit pas comme un fichier de données."),
       false},
      {D->Buttons.SBOpen, Dir.path() + "/absent.lmc",
       QString::fromUtf8("Impossible de lire le fichier \"%1/absent.lmc\" !\r").arg(Dir.path()) + Missing, false},
  };
  Drag({128, 127}, {100, 60});
  const TCurveSet Edited = D->Curves();
  const QString Title = D->windowTitle();
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.File.toStdString());
    Reports.clear();
    SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Case.File}; });
    SetSafeFileWriteLimit(Case.DiskFull ? 10 : -1);
    QTest::mouseClick(Case.Button, Qt::LeftButton);
    SetSafeFileWriteLimit(-1);
    EXPECT_EQ(Reports, QStringList{Case.Message});
    EXPECT_EQ(D->Curves(), Edited);
    EXPECT_EQ(D->windowTitle(), Title);
  }
  SetFileDialogProvider(nullptr);
  EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/plein.lmc"));
  SetFileErrorHandler(Old);
}

TEST_F(CourbesFormTest, OkWithNoCurveInUseChangesNothingAndLeavesNoUndoStep) {
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Original);
  EXPECT_EQ(UndoSteps(), 0);
  emit Form->MenuNamed("MenuEdition")->aboutToShow();
  EXPECT_FALSE(Form->MenuItem("MenuEditionRepeter")->isEnabled());
  // What the form frees as it goes: every list, vertices and flag.
  D->FreeCurveLists();
  for (const TCurveChannel* C : {&D->Curves().ListRGB, &D->Curves().ListR, &D->Curves().ListG, &D->Curves().ListB})
    EXPECT_EQ(*C, TCurveChannel{});
}

// "Réinitialiser" with memory short for its graph: reported once, the
// curves stay as they were and shown to edit, and Ok applies them.
TEST_F(CourbesFormTest, AResetShortOfMemoryLeavesTheCurvesToEditAndApply) {
  Drag({128, 127}, {128, 95});
  const TCurveSet Before = D->Curves();
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  // Short from the button's release, which runs the reset, until it ends.
  const auto [Window, At] = WindowPoint(D->BReset, QPoint(-1, -1));
  ASSERT_TRUE(Window);
  QTest::mousePress(Window, Qt::LeftButton, {}, At);
  QCoreApplication::processEvents();
  {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler QtFrames;
#endif
    const TPixelAllocLimit Short(0);
    QTest::mouseRelease(Window, Qt::LeftButton, {}, At);
  }
  EXPECT_EQ(Reports, 1);
  EXPECT_TRUE(D->Curves() == Before);
  ASSERT_TRUE(D->Path->isVisible());
  Drag({128, 95}, {128, 80});
  EXPECT_EQ(Anchors(), (std::vector<TPoint>{{0, 255}, {128, 80}, {255, 0}}));
  Click(D->BOk);
  EXPECT_FALSE(D->isVisible());
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *ThroughCurves());
  EXPECT_EQ(UndoSteps(), 1);
}

// The file buttons show their glyphs and open the file dialogs in the
// program's data folder, with the curve files' type.
TEST_F(CourbesFormTest, FileButtonsStartInTheDataFolder) {
  for (const QToolButton* B : {D->Buttons.SBMove, D->Buttons.SBAdd, D->Buttons.SBDel, D->Buttons.SBBezier,
                               D->Buttons.SBLine, D->Buttons.SBReset, D->Buttons.SBOpen, D->Buttons.SBSave}) {
    EXPECT_FALSE(B->icon().isNull()) << B->toolTip().toStdString();
    EXPECT_TRUE(B->text().isEmpty()) << B->toolTip().toStdString();
  }
  const QString Name = QDir(Dir.path()).filePath(QStringLiteral("doux.lmc"));
  std::vector<TFileDialogState> Asked;
  SetFileDialogProvider([&](TFileDialogState& S) {
    Asked.push_back(S);
    return QStringList{Name};
  });
  QTest::mouseClick(D->Buttons.SBSave, Qt::LeftButton);
  SetFileDialogProvider(nullptr);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_TRUE(Asked[0].Save);
  EXPECT_EQ(QDir(Asked[0].Directory), QDir(Form->DataFolders().DataDir));
  EXPECT_TRUE(Asked[0].Filters.join(';').contains(QStringLiteral("Courbes (*.lmc)")));
  EXPECT_TRUE(QFile::exists(Name));
}
