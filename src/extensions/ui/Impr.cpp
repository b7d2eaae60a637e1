/*
 * The print dialog lays out one image on the printer's printable area and then sends it. showEvent
 * reads the image and page sizes and resets the layout to a centred fit. The controls then move
 * FFacteurZoom and the position through two zooms kept in step: IZImg in printer device pixels and
 * IZApercu in preview pixels, scaled by FPreview.FacteurApercu. ChgTaille guards the size edits
 * against feeding back into each other. After BImprimerClick accepts, the caller runs EnvoyerData
 * to open the document and draw the pages, then TerminerImpression (or AbortJob) to close it.
 */
#include "extensions/ui/Impr.h"
#include "extensions/ui/PrintFile.h"

#include "dialogs/ui/DialogParts.h"
#include "i18n/Format.h"
#include "i18n/InterfaceLocale.h"
#include "i18n/LibLang.h"
#include "platform/EventPump.h"
#include "platform/Rounding.h"
#include "platform/SafeFile.h"
#include "raster/Shadow.h"
#include "raster/ui/ImgZoom.h"
#include "ui/DrawUtils.h"
#include "ui/MsgDlg.h"
#include "ui/SpinEdit.h"
#include "ui/UtilsDPI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// The preview square: its margin and side in preview pixels at 96 pixels
// per inch (scaled to the screen, as the controls beside it are).
constexpr int ApercuMargin = 8;
constexpr int MaxApercu = 240;
// The two colours of the preview page's frame, used by DrawPagePreview.
constexpr TColor LightFrame = 0xCECDCD, DarkFrame = 0x575757;
// The page's soft shadow: its width in pixels and its strength in percent.
constexpr int PageShadow = 4, PageShadowStrength = 70;
// The label of the image's size, under the page (at 96 pixels per inch).
constexpr int PropGap = 8, PropHeight = 20;

// A decimal edit from 0 to 1000 that steps by 0.1, named so that it can be found by its object
// name.
TFloatSpinEdit* DecimalEdit(QWidget* Parent, const char* Name) {
  auto* E = new TFloatSpinEdit(Parent);
  E->setObjectName(QString::fromLatin1(Name));
  E->SetMinValue(0);
  E->SetMaxValue(1000);
  E->SetIncrement(0.1);
  return E;
}

// Only the text is looked at, not the value: blanks count as empty, and a typed 0 counts as
// filled.
bool IsEmpty(const TCustomSpinEdit* E) { return E->text().trimmed().isEmpty(); }

} // namespace

// The page preview: the page to scale with its shadow and frame, the image
// drawn by IZApercu.
class TImprForm::TPreviewArea : public QWidget {
public:
  // The form is the parent, so Qt deletes the area with it; F is only used to paint.
  explicit TPreviewArea(TImprForm& Form) : QWidget(&Form), F(Form) {
    setObjectName(QStringLiteral("Apercu"));
  }

protected:
  // Each repaint redraws the page on the form's bitmap and the image over it, so nothing drawn
  // earlier is reused.
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    F.PaintPreview(P);
  }

private:
  TImprForm& F;
};

// Any Unit other than 1 gives centimetres. The default set-up runs the platform's print dialog in
// the interface's locale; RunPrinterSetup is public and can be replaced after construction.
TImprForm::TImprForm(QPrinter& Printer, int Unit, QWidget* Parent)
    : TDialogFormEx(Parent), FPrinter(Printer), FUnit(Unit == 1 ? puInches : puCentimetres) {
  setObjectName(QStringLiteral("ImprForm"));
  RunPrinterSetup = [this](QPrinter& P) {
    QPrintDialog Setup(&P, this);
    Setup.setLocale(InterfaceLocale());
    return Setup.exec() == QDialog::Accepted;
  };
  CreateControls();
  IZApercu.Optimized = false;
  IZImg.IsPrinterCanvas = true;
  IZImg.Optimized = true;
}

TImprForm::~TImprForm() = default;

