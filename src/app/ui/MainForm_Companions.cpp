// The companion programs: the bridge (Filter > "LumaBridge..."), the
// scanning program (File > "Importation Twain") and the text on a circle (Layer >
// Nouveau), started with the number of the window's companion channel as
// their window handle. They answer through the channel: an image block that
// replaces the work rectangle, opens as a new image or becomes a new layer;
// a request for the current layer, answered by sending it; the notice that
// they ended. While one runs the window is in its outside-program state,
// which it also leaves when the program ends without saying so.
#include "app/Commun.h"
#include "app/ui/MainForm.h"
#include "app/ui/MainLayerHost.h"
#include "app/ui/ProgramsHost.h"
#include "app/ui/ToolHooks.h"
#include "document/Calque.h"
#include "document/MyImageLayered.h"
#include "extensions/CompanionChannel.h"
#include "extensions/CompanionPrograms.h"
#include "extensions/XDataImage.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "platform/DesktopEntry.h"
#include "raster/FoncUtils.h"
#include "raster/RectUtils.h"
#include "tools/ui/Outils.h"
#include "ui/UtilsDPI.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

#include <algorithm>
#include <memory>

namespace {

// Tags of the about items of the companions.
constexpr int BridgeAboutTag = 1, TwainAboutTag = 2, CircleTextAboutTag = 5;
// How long the window waits for a companion to take the layer it sends.
constexpr int SendTimeoutMs = 30000;

// A companion's About text: what it is for, then the web site on a line of
// its own.
QString CompanionAbout(const char* Purpose) {
  return QString::fromLatin1(Purpose) + u'\r' + QString::fromLatin1(WebSiteAddress);
}

class TCompanionHost : public QObject {
public:
  TCompanionHost(TMainForm& Form, const QString& SettingsFile)
      : QObject(&Form), F(Form), FSettingsFile(SettingsFile), Programs(Form.ProgramDir()), Server(this) {
    Server.OnMessage = [this](TCompanionFrame& Frame, TCompanionLink& Link) { return Message(Frame, Link); };
  }
  void Start();
  // The companions' items, each only when its program is there: the
  // bridge's about item and its Filter menu command shown; the own
  // scanning program's about item when it is the chosen one; the circle
  // text's command under Layer > "Nouveau" and its about item.
  void AddBridgeMenu();
  void AddTwainAbout();
  void AddCircleTextMenu();

private:
  // Starts Program with Params in the outside-program state; false when it
  // could not start.
  bool Launch(const QString& Program, const QString& Params, const QString& Msg);
  // Launch with Msg, as the companion programs start.
  TCompanionPrograms::TStart Starter(const QString& Msg) {
    return [this, Msg](const QString& Program, const QString& Params) { return Launch(Program, Params, Msg); };
  }
  void Leave();
  int64_t Message(TCompanionFrame& Frame, TCompanionLink& Link);
  // The work rectangle of the current layer sent to the companion at the
  // other end of Link, with the palette's two colours; true when it took it.
  bool SendImageToModule(TCompanionLink& Link);
  // A block from a companion: over the work rectangle, as a new image, as a
  // new layer.
  void BridgeApplyFilter(const TXDataImage& Block);
  void BridgeNewImage(const TXDataImage& Block);
  void BridgeNewLayer(const TXDataImage& Block);
  QString Language() const { return Tr(TrId::GetTrCode); }
  // Starts the scanning program; Sender tells whether from the menu.
  void MenuTwainNumeriserClick(QObject* Sender);

