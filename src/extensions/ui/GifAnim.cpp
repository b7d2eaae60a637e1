#include "extensions/ui/GifAnim.h"

#include "dialogs/ui/DialogParts.h"
#include "document/Calque.h"
#include "document/ViewGeometry.h"
#include "files/BmpOE2.h"
#include "files/ui/BmpOE2.h"
#include "i18n/Format.h"
#include "platform/ActionBracket.h"
#include "platform/PrivateFolder.h"
#include "platform/SafeFile.h"
#include "platform/Win1252.h"
#include "ui/CompUtils.h"
#include "ui/MsgDlg.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Delays are in hundredths of a second, as the delay caption says, so 100 is one second.
constexpr int DefaultDelay = 100;

} // namespace

TGifAnimForm::TGifAnimForm(TGifAnimHost& Host, QWidget* Parent) : TMainDialogForm(Parent), FHost(Host) {
  setObjectName(QStringLiteral("GifAnimForm"));
  // The menu title is used only when a translation is loaded and the title it gives is not empty;
  // otherwise the French title is used.
  const QString Title = TranslationLoaded() ? FHost.TitreMenu(QStringLiteral("MenuGifAnim")) : QString();
  setWindowTitle(Title.isEmpty() ? QStringLiteral("Gif animé") : Title);
  DialogMode = TMainDialogMode::dmModal;
  IniOptions = ioPosition;

  auto* Main = new QVBoxLayout(this);
  auto* Grid = new QGridLayout;
  CmbImages = Named(new QComboBox(this), "CmbImages");
  Grid->addWidget(CmbImages, 0, 0, 1, 3);
  const QString DelayCaption = TrText(TrId::GetTrLblDelay, QStringLiteral("Durée")) + QStringLiteral(" (1/100 s) :");
  Grid->addWidget(new QLabel(DelayCaption, this), 1, 0);
  // The range is 0 to 999 and starts at DefaultDelay. Its label explains 0 and is shown only while
  // a single layer's entry is selected.
  SEDelai = NewSpinEdit2(this, "SEDelai", 0, 999, DefaultDelay, 3);
  Grid->addWidget(SEDelai, 1, 1);
  LblDelai = Named(new QLabel(TrText(TrId::GetTrLblDelay2, QStringLiteral("<== Entrez 0 pour ignorer ce calque")),
                              this),
                   "LblDelai");
  // Plain text makes the label show its leading "<==" as it stands, and never read it as markup.
  LblDelai->setTextFormat(Qt::PlainText);
  LblDelai->hide();
  Grid->addWidget(LblDelai, 1, 2);
  Main->addLayout(Grid);

  // Each control gets its object name and a translated caption, falling back to the given UTF-8
  // French text.
  const auto Box = [&](const char* Name, TrId Id, const char* French, bool Checked) {
    auto* C = Named(new QCheckBox(TrText(Id, QString::fromUtf8(French)), this), Name);
    C->setChecked(Checked);
    return C;
  };
  const auto Radio = [&](const char* Name, TrId Id, const char* French) {
    return Named(new QRadioButton(TrText(Id, QString::fromUtf8(French)), this), Name);
  };
  RBNetscape = Radio("RBNetscape", TrId::WebPaletteCaption, "Web 216 couleurs");
  RBOptimiser = Radio("RBOptimiser", TrId::GetTrLblOptimizedPalette, "Palette optimisée");
  // Both radio buttons share this parent, so Qt's auto-exclusivity makes them one group with the
  // web palette as the default.
  RBNetscape->setChecked(true);
  CBDiffuse = Box("CBDiffuse", TrId::GetTrLblDiffusion, "Diffusion", true);
  CBLoop = Box("CBLoop", TrId::GetTrLblLoop, "Boucler", true);
  CBTransp = Box("CBTransp", TrId::GetTrLblTransparent, "Transparence", false);
  CBrestoreBkg = Box("CBrestoreBkg", TrId::GetTrLblRestoreBkg, "Restaurer le fond", false);
  CBRogner = Box("CBRogner", TrId::GetTrMnuCropTransp, "Rogner les bords transparents", false);
  for (QWidget* W : std::initializer_list<QWidget*>{RBNetscape, RBOptimiser, CBDiffuse, CBLoop, CBTransp,
                                                    CBrestoreBkg, CBRogner})
    Main->addWidget(W);

  auto* Row = new QHBoxLayout;
  BApercu = Named(new QPushButton(TrText(TrId::GetTrBtnPreview, QStringLiteral("Aperçu")), this), "BApercu");
  BOk = Named(new QPushButton(TrText(TrId::GetTrBtnExport, QStringLiteral("Exporter")), this), "BOk");
  BAnnuler = Named(new QPushButton(TrText(TrId::GetTrBtnCancel, QStringLiteral("Annuler")), this), "BAnnuler");
  // Preview is the default button, so pressing Enter previews rather than exports.
  BApercu->setDefault(true);
  Row->addWidget(BApercu);
  Row->addStretch(1);
  Row->addWidget(BOk);
  Row->addWidget(BAnnuler);
  Main->addLayout(Row);
  OkButton = BOk;
  CancelButton = BAnnuler;
  DefaultControl = BApercu;

  SEDelai->OnChange = [this](QObject*) { SEDelaiChanged(); };
  // activated fires only on a user's choice, so setCurrentIndex in FillLayerList does not run
  // CmbImagesChange.
  connect(CmbImages, &QComboBox::activated, this, [this] { CmbImagesChange(); });
  // "Transparence" and "Restaurer le fond" exclude each other.
  connect(CBTransp, &QCheckBox::toggled, this, [this](bool On) {
    if (On) CBrestoreBkg->setChecked(false);
  });
  connect(CBrestoreBkg, &QCheckBox::toggled, this, [this](bool On) {
    if (On) CBTransp->setChecked(false);
  });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
}

