// Under each of the fifteen styles and the system style, chosen as the
// settings choose it, every text and glyph a user reads stands out from what
// it is drawn on by at least 3:1: the tool palette (every page, with its
// colour strip), the Brightness dialog with its coloured channel labels, and
// a menu of the main window. Texts and pictures are known from the painter
// (PaintRecorder.h), what they are drawn on from the window's pixels.
#include "MainFormFixture.h"

#include "app/ui/ProgramMain.h"
#include "filters/ui/ToneForms.h"
#include "support/PaintRecorder.h"
#include "support/StyleGuard.h"
#include "support/WaitFor.h"
#include "tools/ui/Outils.h"
#include "ui/DrawUtils.h"
#include "ui/OwnerDrawMenus.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QStackedWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr double MinContrast = 3.0;

TColor ColorOf(QRgb P) { return RGB(qRed(P), qGreen(P), qBlue(P)); }

// The commonest colour of Screen in Area among the pixels Use accepts; the
// pen's own colour when none is (a text on its own colour).
template <class TUse> QRgb CommonColor(const QImage& Screen, const QRect& Area, QRgb Fallback, TUse Use) {
  QHash<QRgb, int> Count;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (Use(X, Y)) ++Count[Screen.pixel(X, Y) | 0xFF000000];
  QRgb Best = Fallback;
  int Most = 0;
  for (auto It = Count.cbegin(); It != Count.cend(); ++It)
    if (It.value() > Most) {
      Most = It.value();
      Best = It.key();
    }
  return Best;
}

// The median contrast of a picture's outline (opaque pixels beside a
// transparent one) with Background; 0 for a picture with no transparent
// pixel (a swatch, a thumbnail: no glyph). Ink: the outline's median colour.
double OutlineContrast(const QImage& Picture, TColor Background, QRgb& Ink) {
  const auto Opaque = [&Picture](int X, int Y) {
    return X >= 0 && Y >= 0 && X < Picture.width() && Y < Picture.height() && qAlpha(Picture.pixel(X, Y)) >= 160;
  };
  std::vector<std::pair<double, QRgb>> Ratios;
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X)
      if (Opaque(X, Y) && !(Opaque(X - 1, Y) && Opaque(X + 1, Y) && Opaque(X, Y - 1) && Opaque(X, Y + 1)))
        Ratios.emplace_back(ContrastRatio(ColorOf(Picture.pixel(X, Y)), Background), Picture.pixel(X, Y));
  if (Ratios.empty()) return 0;
  std::nth_element(Ratios.begin(), Ratios.begin() + Ratios.size() / 2, Ratios.end());
  Ink = Ratios[Ratios.size() / 2].second;
  return Ratios[Ratios.size() / 2].first;
}

// The colours a widget greys its disabled parts in (its palette's, the
// light relief the engine etches their texts with, and the program's
// menus'): a greyed item reads less on purpose.
QList<QRgb> GreyedColors(const QWidget* W) {
  QList<QRgb> Colors{ToQColor(MenuColors().DisabledText).rgb(), W->palette().color(QPalette::Light).rgb()};
  const QPalette& P = W->palette();
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Light})
    if (P.color(QPalette::Disabled, Role) != P.color(QPalette::Active, Role))
      Colors << P.color(QPalette::Disabled, Role).rgb();
  return Colors;
}

bool IsGreyed(QRgb Color, const QList<QRgb>& Greyed) {
  return std::any_of(Greyed.cbegin(), Greyed.cend(),
                     [Color](QRgb G) { return ContrastRatio(ColorOf(Color), ColorOf(G)) < 1.15; });
}

// A picture whose opaque pixels reach all four edges is a face or a frame
// the style draws (a button, a slider's handle), not a glyph.
bool FillsItsRect(const QImage& Picture) {
  const auto Opaque = [&Picture](int X, int Y) { return qAlpha(Picture.pixel(X, Y)) >= 160; };
  bool Left = false, Right = false, Top = false, Bottom = false;
  for (int Y = 0; Y < Picture.height(); ++Y) {
    Left = Left || Opaque(0, Y);
    Right = Right || Opaque(Picture.width() - 1, Y);
  }
  for (int X = 0; X < Picture.width(); ++X) {
    Top = Top || Opaque(X, 0);
    Bottom = Bottom || Opaque(X, Picture.height() - 1);
  }
  return Left && Right && Top && Bottom;
}

