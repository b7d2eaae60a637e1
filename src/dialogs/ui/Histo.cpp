/*
 * Shows the active image's undo history as a list. Row 0 stands for the state before any recorded
 * step and row n for the state after step n, so the present state is the history's ItemIndex plus
 * one, kept in FUndoIndex. Picking another row and pressing the button undoes or redoes one step
 * at a time until that row is reached or the history stops moving. On long jumps the layers
 * panel's thumbnails are held back. The list delegate reads FUndoIndex when painting, so each
 * change to it is followed by a repaint.
 */
#include "dialogs/ui/Histo.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/EditDialogHost.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "platform/ActionBracket.h"
#include "platform/DroppedFailure.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Row 0 in bold, the present state's row bold and underlined, 2 pixels in
// from the row's left, 1 down from its top.
class THistoDelegate : public QStyledItemDelegate {
public:
  // F is read at paint time; the form is also the delegate's Qt parent.
  THistoDelegate(THistoForm& Form) : QStyledItemDelegate(&Form), F(Form) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool Selected = Option.state & QStyle::State_Selected;
    const QPalette& P = Option.palette;
    Painter->fillRect(Option.rect, Selected ? P.highlight() : P.base());
    QFont Font = Option.font;
    Font.setBold(Index.row() == 0 || Index.row() == F.FUndoIndex);
    Font.setUnderline(Index.row() == F.FUndoIndex);
    Painter->setFont(Font);
    Painter->setPen(Selected ? P.highlightedText().color() : P.text().color());
    Painter->drawText(Option.rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, Index.data().toString());
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // Each row is the font's height plus 6 pixels tall, at the default width.
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), Option.fontMetrics.height() + 6};
  }

private:
  THistoForm& F;
};

} // namespace

THistoForm::THistoForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("HistoForm"));
  setWindowTitle(DialogTitle("MenuEditionHistoriques", QStringLiteral("Historiques")));
  DialogMode = TMainDialogMode::dmDialog;
  IniOptions = ioPosition;
  // FAucun is the caption of row 0.
  FAucun = u'<' + TrText(TrId::GetTrLblNone, QStringLiteral("Aucun")) + u'>';
  auto* Main = new QVBoxLayout(this);
  List = new QListWidget(this);
  List->setObjectName(QStringLiteral("List"));
  List->setItemDelegate(new THistoDelegate(*this));
  Main->addWidget(List, 1);
  auto* Row = new QHBoxLayout;
  BUndoRedo = new QPushButton(TrText(TrId::GetTrMnuUndo, QStringLiteral("Défaire")), this);
  BUndoRedo->setObjectName(QStringLiteral("BUndoRedo"));
  BCopy = new QPushButton(TrText(TrId::GetTrMnuCopy, QStringLiteral("Copier")), this);
  BCopy->setObjectName(QStringLiteral("BCopy"));
  BOk = new QPushButton(QStringLiteral("Ok"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  Row->addWidget(BUndoRedo);
  Row->addWidget(BCopy);
  Row->addStretch(1);
  Row->addWidget(BOk);
  Main->addLayout(Row);
  // Enter and Esc both close the list.
  OkButton = BOk;
  CancelButton = BOk;
  // Each move of the current row updates the button's caption and enabled state.
  connect(List, &QListWidget::currentRowChanged, this, [this] { ListClick(); });
  connect(BUndoRedo, &QPushButton::clicked, this, [this] { BUndoRedoClick(); });
  connect(BCopy, &QPushButton::clicked, this, [this] { BCopyClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { close(); });
}

void THistoForm::FormShow() {
  TEditDialogHost* Edit = EditDialogHost();
  List->clear();
  // Row 0 is added even without an image, so the list never opens empty.
  List->addItem(FAucun);
  if (Edit && ActiveImageDialogHost()) {
    // One caption per line, each line ended by a break.
    QStringList Lines = Edit->ListeUndo().ActionList().split(u'\n');
    // Example: "Fill\nBlur\n" splits into Fill, Blur and an empty last item, which is dropped.
    if (!Lines.isEmpty() && Lines.back().isEmpty()) Lines.removeLast();
    List->addItems(Lines);
  }
  // Example: ItemIndex 2 makes row 3 the present state; with no edit host or image it is row 0.
  FUndoIndex = HistoryRow();
  List->setCurrentRow(FUndoIndex);
  // setCurrentRow emits no currentRowChanged when the row stays the same, so ListClick is called
  // directly.
  ListClick();
}

int THistoForm::HistoryRow() const {
  TEditDialogHost* Edit = EditDialogHost();
  return Edit && ActiveImageDialogHost() ? Edit->ListeUndo().ItemIndex() + 1 : 0;
}

void THistoForm::ListClick() {
  const int T = List->currentRow();
  // A row below the present one means redo, a row above it undo.
  BUndoRedo->setText(T > FUndoIndex ? TrText(TrId::GetTrMnuRedo, QStringLiteral("Refaire"))
                                    : TrText(TrId::GetTrMnuUndo, QStringLiteral("Défaire")));
  // Disabled on the present row and when no row is current (-1).
  BUndoRedo->setEnabled(T >= 0 && T != FUndoIndex);
}

void THistoForm::BUndoRedoClick() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host) return;
  // The whole walk runs inside one action bracket.
  const TActionBracket Busy(*Host);
  JumpToSelected();
}

void THistoForm::JumpToSelected() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  TEditDialogHost* Edit = EditDialogHost();
  const int T = List->currentRow();
  if (!Host || !Edit || T < 0 || T == FUndoIndex) return;
  // A long jump redraws the layers panel once, at its end, however it ends.
  struct TThumbsSuspended {
    TEditDialogHost* Edit = nullptr;
    ~TThumbsSuspended() {
      if (!Edit) return;
      // The resume runs in a destructor, where no exception may escape, so a failure is dropped.
      try {
        Edit->SetDisableThumbUpdate(false);
      } catch (...) {
        DropFailure("the thumbnails' redraw after a jump failed");
      }
    }
  } Thumbs;
  // Thumbnails are held back only when the jump has more steps than the image has layers. Example:
  // 5 layers, present row 2, chosen row 9 make 7 steps, so they are held back.
  if (std::abs(T - FUndoIndex) > Host->Image().Layers().Count()) {
    Edit->SetDisableThumbUpdate(true);
    // Set only after suspending, so the destructor resumes only what was stopped.
    Thumbs.Edit = Edit;
  }
  // One whole step at a time, each read from the history: a step that
  // fails ends the walk there, and the list marks the state reached.
  const auto Marked = qScopeGuard([this] {
    FUndoIndex = HistoryRow();
    try {
      List->viewport()->update();
      ListClick();
    } catch (...) {
      DropFailure("the history's buttons after a jump failed");
    }
  });
  // Example: present row 1, chosen row 4: three Redo calls, each followed by a read of the row
  // reached.
  while (FUndoIndex != T) {
    if (T > FUndoIndex)
      Edit->Redo();
    else
      Edit->Undo();
    // A step the history refused (nothing to undo) ends the walk too.
    const int Reached = HistoryRow();
    // Without this check, a refused step would repeat forever.
    if (Reached == FUndoIndex) break;
    FUndoIndex = Reached;
  }
}

void THistoForm::BCopyClick() {
  QStringList Rows;
  for (int I = 0; I < List->count(); ++I) Rows << List->item(I)->text();
  // Every row, row 0 included, one per line, the last line ended too.
  QGuiApplication::clipboard()->setText(Rows.join(u'\n') + u'\n');
}
