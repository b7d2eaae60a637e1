/*
 * The save options dialog and the routines that file writers call before writing. One TSaveOpForm,
 * made on first use by SaveOpForm, holds one page per format in a stacked widget. SetFormat shows
 * the page for a format, sizes the form to the page's lowest control, waits and returns whether Ok
 * closed it. The Get*SaveOptions routines apply fixed defaults when the host's save-default is on
 * (and for JPEG and PNG also in silent mode); otherwise they call Ask*Options, which copy the
 * choices into the graphic or into the global writer options. The JPEG page can preview a save by
 * writing and reading back a scratch file.
 */
#include "files/ui/SaveOptions.h"

#include "document/LayerStream.h"
#include "document/ui/MyImageLayeredView.h"
#include "files/FreeImage.h"
#include "files/FreeUtils.h"
#include "files/MyJpegImage.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/PrivateFolder.h"
#include "raster/FilterEvent.h"
#include "raster/FoncUtils.h"
#include "ui/MsgDlg.h"
#include "ui/PaintGuard.h"
#include "ui/RadioGroup.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <array>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace {

// Set through SetSaveOptionsHost. It may be null, and the three helpers below fall back to fixed
// answers then.
TSaveOptionsHost* Host = nullptr;
// A QPointer, so it becomes null if the form is deleted elsewhere and SaveOpForm then makes a new
// one.
QPointer<TSaveOpForm> Form;

// Layout of the form resource, in pixels at 96 dpi.
constexpr int FormWidth = 330;
// At run time the rescaled margin is read back from BApercu->x() rather than recomputed.
constexpr int Margin = 8; // BApercu's left offset
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 26;

// The filter set of each item of RBFiltres.
constexpr std::array<TPngFilters, 6> FilterSets = {pfNone, pfSub, pfUp, pfAverage, pfPaeth, PngFilterAll};

// Without a host: no save-default, a 24-bit pixel format and no view.
bool SaveDefaultOn() { return Host && Host->SaveDefault(); }
TPixelFormat SavePixelFormat() { return Host ? Host->SaveBitmapPixelFormat() : pf24bit; }
TMyImageLayeredView* ActiveView() { return Host ? Host->ActiveImageView() : nullptr; }

QCheckBox* NewCheckBox(QWidget* Page, const char* Name, const QString& Caption, bool Checked) {
  auto* C = new QCheckBox(Caption, Page);
  C->setObjectName(Name);
  C->setChecked(Checked);
  return C;
}

void ApplyJpegChoices(const TImageIOSender& Graphic, int Quality, bool Progressive) {
  // The sender is a variant. Only a JPEG image or a FreeImage bitmap is set; any other
  // alternative, or a null pointer, is left as it is.
  if (TMyJpegImage* const* Jpeg = std::get_if<TMyJpegImage*>(&Graphic); Jpeg && *Jpeg) {
    (*Jpeg)->CompressionQuality = Quality;
    (*Jpeg)->ProgressiveEncoding = Progressive;
  } else if (TFreeBitmap* const* Free = std::get_if<TFreeBitmap*>(&Graphic); Free && *Free) {
    (*Free)->SetJpegQuality(Quality);
    // On the FreeImage bitmap progressive encoding is only ever switched on, and only when
    // Progressive is true.
    if (Progressive) (*Free)->SetJpegProgressive();
  }
}

void ApplyPngChoices(TMyPngImage& Png, TPngFilters Filters, TInterlaceMethod Interlace, int Level) {
  Png.Filters = Filters;
  Png.InterlaceMethod = Interlace;
  // The callers pass level 9 when Optimiser is ticked and 7 otherwise, 7 also being the default
  // level.
  Png.CompressionLevel = Level;
}

} // namespace

void SetSaveOptionsHost(TSaveOptionsHost* AHost) { Host = AHost; }
TSaveOptionsHost* SaveOptionsHost() { return Host; }

// ---- TSaveOpForm -------------------------------------------------------------------------------

