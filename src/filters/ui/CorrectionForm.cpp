/*
 * Builds the dialog shared by background corrections: a thumbnail with four edge sliders on the
 * left, and on the right a preview, grid options and Ok and Annuler. FormShow sizes the form from
 * the main window and the background, builds the thumbnail, sets the slider ranges and, for a
 * background not seen last time, asks the descendant to reset the cursors. Slider changes run
 * through a guard, DoSliderEvent, that stops the descendant's own slider moves from feeding back.
 * Each accepted change recomputes the transforms and redraws the grid at once. The slower preview
 * waits for a mouse or key release. Ok builds the corrected background apart and then hands it to
 * the host as one undoable step.
 */
#include "filters/ui/CorrectionForm.h"

#include "filters/FilterHost.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/Polygon24.h"
#include "ui/ColorEdit.h"
#include "ui/ControlColor.h"
#include "ui/DlgColors.h"
#include "ui/DlgEx.h"
#include "ui/MyBevel.h"
#include "ui/MyImage.h"
#include "ui/MySlider.h"
#include "ui/SimplePanel.h"
#include "ui/UtilsDPI.h"
#include "ui/VisualStyles.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Design sizes (96 dpi) of the options panel and its preview.
constexpr int OptionsWidth = 214;
constexpr int PreviewSize = 185;
// Room around the thumbnail for the sliders, and the smallest picture area.
constexpr int SliderRoom = 54;
constexpr int MinPictureW = 363, MinPictureH = 333;
// What the form leaves of the main window around the picture area.
constexpr int MainWindowMargin = 187;

} // namespace

// ---- TGridPicture ----------------------------------------------------------------------------------------------

TGridPicture::TGridPicture(QWidget* Parent) : QWidget(Parent) { setFocusPolicy(Qt::ClickFocus); }

void TGridPicture::PictureChanged() {
  // The widget takes the picture's size before repainting, so click positions are in picture
  // pixels.
  resize(FPicture.Width(), FPicture.Height());
  repaint();
}

void TGridPicture::paintEvent(QPaintEvent*) {
  if (FPicture.Empty()) return;
  QPainter Canvas(this);
  Canvas.drawImage(0, 0, FPicture.QImageView());
}

void TGridPicture::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  // Only the left button is reported, in widget coordinates, which equal picture pixels.
  if (Event->button() == Qt::LeftButton && OnMouseDown) OnMouseDown(P.x(), P.y());
}

void TGridPicture::mouseReleaseEvent(QMouseEvent*) {
  if (OnRelease) OnRelease();
}

void TGridPicture::keyReleaseEvent(QKeyEvent* Event) {
  // Auto-repeat releases are ignored, so holding an arrow key triggers one preview on the final
  // release.
  if (!Event->isAutoRepeat() && OnRelease) OnRelease();
}

// ---- TCorrectionForm: construction -----------------------------------------------------------------------------

