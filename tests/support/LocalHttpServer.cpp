/*
 * Listens on the loopback address and replies from tables keyed by path. Each socket hands its
 * bytes to Serve, which waits for a complete request head, records it, calls OnRequest and then
 * answers, taking a raw response before a normal one and 404 for an unknown path. It all runs on
 * signals, so the thread must process events while a client waits.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QString LocalHttpServer::BaseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

QList<QByteArray> LocalHttpServer::Paths() const {
  QList<QByteArray> paths;
  for (const Request &r : requests_) paths << r.path;
  return paths;
}

void LocalHttpServer::Serve(QTcpSocket *socket) {
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) {
    socket->setProperty("buffer", buffer);
    return;
  }
  // Bytes after the blank line are kept for the next call.
  socket->setProperty("buffer", buffer.mid(end + 4));
  const QList<QByteArray> lines = buffer.left(end).split('\n');
  Request request;
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.path = first.value(1);
  for (const QByteArray &line : lines) {
    const QByteArray l = line.trimmed();
    if (l.toLower().startsWith("user-agent:")) request.userAgent = l.mid(11).trimmed();
    if (l.toLower().startsWith("accept-encoding:")) request.acceptEncoding = l.mid(16).trimmed();
  }
  requests_ << request;
  // Runs before the tables are searched, so a handler can still change the answer to this very
  // request.
  if (OnRequest) OnRequest(request);

  const auto raw = raw_.constFind(request.path);
  if (raw != raw_.constEnd()) {
    socket->write(*raw);
    socket->flush();
    socket->disconnectFromHost();
    return;
  }
  const auto found = answers_.constFind(request.path);
  const Answer answer = found != answers_.constEnd() ? *found : Answer{404, "not found", -1, {}};
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
  head += "Content-Type: application/octet-stream\r\n";
  // Gives the full size even for a cut answer: with a body of 1000 and cutAfter 100, the client is
  // promised 1000 bytes and gets 100.
  head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
  if (answer.cutAfter >= 0) head += "Connection: close\r\n";
  head += "\r\n";
  socket->write(head);
  if (answer.cutAfter >= 0) {
    socket->write(answer.body.left(answer.cutAfter));
    socket->flush();
    socket->disconnectFromHost();
  } else {
    socket->write(answer.body);
  }
}
