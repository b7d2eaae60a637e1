// The single-instance gate on the main window's side: the first instance
// opens the files a later start hands over, restored and raised, with the
// keyboard in the dialog that blocks the window if one does; a later start
// ends once they are handed over. The gate keeps what it receives while
// this window is being built and gives it at the first paint (FormPaint),
// once the window is whole and its own files are open. What a later start
// or a drop hands over opens once no dialog, menu or command is under way.
// No file handed over is lost to a close: see BeginClosing.
#include "app/OneInstance.h"
#include "app/ui/MainForm.h"
#include "platform/ActionBracket.h"
#include "platform/IniFile.h"
#include "ui/Application.h"

#include <QApplication>

void TMainForm::InitOneInstance() {
  // With RunMulti every start runs on its own and no gate is made: several
  // instances write one settings file, each at its exit, so the last one to
  // exit has the last word.
  if (TIniFile(FState.MainIniFile).ReadString(QStringLiteral("Params"), QStringLiteral("RunMulti"), QString()) ==
      QLatin1String("1"))
    return;
  FOneInstance = new TOneInstance(this);
  FOneInstance->FOnInstanceStarted = [this](QObject* Sender, const QStringList& Params) {
    InstanceStarted(Sender, Params);
  };
  FOneInstance->FKeyboardWindow = [this] { return KeyboardWindow(); };
  FlagOneInstanceExit = !FOneInstance->Init(FState.Params);
}

void TMainForm::InstanceStarted(QObject*, const QStringList& Params) {
  // The gate restored and raised the window already, even when the files
  // cannot be opened now: also the way back from a minimised window.
  if (DisableMenu()) return;
  HandOver([this, Params] {
    // "-tempfile" holds for the files of this start only, however they end.
    struct TImportEnd {
      bool& Option;
      ~TImportEnd() { Option = false; }
    } ImportEnd{FState.Options.OpenAsImportOption};
    {
      const TDialogueBracket Dialogue(*this);
      QStringList Files;
      for (const QString& P : Params.mid(0, TOneInstance::MaxParams)) {
        if (!P.startsWith(u'-')) {
          if (!P.isEmpty()) Files << P;
          continue;
        }
        // "-tempfile" makes the files after it open as imports.
        if (P.mid(1).toLower() == QLatin1String("tempfile")) {
          OpenFiles(std::exchange(Files, {}));
          FState.Options.OpenAsImportOption = true;
        }
      }
      OpenFiles(Files);
    }
    ExplorerFollowImage();
  });
}

QWindow* TMainForm::KeyboardWindow() const {
  QWidget* Front = QApplication::activePopupWidget();
  if (!Front) Front = QApplication::activeModalWidget();
  // A modal form is shown without blocking the event loop: the frame
  // disables its own parts under it, and only the form takes keys. (The
  // window itself stands as its modal form while an outside program works.)
  if (!Front && FModalForm && FModalForm != this && FModalForm->isVisible()) Front = FModalForm;
  return Front ? Front->window()->windowHandle() : nullptr;
}

// ---- Closing ------------------------------------------------------------------------------------------------------
// A later start while the window asks about its changes waits for the
// answer (the gate holds it): a close abandoned takes its files; a close
// that goes on refuses it as the gate goes with the window, and the later
// start then runs with its files as the next first instance. Files handed
// over before the close was asked and not open yet (under a menu, or on
// their way) would end with the program: the close stops and they open.

bool TMainForm::BeginClosing() {
  if (!FOneInstance) return FHandedOver.empty();
  FOneInstance->SetClosing(true);
  return FHandedOver.empty() && !FOneInstance->HasKept();
}

void TMainForm::AbandonClosing() {
  if (FOneInstance) FOneInstance->SetClosing(false);
}

// ---- Hand-overs from outside --------------------------------------------------------------------------------
// A file opened under a dialog, a menu or a running command would become
// the active image, and the command would go on with it: a size chosen for
// one picture applied to another. So nothing handed over opens before the
// command is done (TApplication) and nothing is open any more.

void TMainForm::HandOver(std::function<void()> Open) {
  FHandedOver.push_back(std::move(Open));
  if (FHandedOver.size() > 1) return; // the first one waits already
  try {
    WhenCommandDone([Form = QPointer<TMainForm>(this)] { return !Form || Form->OpenHandedOver(); });
  } catch (...) {
    // Nothing waits to open it (the wait failed before it was kept): kept,
    // it would hold back every later one, which waits behind it.
    FHandedOver.pop_back();
    throw;
  }
}

bool TMainForm::HandOverWaits() const {
  return DisableMenu() || DialogueEnCours > 0 || QApplication::activeModalWidget() ||
         QApplication::activePopupWidget();
}

bool TMainForm::OpenHandedOver() {
  if (FHandedOver.empty()) return true;
  if (HandOverWaits()) return false;
  while (!FHandedOver.empty()) {
    const std::function<void()> Open = std::move(FHandedOver.front());
    FHandedOver.erase(FHandedOver.begin());
    Open();
  }
  return true;
}