void TGifAnimForm::UpdateControls() {
  // A disabled transparency box is forced unchecked here. Options also checks isEnabled, which
  // covers the case where this has not run.
  if (!CBTransp->isEnabled()) CBTransp->setChecked(false);
}

void TGifAnimForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The delays and the layer list belong to the current image, so they are kept out of the saved
  // options and held in DelayList instead.
  if (Control == SEDelai || Control == CmbImages) Accept = false;
}

// An entry with no data converts to 0.
int TGifAnimForm::EntryDelay(int Index) const { return CmbImages->itemData(Index).toInt(); }

void TGifAnimForm::SetEntryDelay(int Index, int Delay) { CmbImages->setItemData(Index, Delay); }

// Every entry is reset to DefaultDelay. Layer 0 gets no entry of its own, and with no active image
// only the "all" entry remains.
void TGifAnimForm::FillLayerList() {
  SEDelai->SetValue2(DefaultDelay);
  CmbImages->clear();
  CmbImages->addItem(Tr(TrId::GetOeAll), DefaultDelay);
  if (const TMyImageLayered* Image = FHost.ActiveImage())
    for (int I = 1; I < Image->Layers().Count(); ++I)
      CmbImages->addItem(Format(u"%d : %s", {I, Image->Layers()[I].DisplayCaption()}), DefaultDelay);
  CmbImages->setCurrentIndex(0);
  LblDelai->hide();
}

void TGifAnimForm::RestoreDelays() {
  // Delays are restored by position, up to the shorter of the two lists. For example, with 4 saved
  // delays and 6 entries, entries 0 to 3 get their saved values and entries 4 and 5 keep 100.
  const int Count = std::min(static_cast<int>(DelayList.size()), CmbImages->count());
  for (int I = 0; I < Count; ++I) SetEntryDelay(I, DelayList[static_cast<size_t>(I)]);
  if (Count > 0) SEDelai->SetValue2(EntryDelay(0));
}

void TGifAnimForm::SaveDelays() {
  DelayList.clear();
  for (int I = 0; I < CmbImages->count(); ++I) DelayList.push_back(EntryDelay(I));
}

// Only layer entries count, not entry 0. With delays 50, 0, 0, entry 1 becomes 100. When the list
// holds only "all", nothing changes.
void TGifAnimForm::EnsureSomeDelay() {
  for (int I = 1; I < CmbImages->count(); ++I)
    if (EntryDelay(I) > 0) return;
  if (CmbImages->count() > 1) SetEntryDelay(1, DefaultDelay);
}

// The order matters: FillLayerList resets every entry to the default, and RestoreDelays then
// overwrites them with the saved values. Transparency is offered only when all layers pass
// AllLayersBitmapOrData.
void TGifAnimForm::FormShow() {
  FillLayerList();
  RestoreDelays();
  const TMyImageLayered* Image = FHost.ActiveImage();
  CBTransp->setEnabled(Image && AllLayersBitmapOrData(*Image));
  adjustSize();
}

