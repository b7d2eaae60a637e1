#include "app/ui/MainForm.h"

#include "document/ui/SelectionControl.h"
#include "i18n/LibLang.h"
#include "platform/IniFile.h"
#include "support/CutCaptions.h"
#include "support/MenuTestSupport.h"
#include "support/TranslationReset.h"
#include "support/WaitFor.h"
#include "tools/ui/Outils.h"
#include "ui/DlgColors.h"
#include "ui/MyUpDown.h"
#include "ui/SimplePanel.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/UtilsDPI.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class MainFormPaletteTest : public ::testing::Test {
protected:
  void SetUp() override {
    State.ProgramDir = Dir.path() + "/";
    State.MainIniFile = Dir.path() + "/Lumaretique.ini";
  }
  // The frame shown until its palette exists.
  TOutilsForm* ShowFrame(TMainForm& Form) {
    Form.resize(900, 700);
    Form.show();
    EXPECT_TRUE(WaitUntil([&Form] { return Form.Palette() && Form.Palette()->isVisible(); }));
    return Form.Palette();
  }
  QTemporaryDir Dir;
  TStartupState State;
};

TEST_F(MainFormPaletteTest, PaletteDocksRightThenLeftAndTheImageAreaMakesRoom) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  const QWidget* Client = Form.centralWidget();
  ASSERT_EQ(Palette->GetAlignment(), 2) << "docked right by default";
  EXPECT_FALSE(Palette->isWindow());
  EXPECT_EQ(Palette->geometry().right(), Client->width() - 1);
  EXPECT_LE(Form.MdiArea()->geometry().right(), Palette->x() - 1);
  EXPECT_EQ(Palette->width(), Palette->WidthNeeded(Palette->height()));

  Palette->SetAlignment(1);
  EXPECT_TRUE(WaitUntil([Palette] { return Palette->isVisible(); }));
  EXPECT_EQ(Palette->x(), 0);
  EXPECT_GE(Form.MdiArea()->x(), Palette->width());

  Palette->SetAlignment(0);
  EXPECT_TRUE(Palette->isWindow());
  EXPECT_EQ(Form.MdiArea()->x(), 0);
}

// A first window's frame, title bar included, lies inside the screen's work
// area; a floating palette sits at the right of the image area below the
// toolbars, never over the zoom buttons.
TEST_F(MainFormPaletteTest, TheFirstWindowAndAFloatingPaletteAreFullyInView) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  const QRect Area = Form.screen()->availableGeometry();
  EXPECT_EQ(Form.frameGeometry().topLeft(), Area.topLeft() + QPoint(10, 10));

  Palette->SetAlignment(0);
  ASSERT_TRUE(WaitUntil([Palette] { return Palette->isVisible(); }));
  const QRect Placed = Palette->frameGeometry();
  const QWidget* Tools = Form.PnlOutils();
  EXPECT_GE(Placed.top(), Tools->mapToGlobal(QPoint(0, Tools->height())).y());
  const QToolBar* Zoom = Form.ToolBar(2);
  EXPECT_FALSE(Placed.intersects(QRect(Zoom->mapToGlobal(QPoint(0, 0)), Zoom->size())));
  const QWidget* Client = Form.centralWidget();
  EXPECT_LT(Placed.right(), Client->mapToGlobal(QPoint(Client->width(), 0)).x());
}

