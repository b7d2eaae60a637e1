/*
 * Keeps the list of open image windows and the one the tools work on, builds each window (view,
 * selection, layer panel, undo list, brush outline) and passes the view's mouse, draw and
 * layer-move events to the tool host. A window is listed, with its Window menu item, before the
 * MDI area shows it, because showing activates it. Activation hides the other windows' selections,
 * keeping each one's visibility in FlagSel until that window is active again, and ends by running
 * FActivateFollow. A construction that throws withdraws the window from the list, the menu and the
 * area, and puts the untitled counter back before the failure goes on. The free functions at the
 * end apply settings, layout and enabling to every listed window.
 */
#include "document/ui/ImgForm.h"

#include "document/ImageToolHost.h"
#include "files/FreeImageProvider.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/DroppedFailure.h"
#include "raster/FoncUtils.h"
#include "ui/DialogServices.h"
#include "ui/DlgColors.h"
#include "ui/DlgMain.h"
#include "ui/DrawUtils.h"
#include "ui/MsgDlg.h"
#include "ui/OwnerDrawMenus.h"
#include "ui/UtilsDPI.h"
#include "ui/VisualStyles.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// The windows in the order they were listed; a window's place here is the index the layout
// functions give it for its default position.
std::vector<TNewImgForm*> GImageWindows;
// Set only by ActivateImage; cleared when its window is withdrawn or destroyed, so it never
// outlives its window.
TNewImgForm* GActiveImageWindow = nullptr;
// MakeWindowTitle increments it before using it: starting from 0, the first untitled window gets
// 1.
int GUntitledCount = 0;
// Whether the brush outline was shown when a repaint began.
bool CursorExWasVisible = false;
// The current layer's position when a layer move began, and the undo step
// the move opened then (0 when it was merged into the step before).
TPoint MovingLayerStart;
int MovingLayerStep = 0;
// The program's move cursor in the screen cursor table (the main window
// registers it at start).
constexpr int MoveCursorIndex = 15;

// Both give nullptr without dialog services; an open dialog stops the tools' mouse handling and
// holds activation below.
QWidget* OpenDialog() { return DialogServices() ? DialogServices()->DialogueForm() : nullptr; }
QWidget* OpenPipetteDialog() { return DialogServices() ? DialogServices()->PipetteForm() : nullptr; }

} // namespace

const std::vector<TNewImgForm*>& ImageWindows() { return GImageWindows; }
TNewImgForm* ActiveImageWindow() { return GActiveImageWindow; }
int UntitledCount() { return GUntitledCount; }
void SetUntitledCount(int Value) { GUntitledCount = Value; }

// Example: an imported title "Scan $(cpt)" with the counter at 2 gives "Scan 3" and leaves the
// counter at 3; only the first "$(cpt)" is replaced, and a non-imported title keeps it as it
// stands. An empty title takes the untitled format with the next count.
QString MakeWindowTitle(const QString& Title, TImageSourceType SrcType) {
  if (Title.isEmpty()) return Format(Tr(TrId::GetTrFmtUntitled), {++GUntitledCount});
  const QString Counter = QStringLiteral("$(cpt)");
  const int At = Title.indexOf(Counter);
  if (SrcType == srcImport && At >= 0) {
    QString S = Title;
    return S.replace(At, Counter.size(), QString::number(++GUntitledCount));
  }
  return Title;
}

// ---- Creation -------------------------------------------------------------------------------------------

TNewImgForm::TNewImgForm(TImageWindowHost& Host, QMdiArea* Area, TMyImageLayered* Source, const TBitmap* Bitmap,
                         const QString& Title, TImageSourceType SrcType, int NbCol, bool AutoZoom, bool Maximized)
    : FHost(Host) {
  // A build that fails (memory running out) takes back everything it did
  // outside the window before it lets the failure go: the other windows are
  // then as they were.
  const int Untitled = GUntitledCount;
  // Read before anything changes: Withdraw needs them to give the window that was active its state
  // back.
  FBefore = GActiveImageWindow;
  FBeforeMaximized = FBefore && FBefore->isMaximized();
  try {
    setMinimumSize(200, 155);
    // A window whose close is accepted goes with its image.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* Client = new QWidget(this);
    auto* Layout = new QHBoxLayout(Client);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    // BuildView comes first: ConnectView, BuildSelection and BuildLayerPanel all reach Image.
    BuildView(Client);
    ConnectView();
    BuildSelection();
    BuildLayerPanel(Client);
    Layout->addWidget(LayerNav);
    Layout->addWidget(Image, 1);
    setWidget(Client);
    // After the panel is in the layout: with a size of 0 it hides the panel again.
    SetLayerNavSize();

    ListeUndo = std::make_unique<TUndoList>(UndoCapacityFromDepth(Host.NbHistoriques()));
    CursorEx = std::make_unique<TCursorEx>(Image);
    NomFichier = MakeWindowTitle(Title, SrcType);
    setWindowTitle(QFileInfo(NomFichier).fileName());
    // Last of the parts, since filling reaches both the view's image and the panel.
    FillImage(Source, Bitmap, SrcType, NbCol);

    // The window's place in GImageWindows once AddWindowMenuItem has appended it, used for its
    // default cascade position.
    const int Index = static_cast<int>(GImageWindows.size());
    // Listed before the area shows it: showing activates it.
    AddWindowMenuItem(this, windowTitle());
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] { ActivateImage(); });
    if (Area) Area->addSubWindow(this);
    show();
    SetWindowSize(Index, AutoZoom, Maximized, true, true);
    ActivateImage();
  } catch (...) {
    // Withdraw before ReleaseParts, while the window still has its parts; the counter goes back so
    // the failed window's number is given again.
    Withdraw();
    ReleaseParts();
    GUntitledCount = Untitled;
    throw;
  }
}

