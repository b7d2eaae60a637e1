// The main window's status bar: four panels side by side, the last one
// stretching to the end; panel 0 shows a progress fill while an operation
// runs. Depends on the style colours of ui/ and the progress texts of app/;
// used by the main window.
#pragma once

#include <QString>
#include <QWidget>

class QPainter;

#include <array>

class TMainStatusBar : public QWidget {
  Q_OBJECT
public:
  static constexpr int PanelCount = 4;
  explicit TMainStatusBar(QWidget* Parent = nullptr);

  QString PanelText(int Index) const { return FTexts.at(Index); }
  void SetPanelText(int Index, const QString& Text);
  // Panels 0 to 2 have fixed widths; panel 3 takes the rest.
  int PanelWidth(int Index) const { return FWidths.at(Index); }
  void SetPanelWidth(int Index, int Width);
  // The panel's rectangle in the bar.
  QRect PanelRect(int Index) const;

  // Owner-drawn panel 0: the left Percent % of it filled (the "tag").
  bool ProgressDrawn() const { return FProgressDrawn; }
  int ProgressValue() const { return FProgressValue; }
  void SetProgress(bool Drawn, int Percent);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  // An owner-drawn panel (panel 0 during a progress) drawn in its rectangle
  // R: the progress panel.
  void StatusBarDrawPanel(QPainter& P, int Index, const QRect& R) const;
  // The left Value % of R (from the bar's left edge) filled with the panel
  // colour mixed half and half with orange, then the panel's text over it,
  // 2 pixels from the left, on one line, vertically centred.
  void DrawProgressPanel(QPainter& P, const QRect& R) const;

private:
  std::array<QString, PanelCount> FTexts;
  std::array<int, PanelCount> FWidths{200, 120, 120, 50};
  bool FProgressDrawn = false;
  int FProgressValue = 0;
};
