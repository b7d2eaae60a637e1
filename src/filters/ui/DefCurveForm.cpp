/*
 * The dialog deforms the selection, or the whole layer, along a curve the user draws over a
 * thumbnail of the selection. ImgThumb shows the thumbnail with a TPathOverlay curve on it. Each
 * edit runs PreviewDeformation, which deforms a scaled copy into ImgApercu. Ok applies
 * DeformLayerBitmap from the host's undo copies of the bitmap, and of the mask when there is
 * alpha, into the live layer. Curves are saved to and loaded from .lmd files, and the last file
 * name is kept as the only custom settings value. FQuiet silences path callbacks during changes
 * made by code, and Updating stops a radio toggle from resetting the curve during a load. FormShow
 * must size the dialog before building the thumbnail, because the thumbnail size comes from
 * PnlFond.
 */
#include "filters/ui/DefCurveForm.h"

#include "document/ui/MyImageLayeredView.h"
#include "filters/StreamUtils.h"
#include "filters/ui/CurveStroke.h"
#include "filters/FilterHost.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "raster/FilterEvent.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/ProgressScope.h"
#include "raster/Stretching.h"
#include "raster/TransformFunc.h"
#include "ui/ColorEdit.h"
#include "ui/DlgColors.h"
#include "ui/MyImage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// A function-local static holds the one host for the whole program. It stays null until
// SetDeformHost is called, and every caller below checks for that.
TDeformHost*& DeformHostSlot() {
  static TDeformHost* Host = nullptr;
  return Host;
}

// The largest thumbnail area, and the least dialog width.
constexpr int MaxAreaW = 777, MaxAreaH = 444, MinDialogW = 333;
// Extension passed to the file dialog for deformation curves.
constexpr char DeformExtension[] = ".lmd";

} // namespace

TDeformHost* DeformHost() { return DeformHostSlot(); }
void SetDeformHost(TDeformHost* Host) { DeformHostSlot() = Host; }

