// The two overlay modes of the main window on a real frame: a layer scaled
// or distorted by dragging the frame's handles and confirmed or cancelled
// with the keys, and the vector path drawn with the mouse, saved, opened,
// kept for "Rétablir", turned into a selection, and left with the question to
// save it.
#include "MainFormFixture.h"
#include "document/TxtData.h"
#include "platform/Beep.h"
#include "raster/ui/FoncUtils.h"
#include "document/ui/SelectionControl.h"
#include "files/ui/BmpOE2.h"
#include "platform/SafeFile.h"
#include "support/FileBytes.h"
#include "support/PathVertices.h"
#include "support/SpecialFiles.h"
#include "support/ImageCompare.h"
#include "support/Printers.h"
#include "support/WaitFor.h"
#include "support/WindowClick.h"
#include "tools/ui/DeformControl.h"
#include "tools/ui/PathOverlay.h"
#include "ui/MsgDlg.h"

#include <functional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>


namespace {

// Fixture for the overlay tests: each test gets a started main window with a 120 x 90 random
// picture open. Answers is declared before Form, so it is destroyed after it; message boxes raised
// while the window closes still go to Messages, whose Shown collects their texts and whose Answers
// gives the replies.
class MainFormOverlayModesTest : public MainFormFixture {
protected:
  // The base fixture sets up first, then the window starts and the picture opens. The 120 x 90
  // size is what the path tests' expected bounds and centring are worked out from.
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    Open(120, 90);
  }
  // Calling Open again with another size makes the active image differ in size from the one the
  // last path was drawn on; the Revert and path-button tests rely on that.
  void Open(int W, int H) {
    TBitmap B(W, H, pf24bit);
    FillRandom(B, 3);
    Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
  }
  // A 40 x 20 layer at (10, 10), current.
  TLayerItem& AddLayer() {
    // Seed 5 differs from the background's seed 3, so the layer's pixels differ from those beneath
    // it.
    TBitmap B(40, 20, pf24bit);
    FillRandom(B, 5);
    TMyImageLayered& Img = Form->Image();
    // AddLayer returns the new index, which SetLayerIndex makes current; Synchronize(true) then
    // brings the layer navigator in line before any menu rule reads it.
    Img.SetLayerIndex(Img.AddLayer(&B, nullptr, {10, 10}, 100, "Calque"));
    Form->LayerNav()->Synchronize(true);
    return *Img.CurrentLayer();
  }
  // Tools > "Tracé vectoriel" opened: its items take their state.
  void OpenPathMenu() {
    // Emitting aboutToShow without showing the menus runs the handlers that set their items'
    // enabled state, which the checks on MenuOutilsPathRevert read.
    emit Form->MenuNamed("MenuOutils")->aboutToShow();
    emit Form->MenuNamed("MenuOutilsPath")->aboutToShow();
  }
  // As the menus would show it: their rules first, then the item.
  void Trigger(const char* Name) {
    // QAction::trigger does nothing on a disabled action, so the rules are refreshed first;
    // otherwise an item would keep the state of an earlier mode.
    Form->RefreshMenuStates();
    Form->MenuItem(QString::fromLatin1(Name))->trigger();
  }
  // A key on the active image, as a person presses it there.
  void Key(int K) {
    QWidget* View = Form->EnfantActif()->Image;
    // keyClick delivers to the given widget, but shortcuts and key handling follow focus, so the
    // test waits until the view really has it.
    View->setFocus();
    ASSERT_TRUE(WaitUntil([View] { return View->hasFocus(); }));
    QTest::keyClick(View, Qt::Key(K));
  }
  // The mouse on an overlay, in image pixels.
  static QPoint At(const TOverlayControl& C, int X, int Y) {
    // Overlay coordinates go through BmpToClient, so the image pixels given by the tests hold
    // whatever the zoom or scroll.
    const TPoint P = C.BmpToClient(TPoint{X, Y});
    return {P.X, P.Y};
  }
  static void Send(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    // The global position is derived from W, so a handler reading either position sees the same
    // point.
    QMouseEvent E(Type, P, W->mapToGlobal(P), Button, Buttons, {});
    QApplication::sendEvent(W, &E);
  }
  static void Drag(TOverlayControl& C, TPoint From, TPoint To) {
    const QPoint A = At(C, From.X, From.Y), B = At(C, To.X, To.Y);
    // Press, a move halfway, a move to the end, then release, with the left button held during the
    // moves; the overlay sees an intermediate step as a real drag would give.
    Send(&C, QEvent::MouseButtonPress, A, Qt::LeftButton, Qt::LeftButton);
    Send(&C, QEvent::MouseMove, (A + B) / 2, Qt::NoButton, Qt::LeftButton);
    Send(&C, QEvent::MouseMove, B, Qt::NoButton, Qt::LeftButton);
    Send(&C, QEvent::MouseButtonRelease, B, Qt::LeftButton, {});
  }
  static void Click(TOverlayControl& C, int X, int Y) {
    Send(&C, QEvent::MouseButtonPress, At(C, X, Y), Qt::LeftButton, Qt::LeftButton);
    Send(&C, QEvent::MouseButtonRelease, At(C, X, Y), Qt::LeftButton, {});
  }
  // Undo steps are counted to check that a confirmed edit adds exactly one and a cancelled or
  // empty one adds none.
  int UndoCount() const { return Form->ListeUndo().Count(); }
  TScopedMsgDlgAnswers Answers{Messages.Provider()};
  std::unique_ptr<TMainForm> Form;
};