TSaveOpForm::TSaveOpForm(QWidget* Parent) : TMainDialogForm(Parent) {
  // The order matters. Pages come before the controls placed on them, BuildButtons sizes
  // PageControl so it needs the pages, ConnectControls needs every control, and FormCreate, which
  // translates and sets starting values, comes last.
  setObjectName(QStringLiteral("SaveOpForm"));
  BuildPages();
  BuildJpegPage();
  BuildPngPage();
  BuildSwitchPages();
  BuildButtons();
  ConnectControls();
  FormCreate();
}

// C at the design's place, rescaled.
void TSaveOpForm::Place(QWidget* C, int X, int Y, int Width, int Height) const {
  // Takes design coordinates in 96-dpi pixels, as in the constants above, and rescales all four.
  C->setGeometry(Rescale(X), Rescale(Y), Rescale(Width), Rescale(Height));
}

// One page per format with options, shown one at a time.
void TSaveOpForm::BuildPages() {
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  auto NewPage = [this](const char* Name) {
    auto* P = new QWidget(PageControl);
    P->setObjectName(Name);
    PageControl->addWidget(P);
    return P;
  };
  // SetFormat picks a page with PageControl->widget(Flag) and a title with Captions[Flag], so this
  // order must match the flags from spJpeg to spLMI.
  TshJpeg = NewPage("TshJpeg");
  TshPng = NewPage("TshPng");
  TshGIF = NewPage("TshGIF");
  TshTarga = NewPage("TshTarga");
  TshTIFF = NewPage("TshTIFF");
  TshLMI = NewPage("TshLMI");
}

// The quality, the standard or progressive encoding, the metadata kept.
void TSaveOpForm::BuildJpegPage() {
  LblN = new QLabel(TshJpeg);
  LblN->setObjectName(QStringLiteral("LblN"));
  Place(LblN, Margin, Margin, 200, 16);
  TBN = new TTrackBar(TshJpeg);
  TBN->setObjectName(QStringLiteral("TBN"));
  // Quality runs from 10 to 100 and starts at 90, the same quality GetJpegSaveOptions uses by
  // default.
  TBN->setRange(10, 100);
  TBN->setPageStep(10);
  TBN->SetFrequency(5);
  TBN->setTickPosition(QSlider::TicksBelow);
  TBN->SetPosition(90);
  // It spans the width between the margins: 330 - 2 x 8 = 314 design pixels.
  Place(TBN, Margin, 26, FormWidth - 2 * Margin, 32);
  Label1 = new QLabel(QStringLiteral("Qualité inférieure"), TshJpeg);
  Label1->setObjectName(QStringLiteral("Label1"));
  Place(Label1, Margin, 60, 150, 15);
  Label2 = new QLabel(QStringLiteral("Qualité supérieure"), TshJpeg);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Right-aligned at x 330 - 8 - 150 = 172, so its text ends at the right margin.
  Place(Label2, FormWidth - Margin - 150, 60, 150, 15);
  RBStandard = new QRadioButton(QStringLiteral("Format standard"), TshJpeg);
  RBStandard->setObjectName(QStringLiteral("RBStandard"));
  RBStandard->setChecked(true);
  Place(RBStandard, Margin, 84, 250, 20);
  RBProgressif = new QRadioButton(QStringLiteral("Format progressif"), TshJpeg);
  RBProgressif->setObjectName(QStringLiteral("RBProgressif"));
  Place(RBProgressif, Margin, 106, 250, 20);
  CBExif = NewCheckBox(TshJpeg, "CBExif", QStringLiteral("Conserver les informations EXIF/IPTC"), false);
  Place(CBExif, Margin, 132, FormWidth - 2 * Margin, 20);
  // The bold status line shows the processing text and then the preview's file size. SetFormat
  // moves it up or down depending on whether CBExif is shown.
  LblStatut = new QLabel(TshJpeg);
  LblStatut->setObjectName(QStringLiteral("LblStatut"));
  QFont Bold = LblStatut->font();
  Bold.setBold(true);
  LblStatut->setFont(Bold);
  Place(LblStatut, Margin, 160, FormWidth - 2 * Margin, 16);
}