// The delays are saved here so the next FormShow can restore them.
void TGifAnimForm::FormHide() {
  DeleteGifPreviewFiles();
  SaveDelays();
}

void TGifAnimForm::SEDelaiChanged() {
  // An empty field changes no entry, and neither does any change made while Updating is set.
  if (Updating || SEDelai->text().isEmpty()) return;
  const int Value = SEDelai->Value();
  // Index 0 (or -1 when nothing is selected) writes the value to every entry, entry 0 included.
  // For example, 50 with "all" selected sets every entry to 50.
  if (CmbImages->currentIndex() <= 0) {
    for (int I = 0; I < CmbImages->count(); ++I) SetEntryDelay(I, Value);
  } else {
    SetEntryDelay(CmbImages->currentIndex(), Value);
  }
}

void TGifAnimForm::CmbImagesChange() {
  const int Index = std::max(CmbImages->currentIndex(), 0);
  SEDelai->SetValue2(EntryDelay(Index));
  if (LayerNavigator* Nav = FHost.LayerNav(); Nav && Index < Nav->Image().Layers().Count()) SelectLayer(*Nav, Index);
  LblDelai->setVisible(Index > 0);
}

// Delays holds one value per entry, with entry 0 first. Transparent also needs the box to be
// enabled, since a disabled box can still be checked.
TGifAnimOptions TGifAnimForm::Options() const {
  TGifAnimOptions O;
  for (int I = 0; I < CmbImages->count(); ++I) O.Delays.push_back(EntryDelay(I));
  O.Loop = CBLoop->isChecked();
  O.OptimizedPalette = RBOptimiser->isChecked();
  O.Diffuse = CBDiffuse->isChecked();
  O.Transparent = CBTransp->isEnabled() && CBTransp->isChecked();
  O.RestoreBkg = CBrestoreBkg->isChecked();
  O.Crop = CBRogner->isChecked();
  return O;
}

// Without an active image this returns false before FFailureReason is cleared. If the build
// throws, the reason is kept and the transparency flag is reset. On success, the flag is taken
// from the builder for the preview page.
bool TGifAnimForm::BuildAnimatedGif(const QString& FileName) {
  const TMyImageLayered* Image = FHost.ActiveImage();
  if (!Image) return false;
  TGifAnimBuilder Builder(Options());
  FFailureReason.clear();
  try {
    Builder.BuildAnimatedGif(*Image, FileName);
  } catch (const std::exception& Error) {
    IsFullTransparent = false;
    FFailureReason = SaveErrorReason(Error);
    return false;
  }
  IsFullTransparent = Builder.IsFullTransparent();
  return true;
}

void TGifAnimForm::ShowSaveFailure(const QString& FileName, const QString& Reason) {
  ShowMsgDlg(WithReason(Format(Tr(TrId::GetOeMsgErrorSaving), {FileName}), Reason), mdkError, {mdbOk});
}

