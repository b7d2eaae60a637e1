// Every visual style of the program, from the start-up that applies it to
// the windows a user opens: the main window with an image, its toolbars and
// tool palette, the preferences and a filter dialog. No widget keeps a
// colour of another style, and the toolbar and palette pictures read on
// their panels, the disabled ones less than the enabled; minimised image
// windows are framed where the style does not mark them.
#include "MainFormFixture.h"
#include "app/ui/PrefForm.h"
#include "app/ui/ProgramMain.h"
#include "document/ui/ImgForm.h"
#include "support/StyleGuard.h"
#include "support/WaitFor.h"
#include "tools/ui/Outils.h"
#include "ui/DrawUtils.h"
#include "ui/StyleLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// The contrast a picture shows against Background: the median contrast
// ratio of its outline, the opaque pixels that touch a transparent one (or
// the picture's edge). Fills inside the outline do not make a shape read.
double OutlineContrast(const QImage& Source, TColor Background) {
  const QImage I = Source.convertToFormat(QImage::Format_ARGB32);
  const auto Opaque = [&I](int X, int Y) {
    return X >= 0 && Y >= 0 && X < I.width() && Y < I.height() && qAlpha(I.pixel(X, Y)) >= 160;
  };
  std::vector<double> Ratios;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) {
      if (!Opaque(X, Y)) continue;
      if (Opaque(X - 1, Y) && Opaque(X + 1, Y) && Opaque(X, Y - 1) && Opaque(X, Y + 1)) continue;
      const QRgb P = I.pixel(X, Y);
      Ratios.push_back(ContrastRatio(RGB(qRed(P), qGreen(P), qBlue(P)), Background));
    }
  if (Ratios.empty()) return 1;
  std::nth_element(Ratios.begin(), Ratios.begin() + Ratios.size() / 2, Ratios.end());
  return Ratios[Ratios.size() / 2];
}

// The colour behind a widget: its nearest ancestor that paints a background.
TColor BackgroundBehind(const QWidget* W) {
  for (const QWidget* P = W->parentWidget(); P; P = P->parentWidget())
    if (P->autoFillBackground() || P->isWindow()) return FromQColor(P->palette().color(P->backgroundRole()));
  return FromQColor(W->palette().color(QPalette::Window));
}

QSet<QRgb> PaletteColors(const QPalette& P) {
  QSet<QRgb> Set;
  for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (int R = 0; R < QPalette::NColorRoles; ++R) Set.insert(P.color(G, QPalette::ColorRole(R)).rgb());
  return Set;
}

QRgb Rgb(TColor C) { return ToQColor(C).rgb(); }

// The colours that only other looks have: the fields of every other style
// and the platform's own palette, without those the style itself uses.
QSet<QRgb> ForeignColors(const TVisualStyle& Style, const QPalette& PlatformPalette) {
  QSet<QRgb> Foreign;
  for (const TVisualStyle& Other : RegisteredStyles())
    if (Other.Name != Style.Name && !Other.SystemStyle)
      for (TColor C : {Other.Window, Other.Panel, Other.ListView, Other.WindowText, Other.EditField})
        Foreign.insert(Rgb(C));
  for (QPalette::ColorRole R : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                QPalette::Button, QPalette::ButtonText})
    Foreign.insert(PlatformPalette.color(R).rgb());
  Foreign -= PaletteColors(StylePalette(Style));
  for (TColor C : {clDlgDarkWindow, clDlgWindow, clDlgText, clDlgPanelLight, clDlgPanel, clDlgBorder, clDlgList,
                   Style.Window, Style.Panel, Style.ListView, Style.WindowText, Style.EditField})
    Foreign.remove(Rgb(C));
  return Foreign;
}

class VisualStylesTest : public MainFormFixture {
protected:
  // Every visible widget of Window keeps its background and text in the
  // style's colours.
  void ExpectStyled(const QWidget* Window, const QSet<QRgb>& Foreign, const char* Where) {
    QList<const QWidget*> Widgets{Window};
    for (const QWidget* W : Window->findChildren<QWidget*>()) Widgets << W;
    for (const QWidget* W : Widgets) {
      if (!W->isVisible()) continue;
      for (QPalette::ColorRole Role : {W->backgroundRole(), W->foregroundRole()}) {
        const QColor C = W->palette().color(Role);
        EXPECT_FALSE(Foreign.contains(C.rgb()))
            << Where << ": " << W->metaObject()->className() << " " << W->objectName().toStdString() << " keeps "
            << C.name().toStdString() << " (role " << int(Role) << ")";
      }
    }
  }
  // Each picture reads on its panel, its disabled look less than itself.
  void ExpectLegible(const QList<QAbstractButton*>& Buttons, const char* Where) {
    int Seen = 0;
    for (const QAbstractButton* B : Buttons) {
      if (B->icon().isNull() || !B->isVisible()) continue;
      ++Seen;
      const TColor Behind = BackgroundBehind(B);
      const QSize Size = B->iconSize();
      const double Normal = OutlineContrast(B->icon().pixmap(Size, QIcon::Normal).toImage(), Behind);
      const double Disabled = OutlineContrast(B->icon().pixmap(Size, QIcon::Disabled).toImage(), Behind);
      const std::string Name = Where + (" " + B->objectName().toStdString() + " " + B->toolTip().toStdString());
      EXPECT_GE(Normal, MinContrast) << Name;
      EXPECT_LT(Disabled - 1, 0.85 * (Normal - 1)) << Name << " enabled " << Normal << " disabled " << Disabled;
    }
    EXPECT_GT(Seen, 10) << Where;
  }
  static constexpr double MinContrast = 2.0;
};

