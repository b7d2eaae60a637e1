// The outside programs the main window runs: filter programs under Filter >
// "Module externe", which receive the work rectangle of the current layer in the
// layer exchange file and give their result back as one undo step; import
// and export programs, which join the open and save chain with their
// formats; and their about items under Help > "A propos des modules". The
// slots are read once at start-up (not with "-noplugins").
#include "app/OneInstance.h"
#include "app/ui/MainForm.h"
#include "app/ui/MainLayerHost.h"
#include "app/ui/ProgramsHost.h"
#include "app/ui/ToolHooks.h"
#include "document/Calque.h"
#include "document/MyImageLayered.h"
#include "extensions/ExeModules.h"
#include "extensions/LayerExchangeFile.h"
#include "files/BmpExtOE.h"
#include "files/MyPngImage.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/FoncUtils.h"
#include "raster/RectUtils.h"
#include "raster/Transparency.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Tags of the about items: 10 + N filter slot N, 100 + N import, 200 + N
// export (the other values belong to the companions, FreeImage and 8BF).
constexpr int FilterAboutTag = 10, ImportAboutTag = 100, ExportAboutTag = 200;

// The main window's outside programs, owned by the window as its child.
class TProgramsHost : public QObject {
public:
  TProgramsHost(TMainForm& Form) : QObject(&Form), F(Form), Modules(Form.ProgramDir()), IO(Modules) {
    setObjectName(QStringLiteral("ProgramsHost"));
  }
  ~TProgramsHost() override {
    if (ImageIOModules() == &IO) SetImageIOModules(nullptr);
    DeleteLayerExchangeFile();
  }

  void Start();
  // The items of each usable slot: a command under Filter > "Module externe"
  // for a filter (Tag -N), about items for all.
  void AddFilterExeMenus();
  void AddImportExeMenus();
  void AddExportExeMenus();
  // Filter slot N's command: its program run through RunExeFilter.
  void RunFilterPluginClick(QAction* Item, int N);
  // The work rectangle handed to RunFunc in the layer exchange file
  // (ExportFlag 1: with the layer's transparency), and its result taken
  // back (ImportFromModule) titled by Item.
  void RunExeFilter(QAction* Item, const TRunFilterPluginFunc& RunFunc, int ExportFlag);
  // The picture an outside program left in FileName taken in, titled
  // ACaption: Mode 1 a new image (always without an image), 0 or 2 pasted
  // over the work rectangle when it has its size, else 3 a new layer.
  void ImportFromModule(const QString& FileName, const QString& ACaption, int Mode);

private:
  void NewImageFromModule(TBitmap& B, const QString& ACaption);
  void PasteModuleResult(const TBitmap& B, const TRect& R, const QString& ACaption);
  void NewLayerFromModule(const TBitmap& B, const QString& ACaption);

  TMainForm& F;
  TExeModules Modules;
  TExeModulesIO IO;
};

void TProgramsHost::Start() {
  AddFilterExeMenus();
  AddImportExeMenus();
  AddExportExeMenus();
  if (Modules.HasImportPlugins() || Modules.HasExportPlugins()) SetImageIOModules(&IO);
}

void TProgramsHost::AddFilterExeMenus() {
  for (int N = 1; N <= ExeModuleSlots; ++N) {
    Modules.SetCurrentFilterPlugin(N);
    if (!Modules.CurrentFilterPluginAvailable()) continue;
    AddPluginExeMenus(
        F, this, Modules.CurrentFilterPluginCaption(), [this, N](QAction* Item) { RunFilterPluginClick(Item, N); },
        0, -N, FilterAboutTag + N, Modules.CurrentFilterPluginAbout(), Modules.CurrentFilterPluginVisible());
  }
}

void TProgramsHost::AddImportExeMenus() {
  for (int N = 1; N <= ExeModuleSlots; ++N) {
    Modules.SetCurrentImportPlugin(N);
    if (Modules.CurrentImportPluginAvailable())
      AddPluginExeMenus(F, this, Modules.CurrentImportPluginCaption(), {}, 2, 0, ImportAboutTag + N,
                        Modules.CurrentImportPluginAbout());
  }
  if (!Modules.HasImportPlugins()) return;
  SetExtraOpenFilter(Modules.ImportPluginFilters());
  SetExtraOpenMasks(Modules.ImportPluginMasks());
}

