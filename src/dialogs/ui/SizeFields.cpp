/*
 * Builds the shared size-dialog parts: the width, height and unit group, the resolution fields,
 * the read-only size display and the pattern file choice. TSizeFields keeps each field's value in
 * the unit IndexUnit names and converts to and from pixels through UnitToPixels and PixelsToUnit,
 * using L or H and the Resolution callback. IndexUnit changes only through UnitChange, SelectUnit
 * or SwitchTo, so reads made before that still use the old unit. TPatternChoice takes its file
 * chooser from its owner through Select.
 */
#include "dialogs/ui/SizeFields.h"

#include "dialogs/ui/DialogParts.h"
#include "ui/GlyphButtons.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/ToolbarImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

TFloatSpinEdit* NewEdit(QWidget* Parent, const char* Name, double Min, double Max) {
  auto* E = new TFloatSpinEdit(Parent);
  E->setObjectName(QString::fromLatin1(Name));
  E->SetMinValue(Min);
  E->SetMaxValue(Max);
  E->SetIncrement(1);
  // Seven characters fit the largest size with room for a decimal part.
  E->setMaxLength(7);
  return E;
}

QString UnitCaption(TSizeUnit Unit) {
  switch (Unit) {
  case TSizeUnit::Pixels:
    return TrText(TrId::GetTrLblPixels, QStringLiteral("pixels"));
  case TSizeUnit::Percent:
    return TrText(TrId::GetTrLblPct, QStringLiteral("%"));
  case TSizeUnit::Centimetres:
    return TrText(TrId::GetTrLblCm, QStringLiteral("cm"));
  case TSizeUnit::Inches:
    return TrText(TrId::GetTrLblInches, QStringLiteral("pouces"));
  }
  // Reached only for a value outside the four named units; the list then gets an empty caption.
  return {};
}

} // namespace

TSizeGroup MakeSizeGroup(QWidget* Parent, const char* GroupName, const std::vector<TSizeUnit>& Units) {
  auto* Group = new QGroupBox(TrText(TrId::GetTrLblNewSize, QStringLiteral(" Nouvelle taille ")), Parent);
  Group->setObjectName(QString::fromLatin1(GroupName));
  // Both size fields accept 0, so a zero size can be typed.
  TSizeGroup G{Group, new QFormLayout(Group), NewEdit(Group, "EdiL", 0, MaxImageSide),
               NewEdit(Group, "EdiH", 0, MaxImageSide), new QComboBox(Group)};
  G.CmbUnit->setObjectName(QStringLiteral("CmbUnit"));
  // The list's order is the order of Units, which is how TSizeFields later maps an index back to a
  // unit.
  for (TSizeUnit Unit : Units) G.CmbUnit->addItem(UnitCaption(Unit));
  G.Form->addRow(TrText(TrId::GetTrLblWidth, QStringLiteral("Largeur :")), G.EdiL);
  G.Form->addRow(TrText(TrId::GetTrLblHeight, QStringLiteral("Hauteur :")), G.EdiH);
  G.Form->addRow(QString(), G.CmbUnit);
  return G;
}

TResolutionFields::TResolutionFields(QWidget* Parent, QFormLayout& Form)
    : LblRes(new QLabel(TrLabel(TrId::GetTrLblResolution, QStringLiteral("Résolution :")), Parent)),
      EdiRes(NewEdit(Parent, "EdiRes", 10, 20000)), CmbRes(new QComboBox(Parent)) {
  LblRes->setObjectName(QStringLiteral("LblRes"));
  CmbRes->setObjectName(QStringLiteral("CmbRes"));
  const QString Px = TrText(TrId::GetTrLblPixels, QStringLiteral("pixels"));
  CmbRes->addItems({Px + u'/' + TrText(TrId::GetTrLblInch, QStringLiteral("pouces")),
                    Px + u'/' + TrText(TrId::GetTrLblCm, QStringLiteral("cm"))});
  Form.addRow(LblRes, EdiRes);
  Form.addRow(QString(), CmbRes);
  // When this runs the list already shows the new unit, but EdiRes still holds the old number.
  // Choosing index 1 (pixels/cm) divides by 2.54, so 300 pixels/inch becomes about 118.11
  // pixels/cm. Choosing index 0 multiplies back, so the resolution itself stays the same.
  QObject::connect(CmbRes, &QComboBox::currentIndexChanged, EdiRes, [this](int Index) {
    const double V = EdiRes->Value();
    EdiRes->SetValue2(Index == 1 ? V / 2.54 : V * 2.54);
  });
}

