/*
 * Drives the batch dialog. Its pages of settings are gathered into a TBatchSettings, and TBatchRun
 * works through the chosen files, reaching the main window only through TRunHost and FHost.
 * FormShow installs the image I/O hook and a fresh own bitmap, and FormHide removes both. EnCours
 * makes both do nothing while a run is under way, and it also refuses page changes. Leaving a page
 * needs an export folder and at least one file. Updating keeps the handlers from refilling the
 * list or resetting sizes while UpdateControls replays them.
 */
#include "extensions/ui/Auto.h"

#include "dialogs/ui/AnchorBar.h"
#include "dialogs/ui/Copyright.h"
#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/TubeDlg.h"
#include "document/Calque.h"
#include "document/MyImageLayered.h"
#include "files/BmpExtOE.h"
#include "files/FreeImageProvider.h"
#include "files/ui/BrowseForFolder.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/EventPump.h"
#include "platform/ModalResult.h"
#include "platform/NumberFormat.h"
#include "platform/Rounding.h"
#include "raster/FoncUtils.h"
#include "ui/ColorEdit.h"
#include "ui/CompUtils.h"
#include "ui/ControlTag.h"
#include "ui/MsgDlg.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets every listed control to the same enabled state; the checkbox handlers use it to grey out a
// group.
void EnableAll(bool On, std::initializer_list<QWidget*> Controls) {
  for (QWidget* W : Controls) W->setEnabled(On);
}

// Folders compare after cleanPath and lowering, so "C:/a/" and "c:/A" count as the same folder.
QString NormalFolder(const QString& Folder) { return QDir::cleanPath(Folder).toLower(); }

void Warn(TrId Id) { ShowMsgDlg(Tr(Id), mdkWarning, TMsgDlgButtons{mdbOk}); }

} // namespace

// ---- The run's view of the windows ------------------------------------------------------

// The working bitmap is the dialog's own until the first file opens the batch
// window; then that window's current layer. A batch window the user closed
// since is replaced by a new one rather than written through.
class TAutoForm::TRunHost final : public TBatchHost {
public:
  explicit TRunHost(TAutoForm& Form) : F(Form) {}
  TBatchRun* Run = nullptr;

  // The current layer of the batch document is used while the window is known to be open and has a
  // layer. Otherwise the window is marked as gone and the own bitmap serves, created here when
  // absent.
  TBitmap& WorkBitmap() override {
    TMyImageLayered* Doc = F.FenetreOk ? F.FHost.BatchDocument() : nullptr;
    if (Doc && Doc->CurrentLayer()) return Doc->CurrentLayer()->Bitmap();
    F.FenetreOk = false;
    if (!F.FOwnBitmap) F.FOwnBitmap = std::make_unique<TBitmap>();
    return *F.FOwnBitmap;
  }
  // The first file, or the first one after the window was closed, opens a new batch window on the
  // working bitmap, and the own bitmap is then dropped. Later files only rename the open window
  // and report the new size.
  TMyImageLayered& FileLoaded(const QString& Path) override {
    if (F.FenetreOk && F.FHost.BatchDocument()) {
      F.FHost.SetNomFichier(Path);
      F.FHost.TailleChangee();
    } else {
      F.FHost.OpenBatchWindow(WorkBitmap(), Path);
      F.FOwnBitmap.reset();
      F.FenetreOk = F.FHost.BatchDocument() != nullptr;
    }
    // When no batch document results, the failure reaches the run as a std::runtime_error.
    if (!F.FenetreOk) throw std::runtime_error(Tr(TrId::GetStmMsgNoBatchWindow).toStdString());
    return *F.FHost.BatchDocument();
  }
  void SizeChanged() override { F.FHost.TailleChangee(); }
  void Refresh() override { F.FHost.RefreshBitmap(); }
  void FileSaved(const QString& Path) override {
    F.FHost.SetNomFichier(Path);
    F.FHost.AfficherInfos();
  }
  void SetCaption(const QString& Caption) override { F.FHost.SetMainCaption(Caption); }
  void ProcessMessages() override { PumpEvents(); }
  // True, that is cancel, only when the user answers Yes.
  bool ConfirmCancel() override {
    return ShowMsgDlg(Tr(TrId::GetTrDlgBatch5), mdkConfirmation, TMsgDlgButtons{mdbYes, mdbNo}) == mrYes;
  }
  void Report(const QString& Line) override { F.MemRapport->appendPlainText(Line); }
  // The overlay counts as ready when the tube form's preview check box is enabled.
  bool OverlayReady() override { return F.TubeForm->CBPreview->isEnabled(); }
  void ApplyOverlay(TBitmap& Bitmap) override { F.TubeForm->DoAsPanel(Bitmap); }
  QString StampText() override { return F.CopyrightForm->Text(); }
  void ApplyStamp(TBitmap& Bitmap, const QString& Path) override { F.CopyrightForm->Appliquer(Bitmap, Path); }

private:
  TAutoForm& F;
};