// The active pointer goes first, so nothing that runs during the withdrawal finds this window
// active.
void TNewImgForm::Withdraw() {
  if (GActiveImageWindow == this) GActiveImageWindow = nullptr;
  try {
    // Out of the list and the Window menu first: the window activated in its
    // place hides the others' selections, this one's no longer.
    disconnect(this, &QMdiSubWindow::aboutToActivate, this, nullptr);
    RemoveWindowMenuItem(this);
    // Out of the area now rather than as the window goes: the area then
    // activates the window before this one, outside any destructor.
    if (QMdiArea* Area = mdiArea()) {
      hide();
      Area->removeSubWindow(this);
    }
    // A window shown maximised restored the one before it, which is
    // maximised again once the failed command is over (drawing it anew
    // needs memory the command may still hold).
    if (FBefore && FBeforeMaximized && !FBefore->isMaximized())
      QMetaObject::invokeMethod(
          FBefore, [Before = FBefore] { Before->showMaximized(); }, Qt::QueuedConnection);
  } catch (...) {
    // A failure here is dropped so that the constructor rethrows the failure that started the
    // withdrawal.
    DropFailure("a window withdrawn could not give back its place");
  }
}

// In the order they reach each other: the records and the panel reach the
// image, which the view owns.
void TNewImgForm::ReleaseParts() {
  ListeUndo.reset();
  CursorEx.reset();
  Sel.reset();
  // Each part is nulled as it goes, so a second call deletes nothing.
  delete std::exchange(LayerNav, nullptr);
  delete std::exchange(Image, nullptr);
}

// The view with the preferences of the day.
void TNewImgForm::BuildView(QWidget* Client) {
  Image = new TMyImageLayeredView(Client);
  Image->SetColor(clDlgWindow);
  Image->SetMarge(ScaleByDPI(8));
  // With CadreOmbre the border colour is 0 and the shadow 4 DPI-scaled pixels.
  if (FHost.CadreOmbre()) {
    Image->SetBorderColor(0);
    Image->SetShadowSize(ScaleByDPI(4));
  }
  Image->GridWidth = FHost.TailleGrille();
  Image->GridColor = FHost.CouleurGrille();
  Image->GridUnit = FHost.UniteGrille();
  Image->GridStyle = TPenStyle::psDot;
  Image->SetSelectionMode(TSelMode::smShape);
  Image->UseMetaComment = IsFreeImageLoaded();
  Image->AutoSelectLayer = FHost.SelCalqueAuto();
  // The opposite of LimitesCalqueActif, as ShowActiveLayerBounds sets it for every window.
  Image->CheckLayerTranspOnSelect = !FHost.LimitesCalqueActif();
  if (FHost.Smoothing()) Image->SetOptimizeMode(omReduction);
  Image->MoveLayerCursor = MoveCursorIndex;
  // The current layer is outlined only while a layer tool is current.
  if (TImageToolHost* T = ImageToolHost(); T && T->IsLayerTool())
    Image->SetDrawLayerActiveBounds(FHost.LimitesCalqueActif());
}

void TNewImgForm::ConnectView() {
  // Each view event goes to a member of this window; the sender argument is not used.
  Image->OnMovingLayer = [this](QObject*, TSelOption Option) { ImageMovingLayer(Option); };
  Image->OnMouseDown = [this](QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    ImageMouseDown(Button, Shift, X, Y);
  };
  Image->OnMouseMove = [this](QObject*, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
    ImageMouseMove(Buttons, Shift, X, Y);
  };
  Image->OnMouseUp = [this](QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    ImageMouseUp(Button, Shift, X, Y);
  };
  Image->OnDblClick = [this](QObject*) { ImageDblClick(); };
  Image->OnDraw = [this](QObject*, TDrawStage Stage) { ImageDraw(Stage); };
  Image->OnSelection = [this](QObject*, const TRect& R, TSelOption Option) {
    if (TImageToolHost* T = ImageToolHost()) T->ImageSelecting(*Image, R, Option);
  };
}

void TNewImgForm::BuildSelection() {
  Sel = std::make_unique<TSelectionControl>(Image);
  Sel->MoveCursor = MoveCursorIndex;
  Sel->SetShowBounds(true);
  Sel->ImageMouseMove = true;
  Sel->AspectRatio = false;
  Sel->OnUpdating = [this](TSelectionModel*, TSelOption Option) { SelUpdating(Option); };
  // A double click on a selection other than ssBitmap opens the host's MenuSelReperesClick.
  Sel->OnDblClick = [](TSelectionControl* S) {
    if (S->Shape() != ssBitmap && ImageToolHost()) ImageToolHost()->MenuSelReperesClick();
  };
}