TDefCurveForm::TDefCurveForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("DefCurveForm"));
  DialogMode = TMainDialogMode::dmModal;
  // The one custom value is the curve file name (index 0).
  IniCustomVarCount = 1;
  // Sized and centred at every show: no stored position.
  IniOptions = IniOptions & ~ioPosition;
  ThumbMarge = Rescale(8);
  const int OptionsW = Rescale(168), M = ThumbMarge;

  PnlFond = new QWidget(this);
  PnlFond->setObjectName(QStringLiteral("_PnlFond"));
  PnlOptions = new QWidget(this);
  PnlOptions->setObjectName(QStringLiteral("PnlOptions"));
  PnlOptions->resize(OptionsW, 10);
  ImgApercu = new MyImage::TMyImage(PnlOptions);
  // The preview image sits at the top of the options panel, one margin down.
  ImgApercu->setGeometry(0, M, OptionsW - M, Rescale(110));
  int Y = ImgApercu->y() + ImgApercu->height() + M;
  // Stacks a widget at the running Y, as wide as the panel minus the margin and any left indent,
  // then moves Y down by its height plus 4 scaled pixels.
  const auto Place = [&](QWidget* W, int Height, int Left = 0) {
    W->setGeometry(Left, Y, OptionsW - M - Left, Height);
    Y += Height + Rescale(4);
  };
  CBGrille = new QCheckBox(TrText(TrId::GetTrMnuTxtGrid, u"Grille"), PnlOptions);
  CBGrille->setObjectName(QStringLiteral("CBGrille"));
  CBGrille->setChecked(true);
  Place(CBGrille, Rescale(20));
  LblColor = new QLabel(TrText(TrId::GetTrLblColor, u"Couleur :"), PnlOptions);
  // Placed directly at Y without Place, so the colour edit placed next shares this row.
  LblColor->setGeometry(0, Y, Rescale(60), Rescale(22));
  CEGrille = new TColorEdit(PnlOptions);
  CEGrille->setObjectName(QStringLiteral("CEGrille"));
  CEGrille->SetColor(clRed);
  Place(CEGrille, Rescale(22), Rescale(64));
  RBHorz = new QRadioButton(TrText(TrId::GetTrLblHorzAxis, u"Axe horizontal"), PnlOptions);
  RBHorz->setObjectName(QStringLiteral("RBHorz"));
  RBHorz->setChecked(true);
  Place(RBHorz, Rescale(20));
  RBVert = new QRadioButton(TrText(TrId::GetTrLblVertAxis, u"Axe vertical"), PnlOptions);
  RBVert->setObjectName(QStringLiteral("RBVert"));
  Place(RBVert, Rescale(20));
  lblFond = new QLabel(TrText(TrId::GetTrLblBkg, u"Fond") + QStringLiteral(" :"), PnlOptions);
  lblFond->setGeometry(0, Y, Rescale(60), Rescale(22));
  CEFond = new TColorEdit(PnlOptions);
  CEFond->setObjectName(QStringLiteral("CEFond"));
  CEFond->SetColor(clWhite);
  Place(CEFond, Rescale(22), Rescale(64));

  const int Side = Rescale(26), Gap = Rescale(4);
  // Create returns the bottom of the curve buttons. MinHeight is the panel height the options need
  // above the Ok row.
  Y = Buttons.Create(
          PnlOptions, 0, Y + Gap, Side, Gap,
          [](const QString& Item) {
            const TFilterHost* H = FilterHost();
            return H ? H->TitreMenu(Item) : QString();
          },
          [this](QToolButton* B) { SBClick(B); }) +
      Gap;
  MinHeight = Y;

  BOk = new QPushButton(TrText(TrId::GetTrBtnOk, u"Ok"), PnlOptions);
  BAnnuler = new QPushButton(TrText(TrId::GetTrBtnCancel, u"Annuler"), PnlOptions);
  for (QPushButton* B : {BOk, BAnnuler}) B->setAutoDefault(false);
  // Room for the Ok row and a margin above and below it.
  MinHeight += BOk->sizeHint().height() + 2 * M;
  OkButton = BOk;
  CancelButton = BAnnuler;
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });

  // The thumbnail view has no scroll bars or key scrolling, so the curve's coordinates always
  // match the view.
  ImgThumb = new TMyImageLayeredView(PnlFond);
  ImgThumb->SetMarge(1);
  ImgThumb->KeyScroll = false;
  ImgThumb->SetBorderColor(clBtnShadow);
  ImgThumb->SetOverlayFx(ofxWhite);
  // The view starts with a 1 x 1 white background.
  ImgThumb->Image().AddBackground(1, 1, clWhite, QString());
  ImgThumb->setFrameShape(QFrame::NoFrame);
  ImgThumb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ImgThumb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Path = new TPathOverlay(ImgThumb);
  PrepareCurvePath(*Path);
  Path->SetHideControlPoints(true);
  // The path's callbacks go to this form's methods. The destructor clears them.
  Path->OnUpdating = [this](QObject*, TSelOption Option) { DeformPathUpdating(Option); };
  Path->OnPathChangeInfo = [this](QObject*, TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept) {
    DeformPathChangeInfo(Info, Index, X, Y, Data, Accept);
  };

  const auto Preview = [this](QObject*) { PreviewDeformation(); };
  CEGrille->OnChange = [this](QObject*) { UpdateDeformGrid(); };
  connect(CBGrille, &QCheckBox::toggled, this, [this] { UpdateDeformGrid(); });
  CEFond->OnChange = Preview;
  // Only the button being checked reacts, so a switch of axis runs RBClick once, and not at all
  // while LoadDeformFile sets the axis.
  connect(RBHorz, &QRadioButton::toggled, this, [this](bool On) {
    if (On && !Updating) RBClick();
  });
  connect(RBVert, &QRadioButton::toggled, this, [this](bool On) {
    if (On && !Updating) RBClick();
  });
  UpdateDeformTitle();
}

// Clears the callbacks because the path is destroyed later, with its parent widgets, and must not
// call into this form after its destructor has run.
TDefCurveForm::~TDefCurveForm() {
  Path->OnUpdating = nullptr;
  Path->OnPathChangeInfo = nullptr;
}

bool TDefCurveForm::Horizontal() const { return RBHorz->isChecked(); }
TBitmap& TDefCurveForm::ThumbBitmap() { return ImgThumb->Image().Layers()[0].Bitmap(); }
// When the background edit is disabled, on a layer with alpha, the background used is white.
TColor TDefCurveForm::DeformBackColor() const { return CEFond->isEnabled() ? CEFond->Color() : clWhite; }

QString TDefCurveForm::GetIniCustomVar(int Index) { return Index == 0 ? FFichierCourbe : QString(); }

void TDefCurveForm::SetIniCustomVar(int Index, const QString& Value) {
  // A stored name is kept only if that file still exists. Otherwise the dialog starts with no
  // file.
  if (Index == 0) FFichierCourbe = QFileInfo::exists(Value) ? Value : QString();
}