// The layer spans (10, 10) to (50, 30); dragging its corner from (50, 30) to (90, 50) doubles each
// side, 40 x 20 to 80 x 40, with the top-left corner fixed.
TEST_F(MainFormOverlayModesTest, AScaledLayerTakesTheFramesSizeInOneUndoStep) {
  TLayerItem& Layer = AddLayer();
  const int Before = UndoCount();
  Trigger("MenuCalqueTransformEchelle");
  // Scaling opens the layer's frame: mode 1, with the frame held in VerticesSel.
  ASSERT_EQ(Form->VerticesMode, 1);
  ASSERT_TRUE(Form->VerticesSel);
  Drag(*Form->VerticesSel, {50, 30}, {90, 50});
  ASSERT_NE(Layer.Transformation(), nullptr);
  EXPECT_EQ(Layer.Transformation()->GetBounds(), (TRect{10, 10, 90, 50}));
  // Return confirms: the transformation is applied to the layer's bitmap and dropped, in one undo
  // step.
  Key(Qt::Key_Return);
  EXPECT_EQ(Form->VerticesMode, 0);
  EXPECT_FALSE(Form->VerticesSel);
  EXPECT_EQ(Layer.Transformation(), nullptr);
  EXPECT_EQ(Layer.Bitmap().Width(), 80);
  EXPECT_EQ(Layer.Bitmap().Height(), 40);
  EXPECT_EQ(Layer.Pos, (TPoint{10, 10}));
  EXPECT_EQ(UndoCount(), Before + 1);
  // The selection left behind is the frame, not shown.
  EXPECT_EQ(Form->Sel()->Shape(), ssRect);
  EXPECT_EQ(Form->Sel()->BmpSelRect(), (TRect{10, 10, 90, 50}));
  EXPECT_FALSE(Form->Sel()->Visible());
  EXPECT_TRUE(Form->UneSelection());
  // Undo takes the layer back to its 40-pixel width.
  Form->Undo();
  EXPECT_EQ(Form->Image().CurrentLayer()->Bitmap().Width(), 40);
}