// The panel of layers at the left of the view, and the events tying them.
void TNewImgForm::BuildLayerPanel(QWidget* Client) {
  // The panel works on the view's image, so BuildView must have run.
  LayerNav = new TLayerNavigator(Client, Image->Image());
  LayerNav->ShowText = true;
  LayerNav->DragColor = clDlgAccent;
  LayerNav->SetLayerNumber(FHost.NumCalque());
  LayerNav->RegisterPopupMenu = MenusOwnerDrawn();
  LayerNav->OnSelectLayer = [this](QObject*) { LayerNavSelectLayer(); };
  LayerNav->OnDblClick = [this](QObject*) {
    TImageToolHost* T = ImageToolHost();
    const QPoint P = LayerNav->mapFromGlobal(QCursor::pos());
    // Options open only over an item, and for the background layer (index 0) only when
    // ModeRGBA(true) allows it.
    if (T && LayerNav->ItemAtPos(P.x(), P.y()) != -1 && (Image->Image().LayerIndex() > 0 || T->ModeRGBA(true)))
      T->MenuCalqueOptionsClick();
  };
  LayerNav->OnChangeLayerIndex = [this](QObject*, int, int NewIndex) { LayerNavChangeLayerIndex(NewIndex); };
  LayerNav->OnMouseDown = [this](QObject*) {
    // A click in the panel makes this window active and gives the keys to the view.
    BringMDIToFront();
    Image->setFocus();
  };
  Image->OnAutoSelectLayer = [this](QObject*, TLayerItem*) {
    // When the view picks a layer by itself, the panel rereads the index and scrolls to it.
    LayerNav->ResetLayerIndex();
    LayerNav->MakeCurrentLayerVisible();
  };
  StyleLayerNav();
}

// The panel's dark film-strip look.
void TNewImgForm::StyleLayerNav() {
  LayerNav->SetColor(0x121212);
  LayerNav->FontColor = 0xEDECED;
  LayerNav->Margin = 2;
  LayerNav->TopMargin = 5;
  LayerNav->ShadowSize = 0;
  LayerNav->SetUseFilmBorder(true);
}

// A layer picked or moved in the panel: the status, the toolbars and the
// palette's layer page follow it.
void TNewImgForm::LayerNavSelectLayer() {
  // FirstActivate stays true until the first ActivateImage, so layer picks made while the window
  // is filled are not followed.
  if (FirstActivate) return;
  FSelectFollow.Run();
}

void TNewImgForm::FollowCurrentLayer() {
  FHost.AfficherInfosCalque();
  FHost.MajMenus();
}

// The layer order changes in the panel: its undo record first.
void TNewImgForm::LayerNavChangeLayerIndex(int NewIndex) { FHost.PrepareLayerIndexUndo(NewIndex); }

// The layers of Source, else its bitmap, else Bitmap, as the background.
void TNewImgForm::FillImage(TMyImageLayered* Source, const TBitmap* Bitmap, TImageSourceType SrcType, int NbCol) {
  if (Source && Source->Layers().Count() > 0) {
    // A duplicate takes a full Assign of the source; other sources go through GetImageLayers.
    if (SrcType == srcDuplicate)
      Image->Image().Assign(Source);
    else
      Image->Image().GetImageLayers(*Source);
    LayerNav->Synchronize(true);
    LayerNav->MakeCurrentLayerVisible();
  } else if (Source && !Source->Bitmap().Empty()) {
    SetBackgroundBitmap(Source->Bitmap());
  } else if (Bitmap) {
    SetBackgroundBitmap(*Bitmap);
  }
  SourceType = SrcType;
  // -1 differs from the 0 that IdActionCourante gives on an empty undo list, so a new or imported
  // window reads as modified until saved.
  if (SrcType != srcFile) IdActionSave = -1;
  Image->Image().ColorCount = NbCol;
  DupCount = 1;
}

TNewImgForm::~TNewImgForm() {
  ReleaseParts();
  // Does nothing when Withdraw already unlisted the window.
  RemoveWindowMenuItem(this);
  if (GActiveImageWindow == this) GActiveImageWindow = nullptr;
  // The position readout is reset as when the mouse leaves the image.
  FHost.InitPosition();
}

void TNewImgForm::SetBackgroundBitmap(const TBitmap& Bitmap) {
  // A 32-bit bitmap goes in through AddBitmapAsBackground, any other through AddBackground; both
  // are named "#0".
  if (Bitmap.PixelFormat() == pf32bit)
    LayerNav->AddBitmapAsBackground(Bitmap, QStringLiteral("#0"));
  else
    LayerNav->AddBackground(&Bitmap, nullptr, QStringLiteral("#0"));
}

// ---- Modified state and closing ---------------------------------------------------------------------------

int TNewImgForm::IdActionCourante() const {
  // 0 without an undo list or without a current step.
  const TUndoItem* U = ListeUndo ? ListeUndo->CurrentUndo() : nullptr;
  return U ? U->Id() : 0;
}

bool TNewImgForm::Modified() const {
  // A purge, an attenuation or a recycled list makes the window modified whatever the ids.
  // Example: saved at step 7 with the current step 7 and FlagUndoModified false gives unmodified;
  // one undo back to step 6 gives modified.
  if (FlagUndoPurge || FlagUndoAttenuer || ListeUndo->Recycled()) return true;
  return !(IdActionSave == IdActionCourante() && !FlagUndoModified);
}

void TNewImgForm::ResetModified() {
  // Called after a save: the current step becomes the saved one and every flag is cleared.
  IdActionSave = IdActionCourante();
  ListeUndo->SetRecycled(false);
  FlagUndoPurge = false;
  FlagUndoAttenuer = false;
  FlagUndoModified = false;
}