// ---- Showing --------------------------------------------------------------------------------------------------------

void TDefCurveForm::FormShow() {
  const TDeformHost* D = DeformHost();
  const bool Alpha = D && D->HasAlpha();
  CEFond->setEnabled(!Alpha);
  lblFond->setEnabled(!Alpha);
  SizeDefCurveDialog();
  MakeDeformThumb();
}

// When the remembered file loads, LoadDeformFile draws the preview itself. With no file, or a load
// that fails, the default curve is previewed.
void TDefCurveForm::UpdateControls() {
  UpdateDeformGrid();
  ResetDeformPath();
  if (FFichierCourbe.isEmpty() || !LoadDeformFile(FFichierCourbe)) PreviewDeformation();
}

void TDefCurveForm::FormHide() {
  // Freed, not replaced: the hide that closes a failed opening asks for no
  // memory, and the next showing makes both again.
  ImgApercu->Bitmap().ReleaseImage();
  // On Cancel the curve and the thumbnail are dropped. On Ok, BOkClick has already released the
  // thumbnail after applying.
  if (!DialogOk) {
    Path->Clear();
    ReleaseThumb();
  }
}

void TDefCurveForm::ReleaseThumb() {
  // An opening that failed before the thumbnail was made has none to free.
  if (ImgThumb->Image().Layers().Count() > 0) ThumbBitmap().ReleaseImage();
}

// With no image, the area defaults to 777 x 444, and with no deform host the main window is taken
// as 1024 x 768. For example, a 1024-wide main window, a 168-wide options panel and a margin of 8
// give MaxW = min(777, 1024 - (16 + 168 + 133)) = 707.
void TDefCurveForm::SizeDefCurveDialog() {
  const TFilterHost* H = FilterHost();
  const TDeformHost* D = DeformHost();
  const TRect S = H && H->UneImage() ? H->LaSelection() : TRect{0, 0, MaxAreaW, MaxAreaH};
  const QSize Main = D ? D->MainClientSize() : QSize(1024, 768);
  const int OptionsW = PnlOptions->width();
  const int MaxW = std::min(MaxAreaW, Main.width() - (2 * ThumbMarge + OptionsW + 133));
  const int MaxH = std::min(MaxAreaH, Main.height() - (2 * ThumbMarge + 133));
  int W = S.Width(), H2 = S.Height();
  FitSize(W, H2, MaxW, MaxH);
  // The area is never wider or taller than the selection, yet at least 333 wide and MinHeight
  // tall. A 200 x 100 selection therefore gets a 333 x MinHeight area.
  W = std::max(std::min(W, S.Width()), MinDialogW);
  H2 = std::max(std::min(H2, S.Height()), MinHeight);
  PnlFond->setGeometry(0, 0, W + 2 * ThumbMarge, H2 + 2 * ThumbMarge);
  PnlOptions->setGeometry(PnlFond->width(), 0, OptionsW, PnlFond->height());
  // Ok and Cancel share the bottom of the options panel, each half the panel width minus the
  // margins.
  const int ButtonsTop = PnlOptions->height() - ThumbMarge - BOk->sizeHint().height();
  const int ButtonW = (OptionsW - 2 * ThumbMarge) / 2;
  BOk->setGeometry(0, ButtonsTop, ButtonW, BOk->sizeHint().height());
  BAnnuler->setGeometry(ButtonW + ThumbMarge, ButtonsTop, ButtonW, BOk->height());
  setFixedSize(PnlFond->width() + OptionsW, PnlFond->height());
  if (parentWidget()) {
    const QRect P = parentWidget()->window()->geometry();
    // Centres the dialog on the window of its parent.
    move(P.center() - rect().center());
  }
}

