// How images reach the main window: the open dialog, dropped files, the
// command line, the recent files and revert all go through Ouvrir, which
// loads the file through the image-file layer with the load/save hook set.
// An open that runs out of memory fails with a message and changes nothing.
#include "app/ui/MainForm.h"

#include "app/Commun.h"
#include "document/ui/CalquePaste.h"
#include "files/BmpExtOE.h"
#include "files/FreeImage.h"
#include "files/FreeImageHost.h"
#include "files/ui/BmpOE2.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "platform/EventPump.h"
#include "raster/DataFileError.h"
#include "raster/FilterEvent.h"
#include "raster/FoncUtils.h"
#include "raster/Transparency.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <new>

namespace {

// Sets the load/save hook for the life of one load or save and ends the
// action around it on every path.
class THookScope {
public:
  THookScope(TMainForm& Form, TImageIOEvent Hook) : FForm(Form) { ImageIOHook = std::move(Hook); }
  ~THookScope() {
    ImageIOHook = nullptr;
    FForm.FinAction();
  }
  THookScope(const THookScope&) = delete;
  THookScope& operator=(const THookScope&) = delete;

private:
  TMainForm& FForm;
};

// While the FreeImage host decodes a file for an open, the window stays
// painted and the status bar shows the share of its time budget spent;
// Escape cancels the open. The user's other input waits: a second command
// must not start inside this one.
class TOpenWaiter : public QObject, public TFreeImageHostWaiter {
public:
  explicit TOpenWaiter(TMainForm& Form) : FForm(Form) { SetFreeImageHostWaiter(this); }
  ~TOpenWaiter() override {
    SetFreeImageHostWaiter(nullptr);
    WaitEnded();
  }
  TOpenWaiter(const TOpenWaiter&) = delete;
  TOpenWaiter& operator=(const TOpenWaiter&) = delete;

  bool Waiting(const QString&, int64_t SpentMs, int64_t AllowedMs) override {
    if (!FShown) {
      FShown = true;
      qApp->installEventFilter(this);
      FForm.StatusProgress(ProgressStageBegin, 100);
    }
    const int64_t Percent = SpentMs * 100 / std::max<int64_t>(AllowedMs, 1);
    FForm.StatusProgress(ProgressStageReport, int(std::clamp<int64_t>(Percent, 0, 100)));
    PumpEvents(QEventLoop::AllEvents);
    return !FCancelled;
  }
  void WaitEnded() override {
    if (!FShown) return;
    FShown = false;
    qApp->removeEventFilter(this);
    FForm.StatusProgress(ProgressStageEnd, 0);
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) FCancelled = true;
      return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
      return true;
    case QEvent::Close:
      // The user's close waits too; the program's own closes go through.
      return Event->spontaneous();
    default:
      return QObject::eventFilter(Watched, Event);
    }
  }

private:
  TMainForm& FForm;
  bool FShown = false;
  bool FCancelled = false;
};

// The open dialog and the drops take at most this many files at once.
constexpr int MaxOpenFiles = 20;

// FileName read into a document of its own, with its layers, or nullptr
// (reported) when it cannot be read. Every large allocation of an open
// happens here, before any window changes.
std::unique_ptr<TMyImageLayered> ReadDocument(TMainForm& Form, const QString& FileName, int& NbCol) {
  auto Temp = std::make_unique<TMyImageLayered>();
  if (!LoadDocumentImage(FileName, *Temp)) return nullptr;
  // With "16 million colours" the image is one from its first showing. The
  // document carries its count into the window with its layers: a passing
  // count of 0, 2 or 256 would make the tool palette drop the painting tool
  // in force.
  NbCol = Form.Settings().Force16M ? 16777216 : LoadedColorCount();
  if (!Form.LoadLayersForOpen(*Temp, FileName)) return nullptr;
  Temp->ColorCount = NbCol;
  // The picture becomes the background, moved rather than copied...
  if (Temp->Layers().Count() == 0) Temp->BitmapToBackground(QStringLiteral("#0"));
  // ... and, with "16 million colours", its transparent colour a mask.
  TLayerItem& Bkg = Temp->Layers()[0];
  if (Form.Settings().Force16M && Bkg.Bitmap().Transparent)
    ExtractTransparencyMask(Bkg.Bitmap(), Bkg.Bitmap(), Bkg.Mask());
  return Temp;
}

} // namespace

