#include "app/ui/MainForm.h"
#include "app/MainMenuTable.h"
#include "app/ui/MainStatusBar.h"
#include "platform/IniFile.h"
#include "raster/ColorUtils.h"
#include "raster/FilterEvent.h"
#include "support/FakeClock.h"
#include "support/QtWarnings.h"
#include "support/WaitFor.h"
#include "ui/ColorEdit.h"
#include "ui/ColorPicker.h"
#include "ui/DlgColors.h"
#include "ui/ToolbarImages.h"
#include "ui/UtilsDPI.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QShortcutEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class MainFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    State.ProgramDir = Dir.path() + "/";
    State.MainIniFile = Dir.path() + "/Lumaretique.ini";
  }
  QTemporaryDir Dir;
  TStartupState State;
};

// A palette whose edit field holds a value being typed.
class TEditingPalette : public TToolHooks {
public:
  bool Editing = true;
  bool PaletteActive() const override { return false; }
  bool IsEditing() const override { return Editing; }
  QRect EditingRect() const override { return {}; }
  bool ValidateEditControls() override { return false; }
  bool IsSelectionTool() const override { return false; }
  bool SelectionDrawing() const override { return false; }
  void PauseSelection(bool) override {}
  void SetTool(int) override {}
};

// Counts the paint events a widget receives.
class TPaintCount : public QObject {
public:
  explicit TPaintCount(QWidget* Widget) { Widget->installEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// A widget that runs OnPaint in the middle of its paint, its painter open.
class TPaintProbe : public QWidget {
public:
  using QWidget::QWidget;
  std::function<void()> OnPaint;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    P.fillRect(rect(), Qt::white);
    if (OnPaint) OnPaint();
    P.fillRect(rect().adjusted(4, 4, -4, -4), Qt::black);
  }
};

QColor Rgb(TColor C) {
  const TColor R = ColorToRGB(C);
  return QColor(GetRValue(R), GetGValue(R), GetBValue(R));
}

} // namespace

TEST_F(MainFormTest, MenusHoldEveryTableItemInFrench) {
  TMainForm Form(State);
  QStringList Tops;
  for (QAction* Top : Form.menuBar()->actions()) Tops << Top->text();
  EXPECT_EQ(Tops, QStringList({"Fichier", "Edition", "Image", "Calque", QString::fromUtf8("Sélection"),
                               QString::fromUtf8("Réglage"), "Filtre", "Affichage", "Outils",
                               QString::fromUtf8("Fenêtre"), "?"}));
  for (const TMenuEntry& E : MainMenuEntries()) {
    QAction* Item = Form.MenuItem(QString::fromLatin1(E.Name));
    ASSERT_NE(Item, nullptr) << E.Name;
    // A separator carries no caption, which a style would draw as "-".
    EXPECT_EQ(Item->text(), Item->isSeparator() ? QString() : QString::fromUtf16(E.Caption)) << E.Name;
  }
  // Items stand where the table puts them.
  EXPECT_TRUE(Form.MenuNamed("MenuAttenuation")->actions().contains(Form.MenuItem("MenuFiltreFlou")));
  EXPECT_TRUE(Form.MenuNamed("PopForm")->actions().contains(Form.MenuItem("PopFormOuvrir")));
  EXPECT_EQ(Form.MenuItem("MenuFichierOuvrir")->shortcut(), QKeySequence("Ctrl+O"));
  // Popups made of clones, and the zoom list.
  EXPECT_EQ(Form.MenuNamed("PopSelForme")->actions().size(), Form.MenuNamed("MenuSelForme")->actions().size());
  EXPECT_EQ(Form.MenuNamed("PopSelTransform")->actions().size(), 5 + 1 + 2);
  // "<Auto>", a separator, the presets with separators around real size
  const QList<QAction*> Zoom = Form.MenuNamed("PopZoom")->actions();
  ASSERT_EQ(Zoom.size(), 1 + 1 + 15 + 2);
  EXPECT_TRUE(Zoom[8]->isSeparator() && Zoom[10]->isSeparator());
  EXPECT_EQ(Zoom[9]->text(), "100%   (1:1)");
  EXPECT_EQ(Zoom[2]->text(), "10%   (1:10)");
  EXPECT_EQ(Form.MenuNamed("PopImg")->actions().last()->text(), "Refaire");
}

