// Every dialog a user opens from the main window's menus and popups shows
// its captions whole, at the default resolution and at one and a half times
// it: each item the menu table marks as opening a dialog (and the few that
// open one without saying so) is triggered on a picture with a selection,
// first alone, then with a second layer; each dialog that shows is walked on
// every page, then cancelled.
#include "MainFormFixture.h"

#include "app/MainMenuTable.h"
#include "document/ui/LayerNavigator.h"
#include "support/CutCaptions.h"
#include "ui/UtilsDPI.h"

#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

#include <map>
#include <set>

namespace {

// Items that open a dialog without the table saying so.
const char* const ExtraDialogItems[] = {"MenuFichierInfos", "MenuAproposLumaretique", "MenuPluginAPropos"};

// The captions cut on every page of Dialog (each tab, each page of a stack),
// each line naming its page.
QStringList CutOnEveryPage(QWidget* Dialog) {
  QStringList Cut = CutCaptions(Dialog);
  const auto Walk = [&](auto* Pages, const QString& Kind) {
    const int Shown = Pages->currentIndex();
    for (int I = 0; I < Pages->count(); ++I) {
      if (I == Shown) continue;
      Pages->setCurrentIndex(I);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      for (const QString& Line : CutCaptions(Dialog)) Cut << QStringLiteral("[%1 %2] ").arg(Kind).arg(I) + Line;
    }
    Pages->setCurrentIndex(Shown);
  };
  for (QTabWidget* Tabs : Dialog->findChildren<QTabWidget*>())
    if (Tabs->isVisible()) Walk(Tabs, QStringLiteral("tab"));
  for (QStackedWidget* Pages : Dialog->findChildren<QStackedWidget*>())
    if (Pages->isVisible() && !qobject_cast<QTabWidget*>(Pages->parentWidget())) Walk(Pages, QStringLiteral("page"));
  Cut.removeDuplicates();
  return Cut;
}

// The dialog in front: the modal one, else a dialog shown apart (some
// dialogs wait for their answer in an event loop of their own).
QWidget* DialogShown() {
  if (QWidget* Modal = QApplication::activeModalWidget()) return Modal;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(W) && W->isVisible()) return W;
  return nullptr;
}

// Walks each dialog once it shows (the first of each class, caption and
// size), then cancels it.
class TModalWalker final : public QObject {
public:
  TModalWalker() {
    connect(&FTimer, &QTimer::timeout, this, &TModalWalker::Poll);
    FTimer.start(5);
  }
  std::map<QString, QStringList> Cut; // by dialog
  int Shown = 0;                      // dialogs shown, walked or not

private:
  void Poll() {
    QWidget* Modal = DialogShown();
    if (!Modal || !Modal->isVisible() || FBusy) return;
    FBusy = true;
    QCoreApplication::sendPostedEvents();
    // A form shown in another arrangement (the about box as the splash
    // window, a dialog grown for a page) is walked again.
    const QString Name = QStringLiteral("%1 \"%2\" %3x%4")
                             .arg(QString::fromLatin1(Modal->metaObject()->className()), Modal->windowTitle())
                             .arg(Modal->width())
                             .arg(Modal->height());
    ++Shown;
    if (FSeen.insert(Name).second) {
      const QStringList Lines = CutOnEveryPage(Modal);
      if (!Lines.isEmpty()) Cut[Name] = Lines;
    }
    if (auto* Dialog = qobject_cast<QDialog*>(Modal))
      Dialog->reject();
    else
      Modal->close();
    FBusy = false;
  }
  QTimer FTimer;
  std::set<QString> FSeen;
  bool FBusy = false;
};

class MainFormDialogCaptionsTest : public MainFormFixture {};