// With no image, the thumbnail is a 1 x 1 white bitmap.
void TDefCurveForm::MakeDeformThumb() {
  TFilterHost* H = FilterHost();
  const TDeformHost* D = DeformHost();
  if (!H || !H->UneImage()) {
    NewBitmap24(ThumbBitmap(), 1, 1, clWhite);
    return;
  }
  TRect S = H->LaSelection();
  ClipToBitmap(S, H->LeBitmap());
  const int AvailW = PnlFond->width() - 2 * ThumbMarge, AvailH = PnlFond->height() - 2 * ThumbMarge;
  int W = std::max(S.Width(), 1), Ht = std::max(S.Height(), 1);
  // The thumbnail is fitted only when both sides are too large. Otherwise each side is clamped
  // alone: a 1000 x 200 selection in a 700 x 400 area becomes 700 x 200, and the stretch below
  // fills that size.
  if (W >= AvailW && Ht >= AvailH) FitSize(W, Ht, AvailW, AvailH);
  W = std::min(W, AvailW), Ht = std::min(Ht, AvailH);
  ImgThumb->Image().AddBackground(W, Ht, DeformBackColor(), QString());
  const bool Alpha = D && D->HasAlpha();
  StretchRect24Interpolated(H->LeBitmap(), S, ThumbBitmap(), {0, 0, W, Ht}, WholeBitmapRect, amBicubic, 100,
                            Alpha ? &H->LeMasque() : nullptr);
  // The view is centred in PnlFond. The extra 2 pixels on each axis leave room for the one-pixel
  // margin set in the constructor.
  ImgThumb->setGeometry((PnlFond->width() - W - 2) / 2, (PnlFond->height() - Ht - 2) / 2, W + 2, Ht + 2);
  ImgThumb->Invalidate();
  // The path overlay is realigned so it follows the view that just moved.
  Path->ReAlign();
}

void TDefCurveForm::UpdateDeformGrid() {
  LblColor->setEnabled(CBGrille->isChecked());
  CEGrille->setEnabled(CBGrille->isChecked());
  // A dotted grid every 48 units, in the chosen colour, shown only when its box is checked.
  ImgThumb->GridWidth = 48;
  ImgThumb->GridUnit = 0;
  ImgThumb->GridColor = CEGrille->Color();
  ImgThumb->GridStyle = TPenStyle::psDot;
  ImgThumb->ShowGrid = CBGrille->isChecked();
  ImgThumb->InvalidateView();
  ImgThumb->viewport()->update();
}

// ---- The curve ------------------------------------------------------------------------------------------------------

void TDefCurveForm::DefaultDeformCurve() {
  const int W = ThumbBitmap().Width(), H = ThumbBitmap().Height();
  TPathVertexList L(3);
  if (Horizontal()) {
    L[0].PP = {0, H / 2}, L[1].PP = {W / 2, H / 2}, L[2].PP = {W - 1, H / 2};
  } else {
    L[0].PP = {W / 2, 0}, L[1].PP = {W / 2, H / 2}, L[2].PP = {W / 2, H - 1};
  }
  // FQuiet keeps DeformPathUpdating from treating the reset as a user edit.
  FQuiet = true;
  Path->SetVerticesList(&L);
  FQuiet = false;
}

// The path stays hidden while it is rebuilt for the current axis: first the default vertices, then
// their control points, then edit mode and the button states.
void TDefCurveForm::ResetDeformPath() {
  Path->ReAlign();
  Path->hide();
  Path->SetJoinBorder(Horizontal() ? 1 : 2);
  DefaultDeformCurve();
  AutoControlPoints();
  Path->show();
  Path->SetPathMode(pmEdit);
  UpdateDeformButtons();
}

void TDefCurveForm::UpdateDeformButtons() { Buttons.UpdateCurveButtons(*Path); }

// Used only in Bezier mode. Because it runs after every edit, control points always follow their
// defaults and the user never places them.
void TDefCurveForm::AutoControlPoints() {
  if (!Path->BezierMode()) return;
  FQuiet = true;
  Path->DefaultControlPoints();
  FQuiet = false;
}

void TDefCurveForm::SetBezierModeQuiet(bool Value) {
  FQuiet = true;
  Path->SetBezierMode(Value);
  FQuiet = false;
}

void TDefCurveForm::UpdateDeformTitle() {
  const TFilterHost* H = FilterHost();
  setWindowTitle(
      CurveDialogTitle(H ? H->TitreMenu(QStringLiteral("MenuFiltreCourbe")) : QString(), FFichierCourbe, FFlagChanged));
}

void TDefCurveForm::CurveEdited() {
  PreviewDeformation();
  FFlagChanged = true;
  UpdateDeformTitle();
}

// Reacts only to a completed change that really moved the path, and never while code is changing
// it quietly.
void TDefCurveForm::DeformPathUpdating(TSelOption Option) {
  if (FQuiet || Option != soChanged || !Path->PathChanged()) return;
  AutoControlPoints();
  CurveEdited();
}

