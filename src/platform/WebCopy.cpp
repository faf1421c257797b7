#include "WebCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/SafeFiles.h"
#include "platform/core/SysUtils.h"

namespace {

// The system's proxy settings, except for this computer itself.
class SystemProxyFactory : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
    const QString host = query.peerHostName();
    const QHostAddress address(host);
    if (host.compare("localhost", Qt::CaseInsensitive) == 0 || (!address.isNull() && address.isLoopback()))
      return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return systemProxyForQuery(query);
  }
};

constexpr int kPartRandomChars = 6;

// "<target>." + six of [a-z0-9] + ".part", as PartFile names its files.
bool IsTransferFileName(const std::string &name) {
  const std::string suffix = ".part";
  const std::size_t tail = 1 + kPartRandomChars + suffix.size();
  if (name.size() <= tail || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  const std::size_t dot = name.size() - tail;
  if (name[dot] != '.') return false;
  for (std::size_t i = dot + 1; i < dot + 1 + kPartRandomChars; ++i)
    if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9'))) return false;
  return true;
}

// The descriptor still stands for the file under the name.
bool NamesFile(int fd, const std::string &path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// The file a download is written into, beside its target under a name of its
// own ("<target>.XXXXXX.part"). It is created new (O_EXCL) and never through a
// link (O_NOFOLLOW), so nothing planted under that name in a shared folder is
// written to; commit flushes it to disk and renames it to the target, anything
// else removes it.
class PartFile {
 public:
  explicit PartFile(const std::string &target) : target_(target) {}
  ~PartFile() { Discard(); }
  PartFile(const PartFile &) = delete;
  PartFile &operator=(const PartFile &) = delete;

  bool open() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = target_ + ".";
      static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
      for (int i = 0; i < kPartRandomChars; ++i) name += kChars[QRandomGenerator::global()->bounded(36)];
      name += ".part";
      try {
        fd_ = CreateNewFile(name, 0666);
        // Held while it is written, so the next start of another copy
        // (RemoveLeftTransferFiles) tells it from one a killed copy left. That
        // start may have taken it for one between its creation and the lock:
        // then it is no longer the file under the name, or that start holds
        // it and is about to remove it, and another name is tried.
        const bool locked = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        if ((!locked && errno == EWOULDBLOCK) || (locked && !NamesFile(fd_, name))) {
          ::close(fd_);
          fd_ = -1;
          continue;
        }
        path_ = name;
        return true;
      } catch (const std::exception &e) {
        error_ = QString::fromLocal8Bit(e.what());
        // Only a name that is taken is worth another try.
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0) break;
      }
    }
    return false;
  }

  // Gives the full size or -1, with no partial count, so callers compare the answer with
  // data.size().
  qint64 write(const QByteArray &data) {
    if (WriteWhole(fd_, data.constData(), static_cast<std::size_t>(data.size()))) return data.size();
    SetError("Cannot write \"" + path_ + "\"");
    return -1;
  }

  bool commit() {
    if (fd_ < 0) return false;
    if (::fsync(fd_) != 0) {
      SetError("Cannot write \"" + path_ + "\"");
      Discard();
      return false;
    }
    // Renamed while still locked: once the lock goes, another copy's start
    // would take a file under this name for a killed copy's and remove it.
    if (std::rename(path_.c_str(), target_.c_str()) != 0) {
      SetError("Cannot rename \"" + path_ + "\" to \"" + target_ + "\"");
      Discard();
      return false;
    }
    path_.clear();
    // Its bytes are on the disk already (fsync); a late error changes nothing.
    ::close(fd_);
    fd_ = -1;
    return true;
  }

  QString errorString() const { return error_; }

 private:
  void SetError(const std::string &what) {
    // The system's text in the locale's charset, made UTF-8 as the path is.
    error_ = QString::fromLocal8Bit(what + ": " + SysErrorMessage(errno));
  }
  void Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
  }

  std::string target_;
  std::string path_;
  int fd_ = -1;
  QString error_;
};