// ---- Creation -----------------------------------------------------------------------------

TAutoForm::TAutoForm(TAutoHost& Host, QWidget* Parent) : TMainDialogForm(Parent), FHost(Host) {
  setObjectName(QStringLiteral("AutoForm"));
  // The title comes from the host's menu caption only when a translation is loaded; an empty
  // caption falls back to the French default.
  const QString Title = TranslationLoaded() ? FHost.TitreMenu(QStringLiteral("MenuAutomatisation")) : QString();
  setWindowTitle(Title.isEmpty() ? QStringLiteral("Automatisation") : Title);
  auto* Main = new QVBoxLayout(this);
  PageControl = Named(new QTabWidget(this), "PageControl");
  // Every page's tab in sight: the form widens to them rather than hide some
  // behind scroll arrows.
  PageControl->tabBar()->setUsesScrollButtons(false);
  Main->addWidget(PageControl);
  // Each call adds the next tab, so index 0 is the files page, the page FormHide returns to.
  const auto Page = [this](const char* Name, const QString& Caption) {
    QWidget* P = Named(new QWidget(PageControl), Name);
    PageControl->addTab(P, Caption);
    return P;
  };
  TshFichiers = Page("TshFichiers", TrText(TrId::GetTrMnuFile, QStringLiteral("Fichier")));
  TshImage = Page("TshImage", TrText(TrId::GetTrMnuImage, QStringLiteral("Image")));
  TshReglages = Page("TshReglages", TrText(TrId::GetTrMnuAdjust, QStringLiteral("Réglage")));
  TshFiltres = Page("TshFiltres", TrText(TrId::GetTrMnuFilter, QStringLiteral("Filtre")));
  TshTransform = Page("TshTransform", TrText(TrId::GetTrMnuTransform, QStringLiteral("Transformation")));
  TshTube = Page("TshTube", TrText(TrId::GetTrMnuLumaPNG, QStringLiteral("LumaPNG")));
  TshCopyright = Page("TshCopyright", TrText(TrId::GetTrLblCopyright, QStringLiteral("Copyright")));
  TshActions = Page("TshActions", TrText(TrId::GetTrMnuAction, QStringLiteral("Action")));
  BuildFilesPage();
  BuildImagePage();
  BuildAdjustPage();
  BuildFiltersPage();
  BuildTransformPage();
  BuildPanelPages();
  BuildActionPage();

  // A refused change goes back to FCurrentPage with signals blocked, so this handler is not
  // entered again. FCurrentPage is always the last accepted page.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int Index) {
    if (Index == FCurrentPage) return;
    if (!PageControlChanging(Index)) {
      const QSignalBlocker Block(PageControl);
      PageControl->setCurrentIndex(FCurrentPage);
      return;
    }
    FCurrentPage = Index;
    // The files page focuses the source folder; the actions page rebuilds its summary.
    if (PageControl->widget(Index) == TshFichiers) EdiDirSrc->setFocus();
    if (PageControl->widget(Index) == TshActions) TshActionsShow();
  });

  Anchors->OnClick = [this](TPosition Tag) { TBClick(Tag); };
  TBClick(poCenter);
  SetupSourceFilter(false);
  // The pixel sizes that CmbUniteChange restores when the unit goes back to pixels, read from the
  // edits as built.
  LDef = Round(SELargeurImage->Value());
  HDef = Round(SEHauteurImage->Value());
  for (TTrackBar* T : {TrbCompress, TrbLuminosite, TrbContraste, TrbSaturation, TrbGamma, TrbOpaciteFiltre})
    StyleTrackBar(T);
  RefreshValueLabels();

  // Close acts as cancel. The two custom ini values are the anchor (index 0) and the custom mask,
  // read and written by Get/SetIniCustomVar.
  CancelButton = BtnFermer;
  DialogMode = TMainDialogMode::dmNone;
  IniCustomVarCount = 2;
  SaveToIniFile = true;
  AutoSaveIni = false;
}

