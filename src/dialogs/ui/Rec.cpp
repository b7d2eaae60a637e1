/*
 * Runs the canvas size dialog. The shown size comes from the active background, the new one is
 * typed through TSizeFields in one of four units, the anchor bar sets where the old picture sits,
 * and the colour edit or pattern choice fills the added area. Ok reads the pattern, prepares an
 * undo step for the whole background and builds the new background from the undo copy. It then
 * records where the old picture went and shifts every layer by that offset.
 */
#include "dialogs/ui/Rec.h"

#include "dialogs/ui/AnchorBar.h"
#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "dialogs/ui/ImageResize.h"
#include "document/Calque.h"
#include "document/Pattern.h"
#include "files/PatternFile.h"
#include "platform/ActionBracket.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "ui/ColorEdit.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/UtilsDPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TRecadrerForm::TRecadrerForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("RecadrerForm"));
  setWindowTitle(DialogTitle("MenuImageZone", QStringLiteral("Taille de la zone de travail")));
  IniOptions = ioPosition;
  // One Enter in a size field resizes, as Enter does in every other dialog.
  SpinEnterPressesOk = true;
  auto* Main = new QVBoxLayout(this);
  Display = std::make_unique<TSizeDisplay>(
      this, TrText(TrId::GetTrLblSizeMemory, QStringLiteral(" Taille en pixels / Mémoire (Fond) ")), "GBOld");
  Main->addWidget(Display->GBOld);

  const std::vector Units{TSizeUnit::Pixels, TSizeUnit::Percent, TSizeUnit::Centimetres, TSizeUnit::Inches};
  const TSizeGroup Size = MakeSizeGroup(this, "GBNew", Units);
  EdiL = Size.EdiL;
  EdiH = Size.EdiH;
  CmbUnit = Size.CmbUnit;
  Main->addWidget(Size.Group);

  auto* Place = new QFormLayout;
  ToolBar = new TAnchorBar(this);
  ToolBar->OnClick = [this](TPosition Tag) { TBClick(Tag); };
  // Sets the centre anchor and shows it on the bar before any click.
  TBClick(poCenter);
  Place->addRow(TrLabel(TrId::GetTrLblPosition, QStringLiteral("Position :")), ToolBar);
  ColorEdit = new TColorEdit(this);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->SetColor(clWhite);
  Place->addRow(TrLabel(TrId::GetTrLblBkg, QStringLiteral("Fond :")), ColorEdit);
  Pattern = std::make_unique<TPatternChoice>(this, TrText(TrId::GetTrLblBkgPattern, QStringLiteral("Motif de fond :")));
  auto* PatternRow = new QHBoxLayout;
  PatternRow->addWidget(Pattern->EdiMotif, 1);
  PatternRow->addWidget(Pattern->SBMotif);
  Place->addRow(Pattern->CBMotif, PatternRow);
  Main->addLayout(Place);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;

  // The canvas's physical sizes are at the image's own resolution (the
  // screen's for an image that has none).
  Fields = std::make_unique<TSizeFields>(EdiL, EdiH, CmbUnit, Units, [] {
    TImageDialogHost* Host = ActiveImageDialogHost();
    const double R = Host ? Host->Image().ResolutionX : 0.0;
    // Example: an image whose resolution is 0 is measured at the screen's pixels per inch.
    return R > 0 ? R : double(ScreenPixelsPerInch());
  });
  // The unit first selected is the host's default unit, or the one for 0 when there is no host.
  Fields->SelectUnit(ImageUnitOf(ImageDialogHost() ? ImageDialogHost()->UniteDefaut() : 0));
  Pattern->Select = [] { return ImageDialogHost() ? ImageDialogHost()->SelectPatternFile() : QString(); };

  EdiL->OnChange = [this](QObject*) { SizeEdited(); };
  EdiH->OnChange = [this](QObject*) { SizeEdited(); };
  connect(CmbUnit, &QComboBox::currentIndexChanged, this, [this] {
    // Unit changes made while the fields are being updated are ignored.
    if (!Updating) Fields->UnitChange();
  });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

TRecadrerForm::~TRecadrerForm() = default;