// Other 3xx answers, such as 304, are not followed and end as an "HTTP status" error.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Steps are of 1024: 1023 gives "1023 bytes", 1536 gives "1.5 KB" and 1048576 gives "1.0 MB".
QString SizeText(std::int64_t bytes) {
  if (bytes < 1024) return QString::number(bytes) + " bytes";
  if (bytes < 1024 * 1024) return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1) + " KB";
  return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + " MB";
}

}  // namespace

int RemoveLeftTransferFiles(const std::string &folder) {
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  int removed = 0;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsTransferFileName(name)) continue;
    const std::string path = base + name;
    // O_NONBLOCK: a FIFO under such a name must not hang the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat open {};
    // Only this user's own file that no transfer holds, and still the one
    // under the name when it goes.
    if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && open.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesFile(fd, path) && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

TWebCopyItem &TWebCopyItems::Add() {
  items_.emplace_back();
  return items_.back();
}

TWebCopy::TWebCopy(QObject *owner) : QObject(owner), alive_(std::make_shared<bool>(true)) {
  setObjectName("WebCopy");
  manager_ = new QNetworkAccessManager(this);
  // The manager takes ownership of the factory.
  manager_->setProxyFactory(new SystemProxyFactory);
}

TWebCopy::~TWebCopy() {
  *alive_ = false;
  // Wakes a Transfer that is still waiting in its loop; it then sees the cleared flag and returns
  // without touching the component.
  if (loop_) loop_->quit();
  // The dialog has no parent widget, so nothing else would free it here.
  delete dialog_.data();
}

std::string TWebCopy::TargetName(const TWebCopyItem &item) {
  std::string name = item.TargetFilename;
  if (name.empty()) {
    const QUrl url(QString::fromLatin1(item.URL.data(), static_cast<qsizetype>(item.URL.size())));
    // Decoded before the cut below, so an escaped slash counts as a separator too: "/x%2Fy"
    // becomes "/x/y" and then "y".
    name = url.path(QUrl::FullyDecoded).toLocal8Bit().toStdString();
  }
  // Only the last component: nothing may land outside the target folder.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name == "." || name == "..") return {};
  // A zero byte would end the name early once it is passed on as a C string.
  if (name.find('\0') != std::string::npos) return {};
  return name;
}

// True when every item succeeded, which includes an empty list. False can also mean that a run was
// already under way or that the component was deleted meanwhile.
bool TWebCopy::Execute() {
  if (running_) return false;
  // A copy of the pointer on the stack outlives the component; alive_ itself would be gone when it
  // is needed.
  const std::shared_ptr<bool> alive = alive_;
  running_ = true;
  cancelled_ = false;
  results_.clear();
  // Copied because handlers run during the loop and may change the items.
  const TWebCopyItems queue = items_;
  if (ShowDialog) ShowProgressDialog();

  bool allOk = true;
  for (int i = 0; i < queue.Count(); ++i) {
    TWebCopyResult result;
    if (cancelled_) {
      // Items after a cancel are not fetched but still get a result and an OnFileDone, so results_
      // keeps one entry per item in list order.
      result.Error = "Cancelled";
    } else {
      result = Transfer(queue[i], i, queue.Count());
      if (!*alive) return false;
    }
    allOk = allOk && result.Ok;
    results_.push_back(result);
    if (OnFileDone) {
      // An exception from the handler is dropped, so the remaining items are still transferred.
      try {
        OnFileDone(i, queue[i], result);
      } catch (...) {
      }
      if (!*alive) return false;
    }
  }

  CloseProgressDialog();
  running_ = false;
  return allOk;
}

