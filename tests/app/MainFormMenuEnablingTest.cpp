// What the menus and the toolbars offer, seen as a person sees them: the
// menus opened from the menu bar with every layer hidden or a text layer
// current, and the toolbars while a modeless dialog is open.
#include "MainFormFixture.h"

#include "document/MyImageLayered.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/SelectionControl.h"
#include "extensions/ui/Impr.h"
#include "platform/Beep.h"
#include "support/WaitFor.h"
#include "ui/DlgMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <map>
#include <string>

namespace {

class MainFormMenuEnablingTest : public ActiveMainFormFixture {
protected:
  void SetUp() override {
    ActiveMainFormFixture::SetUp();
    Window = Form->NouvelleImage(nullptr, Bands(120, 90).get(), QString(), srcNew, 16777216);
    ASSERT_NE(Window, nullptr);
    Form->MajMenus();
  }
  void TearDown() override {
    for (QMenu* Menu : Form->findChildren<QMenu*>()) Menu->close();
    if (QWidget* D = Form->DialogueForm()) D->close();
    ActiveMainFormFixture::TearDown();
  }
  QMenu* OpenTopMenu(const char* Name) { return MainFormFixture::OpenTopMenu(*Form, Name); }
  // Opens the submenu of Item from its open menu, as a click does.
  QMenu* OpenSubMenu(QMenu* Menu, const char* Item) {
    QMenu* Sub = Form->MenuNamed(QString::fromLatin1(Item));
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Sub->menuAction()).center());
    EXPECT_TRUE(WaitUntil([Sub] { return Sub->isVisible(); })) << Item;
    return Sub;
  }
  // Clicks Item of an open menu; the menus close.
  static void ClickItem(QMenu* Menu, QAction* Item) {
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
    EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
  }
  static void CloseMenu(QMenu* Menu) {
    Menu->close();
    EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
  }
  // The named items of an open menu that a person sees, by enabled state.
  static std::map<std::string, bool> Shown(const QMenu* Menu) {
    std::map<std::string, bool> Items;
    for (const QAction* A : Menu->actions())
      if (!A->isSeparator() && A->isVisible()) Items[A->objectName().toStdString()] = A->isEnabled();
    return Items;
  }
  // The items of an open menu that carry a check mark, ticked or not.
  static std::map<std::string, bool> Ticks(const QMenu* Menu) {
    std::map<std::string, bool> Items;
    for (const QAction* A : Menu->actions())
      if (A->isCheckable() && A->isVisible()) Items[A->objectName().toStdString()] = A->isChecked();
    return Items;
  }
  // The buttons of the three main toolbars by enabled state, but those that
  // follow the undo list (a dialog records its step as it opens).
  std::map<std::string, bool> Buttons() const {
    std::map<std::string, bool> States;
    for (int Bar = 1; Bar <= 3; ++Bar)
      for (const QAction* B : Form->ToolBar(Bar)->actions())
        if (!B->objectName().isEmpty()) States[B->objectName().toStdString()] = B->isEnabled();
    for (const char* Name : {"BtnUndo", "BtnRedo", "BtnEnregistrer"}) States.erase(Name);
    return States;
  }
  TMyImageLayered& Img() { return Form->Image(); }

  TNewImgForm* Window = nullptr;
};

