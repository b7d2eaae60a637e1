/*
 * Runs the image size dialog. TSizeFields converts the typed width and height between pixels,
 * percent and physical units at the resolution typed in the dialog, and with proportions kept, one
 * side follows the other through the width-to-height ratio taken at show. Ok checks the fields and
 * the resolution. It then either resizes through ResizeImage with a filter code, on the current
 * layer or on all of them, or prepares a bare undo step for an unchanged size. In both cases the
 * new resolution is then stored on the image.
 */
#include "dialogs/ui/Redim.h"

#include "dialogs/ImageSizeRules.h"
#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "dialogs/ui/ImageResize.h"
#include "platform/ActionBracket.h"
#include "platform/Rounding.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TRedimForm::TRedimForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("RedimForm"));
  setWindowTitle(DialogTitle("MenuImageRedim", QStringLiteral("Taille de l'image")));
  DialogMode = TMainDialogMode::dmModal;
  IniOptions = ioPosition;
  // One Enter in a size field resizes, as Enter does in every other dialog.
  SpinEnterPressesOk = true;
  auto* Main = new QVBoxLayout(this);
  Display = std::make_unique<TSizeDisplay>(
      this, TrText(TrId::GetTrLblSizeMemory, QStringLiteral(" Taille en pixels / Mémoire (Fond) ")), "GBOld");
  Main->addWidget(Display->GBOld);

  const std::vector Units{TSizeUnit::Pixels, TSizeUnit::Percent, TSizeUnit::Centimetres, TSizeUnit::Inches};
  const TSizeGroup Size = MakeSizeGroup(this, "GroupBox1", Units);
  QGroupBox* GroupBox1 = Size.Group;
  QFormLayout* Form = Size.Form;
  EdiL = Size.EdiL;
  EdiH = Size.EdiH;
  CmbUnit = Size.CmbUnit;
  CBProportions = new QCheckBox(TrText(TrId::GetTrLblAspectRation, QStringLiteral("Conserver les proportions")), GroupBox1);
  CBProportions->setObjectName(QStringLiteral("CBProportions"));
  Form->addRow(CBProportions);
  Resolution = std::make_unique<TResolutionFields>(GroupBox1, *Form);
  LblRes = Resolution->LblRes;
  EdiRes = Resolution->EdiRes;
  CmbRes = Resolution->CmbRes;
  CmbFiltres = new QComboBox(GroupBox1);
  CmbFiltres->setObjectName(QStringLiteral("CmbFiltres"));
  // Index 0 is automatic and index 1 is nearest; BOkClick and FormShow rely on these two
  // positions.
  CmbFiltres->addItems({u'<' + TrText(TrId::GetTrLblAutoFilter, QStringLiteral("Automatique")) + u'>',
                        TrText(TrId::GetTrLblNearest, QStringLiteral("Au plus proche")),
                        TrText(TrId::GetTrLblBilinear, QStringLiteral("Bilinéaire")),
                        TrText(TrId::GetTrLblFilterHermite, QStringLiteral("Hermite")),
                        TrText(TrId::GetTrLblFilterBell, QStringLiteral("Bell")),
                        TrText(TrId::GetTrLblFilterBSpline, QStringLiteral("B-Spline")),
                        TrText(TrId::GetTrLblFilterLanczos, QStringLiteral("Lanczos")),
                        TrText(TrId::GetTrLblFilterMitchell, QStringLiteral("Mitchell"))});
  LblResample = new QLabel(TrLabel(TrId::GetTrLblResampling, QStringLiteral("Rééchantillonnage :")), GroupBox1);
  LblResample->setObjectName(QStringLiteral("LblResample"));
  Form->addRow(LblResample, CmbFiltres);
  Main->addWidget(GroupBox1);
  CBTous = new QCheckBox(TrText(TrId::GetTrLblAllLayers, QStringLiteral("Tous les calques")), this);
  CBTous->setObjectName(QStringLiteral("CBTous"));
  Main->addWidget(CBTous);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;

  // Physical sizes here use the resolution typed in the dialog, not the image's stored one.
  Fields = std::make_unique<TSizeFields>(EdiL, EdiH, CmbUnit, Units, [this] { return GetResolution(); });
  Fields->SelectUnit(ImageUnitOf(ImageDialogHost() ? ImageDialogHost()->UniteDefaut() : 0));

  EdiL->OnChange = [this](QObject*) { SizeEdited(true); };
  EdiH->OnChange = [this](QObject*) { SizeEdited(false); };
  EdiRes->OnChange = [this](QObject*) { EdiResChange(); };
  connect(CmbUnit, &QComboBox::currentIndexChanged, this, [this] {
    if (!Updating) Fields->UnitChange();
  });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

TRedimForm::~TRedimForm() = default;

double TRedimForm::GetResolution() const { return Resolution->Ppi(); }