// True when the window may close: unmodified, answered No, or saved; Cancel or a failed save gives
// false.
bool TNewImgForm::VerifEnregistrement() {
  if (!Modified()) return true;
  BringMDIToFront();
  QString Msg = Tr(TrId::GetTrDlgMain2);
  if (IsFileSource()) {
    Msg = Format(Tr(TrId::GetTrDlgMain1), {windowTitle()}) + QLatin1Char('\r') + Msg;
  }
  switch (ShowMsgDlg(Msg, mdkConfirmation, {mdbYes, mdbNo, mdbCancel})) {
  case mrNo:
    return true;
  case mrYes:
    // A file-sourced window is saved under its own name only when ConfirmFormatLoss agrees;
    // otherwise Enregistrer gets no path and the window's file name alone.
    if (IsFileSource() && FHost.ConfirmFormatLoss(NomFichier))
      return FHost.Enregistrer(NomFichier, QString(), true, false);
    return FHost.Enregistrer(QString(), QFileInfo(NomFichier).fileName(), true, true);
  default:
    return false;
  }
}

void TNewImgForm::closeEvent(QCloseEvent* Event) {
  // No close while vertices are being edited (VerticesMode above 0); mode 2 gives the path
  // message.
  if (TImageToolHost* T = ImageToolHost(); T && T->VerticesMode() > 0) {
    ShowMsgDlg(Tr(T->VerticesMode() == 2 ? TrId::GetTrDlgPath1 : TrId::GetTrDlgGlb6), mdkWarning, {mdbOk});
    Event->ignore();
    return;
  }
  if (QWidget* Dialog = OpenDialog()) {
    // A module's own dialog cannot be closed from here.
    if (ImageToolHost() && ImageToolHost()->ModuleLoaded()) {
      Event->ignore();
      return;
    }
    Dialog->close();
  }
  // CanCloseFlag lets one close through without the question, and is cleared whatever follows so
  // the next close asks again.
  const bool CanClose = CanCloseFlag || VerifEnregistrement();
  CanCloseFlag = false;
  if (!CanClose) {
    Event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(Event);
}

void TNewImgForm::paintEvent(QPaintEvent* Event) {
  QMdiSubWindow::paintEvent(Event);
  // The extra frame is painted only for a minimised window, outside Windows-like styles, inside an
  // area.
  if (!isMinimized() || IsWindowsLikeStyle() || !mdiArea()) return;
  const TColor Back = FromQColor(mdiArea()->background().color());
  QPainter P(this);
  const QRect R = rect();
  P.setPen(Qt::NoPen);
  P.setBrush(ToQColor(Back));
  // Four 2-pixel bands in the area's colour cover the frame's edges, then a line darkened by 0.1
  // is drawn 2 pixels in.
  for (const QRect& Band : {QRect(R.left(), R.top(), R.width(), 2), QRect(R.left(), R.bottom() - 1, R.width(), 2),
                            QRect(R.left(), R.top(), 2, R.height()), QRect(R.right() - 1, R.top(), 2, R.height())})
    P.drawRect(Band);
  P.setPen(ToQColor(DarkenColor(Back, 0.1)));
  P.setBrush(Qt::NoBrush);
  P.drawRect(R.adjusted(2, 2, -3, -3));
}

void TNewImgForm::contextMenuEvent(QContextMenuEvent* Event) {
  // A click above the client widget counts as the title bar: it shows the host's popup menu bar,
  // and nothing while a dialog is open.
  const bool OnTitle = widget() && Event->pos().y() < widget()->geometry().top();
  if (!OnTitle) {
    QMdiSubWindow::contextMenuEvent(Event);
    return;
  }
  Event->accept();
  if (GActiveImageWindow == this) setFocus();
  BringMDIToFront();
  if (OpenDialog()) return;
  if (QMenu* Menu = FHost.PopupMenuBar()) Menu->popup(Event->globalPos());
}

// ---- Layout ------------------------------------------------------------------------------------------------

QSize TNewImgForm::FrameExtent() const {
  // What the frame adds to the client area, measured on the window as laid
  // out (the frame's sides need not be equal under every style).
  if (!widget()) return {};
  return {width() - widget()->width(), height() - widget()->height()};
}

// Example: index 12 gives I = 2; with M = 3, a frame of 4 and a title of 20, Left = 11 and Top =
// 51, and the rectangle reaches to 3 pixels short of the area's right and bottom. Positions repeat
// every 10 windows.
QRect TNewImgForm::DefaultWindowRect(int Index) const {
  const int M = ScaleByDPI(3);
  const int I = Index % 10;
  const int FW = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int CH = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int Left = M + I * FW, Top = M + I * (FW + CH);
  // 640 by 480 stands in for the area's size outside an area.
  const QSize A = mdiArea() ? mdiArea()->size() : QSize(640, 480);
  return {Left, Top, A.width() - Left - M, A.height() - Top - M};
}

void TNewImgForm::SetWindowSize(int Index, bool AutoZoom, bool Maximize, bool Pos, bool Size) {
  {
    // The paint lock holds while maximising and sizing, so the view is painted once, by PaintAll
    // after the lock ends.
    const TMyCustomImage::TPaintLock Lock(*Image);
    if (Maximize) showMaximized();
    CalcSizeAndPos(Index, AutoZoom, Size, Pos);
  }
  Image->PaintAll();
}

void TNewImgForm::CalcSizeAndPos(int Index, bool AutoZoom, bool Resize, bool Repos) {
  if (!AutoZoom && !Resize && !Repos) return;
  // Moving to the default place also takes the default size.
  Resize = Resize || Repos;
  const QSize FE = FrameExtent();
  const int FW = FE.width(), FH = FE.height();
  int W, H;
  QRect R = DefaultWindowRect(Index);
  if (isMaximized()) {
    // A maximised window has the area's whole viewport.
    const QSize A = mdiArea() ? mdiArea()->viewport()->size() : size();
    W = A.width();
    H = A.height();
  } else {
    // Without Repos the window keeps its place; without Resize, its size.
    if (!Repos) R.moveTopLeft(geometry().topLeft());
    if (!Resize) R.setSize(size());
    W = R.width() - FW;
    H = R.height() - FH;
  }
  // The panel counts while visible or not explicitly hidden, as before the window is first shown.
  const int NavW = LayerNav->isVisible() || !LayerNav->isHidden() ? LayerNav->width() : 0;
  if (AutoZoom) {
    FlagAutoZoom = true;
    Image->AutoZoom(W - NavW, H);
    // Auto-zoom only ever shrinks: a picture that would be enlarged stays at 1.
    if (Image->Zoom() > 1) Image->SetZoom(1);
  }
  // A maximised window keeps its geometry; without Resize only the place in R is applied.
  if (isMaximized() || !Resize) {
    if (!isMaximized()) setGeometry(R);
    return;
  }
  const int Bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const TRect IR = Image->ImgRect();
  // The content: the picture with its margin on each side, and the panel.
  int Cw = IR.Width() + 2 * Image->Marge() + NavW;
  int Ch = IR.Height() + 2 * Image->Marge();
  if (!LayerNav->isHidden()) Ch = std::max(Ch, LayerNav->GetHeightNeeded());
  bool HBar = false;
  // Example: W 500, H 400, content 600 by 300, bar 16: a horizontal bar makes the height 316,
  // under 400, so no vertical bar; the window becomes 500 plus the frame wide and 316 plus the
  // frame high.
  if (Cw > W) {
    Ch += Bar;
    HBar = true;
  }
  if (Ch > H) {
    Cw += Bar;
    // A vertical bar can in turn push the width over, which then adds the horizontal bar unless it
    // is already counted.
    if (Cw > W && !HBar) Ch += Bar;
  }
  R.setWidth(std::min(W, Cw) + FW);
  R.setHeight(std::min(H, Ch) + FH);
  setGeometry(R);
}

void TNewImgForm::SetLayerNavSize() {
  const int Tag = FHost.LayerNavSize();
  // Tag 0 hides the panel; -1 shows no thumbnails at a base width of 88; any other value is the
  // thumbnail width.
  if (Tag == 0) {
    LayerNav->hide();
    return;
  }
  LayerNav->SetShowThumb(Tag != -1);
  // Example: Tag -1 at 100% scaling with Margin 2 gives 88 + 4 + 36 = 128 pixels.
  LayerNav->setFixedWidth(ScaleByDPI(Tag == -1 ? 88 : Tag) + 2 * LayerNav->Margin + 36);
  LayerNav->show();
}

// ---- Activation -------------------------------------------------------------------------------------------

void TNewImgForm::ActivateImage() {
  // Activating the active window again does nothing, so the follow-up runs once per change.
  if (GActiveImageWindow == this) return;
  // The image a dialog works on stays the active one until it closes: the
  // windows it disabled cannot take its place.
  if (GActiveImageWindow && !isEnabled() && OpenDialog()) return;
  GActiveImageWindow = this;
  HideOtherSelections(this);
  // Again is false only at the window's first activation.
  const bool Again = !FirstActivate;
  FirstActivate = false;
  if (Again) {
    // Gives back the selection visibility HideOtherSelections kept; -1 means none was kept.
    if (FlagSel >= 0) Sel->SetVisible(FlagSel == 1);
    FlagSel = -1;
  }
  // The one before is made active again when a new one fails.
  FActivatedAgain = Again;
  FActivateFollow.Run();
}

void TNewImgForm::FollowActivation(bool Again) {
  Image->UpdatePending();
  TImageToolHost* T = ImageToolHost();
  if (Again && T) {
    // Only on a later activation: the zoom is restored, and a shown selection takes the default
    // tool in place of a layer tool.
    T->RestaureZoom();
    if (Sel->Visible() && T->IsLayerTool()) T->SetDefaultTool();
  }
  if (T) T->MajCurseur();
  CheckWindowMenuItem(this);
  FHost.MajMenus();
  if (T) T->VerifierSelModeEtPopup();
  // The status bar follows the window now active, palette or not.
  FHost.AfficherInfos();
}

void HideOtherSelections(TNewImgForm* Form) {
  for (TNewImgForm* F : GImageWindows) {
    if (F == Form) continue;
    // FlagSel is kept only while -1, so repeated hides keep the visibility from before the first
    // one.
    if (F->FlagSel == -1) F->FlagSel = F->Sel->Visible() ? 1 : 0;
    F->Sel->SetVisible(false);
    // A hidden window's view goes back to shape selection.
    F->Image->SetSelectionMode(TSelMode::smShape);
    if (ImageToolHost()) ImageToolHost()->MajCurseur();
  }
}

void TNewImgForm::SetSelVertices(const TPoint (&P)[4], bool BottomRight) {
  TPoint Q[4] = {P[0], P[1], P[2], P[3]};
  // With BottomRight, vertices 1 to 3 lie on exclusive right and bottom edges and are pulled in by
  // one pixel. Example: corners (0,0), (10,0), (10,10), (0,10) become (0,0), (9,0), (9,9), (0,9).
  if (BottomRight) {
    --Q[1].X;
    --Q[2].X;
    --Q[2].Y;
    --Q[3].Y;
  }
  TRect B{Q[0].X, Q[0].Y, Q[0].X, Q[0].Y};
  for (const TPoint& V : Q) {
    B.Left = std::min(B.Left, V.X);
    B.Top = std::min(B.Top, V.Y);
    B.Right = std::max(B.Right, V.X);
    B.Bottom = std::max(B.Bottom, V.Y);
  }
  // The bounds are made exclusive again: the example gives {0, 0, 10, 10}.
  ++B.Right;
  ++B.Bottom;
  TShapeManager& M = Sel->ShapeManager();
  M.BeginPoints(Q[0]);
  for (int I = 1; I < 4; ++I) M.AddPoint(Q[I]);
  M.EndPoints(1);
  Sel->SetBmpSelRect(B);
  Sel->SetShape(ssPolygon);
  // The control holds the polygon while the view's own selection shape is a rectangle.
  Image->SetSelShape(ssRect);
  UneSelection = true;
}

void TNewImgForm::SelUpdating(TSelOption Option) {
  TImageToolHost* T = ImageToolHost();
  if (!T) return;
  switch (Option) {
  // Hints stay off while a selection is dragged; each change shows its size, and the end of a
  // change clears the host's selection-undo button flag.
  case soStart:
    T->EnableHint(false);
    break;
  case soChanging:
  case soChanged:
    T->AfficherInfosSelection(Sel->BmpSelRect());
    if (Option == soChanged) T->ClearFlagBtnSelUndo();
    break;
  case soEnd:
    T->EnableHint(true);
    break;
  default:
    break;
  }
}

void TNewImgForm::BringMDIToFront() {
  // The area is asked only for an enabled window that is not active; ActivateImage runs in every
  // case, so the global follows even outside an area.
  if (GActiveImageWindow != this && isEnabled() && mdiArea()) mdiArea()->setActiveSubWindow(this);
  ActivateImage();
}

// ---- Mouse on the image ------------------------------------------------------------------------------------

void TNewImgForm::ImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  QWidget* Dialog = OpenDialog();
  // With a dialog open the window is not brought forward, and a click in an inactive window does
  // nothing more.
  if (!Dialog) BringMDIToFront();
  Image->setFocus();
  if (GActiveImageWindow != this) return;
  TImageToolHost* T = ImageToolHost();
  if (Button == Qt::MiddleButton) {
    // The middle button only fits the picture, and only when ZoomMolette is on.
    if (T && T->ZoomMolette()) T->ZoomAutoFit();
    return;
  }
  const bool InImage = Image->PtInImage({X, Y});
  if (Dialog) {
    const bool Module = T && T->ModuleLoaded();
    // A loaded module gets the click in bitmap coordinates.
    if (Module && InImage) T->ModuleImageClick(Image->ClientToBmp(TPoint{X, Y}), Button);
    if (QWidget* Pipette = OpenPipetteDialog(); Pipette && InImage) {
      const TPoint P = Image->ClientToBmp(TPoint{X, Y});
      // The host's colour at the client point, else the image's own colour at the bitmap point.
      const TColor Color = T ? T->ImageColorAtClient(X, Y, true) : Image->Image().GetColor(P.X, P.Y, true);
      if (Module)
        T->ModuleColor(Color);
      else if (auto* P = dynamic_cast<TPipetteForm*>(Pipette))
        P->ChangerCouleur(Color);
    }
    // An interactive dialog gets the click in client coordinates.
    if (auto* I = dynamic_cast<TInteractiveForm*>(Dialog); I && InImage) I->InteractiveClick(X, Y);
    return;
  }
  // The tools get only left and right buttons, and only while the palette is visible.
  if (T && T->PaletteVisible() && (Button == Qt::LeftButton || Button == Qt::RightButton))
    T->ToolMouseDown(*Image, Button, Shift, X, Y);
}

