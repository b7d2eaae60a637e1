// A command that fails in the real main window, its menu item clicked as the
// window system delivers the clicks: the failure is shown once in the
// program's message dialog (an error with Ok) with the text that fits it,
// the command is ended before the message shows (no busy cursor, the ready
// status), and the program goes on with its picture open.
#include "MainFormFixture.h"

#include "app/ui/MainStatusBar.h"
#include "document/LayerStream.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "platform/PixelMemory.h"
#include "platform/SafeFile.h"
#include "support/WindowClick.h"

#include <new>
#include <stdexcept>
#include <vector>

namespace {

class MainFormFailureTest : public MainFormFixture {};

// What the message dialog was asked to show, and the command's state then.
struct TShown {
  QString Msg;
  TMsgDlgKind Kind;
  uint8_t Buttons;
  bool BusyCursor;
  QString Status;
};

TEST_F(MainFormFailureTest, AFailingCommandIsEndedShownAndTheProgramGoesOn) {
  TMainForm Form(State);
  Form.resize(900, 700);
  Form.show();
  ASSERT_TRUE(WaitUntil([&] { return Form.windowHandle() && Form.windowHandle()->isExposed(); }));
  const PBitmap Picture = Bands(40, 30);
  Form.NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
  ASSERT_TRUE(Form.UneImage());
  const QString Ready = Tr(TrId::GetTrStaReady);

  std::vector<TShown> Shown;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Shown.push_back({R.Msg, R.Kind, R.Buttons.Bits(), QApplication::overrideCursor() != nullptr,
                     Form.StatusBar()->PanelText(0)});
    return TMsgDlgAnswer{mrOk, QString()};
  });

  // An item of the Filter menu that runs as a direct command: busy cursor
  // and status, then its work fails. Half of the cases leave the action
  // open (a command whose end was to come later), the others end it in
  // their bracket on the way out.
  std::function<void()> Failure;
  bool Bracketed = false;
  QAction* Item = Form.MenuNamed("MenuFiltre")->addAction(QStringLiteral("Échoue"));
  QObject::connect(Item, &QAction::triggered, &Form, [&] {
    if (Bracketed) {
      const TActionBracket Busy(Form, QStringLiteral("Flou"));
      Failure();
    } else {
      Form.DebutAction(QStringLiteral("Flou"), true);
      Failure();
    }
  });

  const QString FileText = Path(QString::fromUtf8("été.lmv")) + QString::fromUtf8(": écriture impossible");
  struct Case {
    const char* Name;
    std::function<void()> Throw;
    QString Expected;
  };
  const Case Cases[] = {
      {"pixels", [] { throw EPixelAllocError(int64_t(3) << 20); },
       QString::fromUtf8("Mémoire insuffisante pour créer l'image (3,00 Mo nécessaires).")},
      {"memory", [] { throw std::bad_alloc(); }, QString::fromUtf8("Mémoire insuffisante pour terminer l'opération.")},
      {"file", [&] { throw ESafeFileError(FileText.toStdString()); }, FileText},
      {"stream", [] { throw EStreamError(QString::fromUtf8("Fichier de données invalide !")); },
       QString::fromUtf8("Fichier de données invalide !")},
      {"other", [] { throw std::runtime_error("index hors limites"); }, QStringLiteral("index hors limites")},
      {"unexpected", [] { throw 42; }, QString::fromUtf8("L'opération a été interrompue par une erreur inattendue.")},
  };
  for (const Case& C : Cases) {
    for (const bool InBracket : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (InBracket ? " in a bracket" : " left open"));
      Failure = C.Throw;
      Bracketed = InBracket;
      Shown.clear();
      QMenu* Menu = OpenTopMenu(Form, "MenuFiltre");
      FailingClickThroughWindow(Menu, Menu->actionGeometry(Item).center());
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_EQ(Shown[0].Msg, C.Expected);
      EXPECT_EQ(Shown[0].Kind, mdkError);
      EXPECT_EQ(Shown[0].Buttons, TMsgDlgButtons({mdbOk}).Bits());
      EXPECT_FALSE(Shown[0].BusyCursor);
      EXPECT_EQ(Shown[0].Status, Ready);
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
      EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
    }
  }

  // The picture is still open and the next command runs as usual.
  ASSERT_TRUE(Form.UneImage());
  EXPECT_EQ(Form.LeBitmap().Width(), 40);
  Shown.clear();
  Form.RefreshMenuStates();
  QMenu* Selection = OpenTopMenu(Form, "MenuSelection");
  ClickThroughWindow(Selection, Selection->actionGeometry(Form.MenuItem("MenuSelTout")).center());
  EXPECT_TRUE(Form.UneSelection());
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