// The hook captures this, so a form destroyed while shown must clear it.
TAutoForm::~TAutoForm() {
  // Destroyed while shown (with the main window): its hook must not outlive it.
  if (FHookInstalled) ImageIOHook = nullptr;
}

// ---- Settings -----------------------------------------------------------------------------

void TAutoForm::TBClick(TPosition Tag) {
  ImgPos = Tag;
  Anchors->ShowPosition(ImgPos);
}

void TAutoForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The report and the file list are not settings.
  if (Control == MemRapport || Control == FileListBox) Accept = false;
}

// Index 0 is the anchor as its integer; any other index is the custom mask.
QString TAutoForm::GetIniCustomVar(int Index) {
  return Index == 0 ? QString::number(int(ImgPos)) : FCustomMask;
}

void TAutoForm::SetIniCustomVar(int Index, const QString& Value) {
  if (Index == 0) {
    // A value that is no number (-1) or lies outside 0..8 falls back to the centre.
    const int Anchor = StrToIntDef(Value, -1);
    TBClick(Anchor >= 0 && Anchor <= 8 ? TPosition(Anchor) : poCenter);
    return;
  }
  // Signals are blocked so the rebuilt combo box triggers no list refill. An empty mask brings
  // back the standard filter list.
  FCustomMask = Value.trimmed();
  const QSignalBlocker Block(CmbFilter);
  CmbFilter->clear();
  if (FCustomMask.isEmpty()) {
    SetupSourceFilter(false);
  } else {
    CmbFilter->addItem(Format(u"%s (%s)", {Tr(TrId::GetTrLblFilter1), FCustomMask}), FCustomMask);
  }
}

void TAutoForm::FormShow() {
  // Skipped while running, because show() in BtnActionClick comes back here mid-run.
  if (EnCours) return;
  // Each image I/O event reaches BatchSaveHook with the quality slider's position at that moment.
  ImageIOHook = [this](const TImageIOSender& Sender, const QString&, bool&, TImageIOStage Event) {
    BatchSaveHook(TrbCompress->Position(), Sender, Event);
  };
  FHookInstalled = true;
  // A fresh start: the first file of the next run opens a new batch window.
  FenetreOk = false;
  FOwnBitmap = std::make_unique<TBitmap>();
  FHost.BeginBatchDialog(this);
  EdiDirSrc->setFocus();
  IniOptions = ioPosition | ioValue | ioNoEvent;
}

void TAutoForm::FormHide() {
  // BtnActionClick sets EnCours before hide(), so this return keeps the hook, the tube and the
  // batch dialog alive during the run.
  if (EnCours) return;
  PageControl->setCurrentIndex(0);
  TubeForm->FreeTube();
  FHost.EndBatchDialog();
  ImageIOHook = nullptr;
  FHookInstalled = false;
  FOwnBitmap.reset();
  // The base writes only the place when it saves on hide.
  IniOptions = ioPosition;
}