void TNewImgForm::ImageMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (GActiveImageWindow != this) return;
  // Show(false) does not unlock: a locked outline stays hidden.
  CursorEx->Show(false);
  CursorEx->MoveTo(X, Y);
  if (Image->PtInImage({X, Y}))
    FHost.ChangerPosition({X, Y});
  else
    FHost.InitPosition();
  TImageToolHost* T = ImageToolHost();
  if (OpenDialog() || !T || !T->PaletteVisible()) return;
  // A move reaches the tool while a button is held or the tool is still drawing.
  if ((Buttons & (Qt::LeftButton | Qt::RightButton)) || T->IsDrawing()) T->ToolMouseMove(*Image, Buttons, Shift, X, Y);
}

void TNewImgForm::ImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (GActiveImageWindow != this || OpenDialog()) return;
  TImageToolHost* T = ImageToolHost();
  if (T && T->PaletteVisible() && (Button == Qt::LeftButton || Button == Qt::RightButton))
    T->ToolMouseUp(*Image, Button, Shift, X, Y);
}

void TNewImgForm::ImageDblClick() {
  // The layer options open on a double click only in move-layer mode.
  if (GActiveImageWindow != this || Image->SelectionMode() != TSelMode::smMoveLayer) return;
  TImageToolHost* T = ImageToolHost();
  if (T && (Image->Image().LayerIndex() > 0 || T->ModeRGBA(false))) T->MenuCalqueOptionsClick();
}