// CurveVertexRule decides whether a vertex move, insert or delete is allowed, within 3..7 vertices
// and along the axis. A refused change brings back the move tool and edit mode.
void TDefCurveForm::DeformPathChangeInfo(TPathChangeInfo Info, int Index, int& X, int& Y, int Data, bool& Accept) {
  Accept = CurveVertexRule(*Path, Info, Index, X, Y, Data, Horizontal(), MinDeformVertices, MaxDeformVertices, true);
  if (!Accept) {
    Buttons.SBMove->setChecked(true);
    Path->SetPathMode(pmEdit);
  }
}

TDeformCurve TDefCurveForm::Curve() const {
  TDeformCurve C;
  C.Horizontal = Horizontal();
  C.BezierMode = Path->BezierMode();
  Path->GetVerticesList(C.Vertices);
  return C;
}

// ---- Deforming ------------------------------------------------------------------------------------------------------

void TDefCurveForm::DeformLayerBitmap(TBitmap& Src, TBitmap& Dest, const TRect& Rect, TColor BackColor,
                                      TAntialiasMode Mode) {
  // A rectangle lying wholly outside Src leaves Dest untouched.
  TRect R = Rect;
  if (!ClipToBitmap(R, Src)) return;
  const TDDAPoints Samples = SampleDeformCurve(Src, R, *Path, Horizontal());
  // The curve is sampled over the clipped rectangle, then smoothed with a setting that depends on
  // the segment mode before the deformation.
  const TDeformPoints Points = SmoothDeformPoints(Samples, Path->BezierMode() ? 12 : 3);
  DeformByCurve(Src, Dest, Horizontal(), Points, BackColor, R, Mode, LayerMode);
}

// The preview samples the same curve over the whole work bitmap and uses a lighter smoothing
// setting than the full image.
void TDefCurveForm::DeformThumb(TBitmap& Bitmap) {
  const TDeformPoints Points =
      SmoothDeformPoints(SampleDeformCurve(Bitmap, BitmapRect(Bitmap), *Path, Horizontal()), 1);
  DeformByCurveCopy(Bitmap, Horizontal(), Points, DeformBackColor(), WholeBitmapRect, amBilinear, LayerMode);
}

void TDefCurveForm::PreviewDeformation() {
  const TBitmap& Thumb = ThumbBitmap();
  const int AW = ImgApercu->width(), AH = ImgApercu->height();
  int W = Thumb.Width(), H = Thumb.Height();
  // The work copy is at most 1.5 times the preview area. A 160 x 110 preview caps it at 240 x 165,
  // and a larger thumbnail is fitted into that when both of its sides exceed it.
  const int MaxW = AW * 3 / 2, MaxH = AH * 3 / 2;
  if (W >= MaxW && H >= MaxH) FitSize(W, H, MaxW, MaxH);
  W = std::min(W, MaxW), H = std::min(H, MaxH);
  TBitmap Work;
  NewBitmap24(Work, std::max(W, 1), std::max(H, 1), clWhite);
  StretchRect24(Thumb, BitmapRect(Thumb), Work, BitmapRect(Work), WholeBitmapRect);
  DeformThumb(Work);
  TBitmap& Picture = ImgApercu->Bitmap();
  NewBitmap24(Picture, std::max(AW, 1), std::max(AH, 1), clWhite);
  // The deformed copy is drawn as a thumbnail onto a white bitmap the size of the preview control.
  DrawThumbnail24(Work, Picture, clWhite, 2, 4, ColorToRGB(clDlgPanel));
  ImgApercu->UpdateBitmap();
}

void TDefCurveForm::ApplyDeformation() {
  TFilterHost* H = FilterHost();
  TDeformHost* D = DeformHost();
  if (!H || !D || !H->UneImage()) return;
  const TActionBracket Busy(*H);
  // The size before deforming is kept, so that in layer mode the layer's growth can be reported.
  const int W0 = H->LeBitmap().Width(), H0 = H->LeBitmap().Height();
  // The undo copies made here are the sources of the deformation, and the live bitmap and mask are
  // the destinations.
  D->PrepareDeformUndo(LayerMode, windowTitle());
  const TRect R = H->LaSelection();
  if (D->HasAlpha()) {
    // Two deformations, one progress bar.
    SetProgressPasses(2);
    // Puts the progress count back to one pass when this block exits, even when a deformation
    // throws.
    struct TPasses {
      ~TPasses() { SetProgressPasses(1); }
    } Passes;
    // Colours are spread into the transparent pixels of the source before the bicubic pass samples
    // them.
    BleedColorsIntoTransparent(D->BmpUndo(), D->MaskUndo(), 2, WholeBitmapRect);
    DeformLayerBitmap(D->MaskUndo(), H->LeMasque(), R, clWhite, amBilinear);
    DeformLayerBitmap(D->BmpUndo(), H->LeBitmap(), R, clNone, amBicubic);
    WhitenMaskedPixels(H->LeBitmap(), H->LeMasque());
  } else {
    DeformLayerBitmap(D->BmpUndo(), H->LeBitmap(), R, DeformBackColor(), amBicubic);
  }
  if (LayerMode) {
    // Half the growth on each axis is reported. A width going from 400 to 440 gives 20.
    D->LayerGrown((H->LeBitmap().Width() - W0) / 2, (H->LeBitmap().Height() - H0) / 2);
  } else {
    H->AppliquerMasqueSel(1);
    H->LayerChanged();
  }
  H->MarkModified();
  H->RefreshBitmap();
}