// With every layer hidden the Image menu keeps the mode, duplicate and size
// commands only, and File > "Imprimer..." waits for a visible layer: the
// toolbar's print button and the key are refused with a beep, and no print
// dialog shows.
TEST_F(MainFormMenuEnablingTest, EveryLayerHiddenLeavesTheImageSizeCommandsAndNoPrinting) {
  // The background through the layers popup's "Visible".
  Form->MenuItem("PopCalqueVisible")->trigger();
  ASSERT_FALSE(Img().Layers()[0].Visible);

  QMenu* Image = OpenTopMenu("MenuImage");
  std::map<std::string, bool> Expected;
  for (const auto& [Name, Enabled] : Shown(Image)) Expected[Name] = false;
  for (const char* Name : {"MenuImageMode", "MenuDupliquer", "MenuImageRedim", "MenuImageZone", "MenuImageAdapter"})
    Expected[Name] = true;
  EXPECT_EQ(Shown(Image), Expected);
  EXPECT_TRUE(Expected.contains("MenuImageDecaler"));
  CloseMenu(Image);

  QMenu* File = OpenTopMenu("MenuFichier");
  const std::map<std::string, bool> FileItems = {
      {"MenuFichierNouveau", true},         {"MenuFichierOuvrir", true},
      {"MenuFichierRetablir", false},       {"MenuFichierEnregistrer", true}, // hiding is a change
      {"MenuFichierEnregistrerSous", true}, {"MenuFichierEnregistrerDans", true},
      {"MenuFichierFermer", true},          {"MenuFichierFermerTout", true},
      {"MenuFichierImprimer", false},       {"MenuFichierInfos", true},
      {"MenuFichierQuiter", true},
  };
  const std::map<std::string, bool> FileShown = Shown(File);
  for (const auto& [Name, Enabled] : FileItems) {
    ASSERT_TRUE(FileShown.contains(Name)) << Name;
    EXPECT_EQ(FileShown.at(Name), Enabled) << Name;
  }
  CloseMenu(File);

  struct TPrintDialogWatch final : QObject {
    TPrintDialogWatch() { qApp->installEventFilter(this); }
    ~TPrintDialogWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
      if (auto* Dialog = qobject_cast<TImprForm*>(Watched); Dialog && Event->type() == QEvent::Show) {
        Shown = true;
        QTimer::singleShot(0, Dialog, [Dialog] { Dialog->reject(); });
      }
      return false;
    }
    bool Shown = false;
  } Print;
  TBeepCounter Beeps;
  QToolBar* Bar = Form->ToolBar(1);
  QAction* Button = Bar->findChild<QAction*>("BtnImprimer");
  ASSERT_TRUE(Button->isEnabled()) << "its own rule: an image and a printer";
  QTest::mouseClick(Bar->widgetForAction(Button), Qt::LeftButton);
  EXPECT_EQ(Beeps.Count(), 1);
  // The key goes where the window system sends it, to the focus widget.
  QWidget* Focus = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
  QTest::keyClick(Focus, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(Beeps.Count(), 2);
  EXPECT_FALSE(Print.Shown);

  // Shown again, the layer gives both menus back.
  Form->MenuItem("PopCalqueVisible")->trigger();
  ASSERT_TRUE(Img().Layers()[0].Visible);
  Image = OpenTopMenu("MenuImage");
  EXPECT_TRUE(Form->MenuItem("MenuImageDecaler")->isEnabled());
  EXPECT_TRUE(Form->MenuItem("MenuImageRecadrer")->isEnabled());
  CloseMenu(Image);
  File = OpenTopMenu("MenuFichier");
  EXPECT_TRUE(Form->MenuItem("MenuFichierImprimer")->isEnabled());
  CloseMenu(File);
}

// A text layer is resized from Calque itself ("Transformation" is for
// pixel layers); "Effet de bord" stands beside "Transparence".
TEST_F(MainFormMenuEnablingTest, ATextLayerIsResizedFromTheLayerMenu) {
  const int Index = Form->LayerNav()->AddLayerData(std::make_unique<TTestTextData>(), "#1");
  Img().Layers()[Index].Bitmap().SetSize(50, 20);
  Img().SetLayerIndex(Index);
  Form->LayerNav()->ResetLayerIndex();
  ASSERT_EQ(Img().CurrentLayer()->LayerType, ltData);

  QMenu* Calque = OpenTopMenu("MenuCalque");
  QAction* Resize = Form->MenuItem("MenuCalqueTransformEchelle");
  EXPECT_TRUE(Calque->actions().contains(Resize));
  EXPECT_TRUE(Calque->actions().contains(Form->MenuItem("MenuCalqueEffetBord")));
  const std::map<std::string, bool> Items = Shown(Calque);
  EXPECT_TRUE(Items.at("MenuCalqueTransformEchelle"));
  EXPECT_FALSE(Items.at("MenuCalqueTransform"));
  EXPECT_TRUE(Items.at("MenuCalqueTxtToCalque"));
  QTest::mouseClick(Calque, Qt::LeftButton, {}, Calque->actionGeometry(Resize).center());
  EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
  EXPECT_EQ(Form->VerticesMode, 1);
  Form->CancelLayerDistortion();
}