TEST_F(MainFormOverlayModesTest, EnterOnAnUnmovedFrameAndEscapeLeaveTheLayerAsItWas) {
  TLayerItem& Layer = AddLayer();
  const int Before = UndoCount();
  Trigger("MenuCalqueTransformDistort");
  // Return on a frame that was never dragged records no undo step.
  Key(Qt::Key_Return);
  EXPECT_EQ(Form->VerticesMode, 0);
  EXPECT_EQ(UndoCount(), Before);
  Trigger("MenuCalqueTransformDistort");
  // Zooming stays possible while the frame is out.
  QAction* ZoomAuto = Form->MenuNamed("PopZoom")->actions().first();
  EXPECT_TRUE(ZoomAuto->isEnabled());
  Drag(*Form->VerticesSel, {50, 30}, {70, 60});
  ASSERT_NE(Layer.Transformation(), nullptr);
  // Escape drops the distortion: no transformation, the bitmap and position unchanged, no step
  // added.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Form->VerticesMode, 0);
  EXPECT_TRUE(ZoomAuto->isEnabled());
  EXPECT_EQ(Layer.Transformation(), nullptr);
  EXPECT_EQ(Layer.Bitmap().Width(), 40);
  EXPECT_EQ(Layer.Pos, (TPoint{10, 10}));
  EXPECT_EQ(UndoCount(), Before);
}

TEST_F(MainFormOverlayModesTest, TheBackgroundIsNeverDistorted) {
  // After SetUp the background is the only layer; distorting it only beeps, once, and no frame
  // opens.
  const int Beeps = BeepCount();
  Trigger("MenuCalqueTransformDistort");
  EXPECT_EQ(Form->VerticesMode, 0);
  EXPECT_EQ(BeepCount(), Beeps + 1);
}

TEST_F(MainFormOverlayModesTest, ARealDistortionConfirmedByADoubleClickLeavesAFourPointSelection) {
  AddLayer();
  Trigger("MenuCalqueTransformDistort");
  TDeformControl& C = *Form->VerticesSel;
  Drag(C, {50, 30}, {70, 60});
  // (30, 20) lies inside the layer, which spans x 10 to 50 and y 20 to 30 here.
  const QPoint Inside = At(C, 30, 20);
  // Press, release, double-click, release: the order Qt delivers for a double-click.
  Send(&C, QEvent::MouseButtonPress, Inside, Qt::LeftButton, Qt::LeftButton);
  Send(&C, QEvent::MouseButtonRelease, Inside, Qt::LeftButton, {});
  Send(&C, QEvent::MouseButtonDblClick, Inside, Qt::LeftButton, Qt::LeftButton);
  Send(&C, QEvent::MouseButtonRelease, Inside, Qt::LeftButton, {});
  // The confirmation may come after the events return, hence the wait rather than a direct check.
  ASSERT_TRUE(WaitUntil([this] { return Form->VerticesMode == 0; }));
  EXPECT_EQ(Form->Sel()->Shape(), ssPolygon);
  // The selection left is the distorted frame's four corners; its height grows past 20 since a
  // corner moved from y 30 to 60.
  EXPECT_EQ(Form->Sel()->ShapeManager().PointsCount(), 4);
  EXPECT_GT(Form->Image().CurrentLayer()->Bitmap().Height(), 20);
}

TEST_F(MainFormOverlayModesTest, CancellingTheDistortionOfALayerMadeForItRemovesTheLayer) {
  AddLayer();
  // In one event, as the selection popup's item starts it: the frame holds
  // the step that event prepared.
  FailingInEvent([this] {
    Form->PreparerUndo(miCreateLayer, "Distorsion");
    Form->FlagTransformNewLayer = true;
    Form->StartLayerDistortion(1);
  });
  // The background and the layer AddLayer made: 2 layers, the second being the one the distortion
  // was started for.
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  Drag(*Form->VerticesSel, {50, 30}, {70, 60});
  Key(Qt::Key_Escape);
  // Escape removes the layer made for the distortion as well as the frame, and clears the flag.
  EXPECT_EQ(Form->Image().Layers().Count(), 1);
  EXPECT_FALSE(Form->FlagTransformNewLayer);
}

