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
#include "support/DialogWalker.h"
#include "ui/UtilsDPI.h"

#include <QSet>
#include <QTimer>

#include <map>

namespace {

// Items that open a dialog without the table saying so.
const char* const ExtraDialogItems[] = {"MenuFichierInfos", "MenuAproposLumaretique", "MenuPluginAPropos"};

// The captions cut on every page of Dialog, each line naming its page.
QStringList CutOnEveryPage(QWidget* Dialog) {
  QStringList Cut;
  ForEveryPage(Dialog, [&](const QString& Page) {
    for (const QString& Line : CutCaptions(Dialog)) Cut << Page + Line;
  });
  Cut.removeDuplicates();
  return Cut;
}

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
    std::map<QString, QStringList> Cut; // by dialog
    TModalWalker Walker([&Cut](QWidget* Dialog, const QString& Name) {
      const QStringList Lines = CutOnEveryPage(Dialog);
      if (!Lines.isEmpty()) Cut[Name] = Lines;
    });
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
    // Each item opens on layer Current.
    const auto WalkItems = [&](int Current) {
      for (const QString& Name : Items) {
        QAction* Item = Form->MenuItem(Name);
        RefreshOnLayerWithASelection(*Form, Current);
        if (!Item || !Item->isEnabled() || !Item->isVisible()) continue;
        Reached << Name;
        const qsizetype Before = Walker.Shown + Shown + Messages.Shown.size();
        // From an event of the loop, as a click runs it: a step its dialog
        // works on stays open until the dialog closes.
        bool Ran = false;
        QTimer::singleShot(0, Item, [Item, &Ran] {
          Ran = true;
          Item->trigger();
        });
        ASSERT_TRUE(WaitUntil([&Ran] { return Ran && DialogShown() == nullptr; })) << Name.toStdString();
        ASSERT_TRUE(Form->UneImage()) << Name.toStdString();
        if (Walker.Shown + Shown + Messages.Shown.size() > Before) Opened << Name;
      }
    };
    // The picture alone, its background current; then a second layer, current.
    WalkItems(0);
    TBitmap Layer(60, 40, pf24bit, 0x0000FF);
    WalkItems(Form->LayerNav()->AddLayer(&Layer, nullptr, {10, 20}, 100, "#1"));
    SetFileDialogProvider(nullptr);

    std::string Report;
    for (const auto& [Dialog, Lines] : Cut)
      Report += Dialog.toStdString() + ":\n  " + Lines.join(QStringLiteral("\n  ")).toStdString() + "\n";
    EXPECT_TRUE(Cut.empty()) << Dpi << " dpi:\n" << Report;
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