TEST_F(VisualStylesTest, EveryStyleCoversTheWindowsAndKeepsThePicturesLegible) {
  const QPalette PlatformPalette = QApplication::palette();
  int Styles = 0;
  for (const TVisualStyle& Style : RegisteredStyles()) {
    if (Style.SystemStyle) continue;
    ++Styles;
    SCOPED_TRACE(Style.Name.toStdString());
    const TStyleGuard Guard;
    TIniFile(State.MainIniFile).WriteString("Params", "Skin", Style.Name);
    ApplySkin(State.MainIniFile);
    ASSERT_EQ(ActiveStyle().Name, Style.Name);
    const QSet<QRgb> Foreign = ForeignColors(Style, PlatformPalette);
    {
      auto Form = Start();
      OpenThroughMenu(*Form, "pic.png", *Bands(64, 48));
      ASSERT_TRUE(WaitUntil([&] { return Form->Palette() && Form->Palette()->isVisible() && Form->UneImage(); }));
      ExpectStyled(Form.get(), Foreign, "main window");
      ExpectStyled(Form->Palette(), Foreign, "tool palette");
      QList<QAbstractButton*> Toolbar;
      for (int I = 1; I <= 3; ++I) Toolbar << Form->ToolBar(I)->findChildren<QAbstractButton*>();
      Form->RefreshMenuStates();
      Form->UpdateToolButtonRules();
      ExpectLegible(Toolbar, "toolbar");
      ExpectLegible(Form->Palette()->findChildren<QAbstractButton*>(), "tool palette");

      // A filter dialog, modeless, from the Filter menu.
      TriggerItem(*Form, Form->MenuItem("MenuFiltreFlouGauss"), "MenuFiltreFlouGauss");
      QWidget* Filter = nullptr;
      ASSERT_TRUE(WaitUntil([&] {
        for (QWidget* W : QApplication::topLevelWidgets())
          if (W->isVisible() && W != Form.get() && W != Form->Palette() && qobject_cast<QDialog*>(W)) Filter = W;
        return Filter != nullptr;
      }));
      ExpectStyled(Filter, Foreign, "filter dialog");
      Filter->close();

      // The preferences, every page, from the Tools menu.
      bool Shown = false;
      QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([] { return qobject_cast<TPrefForm*>(QApplication::activeModalWidget()) != nullptr; }));
        auto* Prefs = qobject_cast<TPrefForm*>(QApplication::activeModalWidget());
        Shown = true;
        for (int Page = 0; Page < Prefs->CmbPrefs->count(); ++Page) {
          Prefs->CmbPrefs->setCurrentIndex(Page);
          ExpectStyled(Prefs, Foreign, "preferences");
        }
        EXPECT_EQ(Prefs->CBSkins->currentText(), Style.Name);
        Prefs->reject();
      });
      TriggerItem(*Form, Form->MenuItem("MenuParams"), "MenuParams");
      EXPECT_TRUE(Shown);
    }
  }
  EXPECT_EQ(Styles, 15);
}

} // namespace

namespace {

// A minimised image window is framed in the frame's background colour, with
// a darker line inside, only under a style whose frames do not mark it.
TEST_F(VisualStylesTest, MinimisedImageWindowsAreFramedUnderStylesThatDoNotMarkThem) {
  const struct {
    const char* Style;
    bool Framed;
  } Cases[] = {{"Graphite", true}, {"Windows10 Carbon", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Style);
    const TStyleGuard Guard;
    TIniFile(State.MainIniFile).WriteString("Params", "Skin", C.Style);
    ApplySkin(State.MainIniFile);
    auto Form = Start();
    OpenThroughMenu(*Form, "pic.png", *Bands(64, 48));
    ASSERT_TRUE(WaitUntil([&] { return Form->UneImage(); }));
    TNewImgForm* Window = Form->EnfantActif();
    Window->showMinimized();
    ASSERT_TRUE(WaitUntil([&] { return Window->isMinimized(); }));
    const QImage Shot = Window->grab().toImage();
    const TColor Back = FromQColor(Window->mdiArea()->background().color());
    const bool Frame = FromQColor(Shot.pixelColor(0, 0)) == Back && FromQColor(Shot.pixelColor(1, 5)) == Back &&
                       FromQColor(Shot.pixelColor(2, 2)) == DarkenColor(Back, 0.1) &&
                       FromQColor(Shot.pixelColor(Shot.width() - 3, Shot.height() - 3)) == DarkenColor(Back, 0.1);
    EXPECT_EQ(Frame, C.Framed);
  }
}

} // namespace