double TResolutionFields::Ppi() const { return ResolutionToPpi(EdiRes->Value(), CmbRes->currentIndex()); }
void TResolutionFields::SetPpi(double Ppi) { EdiRes->SetValue2(ResolutionFromPpi(Ppi, CmbRes->currentIndex())); }

void TResolutionFields::SetPpiUnitSilently() {
  // The blocker keeps the list's change handler from converting EdiRes; the number shown is simply
  // read as pixels per inch from now on.
  const QSignalBlocker Block(CmbRes);
  CmbRes->setCurrentIndex(0);
}

TSizeFields::TSizeFields(TFloatSpinEdit* EdiL, TFloatSpinEdit* EdiH, QComboBox* CmbUnit, std::vector<TSizeUnit> Units,
                         std::function<double()> Resolution)
    : FEdiL(EdiL), FEdiH(EdiH), FCmbUnit(CmbUnit), FUnits(std::move(Units)), FResolution(std::move(Resolution)) {}

// Percent is taken of L or H, and the physical units use FResolution, so the result depends on the
// unit the field currently shows.
int TSizeFields::GetNewWidth() const { return UnitToPixels(FEdiL->Value(), Unit(), L, FResolution()); }
int TSizeFields::GetNewHeight() const { return UnitToPixels(FEdiH->Value(), Unit(), H, FResolution()); }
void TSizeFields::SetNewWidth(int Pixels) { FEdiL->SetValue2(PixelsToUnit(Pixels, Unit(), L, FResolution())); }
void TSizeFields::SetNewHeight(int Pixels) { FEdiH->SetValue2(PixelsToUnit(Pixels, Unit(), H, FResolution())); }

void TSizeFields::SetFormats() {
  FEdiL->SetFormat(UnitFormat(Unit()));
  FEdiH->SetFormat(UnitFormat(Unit()));
}

void TSizeFields::UnitChange() {
  // Both sizes must be read before IndexUnit moves, because Unit() still names the old unit here.
  // With L = 800 and a width of 50 in percent, W is 400, and after switching to pixels the field
  // shows 400.
  const int W = GetNewWidth(), Hp = GetNewHeight();
  // The clamp turns a list with nothing selected (index -1) into entry 0.
  IndexUnit = std::clamp(FCmbUnit->currentIndex(), 0, int(FUnits.size()) - 1);
  SetFormats();
  SetNewHeight(Hp);
  SetNewWidth(W);
}

bool TSizeFields::Filled() const { return !FEdiL->text().isEmpty() && !FEdiH->text().isEmpty(); }

TSizeUnit ImageUnitOf(int Setting) {
  return Setting == 1 ? TSizeUnit::Centimetres : Setting == 2 ? TSizeUnit::Inches : TSizeUnit::Pixels;
}

void TSizeFields::SelectUnit(TSizeUnit Unit) {
  const auto Found = std::find(FUnits.begin(), FUnits.end(), Unit);
  const QSignalBlocker Block(FCmbUnit);
  // A unit that is not in the list falls back to entry 0.
  FCmbUnit->setCurrentIndex(Found == FUnits.end() ? 0 : int(Found - FUnits.begin()));
  // The fields keep their numbers, which are now read in the new unit. This is used when the
  // values are loaded afterwards, not converted.
  IndexUnit = FCmbUnit->currentIndex();
  SetFormats();
}

