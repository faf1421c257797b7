/*
 * Puts a logo from the current database into an image view and fetches a missing one in the
 * background. Load queues the address and defers the start to the event loop, Run hands the
 * waiting entries over for transfer, and FileDone drops a finished entry, stores its picture and
 * loads the view again. Run and FileDone share started_, the number of entries at the front of the
 * queue already handed over.
 */
#include "PageLogo.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "ImageScrollBox.h"
#include "Main.h"
#include "PictureStore.h"
#include "UDB61.h"
#include "UHome.h"
#include "WebCopy.h"

std::function<void(TPageLogo &)> TPageLogo::StartDownloads;

TPageLogo::TPageLogo(QObject *owner, TImageScrollBox *view) : QObject(owner), view_(view) {
  WebCopy = new TWebCopy(this);
  WebCopy->setObjectName("WebCopy");
  WebCopy->ShowDialog = false;
  // A logo is a small picture; a huge answer is none.
  WebCopy->MaxBytes = TDB61::kMaxPictureBytes;
  WebCopy->KeepBody = true;
  WebCopy->OnFileDone = [this](int, const TWebCopyItem &item, const TWebCopyResult &result) {
    FileDone(item, result);
  };
}

std::string TPageLogo::Address() const {
  return FormMain->Parameter.PictureUrl.str() + std::to_string(pictureId_) + ".jpg";
}

bool TPageLogo::Load(std::int32_t pictureId, bool allowDownload) {
  pictureId_ = pictureId;
  TDB61 *db = FormMain->DB.get();
  if (!db) return false;
  if (db->LoadItemPicture(*view_, pictureId)) return true;
  if (!allowDownload) return false;
  // Without a home page the state counts as 3, which rules out a download.
  const std::uint8_t state = FormMain->FormHome ? FormMain->FormHome->ConnectionState : 3;
  if (state == 3) return false;
  const std::string address = Address();
  if (std::find(queue_.begin(), queue_.end(), address) != queue_.end()) return false;
  queue_.push_back(address);
  db_ = db;
  QTimer::singleShot(0, this, [this] {
    if (StartDownloads) StartDownloads(*this);
  });
  return false;
}

void TPageLogo::Run() {
  // Entries queued during a transfer are picked up by the loop of the Run already under way.
  if (WebCopy->Busy()) return;
  QPointer<TPageLogo> self(this);
  while (started_ < queue_.size()) {
    WebCopy->Items().Clear();
    const TDB61 *db = FormMain->DB.get();
    for (; started_ < queue_.size(); ++started_) {
      TWebCopyItem &item = WebCopy->Items().Add();
      item.URL = queue_[started_];
      item.TargetDir = db ? db->DataFolder() : FormMain->DataPath;
    }
    WebCopy->Execute();
    // The page can be destroyed during Execute; the loop condition would then read members that
    // are gone.
    if (!self) return;
  }
}

void TPageLogo::FileDone(const TWebCopyItem &item, const TWebCopyResult &result) {
  const auto it = std::find(queue_.begin(), queue_.end(), item.URL);
  if (it != queue_.end()) {
    const auto index = static_cast<std::size_t>(it - queue_.begin());
    queue_.erase(it);
    // Keeps started_ on the first waiting entry: with A and B handed over and C waiting, started_
    // is 2; once A is erased it is 1, again the index of C.
    if (index < started_) --started_;
  }
  TDB61 *db = FormMain->DB.get();
  // A reload meanwhile made the transfer another catalogue's.
  if (!db || db != db_ || item.URL != Address()) return;
  // Download stays off here, so a picture the archive did not keep is not queued again.
  if (StoreDownloadedPicture(*db, result)) Load(pictureId_, false);
}
