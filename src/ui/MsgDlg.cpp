/*
 * Builds and runs the program's modal message and input dialogs. ShowMsgDlg, InputMsgDlg and
 * InputMsgBox fill a TMsgDlgRequest and pass it to RunDialog. RunDialog either hands the request
 * to an installed answer provider, which TScopedMsgDlgAnswers can swap in for a scope, or builds a
 * TMsgDlgForm. A built form is laid out by Prepare and run with exec between the before-show and
 * after-show hooks. When memory is short, or building the form throws bad_alloc, the message goes
 * to stderr and answers mrCancel. TRunningScope keeps a count of calls in progress, which
 * IsMsgDlgShowing reads; the form keeps its input mode in Flag, which Prepare sets and showEvent
 * and keyPressEvent read.
 */
#include "ui/MsgDlg.h"

#include "i18n/LibLang.h"
#include "platform/MemoryReserve.h"
#include "platform/MemoryRoom.h"
#include "ui/DlgColors.h"
#include "ui/DlgEx.h"
#include "ui/DrawUtils.h"
#include "ui/MyBevel.h"
#include "ui/UtilsDPI.h"
#include "ui/VisualStyles.h"
#include "ui/WinVersion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Hooks that receive the built form just before exec and just after it returns. Empty hooks are
// skipped, and neither hook runs when a provider answers.
TMsgDlgNotify MsgDlgBeforeShow;
TMsgDlgNotify MsgDlgAfterShow;
// When set, it answers every request in place of a dialog, and RunDialog then builds no form.
TMsgDlgAnswerProvider Provider;

// Message texts break lines with one carriage return; the label breaks on
// line feeds.
QString DisplayText(const QString& Msg) {
  QString Text = Msg;
  // The pairs are replaced first so that one pair gives one line feed, not two: "a\r\nb" gives
  // "a\nb".
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(u'\r', u'\n');
  return Text;
}

// The accelerator letter of a caption ("&Oui" gives O), or a null QChar.
QChar AcceleratorOf(const QString& Caption) {
  // A doubled ampersand is an escaped one and is skipped whole. For "A&&&B", the pair at 1 and 2
  // is skipped and the ampersand at 3 gives B. A trailing lone ampersand is never examined.
  for (qsizetype I = 0; I + 1 < Caption.size(); ++I)
    if (Caption[I] == u'&') {
      if (Caption[I + 1] != u'&') return Caption[I + 1].toUpper();
      ++I;
    }
  return QChar();
}

QIcon KindIcon(TMsgDlgKind Kind, const QStyle* Style) {
  switch (Kind) {
  case mdkWarning:
    return Style->standardIcon(QStyle::SP_MessageBoxWarning);
  case mdkError:
    return Style->standardIcon(QStyle::SP_MessageBoxCritical);
  case mdkInformation:
    return Style->standardIcon(QStyle::SP_MessageBoxInformation);
  case mdkConfirmation:
    return Style->standardIcon(QStyle::SP_MessageBoxQuestion);
  case mdkCustom:
    break;
  }
  // mdkCustom, and any kind the switch does not name, shows the application icon, or the desktop
  // icon when the application has none.
  const QIcon App = QApplication::windowIcon();
  return App.isNull() ? Style->standardIcon(QStyle::SP_DesktopIcon) : App;
}

// Calls running now (a handler inside the modal loop may start another).
int Running = 0;

// Counts one call for its whole lifetime, the modal loop or provider call included. The destructor
// also runs on an early return or an exception, so the count cannot stay raised.
class TRunningScope {
public:
  TRunningScope() { ++Running; }
  ~TRunningScope() { --Running; }
  TRunningScope(const TRunningScope&) = delete;
  TRunningScope& operator=(const TRunningScope&) = delete;
};

// A message that cannot be shown goes to stderr, on one line, and answers
// as a dialog closed by its frame.
TMsgDlgAnswer MessageToStderr(const TMsgDlgRequest& Request) noexcept {
  try {
    // Line feeds become spaces so that each message takes exactly one stderr line. The answer
    // keeps the request's text unchanged.
    const QString Line = QStringLiteral("%1: %2: %3")
                             .arg(QCoreApplication::applicationName(), Request.Title, DisplayText(Request.Msg))
                             .replace(u'\n', u' ');
    std::fprintf(stderr, "%s\n", qUtf8Printable(Line));
  } catch (...) {
    std::fputs("the message dialog could not be built\n", stderr);
  }
  return TMsgDlgAnswer{mrCancel, Request.Text};
}