// One item on its way: its file, the request of the current hop and what has
// arrived. Redirects are followed here rather than by Qt, which merges the
// headers of all answers: only the final answer's own Content-Length tells
// whether its body arrived whole.
struct TWebCopy::Job {
  static constexpr int kMaxRedirects = 10;
  TWebCopyItem item;
  int index = 0;
  int count = 1;
  TWebCopyResult result;
  QUrl url;
  // Scheme the item's address started with, set in Begin; ReplyFinished compares redirects with
  // it.
  QString scheme;
  // Stays open across redirects, since their bodies are not written to it; destroying it
  // uncommitted removes the temporary file.
  std::unique_ptr<PartFile> file;
  QNetworkReply *reply = nullptr;
  QElapsedTimer elapsed;
  // Redirects followed so far. With a limit of 10, the tenth is followed and the eleventh refused.
  int hop = 0;
  bool writeFailed = false;
  bool tooLarge = false;
  // Bytes of the 200 answer's body, later compared with its announced length.
  qint64 bodyBytes = 0;
};

namespace {
// Gives 0 when no HTTP answer came, for instance when the connection failed.
int StatusOf(QNetworkReply *reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}
}  // namespace

std::int64_t TWebCopy::LimitOf(const TWebCopyItem &item) const {
  if (MaxBytes > 0 && item.MaxBytes > 0) return std::min(MaxBytes, item.MaxBytes);
  return MaxBytes > 0 ? MaxBytes : std::max<std::int64_t>(item.MaxBytes, 0);
}

// Checks the item, opens its temporary file and sends the first request. On false, result.Error is
// set and no request is out. The name and the address are checked before the file is opened, so a
// bad item creates nothing on disk.
bool TWebCopy::Begin(Job &job) {
  TWebCopyResult &result = job.result;
  const TWebCopyItem &item = job.item;
  const std::string name = TargetName(item);
  if (name.empty()) {
    result.Error = "No file name for " + item.URL;
    return false;
  }
  // "/data" and "a.zip" give "/data/a.zip"; an empty folder leaves the bare name, relative to the
  // working directory.
  std::string folder = item.TargetDir;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  result.TargetPath = folder + name;

  job.url = QUrl(QString::fromLatin1(item.URL.data(), static_cast<qsizetype>(item.URL.size())));
  job.scheme = job.url.scheme().toLower();
  if (!job.url.isValid() || (job.scheme != "http" && job.scheme != "https") || job.url.host().isEmpty()) {
    result.Error = "Invalid address " + item.URL;
    return false;
  }

  // Written beside the target under a temporary name; renamed only by commit.
  job.file = std::make_unique<PartFile>(result.TargetPath);
  if (!job.file->open()) {
    result.Error = job.file->errorString().toLocal8Bit().toStdString();
    return false;
  }
  SendRequest(job);
  return true;
}

void TWebCopy::SendRequest(Job &job) {
  QNetworkRequest request(job.url);
  request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
  // The bytes on the wire are the bytes of the file, so they can be counted
  // against the length the server announced.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (TransferTimeoutMs > 0) request.setTransferTimeout(TransferTimeoutMs);

  QNetworkReply *reply = manager_->get(request);
  job.reply = reply;
  current_ = reply;
  job.elapsed.start();
  Job *j = &job;
  const std::int64_t limit = LimitOf(job.item);
  const auto overLimit = [limit](qint64 bytes) { return limit > 0 && bytes > limit; };
  // A body past the limit is stopped as soon as its length is announced or its
  // bytes arrive, never held or written.
  const auto stopTooLarge = [j, reply] {
    j->tooLarge = true;
    reply->abort();
  };
  connect(reply, &QNetworkReply::metaDataChanged, this, [j, reply, stopTooLarge, overLimit] {
    bool known = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
    if (!j->tooLarge && StatusOf(reply) == 200 && known && overLimit(length)) stopTooLarge();
  });
  connect(reply, &QNetworkReply::readyRead, this, [this, j, reply, stopTooLarge, overLimit] {
    const QByteArray data = reply->readAll();
    // Only the body of a successful answer is kept.
    if (StatusOf(reply) != 200 || j->writeFailed || j->tooLarge) return;
    if (overLimit(j->bodyBytes + data.size())) return stopTooLarge();
    if (j->file->write(data) != data.size()) j->writeFailed = true;
    if (KeepBody) j->result.Body.append(data.constData(), static_cast<std::size_t>(data.size()));
    j->bodyBytes += data.size();
    // Qt reports progress at most every 100 ms: bytes that come just before
    // the server stops would never show.
    if (dialog_) {
      bool known = false;
      const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
      UpdateDialog(j->item, j->index, j->count, j->bodyBytes, known ? length : -1, j->elapsed.elapsed());
    }
  });
  connect(reply, &QNetworkReply::downloadProgress, this,
          [this, j, reply, stopTooLarge, overLimit](qint64 received, qint64 total) {
            if (!j->tooLarge && StatusOf(reply) == 200 && (overLimit(total) || overLimit(received)))
              return stopTooLarge();
            if (dialog_) UpdateDialog(j->item, j->index, j->count, received, total, j->elapsed.elapsed());
          });
}