void TSaveOpForm::BuildPngPage() {
  RBFiltres = new TRadioGroup(TshPng);
  RBFiltres->setObjectName(QStringLiteral("RBFiltres"));
  RBFiltres->setTitle(QStringLiteral(" Filtrage "));
  RBFiltres->SetColumns(2);
  RBFiltres->SetItems({QStringLiteral("Aucun"), QStringLiteral("Différence (défaut)"), QStringLiteral("Haut"),
                       QStringLiteral("Moyenne"), QStringLiteral("Paeth"), QStringLiteral("Automatique")});
  // The default its caption names, with or without a language module.
  RBFiltres->SetItemIndex(1);
  // The group's items map by index onto FilterSets.
  Place(RBFiltres, Margin, Margin, FormWidth - 2 * Margin, 96);
  CBEntrelacer = NewCheckBox(TshPng, "CBEntrelacer", QStringLiteral("Entrelacé"), false);
  Place(CBEntrelacer, Margin, 112, 200, 20);
  CBOptimiser = NewCheckBox(TshPng, "CBOptimiser", QStringLiteral("Optimiser"), false);
  Place(CBOptimiser, Margin, 136, 200, 20);
}

// The GIF, Targa, TIFF and layered pages: switches, and the TIFF depths.
void TSaveOpForm::BuildSwitchPages() {
  CBEntrelacer2 = NewCheckBox(TshGIF, "CBEntrelacer2", QStringLiteral("Entrelacé"), false);
  Place(CBEntrelacer2, Margin, Margin, 250, 20);
  // Starts ticked, but SetFormat overwrites both GIF boxes from OptionsOE each time the GIF page
  // opens.
  CBPalette = NewCheckBox(TshGIF, "CBPalette", QStringLiteral("Palette optimisée"), true);
  Place(CBPalette, Margin, 32, 250, 20);

  // Targa
  CBTargaRLE = NewCheckBox(TshTarga, "CBTargaRLE", QStringLiteral("Compression"), false);
  Place(CBTargaRLE, Margin, Margin, 250, 20);

  // TIFF
  CBCompressTiff = NewCheckBox(TshTIFF, "CBCompressTiff", QStringLiteral("Compression"), true);
  Place(CBCompressTiff, Margin, Margin, 250, 20);
  CmbTiffList = new QComboBox(TshTIFF);
  CmbTiffList->setObjectName(QStringLiteral("CmbTiffList"));
  // Filled again by FillTiffList, for the pixel format being saved, every time the TIFF page
  // opens.
  Place(CmbTiffList, Margin, 34, 200, 24);

  // Layered format
  CBCompressLMI = NewCheckBox(TshLMI, "CBCompressLMI", QStringLiteral("Compression"), true);
  Place(CBCompressLMI, Margin, Margin, 250, 20);
}