// Request.Title already holds the resolved title, so the raw Caption is passed separately; Prepare
// resolves it again through MsgDlgTitle.
TMsgDlgAnswer RunDialog(const TMsgDlgRequest& Request, const QString& Caption) {
  // The message may be that memory ran out: the spare room lets it be built.
  const TMemoryReserveGivenBack Spare;
  // The provider runs inside the spare-room scope and is counted by Running, so IsMsgDlgShowing is
  // true while it answers.
  if (Provider) {
    TRunningScope Scope;
    return Provider(Request);
  }
  // The window system's code cannot undo a window half built when memory
  // runs out on the way: without the room a dialog needs, none is begun.
  if (MemoryRoom() < MessageRoom) return MessageToStderr(Request);
  QWidget* Owner = WindowInFront();
  TRunningScope Scope;
  std::unique_ptr<TMsgDlgForm> Form;
  // Only bad_alloc falls back to stderr; other exceptions propagate, and the unique_ptr frees a
  // half-built form either way.
  try {
    Form = std::make_unique<TMsgDlgForm>(Owner);
    Form->Prepare(Request.Msg, Request.Kind, Request.Buttons, Caption, Request.Input, Request.Text);
  } catch (const std::bad_alloc&) {
    return MessageToStderr(Request);
  }
  if (MsgDlgBeforeShow) MsgDlgBeforeShow(Form.get());
  TMsgDlgAnswer Answer;
  // exec returns the code passed to done(): a button's mr value, or mrCancel through reject.
  Answer.Result = Form->exec();
  // Read for every dialog; without input Prepare cleared the box, so the text is empty.
  Answer.Text = Form->EdiInput->text();
  if (MsgDlgAfterShow) MsgDlgAfterShow(Form.get());
  return Answer;
}

} // namespace