void TAutoForm::UpdateControls() {
  // std::exchange keeps the outer value, so a nested call leaves Updating as it found it. The list
  // is refilled once here instead of by every handler.
  const bool WasUpdating = std::exchange(Updating, true);
  FillFileList();
  CmbExportFormatChange();
  ChkSequenceClick();
  CBSelPersoClick();
  // Applied directly, because CmbUniteChange returns while Updating and would otherwise reset the
  // sizes.
  SetSizeUnit(CmbUnite->currentIndex() == 1);
  ChkRedimClick();
  ChkCadreClick();
  ChkZoneTravailClick();
  ChkDpiClick();
  ChkFiltreClick();
  ChkRotationClick();
  ChkSymetrieClick();
  RefreshValueLabels();
  CopyrightForm->LoadFromIni(QString());
  ChkCopyrightClick();
  TubeForm->LoadFromIni(QString());
  ChkTubeClick();
  Updating = WasUpdating;
}

void TAutoForm::BtnParamsClick() {
  if (ShowMsgDlg(Tr(TrId::GetTrDlgBatch6), mdkConfirmation, TMsgDlgButtons{mdbYes, mdbNo}) != mrYes) return;
  const TIniOptions Kept = IniOptions;
  IniOptions = ioValue;
  SaveIniValues();
  IniOptions = Kept;
  TubeForm->SaveToIni(QString());
  CopyrightForm->SaveToIni(QString());
}

// ---- Files ----------------------------------------------------------------------------------

void TAutoForm::SetupSourceFilter(bool Ask) {
  // With Ask the user edits the current mask. Without Ask the mask stays empty, which clears the
  // custom mask and rebuilds the standard list.
  QString Mask;
  if (Ask)
    Mask = InputMsgBox(Tr(TrId::GetTrLblFilter1), FormatCaption(Tr(TrId::GetTrLblFilter2), 2), FCustomMask).trimmed();
  {
    const QSignalBlocker Block(CmbFilter);
    CmbFilter->clear();
    FCustomMask = Mask;
    if (!Mask.isEmpty()) {
      CmbFilter->addItem(Format(u"%s (%s)", {Tr(TrId::GetTrLblFilter1), Mask}), Mask);
    } else {
      // The filter string alternates caption|masks; each pair becomes an item with the masks as
      // its data, and an unpaired last part is dropped.
      const QStringList Parts = GetOpenFilter().split(u'|');
      for (int I = 0; I + 1 < Parts.size(); I += 2) CmbFilter->addItem(Parts[I], Parts[I + 1]);
    }
    CmbFilter->setCurrentIndex(0);
  }
  // Refilled here unless UpdateControls is running, which refills the list itself.
  if (!Updating) FillFileList();
}

void TAutoForm::FillFileList() {
  FileListBox->clear();
  const QString Folder = EdiDirSrc->Text();
  if (!Folder.isEmpty()) {
    QStringList Masks;
    // Example: the data "*.png; *.jpg" becomes the masks "*.png" and "*.jpg"; empty parts are
    // skipped.
    for (const QString& M : CmbFilter->currentData().toString().split(u';', Qt::SkipEmptyParts))
      Masks.append(M.trimmed());
    // Readable files only, sorted by name without regard to case, listed without their folder.
    FileListBox->addItems(QDir(Folder).entryList(Masks, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase));
  }
  SyncFiles();
}

// Files mirrors the list box: names, selection flags, and whether only the selection is processed.
void TAutoForm::SyncFiles() {
  Files.Names.clear();
  Files.Selected.clear();
  for (int I = 0; I < FileListBox->count(); ++I) {
    Files.Names.append(FileListBox->item(I)->text());
    Files.Selected.push_back(FileListBox->item(I)->isSelected());
  }
  Files.SelectionOnly = CBSelPerso->isChecked();
}

