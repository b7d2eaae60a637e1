// The Selection menu through its items on a real image window: shapes,
// centring, proportions, invert, the shape clipboard and selection files.
#include "MainFormFixture.h"

#include "document/MyImageLayered.h"
#include "document/ShapeManager.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "platform/SafeFile.h"
#include "raster/Polygon24.h"
#include "support/AllocFault.h"
#include "support/NoFileOverride.h"
#include "support/PipeWatchdog.h"
#include "support/Printers.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

class MainFormSelCommandsTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    OpenThroughMenu(*Form, "photo.png", *Bands(200, 150));
    ASSERT_TRUE(Form->UneImage());
  }
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }
  void Trigger(const char* Name) { TriggerItem(*Form, Form->MenuItem(Name), Name); }
  TSelectionControl& Sel() { return *Form->Sel(); }
  // Clicks through the menu bar to the last item of Path, whose click is
  // handled with the Nth allocation failing and every later one until the
  // message; answers whether one failed.
  bool ClickShort(const QStringList& Path, int64_t N) {
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QMenu* Menu = OpenTopMenu(*Form, Path.first().toLatin1().constData());
    for (int I = 1; I + 1 < Path.size(); ++I) {
      QMenu* Sub = Form->MenuItem(Path[I])->menu();
      ClickThroughWindow(Menu, Menu->actionGeometry(Sub->menuAction()).center());
      EXPECT_TRUE(WaitUntil([Sub] { return Sub->isVisible(); })) << Path[I].toStdString();
      Menu = Sub;
    }
    QAction* Item = Form->MenuItem(Path.last());
    EXPECT_TRUE(Item->isEnabled()) << Path.last().toStdString();
    // The view's pending paints done first: the fault is the command's.
    QApplication::processEvents();
    bool Struck = false;
    {
      const TAllocFault Fault(N, TAllocFaultMode::Persistent);
      FailingClickThroughWindow(Menu, Menu->actionGeometry(Item).center());
      Struck = Fault.Struck();
    }
    EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
    return Struck;
  }
  // A polygon selection shown, as the lasso leaves it.
  void ShowPolygon() {
    Form->MasquerSelection();
    TShapeManager& Outline = Sel().ShapeManager();
    Outline.BeginPoints({20, 20});
    for (const TPoint P : {TPoint{190, 20}, TPoint{190, 120}, TPoint{100, 120}, TPoint{20, 80}}) Outline.AddPoint(P);
    Outline.EndPoints(1);
    Sel().SetShape(ssPolygon);
    Sel().SetBmpSelRect({20, 20, 191, 121});
    Form->AfficherSelection();
  }
  std::unique_ptr<TMainForm> Form;
};

} // namespace

TEST_F(MainFormSelCommandsTest, ShapeCentreProportionAndInvert) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Trigger("MenuSelTout");
  Sel().SetBmpSelRect({20, 20, 120, 70});
  // A visible selection takes the shape; the tool keeps its own.
  Trigger("MenuSelEllipse");
  EXPECT_EQ(Sel().Shape(), ssEllipse);
  EXPECT_EQ(Form->EnfantActif()->Image->SelShape(), ssRect);
  Form->MajMenuForme(Form->MenuNamed("MenuSelForme"), false);
  EXPECT_TRUE(Form->MenuItem("MenuSelEllipse")->isChecked());
  EXPECT_FALSE(Form->MenuItem("MenuSelEllipse")->isEnabled());

  // Across the 200 x 150 image, then across only.
  Trigger("MenuSelCentre1");
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{50, 50, 150, 100}));
  Sel().SetBmpSelRect({0, 10, 100, 60});
  Trigger("MenuSelCentre2");
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{50, 10, 150, 60}));

  // 16:9 on 100 x 50: the longer side stays, 100 / (16/9) = 56.25.
  Trigger("MenuSelAdapter4");
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{50, 10, 150, 66}));
  EXPECT_TRUE(Sel().AspectRatio);
  EXPECT_TRUE(Sel().Visible());
  Trigger("MenuSelAdapter0");
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{50, 10, 106, 66}));
  EXPECT_EQ(Sel().Shape(), ssEllipse);

  QTest::keyClick(Form.get(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(Sel().Invert());
  Trigger("MenuSelInverser");
  EXPECT_FALSE(Sel().Invert());
  EXPECT_TRUE(Messages.Shown.isEmpty());
}

TEST_F(MainFormSelCommandsTest, ModeDilaterDrawsTheShapeFromItsCentre) {
  const auto Checked = [this](const char* Name) {
    Form->RefreshMenuStates();
    return Form->MenuItem(Name)->isChecked();
  };
  EXPECT_TRUE(Checked("MenuSelMode1"));
  EXPECT_FALSE(Checked("MenuSelMode2"));
  // A drag from (60, 50) to (80, 60) in each mode.
  TMyImageLayeredView& View = *Form->EnfantActif()->Image;
  View.SetZoom(1);
  const auto Drag = [&View] {
    const TPoint A = View.BmpToClient(TPoint{60, 50}), B = View.BmpToClient(TPoint{80, 60});
    QWidget* Port = View.viewport();
    QTest::mousePress(Port, Qt::LeftButton, {}, QPoint(A.X, A.Y));
    QMouseEvent Move(QEvent::MouseMove, QPointF(B.X, B.Y), Port->mapToGlobal(QPointF(B.X, B.Y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Port, &Move);
    QTest::mouseRelease(Port, Qt::LeftButton, {}, QPoint(B.X, B.Y));
  };
  Drag();
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{60, 50, 80, 60}));
  Trigger("MenuSelMode2");
  EXPECT_TRUE(Checked("MenuSelMode2"));
  EXPECT_FALSE(Checked("MenuSelMode1"));
  Form->MasquerSelection();
  Drag();
  // Pixels 40 to 80 and 40 to 60: the press pixel is the middle one.
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{40, 40, 81, 61}));
  Trigger("MenuSelMode1");
  EXPECT_TRUE(Checked("MenuSelMode1"));
}

