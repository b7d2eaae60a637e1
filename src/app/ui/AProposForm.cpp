#include "app/ui/AProposForm.h"

#include "app/ui/ProgramMain.h"
#include "i18n/LibLang.h"
#include "platform/EventPump.h"
#include "platform/WindowSystemFlush.h"
#include "raster/FoncUtils.h"
#include "ui/DlgColors.h"
#include "ui/DrawUtils.h"
#include "ui/MyBevel.h"
#include "ui/PaintGuard.h"
#include "ui/UtilsDPI.h"
#include "ui/VisualStyles.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QWindow>

namespace {

// The design, in pixels at 96 dpi.
constexpr int FormWidth = 382, FormHeight = 328, Margin = 16;
constexpr int PictureWidth = 350, PictureHeight = 118;
constexpr int CaptionTop = 146, CaptionHeight = 24;
// Window managers map a new window within milliseconds; a splash that is not
// shown by then does not hold the start-up up any longer.
constexpr int ExposeWaitMs = 1000;

// The program's picture: its icon and name on a band in its colours, with a
// one-pixel frame in the style's line colour.
QPixmap ProgramPicture(QSize Size) {
  QPixmap Picture(Size);
  QPainter P(&Picture);
  QLinearGradient Band(0, 0, Size.width(), Size.height());
  Band.setColorAt(0, QColor(0x2b, 0x5f, 0xd9));
  Band.setColorAt(1, QColor(0x7a, 0x2b, 0xc4));
  P.fillRect(Picture.rect(), Band);
  const int Side = Size.height() * 3 / 4;
  const QRect IconRect((Size.height() - Side) / 2, (Size.height() - Side) / 2, Side, Side);
  P.drawPixmap(IconRect, ProgramIcon().pixmap(256).scaled(IconRect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  QFont Title = P.font();
  Title.setPixelSize(Size.height() / 5);
  Title.setBold(true);
  P.setFont(Title);
  P.setPen(Qt::white);
  P.drawText(QRect(IconRect.right() + Size.height() / 6, 0, Size.width(), Size.height()), Qt::AlignVCenter,
             QStringLiteral("Lumaretique 11"));
  P.setPen(ToQColor(clDlgBorder));
  P.drawRect(Picture.rect().adjusted(0, 0, -1, -1));
  return Picture;
}

} // namespace

TAProposForm::TAProposForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("AProposForm"));
  // Its labels are placed for every resolution already.
  KeepLabelsInPlace();
  setWindowTitle(TrText(TrId::GetTrMnuAboutLumaretique, QStringLiteral("A propos")));
  setFixedSize(ScaleByDPI(FormWidth), ScaleByDPI(FormHeight));
  Image = new QLabel(this);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setGeometry(ScaleByDPI(Margin), ScaleByDPI(Margin), ScaleByDPI(PictureWidth), ScaleByDPI(PictureHeight));
  Image->setPixmap(ProgramPicture(Image->size()));
  LblCaption = new QLabel(QStringLiteral("Lumaretique 11"), this);
  LblCaption->setObjectName(QStringLiteral("LblCaption"));
  LblCaption->setGeometry(ScaleByDPI(Margin), ScaleByDPI(CaptionTop), ScaleByDPI(PictureWidth),
                          ScaleByDPI(CaptionHeight));
  LblDate = new QLabel(this);
  LblDate->setObjectName(QStringLiteral("LblDate"));
  LblDate->setGeometry(ScaleByDPI(Margin), ScaleByDPI(CaptionTop + CaptionHeight + 12), ScaleByDPI(PictureWidth),
                       ScaleByDPI(20));
  LblDate->setText(FileDayText(QDate(2025, 9, 1)) + QStringLiteral(" - Version 11.7.0 beta (64-bit)"));
  Separator = new TMyBevel(this);
  Separator->setObjectName(QStringLiteral("Separator"));
  Separator->setGeometry(ScaleByDPI(Margin), ScaleByDPI(FormHeight - 66), ScaleByDPI(PictureWidth), ScaleByDPI(2));
  if (IsStyleEnabled()) {
    Separator->SetStyle(TMyBevelStyle::bsLine);
    Separator->SetDrawColor(clDlgBorder);
  }
  BOk = new QPushButton(TrText(TrId::GetTrBtnOk, QStringLiteral("Ok")), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setGeometry(ScaleByDPI(FormWidth - Margin - 88), ScaleByDPI(FormHeight - 46), ScaleByDPI(88), ScaleByDPI(28));
  BOk->setDefault(true);
  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TAProposForm::SetMode(int Mode) {
  FMode = Mode;
  BOk->setVisible(Mode > 0);
  Separator->setVisible(Mode > 0);
  LblDate->setVisible(Mode > 0);
  if (Mode > 0) return;
  // The splash comes before the main window and stands alone: the dialogs'
  // default owner, the current main window, is while a later window is
  // made an earlier one, which would take the splash with it. Without a
  // border, it takes no focus from what the user is doing and ends one
  // caption margin below the caption.
  setParent(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  const int CaptionMargin = LblCaption->x();
  setFixedSize(Image->geometry().right() + 1 + CaptionMargin, LblCaption->geometry().bottom() + 1 + CaptionMargin);
}

void TAProposForm::SetAction(const QString& Action) {
  LblCaption->setText(FormatCaption(Action, 1));
  // On screen before the step runs, however long it takes.
  RepaintNow(*LblCaption);
}

void TAProposForm::ShowAndPaint() {
  show();
  // Until the window system shows the window a repaint reaches no screen.
  const auto Exposed = [this] { return windowHandle() && windowHandle()->isExposed(); };
  const QDeadlineTimer Deadline(ExposeWaitMs);
  while (!Exposed() && !Deadline.hasExpired()) {
    PumpEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    if (!Exposed()) QThread::msleep(5);
  }
  repaint();
  FlushWindowSystem();
}

void TAProposForm::showEvent(QShowEvent* Event) {
  if (!FShown && FMode > 0) {
    FShown = true;
    // The form's font is sized in pixels (the dialog font): 2 points more,
    // in pixels of this screen.
    QFont Bold = font();
    if (Bold.pixelSize() > 0)
      Bold.setPixelSize(Bold.pixelSize() + PointsToPixels(2, 3));
    else
      Bold.setPointSizeF(Bold.pointSizeF() + 2);
    Bold.setBold(true);
    LblCaption->setFont(Bold);
    BOk->setFocus();
  }
  TDialogFormEx::showEvent(Event);
}

void TAProposForm::paintEvent(QPaintEvent* Event) {
  TDialogFormEx::paintEvent(Event);
  if (FMode > 0) return;
  QPainter P(this);
  P.setPen(ToQColor(clDlgBorder));
  P.drawRect(rect().adjusted(0, 0, -1, -1));
}