void TAutoForm::CBSelPersoClick() {
  const bool Custom = CBSelPerso->isChecked();
  // Without a custom selection the list allows no selection; eventFilter also swallows presses.
  FileListBox->setSelectionMode(Custom ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
  if (!Custom) FileListBox->clearSelection();
}

void TAutoForm::SBSrcClick() {
  const QString Folder = BrowseForFolder(LblDirSrc->text(), EdiDirSrc->Text());
  if (Folder.isEmpty()) return;
  EdiDirSrc->SetText(Folder);
  FillFileList();
  // A new folder makes the same-folder warning due again.
  DejaInforme = false;
}

void TAutoForm::SBExportClick() {
  const QString Folder = BrowseForFolder(LblDirExport->text(), EdiDossierExport->Text());
  if (Folder.isEmpty()) return;
  EdiDossierExport->SetText(Folder);
  DejaInforme = false;
}

bool TAutoForm::PageControlChanging(int) {
  if (EnCours) return false;
  // The file index goes back to 0 before the count so the whole list is counted.
  Files.IndexImage = 0;
  SyncFiles();
  const bool AnyFile = Files.BatchFileCount() > 0;
  if (EdiDossierExport->Text().isEmpty() || !AnyFile) {
    // No file gives warning Batch1; files without an export folder give Batch2.
    Warn(AnyFile ? TrId::GetTrDlgBatch2 : TrId::GetTrDlgBatch1);
    return false;
  }
  // The same-folder warning shows once, and only when leaving the files page; it does not refuse
  // the change.
  if (PageControl->widget(FCurrentPage) == TshFichiers && !DejaInforme &&
      NormalFolder(EdiDirSrc->Text()) == NormalFolder(EdiDossierExport->Text())) {
    DejaInforme = true;
    Warn(TrId::GetTrDlgBatch4);
  }
  return true;
}

// ---- Output ---------------------------------------------------------------------------------

bool TAutoForm::ExportTakesQuality() const { return CmbExportFormat->currentIndex() == bfJpeg; }

void TAutoForm::CmbExportFormatChange() {
  // JPEG shows the quality controls; any other format shows the colour count instead.
  const bool Quality = ExportTakesQuality();
  for (QWidget* W : {static_cast<QWidget*>(TrbCompress), static_cast<QWidget*>(LblQual1),
                     static_cast<QWidget*>(LblQual2), static_cast<QWidget*>(LblCompress)})
    W->setVisible(Quality);
  CmbNbCouleurs->setVisible(!Quality);
  LblNbCouleurs->setVisible(!Quality);
  // The example is refreshed because its extension follows the format.
  EdiSequenceChange();
}

void TAutoForm::EdiSequenceChange() {
  LblExemple->setText(Format(Tr(TrId::GetTrFmtSequenceExample),
                             {SequenceFileName(EdiSequence->text(), 1, CmbExportFormat->currentIndex())}));
}

void TAutoForm::ChkSequenceClick() { EnableAll(ChkSequence->isChecked(), {EdiSequence, LblExemple}); }

// ---- Image page -------------------------------------------------------------------------------

void TAutoForm::ChkRedimClick() {
  EnableAll(ChkRedim->isChecked(), {SELargeurImage, SEHauteurImage, LblLargeurImage, LblHauteurImage, CmbUnite,
                                    LblUniteImage, ChkRedimProportions, ChkRedimOptimiser});
}

void TAutoForm::SetSizeUnit(bool Percent) {
  for (TFloatSpinEdit* S : {SELargeurImage, SEHauteurImage}) {
    // Percent takes two decimals up to 500; pixels take whole numbers up to 10000.
    S->SetFormat(Percent ? QStringLiteral("0.00") : QStringLiteral("0"));
    S->SetMaxValue(Percent ? 500 : 10000);
  }
}

void TAutoForm::CmbUniteChange() {
  if (Updating) return;
  const bool Percent = CmbUnite->currentIndex() == 1;
  SetSizeUnit(Percent);
  // Switching the unit resets both sizes, to 100 % or to the pixel defaults.
  SELargeurImage->SetValue2(Percent ? 100 : LDef);
  SEHauteurImage->SetValue2(Percent ? 100 : HDef);
}

void TAutoForm::SizeEditChange(TFloatSpinEdit* Changed) {
  // Only in percent with proportions kept does the other edit copy the changed value.
  if (Updating || CmbUnite->currentIndex() != 1 || !ChkRedimProportions->isChecked()) return;
  (Changed == SELargeurImage ? SEHauteurImage : SELargeurImage)->SetValue2(Changed->Value());
}

void TAutoForm::ChkCadreClick() {
  EnableAll(ChkCadre->isChecked(), {LblCouleurCadre, ColorEditCadre, LblLargeurCadre, SELargeurCadre, ChkExterieur});
}

void TAutoForm::ChkZoneTravailClick() {
  const bool On = ChkZoneTravail->isChecked();
  EnableAll(On, {LblLargeurZone, LblHauteurZone, SELargeurZone, SEHauteurZone, LblMotif, EdiMotif, SBMotif, SBMotif2,
                 LblCouleurFond, ColorEditFond, ChkOmbre, LblPosition, Anchors});
  // The shadow size needs both the canvas and the shadow checked.
  SELargeurOmbre->setEnabled(On && ChkOmbre->isChecked());
}

void TAutoForm::ChkDpiClick() { SEDpi->setEnabled(ChkDpi->isChecked()); }

// ---- Other pages ------------------------------------------------------------------------------

void TAutoForm::RefreshValueLabels() {
  LblCompress->setText(QString::number(TrbCompress->Position()));
  LblLuminosite->setText(Format(Tr(TrId::GetTrFmtBrightness), {TrbLuminosite->Position()}));
  LblContraste->setText(Format(Tr(TrId::GetTrFmtContrast), {TrbContraste->Position()}));
  LblSaturation->setText(Format(Tr(TrId::GetTrFmtSaturation), {TrbSaturation->Position()}));
  // The gamma slider counts tenths: position 15 shows 1.5.
  LblGamma->setText(Format(Tr(TrId::GetTrFmtGamma), {TrbGamma->Position() / 10.0}));
  LblOpaciteFiltre->setText(Format(Tr(TrId::GetTrFmtOpacity), {TrbOpaciteFiltre->Position()}));
}

void TAutoForm::ChkFiltreClick() {
  EnableAll(ChkFiltre->isChecked(), {ColorEditFiltre, ChkInverser, TrbOpaciteFiltre, LblOpaciteFiltre});
}

void TAutoForm::ChkRotationClick() { EnableAll(ChkRotation->isChecked(), {RdbRotation1, RdbRotation2, RdbRotation3}); }

void TAutoForm::ChkSymetrieClick() { EnableAll(ChkSymetrie->isChecked(), {RdbSymetrie1, RdbSymetrie2}); }

void TAutoForm::ChkCopyrightClick() {
  CopyrightForm->setEnabled(ChkCopyright->isChecked());
  CopyrightForm->MajApercuTxt();
}

void TAutoForm::ChkTubeClick() {
  const bool On = ChkTube->isChecked();
  TubeForm->GroupBox1->setEnabled(On);
  TubeForm->GroupBox2->setEnabled(On);
  // The tube buttons are refreshed only when the form is enabled.
  if (On) TubeForm->MajBoutons();
}

// ---- The run ----------------------------------------------------------------------------------

TBatchSettings TAutoForm::BatchSettings() const {
  TBatchSettings S;
  S.ExportFolder = EdiDossierExport->Text();
  S.ExportFormat = CmbExportFormat->currentIndex();
  S.Quality = TrbCompress->Position();
  // JPEG sends colour count index 0.
  S.ColorCountIndex = ExportTakesQuality() ? 0 : CmbNbCouleurs->currentIndex();
  S.Sequence = ChkSequence->isChecked();
  S.SequencePrefix = EdiSequence->text();
  S.Resize = ChkRedim->isChecked();
  S.ResizeWidth = SELargeurImage->Value();
  S.ResizeHeight = SEHauteurImage->Value();
  S.ResizePercent = CmbUnite->currentIndex() == 1;
  S.KeepRatio = ChkRedimProportions->isChecked();
  S.Optimise = ChkRedimOptimiser->isChecked();
  S.Gamma = TrbGamma->Position();
  S.GammaChannels = CmbCoucheGam->currentIndex();
  S.Saturation = TrbSaturation->Position();
  S.SaturationChannels = CmbCoucheSat->currentIndex();
  S.Brightness = TrbLuminosite->Position();
  S.BrightnessChannels = CmbCoucheLum->currentIndex();
  S.Contrast = TrbContraste->Position();
  S.ContrastChannels = CmbCoucheCtr->currentIndex();
  S.ColorFilter = ChkFiltre->isChecked();
  S.FilterColor = ColorEditFiltre->Color();
  S.FilterOpacity = TrbOpaciteFiltre->Position();
  S.FilterInvert = ChkInverser->isChecked();
  S.Soften = ChkAdoucir->isChecked();
  S.Sharpen = ChkDurcir->isChecked();
  S.Blur = ChkFlou->isChecked();
  S.Relief = ChkRelief->isChecked();
  S.Noise = ChkBruit->isChecked();
  S.Scanlines = ChkScanlines->isChecked();
  S.InnerBlur = ChkFlouInt->isChecked();
  S.SharperContours = ChkContoursNet->isChecked();
  S.Negative = ChkNegatif->isChecked();
  S.AutoLevels = ChkAutoLevels->isChecked();
  S.AutoContrast = ChkAutoCtr->isChecked();
  S.Sepia = ChkSepia->isChecked();
  S.Overlay = ChkTube->isChecked();
  S.Frame = ChkCadre->isChecked();
  S.FrameWidth = SELargeurCadre->Value();
  S.FrameColor = ColorEditCadre->Color();
  S.FrameOutside = ChkExterieur->isChecked();
  S.Canvas = ChkZoneTravail->isChecked();
  S.CanvasWidth = SELargeurZone->Value();
  S.CanvasHeight = SEHauteurZone->Value();
  S.CanvasColor = ColorEditFond->Color();
  S.PatternFile = EdiMotif->Text();
  S.Shadow = ChkOmbre->isChecked();
  S.ShadowSize = SELargeurOmbre->Value();
  S.Anchor = ImgPos;
  S.Rotation = ChkRotation->isChecked();
  // 0 for the first button (or none), 1 for the second, 2 for the third.
  S.RotationKind = RdbRotation2->isChecked() ? 1 : RdbRotation3->isChecked() ? 2 : 0;
  S.Flip = ChkSymetrie->isChecked();
  S.FlipKind = RdbSymetrie2->isChecked() ? 1 : 0;
  S.ForceDpi = ChkDpi->isChecked();
  S.Dpi = SEDpi->Value();
  S.Stamp = ChkCopyright->isChecked();
  return S;
}

void TAutoForm::TshActionsShow() {
  BtnAction->setEnabled(true);
  BuildBatchSummary();
}

void TAutoForm::BtnActionClick() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // EnCours is set before hide() so FormHide keeps its state. The run host and the run live on the
  // stack only for RunBatch.
  EnCours = true;
  InheritedOnly = true;
  hide();
  BtnAction->setEnabled(false);
  Files.IndexImage = 0;
  SyncFiles();
  TRunHost RunHost(*this);
  TBatchRun Run(RunHost, Files);
  Run.SourceFolder = EdiDirSrc->Text();
  Run.Settings = BatchSettings();
  const bool Done = Run.RunBatch();
  // A run that ended without a batch window leaves a fresh own bitmap for the next run.
  if (!FenetreOk) FOwnBitmap = std::make_unique<TBitmap>();
  MemRapport->appendPlainText(QString());
  MemRapport->appendPlainText(Done ? Tr(TrId::GetTrLblbatchSuccess) : Tr(TrId::GetTrLblBatchInterrupted));
  show();
  {
    // Signals are blocked so PageControlChanging is not asked; FCurrentPage is set to match the
    // shown page.
    const QSignalBlocker Block(PageControl);
    PageControl->setCurrentWidget(TshActions);
    FCurrentPage = PageControl->currentIndex();
  }
  InheritedOnly = false;
  EnCours = false;
  QGuiApplication::restoreOverrideCursor();
}

bool TAutoForm::eventFilter(QObject* Watched, QEvent* Event) {
  // Without a custom selection a press in the list selects nothing: the
  // list only shows what will be processed.
  if (Watched == FileListBox->viewport() && Event->type() == QEvent::MouseButtonPress && !CBSelPerso->isChecked()) {
    FileListBox->clearSelection();
    EdiDirSrc->setFocus();
    return true;
  }
  return TMainDialogForm::eventFilter(Watched, Event);
}