void TProgramsHost::AddExportExeMenus() {
  for (int N = 1; N <= ExeModuleSlots; ++N) {
    Modules.SetCurrentExportPlugin(N);
    if (Modules.CurrentExportPluginAvailable())
      AddPluginExeMenus(F, this, Modules.CurrentExportPluginCaption(), {}, 3, 0, ExportAboutTag + N,
                        Modules.CurrentExportPluginAbout());
  }
  if (Modules.HasExportPlugins()) SetExtraSaveFilter(Modules.ExportPluginFilters());
}

void TProgramsHost::RunFilterPluginClick(QAction* Item, int N) {
  if (!F.ActionPossible(Item)) return;
  Modules.SetCurrentFilterPlugin(N);
  if (!Modules.CurrentFilterPluginAvailable()) return;
  RunExeFilter(
      Item, [this](const QString& ImageFileName) { return Modules.RunCurrentFilterPlugin(ImageFileName); },
      Modules.CurrentFilterPluginAlpha() ? 1 : 0);
}

void TProgramsHost::RunExeFilter(QAction* Item, const TRunFilterPluginFunc& RunFunc, int ExportFlag) {
  // Without an image the program may make one from nothing; an empty work
  // area hands over nothing and says nothing (ExportToModule).
  const QPointer<TNewImgForm> Window = F.EnfantActif();
  DeleteLayerExchangeFile();
  if (Window && !ExportToModule(F, ExportFlag)) return;
  const QString ACaption = CleanMenuCaption(Item->text());
  PreparerModuleExe(F, 1, ACaption);
  bool Changed = false;
  try {
    Changed = RunFunc(DefaultLayerExchangeFileName());
  } catch (...) {
    PreparerModuleExe(F, 0, QString());
    throw;
  }
  PreparerModuleExe(F, 0, QString());
  struct TDeleteAfter {
    ~TDeleteAfter() { DeleteLayerExchangeFile(); }
  } DeleteAfter;
  // The image may have been closed while the program ran.
  if (Changed && Window == F.EnfantActif()) ImportFromModule(DefaultLayerExchangeFileName(), ACaption, 0);
}

void TProgramsHost::ImportFromModule(const QString& FileName, const QString& ACaption, int Mode) {
  TActionBracket Bracket(F, CleanMenuCaption(F.MenuItem("MenuPluginImport")->text()));
  TBitmap B;
  try {
    if (!LoadLayerExchangeFile(B, FileName)) return;
  } catch (const std::exception&) {
    ShowMsgDlg(Format(Tr(TrId::GetOeMsgErrorOpening), {FileName}), mdkError, {mdbOk});
    return;
  }
  TRect R;
  if (!F.UneImage()) {
    Mode = 1;
  } else if (Mode == 0 || Mode == 2) {
    R = IntersectRect(F.LaSelection(), BitmapRect(F.LeBitmap()));
    Mode = B.Width() == R.Width() && B.Height() == R.Height() ? 2 : 3;
  }
  if (Mode == 1)
    NewImageFromModule(B, ACaption);
  else if (Mode == 2)
    PasteModuleResult(B, R, ACaption);
  else if (Mode == 3)
    NewLayerFromModule(B, ACaption);
}

void TProgramsHost::NewImageFromModule(TBitmap& B, const QString& ACaption) {
  // The window numbers "$(cpt)" with its count of untitled windows.
  F.NouvelleImage(nullptr, &B, ACaption + QStringLiteral(" ($(cpt))"), srcImport, 16777216);
}

void TProgramsHost::PasteModuleResult(const TBitmap& B, const TRect& R, const QString& ACaption) {
  F.PreparerUndo(miFiltreBM, ACaption);
  PasteResultBitmap(B, F.LeBitmap(), &F.LeMasque(), R);
  F.AppliquerMasqueSel(1);
  F.RefreshBitmap();
  F.LayerChanged();
  F.MajMenus();
}

void TProgramsHost::NewLayerFromModule(const TBitmap& B, const QString& ACaption) {
  // A result of another size becomes a layer of its own, in view.
  F.MasquerSelection();
  TMainLayerHost Host(F);
  const TRect Place = VisibleCenterRect(Host, {0, 0, B.Width(), B.Height()});
  AddLayerFromBitmap(*F.LayerNav(), NextLayerName(F.Image()), B, nullptr, Place.TopLeft());
  if (F.ToolHooks()) F.ToolHooks()->SetTool(13);
  F.PreparerUndo(miCreateLayer, F.TitreMenu(QStringLiteral("MenuCalqueNouveau")) + QStringLiteral(" > ") + ACaption);
  F.RefreshBitmap();
  F.MajMenus();
}

} // namespace