void TImprForm::CreateControls() {
  const auto Check = [this](const char* Name, TrId Id, const QString& French) {
    auto* B = new QCheckBox(TrText(Id, French), this);
    B->setObjectName(QString::fromLatin1(Name));
    return B;
  };
  const auto Button = [this](const char* Name, const QString& Caption) {
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(QString::fromLatin1(Name));
    B->setAutoDefault(false);
    return B;
  };
  const QString UnitSuffix = QStringLiteral("(") +
                             (FUnit == puInches ? Tr(TrId::GetTrLblInches) : Tr(TrId::GetTrLblCm)) +
                             QStringLiteral(") ");
  // The caption is the translation padded with spaces when one is loaded and not empty, else the
  // French text. The unit is appended either way, e.g. " Position " + "(" + inches label + ") ".
  const auto Group = [&](const char* Name, TrId Id, const QString& French) {
    const QString Caption =
        TranslationLoaded() && !Tr(Id).isEmpty() ? QStringLiteral(" ") + Tr(Id) + QStringLiteral(" ") : French;
    auto* G = new QGroupBox(Caption + UnitSuffix, this);
    G->setObjectName(QString::fromLatin1(Name));
    return G;
  };
  const QString OkText = TrText(TrId::GetTrBtnOk, QStringLiteral("Ok"));

  CBCentrer = Check("CBCentrer", TrId::GetTrPrnPageCenter, QStringLiteral("Centrer dans la page"));
  CBAjuster = Check("CBAjuster", TrId::GetTrPrnFitPage, QStringLiteral("Utiliser toute la page"));
  CBTailleReelle = Check("CBTailleReelle", TrId::GetTrPrnOriginalSize, QStringLiteral("Taille réelle"));
  CBContours = Check("CBContours", TrId::GetTrPrnBox, QStringLiteral("Imprimer uniquement le contour"));
  CBTraits = Check("CBTraits", TrId::GetTrPrnCropMarks, QStringLiteral("Imprimer les traits de coupe"));
  LabelZoom = new QLabel(this);
  LabelZoom->setObjectName(QStringLiteral("LabelZoom"));
  ScrollBarZoom = new QScrollBar(Qt::Horizontal, this);
  ScrollBarZoom->setObjectName(QStringLiteral("ScrollBarZoom"));
  // A position on the bar is turned into a zoom by ScaleFactor, relative to SBFacteur (the zoom
  // that fits the page).
  ScrollBarZoom->setRange(ScaleMin, ScaleMax);

  // A group of two decimal edits with their labels and an "Ok" that applies them.
  const auto Pair = [&](QGroupBox* G, TFloatSpinEdit*& A, const char* NameA, const QString& LabelA, TFloatSpinEdit*& B,
                        const char* NameB, const QString& LabelB, QPushButton*& Ok, const char* OkName) {
    A = DecimalEdit(G, NameA);
    B = DecimalEdit(G, NameB);
    Ok = Button(OkName, OkText);
    // Button gives the form as parent; moving it to the group lets the group's grid lay it out.
    Ok->setParent(G);
    auto* Grid = new QGridLayout(G);
    Grid->addWidget(new QLabel(LabelA, G), 0, 0);
    Grid->addWidget(A, 0, 1);
    Grid->addWidget(new QLabel(LabelB, G), 1, 0);
    Grid->addWidget(B, 1, 1);
    // The group's Ok spans both rows, beside the two edits it applies.
    Grid->addWidget(Ok, 0, 2, 2, 1);
  };
  GBTaille = Group("GBTaille", TrId::GetTrMnuImageSize, QStringLiteral("Taille de l'image "));
  Pair(GBTaille, SEL, "SEL", TrLabel(TrId::GetTrLblWidth, QStringLiteral("Largeur :")), SEH, "SEH",
       TrLabel(TrId::GetTrLblHeight, QStringLiteral("Hauteur :")), BOkTaille, "BOkTaille");
  GBMarges = Group("GBMarges", TrId::GetTrLblPosition, QStringLiteral("Position "));
  Pair(GBMarges, SEX, "SEX", TrLabel(TrId::GetTrLblLeft, QStringLiteral("Gauche :")), SEY, "SEY",
       TrLabel(TrId::GetTrLblTop, QStringLiteral("Haut :")), BOkMarges, "BOkMarges");

  SECopies = NewSpinEdit2(this, "SECopies", 1, 99, 1);
  SECopies->SetShowUpDown(true);
  LblResolution = new QLabel(this);
  LblResolution->setObjectName(QStringLiteral("LblResolution"));
  FPreviewArea = new TPreviewArea(*this);
  FApercu.SetPixelFormat(pf24bit);
  // Sizes FApercu with the area, so the canvas exists before the first paint.
  SizePreviewArea();
  LblProp = new QLabel(FPreviewArea);
  LblProp->setObjectName(QStringLiteral("LblProp"));
  LblProp->setAlignment(Qt::AlignCenter);
  BConfigurer =
      Button("BConfigurer", TrText(TrId::GetTrBtnSetup, QStringLiteral("Configurer")) + QStringLiteral("..."));
  BImprimer = Button("BImprimer", TrText(TrId::GetTrBtnPrint, QStringLiteral("Imprimer")));
  BImprimer->setDefault(true);
  BAnnuler = Button("BAnnuler", TrText(TrId::GetTrBtnCancel, QStringLiteral("Annuler")));

  auto* Grid = new QGridLayout(this);
  // The preview spans rows 0 to 6 of column 0 with Configure under it; the options fill column 1
  // and the Print/Cancel row sits under them.
  Grid->addWidget(FPreviewArea, 0, 0, 7, 1, Qt::AlignTop);
  Grid->addWidget(BConfigurer, 7, 0, Qt::AlignLeft);
  auto* Options = new QVBoxLayout;
  for (QWidget* W : std::initializer_list<QWidget*>{CBCentrer, CBAjuster, CBTailleReelle, LabelZoom, ScrollBarZoom,
                                                    GBTaille, GBMarges, LblResolution})
    Options->addWidget(W);
  auto* CopiesRow = new QHBoxLayout;
  CopiesRow->addWidget(new QLabel(TrLabel(TrId::GetTrLblCopies, QStringLiteral("Copies :")), this));
  CopiesRow->addWidget(SECopies);
  Options->addLayout(CopiesRow);
  Options->addWidget(CBContours);
  Options->addWidget(CBTraits);
  Grid->addLayout(Options, 0, 1, 7, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(BImprimer);
  Buttons->addWidget(BAnnuler);
  Grid->addLayout(Buttons, 7, 1);

  connect(CBCentrer, &QCheckBox::clicked, this, &TImprForm::CBCentrerClick);
  connect(CBAjuster, &QCheckBox::clicked, this, &TImprForm::CBAjusterClick);
  connect(CBTailleReelle, &QCheckBox::clicked, this, &TImprForm::CBTailleReelleClick);
  connect(ScrollBarZoom, &QScrollBar::valueChanged, this, &TImprForm::ScrollBarZoomScroll);
  // Width and height keep the image's proportions; X and Y only mark the margins as changed, to be
  // applied by their Ok or at print time.
  SEL->OnChange = [this](QObject*) { SizeChanged(true); };
  SEH->OnChange = [this](QObject*) { SizeChanged(false); };
  SEX->OnChange = SEY->OnChange = [this](QObject*) { MargesModifiees = true; };
  connect(BOkTaille, &QPushButton::clicked, this, &TImprForm::BOkTailleClick);
  connect(BOkMarges, &QPushButton::clicked, this, &TImprForm::BOkMargesClick);
  connect(BConfigurer, &QPushButton::clicked, this, &TImprForm::BConfigurerClick);
  connect(BImprimer, &QPushButton::clicked, this, &TImprForm::BImprimerClick);
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the pointer is kept, so the bitmap must outlive the job. Only the file name part is kept,
// for the title and the printer's document name.
void TImprForm::SetImage(const TBitmap* Bitmap, const QString& FileName, double Dpi) {
  FBitmap = Bitmap;
  FFileName = QFileInfo(FileName).fileName();
  FDpi = Dpi;
}

// ---- Layout ----------------------------------------------------------------

void TImprForm::showEvent(QShowEvent* Event) {
  // The order matters: L, H and Ratio come before the orientation, FPage (ReadPageSize) before
  // LayoutPreview, and FPreview before ResetLayout, which zooms with its factor. A 800 x 600 image
  // gives Ratio 1.333 and a landscape page; a square one is landscape too.
  setWindowTitle(DialogTitle("MenuFichierImprimer", QStringLiteral("Imprimer")) + QStringLiteral(" - ") + FFileName);
  ChgTaille = true;
  CBContours->setChecked(false);
  IZApercu.SetBitmap(FBitmap);
  IZImg.SetBitmap(FBitmap);
  L = FBitmap ? FBitmap->Width() : 0;
  H = FBitmap ? FBitmap->Height() : 0;
  // A missing or zero-height bitmap leaves Ratio at 1, so SizeChanged never divides by zero.
  Ratio = H > 0 ? double(L) / H : 1;
  FPrinter.setPageOrientation(L < H ? QPageLayout::Portrait : QPageLayout::Landscape);
  ReadPageSize();
  SizePreviewArea();
  ClearPreviewArea();
  LayoutPreview();
  ResetLayout();
  LblProp->setText(Format(QStringLiteral("%d x %d %s (%s)"),
                          {L, H, QStringLiteral("pixels"), Format(Tr(TrId::GetTrFmtResolution), {FDpi})}));
  BImprimer->setFocus();
  TDialogFormEx::showEvent(Event);
}

void TImprForm::hideEvent(QHideEvent* Event) {
  // IZImg keeps its bitmap when the dialog was accepted, because EnvoyerData still measures and
  // draws with it after the hide and releases it itself.
  SECopies->NormaliseSilently();
  IZApercu.SetBitmap(nullptr);
  if (result() != QDialog::Accepted) IZImg.SetBitmap(nullptr);
  TDialogFormEx::hideEvent(Event);
}

void TImprForm::ReadPageSize() {
  // The printable area in device pixels at the printer's resolution; IZImg fits within all of it,
  // from the origin.
  const QRect Paint = FPrinter.pageLayout().paintRectPixels(FPrinter.resolution());
  FPage = TPrintPage::Make(Paint.width(), Paint.height(), FPrinter.resolution(), FUnit);
  IZImg.SetRegion({0, 0, FPage.LPage, FPage.HPage});
}

void TImprForm::LayoutPreview() {
  // The image's region is the page inset by one pixel, so the image never covers the page's frame.
  FPreview = ::LayoutPreview(FPage, ScaleByDPI(ApercuMargin), ScaleByDPI(MaxApercu));
  const TRect& P = FPreview.Page;
  IZApercu.SetRegion({P.Left + 1, P.Top + 1, P.Right - 1, P.Bottom - 1});
  LblProp->setGeometry(P.Left, P.Bottom + ScaleByDPI(PropGap), P.Width(), ScaleByDPI(PropHeight));
}

void TImprForm::SizePreviewArea() {
  // Room under the square for the label of a portrait page.
  const int Margin = ScaleByDPI(ApercuMargin), Side = ScaleByDPI(MaxApercu);
  // At 96 pixels per inch: 240 + 2 × 8 + 4 = 260 wide and 8 + 240 + 8 + 20 + 8 = 284 high. The
  // shadow's 4 pixels are not scaled.
  FPreviewArea->setFixedSize(Side + 2 * Margin + PageShadow,
                             Margin + Side + ScaleByDPI(PropGap) + ScaleByDPI(PropHeight) + Margin);
  FApercu.SetSize(FPreviewArea->width(), FPreviewArea->height());
}

void TImprForm::ResetLayout() {
  // Centred, with the zoom that fits the page taken as the scale bar's reference. TailleDefOk is
  // set back to true, so real size can be offered again after a size that did not fit.
  CBCentrer->setChecked(true);
  CBAjuster->setChecked(false);
  CBTailleReelle->setChecked(false);
  TailleDefOk = true;
  IZImg.SetAjustement(ajWidthHeight);
  SBFacteur = IZImg.Zoom();
  FFacteurZoom = InitialZoom(SBFacteur);
  IZImg.SetZoom(FFacteurZoom);
  UpdateScaleBar();
  ApplyZoom();
  ApplyPosition();
  TailleModifiee = MargesModifiees = false;
  EnableControls();
  FPreviewArea->update();
}

// Fit forces centring and owns the zoom and size; real size owns the zoom and size and excludes
// fit. Real size stays disabled after it did not fit, and the margins can be edited only when the
// image is not centred.
void TImprForm::EnableControls() {
  const bool Ajuster = CBAjuster->isChecked(), Reelle = CBTailleReelle->isChecked();
  CBCentrer->setEnabled(!Ajuster);
  CBAjuster->setEnabled(!Reelle);
  CBTailleReelle->setEnabled(!Ajuster && TailleDefOk);
  for (QWidget* W : std::initializer_list<QWidget*>{ScrollBarZoom, LabelZoom, GBTaille})
    W->setEnabled(!Ajuster && !Reelle);
  GBMarges->setEnabled(!CBCentrer->isChecked());
}

void TImprForm::UpdateScaleBar() {
  // Blocks signals so that moving the bar here does not run ScrollBarZoomScroll and zoom again.
  const QSignalBlocker Quiet(ScrollBarZoom);
  ScrollBarZoom->setValue(ScalePosition(FFacteurZoom, SBFacteur));
  LabelZoom->setText(Format(Tr(TrId::GetTrFmtScale), {ScalePercent(ScrollBarZoom->value(), SBFacteur)}));
}

// With fit checked, the zoom is recomputed from the page. The preview zoom is the print zoom times
// the preview's factor, e.g. 2 × 0.05 = 0.1. The size edits are rewritten under a cleared
// ChgTaille so SizeChanged does not rescale the other edit; they are left alone when a caller
// already cleared it.
void TImprForm::ApplyZoom() {
  if (CBAjuster->isChecked()) {
    IZImg.SetAjustement(ajWidthHeight);
    FFacteurZoom = IZImg.Zoom();
    UpdateScaleBar();
  }
  IZImg.SetZoom(FFacteurZoom);
  IZApercu.SetZoom(FPreview.FacteurApercu * FFacteurZoom);
  if (ChgTaille) {
    ChgTaille = false;
    SEL->SetValue2(FPage.DeviceToUnit(IZImg.Width(), true));
    SEH->SetValue2(FPage.DeviceToUnit(IZImg.Height(), false));
    ChgTaille = true;
  }
  UpdateRelativeResolution();
  // A new size moves the centre, so a centred image is placed again.
  if (CBCentrer->isChecked()) ApplyPosition();
}

// Centred: both zooms centre themselves and the edits show the printer offset. Manual: the edits
// become device pixels, and the preview offset is those pixels times the factor plus the page's
// corner, e.g. X 300, factor 0.1, page left 10 gives 40.
void TImprForm::ApplyPosition() {
  if (CBCentrer->isChecked()) {
    IZImg.SetPosition(poCenter);
    IZImg.UpdatePosition();
    IZApercu.SetPosition(poCenter);
    IZApercu.UpdatePosition();
    SEX->SetValue2(FPage.DeviceToUnit(IZImg.X(), true));
    SEY->SetValue2(FPage.DeviceToUnit(IZImg.Y(), false));
  } else {
    IZImg.SetX(FPage.UnitToDevice(SEX->Value(), true));
    IZImg.SetY(FPage.UnitToDevice(SEY->Value(), false));
    IZApercu.SetX(Round(IZImg.X() * FPreview.FacteurApercu) + FPreview.Page.Left);
    IZApercu.SetY(Round(IZImg.Y() * FPreview.FacteurApercu) + FPreview.Page.Top);
  }
}

void TImprForm::UpdateRelativeResolution() {
  ShowRelativeResolution(RelativeResolution(FUnit, L, H, SEL->Value(), SEH->Value()));
}

void TImprForm::ShowRelativeResolution(double Dpi) {
  LblResolution->setText(Format(Tr(TrId::GetTrFmtResolution2), {RoundTenth(Dpi)}));
}

TRect TImprForm::PrintRect() const {
  return ::PrintRect(FPage, SEX->Value(), SEY->Value(), SEL->Value(), SEH->Value());
}

// ---- Controls --------------------------------------------------------------

void TImprForm::ScrollBarZoomScroll() {
  // The label and the zoom are both taken from the bar's position, relative to the fitting zoom.
  LabelZoom->setText(Format(Tr(TrId::GetTrFmtScale), {ScalePercent(ScrollBarZoom->value(), SBFacteur)}));
  FFacteurZoom = ScaleFactor(ScrollBarZoom->value(), SBFacteur);
  ApplyZoom();
  FPreviewArea->update();
}

// Skipped while another step writes the edits. For an 800 x 600 image (Ratio 1.333), a width of 20
// gives a height of 15. TailleModifiee makes printing apply the typed size.
void TImprForm::SizeChanged(bool Width) {
  if (!ChgTaille) return;
  // The printed size keeps the image's proportions.
  ChgTaille = false;
  if (Width)
    SEH->SetValue2(SEL->Value() / Ratio);
  else
    SEL->SetValue2(SEH->Value() * Ratio);
  ChgTaille = true;
  TailleModifiee = true;
}

void TImprForm::CBCentrerClick() {
  if (CBCentrer->isChecked()) {
    ApplyPosition();
  } else {
    // The image stays where it is.
    IZImg.SetPosition(poManual);
    IZApercu.SetPosition(poManual);
  }
  EnableControls();
  FPreviewArea->update();
}

void TImprForm::CBAjusterClick() {
  // Fit implies centring, so the box is checked before the zoom is refitted.
  if (CBAjuster->isChecked()) {
    CBCentrer->setChecked(true);
    ApplyZoom();
  }
  EnableControls();
  FPreviewArea->update();
}

void TImprForm::CBTailleReelleClick() {
  if (CBTailleReelle->isChecked()) {
    // The size comes from the image's own resolution. When it does not fit the page, real size is
    // unchecked and stays disabled until the next reset.
    const TRealSize Real = RealSizeFits(FPage, L, H, FDpi);
    if (!Real.Fits) {
      ShowMsgDlg(Tr(TrId::GetTrDlgPrint5), mdkWarning, {mdbOk});
      TailleDefOk = false;
      CBTailleReelle->setChecked(false);
    } else {
      // Both edits are written under a cleared ChgTaille, so neither rescales the other. The shown
      // resolution is the image's own, not one computed from the edits.
      ChgTaille = false;
      SEL->SetValue2(Real.Width);
      SEH->SetValue2(Real.Height);
      ChgTaille = true;
      FFacteurZoom = ZoomForSize(FPage, L, H, Real.Width, Real.Height);
      UpdateScaleBar();
      ApplyZoom();
      ShowRelativeResolution(FDpi);
      TailleModifiee = false;
    }
  }
  EnableControls();
  FPreviewArea->update();
}

int TImprForm::CheckFieldsFilled() {
  int Index = 0;
  // The edits are checked in this order; the 1-based index of the first empty one is returned, and
  // only that one is warned about and focused.
  for (TCustomSpinEdit* E : std::initializer_list<TCustomSpinEdit*>{SEL, SEH, SEX, SEY, SECopies}) {
    ++Index;
    if (IsEmpty(E)) {
      WarnEmptyFields();
      E->setFocus();
      return Index;
    }
  }
  return 0;
}

bool TImprForm::CheckFields() {
  // With fit, the typed values are never used (the fit rectangle is printed), so nothing is
  // checked.
  return CBAjuster->isChecked() || (CheckFieldsFilled() == 0 && CheckFieldRanges());
}

bool TImprForm::CheckFieldRanges() {
  const TPrintFieldCheck Check = CheckPrintFields(FPage, SEX->Value(), SEY->Value(), SEL->Value(), SEH->Value());
  TFloatSpinEdit* Field = nullptr;
  QString Msg;
  switch (Check.Error) {
  case TPrintFieldError::None:
    return true;
  case TPrintFieldError::Width:
    // Width and height are warned about with 1 as their lower bound and Check.Limit as the upper
    // one; left and top only with their limit.
    Field = SEL, Msg = Format(Tr(TrId::GetTrDlgPrint1), {1.0, Check.Limit});
    break;
  case TPrintFieldError::Height:
    Field = SEH, Msg = Format(Tr(TrId::GetTrDlgPrint2), {1.0, Check.Limit});
    break;
  case TPrintFieldError::Left:
    Field = SEX, Msg = Format(Tr(TrId::GetTrDlgPrint3), {Check.Limit});
    break;
  case TPrintFieldError::Top:
    Field = SEY, Msg = Format(Tr(TrId::GetTrDlgPrint4), {Check.Limit});
    break;
  }
  ShowMsgDlg(Msg, mdkWarning, {mdbOk});
  Field->setFocus();
  Field->selectAll();
  return false;
}

void TImprForm::BOkTailleClick() {
  if (!CheckFields()) return;
  // The zoom is derived from the typed size; clearing TailleModifiee stops printing from applying
  // it again.
  FFacteurZoom = ZoomForSize(FPage, L, H, SEL->Value(), SEH->Value());
  UpdateScaleBar();
  ApplyZoom();
  FPreviewArea->update();
  TailleModifiee = false;
}

void TImprForm::BOkMargesClick() {
  if (!CheckFields()) return;
  ApplyPosition();
  FPreviewArea->update();
  MargesModifiees = false;
}

void TImprForm::BConfigurerClick() {
  // A cancelled set-up changes nothing. An accepted one re-reads the page and resets the layout,
  // so earlier choices are lost.
  if (!RunPrinterSetup || !RunPrinterSetup(FPrinter)) return;
  ReadPageSize();
  ClearPreviewArea();
  LayoutPreview();
  ResetLayout();
}

void TImprForm::BImprimerClick() {
  if (!CheckFields()) return;
  // Sizes or margins typed without their Ok are applied first, so the page shows what the edits
  // show.
  if (!CBAjuster->isChecked()) {
    if (TailleModifiee) BOkTailleClick();
    if (MargesModifiees) BOkMargesClick();
  }
  FPrinter.setDocName(FFileName);
  FPrinter.setCopyCount(SECopies->Value());
  accept();
}

// SECopies is not among them, so Enter there goes to the dialog's default button, Print.
TFloatSpinEdit* TImprForm::ActiveEdit() const {
  for (TFloatSpinEdit* E : {SEL, SEH, SEX, SEY})
    if (focusWidget() == E) return E;
  return nullptr;
}

void TImprForm::keyPressEvent(QKeyEvent* Event) {
  const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  // Enter in a size or position edit validates it and applies its group instead of printing.
  if (TFloatSpinEdit* Edit = ActiveEdit(); Enter && Edit) {
    Edit->ValidateSpinEdit();
    if (Edit == SEL || Edit == SEH)
      BOkTailleClick();
    else
      BOkMargesClick();
    return;
  }
  TDialogFormEx::keyPressEvent(Event);
}

// ---- Drawing ---------------------------------------------------------------

void TImprForm::PaintPreview(QPainter& Painter) {
  DrawPagePreview();
  Painter.drawImage(0, 0, FApercu.QImageView());
  DrawImageZoom(IZApercu, &Painter, clWhite, false);
}

// Fills the whole area with the window colour, under the page's shadow and around it.
void TImprForm::ClearPreviewArea() {
  TCanvas& C = FApercu.Canvas();
  C.Brush = TBrush{FromQColor(palette().color(QPalette::Window)), TBrushStyle::bsSolid};
  C.FillRect(Rect(0, 0, FApercu.Width(), FApercu.Height()));
}

void TImprForm::DrawPagePreview() {
  const TRect& R = FPreview.Page;
  // An empty page rectangle (before any layout) draws nothing.
  if (R.IsEmpty()) return;
  TCanvas& C = FApercu.Canvas();
  DrawShadow(C, R, PageShadow, PageShadowStrength, FromQColor(palette().color(QPalette::Window)), true, false);
  C.Brush = TBrush{clWhite, TBrushStyle::bsSolid};
  C.FillRect(R);
  // Light on the top and the left, dark on the bottom and the right.
  C.Pen = TPen{LightFrame, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  C.MoveTo(R.Left, R.Bottom - 1);
  C.LineTo(R.Left, R.Top);
  C.LineTo(R.Right, R.Top);
  C.Pen = TPen{DarkFrame, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  C.MoveTo(R.Left, R.Bottom - 1);
  C.LineTo(R.Right - 1, R.Bottom - 1);
  C.LineTo(R.Right - 1, R.Top - 1);
}

// Failure is cleared at each start. When the printer names an output file, the device is the
// TPrintFile's writer, and the grey copy is made here. An exception there gives its reason; a
// painter that cannot begin gives an empty one. Both return false with nothing left open.
bool TImprForm::EnvoyerData(const std::function<bool()>& GoOn) {
  FAborted = false;
  FFailure.reset();
  QPagedPaintDevice* Device = &FPrinter;
  TBitmap Grey;
  // A file is written through the safe file: the old one stays whole until
  // the new one is. Its writer has no grey mode: the image is made grey here.
  try {
    if (!FPrinter.outputFileName().isEmpty()) {
      FFile = std::make_unique<TPrintFile>(FPrinter);
      Device = &FFile->Writer();
      if (FFile->Grey() && FBitmap) GreyCopy(*FBitmap, Grey);
    }
  } catch (const std::exception& Error) {
    FFile.reset();
    FFailure = SaveErrorReason(Error);
    return false;
  }
  FPrintPainter = std::make_unique<QPainter>();
  if (!FPrintPainter->begin(Device)) {
    FPrintPainter.reset();
    FFile.reset();
    FFailure = QString();
    return false;
  }
  FSending = true;
  QPainter& P = *FPrintPainter;
  // Fit prints IZImg's own rectangle; otherwise the rectangle comes from the edits.
  const TRect R = CBAjuster->isChecked() ? IZImg.ImageRect() : PrintRect();
  const TBitmap* Source = Grey.Empty() ? FBitmap : &Grey;
  // A file, or a printer that cannot make copies itself, gets one page each.
  const int Pages = !FFile && FPrinter.supportsMultipleCopies() ? 1 : FPrinter.copyCount();
  for (int Page = 0; Page < Pages; ++Page) {
    // A cancel reaches the job between pages: the platform's printers here
    // cannot take back a page once it is drawn.
    PumpEvents();
    // AbortJob only sets FAborted while FSending is true, so the loop stops and the document is
    // closed after it. An aborted job still returns true.
    if (GoOn && !GoOn()) AbortJob();
    if (FAborted) break;
    if (Page > 0) Device->newPage();
    if (CBContours->isChecked())
      PrintOutline(P, R);
    else
      PrintImage(P, R, Source);
    if (CBTraits->isChecked()) PrintCutMarks(P, R);
  }
  FSending = false;
  // Releases the bitmap that hideEvent left in IZImg for the job.
  IZImg.SetBitmap(nullptr);
  if (FAborted) TerminerImpression(true);
  return true;
}

void TImprForm::PrintOutline(QPainter& Painter, const TRect& R) {
  // A pen of width 0 draws one device pixel wide; width and height less one keep the outline
  // inside R.
  Painter.setPen(QPen(Qt::black, 0));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1);
}

void TImprForm::PrintImage(QPainter& Painter, const TRect& R, const TBitmap* Source) {
  // The scale is R's width over the image's, e.g. 2400 / 800 = 3; nothing is drawn for a
  // zero-width image.
  if (L > 0) DrawZoomedBitmap(Source, &Painter, clWhite, R, R.Left, R.Top, double(R.Width()) / L, false, true, false, true);
}

void TImprForm::PrintCutMarks(QPainter& Painter, const TRect& R) {
  Painter.setPen(QPen(Qt::black, 0));
  for (const TPrintLine& Mark : CutMarks(FPage, R, L, H)) {
    // The end point itself is not drawn.
    const int DX = Mark.To.X > Mark.From.X ? -1 : Mark.To.X < Mark.From.X ? 1 : 0;
    const int DY = Mark.To.Y > Mark.From.Y ? -1 : Mark.To.Y < Mark.From.Y ? 1 : 0;
    Painter.drawLine(Mark.From.X, Mark.From.Y, Mark.To.X + DX, Mark.To.Y + DY);
  }
}

void TImprForm::TerminerImpression(bool Cancelled) {
  // Without an open painter nothing happens, so a second call does nothing.
  if (!FPrintPainter) return;
  // A printer job is aborted before the painter ends; a file is instead dropped when FFile is
  // reset.
  if (Cancelled && !FFile) FPrinter.abort();
  const bool Ended = FPrintPainter->end();
  FPrintPainter.reset();
  if (!FFile) {
    // A printer that fails to end an uncancelled job gives no reason, hence the empty failure.
    if (!Cancelled && !Ended) FFailure = QString();
    return;
  }
  // A cancelled file is dropped whole; an ended one takes the old one's
  // place only when every byte of it reached the disk.
  if (!Cancelled) {
    try {
      FFile->Commit();
    } catch (const std::exception& Error) {
      FFailure = SaveErrorReason(Error);
    }
  }
  FFile.reset();
}

// True from a successful begin until the end, or until an abort.
bool TImprForm::Printing() const { return FPrintPainter && !FAborted; }

void TImprForm::AbortJob() {
  if (!FPrintPainter) return;
  // FAborted is set even while drawing, so Printing turns false at once and the loop in
  // EnvoyerData stops.
  FAborted = true;
  // While pages are drawn the painter is in use: EnvoyerData drops the
  // document after the page under way.
  if (!FSending) TerminerImpression(true);
}