// The proposed name is the active file's complete base name with ".gif" appended, so
// "photo.v2.png" gives "photo.v2.gif". The dialog is closed before the build starts.
void TGifAnimForm::BOkClick() {
  if (SEDelai->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  EnsureSomeDelay();
  const QString Proposed = QFileInfo(FHost.ActiveFileName()).completeBaseName() + QStringLiteral(".gif");
  const QString Name = SaveFileDialogExt(Proposed, QString(), FHost.SaveFolder(), windowTitle());
  if (Name.isEmpty()) return;
  CloseOk();
  bool Done = false;
  {
    const TActionBracket Busy(FHost, FHost.TitreMenu(QStringLiteral("MenuGifAnim")));
    Done = BuildAnimatedGif(Name);
  }
  if (!Done) ShowSaveFailure(Name, FFailureReason);
}

void TGifAnimForm::BApercuClick() {
  if (SEDelai->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  EnsureSomeDelay();
  PreviewAnimatedGif();
}

// Returns an empty string when there is no private folder. Callers treat that as a failure.
QString TGifAnimForm::PreviewFile(const char* Name) const {
  const QString Folder = UserPrivateFolder();
  return Folder.isEmpty() ? QString() : Folder + u'/' + QString::fromLatin1(Name);
}

// The options line is the chosen palette's caption followed by each checked box's caption, joined
// by " / ". The tile background is added only when the last build was fully transparent.
QStringList TGifAnimForm::PreviewPage(int Width, int Height) const {
  QString Options = (RBOptimiser->isChecked() ? RBOptimiser : RBNetscape)->text();
  for (const QCheckBox* Box : {CBDiffuse, CBLoop, CBTransp, CBrestoreBkg, CBRogner})
    if (Box->isChecked()) Options += QStringLiteral(" / ") + Box->text();
  QString Cell = QStringLiteral("<td");
  if (IsFullTransparent)
    Cell += QStringLiteral(" background=\"") + QString::fromLatin1(GifPreviewTileName) + u'"';
  return {QStringLiteral("<html>"),
          QStringLiteral("<head>"),
          // The page is written in Windows-1252 below.
          QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
          QStringLiteral("<title>") + windowTitle() + QStringLiteral("</title>"),
          QStringLiteral("</head>"),
          QStringLiteral("<body bgcolor=\"#FFFFFF\">"),
          QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" align=\"center\">"),
          Cell + u'>',
          Format(u"<img src=\"%s\" width=\"%d\" height=\"%d\">",
                 {QString::fromLatin1(GifPreviewName), Width, Height}),
          QStringLiteral("</td>"),
          QStringLiteral("</tr>"),
          QStringLiteral("</table>"),
          QStringLiteral("<p align=\"center\">"),
          Options,
          QStringLiteral("<br>"),
          Format(u"(%d x %d)", {Width, Height}),
          QStringLiteral("</p>"),
          QStringLiteral("</body>"),
          QStringLiteral("</html>")};
}

void TGifAnimForm::PreviewAnimatedGif() {
  const TMyImageLayered* Image = FHost.ActiveImage();
  // An image with no layers is not previewed, since ShowPreviewPage reads layer 0 for the page
  // size.
  if (!Image || Image->Layers().Count() == 0) return;
  QString Gif;
  bool Built = false;
  {
    const TActionBracket Busy(FHost, TrText(TrId::GetTrBtnPreview, QStringLiteral("Aperçu")));
    // Each file is made anew: whatever stood under its name goes first (a
    // link itself, never what it points to), and a failed build leaves no
    // page that would show an older animation.
    DeleteGifPreviewFiles();
    Gif = PreviewFile(GifPreviewName);
    Built = !Gif.isEmpty() && BuildAnimatedGif(Gif);
    if (Built)
      ShowPreviewPage(*Image);
    else
      DeleteGifPreviewFiles();
  }
  // An empty path means no private folder was found, so that reason is reported in place of a
  // build error.
  if (Gif.isEmpty())
    ShowSaveFailure(QString::fromLatin1(GifPreviewName), NoPrivateFolderText());
  else if (!Built)
    ShowSaveFailure(Gif, FFailureReason);
}

void TGifAnimForm::ShowPreviewPage(const TMyImageLayered& Image) {
  if (IsFullTransparent) {
    // The tile is saved only for fully transparent animations, and the page refers to it by
    // GifPreviewTileName.
    TBitmap Tile;
    CreateCheckerBitmap(8, Tile);
    TGIFImage TileGif;
    TileGif.Assign(Tile);
    try {
      TileGif.SaveToFile(PreviewFile(GifPreviewTileName));
    } catch (const std::exception&) {
      // Without its tile the page shows the animation on white.
    }
  }
  // The image is displayed at the size of layer 0's bitmap.
  const TBitmap& Bkg = Image.Layers()[0].Bitmap();
  QFile Page(PreviewFile(GifPreviewPageName));
  bool Written = Page.open(QIODevice::WriteOnly | QIODevice::Truncate);
  for (const QString& Line : PreviewPage(Bkg.Width(), Bkg.Height()))
    Written = Written && Page.write((ToWin1252(Line) + "\r\n").c_str()) >= 0;
  Page.close();
  if (Written) FHost.OpenPage(Page.fileName());
}

// Missing files simply fail to be removed, and that result is ignored. Nothing is removed when
// there is no private folder.
void TGifAnimForm::DeleteGifPreviewFiles() {
  for (const char* Name : {GifPreviewName, GifPreviewTileName, GifPreviewPageName})
    if (const QString File = PreviewFile(Name); !File.isEmpty()) QFile::remove(File);
}
