// The palette's texts in the language module's words: every label, check
// box, radio button and drop-down item of the option pages takes its caption
// from the translatable strings once a module was loaded. The French texts
// of the pages stay otherwise.
#include "tools/ui/Outils.h"

#include "i18n/LibLang.h"
#include "raster/FoncUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

#include <initializer_list>

namespace {

// A caption: the key's text cleaned of "&", a trailing "..." and ":", with
// Before and After around it.
struct TCaption {
  TrId Key;
  const char* Before = "";
  const char* After = "";
};

struct TControlCaption {
  const char* Control; // a label, check box or radio button
  TCaption Caption;
};

// The unit of the brush pages' pressure, which maps to a percentage (3 to
// 100), and of the scale edits, whose French captions show it.
constexpr const char* Percent = " (%)";

const TControlCaption ControlCaptions[] = {
    {"CBContour", {TrId::GetTrLblStroke}},
    {"CBRemplir", {TrId::GetTrLblFill}},
    {"LblSELineWidth", {TrId::ThicknessLabel}},
    {"LblSELineOpacite", {TrId::GetTrLblOpacity}},
    {"CBLisserLigne", {TrId::GetTrLblAntialias}},
    {"LblCBLineStyle", {TrId::GetTrLblStyle}},
    {"LblSEFillTolerance", {TrId::GetTrLblTolerance}},
    {"LblSEFillOpacite", {TrId::GetTrLblOpacity}},
    {"CBMotifRemplir", {TrId::GetTrLblPattern}},
    {"Label19", {TrId::GetTrLblPressure, "", Percent}},
    {"Label33", {TrId::GetTrLblStep}},
    {"CBInvertGomme", {TrId::GetTrMnuSelInvert}},
    {"LblSEBrushTaille", {TrId::GetTrLblScale, "", Percent}},
    {"Label21", {TrId::GetTrLblPressure, "", Percent}},
    {"Label22", {TrId::GetTrLblStep}},
    {"CBFade", {TrId::GetTrMnuFade}},
    {"LblSENozTaille", {TrId::GetTrLblScale, "", Percent}},
    {"LblTBNozzle", {TrId::GetTrLblPressure}},
    {"LblTBNozStep", {TrId::GetTrLblStep}},
    {"LblSERGoutte", {TrId::GetTrLblRadius}},
    {"LblTBGoutte", {TrId::GetTrLblPressure}},
    {"RBScrollFluide", {TrId::GetTrLblPrecise}},
    {"RBScrollMoyen", {TrId::GetTrLblMedium}},
    {"RBScrollSacade", {TrId::GetTrLblFast}},
    {"LblSERAero", {TrId::GetTrLblRadius}},
    {"LblTBPressionAero", {TrId::GetTrLblPressure}},
    {"LblTBDispersionAero", {TrId::GetTrLblDispersion}},
    {"CBAeroGrad", {TrId::GetTrLblRainbow}},
    {"LblSERTampon", {TrId::GetTrLblRadius}},
    {"LblTBTampon", {TrId::GetTrLblPressure}},
    {"LblTBBrushStep3", {TrId::GetTrLblStep}},
    {"CBTamponFixe", {TrId::GetTrLblFixed}},
    {"CBTamponPrecis", {TrId::GetTrLblPrecise}},
    {"CBTamponDiffuse", {TrId::GetTrLblDiffusion}},
    {"CBTamponMotif", {TrId::GetTrLblPattern}},
    {"LblEdiMagicTolerance", {TrId::GetTrLblTolerance}},
    {"CBMagicCouleur", {TrId::GetTrLblColor}},
    {"LblSERDoigt", {TrId::GetTrLblRadius}},
    {"LblTBDoigt", {TrId::GetTrLblPressure}},
    {"Label15", {TrId::GetTrLblOpacity}},
    {"CBVisible", {TrId::GetTrLblVisible}},
    {"CBLocked", {TrId::GetTrLblLocked}},
    {"Label20", {TrId::GetTrLblMergeMode}},
    {"LblSERRetouche", {TrId::GetTrLblRadius}},
    {"LblTBRetouche", {TrId::GetTrLblPressure}},
    {"RBHoriz", {TrId::GetTrLblHorz}},
    {"RBVerti", {TrId::GetTrLblVert}},
    {"CBLisserGomme", {TrId::GetTrLblAntialias}},
    {"RBDeform1", {TrId::GetTrMnuTwirl}},
    {"RBDeform2", {TrId::GetTrLblZoom}},
    {"RBDeform3", {TrId::GetTrMnuSelExpand}},
    {"RBDeform4", {TrId::GetTrMnuSelContract}},
    {"LblSERDeform", {TrId::GetTrLblRadius}},
    {"LblTBDeform", {TrId::GetTrLblPressure}},
    {"LblSERArt", {TrId::GetTrLblRadius}},
    {"LblTBArt", {TrId::GetTrLblPressure}},
};

struct TMenuCaptions {
  const char* Menu;
  std::initializer_list<TCaption> Items; // its items but the separators, in order
};

const TMenuCaptions MenuCaptions[] = {
    {"PopDessin",
     {{TrId::GetTrLblColor}, {TrId::GetTrLblRainbow}, {TrId::GetTrLblPastel}, {TrId::GetTrMnuCharcoal},
      {TrId::GetTrLbl3D}}},
    {"PopArt",
     {{TrId::GetTrMnuPointillize}, {TrId::GetTrMnuSpray}, {TrId::GetTrMnuSmudgeStick}, {TrId::GetTrMnuOilBase},
      {TrId::GetTrMnuPaletteKnife}, {TrId::GetTrMnuWatercolor}, {TrId::GetTrMnuPastels}, {TrId::GetTrMnuGlass},
      {TrId::HueLabel}, {TrId::GetTrMnuGrayscale}, {TrId::GetTrMnuSepia}, {TrId::GetTrMnuDuotone}}},
    {"PopRetouche",
     {{TrId::GetTrLblGamma, "(-) "}, {TrId::GetTrLblGamma, "(+) "}, {TrId::GetTrLblColor, "(-) "},
      {TrId::GetTrLblColor, "(+) "}, {TrId::GetTrMnuSharpen, "(-) "}, {TrId::GetTrMnuSharpen, "(+) "},
      {TrId::GetTrLblRedEye}, {TrId::GetTrLblMagicErase}}},
    // The blend modes, also listed by the retouch dialog (LayerModeMenuItem).
    {"PopLayerMode",
     {{TrId::GetTrLblMergeNormal},     {TrId::GetTrLblDiffusion},      {TrId::GetTrLblMergeMultiply},
      {TrId::GetTrLblDarken},          {TrId::GetTrMnuMinimum},        {TrId::GetTrLblMergeGDarken},
      {TrId::GetTrLblMergeScreen},     {TrId::GetTrLblLighten},        {TrId::GetTrLblMergeAddition},
      {TrId::GetTrMnuMaximum},         {TrId::GetTrLblMergeGLighten},  {TrId::GetTrLblMergeOverlay},
      {TrId::GetTrLblMergeSLight},     {TrId::GetTrLblMergeHLight},    {TrId::GetTrLblMergeGHLight},
      {TrId::GetTrLblDivide},          {TrId::GetTrLblMergeSubstract}, {TrId::GetTrLblMergeDifference},
      {TrId::GetTrLblMergeGExtract},   {TrId::GetTrLblMergeGMerge},    {TrId::HueLabel},
      {TrId::SaturationLabel},         {TrId::GetTrLblMergeLuminosity}, {TrId::GetTrLblColor}}},
};

// The caption in the module's words, or French when the module left the
// key without a text.
QString Translated(const TCaption& C, const QString& French) {
  const QString Text = CleanMenuCaption(Tr(C.Key));
  if (Text.isEmpty()) return French;
  return QString::fromUtf8(C.Before) + Text + QString::fromUtf8(C.After);
}

} // namespace

void TOutilsForm::TranslateCaptions() {
  if (!TranslationLoaded()) return;
  for (const TControlCaption& Row : ControlCaptions) {
    QWidget* Widget = Control<QWidget>(Row.Control);
    if (auto* Label = qobject_cast<QLabel*>(Widget))
      Label->setText(Translated(Row.Caption, Label->text()));
    else if (auto* Button = qobject_cast<QAbstractButton*>(Widget))
      Button->setText(Translated(Row.Caption, Button->text()));
  }
  for (const TMenuCaptions& Row : MenuCaptions) {
    const QMenu* Menu = Control<QMenu>(Row.Menu);
    auto Caption = Row.Items.begin();
    for (QAction* Item : Menu->actions()) {
      if (Item->isSeparator()) continue;
      if (Caption == Row.Items.end()) break;
      Item->setText(Translated(*Caption++, Item->text()));
    }
  }
}
