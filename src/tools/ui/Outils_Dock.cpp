// The palette's window: its layout, floating or docked at the left or right
// of the main window, keyboard focus and pending edits, and its settings.
#include "tools/ui/Outils.h"

#include "raster/FoncUtils.h"
#include "tools/ColorStrip.h"
#include "tools/ui/PaletteWidgets.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"
#include "ui/UtilsDPI.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

constexpr int ToolBarLeft = 8;
constexpr int ToolButtonWidth = 28;

} // namespace

void TOutilsForm::Layout() {
  const int Left = ScaleByDPI(ToolBarLeft);
  const int ButtonW = ScaleByDPI(ToolButtonWidth);
  // A page whose captions need more room than the tool buttons widens the
  // palette, so that none is cut short at any font or resolution.
  int PageW = 3 * ButtonW + 6;
  for (int I = 0; I < FNbkOptions->count(); ++I)
    PageW = std::max(PageW, FNbkOptions->widget(I)->minimumSizeHint().width());
  const int ContentW = PageW - 6;
  FDefWidth = 2 * Left + ContentW;
  // The strip: 8 columns of whole pixels plus a frame line, rows of 5.
  const int StripW = (ContentW / 8) * 8 + 1;
  const int StripH = (StripW * 5 / 40) * 5 + 1;
  const int PanelW = StripW / 2, PanelH = int(PanelW * 0.8 + 0.5);
  int Y = 4;
  FPnlCouleur->setGeometry(Left, Y, PanelW, PanelH);
  FPnlFond->setGeometry(Left + PanelW / 2, Y + PanelH / 2, PanelW, PanelH);
  FPnlCouleur->raise();
  FImgSwap->setGeometry(Left + PanelW + 1, Y, ScaleByDPI(15), ScaleByDPI(15));
  FImgNB->setGeometry(Left, Y + PanelH + 1, ScaleByDPI(15), ScaleByDPI(15));
  const int RainbowW = ScaleByDPI(12);
  FImgGrad2->setGeometry(FDefWidth - Left - RainbowW, Y, RainbowW, PanelH * 3 / 2);
  FImgGrad2->Picture.SetSize(RainbowW, PanelH * 3 / 2);
  DrawRainbowStrip(FImgGrad2->Picture, clBtnShadow);
  Y += PanelH * 3 / 2 + 6;
  FImgGrad->setGeometry((FDefWidth - StripW) / 2, Y, StripW, StripH);
  Y += StripH;
  const int ArrowH = style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2 + 6;
  FBtnPrevGrad->setGeometry(FImgGrad->x(), Y, StripW / 2, ArrowH);
  FBtnNextGrad->setGeometry(FImgGrad->x() + StripW / 2, Y, StripW - StripW / 2, ArrowH);
  Y += ArrowH + 4;
  FTlbBtn->setGeometry((FDefWidth - 3 * ButtonW) / 2, Y, 3 * ButtonW, 6 * ButtonW);
  Y += FTlbBtn->height() + 8;
  auto* Separator = new QFrame(FContent);
  Separator->setFrameShape(QFrame::HLine);
  Separator->setGeometry(Left, Y, ContentW, 2);
  Y += 8;
  // The pages are as tall as the tallest, counted with the magic eraser's
  // options that the retouch page shows only for that tool.
  QWidget* MagicEraserOptions = Control<QWidget>("PnlGomme");
  const bool MagicEraserHidden = MagicEraserOptions->isHidden();
  MagicEraserOptions->show();
  int PageH = 0;
  for (int I = 0; I < FNbkOptions->count(); ++I) {
    FNbkOptions->widget(I)->layout()->invalidate();
    PageH = std::max(PageH, FNbkOptions->widget(I)->sizeHint().height());
  }
  MagicEraserOptions->setHidden(MagicEraserHidden);
  FPageHeight = PageH;
  FNbkOptions->setGeometry(Left - 3, Y, PageW, PageH);
  FDefHeight = Y + PageH + 8;
  FContent->resize(FDefWidth, FDefHeight);
  WrapInScrollBox();
  const QScreen* Screen = QGuiApplication::primaryScreen();
  FVHeight = std::min(FDefHeight, (Screen ? Screen->availableGeometry().height() : 100000) - 100);
}