// Under all pages.
void TSaveOpForm::BuildButtons() {
  // The buttons are placed at y 0 for now; ArrangePage moves them under whichever page is shown.
  const int W = Rescale(FormWidth), M = Rescale(Margin);
  BApercu = new QPushButton(QStringLiteral("Aperçu"), this);
  BApercu->setObjectName(QStringLiteral("BApercu"));
  BOk = new QPushButton(QStringLiteral("Ok"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  const int BW = Rescale(ButtonWidth), BH = Rescale(ButtonHeight);
  BApercu->resize(BW, BH);
  BOk->resize(BW, BH);
  BAnnuler->resize(BW, BH);
  BApercu->move(M, 0);
  // At design scale Ok sits at 330 - 8 - 180 - 6 = 136 and ends at 226, and Annuler sits at 232,
  // which leaves a 6-pixel gap.
  BOk->move(W - M - 2 * BW - Rescale(6), 0);
  BAnnuler->move(W - M - BW, 0);
  // A placeholder height until ArrangePage sizes the stack to the page shown.
  PageControl->setGeometry(0, 0, W, Rescale(100));
}

void TSaveOpForm::ConnectControls() {
  // The track bar reports through its OnChange callback, not a Qt signal.
  TBN->OnChange = [this](QObject*) { TBNChange(); };
  // clicked fires only on user clicks. Values set by code are followed up through UpdateControls,
  // which calls CBCompressTiffClick itself.
  connect(CBCompressTiff, &QCheckBox::clicked, this, [this] { CBCompressTiffClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] {
    // An error of the preview is the user's to see, not the event loop's.
    try {
      BApercuClick();
    } catch (const std::exception& E) {
      // Drops the processing text so the status line does not claim work is still going on.
      LblStatut->clear();
      ShowMsgDlg(QString::fromUtf8(E.what()), mdkError, {mdbOk});
    }
  });
}

void TSaveOpForm::FormCreate() {
  // The window titles, one per format, that SetFormat picks through member pointers.
  C_Jpeg = QStringLiteral("JPEG");
  C_Png = QStringLiteral("PNG");
  C_Gif = QStringLiteral("GIF");
  C_Targa = QStringLiteral("Targa");
  C_TIFF = QStringLiteral("TIFF");
  C_LMI = QStringLiteral("LMI");

  if (TranslationLoaded()) {
    BApercu->setText(TrText(TrId::GetTrBtnPreview, BApercu->text()));
    BOk->setText(TrText(TrId::GetDlgOk, BOk->text()));
    BAnnuler->setText(TrText(TrId::GetDlgCancel, BAnnuler->text()));
    Label1->setText(TrText(TrId::GetTrlLblCompressLow, Label1->text()));
    Label2->setText(TrText(TrId::GetTrlLblCompressHigh, Label2->text()));
    RBStandard->setText(TrText(TrId::GetTrLblStandard, RBStandard->text()));
    RBProgressif->setText(TrText(TrId::GetTrLblProgressive, RBProgressif->text()));
    CBExif->setText(TrText(TrId::GetTrLblPreserveExif, CBExif->text()));
    CBEntrelacer->setText(TrText(TrId::GetTrLblInterlaced, CBEntrelacer->text()));
    CBEntrelacer2->setText(TrText(TrId::GetTrLblInterlaced, CBEntrelacer2->text()));
    CBOptimiser->setText(TrText(TrId::GetTrLblOptimize, CBOptimiser->text()));
    CBPalette->setText(TrText(TrId::GetTrLblOptimizedPalette, CBPalette->text()));
    for (QCheckBox* C : {CBTargaRLE, CBCompressTiff, CBCompressLMI})
      C->setText(TrText(TrId::GetTrLblCompression, C->text()));
    // The spaces around the title are trimmed for the lookup and put back around the translated
    // text.
    RBFiltres->setTitle(u' ' + TrText(TrId::GetTrLblFilterType, RBFiltres->title().trimmed()) + u' ');
    // The French captions are read back to serve as fallbacks before they are replaced.
    const QStringList French = RBFiltres->Items();
    const std::array<TrId, 6> Ids = {TrId::GetTrLblNone,    TrId::GetTrLblSub,   TrId::GetTrLblUp,
                                     TrId::GetTrLblAverage, TrId::GetTrLblPaeth, TrId::GetTrLblAutoFilter};
    QStringList Items;
    for (size_t I = 0; I < Ids.size(); ++I) Items.append(TrText(Ids[I], French[int(I)]));
    RBFiltres->SetItems(Items);
    // After the items are replaced, the selection goes back to item 1, the Sub filter.
    RBFiltres->SetItemIndex(1);
  }

  CBTargaRLE->setChecked(false);
  CBCompressTiff->setChecked(true);
  // PreserveExif also decides, in SetFormat, whether the box is shown at all.
  CBExif->setChecked(PreserveExif);
  StyleTrackBar(TBN);
  // Writes the quality label for the starting position of 90.
  TBNChange();
  OkButton = BOk;
  CancelButton = BAnnuler;
}

void TSaveOpForm::FillTiffList(TPixelFormat Format) {
  struct TItem {
    const char* Caption;
    int Flag;
  };
  static constexpr TItem Fax[] = {{"CCITT FAX4", TiffCcittFax4}};
  static constexpr TItem Rgb[] = {
      {"LZW", TiffLzw}, {"PACKBITS", TiffPackbits}, {"DEFLATE", TiffDeflate}, {"JPEG", TiffJpeg}};
  // A 1-bit image gets CCITT fax 4 only and a 24-bit image gets LZW, PackBits, Deflate and JPEG.
  // Any other format gets the first three, since first(3) drops JPEG.
  std::span<const TItem> Items = Format == pf1bit    ? std::span<const TItem>(Fax)
                                 : Format == pf24bit ? std::span<const TItem>(Rgb)
                                                     : std::span<const TItem>(Rgb).first(3);
  CmbTiffList->clear();
  // Each item's flag is stored as its data, which TiffCompression reads back.
  for (const TItem& I : Items) CmbTiffList->addItem(QString::fromLatin1(I.Caption), I.Flag);
  CmbTiffList->setCurrentIndex(0);
}

void TSaveOpForm::ArrangePage(QWidget* Page, QWidget* Lowest) {
  const int W = Rescale(FormWidth), M = BApercu->x();
  // With CBOptimiser at y 136 and 20 high and a margin of 8 (design scale), the page is 136 + 20 +
  // 16 = 172 high. The buttons then go to 180 and the form is 180 + 26 + 8 = 214 high.
  const int PageHeight = Lowest->y() + Lowest->height() + 2 * M;
  PageControl->setCurrentWidget(Page);
  PageControl->setGeometry(0, 0, W, PageHeight);
  const int Top = PageHeight + M;
  for (QPushButton* B : {BApercu, BOk, BAnnuler}) B->move(B->x(), Top);
  // Only the JPEG page offers a preview.
  BApercu->setVisible(Page == TshJpeg);
  // The form's size is fixed anew for each page, so it always fits the page shown.
  setFixedSize(W, Top + BOk->height() + M);
}

bool TSaveOpForm::SetFormat(int Flag) {
  // One question at a time: a save asked while the dialog is open is refused.
  if (isVisible() || Flag < spJpeg || Flag > spLMI) return false;
  // Kept for UpdateControls and FormHide, which behave differently for TIFF and JPEG.
  FFormat = Flag;
  static const std::array<QString TSaveOpForm::*, 6> Captions = {&TSaveOpForm::C_Jpeg, &TSaveOpForm::C_Png,
                                                                 &TSaveOpForm::C_Gif,  &TSaveOpForm::C_Targa,
                                                                 &TSaveOpForm::C_TIFF, &TSaveOpForm::C_LMI};
  setWindowTitle(this->*Captions[size_t(Flag)]);
  QWidget* Lowest = nullptr;
  switch (Flag) {
  case spJpeg: {
    LblStatut->clear();
    const TMyImageLayeredView* View = ActiveView();
    // The EXIF box shows only when PreserveExif is on and the active view's image has metadata. A
    // hidden box makes SaveExif false even when it is ticked.
    CBExif->setVisible(PreserveExif && View && !View->Image().Metadata.Empty());
    const int M = BApercu->x();
    // With the box hidden, the status line takes its place; otherwise it sits one margin below it.
    LblStatut->move(LblStatut->x(), CBExif->isHidden() ? CBExif->y() : CBExif->y() + CBExif->height() + M);
    Lowest = LblStatut;
    break;
  }
  case spPng:
    Lowest = CBOptimiser;
    break;
  case spGif:
    // The GIF page always opens on the writer's current options, not on the last stored state of
    // the boxes (see AcceptIniControl).
    CBEntrelacer2->setChecked(OptionsOE.GIFInterlaced);
    CBPalette->setChecked(OptionsOE.GIFOptimizeColorMap);
    Lowest = CBPalette;
    break;
  case spTarga:
    Lowest = CBTargaRLE;
    break;
  case spTiff:
    FillTiffList(SavePixelFormat());
    Lowest = CmbTiffList;
    break;
  // Given the range check, only spLMI reaches this branch.
  default:
    CBCompressLMI->setChecked(LayerCompression);
    Lowest = CBCompressLMI;
    break;
  }
  ArrangePage(PageControl->widget(Flag), Lowest);
  const bool Jpeg = Flag == spJpeg;
  // Only the JPEG page is non-modal; every other format blocks the whole application while it is
  // open.
  DialogMode = Jpeg ? TMainDialogMode::dmDialog : TMainDialogMode::dmModal;
  setWindowModality(Jpeg ? Qt::NonModal : Qt::ApplicationModal);
  ShowAndWait();
  // Read after ShowAndWait returns, when the dialog has closed.
  return DialogOk;
}

void TSaveOpForm::UpdateControls() {
  // Restored values arrive without their change events: bring what depends
  // on them up to date.
  TBNChange();
  CBCompressTiffClick();
  // A TIFF list that has items but no selection gets its first item.
  if (FFormat == spTiff && CmbTiffList->currentIndex() < 0 && CmbTiffList->count() > 0) CmbTiffList->setCurrentIndex(0);
}

// Setting Accept to false stops these three boxes from being restored from the stored settings.
void TSaveOpForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // These show live settings (the GIF writer's options, the layered file's
  // compression), which the last stored choice must not hide.
  if (Control == CBEntrelacer2 || Control == CBPalette || Control == CBCompressLMI) Accept = false;
}

// At position 90 the label shows the compression format text with 90 filled in.
void TSaveOpForm::TBNChange() { LblN->setText(::Format(Tr(TrId::GetTrFmtCompress), {TBN->Position()})); }

// The preview is written by the writer the save will run, with the same
// resolution, comment and metadata, so that the size it tells is the size
// of the file the save writes.
int64_t TSaveOpForm::WritePreviewFile(const QString& Path, TBitmap& Bitmap) {
  // The choices are read before anything else so the hook can capture them by value.
  const int Quality = TBN->Position();
  const bool Progressive = RBProgressif->isChecked();
  // Copies of the comment and metadata, put back after the write because ClearOptionsMetadata may
  // empty them.
  const QString Comment = OptionsOE.XComment;
  const TMetadata Metadata = OptionsOE.XMetadata;
  // Without EXIF kept, the preview is written without metadata, as AskJpegOptions arranges for the
  // real save.
  if (!SaveExif()) ClearOptionsMetadata();
  // The global hook is swapped for this write only. The new one applies the quality and encoding
  // at ieBeforeSave and always lets the write go on; the old hook is held in Hook.
  TImageIOEvent Hook = std::exchange(ImageIOHook, [=](const TImageIOSender& Sender, const QString&, bool& Continue,
                                                      TImageIOStage Event) {
    if (Event == ieBeforeSave) ApplyJpegChoices(Sender, Quality, Progressive);
    Continue = true;
  });
  struct TRestore {
    TImageIOEvent& Saved;
    const QString& Comment;
    const TMetadata& Metadata;
    // Runs on return and on throw alike, putting back the hook, the comment and the metadata.
    ~TRestore() {
      ImageIOHook = std::move(Saved);
      OptionsOE.XComment = Comment;
      OptionsOE.XMetadata = Metadata;
    }
  } Restore{Hook, Comment, Metadata};
  const TImageIOResult Result = WriteImageFile(Path, Bitmap);
  if (Result != iorDone) {
    // A failed write leaves no partial file. The exception goes to BApercu's handler in
    // ConnectControls, which shows it.
    QFile::remove(Path);
    throw std::runtime_error(::Format(Tr(TrId::GetOeMsgErrorSaving), {Path}).toStdString());
  }
  // The size on disk, which is the figure the status line reports.
  return QFileInfo(Path).size();
}

void TSaveOpForm::BApercuClick() {
  TMyImageLayeredView* View = ActiveView();
  if (!View) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait cursor is popped and the progress passes reset to 1 on every exit, including a throw.
  struct TRestore {
    ~TRestore() {
      QGuiApplication::restoreOverrideCursor();
      SetProgressPasses(1);
    }
  } Restore;
  LblStatut->setText(Tr(TrId::GetTrStaProcessing) + QStringLiteral("..."));
  // Painted at once, because the work that follows runs without returning to the event loop.
  RepaintNow(*LblStatut);

  TMyImageLayered& Image = View->Image();
  // Layer painting stays off until FormHide turns it back on, and FPreviewView remembers which
  // view to restore.
  View->DisableLayersPainting = true;
  FPreviewView = View;
  Image.MergeLayersForPreview(false);
  SetProgressPasses(2);

  // In the user's private folder, never where another user could have put a
  // link under the name; without one the file goes nowhere (never to the
  // working folder).
  const QString Path = PrivateScratchFile(QString::fromLatin1(JpegPreviewFileName));
  // The message joins the save error, naming the scratch file, and the missing-folder reason with
  // '\r'.
  if (Path.isEmpty())
    throw std::runtime_error((::Format(Tr(TrId::GetOeMsgErrorSaving), {QString::fromLatin1(JpegPreviewFileName)}) +
                              QLatin1Char('\r') + NoPrivateFolderText())
                                 .toStdString());
  const int64_t Size = WritePreviewFile(Path, Image.Bitmap());
  TJPEGImage Jpeg;
  // The scratch file is removed whether or not decoding succeeds, and a decoding error is passed
  // on.
  try {
    Jpeg.LoadFromFile(Path);
  } catch (...) {
    QFile::remove(Path);
    throw;
  }
  QFile::remove(Path);

  // The decoded JPEG replaces the merged bitmap and is set to 24 bits, so the view shows the
  // compression's effect.
  Image.Bitmap().Assign(Jpeg.Bitmap());
  Image.Bitmap().SetPixelFormat(pf24bit);
  View->Invalidate();
  // Reports the size returned by WritePreviewFile, formatted by FormatByteSize.
  LblStatut->setText(::Format(Tr(TrId::GetTrFmtFileSize), {FormatByteSize(Size, false)}));
}

void TSaveOpForm::FormHide() {
  // Acts only when a JPEG preview left layer painting off; the view is always forgotten
  // afterwards.
  if (FFormat == spJpeg && FPreviewView && FPreviewView->DisableLayersPainting) {
    FPreviewView->DisableLayersPainting = false;
    FPreviewView->Invalidate();
  }
  FPreviewView = nullptr;
}

bool TSaveOpForm::SaveExif() const { return !CBExif->isHidden() && CBExif->isChecked(); }

TInterlaceMethod TSaveOpForm::PngEntrelacement() const { return CBEntrelacer->isChecked() ? imAdam7 : imNone; }

TPngFilters TSaveOpForm::PngFiltres() const {
  const int I = RBFiltres->ItemIndex();
  // An index out of range gives pfSub, the same as the default item 1.
  return I >= 0 && I < int(FilterSets.size()) ? FilterSets[size_t(I)] : pfSub;
}

void TSaveOpForm::CBCompressTiffClick() { CmbTiffList->setEnabled(CBCompressTiff->isChecked()); }

int TSaveOpForm::TiffCompression() const {
  // Unticked means no compression. Otherwise the selected item's flag is used, or TiffDefault when
  // nothing is selected.
  if (!CBCompressTiff->isChecked()) return TiffNone;
  const QVariant Flag = CmbTiffList->currentData();
  return Flag.isValid() ? Flag.toInt() : TiffDefault;
}

void TSaveOpForm::BOkClick() { CloseOk(); }

TSaveOpForm& SaveOpForm() {
  // Made without a parent on first use and kept, so its choices carry over from one save to the
  // next.
  if (!Form) Form = new TSaveOpForm();
  return *Form;
}

// Deleting a null pointer does nothing, so this is harmless when no form was made or it is already
// gone.
void FreeSaveOpForm() { delete Form.data(); }

// ---- The routines --------------------------------------------------------------------------------

bool AskOwnFormatOptions() {
  TSaveOpForm& F = SaveOpForm();
  if (!F.SetFormat(spLMI)) return false;
  // The layered file's compression becomes 1 when ticked and 0 otherwise; on Cancel it is left as
  // it was.
  SetLayerCompression(F.CBCompressLMI->isChecked() ? 1 : 0);
  return true;
}

bool AskJpegOptions(const TImageIOSender& Graphic) {
  TSaveOpForm& F = SaveOpForm();
  if (!F.SetFormat(spJpeg)) return false;
  // When EXIF is not kept, the metadata is cleared from the writer options before the writer runs.
  if (!F.SaveExif()) ClearOptionsMetadata();
  ApplyJpegChoices(Graphic, F.TBN->Position(), F.RBProgressif->isChecked());
  return true;
}

bool AskPngOptions(TMyPngImage& Graphic) {
  TSaveOpForm& F = SaveOpForm();
  if (!F.SetFormat(spPng)) return false;
  // Optimiser raises the PNG compression level from 7 to 9.
  ApplyPngChoices(Graphic, F.PngFiltres(), F.PngEntrelacement(), F.CBOptimiser->isChecked() ? 9 : 7);
  return true;
}

bool AskGifOptions() {
  TSaveOpForm& F = SaveOpForm();
  if (!F.SetFormat(spGif)) return false;
  OptionsOE.GIFInterlaced = F.CBEntrelacer2->isChecked();
  OptionsOE.GIFOptimizeColorMap = F.CBPalette->isChecked();
  return true;
}

bool AskTargaOptions(TFreeBitmap& Graphic) {
  TSaveOpForm& F = SaveOpForm();
  if (!F.SetFormat(spTarga)) return false;
  Graphic.SetTargaRle(F.CBTargaRLE->isChecked());
  return true;
}

bool AskTiffOptions(TFreeBitmap& Graphic) {
  TSaveOpForm& F = SaveOpForm();
  if (!F.SetFormat(spTiff)) return false;
  Graphic.SetTiffCompression(F.TiffCompression());
  return true;
}

bool GetOwnFormatSaveOptions() {
  // Only the JPEG and PNG routines also skip their dialog in silent mode; the others check
  // save-default alone.
  if (!SaveDefaultOn()) return AskOwnFormatOptions();
  SetLayerCompression(1);
  return true;
}

bool GetJpegSaveOptions(const TImageIOSender& Graphic) {
  if (!SaveDefaultOn() && !OptionsOE.SilentMode) return AskJpegOptions(Graphic);
  // Quality 90, standard encoding: the same as the dialog's starting choices.
  ApplyJpegChoices(Graphic, 90, false);
  return true;
}

bool GetPngSaveOptions(TMyPngImage& Graphic) {
  if (!SaveDefaultOn() && !OptionsOE.SilentMode) return AskPngOptions(Graphic);
  // The Sub filter, no interlacing, level 7: the same as the dialog's starting choices.
  ApplyPngChoices(Graphic, pfSub, imNone, 7);
  return true;
}

bool GetGifSaveOptions() {
  if (!SaveDefaultOn()) return AskGifOptions();
  OptionsOE.GIFInterlaced = false;
  // Not interlaced, with an optimised palette, which matches the GIF page's starting boxes.
  OptionsOE.GIFOptimizeColorMap = true;
  return true;
}

bool GetTargaSaveOptions(TFreeBitmap& Graphic) {
  if (!SaveDefaultOn()) return AskTargaOptions(Graphic);
  Graphic.SetTargaRle(false);
  return true;
}

bool GetTiffSaveOptions(TFreeBitmap& Graphic) {
  if (!SaveDefaultOn()) return AskTiffOptions(Graphic);
  // With save-default on, TIFF gets TiffDefault, the same flag TiffCompression gives when no item
  // is selected.
  Graphic.SetTiffCompression(TiffDefault);
  return true;
}

bool SetWebpOptions(TFreeBitmap& Graphic) {
  // WebP has no dialog: the quality is -1 for a 32-bit save and 0 for any other.
  Graphic.SetWebpQuality(SavePixelFormat() == pf32bit ? -1 : 0);
  return true;
}