// A window manager frames and places the main window after the palette's
// first show: the client area, toolbars with it, moves down by a title bar.
// A floating palette where it was placed follows, so that it never covers
// the toolbars; one that the user moved, or that a stored position placed,
// stays where it is, and so does every palette once the user acted.
TEST_F(MainFormPaletteTest, AFloatingPaletteStaysBelowToolbarsThatMoveAtStartUp) {
  TIniFile(State.MainIniFile).WriteString("Tools", "ToolsAlignment", "0");
  struct TCase {
    const char* Label;
    QPoint Stored; // the palette's stored position, if any
    std::function<void(TMainForm&, TOutilsForm&)> Before;
    bool Follows;
  };
  const TCase Cases[] = {
      {"placed", {}, [](TMainForm&, TOutilsForm&) {}, true},
      {"stored position", {120, 100}, [](TMainForm&, TOutilsForm&) {}, false},
      {"moved by the user", {}, [](TMainForm&, TOutilsForm& P) { P.move(P.pos() - QPoint(200, 0)); }, false},
      {"after a key", {}, [](TMainForm& F, TOutilsForm&) { QTest::keyClick(&F, Qt::Key_Shift); }, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Label);
    QFile::remove(Dir.filePath("LumaretiqueDialogs.ini"));
    if (!C.Stored.isNull()) {
      TIniFile Dialogs(Dir.filePath("LumaretiqueDialogs.ini"));
      Dialogs.WriteString("OutilsForm", "$Left", QString::number(C.Stored.x()));
      Dialogs.WriteString("OutilsForm", "$Top", QString::number(C.Stored.y()));
    }
    TMainForm Form(State);
    // Inside the screen, which would otherwise push the palette back in.
    Form.resize(Form.screen()->availableGeometry().width() - 60, 500);
    Form.show();
    ASSERT_TRUE(WaitUntil([&Form] { return Form.Palette() && Form.Palette()->isVisible(); }));
    TOutilsForm* Palette = Form.Palette();
    ASSERT_EQ(Palette->GetAlignment(), 0);
    if (!C.Stored.isNull()) {
      EXPECT_EQ(Palette->pos(), C.Stored);
    }
    C.Before(Form, *Palette);
    const QPoint Before = Palette->pos();

    const QWidget* Tools = Form.PnlOutils();
    const auto ToolsRect = [Tools] { return QRect(Tools->mapToGlobal(QPoint(0, 0)), Tools->size()); };
    const int TitleBar = 24;
    const QRect Expected = ToolsRect().translated(0, TitleBar);
    Form.move(Form.pos() + QPoint(0, TitleBar));
    ASSERT_TRUE(WaitUntil([&] { return ToolsRect() == Expected; }));
    // The palette answers once the move has been handled.
    QCoreApplication::sendPostedEvents();
    const QRect Placed = Palette->frameGeometry();
    if (C.Follows) {
      EXPECT_GT(Placed.top(), ToolsRect().bottom());
      EXPECT_FALSE(Placed.intersects(ToolsRect()));
      EXPECT_LE(Placed.right(), ToolsRect().right());
    } else {
      EXPECT_EQ(Palette->pos(), Before);
    }
  }
}

TEST_F(MainFormPaletteTest, ToolButtonsAndKeysSelectTools) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  // Without an image only the selection tool is enabled.
  EXPECT_FALSE(Palette->ToolButton(6)->isEnabled());
  Form.ToolHooks()->SetTool(1);
  EXPECT_EQ(Palette->Tool(), 0);
  TBitmap Bitmap(120, 80);
  ASSERT_NE(Form.NouvelleImage(nullptr, &Bitmap, QString(), srcNew, 16777216), nullptr);
  // The menus' update enables the painting tools.
  Form.MajMenus();
  EXPECT_TRUE(Palette->ToolButton(6)->isEnabled());
  QTest::mouseClick(Palette->ToolButton(6), Qt::LeftButton);
  EXPECT_EQ(Palette->Tool(), 6);
  Form.ToolHooks()->SetTool(3);
  EXPECT_EQ(Palette->Tool(), 3);
  EXPECT_FALSE(Form.ToolHooks()->IsSelectionTool());
}

// Whether resting the pointer on a widget reaches it for a hint: the
// widget's own filter runs after the application's.
class TTipProbe : public QObject {
public:
  bool Reached(QWidget* Target) {
    Seen = false;
    Target->installEventFilter(this);
    QHelpEvent Event(QEvent::ToolTip, QPoint(2, 2), Target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(Target, &Event);
    Target->removeEventFilter(this);
    return Seen;
  }

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::ToolTip) Seen = true;
    return true;
  }

