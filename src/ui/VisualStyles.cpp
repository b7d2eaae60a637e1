/*
 * Holds the list of visual styles and which one is active. On first use the list is built: the
 * system style, then one style per table row, with FromRow turning each row's five colours into
 * the edit-frame colours. RegisterStyle later replaces a style by name or appends one. The active
 * style is kept as an index, set by name through SetActiveStyle and read by ActiveStyle and the
 * Is... queries.
 */
#include "ui/VisualStyles.h"

#include "ui/DrawUtils.h"

namespace {

// One row per style: everything else a style holds is derived from these
// five colours, so that every style draws its frames and fields alike.
struct TStyleRow {
  const char* Name;
  TColor Window, Panel, List, Text, Accent;
};

// Colours as RGB(red, green, blue).
const TStyleRow StyleTable[] = {
    {"Windows11 Light", RGB(0xF9, 0xF9, 0xF9), RGB(0xF3, 0xF3, 0xF3), RGB(0xFF, 0xFF, 0xFF), RGB(0x1A, 0x1A, 0x1A),
     RGB(0x00, 0x5F, 0xB8)},
    {"Windows11 Dark", RGB(0x20, 0x20, 0x20), RGB(0x33, 0x33, 0x33), RGB(0x2B, 0x2B, 0x2B), RGB(0xFF, 0xFF, 0xFF),
     RGB(0x60, 0xCD, 0xFF)},
    {"Windows10", RGB(0xFF, 0xFF, 0xFF), RGB(0xF0, 0xF0, 0xF0), RGB(0xFF, 0xFF, 0xFF), RGB(0x00, 0x00, 0x00),
     RGB(0x00, 0x78, 0xD7)},
    {"Windows10 Carbon", RGB(0x2B, 0x2B, 0x2B), RGB(0x3C, 0x3C, 0x3C), RGB(0x1F, 0x1F, 0x1F), RGB(0xF2, 0xF2, 0xF2),
     RGB(0x3A, 0x96, 0xDD)},
    {"Slate Classico", RGB(0xE4, 0xE8, 0xEC), RGB(0xCF, 0xD6, 0xDD), RGB(0xF6, 0xF8, 0xFA), RGB(0x1E, 0x27, 0x30),
     RGB(0x3D, 0x5A, 0x80)},
    {"Porcelaine", RGB(0xFB, 0xFA, 0xF7), RGB(0xEE, 0xEC, 0xE6), RGB(0xFF, 0xFF, 0xFC), RGB(0x2A, 0x28, 0x24),
     RGB(0x2E, 0x6F, 0x9E)},
    {"Sable", RGB(0xF5, 0xEF, 0xE3), RGB(0xE8, 0xDD, 0xC8), RGB(0xFD, 0xF9, 0xF1), RGB(0x3B, 0x2F, 0x1E),
     RGB(0xB0, 0x6A, 0x1E)},
    {"Menthe", RGB(0xF1, 0xF8, 0xF4), RGB(0xDD, 0xEE, 0xE4), RGB(0xFA, 0xFE, 0xFB), RGB(0x17, 0x33, 0x26),
     RGB(0x1F, 0x8A, 0x5B)},
    {"Lavande", RGB(0xF6, 0xF3, 0xFB), RGB(0xE6, 0xDF, 0xF2), RGB(0xFD, 0xFB, 0xFF), RGB(0x2B, 0x22, 0x3D),
     RGB(0x6B, 0x4F, 0xB0)},
    {"Azur", RGB(0xF0, 0xF6, 0xFC), RGB(0xDC, 0xE9, 0xF6), RGB(0xFB, 0xFD, 0xFF), RGB(0x12, 0x2A, 0x44),
     RGB(0x1C, 0x6C, 0xC4)},
    {"Graphite", RGB(0x26, 0x28, 0x2B), RGB(0x35, 0x38, 0x3C), RGB(0x1E, 0x20, 0x22), RGB(0xE6, 0xE8, 0xEA),
     RGB(0xF0, 0x9A, 0x36)},
    {"Minuit", RGB(0x14, 0x1B, 0x2D), RGB(0x1F, 0x29, 0x40), RGB(0x10, 0x16, 0x25), RGB(0xDC, 0xE4, 0xF5),
     RGB(0x5B, 0x8D, 0xEF)},
    {"Aubergine", RGB(0x24, 0x19, 0x2A), RGB(0x34, 0x25, 0x3C), RGB(0x1D, 0x14, 0x22), RGB(0xEE, 0xE4, 0xF2),
     RGB(0xC0, 0x7B, 0xDB)},
    {"Foret Nocturne", RGB(0x17, 0x24, 0x1D), RGB(0x22, 0x33, 0x2A), RGB(0x12, 0x1C, 0x17), RGB(0xE1, 0xEE, 0xE6),
     RGB(0x4C, 0xC0, 0x86)},
    {"Onyx", RGB(0x10, 0x10, 0x10), RGB(0x1C, 0x1C, 0x1C), RGB(0x08, 0x08, 0x08), RGB(0xEC, 0xEC, 0xEC),
     RGB(0xD9, 0x4F, 0x4F)},
};

// Only the five row colours are copied; the frame and field colours are mixed from them with
// MixColorsF, so a row carries none of its own. Borders are mixed from panel and text, and the
// disabled field is half list, half panel.
TVisualStyle FromRow(const TStyleRow& Row) {
  TVisualStyle S;
  S.Name = QString::fromUtf8(Row.Name);
  S.Window = Row.Window;
  S.Panel = Row.Panel;
  S.ListView = Row.List;
  S.WindowText = Row.Text;
  S.Accent = Row.Accent;
  S.EditBorderNormal = MixColorsF(Row.Panel, Row.Text, 0.45);
  S.EditBorderHot = Row.Accent;
  S.EditBorderDisabled = MixColorsF(Row.Panel, Row.Text, 0.15);
  S.EditField = Row.List;
  S.EditFieldDisabled = MixColorsF(Row.List, Row.Panel, 0.5);
  return S;
}

// The system style takes the platform's named colours, except for its three edit borders, which
// are fixed grey, blue and light grey values.
std::vector<TVisualStyle> MakeStyles() {
  TVisualStyle System;
  System.Name = QStringLiteral("Windows");
  System.SystemStyle = true;
  System.Window = clWindow;
  System.Panel = clBtnFace;
  System.ListView = clWindow;
  System.WindowText = clWindowText;
  System.Accent = clHighlight;
  System.EditBorderNormal = RGB(0x7A, 0x7A, 0x7A);
  System.EditBorderHot = RGB(0x00, 0x78, 0xD7);
  System.EditBorderDisabled = RGB(0xCC, 0xCC, 0xCC);
  System.EditField = clWindow;
  System.EditFieldDisabled = clBtnFace;
  std::vector<TVisualStyle> List{System};
  // Rows are appended in table order, so each row's style sits at its table position plus one.
  for (const TStyleRow& Row : StyleTable) List.push_back(FromRow(Row));
  return List;
}

// The function-local static builds the list on the first call rather than at program start, and
// every accessor reaches the list through here.
std::vector<TVisualStyle>& Styles() {
  static std::vector<TVisualStyle> List = MakeStyles();
  return List;
}

// Index into Styles(); indices stay valid because styles are never removed.
size_t Active = 0;

} // namespace

