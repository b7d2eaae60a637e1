// The menus' short-cuts and French captions as a person finds them in the
// main window's menu bar, and a short-cut that runs its command from the
// keyboard.
#include "MainFormFixture.h"
#include "support/PaintRecorder.h"
#include "support/StyleGuard.h"
#include "support/WaitFor.h"

#include "app/ui/ProgramMain.h"

#include "raster/FoncUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeView>

namespace {

// The item of that name under the menu bar's menus, found by walking them
// as a person opens them.
QAction* ItemInMenuBar(QMenuBar* Bar, const QString& Name) {
  // The walk is depth-first and uses an explicit stack instead of recursion. The menu bar's
  // top-level menus are pushed first, and each submenu is pushed as it is met, so items nested at
  // any depth are reached.
  std::vector<QMenu*> Pending;
  for (QAction* Top : Bar->actions())
    if (Top->menu()) Pending.push_back(Top->menu());
  while (!Pending.empty()) {
    // Taking from the back searches the most recently pushed submenu next. If two items share an
    // object name, whichever this order meets first is returned.
    QMenu* Menu = Pending.back();
    Pending.pop_back();
    for (QAction* Item : Menu->actions()) {
      // Items are matched by objectName, not by caption, so a caption's wording or accelerator has
      // no effect on the lookup.
      if (Item->objectName() == Name) return Item;
      // An item that opens a submenu is first checked against the name and then queued, so both
      // the submenu item and its children can match.
      if (Item->menu()) Pending.push_back(Item->menu());
    }
  }
  // Returns null when no menu holds that name. Callers assert on it before using the item, so a
  // missing or renamed item fails with its name printed.
  return nullptr;
}

// This empty subclass gives these tests their own fixture name while keeping MainFormFixture's
// setup and teardown.
class MainFormMenuKeysTest : public MainFormFixture {};

} // namespace

TEST_F(MainFormMenuKeysTest, EveryShortCutOfTheCommandTablesIsBoundToItsItem) {
  // Item, its keys: the first is the one the menu shows.
  const std::pair<const char*, QStringList> Keys[] = {
      {"MenuFichierNouveau", {"Ctrl+N"}},
      {"MenuFichierOuvrir", {"Ctrl+O"}},
      {"MenuFichierRetablir", {"Ctrl+R"}},
      {"MenuFichierEnregistrer", {"Ctrl+S"}},
      {"MenuFichierEnregistrerSous", {"Ctrl+Shift+S"}},
      {"MenuFichierFermer", {"Ctrl+W"}},
      {"MenuFichierImprimer", {"Ctrl+P"}},
      {"MenuFichierInfos", {"Ctrl+J"}},
      {"MenuFichierQuiter", {"Ctrl+Q"}},
      {"MenuAffichageOutils", {"Ctrl+L"}},
      {"MenuZoomPe", {"Ctrl+F", "F11"}},
      {"MenuAideInfos", {"F1"}},
      {"MenuSelSelection", {"Ctrl+D"}},
      {"MenuSelTout", {"Ctrl+A"}},
      {"MenuSelCalque", {"Ctrl+Shift+A"}},
      {"MenuSelInverser", {"Ctrl+I"}},
      {"MenuSelParams", {"Ctrl+G"}},
      {"MenuTexte", {"Ctrl+T"}},
      {"MenuCalqueSupprimer", {"Ctrl+Del"}},
      {"MenuCalqueParams", {"Ctrl+Shift+G"}},
      {"MenuCalqueFusionPrev", {"Ctrl+Return", "Ctrl+Enter"}},
      {"MenuCalqueFusionAll", {"Shift+Return", "Shift+Enter"}},
  };
  auto Form = Start();
  for (const auto& [Name, Expected] : Keys) {
    QAction* Item = ItemInMenuBar(Form->menuBar(), QString::fromLatin1(Name));
    // The test stops at the first missing item, because the next line dereferences it.
    ASSERT_NE(Item, nullptr) << Name;
    QStringList Bound;
    // PortableText writes the keys with Qt's English names, for example "Ctrl+Shift+S". This makes
    // the comparison independent of the interface language.
    for (const QKeySequence& Key : Item->shortcuts()) Bound << Key.toString(QKeySequence::PortableText);
    // The lists are compared in order and in full. An extra key fails, and so does {"F11",
    // "Ctrl+F"} for MenuZoomPe, because the key the menu shows must come first.
    EXPECT_EQ(Bound, Expected) << Name;
  }
}