TCorrectionForm::TCorrectionForm(QWidget* Parent) : TMainDialogForm(Parent) {
  PnlFond = new TSimplePanel(this);
  PnlFond->setObjectName(QStringLiteral("PnlFond"));
  PnlFond->SetBevelWidth(0);
  ImgGrille = new TGridPicture(PnlFond);
  ImgGrille->setObjectName(QStringLiteral("ImgGrille"));
  // The sliders belong to PnlFond and surround the picture; PlaceSliders positions them at each
  // show.
  SliderTop = NewSlider("SliderTop", true, true);
  SliderBottom = NewSlider("SliderBottom", true, false);
  SliderLeft = NewSlider("SliderLeft", false, true);
  SliderRight = NewSlider("SliderRight", false, false);

  PnlOptions = new TSimplePanel(this);
  PnlOptions->setObjectName(QStringLiteral("PnlOptions"));
  PnlOptions->SetBevelWidth(0);
  // The 400 height is temporary; SizeForm gives the panel the full client height.
  PnlOptions->resize(Rescale(OptionsWidth), Rescale(400));
  Separator = new TMyBevel(PnlOptions);
  Separator->setObjectName(QStringLiteral("Separator"));
  Separator->setGeometry(0, 0, 2, PnlOptions->height());
  ImgApercu = new MyImage::TMyImage(PnlOptions);
  ImgApercu->setObjectName(QStringLiteral("ImgApercu"));
  ImgApercu->setGeometry(Rescale(15), Rescale(12), Rescale(PreviewSize), Rescale(PreviewSize));
  // The bottom of the preview, where ArrangeOptions starts laying out controls.
  FOptionsBottom = ImgApercu->y() + ImgApercu->height();

  CBGrille = new QCheckBox(QStringLiteral("Grille"), PnlOptions);
  CBGrille->setObjectName(QStringLiteral("CBGrille"));
  CBGrille->setChecked(true);
  LblColor = new QLabel(QStringLiteral("Couleur :"), PnlOptions);
  ColorEdit = new TColorEdit(PnlOptions);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->SetColor(clRed);
  ColorEdit->SetCustomText(QStringLiteral("Autres couleurs..."));
  BOk = new QPushButton(QStringLiteral("Ok"), PnlOptions);
  BOk->setObjectName(QStringLiteral("BOk"));
  BAnnuler = new QPushButton(QStringLiteral("Annuler"), PnlOptions);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  for (QPushButton* B : {BOk, BAnnuler}) {
    B->setAutoDefault(false);
    B->resize(Rescale(75), Rescale(25));
  }
  // The French captions stay unless a translation is loaded. The colour label also keeps its text
  // when its translation is empty.
  if (TranslationLoaded()) {
    BOk->setText(TrText(TrId::GetTrBtnOk, BOk->text()));
    BAnnuler->setText(TrText(TrId::GetTrBtnCancel, BAnnuler->text()));
    CBGrille->setText(TrText(TrId::GetTrMnuTxtGrid, CBGrille->text()));
    if (!Tr(TrId::GetTrLblColor).isEmpty()) LblColor->setText(Tr(TrId::GetTrLblColor));
  }

  if (IsStyleEnabled()) {
    Separator->SetStyle(TMyBevelStyle::bsLine);
    Separator->SetDrawColor(clDlgBorder);
    Separator->resize(1, Separator->height());
    PnlFond->SetColor(clDlgWindow);
    // The options panel is recoloured only under the dialog's own style, not the system one.
    if (!IsSystemStyle()) PnlOptions->SetColor(clDlgPanel);
  }

  connect(CBGrille, &QCheckBox::toggled, this, [this] { RedrawGrid(); });
  ColorEdit->OnChange = [this](QObject*) { RedrawGrid(); };
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  // Releasing the mouse or a key over the grid picture refreshes the preview.
  ImgGrille->OnRelease = [this] { ShowPreview(); };
  OkButton = BOk;
  CancelButton = BAnnuler;
  DefaultControl = SliderTop;
  // ioPosition is cleared from the saved options; SizeForm places the form over the main window at
  // every show.
  IniOptions = IniOptions & ~ioPosition;
  DialogMode = TMainDialogMode::dmModal;
}

TMySlider* TCorrectionForm::NewSlider(const char* Name, bool Horizontal, bool TipTowardsEnd) {
  auto* S = new TMySlider(PnlFond);
  S->setObjectName(QString::fromLatin1(Name));
  S->SetOrientation(Horizontal ? TSliderOrientation::soHorizontal : TSliderOrientation::soVertical);
  S->SetCursorSize(ScaleByDPI(S->CursorSize()));
  S->SetDrawBar(false);
  // The cursor size is scaled for the screen's DPI, and PlaceSliders copies this size to all four
  // sliders.
  S->SetPageSize(8);
  // The cursors point at the picture: down from above, right from the left.
  S->SetBarPosition(TipTowardsEnd ? TSliderBarPosition::bpBottomRight : TSliderBarPosition::bpTopLeft);
  S->OnBeforeChange = [this](TMySlider* Sender, int Index, int& Value) { LimitSlider(Sender, Index, Value); };
  S->OnChange = [this](TMySlider* Sender, int Index, TSliderChangeMode) {
    // The guard is off during SliderChanged, so cursors the descendant moves do not re-enter here.
    // Once it is back on, SettingsChanged runs for the whole change.
    if (!DoSliderEvent) return;
    DoSliderEvent = false;
    SliderChanged(Sender, Index);
    // The moved cursor is kept as the current one after the descendant may have touched others.
    Sender->SetCurrentCursor(Index);
    DoSliderEvent = true;
    SettingsChanged();
  };
  S->OnMouseUp = [this](TMySlider*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ShowPreview(); };
  S->OnKeyUp = [this](TMySlider*, int, Qt::KeyboardModifiers) { ShowPreview(); };
  return S;
}

