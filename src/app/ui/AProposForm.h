// One form, two uses: the splash window of the start-up (the program's
// picture and the step being performed) and the about box of the Help menu
// (the picture, name, build date and version). Depends on the dialog base
// and the bevel of ui/, QtWidgets; used by the main window.
#pragma once

#include "ui/DialogFormEx.h"

class QLabel;
class QPushButton;
class TMyBevel;

class TAProposForm : public TDialogFormEx {
  Q_OBJECT
public:
  explicit TAProposForm(QWidget* Parent = nullptr);

  // 0 the splash: a window of its own, without border, button, date or
  // separator, cut below the caption; above 0 the about box. The splash
  // mode is set once, before the form shows.
  void SetMode(int Mode);
  int Mode() const { return FMode; }
  // The splash's step: Action as a running action ("Chargement..."), on
  // screen at once: drawn and handed to the window system before the step
  // runs.
  void SetAction(const QString& Action);
  // Shows the splash and waits, at most about a second, until the window
  // system shows it, so that it is on screen before the start-up goes on.
  // Meanwhile other objects' posted events and timers run (input and
  // sockets wait): call it before the window being built can be reached.
  void ShowAndPaint();

  QLabel* Image = nullptr;
  QLabel* LblCaption = nullptr;
  QLabel* LblDate = nullptr;
  TMyBevel* Separator = nullptr;
  QPushButton* BOk = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  int FMode = 1;
  bool FShown = false;
};