TEST_F(MainFormSelCommandsTest, OptionsRoundedCornersAndSmoothing) {
  Trigger("MenuSelTout");
  Trigger("MenuSelRoundRectDivisor3");
  EXPECT_EQ(RoundRectDivisor, 2);
  EXPECT_EQ(PolyRoundRectDivisor, 2);
  EXPECT_TRUE(Sel().Visible());
  Trigger("MenuSelRoundRectDivisor1");
  EXPECT_EQ(RoundRectDivisor, 4);

  Trigger("PopSelAucunLissage");
  EXPECT_EQ(Form->SelLissage, 0);
  EXPECT_TRUE(Form->MenuItem("MenuSelAucunLissage")->isChecked());
  EXPECT_FALSE(Form->MenuItem("MenuSelLisser")->isChecked());
  Trigger("MenuSelLisser");
  EXPECT_EQ(Form->SelLissage, 1);
  EXPECT_TRUE(Form->MenuItem("PopSelLisser")->isChecked());

  const bool Bounds = Sel().ShowBounds();
  Trigger("MenuSelReperes");
  EXPECT_NE(Sel().ShowBounds(), Bounds);
}

// Sélection > Forme's items on a polygon, short of memory at each
// allocation in turn: the shape changes with its points cleared, or the
// polygon stays whole with a message; never a new shape that keeps the
// polygon's points.
TEST_F(MainFormSelCommandsTest, AShapePickedShortOfMemoryDropsThePointsWithThePolygonOrNothing) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  for (const char* Item : {"MenuSelEllipse", "MenuSelRoundRect", "MenuSelLosange", "MenuSelTriangle1", "MenuSelRect"}) {
    const auto Shape = static_cast<TMyShape>(Form->MenuItem(Item)->property("Tag").toInt());
    for (int64_t N = 1;; ++N) {
      ASSERT_LT(N, 100) << Item << ": the shape never changes";
      SCOPED_TRACE(std::string(Item) + ", N=" + std::to_string(N));
      ShowPolygon();
      ASSERT_EQ(Sel().ShapeManager().PointsCount(), 5);
      Messages.Shown.clear();
      const bool Struck = ClickShort({"MenuSelection", "MenuSelForme", Item}, N);
      EXPECT_TRUE(Sel().Visible());
      if (Sel().Shape() == Shape) {
        EXPECT_EQ(Sel().ShapeManager().PointsCount(), 0);
        EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(u'|').toStdString();
        break;
      }
      EXPECT_TRUE(Struck);
      EXPECT_EQ(Sel().Shape(), ssPolygon);
      EXPECT_EQ(Sel().ShapeManager().PointsCount(), 5);
      EXPECT_EQ(Messages.Shown.size(), 1);
      if (HasFailure()) return;
    }
    // In the end whole, in the polygon's rectangle.
    EXPECT_EQ(Sel().BmpSelRect(), (TRect{20, 20, 191, 121}));
  }
}