private:
  bool Seen = false;
};

TEST_F(MainFormPaletteTest, ASelectionDragSilencesThePaletteUntilItEnds) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  TBitmap Bitmap(120, 80);
  ASSERT_NE(Form.NouvelleImage(nullptr, &Bitmap, QString(), srcNew, 16777216), nullptr);
  QToolButton* Button = Palette->ToolButton(0);
  TTipProbe Probe;
  EXPECT_TRUE(Probe.Reached(Button));

  Form.ImageSelecting(TRect{10, 10, 40, 30}, soStart);
  EXPECT_FALSE(Probe.Reached(Button));
  EXPECT_FALSE(Probe.Reached(Form.ToolBar(1)));
  EXPECT_FALSE(Palette->isEnabled());

  Form.ImageSelecting(TRect{10, 10, 40, 30}, soEnd);
  EXPECT_TRUE(Probe.Reached(Button));
  EXPECT_TRUE(Probe.Reached(Form.ToolBar(1)));
  EXPECT_TRUE(Palette->isEnabled());
}

TEST_F(MainFormPaletteTest, ShapeButtonsAreHintedWithTheCleanedMenuCaptions) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  EXPECT_EQ(Palette->findChild<QToolButton*>("TB1")->toolTip(), "Ellipse [B]");
  EXPECT_EQ(Palette->findChild<QToolButton*>("TB7")->toolTip(), "Charger une forme");
  EXPECT_EQ(Palette->findChild<QToolButton*>("TBBrushOpen")->toolTip(), "Ouvrir");
}

// The brush page shows each brush as a picture of its shape: the computed
// brushes and the glyph brushes all differ, none is a bare number.
TEST_F(MainFormPaletteTest, BrushButtonsShowTheirBrushPictures) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  QTest::mouseClick(Palette->findChild<QToolButton*>("BtnPinceau1"), Qt::LeftButton);
  QSet<QByteArray> Pictures;
  for (int I = 1; I <= 15; ++I) {
    const QToolButton* B = Palette->findChild<QToolButton*>(QStringLiteral("ToolButton%1").arg(I));
    ASSERT_NE(B, nullptr);
    EXPECT_TRUE(B->text().isEmpty()) << I;
    const QImage Picture = B->icon().pixmap(B->iconSize()).toImage();
    ASSERT_FALSE(Picture.isNull()) << I;
    int Dark = 0;
    for (int Y = 0; Y < Picture.height(); ++Y)
      for (int X = 0; X < Picture.width(); ++X) Dark += qGray(Picture.pixel(X, Y)) < 128;
    EXPECT_GT(Dark, 0) << I;
    const QByteArray Bits(reinterpret_cast<const char*>(Picture.constBits()), Picture.sizeInBytes());
    EXPECT_FALSE(Pictures.contains(Bits)) << I;
    Pictures.insert(Bits);
  }
  EXPECT_EQ(Pictures.size(), 15);
}

// A preset chosen in a spin edit's menu gives the keys back to the image.
TEST_F(MainFormPaletteTest, ChoosingAPresetEndsTheEditing) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  TBitmap Bitmap(200, 100);
  ASSERT_NE(Form.NouvelleImage(nullptr, &Bitmap, QString(), srcNew, 16777216), nullptr);
  Form.MajMenus();
  Palette->SetTool(3);
  auto* Width = Palette->Control<TSpinEdit2>("SELineWidth");
  ASSERT_TRUE(Width->isVisible());
  Width->setFocus();
  ASSERT_TRUE(WaitUntil([Width] { return Width->hasFocus(); }));
  ASSERT_EQ(Palette->FindEditingControl(false), Width);
  WhenMenuOpens([](QMenu* M) { PickMenuItem(M, QStringLiteral("50")); });
  TPrevNextButton* Drop = Width->DropButton();
  QTest::mouseClick(Drop->UpDown(), Qt::LeftButton, {},
                    Drop->UpDown()->mapFrom(Drop, QPoint(Drop->width() / 2, Drop->height() / 2)));
  EXPECT_EQ(Width->Value(), 50);
  // The frame active again (the offscreen platform leaves that to us): the
  // keys go where the palette sent them.
  Form.activateWindow();
  ASSERT_TRUE(WaitUntil([&Form] { return QApplication::activeWindow() == &Form; }));
  EXPECT_EQ(Width->Value(), 50);
  EXPECT_EQ(Palette->FindEditingControl(false), nullptr) << "the edit kept the keys";
}