// Every text and glyph that the enabled, visible widgets of Window paint
// reads on what the window shows behind it; the faults, one a line.
QStringList UnreadableIn(QWidget* Window, int& Checked) {
  const QImage Screen = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QStringList Faults;
  QList<QWidget*> Widgets{Window};
  Widgets += Window->findChildren<QWidget*>();
  for (QWidget* W : Widgets) {
    if (!W->isVisibleTo(Window) && W != Window) continue;
    if (!W->isEnabled()) continue; // a disabled control is greyed on purpose
    const QRect Shown = QRect(W->mapTo(Window, QPoint(0, 0)), W->size()) & Screen.rect();
    const TPaintRecord Record = RecordOwnPainting(W, Window);
    const QString Who = QString::fromLatin1(W->metaObject()->className()) + u' ' + W->objectName();
    const QList<QRgb> Greyed = GreyedColors(W);
    for (const TPaintedText& T : Record.Texts) {
      const QRect Area = T.Rect.toAlignedRect() & Shown;
      if (T.Text.trimmed().isEmpty() || Area.isEmpty() || T.Pen.alpha() < 128 || IsGreyed(T.Pen.rgb(), Greyed)) continue;
      const QRgb Pen = T.Pen.rgb();
      const QRgb Back = CommonColor(Screen, Area, Pen, [&](int X, int Y) {
        return ContrastRatio(ColorOf(Screen.pixel(X, Y)), ColorOf(Pen)) >= 1.25;
      });
      ++Checked;
      const double Ratio = ContrastRatio(ColorOf(Pen), ColorOf(Back));
      if (Ratio < MinContrast)
        Faults << QStringLiteral("%1: \"%2\" %3 on %4 (%5:1)")
                      .arg(Who, T.Text, QColor(Pen).name(), QColor(Back).name())
                      .arg(Ratio, 0, 'f', 2);
    }
    // A slider's handle is a face, not a glyph.
    if (qobject_cast<const QAbstractSlider*>(W)) continue;
    for (const TPaintedPicture& P : Record.Pictures) {
      const QRect Area = P.Rect.toAlignedRect();
      if (Area.width() < 8 || Area.height() < 8 || (Area & Shown) != Area) continue;
      const QImage Picture = P.Image.scaled(Area.size()).convertToFormat(QImage::Format_ARGB32);
      if (FillsItsRect(Picture)) continue;
      bool AnyClear = false;
      const QRgb Back = CommonColor(Screen, Area, 0, [&](int X, int Y) {
        const bool Clear = qAlpha(Picture.pixel(X - Area.left(), Y - Area.top())) == 0;
        AnyClear = AnyClear || Clear;
        return Clear;
      });
      if (!AnyClear) continue;
      QRgb Ink = 0;
      const double Ratio = OutlineContrast(Picture, ColorOf(Back), Ink);
      if (Ratio == 0 || IsGreyed(Ink, Greyed)) continue;
      ++Checked;
      if (Ratio < MinContrast)
        Faults << QStringLiteral("%1: picture %2x%3 at (%4, %5) on %6 (%7:1)")
                      .arg(Who)
                      .arg(Area.width())
                      .arg(Area.height())
                      .arg(Area.x())
                      .arg(Area.y())
                      .arg(QColor(Back).name())
                      .arg(Ratio, 0, 'f', 2);
    }
  }
  return Faults;
}

class StyleContrastTest : public MainFormFixture {
protected:
  void ExpectReadable(QWidget* Window, const QString& Where) {
    int Checked = 0;
    const QStringList Faults = UnreadableIn(Window, Checked);
    EXPECT_TRUE(Faults.isEmpty()) << Where.toStdString() << ":\n" << Faults.join(u'\n').toStdString();
    EXPECT_GT(Checked, 0) << Where.toStdString() << ": nothing was read";
  }
};

TEST_F(StyleContrastTest, EveryTextAndGlyphReadsOnWhatItIsDrawnOnInEveryStyle) {
  int Styles = 0;
  for (const TVisualStyle& Style : RegisteredStyles()) {
    ++Styles;
    SCOPED_TRACE(Style.Name.toStdString());
    const TStyleGuard Guard;
    TIniFile(State.MainIniFile).WriteString("Params", "Skin", Style.Name);
    ApplySkin(State.MainIniFile);
    ASSERT_EQ(ActiveStyle().Name, Style.Name);
    // As the start-up passes it on: the menus are the program's own under
    // the system style only.
    State.SystemStyleAtStart = Startup().SystemStyleAtStart;
    auto Form = Start();
    OpenThroughMenu(*Form, "pic.png", *Bands(64, 48));
    ASSERT_TRUE(WaitUntil([&] { return Form->Palette() && Form->Palette()->isVisible() && Form->UneImage(); }));
    TOutilsForm* Palette = Form->Palette();
    Form->RefreshMenuStates();

    // The palette, each page in turn, with its tools, colours and strip.
    QStackedWidget* Pages = Palette->NbkOptions();
    for (int Page = 0; Page < Pages->count(); ++Page) {
      Pages->setCurrentIndex(Page);
      ExpectReadable(Palette, Style.Name + QStringLiteral(" palette page %1").arg(Page));
    }

    // Brightness, with its red, green and blue labels.
    TriggerItem(*Form, Form->MenuItem("MenuReglageLum"), "MenuReglageLum");
    auto* Brightness = Form->findChild<TLumForm*>();
    ASSERT_TRUE(Brightness && Brightness->isVisible());
    ExpectReadable(Brightness, Style.Name + QStringLiteral(" brightness dialog"));
    Brightness->close();

    // A menu of the main window, as it pops up.
    QMenu* Menu = Form->MenuNamed("MenuCalque");
    ASSERT_NE(Menu, nullptr);
    emit Menu->aboutToShow();
    Menu->popup(Form->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitUntil([Menu] { return Menu->isVisible(); }));
    ExpectReadable(Menu, Style.Name + QStringLiteral(" layer menu"));
    Menu->hide();
  }
  EXPECT_EQ(Styles, 16);
}

} // namespace
