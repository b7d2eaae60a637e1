// The menus a user walks: every menu and submenu of the menu bar and of the
// popups holds the items of the command tables in order, each reading as its
// table writes it; the titles made from the captions (undo steps, Repeat,
// dialogs and their boxes) follow them;
// and a language module recaptions every group wherever its items stand,
// with the toolbar hints built from the final captions.
#include "MainFormFixture.h"

#include "app/MainMenuTable.h"
#include "app/MenuState.h"
#include "document/MyImageLayered.h"
#include "document/Undo.h"
#include "files/ui/Icon.h"
#include "filters/ui/ArtisticForms.h"
#include "filters/ui/ColorForms.h"
#include "support/ImageCompare.h"
#include "support/TranslationReset.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

namespace {

struct TItem {
  const char* Name;
  const char* Caption;
};

// Every menu a person can open, the menu bar's and the popups', by its path
// (captions from the menu bar joined by " > ", or a popup's name first), with
// its items in order (separators aside), as the command tables name, caption
// and place them. Run-time lists (recent files, modules, image windows) are
// empty on a fresh start.
const std::pair<const char*, std::vector<TItem>> Tree[] = {
#include "MainFormMenuTree.inc"
};

using TMenuItems = std::vector<std::pair<QString, QString>>;

// The menus as the window holds them, walked as a person opens them: each
// menu with its path, in the order a person finds them.
void VisitMenus(const TMainForm& Form, const std::function<void(const QMenu*, const QString&)>& Act) {
  std::function<void(const QMenu*, const QString&)> Visit = [&](const QMenu* Menu, const QString& Path) {
    Act(Menu, Path);
    for (const QAction* A : Menu->actions())
      if (!A->isSeparator() && A->menu()) Visit(A->menu(), Path + QStringLiteral(" > ") + A->text());
  };
  for (const QAction* Top : Form.menuBar()->actions())
    if (Top->menu()) Visit(Top->menu(), Top->text());
  for (const char* Popup : PopupMenuNames())
    Visit(Form.MenuNamed(QString::fromLatin1(Popup)), QString::fromLatin1(Popup));
}

// Each menu's path with its items' names and captions.
std::vector<std::pair<QString, TMenuItems>> Menus(const TMainForm& Form) {
  std::vector<std::pair<QString, TMenuItems>> Result;
  VisitMenus(Form, [&Result](const QMenu* Menu, const QString& Path) {
    TMenuItems Items;
    for (const QAction* A : Menu->actions())
      if (!A->isSeparator()) Items.emplace_back(A->objectName(), A->text());
    Result.emplace_back(Path, std::move(Items));
  });
  return Result;
}

QString Listed(const QString& Name, const QString& Caption) { return Name + QStringLiteral(" \"") + Caption + u'"'; }

// Opens Item's dialog from its menu item and gives the caption of its
// "Contours" box (empty when it does not show).
template <class TForm> QString ContoursBoxCaption(TMainForm& Form, const char* Item) {
  Form.RefreshMenuStates();
  Form.MenuItem(Item)->trigger();
  auto* Dialog = Form.findChild<TForm*>();
  if (!Dialog || !WaitUntil([Dialog] { return Dialog->isVisible(); })) return QString();
  const QString Caption = Dialog->Contours->text();
  Dialog->close();
  EXPECT_TRUE(WaitUntil([Dialog] { return !Dialog->isVisible(); }));
  return Caption;
}

class MainFormMenuCaptionsTest : public MainFormFixture {};

} // namespace

TEST_F(MainFormMenuCaptionsTest, EveryMenuHoldsItsItemsInTheirPlacesAndOrder) {
  const auto Form = Start();
  const auto Found = Menus(*Form);
  QStringList Expected, Walked;
  for (const auto& [Path, Items] : Tree) Expected << QString::fromUtf8(Path);
  for (const auto& [Path, Items] : Found) Walked << Path;
  EXPECT_EQ(Walked.join(u'\n').toStdString(), Expected.join(u'\n').toStdString())
      << "the menus and submenus a person can open";
  for (const auto& [Path, Items] : Tree) {
    const auto At = std::find_if(Found.begin(), Found.end(),
                                 [P = QString::fromUtf8(Path)](const auto& M) { return M.first == P; });
    if (At == Found.end()) continue;
    QStringList Want, Have;
    for (const TItem& I : Items) Want << Listed(QString::fromUtf8(I.Name), QString::fromUtf8(I.Caption));
    for (const auto& [Name, Caption] : At->second) Have << Listed(Name, Caption);
    EXPECT_EQ(Have.join(u'\n').toStdString(), Want.join(u'\n').toStdString()) << Path;
  }
  EXPECT_EQ(Form->MenuNamed("PopZoom")->actions().value(0)->text(), "<Auto>");

  // The File menu's short-cuts.
  const std::pair<const char*, const char*> Keys[] = {{"MenuFichierNouveau", "Ctrl+N"},
                                                      {"MenuFichierOuvrir", "Ctrl+O"},
                                                      {"MenuFichierRetablir", "Ctrl+R"},
                                                      {"MenuFichierEnregistrer", "Ctrl+S"},
                                                      {"MenuFichierFermer", "Ctrl+W"},
                                                      {"MenuFichierImprimer", "Ctrl+P"},
                                                      {"MenuFichierEnregistrerSous", "Ctrl+Shift+S"},
                                                      {"MenuFichierInfos", "Ctrl+J"},
                                                      {"MenuFichierQuiter", "Ctrl+Q"}};
  for (const auto& [Name, Key] : Keys) EXPECT_EQ(Form->MenuItem(Name)->shortcut(), QKeySequence(Key)) << Name;
}