TEST_F(MainFormTest, CommandsNotBuiltYetAreDisabledWithTheirButtons) {
  TMainForm Form(State);
  EXPECT_FALSE(Form.MenuItem("MenuFiltreAdoucir")->isEnabled());
  EXPECT_FALSE(Form.ToolBar(3)->findChild<QAction*>("BtnAdoucir")->isEnabled());
  EXPECT_TRUE(Form.MenuItem("MenuFichierQuiter")->isEnabled());
  EXPECT_TRUE(Form.MenuItem("MenuFenetreCascade")->isEnabled());
  // Hints come from the menu captions, with the short-cut in brackets.
  EXPECT_EQ(Form.ToolBar(1)->findChild<QAction*>("BtnNew")->toolTip(),
            "Nouveau [" + QKeySequence("Ctrl+N").toString(QKeySequence::NativeText) + "]");
  EXPECT_EQ(Form.ToolBar(2)->findChild<QAction*>("BtnZoomPlus")->toolTip(), "Zoom avant [+]");
  EXPECT_EQ(Form.ToolBar(3)->findChild<QAction*>("BtnLumMoins")->toolTip(), QString::fromUtf8("Luminosité  (-)"));
}

TEST_F(MainFormTest, MenuShortCutsWaitWhileADialogIsOpen) {
  TMainForm Form(State);
  QAction* Cascade = Form.MenuItem("MenuFenetreCascade");
  int Triggered = 0;
  QObject::connect(Cascade, &QAction::triggered, [&Triggered] { ++Triggered; });
  QShortcutEvent Key(QKeySequence("Ctrl+F5"), 0);
  QWidget Dialog;
  Form.SetDialogueForm(&Dialog);
  EXPECT_FALSE(Form.CheckActionKey());
  QCoreApplication::sendEvent(Cascade, &Key);
  EXPECT_EQ(Triggered, 0);
  Form.SetDialogueForm(nullptr);
  Form.DialogueEnCours = 1;
  QCoreApplication::sendEvent(Cascade, &Key);
  EXPECT_EQ(Triggered, 0);
  Form.DialogueEnCours = 0;
  QCoreApplication::sendEvent(Cascade, &Key);
  EXPECT_EQ(Triggered, 1);
  // A value being typed into a palette field keeps the key: commands may
  // run, the menus take no short-cut.
  TEditingPalette Palette;
  Form.SetToolHooks(&Palette);
  EXPECT_TRUE(Form.CheckActionKey());
  EXPECT_FALSE(Form.IsShortCut());
  QCoreApplication::sendEvent(Cascade, &Key);
  EXPECT_EQ(Triggered, 1);
  Palette.Editing = false;
  EXPECT_TRUE(Form.IsShortCut());
  QCoreApplication::sendEvent(Cascade, &Key);
  EXPECT_EQ(Triggered, 2);
  Form.SetToolHooks(nullptr);
}