bool TWebCopy::ReplyFinished(Job &job) {
  TWebCopyResult &result = job.result;
  QNetworkReply *reply = job.reply;
  PartFile &file = *job.file;
  reply->disconnect(this);
  reply->deleteLater();
  job.reply = nullptr;

  // An aborted reply is closed: nothing is left to read.
  const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
  result.HttpStatus = StatusOf(reply);
  const std::int64_t limit = LimitOf(job.item);
  if (result.HttpStatus == 200 && !job.writeFailed && !job.tooLarge) {
    if (limit > 0 && job.bodyBytes + rest.size() > limit)
      job.tooLarge = true;
    else if (file.write(rest) != rest.size())
      job.writeFailed = true;
    else if (KeepBody)
      result.Body.append(rest.constData(), static_cast<std::size_t>(rest.size()));
    job.bodyBytes += rest.size();
  }
  if (!job.tooLarge && reply->error() == QNetworkReply::NoError && IsRedirect(result.HttpStatus)) {
    const QUrl next = job.url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    const QString nextScheme = next.scheme().toLower();
    std::string refusal;
    if (job.hop >= Job::kMaxRedirects)
      refusal = "Too many redirects for " + job.item.URL;
    else if (!next.isValid() || next.host().isEmpty() || (nextScheme != "http" && nextScheme != "https"))
      refusal = "Invalid redirect for " + job.item.URL;
    else if (job.scheme == "https" && nextScheme == "http")
      refusal = "Redirect from https to http refused for " + job.item.URL;
    if (!refusal.empty()) {
      result.Error = refusal;
      job.file.reset();
      return true;
    }
    ++job.hop;
    job.url = next;
    SendRequest(job);
    return false;
  }

  // Content-Length of this answer alone (the redirects were answers of their own).
  bool haveLength = false;
  const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&haveLength);
  const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
  if (job.tooLarge) {
    result.TooLarge = true;
    result.Error = "The answer is larger than " + std::to_string(limit) + " bytes";
  } else if (reply->error() != QNetworkReply::NoError) {
    result.Error = reply->errorString().toLocal8Bit().toStdString();
    // Qt ends a transfer that stays silent past its timeout as cancelled.
    if (reply->error() == QNetworkReply::OperationCanceledError)
      result.Error = cancelled_ ? "Cancelled"
                                : "The server sent nothing for " +
                                      QString::number(TransferTimeoutMs / 1000.0).toStdString() + " seconds";
  } else if (result.HttpStatus != 200) {
    result.Error = "HTTP status " + std::to_string(result.HttpStatus);
  } else if (job.writeFailed) {
    result.Error = file.errorString().toLocal8Bit().toStdString();
  } else if (haveLength && job.bodyBytes != announced) {
    result.Error = "Incomplete transfer: " + std::to_string(job.bodyBytes) + " of " + std::to_string(announced) +
                   " bytes received";
  } else if (!encoding.isEmpty() && encoding != "identity") {
    // Not the file's own bytes.
    result.Error = "Unexpected content encoding " + encoding.toStdString();
  } else if (!file.commit()) {
    result.Error = file.errorString().toLocal8Bit().toStdString();
  } else {
    result.Ok = true;
  }
  if (!result.Ok) result.Body.clear();
  // Without a commit the temporary file is removed with the PartFile.
  job.file.reset();
  return true;
}