TEST_F(MainFormOverlayModesTest, ATextLayerIsRescaledNotResampledWithItsRatioKept) {
  auto Data = std::make_unique<TTextData>();
  Data->Lines = {"Texte"};
  Data->TextSize = 12;
  TTextData& Text = *Data;
  TMyImageLayered& Img = Form->Image();
  // AddLayerData takes ownership of the text data; Text still refers to it, as the layer keeps it.
  Img.SetLayerIndex(Img.AddLayerData(std::move(Data), "Texte"));
  Form->LayerNav()->Synchronize(true);
  TLayerItem& Layer = *Img.CurrentLayer();
  Text.RenderTextLayer(Layer);
  ASSERT_FALSE(Layer.Bitmap().Empty());
  const int W = Layer.Bitmap().Width(), H = Layer.Bitmap().Height();
  const int Before = UndoCount();
  Trigger("MenuCalqueTransformEchelle");
  // For a text layer the ratio option is forced on: checked and disabled.
  EXPECT_TRUE(Form->MenuItem("PopDistorsionRatio")->isChecked());
  EXPECT_FALSE(Form->MenuItem("PopDistorsionRatio")->isEnabled());
  ASSERT_TRUE(Form->VerticesSel->AspectRatio);
  // Twice the width: the ratio makes it twice the height too.
  const TPoint Corner{Layer.Pos.X + W, Layer.Pos.Y + H};
  // The corner is dragged to 2W wide and 4H tall; with the ratio kept, the width decides and the
  // height only doubles.
  Drag(*Form->VerticesSel, Corner, {Layer.Pos.X + 2 * W, Layer.Pos.Y + 4 * H});
  Key(Qt::Key_Return);
  EXPECT_EQ(UndoCount(), Before + 1);
  EXPECT_EQ(Layer.Transformation(), nullptr);
  // The text is rescaled: its size goes from 12 to more than 18, and the layer is drawn again
  // rather than resampled.
  EXPECT_GT(Text.TextSize, 18);
  EXPECT_GT(Layer.Bitmap().Height(), H * 3 / 2);
}

TEST_F(MainFormOverlayModesTest, ALayerWithAShadowIsShownTransformedAtOnce) {
  AddLayer().ShadowInfos.DrawShadow = true;
  Trigger("MenuCalqueTransformDistort");
  // With a shadow the transformation exists as soon as the frame opens, before any drag.
  EXPECT_NE(Form->Image().CurrentLayer()->Transformation(), nullptr);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Form->Image().CurrentLayer()->Transformation(), nullptr);
}

TEST_F(MainFormOverlayModesTest, APathDrawnSavedAndOpenedAgainKeepsItsShape) {
  Trigger("MenuOutilsPathNew");
  ASSERT_EQ(Form->VerticesMode, 2);
  TPathOverlay& P = *Form->Path;
  Click(P, 20, 20);
  Click(P, 60, 20);
  Click(P, 60, 50);
  ASSERT_EQ(PathAnchors(P), (std::vector<TPoint>{{20, 20}, {60, 20}, {60, 50}}));
  // Save writes to trace.lmv through the file dialog provider, which returns that file without a
  // dialog.
  const QString File = Dir.path() + "/trace.lmv";
  SetFileDialogProvider([&](TFileDialogState&) { return QStringList{File}; });
  Trigger("PopPathSave");
  EXPECT_FALSE(P.PathChanged());
  Trigger("PopPathClear");
  EXPECT_EQ(P.PointsCount(), 0);
  Trigger("PopPathOpen");
  // Centred in the image, in move-all mode.
  EXPECT_EQ(PathAnchors(P), (std::vector<TPoint>{{39, 29}, {79, 29}, {79, 59}}));
  EXPECT_EQ(P.PathMode(), pmMoveAll);
  EXPECT_TRUE(Messages.Shown.isEmpty());
}

TEST_F(MainFormOverlayModesTest, OpeningAnInvalidPathFileClearsThePathAndSaysSo) {
  Trigger("MenuOutilsPathNew");
  TPathOverlay& P = *Form->Path;
  Click(P, 20, 20);
  Click(P, 60, 20);
  const QString File = Dir.path() + "/faux.lmv";
  QFile Bad(File);
  ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
  // The bytes begin like the file's header but hold no path, so reading fails after the header.
  Bad.write("Lumaretique Pict and more bytes than a header needs, but not a path");
  Bad.close();
  SetFileDialogProvider([&](TFileDialogState&) { return QStringList{File}; });
  Trigger("PopPathOpen");
  // A failed open leaves the path empty and unchanged, with one message.
  EXPECT_EQ(P.PointsCount(), 0);
  EXPECT_FALSE(P.PathChanged());
  ASSERT_EQ(Messages.Shown.size(), 1);
  EXPECT_TRUE(Messages.Shown[0].contains("Fichier de données invalide !")) << Messages.Shown[0].toStdString();
}

