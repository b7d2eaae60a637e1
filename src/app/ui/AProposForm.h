// The about box of the Help menu: the program's picture, name, build date
// and version. Depends on the dialog base and the
// bevel of ui/, QtWidgets; used by the main window.
#pragma once

#include "ui/DialogFormEx.h"

class QLabel;
class QPushButton;
class TMyBevel;

class TAProposForm : public TDialogFormEx {
  Q_OBJECT
public:
  explicit TAProposForm(QWidget* Parent = nullptr);

  // Above 0 the about box (no other mode is built).
  void SetMode(int Mode);
  int Mode() const { return FMode; }

  QLabel* Image = nullptr;
  QLabel* LblCaption = nullptr;
  QLabel* LblDate = nullptr;
  TMyBevel* Separator = nullptr;
  QPushButton* BOk = nullptr;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  int FMode = 1;
  bool FShown = false;
};