TEST_F(MainFormTest, ProgressShowsTheActionAndFillsPanelZero) {
  TMainForm Form(State);
  Form.resize(900, 600);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  TMainStatusBar* Bar = Form.StatusBar();
  Form.SetStatusText("&flou");
  EXPECT_EQ(Bar->PanelText(0), "Flou...");
  Form.ProgressCallback(ProgressStageBegin, 100, 0);
  // Each report is handed to the window system at once (one that queues its
  // requests sends them when the dispatcher says it woke): the command goes
  // on without running the event loop.
  int Sent = 0;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &Form, [&] { ++Sent; });
  Form.ProgressCallback(ProgressStageReport, 40, 0);
  EXPECT_EQ(Bar->PanelText(0), "Flou : 40%");
  EXPECT_GE(Sent, 1);

  const QImage Shot = Bar->grab().toImage();
  const int PanelWidth = Bar->PanelWidth(0);
  const int FillEnd = 40 * PanelWidth / 100;
  const QColor Panel = Rgb(clDlgPanelLight);
  const QColor Orange(255, 0x99, 0);
  const QColor Fill((Panel.red() + Orange.red()) / 2, (Panel.green() + Orange.green()) / 2,
                    (Panel.blue() + Orange.blue()) / 2);
  const int Y = Shot.height() - 2;
  const auto Near = [](QColor A, QColor B) {
    return std::abs(A.red() - B.red()) <= 1 && std::abs(A.green() - B.green()) <= 1 &&
           std::abs(A.blue() - B.blue()) <= 1;
  };
  EXPECT_TRUE(Near(Shot.pixelColor(FillEnd - 1, Y), Fill)) << Shot.pixelColor(FillEnd - 1, Y).name().toStdString();
  EXPECT_TRUE(Near(Shot.pixelColor(FillEnd + 1, Y), Panel)) << Shot.pixelColor(FillEnd + 1, Y).name().toStdString();

  Form.ProgressCallback(ProgressStageEnd, 0, 0);
  EXPECT_EQ(Bar->PanelText(0), "Flou...");
  EXPECT_FALSE(Bar->ProgressDrawn());
}

// A paint that sets a status text and steps a progress, as a list row whose
// sample blurs a stamp does: neither the status bar nor any pending event
// runs inside that paint, and the text shows once it is over.
TEST_F(MainFormTest, StatusTextAndProgressFromInsideAPaintShowOnceThePaintIsOver) {
  TQtWarnings Warnings;
  TMainForm Form(State);
  Form.resize(900, 600);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  ASSERT_TRUE(WaitUntil([&Form] { return ProgressSink() == &Form; }));
  TMainStatusBar* Bar = Form.StatusBar();
  TPaintCount BarPaints(Bar);
  TFakeClock Clock;
  TScopedClock UseClock(Clock);

  TPaintProbe Probe(&Form);
  Probe.setGeometry(40, 120, 60, 40);
  Probe.show();
  int EventsRun = 0;
  int BarPaintsInside = -1;
  int EventsRunInside = -1;
  Probe.OnPaint = [&] {
    if (EventsRunInside >= 0) return; // once: the window may paint the probe again
    const int Before = BarPaints.Count;
    QTimer::singleShot(0, &Form, [&EventsRun] { ++EventsRun; });
    Form.SetStatusText("&flou");
    ProgressProcessMessages = true;
    ProgressEvent(ProgressStageBegin, 100);
    Clock.AdvanceMs(2000); // past the initial delay: the step reports and pumps
    ProgressEvent(ProgressStageReport, 40);
    ProgressProcessMessages = false;
    BarPaintsInside = BarPaints.Count - Before;
    EventsRunInside = EventsRun;
  };
  const int Before = BarPaints.Count;
  Probe.repaint();
  EXPECT_EQ(BarPaintsInside, 0);
  EXPECT_EQ(EventsRunInside, 0);
  EXPECT_EQ(Bar->PanelText(0), "Flou : 40%");
  EXPECT_TRUE(WaitUntil([&] { return BarPaints.Count > Before && EventsRun == 1; }));
  EXPECT_TRUE(Bar->ProgressDrawn());
  ProgressEvent(ProgressStageEnd, 0);
  EXPECT_EQ(Bar->PanelText(0), "Flou...");
  EXPECT_TRUE(Warnings.Containing("active painter").isEmpty()) << Warnings.Messages.join('\n').toStdString();
}

// A window the settings want maximised: at once under the system style;
// under a custom style, which frames the window itself, once it shows.
TEST_F(MainFormTest, AMaximisedWindowWaitsForItsShowUnderACustomStyle) {
  TIniFile(State.MainIniFile).WriteString("Position", "Maximize", "1");
  for (const bool System : {true, false}) {
    SCOPED_TRACE(System);
    State.SystemStyleAtStart = System;
    TMainForm Form(State);
    EXPECT_EQ(Form.isMaximized(), System);
    EXPECT_EQ(Form.NeedDoMaximize, !System);
    Form.show();
    EXPECT_TRUE(Form.isMaximized());
    EXPECT_FALSE(Form.NeedDoMaximize);
  }
}