TWebCopyResult TWebCopy::Transfer(const TWebCopyItem &item, int index, int count) {
  Job job;
  job.item = item;
  job.index = index;
  job.count = count;
  // The item on its way from its request on, not the end of the last one.
  if (dialog_) UpdateDialog(item, index, count, 0, -1, 0);
  if (!Begin(job)) return job.result;

  const std::shared_ptr<bool> alive = alive_;
  for (;;) {
    QNetworkReply *reply = job.reply;
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    struct CancelHook {
      QMetaObject::Connection connection;
      ~CancelHook() { QObject::disconnect(connection); }
    } cancelHook;
    if (dialog_) {
      if (auto *button = dialog_->findChild<QPushButton *>("btnCancel"))
        cancelHook.connection = connect(button, &QPushButton::clicked, reply, &QNetworkReply::abort);
    }
    loop_ = &loop;
    if (!reply->isFinished()) loop.exec();
    // The component went with its owner while messages were handled; the reply
    // went with it.
    if (!*alive) return job.result;
    loop_ = nullptr;
    if (ReplyFinished(job)) return job.result;
  }
}

void TWebCopy::Cancel() {
  if (!running_) return;
  cancelled_ = true;
  if (current_ && !current_->isFinished()) current_->abort();
}

bool TWebCopy::Start() {
  if (running_) return false;
  running_ = true;
  cancelled_ = false;
  results_.clear();
  // The list is copied once and shared by all steps, so later changes to the items do not affect
  // this run.
  StartNext(std::make_shared<const TWebCopyItems>(items_), 0);
  return true;
}

void TWebCopy::StartNext(std::shared_ptr<const TWebCopyItems> queue, int index) {
  if (index >= queue->Count()) {
    running_ = false;
    return;
  }
  auto job = std::make_shared<Job>();
  job->item = (*queue)[index];
  if (cancelled_) {
    job->result.Error = "Cancelled";
    results_.push_back(job->result);
    if (OnFileDone) {
      const std::shared_ptr<bool> alive = alive_;
      try {
        OnFileDone(index, (*queue)[index], job->result);
      } catch (...) {
      }
      if (!*alive) return;
    }
    StartNext(queue, index + 1);
    return;
  }
  job->index = index;
  job->count = queue->Count();
  auto report = [this, queue, index, job] {
    const std::shared_ptr<bool> alive = alive_;
    results_.push_back(job->result);
    if (OnFileDone) {
      try {
        OnFileDone(index, (*queue)[index], job->result);
      } catch (...) {
      }
      if (!*alive) return;
    }
    StartNext(queue, index + 1);
  };
  if (!Begin(*job)) {
    // Reported from the message loop as well, never inside Start's caller.
    QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
    return;
  }
  WatchReply(job, std::move(report));
}

void TWebCopy::WatchReply(const std::shared_ptr<Job> &job, std::function<void()> report) {
  // Each hop's reply reports its end; a redirect has sent the next one.
  connect(job->reply, &QNetworkReply::finished, this, [this, job, report = std::move(report)] {
    if (ReplyFinished(*job))
      report();
    else
      WatchReply(job, report);
  });
}