void TNewImgForm::ImageDraw(TDrawStage Stage) {
  // A repaint wipes the XOR outline: it is taken away before and drawn again
  // after.
  if (Stage == dsStart) {
    // A single flag for every window: repaints do not nest.
    CursorExWasVisible = CursorEx->Visible();
    if (CursorExWasVisible) CursorEx->Hide(true);
  } else if (CursorExWasVisible) {
    CursorEx->Show(true);
  }
}

// ---- Layer moves ------------------------------------------------------------------------------------------

void TNewImgForm::ImageMovingLayer(TSelOption Option) {
  const TLayerItem* L = Image->Image().CurrentLayer();
  switch (Option) {
  case soStart:
    // The step first, before the layer's first move: a record that cannot
    // be made leaves the layer where it was. A drag keeps it open until its
    // release (GestureUnderWay); a failure meanwhile takes it back.
    MovingLayerStep = 0;
    if (L) {
      MovingLayerStart = L->Pos;
      const TUndoItem* Before = ListeUndo->CurrentUndo();
      FHost.PrepareLayerPosUndo(MovingLayerStart);
      const TUndoItem* Made = ListeUndo->CurrentUndo();
      // Set only when PrepareLayerPosUndo made a new current step, so a move merged into the step
      // before is never taken back.
      if (Made && Made != Before) MovingLayerStep = Made->Id();
    }
    if (ImageToolHost()) ImageToolHost()->EnableHint(false);
    break;
  case soEnd: {
    // A drag that ended where it began (Escape, or back to its start)
    // changed nothing: its step goes, as none was listed for it before.
    const TUndoItem* Current = ListeUndo->CurrentUndo();
    // Taken back only while the move's step is still current and the layer stands where it began.
    if (MovingLayerStep && L && L->Pos == MovingLayerStart && Current && Current->Id() == MovingLayerStep)
      FHost.TakeBackOpenStep();
    MovingLayerStep = 0;
    if (ImageToolHost()) ImageToolHost()->EnableHint(true);
    break;
  }
  case soChanging:
    FHost.AfficherInfosCalque();
    break;
  case soChanged:
    FHost.AfficherInfosCalque();
    // Only a finished change tells the host the layer changed; a change under way updates the
    // readout alone.
    FHost.LayerChanged();
    break;
  default:
    break;
  }
}