// Every item that carries a check mark, a rule's or its command's, is one a
// person finds in the menus and shows its tick: it is checkable, and those of
// a group stand in one exclusive group, so that the colour modes read as a
// choice; a popup's copy checks as its original, grouped in its own menu. No
// other item is checkable.
TEST_F(MainFormMenuCaptionsTest, EveryItemARuleTicksShowsItsTick) {
  const auto Form = Start();
  QHash<QString, QString> Listed; // name -> group
  for (const TCheckItem& C : CheckItems()) Listed.insert(QString::fromLatin1(C.Name), QString::fromLatin1(C.Group));

  // Without an image and with one: every rule gives its check marks.
  TMenuSnapshot Free, Image;
  Image.Image = true;
  QSet<QString> Ticked;
  for (const TMenuSnapshot& S : {Free, Image})
    for (const TMenuState& M :
         {EditionMenuState(S, {}), SelectionMenuState(S, {}, {}), ImageMenuState(S), ReglageMenuState(S),
          FiltreMenuState(S), AffichageMenuState(S), OutilsMenuState(S), AideMenuState(S), CalqueMenuState(S),
          PopCalqueState(S), CalqueOrdreState(S), PopFormMenuState(S), PopImgMenuState(S), PopSelMenuState(S, {}, {})})
      for (const auto& [Name, Checked] : M.Checked) Ticked.insert(Name);
  for (const char* Name : {"MenuModeIndex", "MenuModeRGB", "MenuModeRGBA", "MenuSelReperes", "MenuSelAnimer",
                           "MenuSelRatio", "PopSelRatio", "PopCalqueVisible", "MenuAfficherGrille"})
    EXPECT_TRUE(Ticked.contains(Name)) << Name;
  for (const QString& Name : Ticked) EXPECT_TRUE(Listed.contains(Name)) << Name.toStdString();

  // The menus as a person walks them.
  QHash<QString, const QAction*> Items;
  VisitMenus(*Form, [&Items](const QMenu* Menu, const QString&) {
    for (const QAction* A : Menu->actions())
      if (!A->isSeparator()) Items.insert(A->objectName(), A);
  });
  QHash<QString, const QActionGroup*> Groups;
  for (auto It = Listed.cbegin(); It != Listed.cend(); ++It) {
    const QAction* A = Items.value(It.key());
    ASSERT_NE(A, nullptr) << It.key().toStdString() << " stands in no menu";
    EXPECT_TRUE(A->isCheckable()) << It.key().toStdString();
    if (It.value().isEmpty()) {
      EXPECT_EQ(A->actionGroup(), nullptr) << It.key().toStdString();
      continue;
    }
    ASSERT_NE(A->actionGroup(), nullptr) << It.key().toStdString();
    EXPECT_TRUE(A->actionGroup()->isExclusive()) << It.key().toStdString();
    const QActionGroup*& Group = Groups[It.value()];
    if (!Group) Group = A->actionGroup();
    EXPECT_EQ(A->actionGroup(), Group) << It.key().toStdString() << " in the group " << It.value().toStdString();
  }
  ASSERT_TRUE(Groups.contains("MenuImageMode"));
  EXPECT_EQ(Groups.value("MenuImageMode")->actions().size(), 3);
  for (auto It = Items.cbegin(); It != Items.cend(); ++It) {
    const QString Original = It.key().section(u'_', 1);
    if (Listed.contains(It.key()) || !Listed.contains(Original)) {
      EXPECT_EQ(It.value()->isCheckable(), Listed.contains(It.key())) << It.key().toStdString();
      continue;
    }
    // A popup's copy.
    EXPECT_TRUE(It.value()->isCheckable()) << It.key().toStdString();
    if (Listed.value(Original).isEmpty()) {
      EXPECT_EQ(It.value()->actionGroup(), nullptr) << It.key().toStdString();
      continue;
    }
    ASSERT_NE(It.value()->actionGroup(), nullptr) << It.key().toStdString();
    EXPECT_NE(It.value()->actionGroup(), Items.value(Original)->actionGroup()) << It.key().toStdString();
  }
}