// Sélection > Charger over a polygon, short of memory at each allocation in
// turn: the selection takes the file's shape whole, or stays the polygon it
// was, shown, with a message that says memory ran short (never the
// unreadable file's rectangle).
TEST_F(MainFormSelCommandsTest, ASelectionFileLoadedShortOfMemoryLeavesTheSelectionOrLoadsWhole) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  // Written as Enregistrer writes it (whose proposed names are numbered
  // for the whole run).
  const QString File = Path("zone.lms");
  ASSERT_TRUE(Sel().ShapeManager().SaveToFile(File, ssLosange, {4, 6, 64, 46}));
  SetFileDialogProvider([&](TFileDialogState&) { return QStringList{File}; });
  for (int64_t N = 1;; ++N) {
    ASSERT_LT(N, 200) << "the file never loads";
    SCOPED_TRACE(N);
    ShowPolygon();
    Messages.Shown.clear();
    // The file's shape in the polygon's rectangle.
    Messages.Answers = {mrYes};
    ClickShort({"MenuSelection", "MenuSelCharger"}, N);
    if (Sel().Shape() == ssLosange) {
      EXPECT_EQ(Sel().BmpSelRect(), (TRect{20, 20, 191, 121}));
      EXPECT_GT(N, 1) << "no failure met";
      break;
    }
    EXPECT_EQ(Sel().Shape(), ssPolygon);
    EXPECT_EQ(Sel().ShapeManager().PointsCount(), 5);
    EXPECT_TRUE(Sel().Visible());
    ASSERT_FALSE(Messages.Shown.isEmpty());
    EXPECT_TRUE(Messages.Shown.last().startsWith(QStringLiteral("Mémoire insuffisante")))
        << Messages.Shown.last().toStdString();
    if (HasFailure()) return;
  }
}

// Copy the shape, then paste it: at its place with the selection hidden;
// over the current rectangle when the user keeps it (Yes).
TEST_F(MainFormSelCommandsTest, ShapeClipboardPastesAtItsPlaceOrIntoTheCurrentRectangle) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Trigger("MenuSelTout");
  Trigger("MenuSelEllipse");
  Sel().SetBmpSelRect({10, 20, 60, 50});
  Trigger("MenuSelCopier");
  Form->ChangerForme(ssRect, false, 1);
  Sel().SetBmpSelRect({0, 0, 30, 30});
  Form->MasquerSelection();
  Trigger("MenuSelColler");
  EXPECT_TRUE(Messages.Shown.isEmpty());
  EXPECT_EQ(Sel().Shape(), ssEllipse);
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{10, 20, 60, 50}));

  Form->ChangerForme(ssRect, false, 1);
  Sel().SetBmpSelRect({0, 0, 30, 30});
  Messages.Answers = {mrYes};
  Trigger("MenuSelColler");
  ASSERT_EQ(Messages.Shown.size(), 1);
  EXPECT_EQ(Sel().Shape(), ssEllipse);
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{0, 0, 30, 30}));
}

// Saved under the proposed numbered name, loaded back: the same shape and
// size, centred in the visible part of the image.
TEST_F(MainFormSelCommandsTest, SelectionFilesSaveAndLoadCentred) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  Trigger("MenuSelTout");
  Trigger("MenuSelLosange");
  Sel().SetBmpSelRect({4, 6, 64, 46});
  std::vector<TFileDialogState> Asked;
  const QString File = Path("zone.lms");
  SetFileDialogProvider([&](TFileDialogState& S) {
    Asked.push_back(S);
    return QStringList{File};
  });
  Trigger("MenuSelEnregistrer");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_TRUE(Asked[0].Save);
  // Numbered for the whole run: another test may have written one first.
  const auto Number = [](const QString& Name) { return Name.chopped(4).right(2).toInt(); };
  EXPECT_TRUE(Asked[0].FileName.endsWith(".lms")) << Asked[0].FileName.toStdString();
  EXPECT_GE(Number(Asked[0].FileName), 1) << Asked[0].FileName.toStdString();
  ASSERT_TRUE(QFileInfo::exists(File));

  Form->MasquerSelection();
  Form->ChangerForme(ssRect, false, 1);
  Trigger("MenuSelCharger");
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_FALSE(Asked[1].Save);
  EXPECT_TRUE(Messages.Shown.isEmpty());
  EXPECT_TRUE(Sel().Visible());
  EXPECT_EQ(Sel().Shape(), ssLosange);
  const TRect R = Sel().BmpSelRect();
  EXPECT_EQ(R.Width(), 60);
  EXPECT_EQ(R.Height(), 40);
  // The whole 200 x 150 image is in view: centred in it.
  EXPECT_EQ(R.Left, 70);
  EXPECT_EQ(R.Top, 55);

  // The next proposal carries the next number.
  Trigger("MenuSelEnregistrer");
  ASSERT_EQ(Asked.size(), 3u);
  EXPECT_EQ(Number(Asked[2].FileName), Number(Asked[0].FileName) + 1) << Asked[2].FileName.toStdString();
}