// A move state of 2 is what counts as a drag kept open.
bool TNewImgForm::GestureUnderWay() const { return Image->MoveState() == 2; }

void TNewImgForm::EndGesture() noexcept {
  // The moves that follow a failure are no part of the drag it struck,
  // whose step went with it; nor of the shape it struck as it was drawn
  // (its band, its start), which they would then make.
  Image->AbandonSelection();
  // With no move under way, nothing more is undone.
  if (Image->MoveState() == 0) return;
  // The image's move state is reset directly, ending the drag without a soEnd.
  Image->Image().MoveState = 0;
  MovingLayerStep = 0;
  try {
    if (ImageToolHost()) ImageToolHost()->EnableHint(true);
  } catch (...) {
    // The hints follow at the next move.
  }
}

// ---- Services over all windows ---------------------------------------------------------------------------

TNewImgForm* FindImageWindow(const QString& FileName) {
  // An exact match of the whole name; the first window listed wins.
  for (TNewImgForm* F : GImageWindows)
    if (F->NomFichier == FileName) return F;
  return nullptr;
}

// Gives the layer's index in whichever window holds the bitmap, not the window; -1 when none does.
int FindLayerOfBitmap(const TBitmap* Bitmap) {
  if (!Bitmap) return -1;
  for (TNewImgForm* F : GImageWindows) {
    const TLayerList& L = F->Image->Image().Layers();
    for (int I = 0; I < L.Count(); ++I)
      if (&L[I].Bitmap() == Bitmap) return I;
  }
  return -1;
}

bool AnyUndoLeft() {
  return std::any_of(GImageWindows.begin(), GImageWindows.end(),
                     [](const TNewImgForm* F) { return F->ListeUndo->Count() > 0; });
}

void PurgeAllUndo() {
  for (TNewImgForm* F : GImageWindows) {
    // Modified is read before the clear, so a window changed since its save stays modified once
    // its history is gone.
    F->FlagUndoPurge = F->Modified();
    F->ListeUndo->Clear();
  }
}

void UpdateImageWindows() {
  // The selection draws itself into the view's picture.
  for (TNewImgForm* F : GImageWindows) {
    F->Image->UpdatePending();
    // Painted at once rather than queued.
    if (F->isVisible()) F->repaint();
  }
}

void SetImageFrameShadow(bool Frame, bool Shadow) {
  for (TNewImgForm* F : GImageWindows) {
    // Without a frame the border is clNone.
    F->Image->SetBorderColor(Frame ? 0x474747 : clNone);
    F->Image->SetShadowSize(Shadow ? ScaleByDPI(4) : 0);
  }
}

void ShowActiveLayerBounds(bool Option, bool LayerTool) {
  for (TNewImgForm* F : GImageWindows) {
    // Bounds are drawn only when the option is on and a layer tool is current.
    F->Image->SetDrawLayerActiveBounds(Option && LayerTool);
    F->Image->CheckLayerTranspOnSelect = !Option;
  }
}

