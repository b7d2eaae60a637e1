/*
 * Implements the labelled slider helpers. A label's text is BarLabelText of its format; the
 * slider's OnChange recomputes it, resizes the label and then calls ParamChanged(false).
 * NewChannelBars builds one label and bar pair per channel, from FirstChannel up to blue, taking
 * swatch colours from a fixed table. ColorChannelLabels colours those labels later, mixing each
 * channel colour towards white or black until it contrasts enough with the label's background.
 */
#include "filters/ui/ChannelBars.h"

#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "ui/DrawUtils.h"
#include "ui/TrackBar.h"

#include <algorithm>

#include <QLabel>
#include <QPushButton>

namespace {

constexpr TrId ChannelNames[3] = {TrId::GetTrLblChannelRed, TrId::GetTrLblChannelGreen, TrId::GetTrLblChannelBlue};
// Left (complementary) and right (channel) swatches of each bar.
constexpr TColor Swatches[3][2] = {{0xFFFF00, 0x0000FF}, {0xFF00FF, 0x00FF00}, {0x00FFFF, 0xFF0000}};
constexpr TColor LabelColors[3] = {0x000080, 0x008000, 0x800000};

} // namespace

// Channel must be 0..2; the array has no bounds check.
QString ChannelName(int Channel) { return Tr(ChannelNames[Channel]); }

QString BarLabelText(const QString& Fmt, int Position, double Divisor) {
  // "%d" gets the truncated integer, any other format the double. For example, Position 25 and
  // Divisor 10 give 2 with "%d" and 2.50 with "%.2f".
  if (Fmt.contains(QLatin1String("%d"))) return Format(Fmt, {int(Position / Divisor)});
  return Format(Fmt, {Position / Divisor});
}

void LinkBarLabel(TFilterNForm& Form, TTrackBar* Bar, QLabel* Label, const QString& Fmt, double Divisor) {
  Label->setText(BarLabelText(Fmt, Bar->Position(), Divisor));
  Label->adjustSize();
  // Replaces any earlier OnChange. Form is captured by reference, Bar and Label as pointers and
  // Fmt by copy, so the form must outlive the bar.
  Bar->OnChange = [&Form, Bar, Label, Fmt, Divisor](QObject*) {
    Label->setText(BarLabelText(Fmt, Bar->Position(), Divisor));
    Label->adjustSize();
    Form.ParamChanged(false);
  };
}

TTrackBar* NewLabelledBar(TFilterNForm& Form, const QString& Fmt, int Min, int Max, int Frequency, int PgSize, int Pos,
                          int LabelGap, int BarGap, QLabel*& Label, double Divisor) {
  Label = Form.NewLabel(QString(), LabelGap);
  TTrackBar* Bar = Form.NewBar(Min, Max, Frequency, PgSize, Pos, BarGap);
  LinkBarLabel(Form, Bar, Label, Fmt, Divisor);
  return Bar;
}

void NewChannelBars(TFilterNForm& Form, const TChannelBarLayout& Layout, TTrackBar** Bars, QLabel** Labels) {
  for (int C = Layout.FirstChannel; C < 3; ++C) {
    // Arrays are filled from index 0, so they need 3 - FirstChannel slots; with FirstChannel 1,
    // green goes to [0] and blue to [1].
    const int I = C - Layout.FirstChannel;
    Labels[I] = Form.NewLabel(QString(), I == 0 ? Layout.FirstGap : 8);
    if (Layout.OwnSwatches)
      Bars[I] = Form.NewBar(Layout.Min, Layout.Max, Layout.Frequency, Layout.PgSize, Layout.Pos, 4);
    else
      Bars[I] = Form.NewBarCl(Layout.Min, Layout.Max, Layout.Frequency, Layout.PgSize, Layout.Pos, Swatches[C][0], Swatches[C][1], 4);
    // The label is moved after its bar exists, because its x comes from the bar's.
    Labels[I]->move(Bars[I]->x() + 6, Labels[I]->y());
    LinkBarLabel(Form, Bars[I], Labels[I], ChannelName(C) + Layout.Suffix, Layout.Divisor);
  }
}

namespace {

// The channel's colour moved towards white on a dark dialog (towards black
// on a light one) until it reads on it as body text does (4.5:1).
TColor LegibleLabelColor(TColor Color, TColor Background) {
  const TColor Target = ColorBrightness(Background, 0) < 0.5 ? clWhite : clBlack;
  TColor C = Color;
  // Up to 20 steps, each mixing the original colour 5% further towards Target, stopping as soon as
  // the ratio reaches 4.5. Step 20 is pure Target, and a colour already legible is returned
  // unchanged.
  for (int Step = 1; Step <= 20 && ContrastRatio(C, Background) < 4.5; ++Step) C = MixColorsF(Color, Target, 0.05 * Step);
  return C;
}

} // namespace

void ColorChannelLabels(QLabel* const* Labels, int Count, int FirstChannel) {
  for (int I = 0; I < Count; ++I) {
    QPalette P = Labels[I]->palette();
    const TColor Background = FromQColor(P.color(Labels[I]->backgroundRole()));
    P.setColor(QPalette::WindowText, ToQColor(LegibleLabelColor(LabelColors[FirstChannel + I], Background)));
    Labels[I]->setPalette(P);
  }
}

TColor ChannelSwatch(int Channel, int Side) { return Swatches[Channel][Side]; }

QPushButton* PlaceResetButton(TFilterNForm& Form) {
  QPushButton* B = Form.NewResetButton();
  // The button keeps its x and goes 16 (rescaled) under the lowest control it is measured against.
  B->move(B->x(), Form.ControlsBottom(B) + Form.Rescale(16));
  return B;
}

void SetBold(QWidget* Control) {
  QFont F = Control->font();
  F.setBold(true);
  Control->setFont(F);
  // A label sized for its plain text would cut the bold one.
  if (auto* L = qobject_cast<QLabel*>(Control)) L->adjustSize();
}

bool AnyNot(std::initializer_list<const TTrackBar*> Bars, int Value) {
  return std::any_of(Bars.begin(), Bars.end(), [Value](const TTrackBar* B) { return B->Position() != Value; });
}

void SetAll(std::initializer_list<TTrackBar*> Bars, int Value) {
  for (TTrackBar* B : Bars) B->SetPosition(Value);
}
