// A server on 127.0.0.1 that takes connections and never answers: a picture
// server that holds its answer. A guard ends the stall only when nothing else
// does, so that a transfer still waiting on it shows as a failure, not a hang.
#pragma once
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <string>

class StalledServer {
 public:
  bool Listen() { return server_.listen(QHostAddress::LocalHost, 0); }
  // "http://127.0.0.1:<port>/"
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/"; }
  // Runs at each connection (the user moving on while it stalls) and starts
  // the guard.
  void OnConnection(std::function<void()> action, int guardMs = 3000) {
    QObject::connect(&server_, &QTcpServer::newConnection, [this, action = std::move(action), guardMs] {
      guard_.start(guardMs);
      action();
    });
  }
  bool GuardFired() const { return fired_; }

  StalledServer() {
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [this] {
      fired_ = true;
      for (QTcpSocket *socket : server_.findChildren<QTcpSocket *>()) socket->abort();
    });
  }

 private:
  QTcpServer server_;
  QTimer guard_;
  bool fired_ = false;
};
