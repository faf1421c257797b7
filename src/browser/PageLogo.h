#pragma once
// The logo of a brand or reseller page: shown from the picture archive, or,
// when it is missing there and the home page saw a connection, fetched once
// from the picture server and moved into the archive.
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDB61;
class TImageScrollBox;
class TWebCopy;
struct TWebCopyItem;
struct TWebCopyResult;

class TPageLogo : public QObject {
 public:
  TPageLogo(QObject *owner, TImageScrollBox *view);

  // Shows the logo; false when the archive has none. With download allowed a
  // missing logo is queued (once per address). The transfer starts from the
  // event loop, so the page that asked is hosted by then.
  bool Load(std::int32_t pictureId, bool allowDownload);
  // Picture base address + id + ".jpg".
  std::string Address() const;
  // Addresses queued and not finished yet.
  const std::vector<std::string> &Queue() const { return queue_; }

  // Starts the queued transfers. The running program sets it to Run; while it
  // is empty (tests) nothing is fetched.
  static std::function<void(TPageLogo &logo)> StartDownloads;
  // Works the queue with WebCopy until it is empty; returns at once when the
  // page went away meanwhile.
  void Run();
  // One finished transfer: a complete logo of the catalogue that asked for it
  // goes into the picture archive and is shown; the entry leaves the queue.
  void FileDone(const TWebCopyItem &item, const TWebCopyResult &result);

  TWebCopy *WebCopy = nullptr;

 private:
  TImageScrollBox *view_;
  std::int32_t pictureId_ = 0;
  // The catalogue the transfers were queued for: a reload replaces it.
  const TDB61 *db_ = nullptr;
  std::vector<std::string> queue_;
  std::size_t started_ = 0;
};
