#pragma once
// HTTP transfer component: a queue of downloads, each an address, a target
// folder and an optional target name. Execute works the queue in order and
// returns when it is done; while it runs it handles the window's messages, so
// timers fire and clicks are answered meanwhile.
//
// A file arrives under a temporary name beside its target (created new, never
// through a link) and takes the target name only after an answer with status
// 200 whose body is as long as its Content-Length says; a failed, refused or
// cut transfer never leaves a file under the target name (an older file of that
// name stays as it was). Redirects are followed (at most 10, never from https
// to http).
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Removes the files that transfers into folder left when the program ended
// part way ("<target>.XXXXXX.part", regular files of this user); the file a
// running transfer writes is held (locked) and stays. How many went.
int RemoveLeftTransferFiles(const std::string &folder);

class QNetworkAccessManager;
class QNetworkReply;
class QEventLoop;
class QLabel;
class QProgressBar;

class TWebCopyItem {
 public:
  std::string URL;
  std::string TargetDir;
  // Empty: the last part of the address's path.
  std::string TargetFilename;
  // Largest answer body of this item alone, as TWebCopy::MaxBytes (the smaller
  // of the two holds). 0: only the component's.
  std::int64_t MaxBytes = 0;
};

class TWebCopyItems {
 public:
  void Clear() { items_.clear(); }
  // A new empty item at the end of the queue.
  TWebCopyItem &Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TWebCopyItem &operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
  const TWebCopyItem &operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<TWebCopyItem> items_;
};

// What became of one item of the last Execute.
struct TWebCopyResult {
  bool Ok = false;
  int HttpStatus = 0;      // 0 when no answer came
  std::string TargetPath;  // the file the item writes (empty when the name was unusable)
  std::string Error;       // empty on success
  bool TooLarge = false;   // stopped for passing MaxBytes
  // The body as it arrived, with KeepBody on and Ok: the file under TargetPath
  // is in a shared folder, where another running copy may take or replace it.
  std::string Body;
};

class TWebCopy : public QObject {
 public:
  explicit TWebCopy(QObject *owner = nullptr);
  ~TWebCopy() override;

  TWebCopyItems &Items() { return items_; }

  // Progress dialog while Execute runs (with a Cancel button that stops the
  // rest of the queue).
  bool ShowDialog = true;
  QString DlgCaption;
  bool ShowCompletion = true;
  bool ShowFileName = false;
  bool ShowServer = false;
  bool ShowTime = true;
  // Dialog texts.
  QString DlgDownloading = "Downloading";
  QString DlgCancel = "Cancel";
  QString DlgCompleted = "completed";
  QString DlgFile = "File :";
  QString DlgOf = "of";
  QString DlgFrom = "from";
  QString DlgTo = "to";
  QString DlgProgress = "Progress :";
  QString DlgTransferRate = "Transfer rate :";
  QString DlgEstimatedTimeLeft = "Estimated time left :";

  // Agent name sent with every request.
  QString Agent = "WebCopy";
  // A transfer that receives nothing for this long is given up.
  int TransferTimeoutMs = 60000;
  // Largest answer body kept, in bytes; a longer one (by its Content-Length or
  // by what arrives) is stopped and fails. 0: no limit.
  std::int64_t MaxBytes = 0;
  // Each result carries its body too (for small answers: set MaxBytes).
  bool KeepBody = false;

  // Works a copy of the queue in order (changes to Items meanwhile touch only
  // the next Execute). True when every item arrived. A call while Execute runs
  // does nothing and gives false. Never throws.
  bool Execute();
  // Works a copy of the queue without a nested event loop: returns at once, and
  // each item's end reaches OnFileDone later from the message loop, so nothing
  // runs inside the caller's handler. False (and nothing started) while a
  // transfer runs. No progress dialog. Never throws.
  bool Start();
  bool Busy() const { return running_; }
  // Stops the running transfer and the rest of the queue; each item not done
  // ends as "Cancelled", reported by Execute once its transfer has returned, by
  // Start from within this call. Nothing while no transfer runs.
  void Cancel();
  // One entry per item of the last Execute, in queue order.
  const std::vector<TWebCopyResult> &Results() const { return results_; }

  // After each item, success or not: its index in the queue, the item, the result.
  std::function<void(int index, const TWebCopyItem &item, const TWebCopyResult &result)> OnFileDone;

  // The progress dialog while it is shown, else null (tests).
  QDialog *Dialog() const { return dialog_; }

  // The bare file name the item is stored under: the target name, else the last
  // part of the address's path, reduced to its last path component. Empty when
  // nothing usable remains ("", "." or "..").
  static std::string TargetName(const TWebCopyItem &item);

 private:
  struct Job;
  TWebCopyResult Transfer(const TWebCopyItem &item, int index, int count);
  // Checks the item and opens its file, then sends the first request; false
  // when the item failed before any request (job.result says why).
  bool Begin(Job &job);
  void SendRequest(Job &job);
  // The limit of the item's body: the smaller of the component's and the
  // item's own; 0 for none.
  std::int64_t LimitOf(const TWebCopyItem &item) const;
  // After job's reply finished: true when the item is done (job.result is
  // final), false when a redirect sent the next request.
  bool ReplyFinished(Job &job);
  void StartNext(std::shared_ptr<const TWebCopyItems> queue, int index);
  void WatchReply(const std::shared_ptr<Job> &job, std::function<void()> report);
  void ShowProgressDialog();
  void CloseProgressDialog();
  void UpdateDialog(const TWebCopyItem &item, int index, int count, std::int64_t received, std::int64_t total,
                    std::int64_t elapsedMs);

  TWebCopyItems items_;
  std::vector<TWebCopyResult> results_;
  QNetworkAccessManager *manager_ = nullptr;
  QEventLoop *loop_ = nullptr;
  // The request of the item on its way (for Cancel).
  QPointer<QNetworkReply> current_;
  bool running_ = false;
  bool cancelled_ = false;
  // Cleared by the destructor, so that an Execute that is still on the stack
  // (the owner was deleted from a handler it ran) leaves at once.
  std::shared_ptr<bool> alive_;
  QPointer<QDialog> dialog_;
  QLabel *dlgFile_ = nullptr;
  QLabel *dlgProgress_ = nullptr;
  QLabel *dlgRate_ = nullptr;
  QLabel *dlgTime_ = nullptr;
  QProgressBar *dlgBar_ = nullptr;
};