void TSizeFields::SwitchTo(TSizeUnit Unit) {
  const auto Found = std::find(FUnits.begin(), FUnits.end(), Unit);
  {
    // The inner scope releases the blocker before UnitChange, so no list handler reacts to the
    // silent change, and the conversion runs exactly once by the direct call.
    const QSignalBlocker Block(FCmbUnit);
    FCmbUnit->setCurrentIndex(Found == FUnits.end() ? 0 : int(Found - FUnits.begin()));
  }
  UnitChange();
}

TSizeDisplay::TSizeDisplay(QWidget* Parent, const QString& Title, const char* Name)
    : GBOld(new QGroupBox(Title, Parent)) {
  GBOld->setObjectName(QString::fromLatin1(Name));
  // The whole group is disabled, so the user can only read it.
  GBOld->setEnabled(false);
  auto* Form = new QFormLayout(GBOld);
  const auto Add = [&](const char* Name, const QString& Caption) {
    auto* E = new QLineEdit(GBOld);
    E->setObjectName(QString::fromLatin1(Name));
    E->setReadOnly(true);
    Form->addRow(Caption, E);
    return E;
  };
  EdiLargeur = Add("EdiLargeur", TrText(TrId::GetTrLblWidth, QStringLiteral("Largeur :")));
  EdiHauteur = Add("EdiHauteur", TrText(TrId::GetTrLblHeight, QStringLiteral("Hauteur :")));
  EdiMem = Add("EdiMem", TrLabel(TrId::GetTrLblMemory, QStringLiteral("Mémoire :")));
}

void TSizeDisplay::Show(int W, int H) {
  EdiLargeur->setText(QString::number(W));
  EdiHauteur->setText(QString::number(H));
  // The memory text is computed from the same pixel size that is shown.
  SetMem(W, H);
}

void TSizeDisplay::SetMem(int W, int H) { EdiMem->setText(ImageMemSizeText(W, H)); }

TPatternChoice::TPatternChoice(QWidget* Parent, const QString& Caption)
    : CBMotif(new QCheckBox(Caption, Parent)), EdiMotif(new TSpecialEdit(Parent)), SBMotif(new QToolButton(Parent)) {
  CBMotif->setObjectName(QStringLiteral("CBMotif"));
  EdiMotif->setObjectName(QStringLiteral("EdiMotif"));
  EdiMotif->SetMinimizeText(true);
  SBMotif->setObjectName(QStringLiteral("SBMotif"));
  SetButtonPicture(SBMotif, TGlyph::Open, QStringLiteral("Ouvrir"));
  QObject::connect(CBMotif, &QCheckBox::clicked, CBMotif, [this] { CBMotifClick(); });
  QObject::connect(SBMotif, &QToolButton::clicked, SBMotif, [this] { SBMotifClick(); });
  // A click on the disabled field does nothing; when enabled, it opens the same chooser as the
  // button.
  EdiMotif->OnClick = [this](QObject*) {
    if (EdiMotif->isEnabled()) SBMotifClick();
  };
}

void TPatternChoice::SBMotifClick() {
  // Without a chooser, or when the chooser returns an empty name, the field keeps its text.
  const QString Name = Select ? Select() : QString();
  if (!Name.isEmpty()) EdiMotif->SetText(Name);
}

void TPatternChoice::CBMotifClick() {
  // Only the act of ticking the box with no file asks for one; unticking never does.
  if (CBMotif->isChecked() && EdiMotif->Text().isEmpty()) {
    SBMotifClick();
    if (EdiMotif->Text().isEmpty()) CBMotif->setChecked(false);
  }
  UpdateEnabled();
}

void TPatternChoice::UpdateEnabled() {
  // The box's own enabled state counts, so disabling CBMotif before this call also turns off the
  // field and the button.
  const bool On = CBMotif->isEnabled() && CBMotif->isChecked();
  EdiMotif->setEnabled(On);
  SBMotif->setEnabled(On);
}

bool TPatternChoice::Wanted() const {
  // All three conditions must hold: a ticked box with an empty field, or a disabled box, counts as
  // no pattern.
  return CBMotif->isEnabled() && CBMotif->isChecked() && !EdiMotif->Text().isEmpty();
}
