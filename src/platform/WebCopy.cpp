#include "WebCopy.h"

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
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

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

QString SizeText(std::int64_t bytes) {
  if (bytes < 1024) return QString::number(bytes) + " bytes";
  if (bytes < 1024 * 1024) return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1) + " KB";
  return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + " MB";
}

}  // namespace

TWebCopyItem &TWebCopyItems::Add() {
  items_.emplace_back();
  return items_.back();
}

TWebCopy::TWebCopy(QObject *owner) : QObject(owner), alive_(std::make_shared<bool>(true)) {
  setObjectName("WebCopy");
  manager_ = new QNetworkAccessManager(this);
  manager_->setProxyFactory(new SystemProxyFactory);
}

TWebCopy::~TWebCopy() {
  *alive_ = false;
  if (loop_) loop_->quit();
  delete dialog_.data();
}

std::string TWebCopy::TargetName(const TWebCopyItem &item) {
  std::string name = item.TargetFilename;
  if (name.empty()) {
    const QUrl url(QString::fromLatin1(item.URL.data(), static_cast<qsizetype>(item.URL.size())));
    name = url.path(QUrl::FullyDecoded).toLocal8Bit().toStdString();
  }
  // Only the last component: nothing may land outside the target folder.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name == "." || name == "..") return {};
  if (name.find('\0') != std::string::npos) return {};
  return name;
}

bool TWebCopy::Execute() {
  if (running_) return false;
  const std::shared_ptr<bool> alive = alive_;
  running_ = true;
  cancelled_ = false;
  results_.clear();
  const TWebCopyItems queue = items_;
  if (ShowDialog) ShowProgressDialog();

  bool allOk = true;
  for (int i = 0; i < queue.Count(); ++i) {
    TWebCopyResult result;
    if (cancelled_) {
      result.Error = "Cancelled";
    } else {
      result = Transfer(queue[i], i, queue.Count());
      if (!*alive) return false;
    }
    allOk = allOk && result.Ok;
    results_.push_back(result);
    if (OnFileDone) {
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

struct TWebCopy::Job {
  TWebCopyItem item;
  int index = 0;
  int count = 1;
  TWebCopyResult result;
  std::unique_ptr<QSaveFile> file;
  QNetworkReply *reply = nullptr;
  QElapsedTimer elapsed;
  bool writeFailed = false;
};

namespace {
int StatusOf(QNetworkReply *reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}
}  // namespace

bool TWebCopy::Begin(Job &job) {
  TWebCopyResult &result = job.result;
  const TWebCopyItem &item = job.item;
  const std::string name = TargetName(item);
  if (name.empty()) {
    result.Error = "No file name for " + item.URL;
    return false;
  }
  std::string folder = item.TargetDir;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  result.TargetPath = folder + name;

  const QUrl url(QString::fromLatin1(item.URL.data(), static_cast<qsizetype>(item.URL.size())));
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    result.Error = "Invalid address " + item.URL;
    return false;
  }

  // Written beside the target under a temporary name; renamed only by commit.
  job.file = std::make_unique<QSaveFile>(
      QString::fromLocal8Bit(result.TargetPath.data(), static_cast<qsizetype>(result.TargetPath.size())));
  if (!job.file->open(QIODevice::WriteOnly)) {
    result.Error = job.file->errorString().toLocal8Bit().toStdString();
    return false;
  }

  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(10);
  if (TransferTimeoutMs > 0) request.setTransferTimeout(TransferTimeoutMs);

  QNetworkReply *reply = manager_->get(request);
  job.reply = reply;
  job.elapsed.start();
  Job *j = &job;
  connect(reply, &QNetworkReply::readyRead, this, [j] {
    const QByteArray data = j->reply->readAll();
    // Only the body of a successful answer is kept.
    if (StatusOf(j->reply) != 200 || j->writeFailed) return;
    if (j->file->write(data) != data.size()) j->writeFailed = true;
  });
  connect(reply, &QNetworkReply::downloadProgress, this, [this, j](qint64 received, qint64 total) {
    if (dialog_) UpdateDialog(j->item, j->index, j->count, received, total, j->elapsed.elapsed());
  });
  return true;
}

void TWebCopy::Finish(Job &job) {
  TWebCopyResult &result = job.result;
  QNetworkReply *reply = job.reply;
  QSaveFile &file = *job.file;
  const QByteArray rest = reply->readAll();
  result.HttpStatus = StatusOf(reply);
  if (result.HttpStatus == 200 && !job.writeFailed && file.write(rest) != rest.size()) job.writeFailed = true;

  if (reply->error() != QNetworkReply::NoError) {
    result.Error = reply->errorString().toLocal8Bit().toStdString();
    if (reply->error() == QNetworkReply::OperationCanceledError && cancelled_) result.Error = "Cancelled";
  } else if (result.HttpStatus != 200) {
    result.Error = "HTTP status " + std::to_string(result.HttpStatus);
  } else if (job.writeFailed) {
    result.Error = file.errorString().toLocal8Bit().toStdString();
  } else if (!file.commit()) {
    result.Error = file.errorString().toLocal8Bit().toStdString();
  } else {
    result.Ok = true;
  }
  reply->disconnect(this);
  reply->deleteLater();
  job.reply = nullptr;
  // Without a commit the temporary file is removed with the QSaveFile.
  job.file.reset();
}

TWebCopyResult TWebCopy::Transfer(const TWebCopyItem &item, int index, int count) {
  Job job;
  job.item = item;
  job.index = index;
  job.count = count;
  if (!Begin(job)) return job.result;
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

  const std::shared_ptr<bool> alive = alive_;
  loop_ = &loop;
  if (!reply->isFinished()) loop.exec();
  // The component went with its owner while messages were handled; the reply
  // went with it.
  if (!*alive) return job.result;
  loop_ = nullptr;
  Finish(job);
  return job.result;
}

bool TWebCopy::Start() {
  if (running_) return false;
  running_ = true;
  cancelled_ = false;
  results_.clear();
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
  connect(job->reply, &QNetworkReply::finished, this, [this, job, report] {
    Finish(*job);
    report();
  });
}

void TWebCopy::ShowProgressDialog() {
  auto *dialog = new QDialog(nullptr, Qt::Dialog);
  dialog->setObjectName("WebCopyDialog");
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
  dialog->show();
}

void TWebCopy::CloseProgressDialog() {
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
  if (ShowCompletion && total > 0)
    dialog_->setWindowTitle(QString::number(percent) + "% " + DlgCompleted + " - " +
                            (DlgCaption.isEmpty() ? DlgDownloading : DlgCaption));
  if (ShowTime && elapsedMs > 0) {
    const double rate = static_cast<double>(received) * 1000.0 / static_cast<double>(elapsedMs);
    dlgRate_->setText(DlgTransferRate + " " + SizeText(static_cast<std::int64_t>(rate)) + "/s");
    if (total > 0 && rate > 0) {
      const auto left = static_cast<std::int64_t>(static_cast<double>(total - received) / rate);
      dlgTime_->setText(DlgEstimatedTimeLeft + " " + QString::number(left) + " s");
    }
  }
}
