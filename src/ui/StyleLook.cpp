/*
 * Turns a visual style into the application's look: a palette and a style sheet built from the
 * style's colours, and a proxy style over the drawing engine. The proxy puts the program's
 * short-cut texts in menus and outlines check boxes and radio buttons on dark panels.
 * ApplyActiveStyle is the entry point. It first records the platform's own palette, tooltip
 * palette, sheet and engine name, once. Then it either restores those for the system style, or
 * installs the proxy over Fusion with the generated palette and sheet. The proxy's size and draw
 * overrides for menu items must widen an item by the same amount, or the short cut drawn would not
 * fit the size asked for.
 */
#include "ui/StyleLook.h"

#include "ui/DrawUtils.h"
#include "ui/OwnerDrawMenus.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QToolTip>

namespace {

QColor Q(TColor C) { return ToQColor(C); }

// What the application had before any style of ours: the system style
// gives it back.
struct TPlatformLook {
  QPalette Palette;
  QPalette ToolTipPalette;
  QString StyleSheet;
  // The engine's name, not the proxy's, so that restoring it rebuilds the same engine under the
  // proxy.
  QString StyleName;
};

// Declared ahead because PlatformLook needs it before TProgramStyle is defined.
QStyle* EngineOf(QStyle* Style);

const TPlatformLook& PlatformLook() {
  // A function-local static is filled on the first call only, so whatever look the application has
  // at that moment is what the system style restores. Later calls return the same record.
  static const TPlatformLook Look{QApplication::palette(), QToolTip::palette(), qApp->styleSheet(),
                                  EngineOf(QApplication::style())->name()};
  return Look;
}

// The accent darkened until white text reads on it: selections and the
// active title bars write white on the highlight.
TColor HighlightOf(const TVisualStyle& S) {
  TColor C = S.Accent;
  // Tries up to ten steps, each mixing the accent with black by 0.06 more (0.06 at step 1, 0.6 at
  // step 10), and stops at the first that reaches 4.5 against white. An accent that already
  // reaches it comes back unchanged; one that never does comes back at the step-10 mix.
  for (int Step = 1; Step <= 10 && ContrastRatio(C, clWhite) < 4.5; ++Step) C = MixColorsF(S.Accent, clBlack, 0.06 * Step);
  return C;
}

// The application style: the engine (Fusion, or the platform's own), with
// the program's short-cut texts in every menu (the room for a text longer
// than the engine's own added to the item), and check boxes and radio
// buttons framed so that they stand out on a dark panel.
class TProgramStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;

  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override {
    const auto* Item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (!Item || Type != CT_MenuItem) return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
    // The option is const, so the text is changed on a copy.
    QStyleOptionMenuItem Own(*Item);
    const int Extra = WithOwnShortCut(Own);
    const QSize Base = QProxyStyle::sizeFromContents(Type, &Own, Size, Widget);
    // Only the width grows, by the part of the short cut that overflows the reserved room;
    // drawControl adds the same amount.
    return {Base.width() + Extra, Base.height()};
  }

  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* P,
                   const QWidget* Widget) const override {
    const auto* Item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (!Item || Element != CE_MenuItem) {
      QProxyStyle::drawControl(Element, Option, P, Widget);
      return;
    }
    QStyleOptionMenuItem Own(*Item);
    // Adding the overflow to the reserved width gives the engine room for the longer short cut,
    // matching the width sizeFromContents asked for.
    Own.reservedShortcutWidth += WithOwnShortCut(Own);
    QProxyStyle::drawControl(Element, &Own, P, Widget);
  }

  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* P,
                     const QWidget* Widget) const override {
    // The engine's own indicator comes first; the outline below is drawn over it.
    QProxyStyle::drawPrimitive(Element, Option, P, Widget);
    if (Element != PE_IndicatorCheckBox && Element != PE_IndicatorRadioButton) return;
    const TColor Panel = FromQColor(Option->palette.color(QPalette::Window));
    // Only panels below half brightness get the extra outline.
    if (ColorBrightness(Panel, 0) >= 0.5) return;
    // The engine outlines the box darker than the panel: invisible on a
    // dark one.
    const TColor Text = FromQColor(Option->palette.color(QPalette::WindowText));
    // Saved so that the pen, brush and render hint set here do not stay on the caller's painter.
    P->save();
    // Smoothing only for the round indicator; the square one stays on whole pixels.
    P->setRenderHint(QPainter::Antialiasing, Element == PE_IndicatorRadioButton);
    // Mix weight 0.6 when enabled and 0.35 when disabled, between the panel and the text colour.
    P->setPen(ToQColor(MixColorsF(Panel, Text, Option->state & State_Enabled ? 0.6 : 0.35)));
    P->setBrush(Qt::NoBrush);
    // Inset by half a pixel so a one-pixel pen falls on pixel centres inside the option's rect.
    const QRectF Box = QRectF(Option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (Element == PE_IndicatorRadioButton)
      P->drawEllipse(Box);
    else
      P->drawRect(Box);
    P->restore();
  }

private:
  // The program's short-cut text put in; the width it needs beyond the room
  // the menu reserved.
  static int WithOwnShortCut(QStyleOptionMenuItem& Item) {
    Item.text = MenuTextWithOwnShortCut(Item.text);
    // The short cut is the part after the first tab; a text without one needs no extra room.
    const qsizetype Tab = Item.text.indexOf(QLatin1Char('\t'));
    if (Tab < 0) return 0;
    const int Needed = QFontMetrics(Item.font).horizontalAdvance(Item.text.mid(Tab + 1));
    // Example: a short cut 80 pixels wide where 60 were reserved gives 20; one narrower than the
    // reservation gives 0, never a negative width.
    return std::max(0, Needed - Item.reservedShortcutWidth);
  }
};

