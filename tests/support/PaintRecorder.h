// What a widget paints, as it paints it: each text with its pen and the
// rectangle it covers, and each picture with the rectangle it is drawn to,
// in the coordinates of a window of the caller's choice. Qt's own painter
// hands both to a paint engine of ours, so the texts are known without
// reading pixels and whatever fonts the machine has.
#pragma once

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>
#include <QWidget>

#include <climits>
#include <vector>

struct TPaintedText {
  QString Text;
  QColor Pen;
  QRectF Rect;
};

struct TPaintedPicture {
  QImage Image;
  QRectF Rect;
};

struct TPaintRecord {
  std::vector<TPaintedText> Texts;
  std::vector<TPaintedPicture> Pictures;
};

class TRecordingEngine : public QPaintEngine {
public:
  explicit TRecordingEngine(TPaintRecord& Record) : QPaintEngine(QPaintEngine::AllFeatures), FRecord(Record) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState& State) override {
    if (State.state() & DirtyPen) FPen = State.pen();
    if (State.state() & DirtyTransform) FTransform = State.transform();
  }
  void drawTextItem(const QPointF& At, const QTextItem& Item) override {
    const QFontMetricsF Metrics(Item.font());
    const QRectF Box(At.x(), At.y() - Metrics.ascent(), Item.width(), Metrics.ascent() + Metrics.descent());
    FRecord.Texts.push_back({Item.text(), FPen.color(), FTransform.mapRect(Box)});
  }
  void drawPixmap(const QRectF& Target, const QPixmap& Pixmap, const QRectF& Source) override {
    drawImage(Target, Pixmap.toImage(), Source, Qt::AutoColor);
  }
  void drawImage(const QRectF& Target, const QImage& Image, const QRectF& Source, Qt::ImageConversionFlags) override {
    FRecord.Pictures.push_back({Image.copy(Source.toRect()), FTransform.mapRect(Target)});
  }
  // Shapes are read from the pixels.
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}

private:
  TPaintRecord& FRecord;
  QPen FPen;
  QTransform FTransform;
};

class TRecordingDevice : public QPaintDevice {
public:
  TRecordingDevice(QSize Size, int Dpi, TPaintRecord& Record) : FSize(Size), FDpi(Dpi), FEngine(Record) {}
  ~TRecordingDevice() override = default;
  QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
    case PdmWidth:
      return FSize.width();
    case PdmHeight:
      return FSize.height();
    case PdmWidthMM:
      return FSize.width() * 254 / (10 * FDpi);
    case PdmHeightMM:
      return FSize.height() * 254 / (10 * FDpi);
    case PdmNumColors:
      return INT_MAX;
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return FDpi;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(QPaintDevice::devicePixelRatioFScale());
    default:
      return 0;
    }
  }

private:
  QSize FSize;
  int FDpi;
  mutable TRecordingEngine FEngine;
};

// What Widget itself paints (without its children and background), placed
// in Window's coordinates.
inline TPaintRecord RecordOwnPainting(QWidget* Widget, QWidget* Window) {
  TPaintRecord Record;
  TRecordingDevice Device(Window->size(), Widget->logicalDpiX(), Record);
  Widget->render(&Device, Widget->mapTo(Window, QPoint(0, 0)), QRegion(), QWidget::RenderFlags());
  return Record;
}

// Everything Widget and its children paint, in its own coordinates.
inline TPaintRecord RecordPainting(QWidget* Widget) {
  TPaintRecord Record;
  TRecordingDevice Device(Widget->size(), Widget->logicalDpiX(), Record);
  Widget->render(&Device, QPoint(), QRegion(), QWidget::DrawChildren);
  return Record;
}
