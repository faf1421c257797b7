// What a picture server (or a proxy in its place) answers is outside input:
// only a JPEG that decodes reaches the picture archive, and no answer is held
// or stored past the picture limit.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <filesystem>

#include "ImageScrollBox.h"
#include "TestJpeg.h"
#include "TestSupport.h"
#include "UDB61.h"
#include "WebCopy.h"

namespace fs = std::filesystem;

namespace {

// Answers GET by path with status 200: a body, and a Content-Length that may
// claim more than is sent (the connection then stays open) or be left out
// (the body then ends when the connection closes).
class PictureServer : public QObject {
 public:
  struct Answer {
    QByteArray body;
    qint64 claimedLength = -2;  // -2: the body's size; -1: no Content-Length
  };

  PictureServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
      }
    });
  }
  std::string Url(const std::string &name) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/" + name;
  }
  QHash<QByteArray, Answer> answers;

 private:
  void Serve(QTcpSocket *socket) {
    const QByteArray request = socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray path = request.split(' ').value(1).mid(1);
    const Answer answer = answers.value(path);
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n";
    const qint64 length = answer.claimedLength == -2 ? answer.body.size() : answer.claimedLength;
    if (length >= 0)
      head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    else
      head += "Connection: close\r\n";
    socket->write(head + "\r\n" + answer.body);
    if (length < 0) socket->disconnectFromHost();
  }
  QTcpServer server_;
};

class Probe : public IPictureView {
 public:
  bool LoadFromJpeg(const std::string &bytes) override { return JpegDecodes(bytes); }
};

}  // namespace

TEST(PictureDownload, OnlyAJpegThatDecodesIsStoredAndNothingPastTheLimit) {
  const QByteArray jpeg = testsupport::JpegBytes(QSize(40, 30), false);
  // The first half of a picture, sent with its own length: the reader shows it
  // (grey below the cut) without reporting a failure.
  const QByteArray noisy = testsupport::JpegBytes(QSize(200, 150), true);
  const QByteArray half = noisy.left(noisy.size() / 2);
  ASSERT_TRUE(JpegDecodes(half.toStdString()));
  const QByteArray tooMuch(static_cast<qsizetype>(TDB61::kMaxPictureBytes) + 1024 * 1024, 'x');
  struct Case {
    const char *name;
    PictureServer::Answer answer;
    bool arrives;  // the transfer succeeds and leaves its file
    bool stored;   // the picture archive then holds it
  };
  const Case cases[] = {
      {"1.jpg", {jpeg}, true, true},
      {"2.jpg", {"<html><body>Please log in to the hotel network</body></html>"}, true, false},
      {"3.jpg", {jpeg.left(jpeg.size() / 3)}, true, false},                   // cut: starts like a JPEG
      {"4.jpg", {"\xFF\xD8\xFF\xE0 nothing but noise"}, true, false},         // a JPEG start, no picture
      {"5.jpg", {QByteArray(1000, 'x'), 400LL * 1024 * 1024}, false, false},  // claims 400 MB
      {"6.jpg", {tooMuch, -1}, false, false},                                 // no length, too many bytes
      {"7.jpg", {half}, true, false},                                         // cut in its scan data
      {"8.jpg", {noisy}, true, true},
  };
  PictureServer server;
  for (const Case &c : cases) server.answers[c.name] = c.answer;

  testsupport::TempDir dir;
  TDB61 db(dir.file("db61.zip"));
  db.PictureDecodes = JpegDecodes;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TWebCopy web;
    web.ShowDialog = false;
    web.MaxBytes = TDB61::kMaxPictureBytes;
    TWebCopyItem &item = web.Items().Add();
    item.URL = server.Url(c.name);
    item.TargetDir = dir.str();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(web.Execute(), c.arrives) << web.Results().at(0).Error;
    // A 400 MB promise is not waited for.
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(fs::exists(dir.file(c.name)), c.arrives);
    db.AddImageFile(dir.file(c.name));
    EXPECT_FALSE(fs::exists(dir.file(c.name)));
    const std::string id = std::string(c.name).substr(0, 1);
    Probe probe;
    EXPECT_EQ(db.LoadItemPicture(probe, std::stoi(id)), c.stored);
  }
}
