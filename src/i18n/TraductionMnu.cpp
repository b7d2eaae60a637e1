/*
 * Builds the derived variables out of keyed ones once a module has been accepted. Each derived
 * text is cut from, or assembled out of, texts already in place, so this must run after the loader
 * has set them and called SetTranslationLoaded(true). SetTranslation may refuse a result whose
 * specifiers differ from the French default, and that variable then keeps its default.
 */
#include "i18n/TraductionMnu.h"

#include "i18n/LibLang.h"

namespace {

// In the properties format the sixth line begins with the word for "Date"
// followed by a blank; the scan stops at the end of the text.
QString SixthLineFirstWord(const QString& Text) {
  qsizetype Start = 0;
  for (int Line = 0; Line < 5; ++Line) {
    // Lines are counted by '\r'. With fewer than five of them the result is empty.
    const qsizetype Cr = Text.indexOf(u'\r', Start);
    if (Cr < 0) return {};
    Start = Cr + 1;
  }
  const qsizetype Blank = Text.indexOf(u' ', Start);
  // With no blank after Start, the rest of the text is taken.
  return Text.mid(Start, Blank < 0 ? -1 : Blank - Start);
}

QString WebPaletteFrom(QString Text) {
  // Only the first occurrence of each is replaced; "Windows" is matched in any case. For example,
  // "Windows 256 colours" becomes "Web 216 colours".
  const qsizetype Windows = Text.indexOf(QStringLiteral("Windows"), 0, Qt::CaseInsensitive);
  if (Windows >= 0) Text.replace(Windows, 7, QStringLiteral("Web"));
  const qsizetype Colors = Text.indexOf(QStringLiteral("256"));
  if (Colors >= 0) Text.replace(Colors, 3, QStringLiteral("216"));
  return Text;
}

} // namespace

QString TextBeforeColon(const QString& Text) {
  const qsizetype Colon = Text.indexOf(u':');
  return Colon < 0 ? QString() : Text.left(Colon);
}

void DeriveTranslatedStrings() {
  if (!TranslationLoaded()) return;
  // For example, a text such as "Hue : %d" gives "Hue ".
  SetTranslation(TrId::HueLabel, TextBeforeColon(Tr(TrId::GetTrFmtHue)).trimmed());
  SetTranslation(TrId::SaturationLabel, TextBeforeColon(Tr(TrId::GetTrFmtSaturation)).trimmed());
  // Format writes "%%" as one percent sign.
  SetTranslation(TrId::GainFormat, Tr(TrId::GetTrFmtAmount) + QStringLiteral("%%"));
  SetTranslation(TrId::NoiseFormat, Tr(TrId::GetTrMnuNoise) + QStringLiteral(" : %d"));
  SetTranslation(TrId::WebPaletteCaption, WebPaletteFrom(Tr(TrId::GetTrLblWindows256)));
  SetTranslation(TrId::DateWord, SixthLineFirstWord(Tr(TrId::GetTrFmtExploreProperties)));
  SetTranslation(TrId::ThicknessLabel, Tr(TrId::GetTrLblWidth));
  SetTranslation(TrId::PathTransformCaption,
                 Tr(TrId::GetTrMnuPath) + QStringLiteral(" (") + Tr(TrId::GetTrMnuTransform) + QLatin1Char(')'));
}