void StylePaletteTrackBar(TTrackBar* TrackBar) {
  TrackBar->SetThumbLength(ScaleByDPI(TrackBar->ThumbLength()));
  TrackBar->setTickPosition(QSlider::NoTicks);
}

void ShrinkListFont(QWidget* Control) {
  QFont Font = Control->font();
  if (Font.pointSizeF() > 1)
    Font.setPointSizeF(Font.pointSizeF() - 1);
  else if (Font.pixelSize() > 1)
    Font.setPixelSize(Font.pixelSize() - 1);
  Control->setFont(Font);
}

void TOutilsForm::RescaleOptionPages() {
  // The pages' layouts place and widen their controls for the resolution;
  // the sliders take the palette's look.
  for (int I = 0; I < FNbkOptions->count(); ++I)
    for (TTrackBar* Slider : FNbkOptions->widget(I)->findChildren<TTrackBar*>()) StylePaletteTrackBar(Slider);
}

void TOutilsForm::WrapInScrollBox() {
  // Under every style: a widget cannot scroll its own content, so a palette
  // shorter than its content scrolls through this box.
  auto* Scroll = new QScrollArea(this);
  Scroll->setObjectName(QStringLiteral("_ScrollBox"));
  Scroll->setFrameShape(QFrame::NoFrame);
  Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Scroll->setWidget(FContent);
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Outer->addWidget(Scroll);
}

void TOutilsForm::PlaceEraserControls(bool Eraser) {
  if (!Eraser) {
    FNbkOptions->resize(FNbkOptions->width(), FPageHeight);
    return;
  }
  // The page laid out now, without the controls the eraser hides.
  QWidget* Page = FNbkOptions->currentWidget();
  Page->layout()->activate();
  int Bottom = 0;
  for (const QWidget* Control : Page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!Control->isHidden()) Bottom = std::max(Bottom, Control->geometry().bottom() + 1);
  const int Margin = Page->layout()->contentsMargins().bottom();
  FNbkOptions->resize(FNbkOptions->width(), Bottom + Margin);
  int Y = FNbkOptions->geometry().bottom() + 1 + 4;
  const int Side = FBtnGommePlus->sizeHint().height();
  const int Left = FNbkOptions->x() + 3;
  FBtnGommePlus->setGeometry(Left, Y, Side, Side);
  Y += Side + 4;
  FCBInvertGomme->setGeometry(Left, Y, FNbkOptions->width() - 6, FCBInvertGomme->sizeHint().height());
}

void TOutilsForm::PlacePalette() {
  if (GetAlignment() != 0) return;
  const QWidget* Main = FServices.MainWindow();
  if (!Main) return;
  // At the right of the frame's client area, below its toolbars, 2 pixels
  // and the 4 of the frame's edge in; the palette's own frame included.
  const QPoint Origin = Main->mapToGlobal(QPoint(0, 0));
  const QWidget* Tools = FServices.ToolPanel();
  const int Below = Tools ? Tools->mapToGlobal(QPoint(0, Tools->height())).y() : Origin.y();
  const QMargins Frame = FrameMargins();
  const QPoint At(Origin.x() + Main->width() - (Frame.left() + width() + Frame.right()) - 2 - 4, Below + 2 + 4);
  MoveFrameTo(At);
  KeepShownPosition(At, true);
}

void TOutilsForm::showEvent(QShowEvent* Event) {
  TMainDialogForm::showEvent(Event);
  // The settings may have moved it to its stored position.
  if (!Event->spontaneous() && GetAlignment() == 0 && geometry().topLeft() != FShownClient)
    KeepShownPosition(pos(), false);
}