TEST_F(MainFormPaletteTest, SelectionPageWithoutAVisibleSelection) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  TBitmap Bitmap(200, 100);
  TNewImgForm* Window = Form.NouvelleImage(nullptr, &Bitmap, QString(), srcNew, 16777216);
  ASSERT_NE(Window, nullptr);
  Form.MajMenus();
  Form.MasquerSelection();
  // Inverting marks the next selection; centring shows the default one.
  QTest::mouseClick(Palette->Control<QToolButton>("TB12"), Qt::LeftButton);
  EXPECT_TRUE(Form.Sel()->Invert());
  EXPECT_FALSE(Form.Sel()->Visible());
  QTest::mouseClick(Palette->Control<QToolButton>("TB13"), Qt::LeftButton);
  EXPECT_TRUE(Form.Sel()->Visible());
  EXPECT_EQ(Form.Sel()->BmpSelRect(), Form.SelectionDefaut());
  // A ratio button shows a new selection of its ratio, as large as the
  // image allows and centred in it.
  const std::pair<const char*, TRect> Ratios[] = {
      {"TB8", {50, 0, 150, 100}}, {"TB11", {33, 0, 166, 100}}, {"TB9", {25, 0, 175, 100}}};
  for (const auto& [Button, Expected] : Ratios) {
    Form.MasquerSelection();
    QTest::mouseClick(Palette->Control<QToolButton>(Button), Qt::LeftButton);
    EXPECT_TRUE(Form.Sel()->Visible()) << Button;
    EXPECT_EQ(Form.Sel()->Shape(), ssRect) << Button;
    EXPECT_EQ(Form.Sel()->BmpSelRect(), Expected) << Button;
  }
}

// A language module in the program folder that answers every key with "@"
// before its French text (or before the key's name where the French text is
// empty): every text of the palette's pages comes from it.
TEST_F(MainFormPaletteTest, ALanguageModuleCaptionsEveryTextOfThePalette) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(LUMA_LANG_MODULE_ALL), Dir.filePath("All.plg")));
  struct TReset {
    ~TReset() { ResetTranslations(); }
  } Reset;
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  ASSERT_TRUE(TranslationLoaded());
  // Pictures, and a word no key holds.
  const QStringList Untranslated = {"CBFleche1", "CBFleche2", "RBRadial"};
  const auto Check = [&Untranslated](const QWidget* Control, const QString& Text) {
    if (Untranslated.contains(Control->objectName())) return;
    EXPECT_TRUE(Text.isEmpty() || Text.startsWith(u'@')) << Control->objectName().toStdString() << ": "
                                                          << Text.toStdString();
  };
  for (const QLabel* Label : Palette->findChildren<QLabel*>()) Check(Label, Label->text());
  for (const QCheckBox* Box : Palette->findChildren<QCheckBox*>()) Check(Box, Box->text());
  for (const QRadioButton* Radio : Palette->findChildren<QRadioButton*>()) Check(Radio, Radio->text());
  for (const char* Name : {"PopDessin", "PopArt", "PopRetouche", "PopLayerMode"}) {
    const QMenu* Menu = Palette->Control<QMenu>(Name);
    ASSERT_NE(Menu, nullptr) << Name;
    for (const QAction* Item : Menu->actions()) {
      if (Item->isSeparator()) continue;
      EXPECT_TRUE(QString(Item->text()).remove(QRegularExpression("^\\([-+]\\) ")).startsWith(u'@'))
          << Name << ": " << Item->text().toStdString();
    }
  }

  // Which key captions what, cleaned of " :", with the pressure's unit.
  const std::pair<const char*, const char*> Captions[] = {
      {"Label19", "@GetTrLblPressure (%)"}, {"LblTBGoutte", "@GetTrLblPressure"}, {"Label15", "@Opacité"},
      {"LblSERArt", "@GetTrLblRadius"},     {"RBDeform4", "@GetTrMnuSelContract"}, {"LblR", "@R = 0"},
      {"CBVisible", "@GetTrLblVisible"},    {"RBScrollSacade", "@GetTrLblFast"}};
  for (const auto& [Name, Caption] : Captions) {
    const QWidget* Control = Palette->Control<QWidget>(Name);
    ASSERT_NE(Control, nullptr) << Name;
    const auto* Label = qobject_cast<const QLabel*>(Control);
    const auto* Button = qobject_cast<const QAbstractButton*>(Control);
    EXPECT_EQ(Label ? Label->text() : Button->text(), Caption) << Name;
  }
  EXPECT_EQ(Palette->Control<QMenu>("PopRetouche")->actions().first()->text(), "(-) @GetTrLblGamma");
  EXPECT_EQ(Palette->Control<TSpecialEdit>("EdiArtMode")->Text(), "@GetTrMnuPointillize");
  // The retouch dialog lists the blend modes from the same menu.
  QString Caption;
  int Tag = -1;
  Palette->LayerModeMenuItem(3, Caption, Tag);
  EXPECT_EQ(Caption, "@GetTrLblMergeMultiply");
  EXPECT_EQ(Tag, 6);
}