void SetAutoSelectLayerAll(bool Value) {
  for (TNewImgForm* F : GImageWindows) F->Image->AutoSelectLayer = Value;
}

void SetLayerNumberAll(bool Value) {
  for (TNewImgForm* F : GImageWindows) F->LayerNav->SetLayerNumber(Value);
}

void SetOptimizeModeAll(bool Smooth) {
  for (TNewImgForm* F : GImageWindows) F->Image->SetOptimizeMode(Smooth ? omReduction : omNone);
}

void ApplyGridSettings() {
  for (TNewImgForm* F : GImageWindows) {
    F->Image->GridWidth = F->Host().TailleGrille();
    F->Image->GridColor = F->Host().CouleurGrille();
    F->Image->GridUnit = F->Host().UniteGrille();
    // Only views that show the grid are drawn again.
    if (F->Image->ShowGrid) F->Image->InvalidateView();
  }
}

// ---- Window menu -------------------------------------------------------------------------------------------

QMenu* WindowMenu = nullptr;

namespace {

// The property under which each Window menu action keeps its window's pointer.
constexpr const char* WindowProperty = "imageWindow";

TNewImgForm* WindowOf(const QAction* A) {
  return static_cast<TNewImgForm*>(A->property(WindowProperty).value<void*>());
}

QAction* LastItemOf(const TNewImgForm* Form) {
  if (!WindowMenu) return nullptr;
  const QList<QAction*> Items = WindowMenu->actions();
  // Searched from the end, so the last item of a window is the one found.
  for (auto I = Items.rbegin(); I != Items.rend(); ++I)
    if (WindowOf(*I) == Form) return *I;
  return nullptr;
}

} // namespace

void AddWindowMenuItem(TNewImgForm* Form, const QString& Caption) {
  // Listed even without a menu, so GImageWindows does not depend on WindowMenu.
  GImageWindows.push_back(Form);
  if (!WindowMenu) return;
  QAction* A = WindowMenu->addAction(EllipsisMiddle(Caption, 30));
  A->setCheckable(true);
  A->setProperty(WindowProperty, QVariant::fromValue(static_cast<void*>(Form)));
  // The connection goes with Form; a minimised window is restored, any other brought to the front.
  QObject::connect(A, &QAction::triggered, Form, [Form] {
    if (Form->isMinimized())
      Form->showNormal();
    else
      Form->BringMDIToFront();
  });
}

void RemoveWindowMenuItem(TNewImgForm* Form) {
  const auto It = std::find(GImageWindows.begin(), GImageWindows.end(), Form);
  if (It == GImageWindows.end()) return;
  GImageWindows.erase(It);
  // Deleting the action takes it out of the menu; a window without an item deletes nullptr, which
  // does nothing.
  delete LastItemOf(Form);
}

void UpdateWindowMenuItem(TNewImgForm* Form, const QString& Caption) {
  if (QAction* A = LastItemOf(Form)) A->setText(EllipsisMiddle(Caption, 30));
}

void CheckWindowMenuItem(TNewImgForm* Form) {
  if (!WindowMenu) return;
  // Only window items are checked or unchecked; the menu's other actions are left as they are.
  for (QAction* A : WindowMenu->actions())
    if (WindowOf(A)) A->setChecked(WindowOf(A) == Form);
}

// ---- Layout of all windows -------------------------------------------------------------------------------

void DisableImageWindows(TNewImgForm* Form) {
  for (TNewImgForm* F : GImageWindows) {
    // Form itself stays enabled, but every panel, its own too, is disabled.
    if (F != Form) F->setEnabled(false);
    F->LayerNav->setEnabled(false);
  }
}

void EnableImageWindows() {
  for (TNewImgForm* F : GImageWindows) {
    F->setEnabled(true);
    F->LayerNav->setEnabled(true);
  }
}

void CascadeImageWindows() {
  int K = 0;
  for (TNewImgForm* F : GImageWindows) {
    if (F->isMinimized()) continue;
    // K counts only windows not minimised, so the cascade has no gaps.
    F->SetWindowSize(K++, true, false, true, true);
    F->BringMDIToFront();
  }
}

void TileImageWindows() {
  for (size_t I = 0; I < GImageWindows.size(); ++I)
    if (!GImageWindows[I]->isMinimized()) GImageWindows[I]->CalcSizeAndPos(static_cast<int>(I), true, false, false);
}

void ApplyLayerNavigatorSize() {
  for (size_t I = 0; I < GImageWindows.size(); ++I) {
    TNewImgForm* F = GImageWindows[I];
    F->SetLayerNavSize();
    if (!F->LayerNav->isHidden()) F->LayerNav->Synchronize(false);
    // Zoom and size follow only windows last sized with auto-zoom.
    F->CalcSizeAndPos(static_cast<int>(I), F->FlagAutoZoom, F->FlagAutoZoom, false);
  }
}

void ResizeImageWindows() {
  // Nothing is resized when the first window is maximised.
  if (GImageWindows.empty() || GImageWindows.front()->isMaximized()) return;
  for (size_t I = 0; I < GImageWindows.size(); ++I)
    GImageWindows[I]->CalcSizeAndPos(static_cast<int>(I), GImageWindows[I]->FlagAutoZoom, true, false);
}

void LockImageWindowRects(bool Value) {
  // Minimised windows keep their LockWinRect as it was.
  for (TNewImgForm* F : GImageWindows)
    if (!F->isMinimized()) F->LockWinRect = Value;
}