// Places every control at fixed design positions scaled by DPI; Prepare later sizes the form and
// moves them.
TMsgDlgForm::TMsgDlgForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("MsgDlgForm"));
  setWindowTitle(QGuiApplication::applicationDisplayName());
  setSizeGripEnabled(false);

  QFont Font = font();
  if (IsSystemStyle()) {
    // The form's own font: the dialog face at its size.
    Font.setFamily(QStringLiteral("Segoe UI"));
    Font.setPixelSize(PointsToPixels(9, 3));
  } else {
    QPalette Palette = palette();
    Palette.setColor(QPalette::Window, ToQColor(clDlgWindow));
    Palette.setColor(QPalette::WindowText, ToQColor(clDlgText));
    setPalette(Palette);
    ApplyDialogFont(Font, 3);
  }
  setFont(Font);
  setAutoFillBackground(true);

  // S converts a design pixel value to screen pixels; ScaleByDPI(32) below is the same conversion.
  auto S = [](int V) { return ScaleByDPI(V); };

  ResIcon = new QLabel(this);
  ResIcon->setObjectName(QStringLiteral("ResIcon"));
  ResIcon->setAlignment(Qt::AlignCenter);
  ResIcon->setGeometry(S(16), S(56), ScaleByDPI(32), ScaleByDPI(32));

  LblMsg = new QLabel(this);
  LblMsg->setObjectName(QStringLiteral("LblMsg"));
  LblMsg->setTextFormat(Qt::PlainText);
  // Paths and addresses in a message can be copied.
  LblMsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LblMsg->move(S(60), S(56));

  EdiInput = new QLineEdit(this);
  EdiInput->setObjectName(QStringLiteral("EdiInput"));
  EdiInput->setGeometry(S(64), S(78), S(233), EdiInput->sizeHint().height());
  EdiInput->hide();

  LblCaption = new QLabel(this);
  LblCaption->setObjectName(QStringLiteral("LblCaption"));
  LblCaption->setTextFormat(Qt::PlainText);
  LblCaption->move(S(16), S(20));

  PnlButtons = new QWidget(this);
  PnlButtons->setObjectName(QStringLiteral("PnlButtons"));

  ButtonsSep = new TMyBevel(PnlButtons);
  ButtonsSep->setObjectName(QStringLiteral("ButtonsSep"));
  ButtonsSep->SetStyle(TMyBevelStyle::bsSeparator);
  ButtonsSep->resize(S(354), S(2));

  // Four buttons, 75 wide at design lefts 24, 104, 184 and 264, leave a design gap of 5. Each one
  // closes the dialog with its own result.
  const int Lefts[4] = {24, 104, 184, 264};
  QPushButton** Buttons[4] = {&BtnYes, &BtnNo, &BtnOk, &BtnCancel};
  const char* Names[4] = {"BtnYes", "BtnNo", "BtnOk", "BtnCancel"};
  const TrId Captions[4] = {TrId::GetDlgYes, TrId::GetDlgNo, TrId::GetDlgOk, TrId::GetDlgCancel};
  const int Results[4] = {mrYes, mrNo, mrOk, mrCancel};
  for (int I = 0; I < 4; ++I) {
    QPushButton* B = new QPushButton(Tr(Captions[I]), PnlButtons);
    B->setObjectName(QString::fromLatin1(Names[I]));
    B->setGeometry(S(Lefts[I]), S(13), S(75), S(25));
    const int Result = Results[I];
    // Result is captured by value, so each lambda keeps its own code.
    connect(B, &QPushButton::clicked, this, [this, Result] { done(Result); });
    *Buttons[I] = B;
  }

  CaptionSep = new TMyBevel(this);
  CaptionSep->setObjectName(QStringLiteral("CaptionSep"));
  CaptionSep->SetStyle(TMyBevelStyle::bsFill);
  CaptionSep->SetColor(clBlack);
  CaptionSep->setGeometry(S(16), S(36), S(50), S(2));

  if (IsWinVista) {
    // A one-pixel title rule fading from the text colour into the window, and
    // a one-pixel line in the frame colour over the button band.
    CaptionSep->resize(CaptionSep->width(), 1);
    CaptionSep->SetParentColor(true);
    CaptionSep->SetDrawColor(clDlgText);
    CaptionSep->SetStyle(TMyBevelStyle::bsGradient);
    ButtonsSep->resize(ButtonsSep->width(), 1);
    ButtonsSep->SetStyle(TMyBevelStyle::bsLine);
    ButtonsSep->SetDrawColor(clDlgBorder);
  }

  // Taken from the placed buttons so both values are in scaled pixels. At 100% BtnWidth is 75 and
  // BtnSpace is 104-24-75 = 5.
  BtnWidth = BtnYes->width();
  BtnSpace = BtnNo->x() - BtnYes->x() - BtnWidth;

  // The buttons sit 16 below the separator's height, and the panel leaves room below them. At 100%
  // with a 2-pixel separator, the buttons stand at y 18 and the panel is 25-2+32 = 55 high,
  // leaving 12 under the buttons.
  for (QPushButton* B : {BtnYes, BtnNo, BtnOk, BtnCancel}) B->move(B->x(), ButtonsSep->height() + 16);
  PnlButtons->resize(S(354), BtnYes->height() - ButtonsSep->height() + 32);
}

// Returns nullptr for a value outside the four buttons.
QPushButton* TMsgDlgForm::Button(TMsgDlgButton B) const {
  switch (B) {
  case mdbYes:
    return BtnYes;
  case mdbNo:
    return BtnNo;
  case mdbOk:
    return BtnOk;
  case mdbCancel:
    return BtnCancel;
  }
  return nullptr;
}

// Ok is checked before Yes. The result decides the default button, the initial focus and the
// lone-Ok Esc case.
QPushButton* TMsgDlgForm::DefaultButton() const {
  if (!BtnOk->isHidden()) return BtnOk;
  if (!BtnYes->isHidden()) return BtnYes;
  return nullptr;
}

// Cancel is checked before No; Esc clicks whichever this returns.
QPushButton* TMsgDlgForm::CancelButton() const {
  if (!BtnCancel->isHidden()) return BtnCancel;
  if (!BtnNo->isHidden()) return BtnNo;
  return nullptr;
}