// The deformation is applied after CloseOk, and the thumbnail is freed once it is no longer
// needed.
void TDefCurveForm::BOkClick() {
  CloseOk();
  ApplyDeformation();
  ReleaseThumb();
}

// ---- Commands and files ---------------------------------------------------------------------------------------------

void TDefCurveForm::RBClick() {
  ResetDeformPath();
  PreviewDeformation();
}

void TDefCurveForm::SBClick(QToolButton* Button) {
  // Tool-mode buttons are fully handled by SetMode. Only the command buttons reach the code below.
  if (Buttons.SetMode(*Path, Button)) return;
  if (Button == Buttons.SBBezier || Button == Buttons.SBLine) {
    // Straight segments ignore the control points; curves get them anew.
    SetBezierModeQuiet(Button == Buttons.SBBezier);
    AutoControlPoints();
    PreviewDeformation();
  } else if (Button == Buttons.SBReset) {
    ResetDeformPath();
    PreviewDeformation();
    // Reset forgets the file and counts as an unsaved change.
    FFichierCourbe.clear();
    FFlagChanged = true;
    UpdateDeformTitle();
  } else if (Button == Buttons.SBOpen || Button == Buttons.SBSave) {
    const TFilterHost* H = FilterHost();
    const QString Caption = H ? H->TitreMenu(QStringLiteral("MenuFiltreCourbe")) : QString();
    const bool Save = Button == Buttons.SBSave;
    const QString Name = AskCurveFile(Save, QString::fromLatin1(DeformExtension), Caption);
    // An empty name means the file dialog was cancelled.
    if (Name.isEmpty()) return;
    if (Save)
      SaveDeformFile(Name);
    else
      LoadDeformFile(Name);
  }
}

// Thumbnail coordinates are scaled to the file's 777 space using the thumbnail's size. For
// example, on a 300 x 200 horizontal thumbnail the vertex (150, 130) is stored at about (389,
// 117): 150 * 777 / 300 and (130 - 100) * 777 / 200, rounded.
bool TDefCurveForm::SaveDeformFile(const QString& FileName) {
  const TDeformCurve C = Curve();
  const int W = ThumbBitmap().Width(), H = ThumbBitmap().Height();
  if (!SaveStreamFile(FileName, [&](QIODevice& S) { WriteDeformFile(S, C, W, H); })) return false;
  FFichierCourbe = FileName;
  FFlagChanged = false;
  UpdateDeformTitle();
  return true;
}

bool TDefCurveForm::LoadDeformFile(const QString& FileName) {
  TDeformCurve C;
  const int W = ThumbBitmap().Width(), H = ThumbBitmap().Height();
  // A reader that throws leaves the dialog unchanged and returns false.
  if (!LoadStreamFile(FileName, [&](QIODevice& S) { C = ReadDeformFile(S, W, H); })) return false;
  {
    // Updating stops the radio handlers from running RBClick while the file's axis is set. The old
    // value is restored afterwards.
    const bool Saved = std::exchange(Updating, true);
    (C.Horizontal ? RBHorz : RBVert)->setChecked(true);
    Updating = Saved;
  }
  // Reset first, so the join border and mode match the file's axis, then the segment mode and the
  // file's vertices replace the default line.
  ResetDeformPath();
  SetBezierModeQuiet(C.BezierMode);
  FQuiet = true;
  Path->SetVerticesList(&C.Vertices);
  FQuiet = false;
  Path->SetPathMode(pmEdit);
  UpdateDeformButtons();
  // In Bezier mode the control points are rebuilt from the anchors, as after any edit.
  AutoControlPoints();
  PreviewDeformation();
  FFichierCourbe = FileName;
  FFlagChanged = false;
  UpdateDeformTitle();
  return true;
}