void TRecadrerForm::FormShow() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host) return;
  const TBitmap& Fond = Host->LeFond();
  // The old size is the background's, and the new fields start equal to it.
  Fields->L = Fond.Width();
  Fields->H = Fond.Height();
  Display->Show(Fields->L, Fields->H);
  // IndexUnit is taken from the combo before the formats and values are written.
  Fields->IndexUnit = CmbUnit->currentIndex();
  Fields->SetFormats();
  Fields->SetNewWidth(Fields->L);
  Fields->SetNewHeight(Fields->H);
  const bool Rgba = Host->ModeRGBA(true);
  // A background with a transparent colour offers that colour, an RGBA one white, and one that is
  // not 16M the colour of its top-left pixel; a 16M one keeps the colour last used.
  if (Fond.Transparent)
    ColorEdit->SetColor(Fond.TransparentColor());
  else if (Rgba)
    ColorEdit->SetColor(clWhite);
  else if (!Host->Mode16M())
    ColorEdit->SetColor(Fond.PixelColor(0, 0));
  // Only a 16M background without a transparent colour takes a typed colour.
  ColorEdit->SetReadOnly(Fond.Transparent || !Host->Mode16M());
  ColorEdit->setEnabled(!Rgba);
  // A pattern is offered only for a 16M background with no transparent colour, outside RGBA mode.
  Pattern->CBMotif->setEnabled(Host->Mode16M() && !Fond.Transparent && !Rgba);
  Pattern->CBMotifClick();
  // While the colour edit is enabled the dialog runs in pipette mode, so a click on the image sets
  // the colour through ChangerCouleur.
  DialogMode = ColorEdit->isEnabled() ? TMainDialogMode::dmPipette : TMainDialogMode::dmModal;
}

void TRecadrerForm::TBClick(TPosition Tag) {
  ImgPos = Tag;
  ToolBar->ShowPosition(ImgPos);
}

void TRecadrerForm::ChangerCouleur(TColor Couleur) {
  TImageDialogHost* Host = ActiveImageDialogHost();
  // A picked colour is ignored when the image needs a transparent background.
  if (Host && !Host->Image().NeedBkgTransparency()) ColorEdit->SetColor(Couleur);
}

void TRecadrerForm::SizeEdited() {
  // Nothing is shown while either field is empty or the fields are being updated.
  if (Updating || EdiL->text().isEmpty() || EdiH->text().isEmpty()) return;
  Display->Show(Fields->GetNewWidth(), Fields->GetNewHeight());
}

void TRecadrerForm::ResizeBackground(int NewWidth, int NewHeight, const TBitmap* Motif, const TBitmap* MotifMask) {
  TImageDialogHost& Host = *ImageDialogHost();
  TBackgroundResult Bkg(Host);
  // The canvas is built from BmpUndo, the copy held by the undo step, so PreparerUndo must run
  // first; RPos receives where the old picture lands.
  RPos = ResizeCanvas24(Host.BmpUndo(), Bkg.Bitmap, NewWidth, NewHeight, ColorEdit->Color(), ImgPos, Motif, MotifMask);
  // The added area of a background with a mask is transparent, or opaque
  // as painted with a pattern.
  if (Host.ModeRGBA(false))
    EnlargeCanvas(Host.LeMasque(), Bkg.Mask, NewWidth, NewHeight, Motif ? clBlack : clWhite, ImgPos);
  Bkg.SwapIn();
}

void TRecadrerForm::BOkClick() {
  if (!Fields->Filled()) {
    WarnEmptyFields();
    return;
  }
  // Each side goes through LimitSide before the size is checked.
  NewL = LimitSide(Fields->GetNewWidth());
  NewH = LimitSide(Fields->GetNewHeight());
  if (!AcceptImageSize(NewL, NewH)) return;
  TImageDialogHost* Host = ActiveImageDialogHost();
  // An unchanged size, or no active image, closes without an undo step.
  if (!Host || (NewL == Fields->L && NewH == Fields->H)) {
    close();
    return;
  }
  CloseOk();
  // The pattern is read before anything is prepared: a file that cannot be
  // read (its reader says why) leaves the image and its history as they were.
  TPattern32 Motif;
  if (Pattern->Wanted() && !LoadPatternFile(Pattern->EdiMotif->Text(), Motif.Bmp(), Motif.Mask(), Host->PatternDir()))
    return;
  TActionBracket Action(*Host);
  Host->PreparerUndo(UndoKindBkgAll, Host->TitreMenu(QStringLiteral("MenuImageZone")));
  // Example: 30000 x 30000 x 3 is 2.7e9 bytes, past the range of int, hence int64_t; the count is
  // the size of the 24-bit background.
  NeedingMemory(int64_t(NewL) * NewH * 3, [&] {
    ResizeBackground(NewL, NewH, Motif.BmpEmpty() ? nullptr : &Motif.Bmp(),
                     Motif.MaskEmpty() ? nullptr : &Motif.Mask());
  });
  // The old picture's offset is kept on the undo record as its flags 5 and 6.
  if (TUndoItem* Record = Host->CurrentUndo()) {
    Record->SetFlag(5, RPos.Left);
    Record->SetFlag(6, RPos.Top);
  }
  // Every layer moves by the same offset, so each keeps its place over the old picture.
  OffsetAllLayers(Host->LayerNav(), RPos.Left, RPos.Top, true);
  Host->TailleChangee();
}