  TMainForm& F;
  QString FSettingsFile;
  TCompanionPrograms Programs;
  TCompanionServer Server;
  // In the outside-program state for a companion.
  bool FRunning = false;
};

void TCompanionHost::Start() {
  if (!Server.Listening()) return;
  F.ConnectSender("MenuLumaBridge", [this](QObject*) {
    if (F.ActionPossible(F.MenuItem("MenuLumaBridge")))
      Programs.RunBridge(Server.Handle(), Language(), FSettingsFile,
                         Starter(CleanMenuCaption(F.MenuItem("MenuLumaBridge")->text())));
  });
  AddBridgeMenu();
  for (const char* Name : {"MenuTwainNumeriser", "PopFormNumeriser"})
    F.ConnectSender(Name, [this](QObject* Sender) { MenuTwainNumeriserClick(Sender); });
  F.ConnectSender("MenuTwainExternal", [this](QObject* Sender) {
    const QString Program = F.ChooseProgram(QStringLiteral("MenuTwainExternal"));
    if (Program.isEmpty()) return;
    F.SetTwainSoft(Program);
    if (!F.Settings().TwainSoft.isEmpty()) MenuTwainNumeriserClick(Sender);
  });
  F.SetTwainSoft(F.Settings().TwainSoft);
  // The popup's item follows the scan button.
  connect(F.MenuNamed(QStringLiteral("PopForm")), &QMenu::aboutToShow, this,
          [this] { F.MenuItem("PopFormNumeriser")->setEnabled(F.MenuItem("MenuTwainNumeriser")->isEnabled()); });
  AddTwainAbout();
  AddCircleTextMenu();
}

void TCompanionHost::AddBridgeMenu() {
  if (!Programs.BridgeAvailable()) return;
  F.MenuItem("MenuLumaBridge")->setVisible(true);
  F.MenuItem("SepLumaBridge")->setVisible(true);
  AddAboutItem(F, this, F.TitreMenu(QStringLiteral("MenuLumaBridge")),
               CompanionAbout("To run 32-bit plugins (8BF and LML)."), BridgeAboutTag);
}

void TCompanionHost::AddTwainAbout() {
  if (IsTwainHelper(F.Settings().TwainSoft))
    AddAboutItem(F, this, F.TitreMenu(QStringLiteral("MenuTwainNumeriser")),
                 CompanionAbout("To support 32-bit Twain sources."), TwainAboutTag);
}

void TCompanionHost::AddCircleTextMenu() {
  if (!Programs.CircleTextAvailable(Language())) return;
  AddPluginExeMenus(
      F, this, Programs.CircleTextCaption(),
      [this](QAction* Item) {
        if (F.UneImage() && F.ActionPossible(Item))
          Programs.LaunchCircleText(Server.Handle(), Language(), Starter(CleanMenuCaption(Item->text())));
      },
      1, 0, CircleTextAboutTag, CompanionAbout("To generate a circular text."));
}

void TCompanionHost::MenuTwainNumeriserClick(QObject* Sender) {
  const QString Program = F.Settings().TwainSoft;
  if (Program.isEmpty() || !F.ActionPossible(F.MenuItem("MenuTwainNumeriser"))) return;
  // The own program is interactive from the menu; another takes no command
  // line.
  const bool Menu = Sender == F.MenuItem("MenuTwainNumeriser") || Sender == F.MenuItem("MenuTwainExternal");
  if (FRunning) return;
  if (!TCompanionPrograms::RunTwain(Program, Menu, Server.Handle(), Language(), FSettingsFile,
                                    Starter(CleanMenuCaption(F.MenuItem("MenuTwainNumeriser")->text()))))
    F.ProgramNotStarted(Program, QStringLiteral("MenuTwainExternal"));
}

bool TCompanionHost::Launch(const QString& Program, const QString& Params, const QString& Msg) {
  if (FRunning) return false;
  // A desktop entry runs its Exec line.
  const QStringList Command = IsDesktopEntryName(Program) ? DesktopEntryCommand(Program, {}) : QStringList{Program};
  if (Command.isEmpty()) return false;
  auto Made = std::make_unique<QProcess>(this);
  Made->setProgram(Command.first());
  Made->setArguments(Command.mid(1) + QProcess::splitCommand(Params));
  Made->setProcessChannelMode(QProcess::ForwardedChannels);
  PreparerModuleExe(F, 1, Msg);
  FRunning = true;
  QProcess* Process = Made.release();
  // From here the frame is taken: a failure gives it back, as the program
  // never starts.
  try {
    // A program that ends, or fails to start, without its notice gives the
    // window back; one that gave its notice is let finish.
    const auto Gone = [this, Process] {
      Process->deleteLater();
      Leave();
    };
    connect(Process, &QProcess::finished, this, Gone);
    connect(Process, &QProcess::errorOccurred, this, [Process, Gone](QProcess::ProcessError Error) {
      if (Error == QProcess::FailedToStart) Gone();
    });
    Process->start();
  } catch (...) {
    delete Process;
    Leave();
    throw;
  }
  return Process->waitForStarted();
}

void TCompanionHost::Leave() {
  if (!FRunning) return;
  FRunning = false;
  PreparerModuleExe(F, 0, QString());
}

int64_t TCompanionHost::Message(TCompanionFrame& Frame, TCompanionLink& Link) {
  if (Frame.Message == CompanionEnded) {
    Leave();
    return 1;
  }
  if (Frame.Message == CompanionRequestLayer) return SendImageToModule(Link) ? 1 : 0;
  if (Frame.Message != CompanionCopyData) return 0;
  const TXDataImage Block(reinterpret_cast<const uint8_t*>(Frame.Data.constData()), Frame.Data.size());
  // A block that is not whole, or of another kind, is ignored.
  if (Block.Valid()) {
    if (Frame.Kind == 0)
      BridgeApplyFilter(Block);
    else if (Frame.Kind == 1)
      BridgeNewImage(Block);
    else if (Frame.Kind == 2)
      BridgeNewLayer(Block);
  }
  return 1;
}

bool TCompanionHost::SendImageToModule(TCompanionLink& Link) {
  TBitmap Part;
  // Nothing to send without an image or with an empty work rectangle.
  if (!F.UneImage() || !BuildSelectionImageAlpha(F.LayerCommandHost(), Part)) return false;
  TXDataImage Block;
  Block.SetExtraSize(6);
  if (!Block.Assign(&Part)) return false;
  int64_t Position = 0;
  Block.WriteXDataColor(Position, F.Palette() ? F.Palette()->GetColor(true) : clWhite);
  Block.WriteXDataColor(Position, F.Palette() ? F.Palette()->GetColor(false) : clBlack);
  const QByteArray Data(reinterpret_cast<const char*>(Block.XData()), Block.XSize());
  const std::optional<int64_t> Answer = Link.Send({CompanionCopyData, Server.Handle(), 0, Data}, SendTimeoutMs);
  return Answer && *Answer > 0;
}

void TCompanionHost::BridgeApplyFilter(const TXDataImage& Block) {
  if (!F.UneImage()) return;
  const TRect R = IntersectRect(F.LaSelection(), BitmapRect(F.LeBitmap()));
  // Only a block of the work rectangle's size is written: another would
  // reach past the rectangle.
  if (R.IsEmpty() || Block.Width() != R.Width() || Block.Height() != R.Height()) return;
  TActionBracket Bracket(F);
  F.PreparerUndo(miFiltreBM, CleanMenuCaption(F.MenuItem("MenuLumaBridge")->text()));
  // A block with alpha when the layer has no transparency, or without when
  // it has, changes nothing; the step stays.
  Block.AssignTo(F.LeBitmap(), &F.LeMasque(), R);
  F.AppliquerMasqueSel(1);
  F.LayerChanged();
  F.RefreshBitmap();
}

void TCompanionHost::BridgeNewImage(const TXDataImage& Block) {
  TMyImageLayered Doc;
  TBitmap Mask;
  Doc.AddBackground(1, 1, clWhite, QStringLiteral("#0"));
  TLayerItem& Bkg = Doc.Layers()[0];
  if (!Block.AssignTo(Bkg.Bitmap(), &Mask)) return;
  Bkg.Mask().Assign(Mask);
  QString Name;
  double Dpi = ScreenPixelsPerInch();
  if (Block.ExtraSize() > 0) {
    int64_t Position = 0;
    Name = Block.ReadXDataString(Position);
    Dpi = std::max(Dpi, Block.ReadXDataInt(Position) / 100.0);
  }
  TActionBracket Bracket(F);
  F.NouvelleImage(&Doc, nullptr, Name, QFileInfo(Name).isFile() ? srcFile : srcImport, 16777216);
  F.Image().ResolutionX = F.Image().ResolutionY = Dpi;
}

void TCompanionHost::BridgeNewLayer(const TXDataImage& Block) {
  if (!F.UneImage()) return;
  TBitmap Bmp, Mask;
  if (!Block.AssignTo(Bmp, &Mask)) return;
  // The "#" number only for a block without extras: an empty name read
  // from the extras stays empty.
  QString Name = NextLayerName(F.Image());
  if (Block.ExtraSize() > 0) {
    int64_t Position = 0;
    Name = Block.ReadXDataString(Position);
  }
  TActionBracket Bracket(F);
  F.MasquerSelection();
  TMainLayerHost Host(F);
  const TRect Place = VisibleCenterRect(Host, {0, 0, Bmp.Width(), Bmp.Height()});
  AddLayerFromBitmap(*F.LayerNav(), Name, Bmp, Mask.Empty() ? nullptr : &Mask, Place.TopLeft());
  if (F.ToolHooks()) F.ToolHooks()->SetTool(13);
  F.PreparerUndo(miCreateLayer, F.TitreMenu(QStringLiteral("MenuCalqueNouveau")) + QStringLiteral(" > ") +
                                    F.TitreMenu(QStringLiteral("MenuCalque")));
  F.RefreshBitmap();
  F.MajMenus();
}

} // namespace

void StartCompanionPrograms(TMainForm& F, const QString& SettingsFile) {
  (new TCompanionHost(F, SettingsFile))->Start();
}