// The toolbars follow their own rules from the moment a modeless dialog
// opens: a key pressed in it, or a menu opened meanwhile, changes none of
// them; a click on a button is refused with a beep.
TEST_F(MainFormMenuEnablingTest, TheToolbarsKeepOneStateWhileAModelessDialogIsOpen) {
  const std::map<std::string, bool> Free = Buttons();
  ASSERT_TRUE(Free.at("BtnFlou"));

  QMenu* Reglage = OpenTopMenu("MenuReglage");
  QAction* Lum = Form->MenuItem("MenuReglageLum");
  QTest::mouseClick(Reglage, Qt::LeftButton, {}, Reglage->actionGeometry(Lum).center());
  ASSERT_TRUE(WaitUntil([this] { return Form->DialogueForm() && Form->DialogueForm()->isVisible(); }));
  auto* Dialog = qobject_cast<TMainDialogForm*>(Form->DialogueForm());
  ASSERT_NE(Dialog, nullptr);
  const std::map<std::string, bool> Open = Buttons();
  EXPECT_EQ(Open, Free);

  QWidget* Focus = QApplication::focusWidget() ? QApplication::focusWidget() : Dialog;
  QTest::keyClick(Focus, Qt::Key_A);
  QCoreApplication::processEvents();
  EXPECT_EQ(Buttons(), Open) << "after a key";
  QMenu* Filtre = OpenTopMenu("MenuFiltre");
  EXPECT_FALSE(Form->MenuItem("MenuFiltreFlou")->isEnabled()) << "the menus refuse while the dialog is open";
  CloseMenu(Filtre);
  EXPECT_EQ(Buttons(), Open) << "after a menu opened";

  TBeepCounter Beeps;
  Form->ToolBar(3)->findChild<QAction*>("BtnFlou")->trigger();
  // A button whose menu item checks keeps the check it had.
  QAction* Explore = Form->MenuItem("MenuExplore");
  ASSERT_FALSE(Explore->isEnabled());
  const bool Shown = Explore->isChecked();
  Form->ToolBar(1)->findChild<QAction*>("BtnExplore")->trigger();
  EXPECT_EQ(Explore->isChecked(), Shown);
  EXPECT_EQ(Beeps.Count(), 2);
  EXPECT_EQ(Form->ListeUndo().Count(), 1) << "only the dialog's own step";

  Dialog->CancelButton->click();
  ASSERT_TRUE(WaitUntil([Dialog] { return !Dialog->isVisible(); }));
  EXPECT_EQ(Buttons(), Free);
  EXPECT_TRUE(Form->MenuItem("MenuFiltreFlou")->isEnabled());
}

// The check marks as a person sees them in the menus opened from the menu
// bar: Image > "Mode" ticks the picture's colour mode, one item of three, a
// picture of 256 colours "Couleurs indexées..."; the
// selection's options tick as the selection shows its frame, animates and
// keeps its proportions, and a click turns the option and its tick.
TEST_F(MainFormMenuEnablingTest, TheMenusTickTheColourModeAndTheSelectionsOptions) {
  const auto Modes = [this] {
    QMenu* Image = OpenTopMenu("MenuImage");
    QMenu* Mode = OpenSubMenu(Image, "MenuImageMode");
    std::map<std::string, bool> Ticked = Ticks(Mode);
    Mode->close();
    CloseMenu(Image);
    return Ticked;
  };
  using TTicks = std::map<std::string, bool>;
  EXPECT_EQ(Modes(), (TTicks{{"MenuModeIndex", false}, {"MenuModeRGB", true}, {"MenuModeRGBA", false}}));
  // The background hidden: RVBA.
  Form->MenuItem("PopCalqueVisible")->trigger();
  ASSERT_FALSE(Img().Layers()[0].Visible);
  EXPECT_EQ(Modes(), (TTicks{{"MenuModeIndex", false}, {"MenuModeRGB", false}, {"MenuModeRGBA", true}}));
  Form->MenuItem("PopCalqueVisible")->trigger();

  // A picture of 256 colours.
  ASSERT_NE(Form->NouvelleImage(nullptr, Bands(40, 30).get(), QString(), srcNew, 256), nullptr);
  ASSERT_FALSE(Form->Mode16M());
  EXPECT_EQ(Modes(), (TTicks{{"MenuModeIndex", true}, {"MenuModeRGB", false}, {"MenuModeRGBA", false}}));

  // The selection's options, each clicked in turn.
  TSelectionControl& Sel = *Form->Sel();
  const std::pair<const char*, std::function<bool()>> Options[] = {
      {"MenuSelReperes", [&Sel] { return Sel.ShowBounds(); }},
      {"MenuSelAnimer", [&Sel] { return Sel.Animated(); }},
      {"MenuSelRatio", [&Sel] { return Sel.AspectRatio; }},
  };
  for (const auto& [Name, State] : Options) {
    SCOPED_TRACE(Name);
    const bool InOptions = std::string(Name) != "MenuSelReperes";
    for (int Click = 0; Click < 2; ++Click) {
      const bool Was = State();
      QMenu* Selection = OpenTopMenu("MenuSelection");
      QMenu* Menu = InOptions ? OpenSubMenu(Selection, "MenuSelOptions") : Selection;
      const TTicks Shown = Ticks(Menu);
      ASSERT_TRUE(Shown.contains(Name));
      EXPECT_EQ(Shown.at(Name), Was);
      ClickItem(Menu, Form->MenuItem(Name));
      EXPECT_EQ(State(), !Was);
    }
  }
  // The selection's popup ticks the proportions as its menu does.
  QMenu* Popup = Form->MenuNamed("PopSel");
  for (const bool Keep : {true, false}) {
    Sel.AspectRatio = Keep;
    Popup->popup(Form->mapToGlobal(QPoint(200, 200)));
    ASSERT_TRUE(WaitUntil([Popup] { return Popup->isVisible(); }));
    EXPECT_EQ(Ticks(Popup), (TTicks{{"PopSelRatio", Keep}}));
    CloseMenu(Popup);
  }
}

} // namespace