TEST_F(MainFormMenuKeysTest, CaptionsAreTheCommandTablesOwn) {
  const std::pair<const char*, const char*> Captions[] = {
      {"MenuCalqueVierge", "Vierge..."},
      {"MenuCalqueFond", "Insérer un nouveau fond"},
      {"MenuCalqueFond1", "Vierge..."},
      {"MenuCalqueBordOptimise", "Optimisé"},
      {"MenuCalqueBordDispersion", "Dispersion..."},
      {"MenuCalqueBordDechire", "Déchiré"},
      {"MenuCalqueDegrade", "Dégradé transparent"},
      {"MenuCalqueDegradeRadial1", "Radial"},
      {"MenuCalqueDegradeRadial2", "Radial inversé"},
      {"MenuCalqueCouleurTrans", "Couleur de transparence..."},
      {"MenuCalqueCropTrans", "Rogner les bords transparents"},
      {"MenuCalqueDelTrans", "Désactiver la transparence Alpha"},
      {"MenuCalque90h", "Rotation 90° horaire"},
      {"MenuCalque180", "Rotation 180°"},
      {"MenuCalqueTransformTrapeze", "Trapèze / Perspective..."},
      {"MenuCalqueOrdre1", "Mettre en premier plan"},
      {"MenuCalqueOrdre4", "Mettre en arrière plan"},
      {"MenuCalqueFusionAllVisible", "Fusionner tous les calques visibles"},
      {"MenuCalqueCentre1", "Dans l'image"},
      {"MenuSelForme", "Changer la forme"},
      {"MenuSelRoundRect", "Coins arrondis"},
      {"MenuSelTriangle1", "Triangle base en haut"},
      {"MenuSelTriangle3", "Triangle base en bas"},
      {"MenuSelRoundRectDivisor1", "Faible"},
      {"MenuSelReperes", "Cadre de délimitation"},
      {"MenuAffichageMaximiser", "Maximiser les images à l'ouverture"},
      {"MenuCadreOmbre", "Limites et ombrage des images"},
      {"MenuAfficherGrille", "Grille de repérage"},
      {"MenuAffichageMiniature1", "Masquer"},
      {"MenuAffichageMiniature2", "Taille standard"},
      {"MenuAideWeb", "Site web officiel"},
      {"MenuEditionDetourage", "Détourage optimisé..."},
      {"MenuEditionMotif", "Utiliser comme motif"},
  };
  auto Form = Start();
  for (const auto& [Name, Caption] : Captions) {
    QAction* Item = ItemInMenuBar(Form->menuBar(), QString::fromLatin1(Name));
    ASSERT_NE(Item, nullptr) << Name;
    // Many captions contain accented letters, so the literals are decoded as UTF-8. The match is
    // exact, including a trailing "...".
    EXPECT_EQ(Item->text(), QString::fromUtf8(Caption)) << Name;
  }
}

