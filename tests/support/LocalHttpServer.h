// A tiny HTTP/1.1 server on 127.0.0.1 for the transfer tests: fixed answers
// by path, each optionally cut off after some bytes of its body. Runs in the
// test's own thread; the client's message handling serves it.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

class LocalHttpServer : public QObject {
 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    // Send only this many bytes of the body (with the full Content-Length) and
    // close the connection; -1 sends all of it.
    qsizetype cutAfter = -1;
    // Location header (redirects).
    QByteArray location;
  };
  struct Request {
    QByteArray path;
    QByteArray userAgent;
    QByteArray acceptEncoding;
  };

  LocalHttpServer();
  // "http://127.0.0.1:<port>"
  QString BaseUrl() const;
  std::string Base() const { return BaseUrl().toStdString(); }
  void Set(const QByteArray &path, Answer answer) { answers_[path] = std::move(answer); }
  void Set(const QByteArray &path, int status, const QByteArray &body) {
    answers_[path] = Answer{status, body, -1, {}};
  }
  // Sends these bytes as they stand (status line, headers, body) and closes.
  void SetRaw(const QByteArray &path, const QByteArray &response) { raw_[path] = response; }
  void Remove(const QByteArray &path) {
    answers_.remove(path);
    raw_.remove(path);
  }
  const QList<Request> &Requests() const { return requests_; }
  QList<QByteArray> Paths() const;
  // Runs before each answer is sent (the request is already recorded).
  std::function<void(const Request &)> OnRequest;

 private:
  void Serve(QTcpSocket *socket);

  QTcpServer server_;
  QHash<QByteArray, Answer> answers_;
  QHash<QByteArray, QByteArray> raw_;
  QList<Request> requests_;
};