TEST_F(MainFormTest, DroppedNamesAreKeptWhole) {
  TMainForm Form(State);
  const QString Long = "/tmp/" + QString(300, QLatin1Char('a')) + ".png";
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile(Long)});
  Form.WMFilesDropped(&Data);
  ASSERT_FALSE(Form.PendingFiles().isEmpty());
  EXPECT_EQ(Form.PendingFiles().last(), Long);

  QStringList Opened;
  Form.SetOpenFileHook([&Opened](const QString& File) { Opened << File; });
  Form.WMFilesDropped(&Data);
  EXPECT_TRUE(Form.PendingFiles().isEmpty());
  EXPECT_EQ(Opened.last(), Long);
}

TEST_F(MainFormTest, ClosingWritesTheSettingsAndTheNextStartReadsThem) {
  QFile Recent(Dir.path() + "/photo.png");
  ASSERT_TRUE(Recent.open(QIODevice::WriteOnly));
  Recent.close();
  {
    TMainForm Form(State);
    Form.show();
    Form.setGeometry(40, 50, 640, 480);
    Form.AjouterListeFichiers(Recent.fileName());
    Form.MenuItem("MenuAffichageBarreFiltres")->trigger();
    EXPECT_FALSE(Form.ToolBar(3)->isVisible());
    EXPECT_TRUE(Form.close());
  }
  TIniFile Ini(State.MainIniFile);
  EXPECT_EQ(Ini.ReadString("Files", "File1", ""), Recent.fileName());
  EXPECT_EQ(Ini.ReadString("Tools", "FilterBar", ""), "0");
  TMainForm Again(State);
  EXPECT_EQ(Again.Settings().ListeFichiers, QStringList({Recent.fileName()}));
  EXPECT_FALSE(Again.MenuItem("MenuAffichageBarreFiltres")->isChecked());
  Again.MenuFichierRecentsClick();
  int Shown = 0;
  for (const QAction* Item : Again.MenuNamed("MenuFichierRecents")->actions()) Shown += Item->isVisible() ? 1 : 0;
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(Again.Settings().WindowRect.size(), QSize(640, 480));
}

TEST(ToolbarImages, DisabledLookIsTintedGrey) {
  QImage Red(2, 1, QImage::Format_ARGB32);
  Red.setPixel(0, 0, qRgba(255, 0, 0, 255));
  Red.setPixel(1, 0, qRgba(0, 0, 0, 0));
  const QImage Plain = DisabledImage(Red, clWhite, 0, 50);
  EXPECT_EQ(Plain.pixel(0, 0), qRgba(170, 170, 170, 255)); // g 85 lightened by half
  EXPECT_EQ(qAlpha(Plain.pixel(1, 0)), 0);
  const QImage Tinted = DisabledImage(Red, clWhite, 50, 50);
  EXPECT_EQ(Tinted.pixel(0, 0), qRgba(212, 212, 212, 255));
  // Every glyph draws something.
  for (int G = 0; G < static_cast<int>(TGlyph::GlyphCount); ++G) {
    const QImage Image = GlyphImage(static_cast<TGlyph>(G), 19);
    bool Opaque = false;
    for (int Y = 0; Y < 19 && !Opaque; ++Y)
      for (int X = 0; X < 19 && !Opaque; ++X) Opaque = qAlpha(Image.pixel(X, Y)) > 128;
    EXPECT_TRUE(Opaque) << G;
  }
}