TEST_F(MainFormPaletteTest, PlaceAndVisibilityOfThePaletteSurviveARestart) {
  {
    TMainForm Form(State);
    TOutilsForm* Palette = ShowFrame(Form);
    ASSERT_NE(Palette, nullptr);
    Palette->SetAlignment(1);
  }
  {
    TMainForm Form(State);
    TOutilsForm* Palette = ShowFrame(Form);
    ASSERT_NE(Palette, nullptr);
    EXPECT_EQ(Palette->GetAlignment(), 1);
    // View > Tool palette hides it, and it stays hidden at the next start.
    Form.MenuItem(QStringLiteral("MenuAffichageOutils"))->trigger();
    EXPECT_FALSE(Palette->isVisible());
    EXPECT_EQ(Form.MdiArea()->x(), 0);
  }
  TMainForm Form(State);
  Form.show();
  ASSERT_TRUE(WaitUntil([&Form] { return Form.Palette() != nullptr; }));
  EXPECT_FALSE(Form.Palette()->isVisible());
  EXPECT_FALSE(Form.MenuItem(QStringLiteral("MenuAffichageOutils"))->isChecked());
}

} // namespace

// The palette draws its buttons itself: the tools raised on a white face in
// a dark frame when chosen, flat in the window's colour otherwise; the
// selection shapes and the brushes framed, the chosen brush in the accent
// colour.
TEST_F(MainFormPaletteTest, ToolButtonsAreDrawnInThePalettesOwnLooks) {
  TMainForm Form(State);
  TOutilsForm* Palette = ShowFrame(Form);
  ASSERT_NE(Palette, nullptr);
  TBitmap Bitmap(120, 80);
  ASSERT_NE(Form.NouvelleImage(nullptr, &Bitmap, QString(), srcNew, 16777216), nullptr);
  Form.MajMenus();
  const auto Color = [Palette](const char* Name, int X, int Y) {
    const QImage Shot = Palette->findChild<QToolButton*>(QString::fromLatin1(Name))->grab().toImage();
    const QRgb P = Shot.pixel(X < 0 ? Shot.width() + X : X, Y < 0 ? Shot.height() + Y : Y);
    return RGB(qRed(P), qGreen(P), qBlue(P));
  };
  const QColor Window = Palette->palette().color(QPalette::Window);
  const TColor WindowColor = RGB(Window.red(), Window.green(), Window.blue());
  EXPECT_EQ(Color("BtnSel", 0, 0), TColor(0x474747));
  EXPECT_EQ(Color("BtnSel", 3, 3), clWhite);
  EXPECT_EQ(Color("BtnLayer", 0, 0), WindowColor);
  EXPECT_EQ(Color("BtnLayer", -1, -1), WindowColor);
  EXPECT_EQ(Color("TB0", 1, 1), ColorToRGB(clDlgBorder));
  EXPECT_EQ(Color("TB0", 3, 3), clWhite);

  QTest::mouseClick(Palette->ToolButton(6), Qt::LeftButton);
  ASSERT_TRUE(Palette->findChild<QToolButton*>(QStringLiteral("ToolButton1"))->isChecked());
  EXPECT_EQ(Color("ToolButton1", 1, 1), ColorToRGB(clDlgBorder));
  EXPECT_EQ(Color("ToolButton1", 2, 2), ColorToRGB(clDlgAccent));
  EXPECT_EQ(Color("ToolButton2", 2, 2), clWhite);
  EXPECT_EQ(Color("BtnPinceau1", 0, 0), TColor(0x474747));
  EXPECT_EQ(Color("BtnSel", 0, 0), WindowColor);
}

