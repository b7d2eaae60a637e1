/*
 * Writes the active image's current layer to a PNG, BMP or GIF file, a non-empty layer mask
 * becoming the file's transparency. The dialog's Ok asks for a file name built from the layer's
 * caption and the chosen format, then closes with Ok. It then runs the matching writer inside the
 * host's action bracket. Any std::exception from a writer becomes an error message naming the
 * file; without a host, an edit host or a current layer, nothing is written.
 */
#include "dialogs/ui/ExportLayer.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/EditDialogHost.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "files/BmpFile.h"
#include "files/ColorDepth.h"
#include "files/GifImage.h"
#include "files/MyPngImage.h"
#include "files/ui/BmpOE2.h"
#include "i18n/Format.h"
#include "platform/ActionBracket.h"
#include "platform/SafeFile.h"
#include "raster/Transparency.h"
#include "ui/MsgDlg.h"
#include "ui/RadioGroup.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// The current layer of the active image; nullptr when none.
const TLayerItem* CurrentLayer() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  return Host ? Host->Image().CurrentLayer() : nullptr;
}

// The layer's mask when it has one.
const TBitmap* LayerAlpha(const TLayerItem& Layer) { return Layer.Mask().Empty() ? nullptr : &Layer.Mask(); }

} // namespace

void ExportLayerPng(const QString& FileName) {
  const TLayerItem* Layer = CurrentLayer();
  if (!Layer) return;
  TPngImage Png;
  // With a mask the PNG takes it as alpha; otherwise the bitmap goes in as it is.
  if (const TBitmap* M = LayerAlpha(*Layer))
    BitmapMaskToPng(Layer->Bitmap(), *M, Png, false);
  else
    Png.AssignBitmap(Layer->Bitmap());
  Png.Filters = pfNone;
  Png.SaveToFile(FileName);
}

QString ExportFileName(const QString& Caption, const QString& Ext) {
  QString Name = Caption;
  const qsizetype Dot = Name.lastIndexOf(u'.');
  // Only a dot after the last slash starts an extension. Example: "photo.jpg" with "png" gives
  // "photo.png"; "a.b/c" is not cut (dot at 1, slash at 3) and becomes "a.b_c.png"; a caption with
  // no dot is kept whole.
  if (Dot > Name.lastIndexOf(u'/')) Name.truncate(Dot);
  // A caption is a name, never a path.
  Name.replace(u'/', u'_');
  return Name + u'.' + Ext;
}

TExportLayerForm::TExportLayerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("ExportLayerForm"));
  setWindowTitle(DialogTitle("MenuCalqueExporter", QStringLiteral("Exporter le calque")));
  DialogMode = TMainDialogMode::dmModal;
  auto* Main = new QVBoxLayout(this);
  RGFormat = new TRadioGroup(this);
  RGFormat->setObjectName(QStringLiteral("RGFormat"));
  RGFormat->setTitle(u' ' + TrText(TrId::GetTrLblOutputFormat, QStringLiteral("Format d'export")) + u' ');
  // Each item's text also gives the extension: its first three letters in lower case.
  RGFormat->SetItems({QStringLiteral("PNG"), QStringLiteral("BMP"), QStringLiteral("GIF")});
  RGFormat->SetItemIndex(0);
  Main->addWidget(RGFormat);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BOk->setText(TrText(TrId::GetTrBtnExport, QStringLiteral("Exporter")));
  BAnnuler = Buttons.BAnnuler;
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

void TExportLayerForm::BOkClick() {
  TEditDialogHost* Edit = EditDialogHost();
  const TLayerItem* Layer = CurrentLayer();
  if (!Layer || !Edit) return;
  // ItemIndex is -1 when nothing is checked, which falls back to PNG.
  const int Index = std::max(RGFormat->ItemIndex(), 0);
  const QString Item = RGFormat->Items().value(Index);
  // Example: item "GIF" proposes the caption with ".gif"; the item text is also passed to the save
  // dialog.
  const QString Name = SaveFileDialogExt(ExportFileName(Layer->DisplayCaption(), Item.left(3).toLower()), Item,
                                         Edit->EnregistrerDir(), windowTitle());
  // An empty name writes nothing and leaves the dialog open.
  if (Name.isEmpty()) return;
  NomFichier = Name;
  // CloseOk runs before writing, so the dialog is closed with Ok even when the write then fails.
  CloseOk();
  ExportLayer();
}

void TExportLayerForm::ExportPng() { ExportLayerPng(NomFichier); }

void TExportLayerForm::ExportBmp() {
  const TLayerItem* Layer = CurrentLayer();
  if (!Layer) return;
  const TBitmap* M = LayerAlpha(*Layer);
  if (!M) {
    // Without a mask the layer's bitmap is written as it is.
    SaveBitmapToBmpFile(NomFichier, Layer->Bitmap());
    return;
  }
  TBitmap B32;
  // With a mask, pixels and mask are first merged into one 32-bit bitmap.
  BitmapMaskToBitmap32(Layer->Bitmap(), *M, B32, false);
  SaveBitmapToBmpFile(NomFichier, B32);
}

void TExportLayerForm::ExportGif() {
  const TLayerItem* Layer = CurrentLayer();
  if (!Layer) return;
  TGIFImage Gif;
  if (const TBitmap* M = LayerAlpha(*Layer)) {
    BitmapMaskToGif(Layer->Bitmap(), *M, Gif, true);
  } else {
    // Quantisation and dithering are set before Assign brings in the bitmap.
    Gif.ColorReduction = rmQuantize;
    Gif.DitherMode = dmFloydSteinberg;
    Gif.Assign(Layer->Bitmap());
  }
  Gif.SaveToFile(NomFichier);
}

void TExportLayerForm::ExportLayer() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host || !CurrentLayer()) return;
  QString Reason;
  try {
    // The bracket ends with the try block, before any message is shown.
    const TActionBracket Busy(*Host);
    // Same clamp as BOkClick: no checked item means PNG.
    switch (std::max(RGFormat->ItemIndex(), 0)) {
    case 1:
      ExportBmp();
      break;
    case 2:
      ExportGif();
      break;
    default:
      ExportPng();
      break;
    }
  } catch (const std::exception& E) {
    Reason = SaveErrorReason(E);
    // A non-empty Reason is what marks a failure, so an exception without reason text still gets
    // "?".
    if (Reason.isEmpty()) Reason = QStringLiteral("?");
  }
  if (!Reason.isEmpty())
    ShowMsgDlg(Format(Tr(TrId::GetOeMsgErrorSaving), {NomFichier}) + u'\n' + Reason, mdkError, {mdbOk});
}
