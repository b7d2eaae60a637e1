// The splash window of a start, watched as a user sees it: what its caption
// shows on screen while the main window is made, and that it is gone once
// the main window has painted; Tools > "Préférences..." switches it off for
// the next start and on again.
#include "MainFormFixture.h"

#include "app/ui/AProposForm.h"
#include "ui/UtilsDPI.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The texts the splash's caption painted, in order, and those of them that
// went on to the window system before the next one was painted. A platform
// that queues its requests (Wayland's) sends them when the event dispatcher
// reports it woke; a caption painted and replaced with no such report in
// between never reaches the screen.
class TSplashWatch : public QObject {
public:
  TSplashWatch() {
    qApp->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] {
      if (!FUnsent.isEmpty()) Sent << FUnsent;
      FUnsent.clear();
    });
  }
  ~TSplashWatch() override { qApp->removeEventFilter(this); }
  QStringList Painted;
  QStringList Sent;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::Paint || Watched->objectName() != "LblCaption") return false;
    const auto* Label = static_cast<QLabel*>(Watched);
    const auto* Form = qobject_cast<const TAProposForm*>(Label->window());
    if (Form && Form->Mode() == 0 && (Painted.isEmpty() || Painted.last() != Label->text())) {
      Painted << Label->text();
      FUnsent = Label->text();
    }
    return false;
  }

private:
  QString FUnsent;
};

TAProposForm* Splash() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* Form = qobject_cast<TAProposForm*>(W); Form && Form->Mode() == 0) return Form;
  return nullptr;
}

class MainFormSplashTest : public MainFormFixture {
protected:
  std::unique_ptr<TMainForm> Make() { return std::make_unique<TMainForm>(State); }
  // Shown, then until it has painted once.
  static void ShowAndWaitPainted(TMainForm& Form) {
    Form.resize(800, 600);
    Form.show();
    ASSERT_TRUE(WaitUntil([&Form] { return Form.PendingFiles().isEmpty() && ProgressSink() == &Form; }));
  }
};

TEST_F(MainFormSplashTest, ShowsEachStartupStepAndClosesAtTheFirstPaint) {
  // A file that is no language module (examined all the same) and a module.
  QFile NotALanguage(Path("anglais.plg"));
  ASSERT_TRUE(NotALanguage.open(QIODevice::WriteOnly));
  NotALanguage.write("not a library");
  NotALanguage.close();
  ASSERT_TRUE(QDir(Dir.path()).mkdir("Plugins_64"));
  ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(TEST_MODULE_1), Path("Plugins_64/Filtre.lml")));

  TSplashWatch Watch;
  auto Form = Make();
  QPointer<TAProposForm> Shown = Splash();
  ASSERT_FALSE(Shown.isNull());
  EXPECT_TRUE(Shown->isVisible());
  EXPECT_EQ(Shown->parentWidget(), nullptr);
  EXPECT_TRUE(Shown->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(Shown->BOk->isVisible());
  EXPECT_FALSE(Shown->LblDate->isVisible());
  // Cut one caption margin below the caption, as wide as the picture and
  // its margins.
  EXPECT_EQ(Shown->size(), QSize(ScaleByDPI(382), ScaleByDPI(186)));
  const QStringList Steps = {"Lumaretique 11",
                             "Anglais.plg...",
                             "Module externe...",
                             "Module externe : Filtre.lml...",
                             "8BF...",
                             "Préférences..."};
  EXPECT_EQ(Watch.Painted, Steps);
  // Each one on screen while its step runs, not only the last.
  EXPECT_EQ(Watch.Sent, Steps);

  ShowAndWaitPainted(*Form);
  EXPECT_TRUE(Shown.isNull());
  EXPECT_EQ(Splash(), nullptr);
}

// A window that never paints takes its splash with it.
TEST_F(MainFormSplashTest, GoesWithAWindowThatNeverShowed) {
  QPointer<TAProposForm> Shown;
  {
    auto Form = Make();
    Shown = Splash();
    ASSERT_FALSE(Shown.isNull());
  }
  EXPECT_TRUE(Shown.isNull());
}

// A start while an earlier, closed main window still lives (the dialogs'
// default owner): the splash belongs to the new start, not to that window.
TEST_F(MainFormSplashTest, BelongsToItsOwnStartWhileAnEarlierWindowLives) {
  auto Earlier = Start();
  Earlier->Ouvrir(WritePng("image.png", *Bands(30, 20)), true, true);
  ASSERT_TRUE(Earlier->UneImage());
  ASSERT_TRUE(Earlier->close());
  auto Form = Make();
  QPointer<TAProposForm> Shown = Splash();
  ASSERT_FALSE(Shown.isNull());
  Earlier.reset();
  ASSERT_FALSE(Shown.isNull());
  EXPECT_TRUE(Shown->isVisible());
  ShowAndWaitPainted(*Form);
  EXPECT_TRUE(Shown.isNull());
}

TEST_F(MainFormSplashTest, ThePreferenceSwitchesItOffForTheNextStartAndOnAgain) {
  for (const bool Off : {true, false}) {
    SCOPED_TRACE(Off ? "off" : "on");
    {
      auto Form = Start();
      WithPrefs(Form->MenuItem("MenuParams"), [Off](TPrefForm& P) {
        EXPECT_EQ(P.CBSplashScreen->text(), "Désactiver l'écran de démarrage");
        P.CBSplashScreen->setChecked(Off);
        QTest::mouseClick(P.BOk, Qt::LeftButton);
      });
    }
    TSplashWatch Watch;
    auto Next = Make();
    EXPECT_EQ(Splash() != nullptr, !Off);
    EXPECT_EQ(Startup().ShowSplash, !Off);
    EXPECT_EQ(Watch.Painted.isEmpty(), Off);
    ShowAndWaitPainted(*Next);
    EXPECT_EQ(Splash(), nullptr);
  }
}

} // namespace