QMargins TOutilsForm::FrameMargins() const {
  // Asked of the window, which hears of them from the window manager; the
  // widget's own copy may lag behind.
  return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

void TOutilsForm::MoveFrameTo(QPoint At) {
  const QMargins Frame = FrameMargins();
  setGeometry(QRect(At + QPoint(Frame.left(), Frame.top()), size()));
}

void TOutilsForm::KeepShownPosition(QPoint At, bool Placed) {
  FShownAt = At;
  FShownClient = geometry().topLeft();
  FShownFrame = FrameMargins();
  FShownPlaced = Placed;
}

void TOutilsForm::GeometryChanged(const QObject* Watched) {
  // The frame comes to the palette's window without moving its client area,
  // so only the window hears of it; the main window's client area moves.
  const QWidget* Main = FServices.MainWindow();
  const bool Own = windowHandle() && Watched == windowHandle();
  const bool OfMain = FFollowMainWindow && Main && Watched == Main->window();
  if (GetAlignment() != 0 || !isVisible() || (!Own && !OfMain)) return;
  FReplaceOnFrame = FReplaceOnFrame || Own;
  FReplaceOnMain = FReplaceOnMain || OfMain;
  if (FReplacePending) return;
  FReplacePending = true;
  // Once the window has taken its new geometry.
  QMetaObject::invokeMethod(this, &TOutilsForm::PlaceAgain, Qt::QueuedConnection);
}

void TOutilsForm::PlaceAgain() {
  const bool Framed = std::exchange(FReplaceOnFrame, false) && FrameMargins() != FShownFrame;
  const bool MainMoved = std::exchange(FReplaceOnMain, false) && FFollowMainWindow && FShownPlaced;
  FReplacePending = false;
  // A palette the user moved stays where he put it.
  if (GetAlignment() != 0 || !isVisible() || geometry().topLeft() != FShownClient || (!Framed && !MainMoved)) return;
  if (FShownPlaced) {
    PlacePalette();
  } else {
    MoveFrameTo(FShownAt);
    KeepShownPosition(FShownAt, false);
  }
}

int TOutilsForm::GetAlignment() const { return FAlignment; }

void TOutilsForm::SetAlignment(int Value) {
  if (Value != 1 && Value != 2) Value = 0;
  if (Value == FAlignment) return;
  const bool WasVisible = isVisible();
  if (WasVisible) hide();
  FAlignment = Value;
  if (Value == 0) {
    setParent(FServices.MainWindow(), Qt::Tool);
    resize(WidthNeeded(FVHeight), FVHeight);
  } else {
    setParent(FServices.MainWindow(), Qt::Widget);
  }
  FServices.PaletteDocked(Value);
  if (WasVisible) show();
}

int TOutilsForm::WidthNeeded(int AHeight) const {
  int Width = FDefWidth + (FAlignment == 1 ? 1 : FAlignment == 2 ? -1 : 0);
  if (AHeight < FDefHeight) Width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return Width;
}

void TOutilsForm::paintEvent(QPaintEvent* Event) {
  TMainDialogForm::paintEvent(Event);
  if (FAlignment == 0) return;
  // The docked palette's edge towards the images.
  QPainter P(this);
  P.setPen(palette().color(QPalette::Dark));
  const int X = FAlignment == 1 ? width() - 1 : 0;
  P.drawLine(X, 0, X, height());
}

// ---- Focus and pending edits -----------------------------------------------------

QWidget* TOutilsForm::FindEditingControl(bool All) const {
  if (!isVisible()) return nullptr;
  QWidget* Focus = QApplication::focusWidget();
  if (!Focus || !isAncestorOf(Focus)) return nullptr;
  if (qobject_cast<TCustomSpinEdit*>(Focus) || qobject_cast<QLineEdit*>(Focus)) return Focus;
  if (!All) return nullptr;
  if (qobject_cast<QSlider*>(Focus)) return Focus;
  if (auto* List = qobject_cast<QComboBox*>(Focus); List && List->view()->isVisible()) return Focus;
  return nullptr;
}

bool TOutilsForm::ValidateEditControls() {
  if (!isVisible() || !FServices.CheckActionKey()) return false;
  const QWidget* Focus = FindEditingControl(false);
  for (TCustomSpinEdit* Spin : findChildren<TCustomSpinEdit*>()) Spin->ValidateSpinEdit();
  ValidateEdiHTML();
  ResetFocus();
  return Focus != nullptr;
}

void TOutilsForm::ResetFocus() {
  QWidget* Main = FServices.MainWindow();
  if (FAlignment == 0 && isActiveWindow())
    FPnlCouleur->setFocus();
  else if (Main)
    Main->setFocus();
}

// ---- Settings ----------------------------------------------------------------------

void TOutilsForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  static const QStringList Refused = {"SELayerAlpha", "CBVisible",      "CBLocked",      "EdiLayerMode",
                                      "EdiHTML",      "CBMotifRemplir", "CBTamponMotif", "CBBrush"};
  if (Refused.contains(Control->objectName())) Accept = false;
}