// A path that cannot be saved says why in the interface's language, naming
// the file, and stays unsaved; a named pipe given as a path file is refused
// as a data file, not as a picture. The superuser passes a folder's
// permissions: that case runs only for others.
TEST_F(MainFormOverlayModesTest, APathThatCannotBeSavedOrOpenedSaysWhyNamingTheFile) {
  Trigger("MenuOutilsPathNew");
  TPathOverlay& P = *Form->Path;
  Click(P, 20, 20);
  Click(P, 60, 20);
  // Plain is a file used as a folder, Pipe a named pipe, Locked a folder its owner may read and
  // enter but not write.
  const QString Plain = Dir.path() + "/plain.txt", Pipe = Dir.path() + "/tube.lmv", Locked = Dir.path() + "/locked";
  PutFile(Plain, "not a folder");
  MakePipe(Pipe);
  ASSERT_TRUE(QDir().mkdir(Locked));
  ASSERT_TRUE(QFile::setPermissions(Locked, QFile::ReadOwner | QFile::ExeOwner));
  struct TCase {
    QString File;
    QString Reason;
    bool DiskFull = false;
  };
  std::vector<TCase> Cases = {
      {Dir.path() + "/absent/trace.lmv", QString::fromUtf8("Le fichier ou le dossier n'existe pas.")},
      {Plain + "/trace.lmv", QString::fromUtf8("Un élément du chemin n'est pas un dossier.")},
      {Dir.path() + "/full.lmv", QString::fromUtf8("Le disque est plein."), true},
      {Pipe, QString::fromUtf8("Ce n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier "
                               "n'est jamais remplacé par un enregistrement.")},
  };
  // The superuser passes the folder's permissions, so the locked case is added only for others.
  if (::geteuid() != 0) Cases.push_back({Locked + "/trace.lmv", QString::fromUtf8("L'accès est refusé.")});
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.File.toStdString());
    Messages.Shown.clear();
    SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Case.File}; });
    // The write limit is set for the disk-full case alone and reset right after the save, so later
    // saves write freely.
    SetSafeFileWriteLimit(Case.DiskFull ? 10 : -1);
    Trigger("PopPathSave");
    SetSafeFileWriteLimit(-1);
    ASSERT_EQ(Messages.Shown.size(), 1);
    // The message names the file in quotes, then the reason after a carriage return; the path
    // stays changed after each failed save.
    EXPECT_EQ(Messages.Shown[0],
              QString::fromUtf8("Impossible d'enregistrer le fichier \"%1\" !\r%2").arg(Case.File, Case.Reason));
    EXPECT_TRUE(P.PathChanged());
  }
  // A save that filled the disk leaves no file, and the pipe is still a FIFO, not replaced.
  EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/full.lmv"));
  EXPECT_TRUE(S_ISFIFO(NodeIdentity(Pipe).Mode));

  const struct {
    QString File;
    QString Reason;
  } Opens[] = {
      {Pipe, QString::fromUtf8("Ce n'est pas un fichier ordinaire : un tube nommé, un périphérique ou un dossier ne "
                               "se lit pas comme un fichier de données.")},
      {Dir.path() + "/absent.lmv", QString::fromUtf8("Le fichier ou le dossier n'existe pas.")},
  };
  // Opening the pipe or a missing file gives the read message with its reason.
  for (const auto& Open : Opens) {
    Messages.Shown.clear();
    SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Open.File}; });
    Trigger("PopPathOpen");
    ASSERT_EQ(Messages.Shown.size(), 1);
    EXPECT_EQ(Messages.Shown[0],
              QString::fromUtf8("Impossible de lire le fichier \"%1\" !\r%2").arg(Open.File, Open.Reason));
  }
}

