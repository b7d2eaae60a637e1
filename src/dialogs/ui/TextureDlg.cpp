/*
 * Provides the Texture overlay dialog and its drawing step. The dialog is a TOverlayForm over a
 * grey picture, with bars for opacity, scale and relief. ApplyOverlay passes the prepared
 * TextureMask and the bar positions to ApplyTextureOverlay, which applies the scaled texture and
 * then an optional convolution on the same rectangle. The picture's angle and negative flag are
 * stored as two custom settings.
 */
#include "dialogs/ui/TextureDlg.h"

#include "dialogs/ui/DialogParts.h"
#include "ui/SpecialEdit.h"
#include "filters/Convolution.h"
#include "filters/FilterHost.h"
#include "i18n/Format.h"
#include "raster/Bitmap24.h"
#include "raster/FoncUtils.h"
#include "ui/TrackBar.h"

#include <QGroupBox>
#include <QVBoxLayout>

void ApplyTextureOverlay(const TBitmap& Texture, TBitmap& Dst, const TRect& R, int Scale, int Opacity, int Relief) {
  // Scale is a percentage: a position of 150 becomes a factor of 1.5.
  ApplyTextureReliefScaled24(Texture, Dst, Scale / 100.0, R, Opacity);
  // A relief of 0 leaves the texture result as it is, with no convolution.
  if (Relief <= 0) return;
  // Rows 0 1 0 / 1 1 -1 / 0 -1 0, divisor 1, no bias.
  TFilterMatrix Kernel(3, 3);
  const int32_t Values[3][3] = {{0, 1, 0}, {1, 1, -1}, {0, -1, 0}};
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 3; ++X) Kernel.SetValueXY(X, Y, Values[Y][X]);
  // Relief sets the strength of the convolution, limited to R.
  ConvolveAmount(Dst, Kernel, Relief, R);
}

TTextureForm::TTextureForm(QWidget* Parent)
    : TOverlayForm(Parent, TOverlayPicture::pkGrey, "MenuTexture", FilterUndoKind, TOverlayFolder::Textures) {
  setObjectName(QStringLiteral("TextureForm"));
  setWindowTitle(DialogTitle("MenuTexture", QStringLiteral("Texture")));
  IniCustomVarCount = 2;
  BuildPictureGroup(TrText(TrId::GetTrLblMask, QStringLiteral(" Masque ")), {"EdiTexture", "BtnParcourir", "ImgMasque"},
                    true);
  auto* GroupBox1 = new QGroupBox(TrText(TrId::GetTrLblSettings, QStringLiteral(" Paramètres ")), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* Settings = new QVBoxLayout(GroupBox1);
  // Opacity ranges from 10 to 100 with a default of 50; scale ranges from 30 to 300 with a default
  // of 100; relief ranges from 0 to 100 with a default of 0.
  TBOpacite = AddLabeledBar(*this, *Settings, "TBOpacite", "LblOpacite", 10, 100, 50, [](int V) {
                return Format(Tr(TrId::GetTrFmtOpacity), {V});
              }).Bar;
  TBEchelle = AddLabeledBar(*this, *Settings, "TBEchelle", "LblEchelle", 30, 300, 100, [](int V) {
                return QStringLiteral("Echelle : %1%").arg(V);
              }).Bar;
  TFilterHost* Host = FilterHost();
  const QString Relief = Host ? Host->TitreMenu(QStringLiteral("MenuRelief")) : QString();
  // The relief label reuses the host's menu title when there is one, and falls back to "Relief"
  // otherwise.
  const QString ReliefFmt = (Relief.isEmpty() ? QStringLiteral("Relief") : Relief) + QStringLiteral(" : %1%");
  TBRelief = AddLabeledBar(*this, *Settings, "TBRelief", "LblRelief", 0, 100, 0, [ReliefFmt](int V) {
               return ReliefFmt.arg(V);
             }).Bar;
  Main->addWidget(GroupBox1);
  BuildButtons();
  for (TTrackBar* T : {TBOpacite, TBEchelle, TBRelief})
    T->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) {
      // The preview updates when a key is released, and not while the bars are being set by code.
      if (!Updating) Previewer->OptionChanged();
    };
}

QString TTextureForm::GetIniCustomVar(int Index) {
  // Index 0 is the angle; every other index returns the negative flag as "1" or "0".
  return Index == 0 ? QString::number(Picture.Angle) : QString(Picture.EstNegatif ? u'1' : u'0');
}

void TTextureForm::SetIniCustomVar(int Index, const QString& Value) {
  // While FlagExplorer is set, stored values leave the picture untouched.
  if (FlagExplorer) return;
  if (Index == 0) Picture.SetAngleText(Value);
  if (Index == 1) Picture.EstNegatif = Value == QStringLiteral("1");
}

void TTextureForm::ApplyOverlay(const TRect& R) {
  // This requires a host, since FilterHost() is used without a check.
  ApplyTextureOverlay(TextureMask, FilterHost()->LeBitmap(), R, TBEchelle->Position(), TBOpacite->Position(),
                      TBRelief->Position());
}