bool ExportToModule(TMainForm& F, int Kind) {
  const TRect R = IntersectRect(F.LaSelection(), BitmapRect(F.LeBitmap()));
  if (R.IsEmpty()) return false;
  TActionBracket Bracket(F, CleanMenuCaption(F.MenuItem("MenuPluginExport")->text()));
  TBitmap Part;
  TLayerCommandHost& Host = F.LayerCommandHost();
  const bool Built = Kind == 1   ? BuildSelectionImageAlpha(Host, Part)
                     : Kind == 2 ? BuildSelectionImageMasked(Host, Part)
                                 : BuildSelectionImage(Host, Part);
  if (!Built || Part.Width() != R.Width() || Part.Height() != R.Height()) return false;
  TPngImage Png;
  if (Part.PixelFormat() == pf32bit)
    Bitmap32ToPng(Part, Png);
  else
    Png.AssignBitmap(Part);
  try {
    return SaveLayerExchangeFile(Png, QString());
  } catch (const std::exception&) {
    ShowMsgDlg(Format(Tr(TrId::GetOeMsgErrorSaving), {LayerExchangeFileName()}), mdkError, {mdbOk});
    return false;
  }
}

QAction* AddExeMenuItem(TMainForm& F, QObject* Owner, const QString& Caption, const char* Parent,
                        std::function<void(QAction*)> OnClick, int Tag, bool Ellipsis) {
  QMenu* Menu = F.MenuNamed(QString::fromLatin1(Parent));
  QAction* Item = Menu->addAction(Ellipsis ? Caption + QStringLiteral("...") : Caption);
  Item->setProperty("Tag", Tag);
  Item->setProperty("Built", true);
  QObject::connect(Item, &QAction::triggered, Owner, [Item, OnClick = std::move(OnClick)] { OnClick(Item); });
  Menu->menuAction()->setVisible(true);
  Menu->menuAction()->setEnabled(true);
  return Item;
}

QAction* AddAboutItem(TMainForm& F, QObject* Owner, const QString& Caption, const QString& About, int Tag) {
  return AddExeMenuItem(
      F, Owner, Caption, "MenuPluginAPropos",
      [&F, About](QAction*) {
        ShowMsgDlg(About, mdkInformation, {mdbOk}, CleanMenuCaption(F.MenuItem("MenuPluginAPropos")->text()));
      },
      Tag, false);
}

QAction* AddPluginExeMenus(TMainForm& F, QObject* Owner, const QString& ACaption,
                           std::function<void(QAction*)> ClickEvent, int Mode, int MenuTag, int AboutTag,
                           const QString& About, bool Visible) {
  AddAboutItem(F, Owner, ACaption, About, AboutTag);
  if (Mode == 1) {
    F.MenuItem(QStringLiteral("MenuSepPluginCalqueNew"))->setVisible(true);
    return AddExeMenuItem(F, Owner, ACaption, "MenuCalqueNouveau", std::move(ClickEvent), MenuTag, true);
  }
  if (Mode == 0) {
    F.MenuItem(QStringLiteral("MenuSepPluginFiltre"))->setVisible(true);
    return AddExeMenuItem(F, Owner, ACaption, "MenuPluginFiltre", std::move(ClickEvent), MenuTag, Visible);
  }
  return nullptr;
}

void PreparerModuleExe(TMainForm& F, int Start, const QString& Msg) {
  if (Start == 1) {
    // Taken whole or given back: a frame left taken would wait for a
    // program that never runs.
    F.DebutAction(Msg, false);
    try {
      F.SetModalForm(&F);
    } catch (...) {
      PreparerModuleExe(F, 0, QString());
      throw;
    }
  } else {
    F.SetModalForm(nullptr);
    F.FinAction();
    RestoreApplication(F);
  }
}

void RestoreApplication(TMainForm& F) { RestoreApplication(F.KeyboardWindow()); }

void TMainForm::ConnectProgramsCommands() {
  if (FState.Options.NoModulesOption) return;
  (new TProgramsHost(*this))->Start();
  StartCompanionPrograms(*this, FState.MainIniFile);
}