void TMainForm::Ouvrir(const QString& Name, bool NewImg, bool Maj) {
  // A folder named like a picture is no file, yet it was meant as one: the
  // load refuses it and says why, as it does a pipe.
  const bool FolderAsFile = !HasNoExtension(Name) && QFileInfo(Name).isDir();
  if (!FolderAsFile && !IsOpenableImageFile(Name, false)) return;
  // One file has one name, however it was reached: the already-open check
  // and the recent files compare whole paths.
  const QFileInfo Info(Name);
  const QString FileName = Info.absoluteFilePath();
  const bool AsImport = FState.Options.OpenAsImportOption;
  try {
    DebutAction(Tr(TrId::GetTrStaOpening), true);
    for (TNewImgForm* W : ImageWindows()) W->repaint();
    THookScope Scope(*this, [this](const TImageIOSender& Sender, const QString& F, bool& Continue,
                                   TImageIOStage Event) { LoadSaveEvent(Sender, F, Continue, Event); });
    int NbCol = 0;
    std::unique_ptr<TMyImageLayered> Temp;
    {
      TOpenWaiter Waiter(*this);
      Temp = ReadDocument(*this, FileName, NbCol);
    }
    if (!Temp) return;
    // A file read only in part (a layered file with a damaged layer, a
    // picture cut short) must not look saved.
    const bool Incomplete = OptionsOE.XIncomplete;
    const bool Damaged = Temp->Modified || Incomplete;
    if (!NewImg)
      RetablirImage(*Temp, FileName, NbCol);
    else if (AsImport)
      NouvelleImage(Temp.get(), nullptr, QString(), srcImport, NbCol);
    else
      NouvelleImage(Temp.get(), nullptr, FileName, srcFile, NbCol);
    Temp.reset();
    if (!UneImage()) return;
    if (Damaged) EnfantActif()->FlagUndoModified = true;
    // A picture read again took its resolution and comment in whole.
    if (NewImg) AssignLoadInfo(Image());
    if (Maj && !AsImport) {
      if (!FSettings.VerrouillerDir) {
        FSettings.OuvrirDir = Info.absolutePath();
        if (FSettings.UniqueDir) FSettings.EnregistrerDir = FSettings.OuvrirDir;
      }
      AjouterListeFichiers(FileName);
    }
    if (NewImg && !OptionsOE.SilentMode) WarnFormatMismatch(FileName);
    if (Incomplete) ShowMsgDlg(Format(Tr(TrId::GetOeMsgIncomplete), {FileName}), mdkWarning, {mdbOk});
  } catch (const std::bad_alloc& E) {
    // The document being read went with the unwinding, and the action's
    // bracket with it; every window is as it was.
    ShowMsgDlg(NoMemoryToOpenText(FileName, E), mdkError, {mdbOk});
  }
}

bool TMainForm::LoadLayersForOpen(TMyImageLayered& Image, const QString& FileName) {
  if (OptionsOE.GIFAnimated) {
    Image.Assign(nullptr);
    try {
      LoadGifAsLayers(Image, FileName);
    } catch (const std::bad_alloc&) {
      throw; // not the file's fault: the open command reports it
    } catch (const std::exception& E) {
      ReportFileError(QString::fromUtf8(E.what()));
      return false;
    }
    return true;
  }
  if (!IsLmiFile(FileName)) return true;
  // The loader read the header; the layers come from the layered image,
  // which reports its own errors.
  Image.Bitmap().Assign(TBitmap());
  return Image.LoadFromFile(FileName);
}

bool TMainForm::CheckNotAlreadyOpen(const QString& FileName) {
  if (FlagNaviguer) return true;
  TNewImgForm* W = FindImageWindow(FileName);
  if (!W) return true;
  W->BringMDIToFront();
  W->repaint();
  ShowMsgDlg(Tr(TrId::GetTrDlgMain7), mdkWarning, {mdbOk});
  return false;
}

void TMainForm::WarnFormatMismatch(const QString& FileName) {
  if (!OptionsOE.XBadFormat) return;
  ShowMsgDlg(Format(Tr(TrId::GetTrFmtBadFormat), {FreeImageFileType(FileName)}), mdkInformation, {mdbOk});
}

// ---- Commands ---------------------------------------------------------------------------------------------------

void TMainForm::MenuFichierOuvrirClick() {
  if (!ActionPossible(CommandSender(MenuItem("MenuFichierOuvrir")))) return;
  std::optional<QStringList> Names;
  {
    const TActionBracket Busy(*this, Tr(TrId::GetTrStaOpening), false);
    Names = OpenImagesDialog(FSettings.OuvrirDir);
  }
  if (!Names || Names->isEmpty()) return;
  {
    const TDialogueBracket Dialogue(*this);
    for (const QString& Name : Names->mid(0, MaxOpenFiles)) Ouvrir(Name, true, true);
  }
  ExplorerFollowImage();
}

void TMainForm::WMFilesDropped(const QMimeData* Data) {
  if (DisableMenu()) return;
  QStringList Files;
  for (const QUrl& Url : Data->urls())
    if (Url.isLocalFile()) Files << Url.toLocalFile();
  HandOver([this, Files = Files.mid(0, MaxOpenFiles)] {
    OpenFiles(Files);
    ExplorerFollowImage();
  });
}

void TMainForm::MenuFichierRetablirClick() {
  if (!UneImage() || !ActionPossible(CommandSender(MenuItem("MenuFichierRetablir")))) return;
  if (ShowMsgDlg(Tr(TrId::GetTrDlgMain5), mdkConfirmation, {mdbYes, mdbNo}) != mrYes) return;
  FlagRetablir = true;
  Ouvrir(NomFichier(), false, false);
  FlagRetablir = false;
}
