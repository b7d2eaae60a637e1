/*
 * Helpers the image dialogs share to build their parts: translated titles, the Ok and Cancel row,
 * sliders with or without a live label, and image size warnings. They can also turn a dialog into
 * a panel embedded in another window, whose values are saved to and loaded from a named settings
 * file. Each builder parents its widgets to the form or a given parent and adds them to the
 * caller's layout.
 */
#include "dialogs/ui/DialogParts.h"

#include "dialogs/SizeUnits.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "ui/DlgMain.h"
#include "ui/MsgDlg.h"
#include "ui/TrackBar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

QString DialogTitle(const char* MenuItem, const QString& French) {
  const TImageDialogHost* Host = ImageDialogHost();
  // Without a loaded translation or a host, or when the host has no caption for the item, the
  // French title is used.
  if (!TranslationLoaded() || !Host) return French;
  const QString Title = Host->TitreMenu(QString::fromLatin1(MenuItem));
  return Title.isEmpty() ? French : Title;
}

TOkCancel AddOkCancel(TMainDialogForm& Form, QBoxLayout& Layout) {
  auto* Row = new QHBoxLayout;
  // The stretch pushes both buttons to the right end of the row.
  Row->addStretch(1);
  TOkCancel B{new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), &Form),
              new QPushButton(TrText(TrId::GetTrBtnCancel, QStringLiteral("Annuler")), &Form)};
  B.BOk->setObjectName(QStringLiteral("BOk"));
  B.BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  // Default button, so Enter in the dialog presses Ok.
  B.BOk->setDefault(true);
  Row->addWidget(B.BOk);
  Row->addWidget(B.BAnnuler);
  Layout.addLayout(Row);
  // Registered on the form as its Ok and Cancel buttons, as well as returned to the caller.
  Form.OkButton = B.BOk;
  Form.CancelButton = B.BAnnuler;
  return B;
}

TTrackBar* NewTrackBar(QWidget* Parent, const char* Name, int Min, int Max, int Frequency, int Position) {
  auto* Bar = new TTrackBar(Parent);
  Bar->setObjectName(QString::fromLatin1(Name));
  Bar->setRange(Min, Max);
  // The page step is 5 whatever Frequency is.
  Bar->setPageStep(5);
  Bar->SetFrequency(Frequency);
  Bar->SetPosition(Position);
  StyleTrackBar(Bar);
  return Bar;
}

void WarnEmptyFields() { ShowMsgDlg(Tr(TrId::GetTrDldGlb1), mdkWarning, {mdbOk}); }

bool AcceptImageSize(int64_t W, int64_t H) {
  const TSizeCheck Check = CheckImageSize(W, H);
  // An accepted size shows no message.
  if (Check == TSizeCheck::Ok) return true;
  ShowMsgDlg(SizeCheckMessage(Check, W, H), mdkWarning, {mdbOk});
  return false;
}

TLabeledBar AddLabeledBar(TMainDialogForm& Form, QBoxLayout& Layout, const char* Name, const char* LabelName, int Min,
                          int Max, int Pos, std::function<QString(int)> Text) {
  TLabeledBar B{new QLabel(&Form), new TTrackBar(&Form)};
  B.Label->setObjectName(QString::fromLatin1(LabelName));
  B.Bar->setObjectName(QString::fromLatin1(Name));
  B.Bar->setMinimum(Min);
  B.Bar->setMaximum(Max);
  B.Bar->SetPosition(Pos);
  Form.PrepareTrackBar(B.Bar);
  // The label gets its text once here; after that only OnChange updates it.
  B.Label->setText(Text(B.Bar->Position()));
  QLabel* Label = B.Label;
  // The handler takes ownership of Text and reads the position from Sender, cast to the track bar.
  B.Bar->OnChange = [Label, Text = std::move(Text)](QObject* Sender) {
    Label->setText(Text(static_cast<TTrackBar*>(Sender)->Position()));
  };
  Layout.addWidget(B.Label);
  Layout.addWidget(B.Bar);
  return B;
}

void MakeDialogPanel(TMainDialogForm& Form, QWidget* Parent, int X, int Y, std::initializer_list<QWidget*> Remove) {
  Form.InheritedOnly = true;
  Form.DialogMode = TMainDialogMode::dmNone;
  Form.LoadFromIniFile = false;
  Form.AutoSaveIni = false;
  Form.SaveToIniFile = false;
  Form.setObjectName(QStringLiteral("Auto") + Form.objectName());
  // The removed buttons are deleted before the form is reparented.
  for (QWidget* W : Remove) delete W;
  // Qt::Widget makes the form an ordinary child widget instead of a window.
  Form.setParent(Parent, Qt::Widget);
  Form.setAutoFillBackground(false);
  Form.move(X, Y);
  Form.show();
}

void SavePanelValues(TMainDialogForm& Form, const QString& FileName) {
  Form.IniFileName = FileName;
  Form.IniOptions = ioValue;
  Form.SaveIniValues();
}

void LoadPanelValues(TMainDialogForm& Form, const QString& FileName) {
  Form.IniFileName = FileName;
  Form.IniOptions = ioValue | ioNoEvent;
  // Updating is set only for the load; UpdateControls then runs once, with Updating cleared.
  Form.Updating = true;
  Form.LoadIniValues();
  Form.Updating = false;
  Form.UpdateControls();
}
