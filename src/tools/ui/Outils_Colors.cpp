// The colours of the tool palette: the foreground and background panels,
// swapping, black and white, the web colour edit, and the two colour strips.
#include "tools/ui/Outils.h"

#include "i18n/LibLang.h"
#include "raster/FoncUtils.h"
#include "tools/ColorStrip.h"
#include "tools/ui/PaletteWidgets.h"
#include "tools/ui/ToolGlyphs.h"
#include "ui/ColorPicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr TColor StripShadow = clBtnShadow;

// Buttons take no keyboard focus, so clicking one leaves focus where it was.
QToolButton* NewIconButton(QWidget* Parent, const char* Name, const QIcon& Icon) {
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(QString::fromLatin1(Name));
  Button->setIcon(Icon);
  Button->setAutoRaise(true);
  Button->setFocusPolicy(Qt::NoFocus);
  return Button;
}

} // namespace

// Builds the colour widgets without placing them (Layout sets their geometry); the foreground
// starts black and the background white. Both panels share PnlCouleurClick and both strips share
// StripPick, each passing its own flag or pointer so the handler knows which one was used.
void TOutilsForm::CreateColorArea() {
  FPnlCouleur = new TColorSwatch(FContent);
  FPnlCouleur->setObjectName(QStringLiteral("PnlCouleur"));
  FPnlCouleur->SetColor(clBlack);
  FPnlCouleur->OnClick = [this] { PnlCouleurClick(false); };
  FPnlFond = new TColorSwatch(FContent);
  FPnlFond->setObjectName(QStringLiteral("PnlFond"));
  FPnlFond->SetColor(clWhite);
  FPnlFond->OnClick = [this] { PnlCouleurClick(true); };
  FImgSwap = NewIconButton(FContent, "ImgSwap", SwapGlyph(15));
  FImgNB = NewIconButton(FContent, "ImgNB", BlackWhiteGlyph(15));
  connect(FImgSwap, &QToolButton::clicked, this, [this] { ImgSwapClick(); });
  connect(FImgNB, &QToolButton::clicked, this, [this] { ImgNBClick(); });
  FImgGrad = new TStripImage(FContent);
  FImgGrad->setObjectName(QStringLiteral("ImgGrad"));
  FImgGrad->OnPick = [this](int X, int Y, bool Right) { StripPick(FImgGrad, X, Y, Right); };
  FImgGrad2 = new TStripImage(FContent);
  FImgGrad2->setObjectName(QStringLiteral("ImgGrad2"));
  FImgGrad2->OnPick = [this](int X, int Y, bool Right) { StripPick(FImgGrad2, X, Y, Right); };
  // These buttons get an empty icon; their arrow type draws them instead.
  FBtnPrevGrad = NewIconButton(FContent, "BtnPrevGrad", QIcon());
  FBtnPrevGrad->setArrowType(Qt::LeftArrow);
  FBtnNextGrad = NewIconButton(FContent, "BtnNextGrad", QIcon());
  FBtnNextGrad->setArrowType(Qt::RightArrow);
  connect(FBtnPrevGrad, &QToolButton::clicked, this, [this] { BtnPrevGradClick(); });
  connect(FBtnNextGrad, &QToolButton::clicked, this, [this] { BtnNextGradClick(); });
}

TColor TOutilsForm::GetColor(bool Back) const { return (Back ? FPnlFond : FPnlCouleur)->Color(); }

// Only the foreground also updates the colour picker's default colour, the R/G/B labels and the
// web edit; the background changes just its panel.
void TOutilsForm::SetColor(TColor Value, bool Back) {
  if (Back) {
    FPnlFond->SetColor(Value);
    return;
  }
  FPnlCouleur->SetColor(Value);
  SetColorPickerDefaultColor(Value);
  ShowColorValues(Value);
}

// The low byte of the RGB value is red, then green, then blue: for 0x00336699 the labels show R =
// 153, G = 102, B = 51.
void TOutilsForm::ShowColorValues(TColor C) {
  const TColor Rgb = ColorToRGB(C);
  Control<QLabel>("LblR")->setText(QStringLiteral("%1 = %2").arg(Tr(TrId::GetTrLblRed)).arg(Rgb & 0xFF));
  Control<QLabel>("LblV")->setText(QStringLiteral("%1 = %2").arg(Tr(TrId::GetTrLblGreen)).arg((Rgb >> 8) & 0xFF));
  Control<QLabel>("LblB")->setText(QStringLiteral("%1 = %2").arg(Tr(TrId::GetTrLblBlue)).arg((Rgb >> 16) & 0xFF));
  Control<QLineEdit>("EdiHTML")->setText(ColorToText(Rgb, true).toUpper());
}

void TOutilsForm::ValidateEdiHTML() {
  // A value no text gives: the text was not a colour.
  constexpr TColor Invalid = 0x7EDCBA98;
  const TColor Color = TextToColor(Control<QLineEdit>("EdiHTML")->text().trimmed(), Invalid, true);
  // Text that is not a colour sets the foreground to its current value, and ShowColorValues then
  // writes that colour back into the edit.
  SetColor(Color == Invalid ? GetColor(false) : Color, false);
}

// The foreground is saved first, because the next call overwrites it.
void TOutilsForm::ImgSwapClick() {
  const TColor Fore = GetColor(false);
  SetColor(GetColor(true), false);
  SetColor(Fore, true);
}

void TOutilsForm::ImgNBClick() {
  SetColor(clWhite, true);
  SetColor(clBlack, false);
}

void TOutilsForm::PnlCouleurClick(bool Back) {
  TColor Color = GetColor(Back);
  // ChooseColor updates Color in place; the panel changes only if it returns true.
  if (FServices.ChooseColor(Color)) SetColor(Color, Back);
}

void TOutilsForm::StripPick(TStripImage* Strip, int X, int Y, bool Back) {
  // The flag is true only for the main strip while it shows its first set (index 0, or -1 before
  // one is chosen).
  SetColor(ColorAtPos(Strip->Picture, Strip == FImgGrad && FColorsIndex <= 0, X, Y), Back);
}

void TOutilsForm::SetGradIndex(int Index) {
  FColorsIndex = ColorStripIndex(Index);
  DrawGrad();
}

// Wraps around: with N strips, going back from 0 gives N-1.
void TOutilsForm::BtnPrevGradClick() { SetGradIndex(FColorsIndex <= 0 ? ColorStripCount - 1 : FColorsIndex - 1); }

// Wraps around: going forward from N-1 gives 0.
void TOutilsForm::BtnNextGradClick() { SetGradIndex(FColorsIndex >= ColorStripCount - 1 ? 0 : FColorsIndex + 1); }

// The picture takes the widget's current size, so this must run after the strip is placed; only
// the main strip is redrawn here.
void TOutilsForm::DrawGrad() {
  FImgGrad->Picture.SetSize(FImgGrad->width(), FImgGrad->height());
  DrawColorStrip(FImgGrad->Picture, FColorsIndex, StripShadow);
  FImgGrad->update();
}