// Titles are the cleaned captions: the undo step and the Repeat and fade
// items of a direct filter, a dialog's title and its undo step, the artistic
// dialogs' "Contours" boxes and the icon dialog's colour box.
TEST_F(MainFormMenuCaptionsTest, TitlesFollowTheCaptions) {
  const auto Form = Start();
  TMyImageLayered Doc;
  Doc.AddBackground(40, 30, clWhite, "#0");
  FillRandom(Doc.Layers()[0].Bitmap(), 3);
  Form->NouvelleImage(&Doc, nullptr, QString(), srcNew, 16777216);
  ASSERT_TRUE(Form->UneImage());

  TriggerItem(*Form, Form->MenuItem("MenuFiltreSaturer"), "MenuFiltreSaturer");
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Raviver les couleurs");
  Form->RefreshMenuStates();
  EXPECT_EQ(Form->MenuItem("MenuEditionRepeter")->text(), "Répéter Raviver les couleurs");
  EXPECT_EQ(Form->MenuItem("MenuAttenuer")->text(), "Atténuer Raviver les couleurs...");

  TriggerItem(*Form, Form->MenuItem("MenuTexturePapier"), "MenuTexturePapier");
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Papier à grain") << "the trailing blank is trimmed";

  // An adjust dialog opened from its new place keeps its handler and takes
  // its title from the caption.
  TriggerItem(*Form, Form->MenuItem("MenuReglageInversionRVB"), "MenuReglageInversionRVB");
  auto* Swap = Form->findChild<TSwapRGBForm*>();
  ASSERT_NE(Swap, nullptr);
  ASSERT_TRUE(WaitUntil([Swap] { return Swap->isVisible(); }));
  EXPECT_EQ(Swap->windowTitle(), "Inversion RVB");
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->Caption, "Inversion RVB");
  Swap->close();
  ASSERT_TRUE(WaitUntil([Swap] { return !Swap->isVisible(); }));

  // The "Contours" boxes of "Aquarelle" and "Crayon noir" read as the Filter
  // menu's "Contours" submenu, not as its "Contours noirs" command.
  EXPECT_EQ(ContoursBoxCaption<TAquaForm>(*Form, "MenuFiltreAquarelle"), "Contours");
  EXPECT_EQ(ContoursBoxCaption<TBlackPencilForm>(*Form, "MenuFiltreCrayonNoir"), "Contours");

  // The icon dialog's colour box is captioned by Image > Mode > "Couleurs RVB".
  TriggerItem(*Form, Form->MenuItem("MenuExportIcone"), "MenuExportIcone");
  auto* Icon = Form->findChild<TIconForm*>();
  ASSERT_NE(Icon, nullptr);
  ASSERT_TRUE(WaitUntil([Icon] { return Icon->isVisible(); }));
  EXPECT_EQ(Icon->cb16M->text(), "Couleurs RVB");
  Icon->close();
  ASSERT_TRUE(WaitUntil([Icon] { return !Icon->isVisible(); }));
}

// A module that answers every key with "@" before its French text (or the
// key's name): each caption routine recaptions its rows wherever they stand,
// and the toolbar hints are built from the final captions and strings.
TEST_F(MainFormMenuCaptionsTest, ALanguageModuleRecaptionsEveryGroupAndTheHintsFollow) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(LUMA_LANG_MODULE_ALL), Path("All.plg")));
  struct TReset {
    ~TReset() { ResetTranslations(); }
  } Reset;
  TMainForm Form(State);
  ASSERT_TRUE(TranslationLoaded());
  const std::pair<const char*, const char*> Cases[] = {
      {"MenuReglageGris", "@GetTrMnuGrayscale..."}, // an adjust row under Filtre > Couleur
      {"MenuReglageTramage", "@GetTrMnuDithering"},
      {"MenuReglageLum", "@Luminosité..."}, // the words before the colon, through the dialog form
      {"MenuReglageTons", "@Tons sombres / @Tons clairs..."},
      {"MenuTexte", "@GetTrMnuText..."}, // a row captioned again by the image routine
      {"MenuEditionCollageAlpha", "@GetTrMnuPasteAsAlpha"},
      {"PopPathModif", "@GetTrMnuEdit"},
      {"MenuFiltre8bf", "8BF"},
      {"MenuRTouch", "R-Touch..."}, // no row of a routine names it
  };
  for (const auto& [Name, Caption] : Cases) EXPECT_EQ(Form.MenuItem(Name)->text(), QString::fromUtf8(Caption)) << Name;
  const auto Hint = [&Form](int Bar, const char* Name) {
    return Form.ToolBar(Bar)->findChild<QAction*>(Name)->toolTip();
  };
  EXPECT_EQ(Hint(1, "BtnNew"), "@Nouveau [" + QKeySequence("Ctrl+N").toString(QKeySequence::NativeText) + "]");
  EXPECT_EQ(Hint(3, "BtnLumMoins"), QString::fromUtf8("@Luminosité  (-)")) << "the blank before the colon stays";
  EXPECT_EQ(Hint(3, "BtnGris"), "@GetTrMnuGrayscale");
  EXPECT_EQ(Hint(2, "BtnZoomPlus"), "@GetTrMnuZoomIn [+]");
}