void TRedimForm::FormShow() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host) return;
  const TBitmap& Fond = Host->LeFond();
  Fields->L = Fond.Width();
  Fields->H = Fond.Height();
  // Ratio is the background's width over its height; for example, 800 x 600 gives 1.333.
  Ratio = double(Fields->L) / Fields->H;
  Fields->IndexUnit = CmbUnit->currentIndex();
  // A background with a transparent colour cannot be filtered, so the combo is locked on
  // automatic.
  CmbFiltres->setEnabled(!Fond.Transparent);
  if (Fond.Transparent) CmbFiltres->setCurrentIndex(0);
  CBProportions->setChecked(true);
  CBTous->setVisible(Host->Image().Layers().Count() > 1);
  // isHidden rather than isVisible, because the dialog itself is not shown yet and only the
  // explicit hide counts; the box is ticked whenever there are several layers.
  CBTous->setChecked(!CBTous->isHidden());
  Display->Show(Fields->L, Fields->H);
  // The image's resolution is set before the formats and values are written.
  Resolution->SetPpi(Host->Image().ResolutionX);
  Fields->SetFormats();
  Fields->SetNewWidth(Fields->L);
  Fields->SetNewHeight(Fields->H);
  // Showing or hiding the layer box changes the height the dialog needs.
  adjustSize();
}

void TRedimForm::SizeEdited(bool Width) {
  // Ignored while the fields are being updated or while the edited field is empty.
  if (Updating || (Width ? EdiL : EdiH)->text().isEmpty()) return;
  if (Width) {
    Display->EdiLargeur->setText(QString::number(Fields->GetNewWidth()));
    if (CBProportions->isChecked()) {
      // With proportions kept, a width of 400 on an 800 x 600 image gives a height of Round(400 /
      // 1.333) = 300.
      Fields->SetNewHeight(Round(Fields->GetNewWidth() / Ratio));
      Display->EdiHauteur->setText(QString::number(Fields->GetNewHeight()));
    }
  } else {
    Display->EdiHauteur->setText(QString::number(Fields->GetNewHeight()));
    if (CBProportions->isChecked()) {
      Fields->SetNewWidth(Round(Fields->GetNewHeight() * Ratio));
      Display->EdiLargeur->setText(QString::number(Fields->GetNewWidth()));
    }
  }
  // The memory shown follows the new pixel size.
  Display->SetMem(Fields->GetNewWidth(), Fields->GetNewHeight());
}

void TRedimForm::EdiResChange() {
  // A new resolution in a physical unit brings the fields back to the
  // present size expressed at it; pending edits are dropped.
  if (Updating || (Fields->Unit() != TSizeUnit::Centimetres && Fields->Unit() != TSizeUnit::Inches)) return;
  Fields->SetNewWidth(Fields->L);
  // The height is Round(L / Ratio), which brings back the present height.
  Fields->SetNewHeight(Round(Fields->L / Ratio));
}

void TRedimForm::BOkClick() {
  const QString ResText = EdiRes->text();
  const double Res = EdiRes->Value();
  // An empty resolution, or one that CheckValue changes because it is out of the field's range, is
  // refused like an empty size.
  if (!Fields->Filled() || ResText.isEmpty() || EdiRes->CheckValue(Res) != Res) {
    WarnEmptyFields();
    return;
  }
  NewL = LimitSide(Fields->GetNewWidth());
  NewH = LimitSide(Fields->GetNewHeight());
  if (!AcceptImageSize(NewL, NewH)) return;
  const double Resolution = GetResolution();
  CloseOk();
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host) return;
  const QString Titre = Host->TitreMenu(QStringLiteral("MenuImageRedim"));
  const int L = Fields->L, H = Fields->H;
  // For the same size only an undo step with no background copy is prepared, so the resolution
  // change alone can be undone.
  if (NewL == L && NewH == H) {
    TActionBracket Action(*Host);
    Host->PreparerUndo(UndoKindBkgNone, Titre);
  } else {
    const TBitmap& Fond = Host->LeFond();
    // A kernel needs more than one pixel on each side, before and after,
    // and a picture without a transparent colour.
    const bool Kernel = CmbFiltres->currentIndex() != 1 && !Fond.Transparent && NewL != 1 && NewH != 1 &&
                        Fond.Width() != 1 && Fond.Height() != 1;
    // Code 0 means no kernel; otherwise GetFilter maps the combo index and both sizes to a code.
    const uint8_t Code = Kernel ? GetFilter(CmbFiltres->currentIndex(), L, H, NewL, NewH) : 0;
    // A resize refused, or taken back when memory ran out on the way, leaves
    // no step: the new resolution goes with it, and the image stays whole.
    if (!ResizeImage(*Host, Titre, NewL, NewH, Code, CBTous->isChecked() && !CBTous->isHidden())) return;
  }
  // The step prepared above keeps the old resolution: undo gives it back.
  Host->Image().ResolutionX = Resolution;
  Host->RefreshBitmap();
}