QString TOutilsForm::GetIniCustomVar(int Index) {
  switch (Index) {
  case 0:
  case 1: return ColorToText(ColorToRGB(GetColor(Index == 1)), true).toUpper();
  case 2: return QString::number(FColorsIndex);
  case 3: return FBrushes.CurrentFile;
  case 4:
    return QStringLiteral("%1%2%3")
        .arg(FTBSymHorz->property("Tag").toInt())
        .arg(FTBSymVert->property("Tag").toInt())
        .arg(FBrushes.ItemIndex);
  default: {
    int Down = 0;
    for (int I = 0; I < FBrushButtons.size(); ++I)
      if (FBrushButtons[I]->isChecked()) Down = I;
    return QString::number(FBrushButtons[Down]->property("ImageIndex").toInt());
  }
  }
}

void TOutilsForm::SetIniCustomVar(int Index, const QString& Value) {
  switch (Index) {
  case 0:
  case 1: SetColor(TextToColor(Value, Index == 1 ? clWhite : clBlack, true), Index == 1); break;
  case 2: {
    bool Ok = false;
    const int Strip = Value.toInt(&Ok);
    SetGradIndex(Ok ? std::clamp(Strip, 0, ColorStripCount - 1) : 0);
    break;
  }
  case 3: LoadBrushSet(Value); break;
  case 4: {
    // Characters 3 and 4 are the selected brush; the first two the mirrors.
    bool Ok = false;
    const int Selected = Value.mid(2, 2).toInt(&Ok);
    FBrushes.ItemIndex = !Ok ? 0 : Selected >= 0 && Selected < FBrushes.Count() ? Selected : -1;
    FCBBrush->setCurrentIndex(FBrushes.ItemIndex);
    if (Value.startsWith(QLatin1Char('1'))) TBSymClick(true);
    if (Value.mid(1, 1) == QLatin1String("1")) TBSymClick(false);
    break;
  }
  default: {
    QToolButton* Button = FBrushButtons.first();
    for (QToolButton* Candidate : std::as_const(FBrushButtons))
      if (Candidate->property("ImageIndex").toString() == Value) Button = Candidate;
    BtnBrushClick(Button);
    break;
  }
  }
}

void TOutilsForm::UpdateControls() {
  if (FBrushes.Count() == 0) LoadBrushSet(QString());
  if (FColorsIndex == -1) SetGradIndex(0);
  FServices.SetLineWidth(Control<TSpinEdit2>("SELineWidth")->Value());
  CBTamponClick();
  if (FNozzles.Count() > 0 && FNozzles.ItemIndex < 0) {
    FNozzles.ItemIndex = 0;
    FCBNozzle->setCurrentIndex(0);
  }
  EdiDessinModeChange();
  EdiRetoucheChange();
  CBLineStyleChange();
}
