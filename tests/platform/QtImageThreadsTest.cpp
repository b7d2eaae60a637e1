// Qt's image threads are all started at once and kept: a smooth scaling
// later wakes threads that exist, and needs none to be made.
#include "platform/QtImageThreads.h"

#include <QImage>
#include <QThreadPool>

#include <gtest/gtest.h>

TEST(QtImageThreadsTest, EveryThreadOfTheGlobalPoolIsStartedAndKept) {
  StartQtImageThreads();
  QThreadPool* Pool = QThreadPool::globalInstance();
  EXPECT_EQ(Pool->expiryTimeout(), -1);
  ASSERT_TRUE(Pool->waitForDone(5000));
  // A scaling that Qt splits over the pool still completes.
  QImage Big(2000, 1500, QImage::Format_RGB32);
  Big.fill(Qt::red);
  const QImage Small = Big.scaled(300, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_EQ(Small.pixelColor(150, 100), QColor(Qt::red));
}