// Must run before exec: it sets input mode, texts, the form's fixed size and the button layout.
void TMsgDlgForm::Prepare(const QString& Msg, TMsgDlgKind Kind, TMsgDlgButtons Buttons, const QString& Caption,
                          bool Input, const QString& Text) {
  // Flag 1 marks input mode for showEvent and keyPressEvent.
  Flag = Input ? 1 : 0;
  EdiInput->setVisible(Input);
  EdiInput->setText(Input ? Text : QString());

  // Title line: two points larger than the dialog font.
  QFont TitleFont = font();
  const int TitlePoints = (IsSystemStyle() ? 9 : DialogFontSize()) + 2;
  if (IsWinVista)
    TitleFont.setPixelSize(PointsToPixels(TitlePoints, 3));
  else
    TitleFont.setBold(true);
  LblCaption->setFont(TitleFont);
  if (IsWinVista && IsSystemStyle()) {
    QPalette Palette = LblCaption->palette();
    Palette.setColor(QPalette::WindowText, ToQColor(0xDE3C12));
    LblCaption->setPalette(Palette);
  }
  // A non-empty Caption wins; otherwise the title comes from input mode or the kind.
  LblCaption->setText(MsgDlgTitle(Kind, Caption, Input));
  LblCaption->adjustSize();

  LblMsg->setText(DisplayText(Msg));
  LblMsg->adjustSize();
  // An empty message still takes one line.
  LblMsg->resize(LblMsg->width(), std::max(LblMsg->height(), LblMsg->fontMetrics().height()));

  // The width is the message's right edge plus a margin equal to the icon's left, raised to four
  // buttons' width and at least 377. For example, a label at 60 that is 300 wide, with the icon at
  // 16, gives 376, which is raised to 377.
  int W = LblMsg->x() + LblMsg->width() + ResIcon->x();
  W = std::max({W, 4 * BtnWidth, 377});
  // Stretched to leave the same right margin as the icon's left margin.
  if (Input) EdiInput->resize(W - EdiInput->x() - ResIcon->x(), EdiInput->height());

  // The height is the message bottom plus a margin equal to the caption's top, plus the gap and
  // box in input mode, and never less than the icon's bottom plus that margin. At 100%, a 15-pixel
  // label at 56 gives 91, which is raised to 20+56+32 = 108; the buttons' panel is then added.
  const int B = LblMsg->y() + LblMsg->height();
  int H = B + LblCaption->y();
  if (Input) {
    EdiInput->move(EdiInput->x(), B + BtnSpace);
    H += BtnSpace + EdiInput->height();
  }
  H = std::max(H, LblCaption->y() + ResIcon->y() + ResIcon->height());
  setFixedSize(W, H + PnlButtons->height());

  PnlButtons->setGeometry(0, height() - PnlButtons->height(), W, PnlButtons->height());
  ButtonsSep->resize(W, ButtonsSep->height());
  CaptionSep->setGeometry(CaptionSep->x(), LblCaption->y() + LblCaption->height() + ScaleByDPI(3),
                          W - 2 * CaptionSep->x(), CaptionSep->height());

  // Input dialogs always show the question icon, whatever Kind is.
  const QIcon Icon = KindIcon(Input ? mdkConfirmation : Kind, style());
  ResIcon->setPixmap(Icon.pixmap(ResIcon->size()));

  // The visible buttons are right-aligned, in the order Yes, No, Ok, Cancel, ending 15 pixels from
  // the right edge. With Ok and Cancel, W 377, width 75 and gap 5, Total is 155 and X0 is 207, so
  // Ok sits at 207 and Cancel at 287.
  int Visible = 0;
  for (TMsgDlgButton Id : {mdbYes, mdbNo, mdbOk, mdbCancel}) {
    Button(Id)->setVisible(Buttons.Contains(Id));
    Visible += Buttons.Contains(Id) ? 1 : 0;
  }
  const int Total = Visible * BtnWidth + (Visible - 1) * BtnSpace;
  const int X0 = W - Total - 15;
  int K = 0;
  for (TMsgDlgButton Id : {mdbYes, mdbNo, mdbOk, mdbCancel}) {
    QPushButton* Btn = Button(Id);
    // Every button loses default status, hidden ones included, so a repeated Prepare leaves only
    // DefaultButton as default.
    Btn->setDefault(false);
    if (!Buttons.Contains(Id)) continue;
    Btn->move(X0 + K * (BtnWidth + BtnSpace), Btn->y());
    ++K;
  }
  if (QPushButton* Default = DefaultButton()) Default->setDefault(true);

  // Centred on the main form only when it is shown; otherwise the window system places the dialog.
  if (QWidget* Main = MainFormWindow(); Main && Main->isVisible())
    move(Main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TMsgDlgForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (Flag == 1) {
    EdiInput->setFocus(Qt::OtherFocusReason);
    EdiInput->selectAll();
  } else if (QPushButton* Default = DefaultButton()) {
    Default->setFocus(Qt::OtherFocusReason);
  }
}

// Closing by the frame answers mrCancel rather than the base class's rejected code.
void TMsgDlgForm::reject() { done(mrCancel); }

void TMsgDlgForm::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  const bool Enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
  // In input mode, Enter and Esc close the dialog directly and every other key goes to the base
  // class.
  if (Flag == 1) {
    if (Enter) return done(mrOk);
    if (Key == Qt::Key_Escape) return done(mrCancel);
    return QDialog::keyPressEvent(Event);
  }
  if (Key == Qt::Key_Escape) {
    // Esc answers the cancel button; a lone Ok, with nothing to refuse,
    // answers as its click does rather than keep the dialog open.
    if (QPushButton* Cancel = CancelButton())
      Cancel->click();
    else if (QPushButton* Default = DefaultButton(); Default == BtnOk)
      Default->click();
    // With Yes alone, or with no buttons at all, Esc leaves the dialog open.
    return;
  }
  if (!Enter) {
    // The accelerator letters answer without Alt, compared as uppercase with the key code, so
    // "&Oui" lets O answer mrYes. A hidden button's letter is ignored.
    const QChar Yes = AcceleratorOf(BtnYes->text());
    const QChar No = AcceleratorOf(BtnNo->text());
    if (!Yes.isNull() && Key == Yes.unicode() && !BtnYes->isHidden()) return done(mrYes);
    if (!No.isNull() && Key == No.unicode() && !BtnNo->isHidden()) return done(mrNo);
  }
  QDialog::keyPressEvent(Event);
}

