// A later start's parameters sent to the single-instance gate as that start
// sends them; the socket stays with the caller, who reads the answer.
#pragma once

#include "app/OneInstance.h"

#include <QLocalSocket>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<QLocalSocket> SendLaterStart(const QStringList& Params) {
  auto Later = std::make_unique<QLocalSocket>();
  Later->connectToServer(TOneInstance::ServerName());
  EXPECT_TRUE(Later->waitForConnected(5000)) << Later->errorString().toStdString();
  Later->write(EncodeHandOff(Params));
  Later->flush();
  return Later;
}