TEST_F(MainFormOverlayModesTest, LeavingAChangedPathAsksAndRetablirBringsItBack) {
  Trigger("MenuOutilsPathNew");
  Click(*Form->Path, 20, 20);
  Click(*Form->Path, 60, 20);
  // Cancel keeps the editor; Yes with the save dialog cancelled too.
  Messages.Answers = {mrCancel, mrYes};
  SetFileDialogProvider([](TFileDialogState&) { return QStringList{}; });
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Messages.Shown.size(), 2);
  ASSERT_EQ(Form->VerticesMode, 2);
  Messages.Answers = {mrNo};
  // No closes the editor without saving.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Form->VerticesMode, 0);
  EXPECT_FALSE(Form->Path);
  OpenPathMenu();
  // Rétablir brings back the last path, its anchors as drawn, in edit mode.
  Trigger("MenuOutilsPathRevert");
  ASSERT_TRUE(Form->Path);
  EXPECT_EQ(PathAnchors(*Form->Path), (std::vector<TPoint>{{20, 20}, {60, 20}}));
  EXPECT_EQ(Form->Path->PathMode(), pmEdit);
  Trigger("PopPathFermer");
  // Not on an image of another size.
  Open(64, 64);
  OpenPathMenu();
  // On a 64 x 64 image there is no path to bring back, so Rétablir is disabled, and a new path
  // starts empty.
  EXPECT_FALSE(Form->MenuItem("MenuOutilsPathRevert")->isEnabled());
  Form->StartPathMode(QString(), 1);
  EXPECT_EQ(Form->Path->PointsCount(), 0);
}

// The pointer resting on an editor as it closes (the path editor, the
// layer's distortion frame): the window shows the cursor of the view beneath
// at once, not the editor's until the next move.
TEST_F(MainFormOverlayModesTest, ClosingAnEditorUnderThePointerGivesBackTheCursorBeneath) {
  AddLayer();
  struct TCase {
    const char* Open;
    std::function<TOverlayControl*()> Editor;
    std::function<void()> Close;
  } Cases[] = {
      {"MenuOutilsPathNew", [&]() -> TOverlayControl* { return Form->Path; }, [&] { Trigger("PopPathFermer"); }},
      {"MenuCalqueTransformDistort", [&]() -> TOverlayControl* { return Form->VerticesSel; },
       [&] { Key(Qt::Key_Escape); }},
  };
  for (const TCase& C : Cases) {
    Trigger(C.Open);
    TOverlayControl* E = C.Editor();
    ASSERT_TRUE(E) << C.Open;
    // Image pixel (30, 20) lies inside the layer, so both the path editor and the distortion frame
    // are under the pointer.
    QCursor::setPos(E->mapToGlobal(At(*E, 30, 20)));
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), E) << C.Open;
    QWindow* Window = E->window()->windowHandle();
    ASSERT_TRUE(Window);
    // The window's cursor is set to the editor's kind, so after closing, a change can be seen
    // without moving the mouse.
    const QCursor EditorCursor = ScreenCursor(crMoveAdd);
    Window->setCursor(EditorCursor); // what the pointer showed over the editor
    C.Close();
    ASSERT_FALSE(C.Editor()) << C.Open;
    QWidget* Beneath = QApplication::widgetAt(QCursor::pos());
    ASSERT_TRUE(Beneath);
    // The window now shows the cursor of the widget beneath, not the editor's.
    EXPECT_EQ(Window->cursor(), Beneath->cursor()) << C.Open;
    EXPECT_FALSE(Window->cursor() == EditorCursor) << C.Open;
  }
}