QStyle* EngineOf(QStyle* Style) {
  // Unwraps the proxy to the engine under it; any other style is its own engine.
  if (auto* Program = dynamic_cast<TProgramStyle*>(Style)) return Program->baseStyle();
  return Style;
}

// The application's style over the engine Name; kept when it is already.
void UseStyleEngine(const QString& Name) {
  QStyle* Current = QApplication::style();
  // Already ours over the same engine (names compared without case): kept, so the application is
  // not restyled for nothing.
  if (dynamic_cast<TProgramStyle*>(Current) && EngineOf(Current)->name().compare(Name, Qt::CaseInsensitive) == 0)
    return;
  QStyle* Engine = QStyleFactory::create(Name);
  // An unknown name gives no style, and Fusion is used instead.
  if (!Engine) Engine = QStyleFactory::create(QStringLiteral("Fusion"));
  // The proxy takes the engine as its base, and the application takes the proxy.
  QApplication::setStyle(new TProgramStyle(Engine));
}

} // namespace

QPalette StylePalette(const TVisualStyle& S) {
  const TColor Text = S.WindowText;
  // The text mixed with the window at 0.55, used for placeholders and for every disabled text.
  const TColor Greyed = MixColorsF(Text, S.Window, 0.55);
  const TColor Highlight = HighlightOf(S);
  QPalette P;
  P.setColor(QPalette::Window, Q(S.Window));
  P.setColor(QPalette::WindowText, Q(Text));
  P.setColor(QPalette::Base, Q(S.EditField));
  P.setColor(QPalette::AlternateBase, Q(MixColorsF(S.EditField, Text, 0.05)));
  P.setColor(QPalette::Text, Q(Text));
  P.setColor(QPalette::PlaceholderText, Q(Greyed));
  P.setColor(QPalette::Button, Q(S.Panel));
  P.setColor(QPalette::ButtonText, Q(Text));
  P.setColor(QPalette::BrightText, Q(IsDarkStyle(S) ? clWhite : clBlack));
  P.setColor(QPalette::Light, Q(MixColorsF(S.Panel, clWhite, 0.3)));
  P.setColor(QPalette::Midlight, Q(MixColorsF(S.Panel, clWhite, 0.15)));
  P.setColor(QPalette::Mid, Q(MixColorsF(S.Panel, Text, 0.25)));
  P.setColor(QPalette::Dark, Q(MixColorsF(S.Panel, Text, 0.4)));
  P.setColor(QPalette::Shadow, Q(MixColorsF(S.Panel, clBlack, 0.6)));
  P.setColor(QPalette::Highlight, Q(Highlight));
  // White, since HighlightOf darkened the highlight until white text reads on it.
  P.setColor(QPalette::HighlightedText, Q(clWhite));
  P.setColor(QPalette::ToolTipBase, Q(S.Panel));
  P.setColor(QPalette::ToolTipText, Q(Text));
  P.setColor(QPalette::Link, Q(S.Accent));
  P.setColor(QPalette::LinkVisited, Q(MixColorsF(S.Accent, Text, 0.3)));
  // setColor with a role alone sets every colour group, so these disabled colours must come after
  // the general ones to override them.
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    P.setColor(QPalette::Disabled, Role, Q(Greyed));
  P.setColor(QPalette::Disabled, QPalette::Base, Q(S.EditFieldDisabled));
  P.setColor(QPalette::Disabled, QPalette::Highlight, Q(MixColorsF(Highlight, S.Window, 0.5)));
  return P;
}

QString StyleSheetOf(const TVisualStyle& S) {
  const QString Frame = Q(MixColorsF(S.Panel, S.WindowText, 0.3)).name();
  // %3, the frame colour, appears twice; the single arg call fills %1, %2 and %3 in order.
  return QStringLiteral("QToolTip{color:%1;background-color:%2;border:1px solid %3;padding:2px}"
                        "QMenu{border:1px solid %3}"
                        "QStatusBar::item{border:0}")
      .arg(Q(S.WindowText).name(), Q(S.Panel).name(), Frame);
}

void ApplyActiveStyle() {
  // Taken before any change below, so the recorded platform look is the untouched one.
  const TPlatformLook& Platform = PlatformLook();
  const TVisualStyle& Style = ActiveStyle();
  if (Style.SystemStyle) {
    UseStyleEngine(Platform.StyleName);
    QApplication::setPalette(Platform.Palette);
    QToolTip::setPalette(Platform.ToolTipPalette);
    qApp->setStyleSheet(Platform.StyleSheet);
    return;
  }
  UseStyleEngine(QStringLiteral("Fusion"));
  const QPalette Palette = StylePalette(Style);
  QApplication::setPalette(Palette);
  // Tooltips keep a palette of their own, so it is set apart from the application's.
  QToolTip::setPalette(Palette);
  qApp->setStyleSheet(StyleSheetOf(Style));
}