TEST_F(MainFormDialogCaptionsTest, EveryDialogOfTheMenusShowsItsCaptionsWholeAtOneAndOneAndAHalfScale) {
  // Every format asks for its options, so that saving shows them.
  TIniFile(State.MainIniFile).WriteString("Params", "SaveDefault", "0");
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QStringList Items;
  for (const TMenuEntry& E : MainMenuEntries())
    if (E.Dialog && !E.Again) Items << QString::fromLatin1(E.Name);
  for (const char* Name : ExtraDialogItems) Items << QString::fromLatin1(Name);
  // What this machine lacks: a scanner, the bridge program, modules.
  const QStringList NeverReached{"MenuTwainNumeriser", "MenuLumaBridge", "MenuPluginAPropos"};

  for (const int Dpi : {96, 144}) {
    SCOPED_TRACE(Dpi);
    SetScreenPixelsPerInch(Dpi);
    const struct TResetDpi {
      ~TResetDpi() { SetScreenPixelsPerInch(96); }
    } ResetDpi;
    TModalWalker Walker;
    auto Form = Start();
    Form->ShellOpener = [](const QString&) { return true; };
    OpenThroughMenu(*Form, "photo.png", *FromQImage(Photo(200, 150)));
    ASSERT_TRUE(Form->UneImage());
    // A step to undo and a picture to paste.
    TriggerItem(*Form, Form->MenuItem("MenuReglageNegatif"), "MenuReglageNegatif");
    TriggerItem(*Form, Form->MenuItem("MenuEditionCopier"), "MenuEditionCopier");
    // The image save dialog answers a name of the format with the most
    // options, every other file dialog is cancelled (so that nothing else is
    // written); a file dialog counts as the dialog its item opens.
    int Shown = 0;
    SetFileDialogProvider([this, &Shown](TFileDialogState& S) {
      ++Shown;
      const bool ImageSave = S.Save && S.Filters.join(QLatin1Char(' ')).contains(QLatin1String("*.jpg"));
      return ImageSave ? QStringList{Path("saved.jpg")} : QStringList{};
    });

    QSet<QString> Reached, Opened;
    const auto WalkItems = [&] {
      for (const QString& Name : Items) {
        QAction* Item = Form->MenuItem(Name);
        Form->RefreshMenuStates();
        // Commands before may have hidden the selection.
        if (!Form->MenuItem("MenuSelContracter")->isEnabled()) {
          Form->MenuItem("MenuSelTout")->trigger();
          Form->RefreshMenuStates();
        }
        if (!Item || !Item->isEnabled() || !Item->isVisible()) continue;
        Reached << Name;
        const qsizetype Before = Walker.Shown + Shown + Messages.Shown.size();
        Item->trigger();
        ASSERT_TRUE(WaitUntil([] { return DialogShown() == nullptr; })) << Name.toStdString();
        ASSERT_TRUE(Form->UneImage()) << Name.toStdString();
        if (Walker.Shown + Shown + Messages.Shown.size() > Before) Opened << Name;
      }
    };
    // The picture alone, its background current; then a second layer, current.
    WalkItems();
    TBitmap Layer(60, 40, pf24bit, 0x0000FF);
    Form->LayerNav()->AddLayer(&Layer, nullptr, {10, 20}, 100, "#1");
    WalkItems();
    SetFileDialogProvider(nullptr);

    std::string Report;
    for (const auto& [Dialog, Lines] : Walker.Cut)
      Report += Dialog.toStdString() + ":\n  " + Lines.join(QStringLiteral("\n  ")).toStdString() + "\n";
    EXPECT_TRUE(Walker.Cut.empty()) << Dpi << " dpi:\n" << Report;
    // Every item of the menu bar opens its dialog in one of the two states;
    // a popup's item may need the place it was opened on.
    QStringList Unreached, Silent;
    for (const QString& Name : Items) {
      if (!Reached.contains(Name))
        Unreached << Name;
      else if (!Opened.contains(Name) && !Name.startsWith(QLatin1String("Pop")))
        Silent << Name;
    }
    EXPECT_EQ(Unreached, NeverReached);
    EXPECT_TRUE(Silent.isEmpty()) << "no dialog from " << Silent.join(", ").toStdString();
  }
}

} // namespace