// Every option page of the palette, opened by its tool button (and the
// eraser's second page, the magic eraser's options), shows its captions
// whole, at the default resolution and at one and a half times it.
TEST_F(MainFormPaletteTest, CaptionsOfEveryPageFitAtOneAndOneAndAHalfScale) {
  for (const int Dpi : {96, 144}) {
    SetScreenPixelsPerInch(Dpi);
    {
      TMainForm Form(State);
      TOutilsForm* Palette = ShowFrame(Form);
      ASSERT_NE(Palette, nullptr);
      TBitmap Bitmap(120, 80);
      ASSERT_NE(Form.NouvelleImage(nullptr, &Bitmap, QString(), srcNew, 16777216), nullptr);
      Form.MajMenus();
      const auto Expect = [&](const QString& Where) {
        const QStringList Cut = CutCaptions(Palette);
        EXPECT_TRUE(Cut.isEmpty()) << Dpi << " dpi, " << Where.toStdString() << ":\n"
                                   << Cut.join(QLatin1Char('\n')).toStdString();
      };
      for (TToolId Id = 0; Id < ToolCount; ++Id) {
        QToolButton* Button = Palette->ToolButton(Id);
        if (!Button->isEnabled()) continue;
        QTest::mouseClick(Button, Qt::LeftButton);
        Expect(Button->objectName());
      }
      QTest::mouseClick(Palette->ToolButton(12), Qt::LeftButton);
      QTest::mouseClick(Palette->findChild<QToolButton*>(QStringLiteral("BtnGommePlus")), Qt::LeftButton);
      Expect(QStringLiteral("eraser with the brush list"));
      QTest::mouseClick(Palette->ToolButton(14), Qt::LeftButton);
      Palette->findChild<TSpecialEdit*>(QStringLiteral("EdiRetouche"))->SetItemIndex(7);
      Expect(QStringLiteral("magic eraser"));

      // The blend mode: its caption is "Mode", and a choice shortened to
      // fit shows whole in its hint.
      QTest::mouseClick(Palette->ToolButton(13), Qt::LeftButton);
      EXPECT_EQ(Palette->findChild<QLabel*>(QStringLiteral("Label20"))->text(), "Mode");
      auto* Mode = Palette->findChild<TSpecialEdit*>(QStringLiteral("EdiLayerMode"));
      for (const int Code : {19, 0}) {
        Mode->SetItemIndex(Code);
        EXPECT_EQ(Mode->toolTip(), Mode->DisplayedText() == Mode->Text() ? QString() : Mode->Text()) << Code;
      }
    }
    SetScreenPixelsPerInch(96);
  }
}