// The large toolbar pictures, as their buttons and menu items carry them:
// a faint drop shadow one pixel right of and below the glyph, and a
// disabled look of their own.
TEST_F(MainFormTest, LargeToolbarPicturesCarryTheirShadowAndDisabledLook) {
  TMainForm Form(State);
  Form.show();
  int Spots = 0, Shadowed = 0, Pictures = 0;
  for (int Number = 1; Number <= 3; ++Number) {
    const QToolBar* Bar = Form.ToolBar(Number);
    const QSize Size = Bar->iconSize();
    for (QAction* Button : Bar->actions()) {
      if (!Button->property("Glyph").isValid()) continue;
      ++Pictures;
      const QImage Glyph = GlyphImage(static_cast<TGlyph>(Button->property("Glyph").toInt()), Size.width());
      const QImage Shown = Button->icon().pixmap(Size).toImage().convertToFormat(QImage::Format_ARGB32);
      const QImage Disabled =
          Button->icon().pixmap(Size, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(Shown.size(), Size) << Button->objectName().toStdString();
      EXPECT_NE(Shown, Disabled) << Button->objectName().toStdString();
      // Where the glyph is transparent just below and right of an opaque
      // pixel, the shadow shows.
      for (int Y = 1; Y < Size.height(); ++Y)
        for (int X = 1; X < Size.width(); ++X)
          if (qAlpha(Glyph.pixel(X, Y)) == 0 && qAlpha(Glyph.pixel(X - 1, Y - 1)) == 255) {
            ++Spots;
            if (qAlpha(Shown.pixel(X, Y)) > 0 && qAlpha(Shown.pixel(X, Y)) < 128) ++Shadowed;
          }
    }
  }
  EXPECT_GT(Pictures, 20);
  EXPECT_GT(Spots, 0);
  EXPECT_EQ(Shadowed, Spots);
}

// The image lists: every glyph at design size, at the tool-button size
// less 8 (19 at least) with its disabled look on the toolbars, and three of
// them at 19 pixels scaled to the screen in the high-resolution lists, which
// a window's toolbar takes with any flag but 0.
TEST_F(MainFormTest, ImageListsFollowTheButtonSizeAndTheScreen) {
  TMainForm Form(State);
  const int Size = std::max(Form.Settings().ToolButtonHeight - 8, 19);
  const int PPI = ScaleByDPI(19);
  for (const TImageList* List : {&Form.ImgList, &Form.ImgListBig, &Form.ImgListDisabled})
    ASSERT_EQ(List->size(), size_t(TGlyph::GlyphCount));
  EXPECT_EQ(Form.ImgList.front().size(), QSize(24, 24));
  EXPECT_EQ(Form.ImgListBig.front().size(), QSize(Size, Size));
  EXPECT_EQ(Form.ImgListDisabled.front().size(), QSize(Size, Size));
  for (int Number = 1; Number <= 4; ++Number) EXPECT_EQ(Form.ToolBar(Number)->iconSize(), QSize(Size, Size));
  ASSERT_EQ(Form.ImgListPPI.size(), 3u);
  ASSERT_EQ(Form.ImgListDisabledPPI.size(), 3u);
  EXPECT_EQ(Form.ImgListPPI.front().size(), QSize(PPI, PPI));
  EXPECT_NE(Form.ImgListPPI[0], Form.ImgListDisabledPPI[0]);

  const auto Shown = [](const QAction* Button, QSize Size, QIcon::Mode Mode) {
    return Button->icon().pixmap(Size, Mode).toImage();
  };
  const auto AsPixmap = [](const QImage& Image) { return QPixmap::fromImage(Image).toImage(); };
  QToolBar Bar;
  for (int I = 0; I < 3; ++I) Bar.addAction(QString())->setProperty("Glyph", I);
  Form.SetImages(1, &Bar);
  ASSERT_EQ(Bar.iconSize(), QSize(PPI, PPI));
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Shown(Bar.actions()[I], Bar.iconSize(), QIcon::Normal), AsPixmap(Form.ImgListPPI[I])) << I;
    EXPECT_EQ(Shown(Bar.actions()[I], Bar.iconSize(), QIcon::Disabled), AsPixmap(Form.ImgListDisabledPPI[I])) << I;
  }
  Form.SetImages(0, &Bar);
  ASSERT_EQ(Bar.iconSize(), QSize(Size, Size));
  EXPECT_EQ(Shown(Bar.actions()[2], Bar.iconSize(), QIcon::Normal), AsPixmap(Form.ImgListBig[2]));
  EXPECT_EQ(Shown(Bar.actions()[2], Bar.iconSize(), QIcon::Disabled), AsPixmap(Form.ImgListDisabled[2]));
  // A menu item of a button's command shows the button's image.
  EXPECT_EQ(Shown(Form.MenuItem("MenuFichierOuvrir"), QSize(Size, Size), QIcon::Normal),
            AsPixmap(Form.ImgListBig[int(TGlyph::Open)]));
}