QCheckBox* TCorrectionForm::NewOption(const char* Name, const QString& Caption) {
  auto* B = new QCheckBox(Caption, PnlOptions);
  B->setObjectName(QString::fromLatin1(Name));
  // Options start checked.
  B->setChecked(true);
  return B;
}

void TCorrectionForm::ArrangeOptions(std::initializer_list<QWidget*> Controls) {
  int Y = FOptionsBottom + Rescale(8);
  for (QWidget* W : Controls) {
    // Labels get 20 pixels and other controls 17, with 4 between. At design scale the first
    // control starts at 12 + 185 + 8 = 205 and a check box there puts the next one at 226.
    const int Height = Rescale(qobject_cast<QLabel*>(W) ? 20 : 17);
    W->setGeometry(Rescale(16), Y, Rescale(185), Height);
    Y += Height + Rescale(4);
  }
  LblColor->adjustSize();
  // The colour label and box follow the last control, with the label lowered 6 pixels and the box
  // 2 so that their texts line up.
  LblColor->move(Rescale(16), Y + Rescale(6));
  ColorEdit->setGeometry(LblColor->x() + LblColor->width() + Rescale(8), Y + Rescale(2), Rescale(90), Rescale(24));
}

// ---- Showing --------------------------------------------------------------------------------------------------

void TCorrectionForm::SizeForm(const TBitmap& Bkg) {
  const int OptW = PnlOptions->width();
  const QWidget* Main = MainFormWindow();
  // Without a main window, a 1024 x 768 area is assumed.
  const QSize MainSize = Main ? Main->size() : QSize(1024, 768);
  int W = Bkg.Width(), H = Bkg.Height();
  FitSize(W, H, MainSize.width() - OptW - MainWindowMargin, MainSize.height() - MainWindowMargin);
  // The fit is never allowed to enlarge the background: if either side grew, the picture area
  // falls back to the background's own size.
  if (W > Bkg.Width() || H > Bkg.Height()) W = Bkg.Width(), H = Bkg.Height();
  // The least picture area is 363 x 333, even for a tiny background.
  W = std::max(W, MinPictureW);
  H = std::max(H, MinPictureH);
  // Never shorter than the options and the buttons below them: they are
  // placed for the screen's resolution, the picture's least size is not.
  const int OptionsH = ColorEdit->y() + ColorEdit->height() + Rescale(16) + BOk->height() + Rescale(12);
  // At the least size and design scale, ClientW is 363 + 214 + 54 = 631 and ClientH is the larger
  // of 387 and the options height.
  const int ClientW = W + OptW + SliderRoom, ClientH = std::max(H + SliderRoom, OptionsH);
  setFixedSize(ClientW, ClientH);
  PnlFond->setGeometry(0, 0, ClientW - OptW, ClientH);
  PnlOptions->setGeometry(ClientW - OptW, 0, OptW, ClientH);
  Separator->resize(Separator->width(), ClientH);
  const int ButtonsY = ClientH - BOk->height() - Rescale(12);
  BOk->move(Rescale(30), ButtonsY);
  BAnnuler->move(BOk->x() + BOk->width() + Rescale(8), ButtonsY);
  if (Main) {
    const QRect M = Main->frameGeometry();
    // The form is centred on the main window. When it is wider or taller than that window, the
    // offset is clamped to 0 and the form aligns with the window's left or top.
    move(M.x() + std::max(0, (M.width() - ClientW) / 2), M.y() + std::max(0, (M.height() - ClientH) / 2));
  }
}