void TWebCopy::ShowProgressDialog() {
  auto *dialog = new QDialog(nullptr, Qt::Dialog);
  dialog->setObjectName("WebCopyDialog");
  // Closing the window only hides it; CloseProgressDialog or the destructor frees it.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setWindowTitle(DlgCaption.isEmpty() ? DlgDownloading : DlgCaption);
  auto *layout = new QVBoxLayout(dialog);
  dlgFile_ = new QLabel(DlgDownloading, dialog);
  dlgFile_->setObjectName("lblFile");
  dlgProgress_ = new QLabel(DlgProgress, dialog);
  dlgProgress_->setObjectName("lblProgress");
  dlgBar_ = new QProgressBar(dialog);
  dlgBar_->setObjectName("pbProgress");
  dlgBar_->setRange(0, 100);
  dlgBar_->setValue(0);
  dlgRate_ = new QLabel(DlgTransferRate, dialog);
  dlgRate_->setObjectName("lblRate");
  dlgTime_ = new QLabel(DlgEstimatedTimeLeft, dialog);
  dlgTime_->setObjectName("lblTime");
  dlgRate_->setVisible(ShowTime);
  dlgTime_->setVisible(ShowTime);
  auto *cancel = new QPushButton(DlgCancel, dialog);
  cancel->setObjectName("btnCancel");
  // Connected before Transfer adds its abort, so cancelled_ is already set when the reply stops
  // and the error reads "Cancelled".
  connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  layout->addWidget(dlgFile_);
  layout->addWidget(dlgProgress_);
  layout->addWidget(dlgBar_);
  layout->addWidget(dlgRate_);
  layout->addWidget(dlgTime_);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  dialog->resize(380, dialog->sizeHint().height());
  dialog_ = dialog;
  // Shown without waiting: Execute goes on, and the dialog is served by Transfer's event loop.
  dialog->show();
}

void TWebCopy::CloseProgressDialog() {
  // Closed first, as a window the user closes: when the main window went
  // meanwhile, the program ends with this last one (deleting it alone does
  // not count as closing it).
  if (dialog_) dialog_->close();
  delete dialog_.data();
  dialog_ = nullptr;
  dlgFile_ = dlgProgress_ = dlgRate_ = dlgTime_ = nullptr;
  dlgBar_ = nullptr;
}

void TWebCopy::UpdateDialog(const TWebCopyItem &item, int index, int count, std::int64_t received,
                            std::int64_t total, std::int64_t elapsedMs) {
  if (!dialog_) return;
  const QUrl url(QString::fromLatin1(item.URL.data(), static_cast<qsizetype>(item.URL.size())));
  QString file =
      DlgDownloading + " " + QString::number(index + 1) + " " + DlgOf + " " + QString::number(count);
  if (ShowFileName) file += "\n" + DlgFile + " " + QString::fromLocal8Bit(TargetName(item).c_str());
  if (ShowServer)
    file += "\n" + DlgFrom + " " + url.host() + " " + DlgTo + " " +
            QString::fromLocal8Bit(item.TargetDir.c_str());
  dlgFile_->setText(file);
  const int percent = total > 0 ? static_cast<int>(received * 100 / total) : 0;
  dlgBar_->setValue(percent);
  QString progress = DlgProgress + " " + SizeText(received);
  if (total > 0) progress += " " + DlgOf + " " + SizeText(total);
  dlgProgress_->setText(progress);
  const QString caption = DlgCaption.isEmpty() ? DlgDownloading : DlgCaption;
  dialog_->setWindowTitle(ShowCompletion && total > 0
                              ? QString::number(percent) + "% " + DlgCompleted + " - " + caption
                              : caption);
  // A new item has no rate yet; it never shows the last one's.
  QString rateText = DlgTransferRate, timeText = DlgEstimatedTimeLeft;
  if (ShowTime && elapsedMs > 0) {
    const double rate = static_cast<double>(received) * 1000.0 / static_cast<double>(elapsedMs);
    rateText += " " + SizeText(static_cast<std::int64_t>(rate)) + "/s";
    if (total > 0 && rate > 0) {
      const auto left = static_cast<std::int64_t>(static_cast<double>(total - received) / rate);
      timeText += " " + QString::number(left) + " s";
    }
  }
  dlgRate_->setText(rateText);
  dlgTime_->setText(timeText);
}