// Selection > "Charger une forme..." on files that cannot be read as a
// selection: one message naming the file, with the system's reason when
// the file cannot be read at all (as the superuser too, who reads past
// permissions otherwise) and the shared message when it reads but holds no
// shape; the selection falls back to the rectangle, hidden; no busy cursor
// stays; and the next file loads.
TEST_F(MainFormSelCommandsTest, ShapeFilesThatCannotBeReadLeaveTheRectangle) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const QString Pipe = Path("pipe.lms"), Folder = Path("folder.lms"), Locked = Path("locked.lms"),
                Text = Path("text.lms");
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(Folder));
  ASSERT_TRUE(TShapeManager().SaveToFile(Locked, ssEllipse, {0, 0, 40, 30}));
  ASSERT_TRUE(QFile::setPermissions(Locked, {}));
  {
    QFile F(Text);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("a shopping list\r\n");
  }
  const auto NotRead = [](const QString& File, const char* Reason) {
    return "Impossible de lire le fichier \"" + File + "\" !\r" + QString::fromUtf8(Reason);
  };
  const char* NotRegular = "Ce n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier ne se "
                           "lit pas comme un fichier de données.";
  const char* Missing = "Le fichier ou le dossier n'existe pas.";
  const std::pair<QString, QString> Cases[] = {
      {Pipe, NotRead(Pipe, NotRegular)},
      {Folder, NotRead(Folder, NotRegular)},
      {Path("missing.lms"), NotRead(Path("missing.lms"), Missing)},
      {Path("nowhere/zone.lms"), NotRead(Path("nowhere/zone.lms"), Missing)},
      {Locked, NotRead(Locked, "L'accès est refusé.")},
      {Text, "Fichier de données invalide !\n" + Text},
  };
  for (const auto& [File, Message] : Cases) {
    SCOPED_TRACE(File.toStdString());
    Form->ChangerForme(ssLosange, false, 1);
    Messages.Shown.clear();
    SetFileDialogProvider([File](TFileDialogState&) { return QStringList{File}; });
    TPipeWatchdog Watch(Pipe);
    {
      const TNoFileOverride AsAPerson;
      ClickMenuPath(*Form, {"MenuSelection", "MenuSelCharger"});
    }
    EXPECT_FALSE(Watch.Stop()) << "waited on the pipe";
    EXPECT_EQ(Messages.Shown, QStringList{Message});
    EXPECT_EQ(Sel().Shape(), ssRect);
    EXPECT_FALSE(Sel().Visible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  ASSERT_TRUE(QFile::setPermissions(Locked, QFile::ReadOwner | QFile::WriteOwner));
  SetFileDialogProvider([Locked](TFileDialogState&) { return QStringList{Locked}; });
  Messages.Shown.clear();
  ClickMenuPath(*Form, {"MenuSelection", "MenuSelCharger"});
  EXPECT_TRUE(Messages.Shown.isEmpty());
  EXPECT_EQ(Sel().Shape(), ssEllipse);
  EXPECT_TRUE(Sel().Visible());
}

// Selection > "Enregistrer la forme..." where a selection file cannot be
// written: one message naming the file with the reason on its second line,
// as every save gives it; the selection stays as it was, nothing is
// written, and the numbered name is proposed again. The superuser writes
// into a read-only folder, but keeps to a read-only file.
TEST_F(MainFormSelCommandsTest, ShapeFilesThatCannotBeWrittenAreReported) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const QString Folder = Path("folder.lms"), Locked = Path("locked.lms"), Closed = Path("closed"),
                Mounted = Path("mounted.lms");
  ASSERT_TRUE(QDir().mkdir(Folder));
  for (const QString& F : {Locked, Mounted}) ASSERT_TRUE(TShapeManager().SaveToFile(F, ssEllipse, {0, 0, 40, 30}));
  const QByteArray Kept = [&] {
    QFile F(Locked);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }();
  ASSERT_TRUE(QFile::setPermissions(Locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  ASSERT_TRUE(QDir().mkdir(Closed));
  ASSERT_TRUE(QFile::setPermissions(Closed, QFile::ReadOwner | QFile::ExeOwner));
  struct TCase {
    QString File;
    const char* Reason;
    std::function<void()> Condition = [] {}, Restore = [] {};
  };
  std::vector<TCase> Cases{
      {Path("nowhere/zone.lms"), "Le fichier ou le dossier n'existe pas."},
      {Folder, "Ce n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier n'est jamais "
               "remplacé par un enregistrement."},
      {Locked, "Le fichier est en lecture seule."},
      // A disk that fills up, and a file on a read-only file system.
      {Path("full.lms"), "Le disque est plein.", [] { SetSafeFileWriteLimit(10); }, [] { SetSafeFileWriteLimit(-1); }},
      {Mounted, "Le système de fichiers est en lecture seule.", [] { SetSafeFileAccessError(EROFS); },
       [] { SetSafeFileAccessError(0); }},
  };
  if (::geteuid() != 0) Cases.push_back({Closed + "/zone.lms", "L'accès est refusé."});
  Trigger("MenuSelTout");
  Trigger("MenuSelLosange");
  Sel().SetBmpSelRect({4, 6, 64, 46});
  QString First;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.File.toStdString());
    Messages.Shown.clear();
    QString Proposed;
    SetFileDialogProvider([&](TFileDialogState& S) {
      Proposed = S.FileName;
      return QStringList{Case.File};
    });
    Case.Condition();
    ClickMenuPath(*Form, {"MenuSelection", "MenuSelEnregistrer"});
    Case.Restore();
    if (First.isEmpty()) First = Proposed;
    EXPECT_EQ(Proposed, First);
    EXPECT_EQ(Messages.Shown, QStringList{"Impossible d'enregistrer le fichier \"" + Case.File + "\" !\r" +
                                          QString::fromUtf8(Case.Reason)});
    EXPECT_TRUE(Sel().Visible());
    EXPECT_EQ(Sel().Shape(), ssLosange);
    EXPECT_EQ(Sel().BmpSelRect(), (TRect{4, 6, 64, 46}));
  }
  for (const QString& F : {Locked, Mounted}) {
    QFile File(F);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), Kept);
  }
  EXPECT_FALSE(QFileInfo::exists(Path("full.lms")));
  EXPECT_TRUE(QDir(Folder).isEmpty());
  EXPECT_TRUE(QDir(Closed).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Path("nowhere")));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
  QFile::setPermissions(Closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A layer whose left half is opaque, made current.
static void AddHalfOpaqueLayer(TMainForm& Form) {
  TMyImageLayered& Img = Form.Image();
  const PBitmap Pixels = Bands(200, 150);
  TBitmap Mask(200, 150, pf24bit, clWhite);
  for (int Y = 0; Y < 150; ++Y) std::memset(Mask.ScanLine(Y), 0, 3 * 100);
  Img.SetLayerIndex(Img.AddLayer(Pixels.get(), &Mask, {0, 0}, 100, "Calque"));
  Form.LayerNav()->Synchronize(true);
}

// Selecting the layer traces its opaque half; inverting the trace selects
// the other half, still as a trace.
TEST_F(MainFormSelCommandsTest, SelectTheLayerTracesItsMaskAndInvertTracesTheRest) {
  AddHalfOpaqueLayer(*Form);
  Trigger("MenuSelCalque");
  ASSERT_TRUE(Sel().Visible());
  EXPECT_EQ(Sel().Shape(), ssBitmap);
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{0, 0, 100, 150}));
  Trigger("MenuSelInverser");
  EXPECT_EQ(Sel().Shape(), ssBitmap);
  EXPECT_FALSE(Sel().Invert());
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{100, 0, 200, 150}));
}

// The 3D contour without a selection: on a layer it contours the layer's
// outline, selected first.
TEST_F(MainFormSelCommandsTest, ContourOfALayerWithoutSelectionSelectsItsOutlineFirst) {
  AddHalfOpaqueLayer(*Form);
  ASSERT_FALSE(Sel().Visible());
  emit Form->MenuNamed("MenuFiltre")->aboutToShow();
  Form->MenuItem("MenuFiltreCtr3D")->trigger();
  ASSERT_TRUE(Sel().Visible());
  EXPECT_EQ(Sel().Shape(), ssBitmap);
  EXPECT_EQ(Sel().BmpSelRect(), (TRect{0, 0, 100, 150}));
  QWidget* Dialog = Form->findChild<QWidget*>("Border3DForm");
  ASSERT_TRUE(Dialog);
  EXPECT_TRUE(Dialog->isVisible());
  Dialog->close();
}