void TCorrectionForm::MakeThumbnail(const TBitmap& Bkg) {
  int W = Bkg.Width(), H = Bkg.Height();
  // The thumbnail fits the picture panel less the slider room, so SizeForm must have run first.
  FitSize(W, H, PnlFond->width() - SliderRoom, PnlFond->height() - SliderRoom);
  // Two pixels at least, so that every slider has a range.
  W = std::max(W, 2), H = std::max(H, 2);
  // When the fit does not shrink either side, the background is copied as it is and not stretched.
  if (W >= Bkg.Width() || H >= Bkg.Height())
    Thumb.Assign(Bkg);
  else
    StretchBitmap(W, H, TStretchMode::smBicubic, Bkg, Thumb);
  ImgGrille->Picture().Assign(Thumb);
  ImgGrille->PictureChanged();
  // The thumbnail is centred in the picture panel.
  ImgGrille->move((PnlFond->width() - Thumb.Width()) / 2, (PnlFond->height() - Thumb.Height()) / 2);
  // Ratio uses the thumbnail's longer side: a 2000 x 1000 background shown at 400 x 200 gives
  // 2000/400 = 5.
  Ratio = Thumb.Width() >= Thumb.Height() ? double(Bkg.Width()) / Thumb.Width() : double(Bkg.Height()) / Thumb.Height();
  // The grid step is the thumbnail side divided by 33, truncated: 400 wide gives 12.
  GridSizeX = Thumb.Width() / 33;
  GridSizeY = Thumb.Height() / 33;
}

void TCorrectionForm::PlaceSliders() {
  const QRect P = ImgGrille->geometry();
  const int CS = SliderTop->CursorSize();
  // Each slider runs one cursor size past both ends of the picture and sits CS+1 pixels outside
  // it.
  SliderTop->setGeometry(P.x() - CS, P.y() - (CS + 1), P.width() + 2 * CS, CS + 1);
  SliderBottom->setGeometry(P.x() - CS, P.y() + P.height(), P.width() + 2 * CS, CS + 1);
  SliderLeft->setGeometry(P.x() - (CS + 1), P.y() - CS, CS + 1, P.height() + 2 * CS);
  SliderRight->setGeometry(P.x() + P.width(), P.y() - CS, CS + 1, P.height() + 2 * CS);
  // Changing the maxima may move cursors, so slider events are off until the old guard value is
  // restored.
  const bool Saved = std::exchange(DoSliderEvent, false);
  for (TMySlider* S : {SliderTop, SliderBottom, SliderLeft, SliderRight}) {
    S->SetCursorSize(CS);
    // Horizontal sliders range over the thumbnail's width and vertical ones over its height:
    // SliderUnits 1 and a width of 400 give 0 to 399.
    const int Max = SliderUnits * (S == SliderTop || S == SliderBottom ? Thumb.Width() : Thumb.Height()) - 1;
    // Max stays above Min, even for a thumbnail one pixel wide.
    S->SetMax(std::max(Max, 1));
  }
  DoSliderEvent = Saved;
}

void TCorrectionForm::SetSilently(TMySlider* Slider, int Index, int Position) {
  // The previous value is restored rather than true, so a call made inside another silent section
  // keeps events off.
  const bool Saved = std::exchange(DoSliderEvent, false);
  Slider->SetPosProperty(Index, Position);
  DoSliderEvent = Saved;
}

