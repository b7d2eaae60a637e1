/*
 * A modal dialog that exports the active image as an .ico file, with a list of sizes, an RGB
 * colour option and a scaled preview. Picking a row first works out whether the colour option is
 * forced, then redraws the preview at that size. The export button asks for a file name, reads the
 * size and colour depth, closes the dialog and only then builds and writes the icon from the first
 * layer. The host supplies the image, its colour modes, the menu captions and the save folder.
 */
#include "files/ui/Icon.h"

#include "document/MyImageLayered.h"
#include "files/IconImage.h"
#include "files/ui/BmpOE2.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/SafeFile.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils24.h"
#include "ui/CompUtils.h"
#include "ui/MsgDlg.h"
#include "ui/MyImage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// The preview widget's side in pixels, equal to the largest listed size, so a 256-pixel icon is
// shown without shrinking.
constexpr int PreviewSide = 256;
// The row of "32 x 32" in LstSize, which UpdateControls selects each time.
constexpr int SizeEntry32 = 1;

} // namespace

TIconForm::TIconForm(TIconExportHost& Host, QWidget* Parent) : TMainDialogForm(Parent), FHost(Host) {
  setObjectName(QStringLiteral("IconForm"));
  DialogMode = TMainDialogMode::dmModal;
  setWindowTitle(QStringLiteral("Exportation en icône"));

  LstSize = Named(new QListWidget(this), "LstSize");
  // The row order matters: IconSize turns the current row into pixels through IconSizeOfIndex.
  LstSize->addItems({QStringLiteral("16 x 16"), QStringLiteral("32 x 32"), QStringLiteral("48 x 48"),
                     QStringLiteral("64 x 64"), QStringLiteral("96 x 96"), QStringLiteral("128 x 128"),
                     QStringLiteral("256 x 256")});
  LstSize->setFixedWidth(Rescale(100));
  PnlImage = Named(new QFrame(this), "PnlImage");
  PnlImage->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PreviewImage = Named(new MyImage::TMyImage(PnlImage), "PreviewImage");
  PreviewImage->SetCenter(true);
  PreviewImage->setFixedSize(PreviewSide, PreviewSide);
  auto* PanelLayout = new QVBoxLayout(PnlImage);
  PanelLayout->addWidget(PreviewImage, 0, Qt::AlignCenter);
  cb16M = Named(new QCheckBox(QStringLiteral("Couleurs RVB"), this), "cb16M");
  BSauver = Named(new QPushButton(QStringLiteral("Exporter"), this), "BSauver");
  BAnnuler = Named(new QPushButton(QStringLiteral("Fermer"), this), "BAnnuler");
  // Without a loaded translation the French captions stay. An empty menu title from the host also
  // keeps the built-in one.
  if (TranslationLoaded()) {
    if (const QString Title = FHost.TitreMenu(QStringLiteral("MenuExportIcone")); !Title.isEmpty())
      setWindowTitle(Title);
    BSauver->setText(TrText(TrId::GetTrBtnExport, BSauver->text()));
    BAnnuler->setText(TrText(TrId::GetTrMnuClose, BAnnuler->text()));
  }

  auto* Main = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  auto* Left = new QVBoxLayout;
  Left->addWidget(LstSize, 1);
  Left->addWidget(cb16M);
  Top->addLayout(Left);
  Top->addSpacing(Rescale(8));
  Top->addWidget(PnlImage);
  Main->addLayout(Top);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(BSauver);
  Buttons->addSpacing(Rescale(12));
  Buttons->addWidget(BAnnuler);
  Main->addLayout(Buttons);
  OkButton = BSauver;
  CancelButton = BAnnuler;
  BSauver->setDefault(true);

  // Row changes made while Updating is set do not refresh the option or the preview.
  connect(LstSize, &QListWidget::currentRowChanged, this, [this] {
    if (!Updating) LstSizeClick();
  });
  connect(BSauver, &QPushButton::clicked, this, [this] { BSauverClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
}

int TIconForm::IconSize() const { return IconSizeOfIndex(LstSize->currentRow()); }

TIconFormat TIconForm::IconColorDepth() const {
  const TMyImageLayered* Image = FHost.ActiveImage();
  // The depth comes from four inputs: the host's RGBA mode, the chosen size, 16 million colours
  // (from the host's mode or the box) and the image's colour count, which is 0 without an image.
  return ::IconColorDepth(
      {FHost.ModeRGBA(), IconSize(), FHost.Mode16M() || cb16M->isChecked(), Image ? Image->ColorCount : 0});
}

void TIconForm::UpdateControls() {
  // If row 1 is already current no signal fires, so the two calls below refresh the dialog in
  // every case.
  LstSize->setCurrentRow(SizeEntry32);
  UpdateColorOption();
  UpdatePreview();
}

void TIconForm::LstSizeClick() {
  UpdateColorOption();
  UpdatePreview();
}

void TIconForm::UpdateColorOption() {
  // A 256-pixel icon is always treated as alpha, whatever the host's mode, and the box's caption
  // follows: the RGBA or the RGB menu title.
  const bool Alpha = FHost.ModeRGBA() || IconSize() == 256;
  const QString Caption = FHost.TitreMenu(Alpha ? QStringLiteral("MenuModeRGBA") : QStringLiteral("MenuModeRGB"));
  if (!Caption.isEmpty()) cb16M->setText(Caption);
  const bool Forced = Alpha || FHost.Mode16M();
  cb16M->setEnabled(!Forced);
  // A forced box is also ticked, so IconColorDepth sees full colour even while the box is
  // disabled.
  if (Forced) cb16M->setChecked(true);
}

void TIconForm::UpdatePreview() {
  TMyImageLayered* Image = FHost.ActiveImage();
  if (!Image || Image->Layers().Count() == 0) {
    PreviewImage->SetBitmap(TBitmap());
    return;
  }
  // The preview is merged over the button-face colour, and BackColor goes back to white once the
  // merge is done.
  Image->BackColor = clBtnFace;
  Image->MergeLayersForPreview(false);
  Image->BackColor = clWhite;
  const TBitmap& Merged = Image->Bitmap();
  int W = Merged.Width();
  int H = Merged.Height();
  // W and H start as the merged image's size and FitSize brings them to the icon's square of
  // IconSize.
  FitSize(W, H, IconSize(), IconSize());
  TBitmap Preview;
  // The max(…, 1) keeps a zero side from reaching StretchBitmap. A first layer whose bitmap is
  // marked transparent is scaled by nearest neighbour so its edges stay hard; any other is scaled
  // bilinearly.
  StretchBitmap(std::max(W, 1), std::max(H, 1),
                Image->Layers()[0].Bitmap().Transparent ? TStretchMode::smNearest : TStretchMode::smBilinear, Merged,
                Preview);
  PreviewImage->SetBitmap(Preview);
}

// Hiding releases the preview bitmap. This is why BSauverClick reads its choices before CloseOk.
void TIconForm::FormHide() { PreviewImage->SetBitmap(TBitmap()); }

void TIconForm::BSauverClick() {
  // completeBaseName drops only the last extension: "photo.jpg" gives "photo.ico" and "a.b.png"
  // gives "a.b.ico".
  const QString Proposed = QFileInfo(FHost.ActiveFileName()).completeBaseName() + QStringLiteral(".ico");
  const QString Name = SaveFileDialogExt(Proposed, Tr(TrId::GetFltIconFile), FHost.SaveFolder(), windowTitle());
  // A cancelled file dialog leaves the export dialog open with its choices.
  if (Name.isEmpty()) return;
  // The choices are read before closing: the hidden form empties its preview.
  const int Size = IconSize();
  const TIconFormat Depth = IconColorDepth();
  CloseOk();
  SaveIcon(Name, Size, Depth);
}

bool TIconForm::SaveIcon(const QString& FileName, int Size, TIconFormat Depth) {
  const TMyImageLayered* Image = FHost.ActiveImage();
  // With no image or no layer it returns false and shows no message.
  if (!Image || Image->Layers().Count() == 0) return false;
  QString Reason;
  try {
    TIconImage Icon;
    // Only layer 0 is exported. An exception from building or writing becomes the message below,
    // naming the file and the reason, and the method returns false.
    BuildIconBitmap(Image->Layers()[0], Size, Depth, Icon);
    Icon.IconFormat = Depth;
    Icon.SaveToFile(FileName);
    return true;
  } catch (const std::exception& E) {
    Reason = SaveErrorReason(E);
  }
  ShowMsgDlg(Format(Tr(TrId::GetOeMsgErrorSaving), {FileName}) + u'\n' + Reason, mdkError, {mdbOk});
  return false;
}