TEST_F(MainFormOverlayModesTest, APathOfOnePointClosesWithoutAQuestionAndTheGridComesBack) {
  TMyImageLayeredView* View = Form->EnfantActif()->Image;
  ASSERT_FALSE(View->ShowGrid);
  Trigger("MenuOutilsPathNew");
  Click(*Form->Path, 20, 20);
  // The grid is toggled from within the editor, so it has to be put back when the editor closes.
  Trigger("PopPathGrid");
  EXPECT_TRUE(View->ShowGrid);
  // The menus are blocked while the editor is open (a short-cut applies
  // their rules)...
  Form->RefreshMenuStates();
  ASSERT_FALSE(Form->MenuItem("MenuZoomAuto")->isEnabled());
  // A path of one point is closed by Escape with no question asked, and the grid goes off again.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Form->VerticesMode, 0);
  EXPECT_TRUE(Messages.Shown.isEmpty());
  EXPECT_FALSE(View->ShowGrid);
  // ... and come back when it closes.
  EXPECT_TRUE(Form->MenuItem("MenuZoomAuto")->isEnabled());
  OpenPathMenu();
  EXPECT_TRUE(Form->MenuItem("MenuOutilsPathNew")->isEnabled());
}

TEST_F(MainFormOverlayModesTest, APathBecomesTheSelectionAndASelectionAPath) {
  Trigger("MenuOutilsPathNew");
  Click(*Form->Path, 10, 10);
  Click(*Form->Path, 90, 10);
  Click(*Form->Path, 90, 70);
  Messages.Answers = {mrNo};
  Trigger("PopPathToSel");
  EXPECT_EQ(Form->VerticesMode, 0);
  EXPECT_TRUE(Form->Sel()->Visible());
  EXPECT_EQ(Form->Sel()->Shape(), ssPolygon);
  // The anchors reach (90, 70); the rectangle's right and bottom are one past them, giving (91,
  // 71).
  EXPECT_EQ(Form->Sel()->BmpSelRect(), (TRect{10, 10, 91, 71}));
  OpenPathMenu();
  Trigger("MenuOutilsPathConvertSel");
  ASSERT_TRUE(Form->Path);
  EXPECT_EQ(Form->Path->PathMode(), pmEdit);
  // Converting the selection back gives a path with the same bounds, in edit mode, and hides the
  // selection.
  EXPECT_EQ(Form->Path->BmpBounds(0), (TRect{10, 10, 91, 71}));
  EXPECT_FALSE(Form->Sel()->Visible());
}

TEST_F(MainFormOverlayModesTest, ThePathButtonConvertsTheSelectionElseRestoresThePathElseOpensAFile) {
  QAction* Button = Form->ToolBar(1)->findChild<QAction*>("BtnVectorialPath");
  ASSERT_NE(Button, nullptr);
  // An ASSERT inside the lambda ends only the lambda; the test carries on to its later checks.
  const auto Press = [this, Button] {
    Form->RefreshMenuStates();
    ASSERT_TRUE(Button->isEnabled());
    Button->trigger();
  };
  Trigger("MenuSelTout");
  ASSERT_TRUE(Form->Sel()->Visible());
  // A visible selection takes priority: the button turns the whole-image selection into a path of
  // 120 x 90.
  Press();
  ASSERT_EQ(Form->VerticesMode, 2);
  EXPECT_EQ(Form->Path->BmpBounds(0), (TRect{0, 0, 120, 90}));
  EXPECT_FALSE(Form->Sel()->Visible());
  Messages.Answers = {mrNo};
  Trigger("PopPathFermer");
  ASSERT_EQ(Form->VerticesMode, 0);

  // No visible selection: the last path comes back.
  Press();
  ASSERT_EQ(Form->VerticesMode, 2);
  EXPECT_EQ(Form->Path->BmpBounds(0), (TRect{0, 0, 120, 90}));
  Messages.Answers = {mrNo};
  Trigger("PopPathFermer");

  // On an image of another size there is none to restore: a file is asked.
  Open(64, 64);
  int Asked = 0;
  SetFileDialogProvider([&Asked](TFileDialogState&) {
    ++Asked;
    return QStringList{};
  });
  // On the 64 x 64 image there is none to restore, so a file is asked for once; no file chosen
  // leaves no editor open.
  Press();
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Form->VerticesMode, 0);

  while (Form->EnfantActif()) Form->FermerImage(Form->EnfantActif(), true);
  Form->RefreshMenuStates();
  EXPECT_FALSE(Button->isEnabled());
}

} // namespace