// The short-cut texts a menu shows, as it paints them, under the system
// style (menus drawn by the program) and a style of ours (drawn by Qt's
// engine): the program's key names, Shift before Ctrl.
TEST_F(MainFormMenuKeysTest, MenusWriteTheirShortCutsWithTheProgramsKeyNames) {
  for (const char* Skin : {"Windows", "Windows11 Dark"}) {
    SCOPED_TRACE(Skin);
    const TStyleGuard Guard;
    // Each pass writes its skin to the main ini file, applies it and copies the start-up's
    // system-style flag into State before Start. The window is then built as on a start with that
    // skin.
    TIniFile(State.MainIniFile).WriteString("Params", "Skin", Skin);
    ApplySkin(State.MainIniFile);
    State.SystemStyleAtStart = Startup().SystemStyleAtStart;
    auto Form = Start();
    OpenThroughMenu(*Form, "pic.png", *Bands(40, 30));
    Form->RefreshMenuStates();
    QStringList Texts;
    for (const char* Name : {"MenuCalque", "MenuSelection"}) {
      QMenu* Menu = Form->MenuNamed(Name);
      ASSERT_NE(Menu, nullptr);
      emit Menu->aboutToShow();
      Menu->popup(Form->mapToGlobal(QPoint(10, 10)));
      // The menu only shows after popup() returns, so the test waits until it is visible before
      // recording its painting.
      ASSERT_TRUE(WaitUntil([Menu] { return Menu->isVisible(); }));
      // Texts from both menus go into one list, so each expected key may appear in either menu.
      for (const TPaintedText& T : RecordPainting(Menu).Texts) Texts << T.Text;
      Menu->hide();
    }
    // These strings hold the program's key names: "Maj" for Shift, "Entrée" for Return, and Shift
    // written before Ctrl. For example, MenuSelCalque's Ctrl+Shift+A must paint as "Maj+Ctrl+A",
    // and MenuCalqueFusionPrev's Ctrl+Return as "Ctrl+Entrée".
    for (const char* Keys : {"Ctrl+Entrée", "Maj+Entrée", "Maj+Ctrl+A"})
      EXPECT_TRUE(Texts.contains(QString::fromUtf8(Keys))) << Keys << " among " << Texts.join(" | ").toStdString();
    for (const QString& T : Texts) {
      // Any painted text that still uses Qt's English key names or "Retour" fails.
      EXPECT_FALSE(T.contains("Retour") || T.contains("Return") || T.contains("Shift")) << T.toStdString();
      EXPECT_FALSE(T.startsWith("Ctrl+Maj")) << T.toStdString();
    }
  }
}

TEST_F(MainFormMenuKeysTest, ShortCutsRunTheirCommandsFromTheKeyboard) {
  auto Form = Start();
  OpenThroughMenu(*Form, "one.png", *Bands(40, 30));
  // Duplicating the layer leaves two layers, so the later merge has a layer to merge into.
  TriggerItem(*Form, Form->MenuItem("MenuCalqueDupliquer"), "MenuCalqueDupliquer");
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  Form->RefreshMenuStates();
  // Ctrl+Shift+A selects the layer, Ctrl+Enter merges it down.
  QTest::keyClick(Form.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(WaitUntil([&] { return Form->Sel()->Visible(); }));
  Form->RefreshMenuStates();
  QTest::keyClick(Form.get(), Qt::Key_Return, Qt::ControlModifier);
  // The merge is polled for rather than checked at once, and it succeeds when the layer count
  // falls from 2 to 1.
  EXPECT_TRUE(WaitUntil([&] { return Form->Image().Layers().Count() == 1; }));
}

// With the system's locale C (LANG=C.UTF-8), Qt's own file dialog still
// speaks the interface's French and starts in the user's pictures folder.
TEST_F(MainFormMenuKeysTest, QtsFileDialogSpeaksFrenchWhateverTheSystemLocale) {
  // With the default locale set to C before the window starts, the dialog's French can only come
  // from the program's own translation.
  QLocale::setDefault(QLocale::c());
  // With no provider set, "Ouvrir" opens a real QFileDialog.
  SetFileDialogProvider(nullptr);
  auto Form = Start();
  QString Title, LookIn, Header, Folder;
  // The dialog is modal, so trigger() blocks inside its event loop. This zero-delay timer runs
  // inside that loop, reads the dialog and rejects it, which lets trigger() return.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }));
    auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // The label and the tree are found by Qt's object names. If either is missing, its string
    // stays empty and the expectations below fail.
    if (auto* Label = Dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))) LookIn = Label->text();
    if (auto* Tree = Dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
      for (int C = 0; C < Tree->model()->columnCount(); ++C)
        Header += Tree->model()->headerData(C, Qt::Horizontal).toString() + QLatin1Char('|');
    Folder = Dialog->directory().absolutePath();
    Dialog->reject();
  });
  Form->MenuItem("MenuFichierOuvrir")->trigger();
  EXPECT_EQ(LookIn, QStringLiteral("Voir dans :"));
  EXPECT_EQ(Header, QString::fromUtf8("Nom|Taille|Type|Dernière modification|"));
  // Comparing QDir objects matches the folders themselves, even when the path strings are written
  // differently.
  EXPECT_EQ(QDir(Folder), QDir(PicturesFolder())) << "never the program's folder";
  EXPECT_NE(QDir(Folder), QDir(State.ProgramDir));
}