const std::vector<TVisualStyle>& RegisteredStyles() { return Styles(); }

bool StyleExists(QStringView Name) {
  for (const TVisualStyle& S : Styles())
    if (S.Name == Name) return true;
  return false;
}

// Replacing in place leaves every index where it was, including Active. An append can move the
// vector's storage.
void RegisterStyle(const TVisualStyle& Style) {
  for (TVisualStyle& S : Styles())
    if (S.Name == Style.Name) {
      S = Style;
      return;
    }
  Styles().push_back(Style);
}

// There is no bounds check: Active starts at the system style and only ever takes indices that
// SetActiveStyle found in the list, which never shrinks.
const TVisualStyle& ActiveStyle() { return Styles()[Active]; }

bool SetActiveStyle(QStringView Name) {
  // The first exact match wins.
  for (size_t I = 0; I < Styles().size(); ++I)
    if (Styles()[I].Name == Name) {
      Active = I;
      return true;
    }
  return false;
}

bool IsStyleEnabled() { return ActiveStyle().Enabled; }

bool IsSystemStyle() { return ActiveStyle().SystemStyle; }

// Only the panel colour decides; the window and list colours are not looked at.
bool IsDarkStyle(const TVisualStyle& Style) { return ColorBrightness(Style.Panel, 0) < 0.5; }

bool IsWindowsLikeStyle() {
  // Lower-casing lets "Windows11 Dark" and "Windows10 Carbon" match through "windows". The exact
  // names "carbon" and "glossy" match none of the built-in rows, only styles registered under
  // those names.
  const QString Name = ActiveStyle().Name.toLower();
  return Name.contains(QLatin1String("windows")) || Name == QLatin1String("carbon") ||
         Name == QLatin1String("glossy");
}