void TCorrectionForm::FormShow() {
  TCorrectionHost* H = CorrectionHost();
  const TBitmap* Bkg = H ? H->LeFond() : nullptr;
  // With no background, nothing is sized or drawn, and Thumb stays empty so UpdateControls does
  // nothing.
  if (!Bkg || Bkg->Empty()) return;
  SizeForm(*Bkg);
  MakeThumbnail(*Bkg);
  // Grid positions need GridSizeX and GridSizeY, which MakeThumbnail has just set.
  ComputeGridPositions();
  // A background counts as fresh when it is another bitmap or the same one resized; only then are
  // the cursors reset.
  const bool Fresh = Bkg != LastImg || Bkg->Width() != LastW || Bkg->Height() != LastH;
  // The sliders get their new ranges before any reset, which ResetSliders relies on.
  PlaceSliders();
  if (Fresh) {
    const bool Saved = std::exchange(DoSliderEvent, false);
    ResetSliders();
    DoSliderEvent = Saved;
  }
  LastImg = Bkg;
  LastW = Bkg->Width();
  LastH = Bkg->Height();
  // The transforms are computed once the cursors are final for this show.
  UpdateTransforms();
}

void TCorrectionForm::UpdateControls() {
  if (Thumb.Empty()) return;
  RedrawGrid();
  ShowPreview();
}

void TCorrectionForm::FormHide() {
  // The bitmaps are dropped while hidden, which also makes RedrawGrid and ShowPreview do nothing.
  Thumb.Assign(TBitmap());
  ImgGrille->Picture().Assign(TBitmap());
  ImgApercu->Bitmap().Assign(TBitmap());
  // Closing without Ok forgets the background, so the next show resets the sliders.
  if (!DialogOk) LastImg = nullptr;
}

// ---- Pictures -------------------------------------------------------------------------------------------------

void TCorrectionForm::GridLine(double X1, double Y1, double X2, double Y2, uint8_t Style) {
  // Each line starts its dash pattern from the beginning.
  DashPhase = 0;
  DrawDashedLineAA24(ImgGrille->Picture(), X1, Y1, X2, Y2, ColorEdit->Color(), 100, Style, WholeBitmapRect);
}

void TCorrectionForm::SettingsChanged() {
  UpdateTransforms();
  RedrawGrid();
}

// The grid and the preview are pictures of the settings, not the settings:
// short of memory they keep what they showed and the dialog goes on, its Ok
// applying what the sliders say.
void TCorrectionForm::RedrawGrid() {
  // An empty thumbnail means the dialog is not showing a background.
  if (Thumb.Empty()) return;
  try {
    ImgGrille->Picture().Assign(Thumb);
    DrawGridLines();
  } catch (const std::bad_alloc&) {
    return;
  }
  ImgGrille->PictureChanged();
}

void TCorrectionForm::ShowPreview() {
  if (Thumb.Empty()) return;
  // Both pictures are built in locals and swapped in only on success, so a failure leaves the old
  // preview shown.
  TBitmap Preview, Shown;
  try {
    MakePreview(Preview);
    NewBitmap24(Shown, ImgApercu->width(), ImgApercu->height(), ControlColor(PnlOptions));
    DrawThumbnail24(Preview, Shown, clWhite, 2, 4, ControlColor(PnlOptions));
  } catch (const std::bad_alloc&) {
    return;
  }
  ImgApercu->Bitmap().Swap(Shown);
  ImgApercu->UpdateBitmap();
  ImgApercu->repaint();
}

// ---- Ok ------------------------------------------------------------------------------------------------------

void TCorrectionForm::BOkClick() {
  TCorrectionHost* H = CorrectionHost();
  TFilterHost* Filters = FilterHost();
  // With no host, no background, or settings that change nothing, the dialog just closes and the
  // background is untouched.
  if (!H || !Filters || !H->LeFond() || Unchanged()) {
    close();
    return;
  }
  // When CanApply refuses, the dialog stays open.
  if (!CanApply()) return;
  CloseOk();
  const TActionBracket Busy(*Filters);
  // The undo record is prepared before the correction. ApplyCorrection then reads its input from
  // the filter host's undo bitmap, and the busy bracket covers both steps and the replacement.
  H->PrepareBackgroundUndo(windowTitle());
  // Built apart: a failure leaves the background as it was.
  TBitmap Result;
  const TRect Kept = ApplyCorrection(Result, Filters->BmpUndo());
  H->ReplaceBackground(Result, Kept);
}