// A bar sized for the tools takes the tool-button size of the settings:
// their height, and a width of height + (height - 20) div 5.
TEST_F(MainFormTest, ABarSizedForTheToolsTakesTheToolButtonSize) {
  // Read at the resolution it was written at, and kept to the largest allowed.
  TIniFile Ini(State.MainIniFile);
  Ini.WriteInteger("Params", "ScreenDpi", ScreenPixelsPerInch());
  Ini.WriteInteger("Params", "ToolBarButtonSize", 200);
  Ini.UpdateFile();
  TMainForm Form(State);
  const int H = Form.Settings().ToolButtonHeight;
  ASSERT_GT(H, 25);
  const QSize Button(H + (H - 20) / 5, H);
  QWidget Bar;
  for (int I = 0; I < 4; ++I) new QToolButton(&Bar);
  Form.SizeToolBarForTools(&Bar, 2, 2);
  for (QToolButton* B : Bar.findChildren<QToolButton*>()) EXPECT_EQ(B->size(), Button);
  EXPECT_EQ(Bar.size(), 2 * Button);
}

// The File menu's short-cuts are those of its table, and no key runs two
// commands (Repeat has none of its own).
TEST_F(MainFormTest, FileShortCutsFollowTheirTableWithNoKeyBoundTwice) {
  TMainForm Form(State);
  const std::pair<const char*, const char*> Table[] = {
      {"MenuFichierNouveau", "Ctrl+N"},          {"MenuFichierOuvrir", "Ctrl+O"},
      {"MenuFichierRetablir", "Ctrl+R"},         {"MenuFichierEnregistrer", "Ctrl+S"},
      {"MenuFichierEnregistrerSous", "Ctrl+Shift+S"}, {"MenuFichierFermer", "Ctrl+W"},
      {"MenuFichierImprimer", "Ctrl+P"},         {"MenuFichierInfos", "Ctrl+J"},
      {"MenuFichierQuiter", "Ctrl+Q"}};
  for (const auto& [Name, Keys] : Table) EXPECT_EQ(Form.MenuItem(Name)->shortcut(), QKeySequence(Keys)) << Name;
  EXPECT_TRUE(Form.MenuItem("MenuEditionRepeter")->shortcut().isEmpty());
  QHash<QKeySequence, QString> Bound;
  for (const TMenuEntry& E : MainMenuEntries()) {
    const QKeySequence Key = Form.MenuItem(QString::fromLatin1(E.Name))->shortcut();
    if (Key.isEmpty() || E.Again) continue; // an entry listed again is the same item
    EXPECT_FALSE(Bound.contains(Key)) << Key.toString().toStdString() << ": " << Bound.value(Key).toStdString()
                                      << " and " << E.Name;
    Bound.insert(Key, QString::fromLatin1(E.Name));
  }
}

// The colour edits made after start-up offer "Autre couleur", black as the
// default colour and a palette in the style's colours.
TEST_F(MainFormTest, ColourEditsTakeTheirStartUpTextsAndColours) {
  SetColorEditCustomText(QString());
  SetColorPickerDefaultColor(clNone);
  TMainForm Form(State);
  const TColorEdit Edit;
  EXPECT_EQ(Edit.CustomText(), QString::fromUtf8("Autre couleur"));
  EXPECT_EQ(Edit.DefaultText(), "bidon");
  EXPECT_EQ(ColorPickerDefaultColor(), clBlack);
  EXPECT_EQ(ColorPopupBackColor, clDlgPanel);
  EXPECT_EQ(ColorPopupOutlineColor, clDlgBorder);
  EXPECT_EQ(ColorPopupFrameColor, clDlgAccent);
}