QString MsgDlgTitle(TMsgDlgKind Kind, const QString& Caption, bool Input) {
  if (!Caption.isEmpty()) return Caption;
  if (Input) return Tr(TrId::GetDlgInput);
  switch (Kind) {
  case mdkWarning:
    return Tr(TrId::GetDlgWarning);
  case mdkError:
    return Tr(TrId::GetDlgError);
  case mdkInformation:
    return Tr(TrId::GetDlgInformation);
  case mdkConfirmation:
    return Tr(TrId::GetDlgConfirmation);
  case mdkCustom:
    break;
  }
  // mdkCustom with no caption falls back to the executable's file name.
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

int ShowMsgDlg(const QString& Msg, TMsgDlgKind Kind, TMsgDlgButtons Buttons, const QString& Caption) {
  TMsgDlgRequest Request;
  Request.Msg = Msg;
  Request.Kind = Kind;
  Request.Buttons = Buttons;
  // The resolved title is read only by a provider and by the stderr fallback.
  Request.Title = MsgDlgTitle(Kind, Caption, false);
  return RunDialog(Request, Caption).Result;
}

bool InputMsgDlg(const QString& Caption, const QString& Prompt, QString& Text) {
  TMsgDlgRequest Request;
  Request.Msg = Prompt;
  Request.Kind = mdkConfirmation;
  Request.Buttons = {mdbOk, mdbCancel};
  Request.Title = MsgDlgTitle(mdkConfirmation, Caption, true);
  Request.Input = true;
  Request.Text = Text;
  const TMsgDlgAnswer Answer = RunDialog(Request, Caption);
  // Text changes only on Ok; Cancel, a frame close and the stderr fallback leave it as it was.
  if (Answer.Result != mrOk) return false;
  Text = Answer.Text;
  return true;
}

QString InputMsgBox(const QString& Caption, const QString& Prompt, const QString& Default) {
  QString Text = Default;
  // On Ok, the edited text is returned even when empty; otherwise Default is returned.
  return InputMsgDlg(Caption, Prompt, Text) ? Text : Default;
}

// Also true while a provider answers, and while a nested call runs inside another.
bool IsMsgDlgShowing() { return Running > 0; }

void SetMsgDlgBeforeShow(TMsgDlgNotify Notify) { MsgDlgBeforeShow = std::move(Notify); }

void SetMsgDlgAfterShow(TMsgDlgNotify Notify) { MsgDlgAfterShow = std::move(Notify); }

void SetMsgDlgAnswerProvider(TMsgDlgAnswerProvider Value) { Provider = std::move(Value); }

// Saves the current provider and installs Value; the destructor restores the saved one, so nested
// scopes must end in reverse order.
TScopedMsgDlgAnswers::TScopedMsgDlgAnswers(TMsgDlgAnswerProvider Value) : FPrevious(std::move(Provider)) {
  Provider = std::move(Value);
}

TScopedMsgDlgAnswers::~TScopedMsgDlgAnswers() { Provider = std::move(FPrevious); }
