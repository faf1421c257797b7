// The transfer component against a local server: complete, refused, cut and
// redirected answers, the queue order with its per-file events, names that
// try to leave the target folder, and an owner that goes away mid-transfer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "WebCopy.h"

namespace {

// An unreadable or missing file reads as empty, so a check for empty contents says nothing about
// whether the file exists; the tests look at Files for that.
QByteArray ReadAll(const std::string &path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The ASSERT needs a function that returns void, and on failure it leaves only this helper: the
// test that called it goes on.
void Write(const std::string &path, const QByteArray &bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Hidden files are listed too, so that a leftover with a leading dot would show. Folders are left
// out, and the order by name lets tests compare whole lists.
QStringList Files(const testsupport::TempDir &dir) {
  return QDir(QString::fromStdString(dir.str())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The alphabet repeats every 26 bytes, so a block of 4096 bytes starts 14 letters further on than
// the one before it, and lost or swapped blocks change the contents.
QByteArray Body(int size) {
  QByteArray b;
  for (int i = 0; i < size; ++i) b.append(static_cast<char>('a' + i % 26));
  return b;
}

TEST(WebCopy, OnlyACompleteAnswerWithStatus200LandsUnderTheTargetName) {
  LocalHttpServer server;
  const QByteArray big = Body(300000);
  server.Set("/ok.bin", 200, big);
  server.Set("/missing.bin", 404, "no such file");
  server.Set("/error.bin", 500, "server broke");
  // The answer announces all 300000 bytes but sends only 1000 of them. The -1 in the redirect
  // below cuts nothing.
  server.Set("/cut.bin", LocalHttpServer::Answer{200, big, 1000, {}});
  server.Set("/moved.bin", LocalHttpServer::Answer{302, "", -1, "/ok.bin"});
  struct Case {
    const char *path;
    bool ok;
    // The status the last answer carries, so the followed redirect expects 200 and not 302. A 0
    // leaves it unchecked, as for the cut body, which fails whatever status is reported.
    int status;
  };
  const Case cases[] = {
      {"/ok.bin", true, 200}, {"/missing.bin", false, 404}, {"/error.bin", false, 500},
      {"/cut.bin", false, 0}, {"/moved.bin", true, 200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    testsupport::TempDir dir;
    // An older file of the target name stays as it was after a failure.
    Write(dir.file("target.bin"), "old");
    TWebCopy copy;
    copy.ShowDialog = false;
    TWebCopyItem &item = copy.Items().Add();
    item.URL = server.Base() + c.path;
    item.TargetDir = dir.str();
    item.TargetFilename = "target.bin";
    EXPECT_EQ(copy.Execute(), c.ok);
    // This has to stop the test, since the next line takes the first result.
    ASSERT_EQ(copy.Results().size(), 1u);
    const TWebCopyResult &r = copy.Results()[0];
    EXPECT_EQ(r.Ok, c.ok);
    EXPECT_EQ(r.Error.empty(), c.ok) << r.Error;
    if (c.status) {
      EXPECT_EQ(r.HttpStatus, c.status);
    }
    // The path is filled in for failed transfers as well.
    EXPECT_EQ(r.TargetPath, dir.file("target.bin"));
    EXPECT_EQ(ReadAll(dir.file("target.bin")), c.ok ? big : QByteArray("old"));
    // No temporary file is left behind either way.
    EXPECT_EQ(Files(dir), QStringList{"target.bin"});
  }
}

// A body cut short must never pass as complete, however the connection ends;
// this once slipped through now and then, so it is tried many times.
TEST(WebCopy, CutBodyFailsEveryTime) {
  LocalHttpServer server;
  server.Set("/cut.bin", LocalHttpServer::Answer{200, Body(300000), 1000, {}});
  testsupport::TempDir dir;
  TWebCopy copy;
  copy.ShowDialog = false;
  TWebCopyItem &item = copy.Items().Add();
  item.URL = server.Base() + "/cut.bin";
  item.TargetDir = dir.str();
  // The item stays queued after a run, so each pass fetches the same address again with the same
  // object.
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(copy.Execute()) << "try " << i;
    ASSERT_TRUE(Files(dir).isEmpty()) << "try " << i;
  }
}

// Answers written byte for byte: redirects that carry bodies of their own,
// chunked bodies, encodings.
TEST(WebCopy, FinalAnswersOwnLengthDecides) {
  LocalHttpServer server;
  const QByteArray big = Body(300000);
  const QByteArray len = QByteArray::number(big.size());
  // Writes each part after its size in hex and ends with a part of size 0. 300000 bytes make 73
  // parts of 4096 (hex 1000) and a last one of 992 (hex 3e0). No total length is announced, so
  // only the closing 0 tells that the body is whole.
  auto chunked = [](const QByteArray &body) {
    QByteArray out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += 4096) {
      const QByteArray part = body.mid(at, 4096);
      out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
  };
  server.SetRaw("/chunked", chunked(big));
  server.SetRaw("/cut-final", "HTTP/1.1 200 OK\r\nContent-Length: " + len + "\r\n\r\n" + big.left(1000));
  // The length 5 belongs to the redirect's own body. Held against the 300000 bytes that follow, it
  // would make a good transfer look wrong.
  server.SetRaw("/to-chunked", "HTTP/1.1 302 Found\r\nLocation: /chunked\r\nContent-Length: 5\r\n\r\nmoved");
  // The reverse case: the final answer announces 300000 bytes and sends 1000, and the complete
  // 5-byte body of the redirect must not hide that.
  server.SetRaw("/to-cut", "HTTP/1.1 302 Found\r\nLocation: /cut-final\r\nContent-Length: 5\r\n\r\nmoved");
  server.SetRaw("/loop", "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
  // A redirect may not lead from http to a local file.
  server.SetRaw("/elsewhere", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
  // All 3 announced bytes arrive, so the length is right; the answer fails all the same because
  // its body is encoded.
  server.SetRaw("/gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc");
  struct Case {
    const char *path;
    bool ok;
  };
  const Case cases[] = {
      {"/chunked", true}, {"/cut-final", false}, {"/to-chunked", true}, {"/to-cut", false},
      {"/loop", false},   {"/elsewhere", false}, {"/gzip", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    testsupport::TempDir dir;
    TWebCopy copy;
    copy.ShowDialog = false;
    TWebCopyItem &item = copy.Items().Add();
    item.URL = server.Base() + c.path;
    item.TargetDir = dir.str();
    item.TargetFilename = "target.bin";
    EXPECT_EQ(copy.Execute(), c.ok) << copy.Results()[0].Error;
    EXPECT_EQ(ReadAll(dir.file("target.bin")), c.ok ? big : QByteArray());
    EXPECT_EQ(Files(dir), c.ok ? QStringList{"target.bin"} : QStringList{});
  }
  // The redirect loop ends after ten hops (Qt may send a request once more on
  // a connection that the server closed).
  const auto hops = server.Paths().count("/loop");
  // The first request and ten followed redirects make 11; one repeated request makes 12.
  EXPECT_GE(hops, 11);
  EXPECT_LE(hops, 12);
  // Left to itself, Qt asks for compressed answers and unpacks them, and the bytes delivered would
  // then no longer match the announced length.
  for (const auto &r : server.Requests()) EXPECT_EQ(r.acceptEncoding, "identity");
}

// A link planted under the target name is replaced, never written through.
TEST(WebCopy, LinkAtTheTargetNameIsNotFollowed) {
  LocalHttpServer server;
  server.Set("/f", 200, "new");
  testsupport::TempDir dir;
  testsupport::TempDir elsewhere;
  Write(elsewhere.file("victim"), "keep");
  // Without the link the checks below would pass and prove nothing, so a failure here ends the
  // test.
  ASSERT_EQ(::symlink(elsewhere.file("victim").c_str(), dir.file("target.bin").c_str()), 0);
  TWebCopy copy;
  copy.ShowDialog = false;
  TWebCopyItem &item = copy.Items().Add();
  item.URL = server.Base() + "/f";
  item.TargetDir = dir.str();
  item.TargetFilename = "target.bin";
  EXPECT_TRUE(copy.Execute());
  EXPECT_EQ(ReadAll(elsewhere.file("victim")), "keep");
  // Needed beside the contents check below, because ReadAll follows links and would find "new"
  // through one as well.
  EXPECT_FALSE(QFileInfo(QString::fromStdString(dir.file("target.bin"))).isSymLink());
  EXPECT_EQ(ReadAll(dir.file("target.bin")), "new");
}

// Here no older file exists, and the two items fail in different ways: one body is cut at 10 of
// 5000 bytes, the other path was never given an answer.
TEST(WebCopy, FailureLeavesNoFileWhereNoneWas) {
  LocalHttpServer server;
  server.Set("/cut.bin", LocalHttpServer::Answer{200, Body(5000), 10, {}});
  testsupport::TempDir dir;
  TWebCopy copy;
  copy.ShowDialog = false;
  for (const char *path : {"/cut.bin", "/missing.bin"}) {
    TWebCopyItem &item = copy.Items().Add();
    item.URL = server.Base() + path;
    item.TargetDir = dir.str();
  }
  EXPECT_FALSE(copy.Execute());
  EXPECT_TRUE(Files(dir).isEmpty()) << Files(dir).join(",").toStdString();
}

TEST(WebCopy, QueueRunsInOrderWithAnEventPerFileAndTheAgentName) {
  LocalHttpServer server;
  server.Set("/a/config.ini", 200, "first");
  server.Set("/b/db61.zip", 200, "second");
  testsupport::TempDir dir;
  TWebCopy copy;
  copy.ShowDialog = false;
  // The middle path has no answer set. Its failure makes the whole run return false, but the third
  // file is still fetched.
  const char *paths[] = {"/a/config.ini", "/none", "/b/db61.zip"};
  for (const char *path : paths) {
    TWebCopyItem &item = copy.Items().Add();
    item.URL = server.Base() + path;
    item.TargetDir = dir.str() + "/";
  }
  // Only the third item gets a name of its own; the first two are named after the last part of
  // their address.
  copy.Items()[2].TargetFilename = "db61.zip.download";
  std::vector<std::pair<int, bool>> done;
  // The first call empties the queue, yet the later calls must still get items 1 and 2 with their
  // addresses. The run therefore has to work on its own copy of the list, not on Items().
  copy.OnFileDone = [&](int index, const TWebCopyItem &item, const TWebCopyResult &result) {
    done.emplace_back(index, result.Ok);
    EXPECT_EQ(item.URL, server.Base() + paths[index]);
    // Changing the queue meanwhile only touches the next run.
    copy.Items().Clear();
  };
  EXPECT_FALSE(copy.Execute());
  EXPECT_EQ(done, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, true}}));
  EXPECT_EQ(server.Paths(), (QList<QByteArray>{"/a/config.ini", "/none", "/b/db61.zip"}));
  for (const auto &r : server.Requests()) EXPECT_EQ(r.userAgent, "WebCopy");
  EXPECT_EQ(ReadAll(dir.file("config.ini")), "first");
  EXPECT_EQ(ReadAll(dir.file("db61.zip.download")), "second");
  EXPECT_EQ(Files(dir), (QStringList{"config.ini", "db61.zip.download"}));
  // The queue emptied in the event stays empty: the run does not put its items back.
  EXPECT_EQ(copy.Items().Count(), 0);
}

TEST(WebCopy, TargetNameIsABareFileName) {
  struct Case {
    const char *url;
    const char *target;
    const char *name;
  };
  // A given target name goes before the address. Both kinds of slash cut the name, and escapes are
  // decoded before the cut: "..%2F..%2Fetc%2Fpasswd" becomes "../../etc/passwd" and gives
  // "passwd". Query and fragment are dropped. What ends in a slash or comes down to ".." gives an
  // empty name, which means unusable.
  const Case cases[] = {
      {"http://h/a/b/update.bin", "", "update.bin"},
      {"http://h/update.bin?x=1#y", "", "update.bin"},
      {"http://h/x", "../../evil", "evil"},
      {"http://h/x", "/etc/passwd", "passwd"},
      {"http://h/x", "sub\\name", "name"},
      {"http://h/..%2F..%2Fetc%2Fpasswd", "", "passwd"},
      {"http://h/folder/", "", ""},
      {"http://h/%2E%2E", "", ""},
      {"http://h/x", "..", ""},
  };
  for (const Case &c : cases) {
    TWebCopyItem item;
    item.URL = c.url;
    item.TargetFilename = c.target;
    EXPECT_EQ(TWebCopy::TargetName(item), c.name) << c.url << " " << c.target;
  }
}

TEST(WebCopy, UnusableNamesAndAddressesFailWithoutWriting) {
  testsupport::TempDir dir;
  TWebCopy copy;
  copy.ShowDialog = false;
  // One address without a file name, one with a scheme other than http, and one that is no
  // address. Each still gets a result with an error text, so the results stay in step with the
  // queue.
  for (const char *url : {"http://127.0.0.1:1/folder/", "file:///etc/passwd", "not an address"}) {
    TWebCopyItem &item = copy.Items().Add();
    item.URL = url;
    item.TargetDir = dir.str();
  }
  EXPECT_FALSE(copy.Execute());
  ASSERT_EQ(copy.Results().size(), 3u);
  for (const auto &r : copy.Results()) EXPECT_FALSE(r.Error.empty());
  EXPECT_TRUE(Files(dir).isEmpty());
}

TEST(WebCopy, MessagesAreHandledWhileItTransfersAndItIsNotEnteredTwice) {
  LocalHttpServer server;
  server.Set("/f", 200, "x");
  testsupport::TempDir dir;
  TWebCopy copy;
  copy.DlgCaption = "Downloading database";
  TWebCopyItem &item = copy.Items().Add();
  item.URL = server.Base() + "/f";
  item.TargetDir = dir.str();
  bool timerRan = false;
  // A timer of 0 ms fires only when events are handled. Nothing does so before Execute, so
  // timerRan shows that Execute handles them while it waits.
  QTimer::singleShot(0, [&] { timerRan = true; });
  bool dialogShown = false;
  // Starts as true so that the check below also fails if the request never comes.
  bool nested = true;
  server.OnRequest = [&](const LocalHttpServer::Request &) {
    dialogShown = copy.Dialog() && copy.Dialog()->isVisible() &&
                  copy.Dialog()->windowTitle().contains("Downloading database");
    // Called while the outer Execute is still running. It must return false without a second
    // request and without disturbing the outer run, which still succeeds.
    nested = copy.Execute();
  };
  EXPECT_TRUE(copy.Execute());
  EXPECT_TRUE(timerRan);
  EXPECT_TRUE(dialogShown);
  EXPECT_FALSE(nested);
  EXPECT_EQ(copy.Dialog(), nullptr);
  EXPECT_EQ(server.Requests().size(), 1);
}

// The dialog names the item on its way from its request on and counts what has
// arrived of it, also when the server stops sending: it never shows the last
// item's end meanwhile.
TEST(WebCopy, DialogShowsTheItemOnItsWayAndWhatArrivedOfIt) {
  LocalHttpServer server;
  server.Set("/config.ini", 200, Body(55));
  server.Set("/db.zip", LocalHttpServer::Answer{200, Body(300000), 1000, {}});
  testsupport::TempDir dir;
  TWebCopy copy;
  copy.DlgCaption = "Downloading database";
  for (const char *path : {"/config.ini", "/db.zip"}) {
    TWebCopyItem &item = copy.Items().Add();
    item.URL = server.Base() + path;
    item.TargetDir = dir.str();
  }
  // Finds a label by its object name. If the dialog or the label is missing, the text says so and
  // shows up in the failed comparison.
  const auto text = [&](const char *label) {
    const auto *l = copy.Dialog() ? copy.Dialog()->findChild<QLabel *>(label) : nullptr;
    return l ? l->text() : QString("no dialog");
  };
  QStringList atRequest, atEnd;
  // Runs when a request reaches the server, before any of its body is sent. For the second item
  // the labels must be back at 0 bytes by then, not still at the 55 of the first.
  server.OnRequest = [&](const LocalHttpServer::Request &) {
    atRequest << copy.Dialog()->windowTitle() + " / " + text("lblFile") + " / " + text("lblProgress") + " / " +
                     text("lblRate");
  };
  copy.OnFileDone = [&](int, const TWebCopyItem &, const TWebCopyResult &) { atEnd << text("lblProgress"); };
  EXPECT_FALSE(copy.Execute());
  EXPECT_EQ(atRequest.join(" | ").toStdString(),
            "Downloading database / Downloading 1 of 2 / Progress : 0 bytes / Transfer rate : | "
            "Downloading database / Downloading 2 of 2 / Progress : 0 bytes / Transfer rate :");
  // 55 bytes are below 1024 and shown as bytes; 300000 / 1024 is 292.97, shown as 293.0 KB. The
  // cut item ends at the 1000 bytes that came, not at its full size.
  EXPECT_EQ(atEnd.join(" | ").toStdString(), "Progress : 55 bytes of 55 bytes | Progress : 1000 bytes of 293.0 KB");
}

// A server that stops sending, before its answer or in the middle of the body,
// is given up after the timeout with that reason (Qt calls it cancelled), and
// leaves no file.
TEST(WebCopy, SilentServerIsGivenUpAfterTheTimeoutAndSaysSo) {
  struct Case {
    const char *what;
    QByteArray sent;
  };
  const Case cases[] = {
      {"no answer", ""},
      {"part of the body", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Body(3000)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The server lives in this thread, so its handlers run only while Execute handles events. The
    // socket is left open after the write: no closed connection ends the transfer, only the
    // timeout does. In the first case the write is empty and sends nothing.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
      QTcpSocket *socket = silent.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &c] {
        socket->readAll();
        socket->write(c.sent);
      });
    });
    testsupport::TempDir dir;
    TWebCopy copy;
    copy.ShowDialog = false;
    copy.TransferTimeoutMs = 300;
    TWebCopyItem &item = copy.Items().Add();
    // The system picks a free port for the 0 given to listen, so the address can be built only
    // now.
    item.URL = QString("http://127.0.0.1:%1/db.zip").arg(silent.serverPort()).toStdString();
    item.TargetDir = dir.str();
    EXPECT_FALSE(copy.Execute());
    ASSERT_EQ(copy.Results().size(), 1u);
    // The 300 ms set above, told in seconds. The reason is the same whether nothing came or 3000
    // of 100000 bytes did.
    EXPECT_EQ(copy.Results()[0].Error, "The server sent nothing for 0.3 seconds");
    EXPECT_TRUE(Files(dir).isEmpty());
  }
}

TEST(WebCopy, OwnerDeletedWhileItTransfersEndsTheRunQuietly) {
  LocalHttpServer server;
  server.Set("/f", 200, Body(1000));
  testsupport::TempDir dir;
  auto *owner = new QObject;
  // The owner deletes the component as its child, and the QPointer then turns null by itself,
  // which is how the test sees that it is gone.
  QPointer<TWebCopy> copy = new TWebCopy(owner);
  copy->ShowDialog = true;
  for (int i = 0; i < 2; ++i) {
    TWebCopyItem &item = copy->Items().Add();
    item.URL = server.Base() + "/f";
    item.TargetDir = dir.str();
  }
  // Deletes the component while its own Execute is still on the call stack. Execute must notice
  // this and return false without touching its members again.
  server.OnRequest = [&](const LocalHttpServer::Request &) { delete owner; };
  EXPECT_FALSE(copy->Execute());
  EXPECT_TRUE(copy.isNull());
  // The second queued item must not be requested any more.
  EXPECT_EQ(server.Requests().size(), 1);
  EXPECT_TRUE(Files(dir).isEmpty());
}

// A program killed while it downloads leaves the file the transfer wrote into.
// The next start removes such files; the one a running transfer (of another
// copy of the program) writes is held and stays, and that transfer ends whole.
TEST(WebCopy, LeftTransferFilesGoAndTheOneInUseStays) {
  LocalHttpServer server;
  const QByteArray big = Body(300000);
  server.Set("/SETUP62.BIN", 200, big);
  testsupport::TempDir dir;
  // The transfer's pattern is the target name, a dot, six letters or digits, and ".part". In the
  // names below the part before ".part" is missing or has only three characters, as in
  // "db61.zip.part". The folder made further down fits the pattern but is no file, so it stays
  // too.
  const QStringList left = {"SETUP62.BIN.k3x9qa.part", "db61.zip.download.0a1b2c.part"};
  // Not the transfer's: other names, and files that are no leftovers.
  const QStringList others = {"notes.part", "db61.zip.part", "SETUP62.BIN.abc.part", "db61.zip"};
  for (const QString &name : left + others) Write(dir.file(name.toStdString()), "x");
  ::mkdir(dir.file("pictures.q1w2e3.part").c_str(), 0755);

  TWebCopy copy;
  copy.ShowDialog = false;
  TWebCopyItem &item = copy.Items().Add();
  item.URL = server.Base() + "/SETUP62.BIN";
  item.TargetDir = dir.str();
  // Differs from 0, so a request that never came is not taken for a cleanup that found nothing.
  int removed = -1;
  // The cleanup runs in the middle of the transfer. Had it taken the file in use as well, the
  // count would be 3 and the download could not end whole.
  server.OnRequest = [&](const LocalHttpServer::Request &) { removed = RemoveLeftTransferFiles(dir.str()); };
  EXPECT_TRUE(copy.Execute());
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(ReadAll(dir.file("SETUP62.BIN")), big);
  QStringList expected = others;
  expected << "SETUP62.BIN";
  // Files lists by name, so the expected names need the same order.
  expected.sort();
  EXPECT_EQ(Files(dir), expected);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(dir.file("pictures.q1w2e3.part"))).isDir());
}

}  // namespace
