#pragma once
// The item detail panel that most screens embed beside their lists: the
// item's picture with zoom and "more" links, and one grid of label/value rows
// with everything the catalogue knows about the item.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Graphics.h"
#include "ImageScrollBox.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "UDBrecords.h"

class TAdvStringGrid;
class TWebCopy;
struct TWebCopyResult;

class TFormItem : public TForm {
 public:
  explicit TFormItem(QWidget *owner = nullptr);

  // Fills the panel for the item and starts the picture timer. Failures (a
  // comma-list entry that is no number) pass to the caller; rows written so
  // far stay.
  void ShowItem(const recItem &item);
  // The item's picture from the picture archive; when it is missing and
  // download is set, its download is queued (while connected).
  void ShowPicture(bool download);

  // A grey heading row; nothing for an empty text.
  void AddHeading(const std::string &text);
  // A label/value row; nothing for an empty value. Returns whether it was written.
  bool AddRow(const std::string &label, const std::string &value, std::int32_t linkId);

  void tmrShowImgTimer();
  // The downloader's end of queue entry index (successful or not): the shown
  // item's picture is stored and shown when its transfer succeeded.
  void WebCopyFileDone(int index, const TWebCopyResult &result);
  void lblZoomClick();
  void imgImageMouseUp();
  void pnlMoreClick();
  void imgSmallClick();
  void imgBigClick();
  void sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor, bool &autoHandle);
  void sgClick();
  void sgMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void sgCanEditCell(int row, int col, bool &canEdit);

  // Address of the shown item's picture on the picture server.
  std::string PictureAddress() const;

  recItem Item;
  recBrand Brand;
  TColor LabelColour = clWhite;
  bool ShowOEM = true;
  int ExpandedWidth = 0;

  // The download queue: one entry per pending picture download.
  struct TDownload {
    std::string Address;
    std::string TargetFolder;
    bool Started = false;  // handed to the downloader
  };
  std::vector<TDownload> DownloadQueue;
  // Starts the queue's downloads. The program sets it to RunDownloads; while it
  // is empty (tests) missing pictures are never fetched.
  static std::function<void(TFormItem &panel)> StartDownloads;
  // Hands the queue's new entry for the shown picture to WebCopy (the others not
  // yet begun are dropped) until none is left; each end comes back through
  // WebCopyFileDone.
  void RunDownloads();

  TPanel *pnlImg = nullptr;
  TImageScrollBox *img = nullptr;
  TLabel *lblZoom = nullptr;
  TLabel *lblMore = nullptr;
  TPanel *pnlSizer = nullptr;
  TImage *imgSmall = nullptr;
  TImage *imgBig = nullptr;
  TAdvStringGrid *sg = nullptr;
  TTimer *tmrShowImg = nullptr;
  TWebCopy *WebCopy = nullptr;

 private:
  void AddSupplyRow(std::int32_t id);
  void FitSupplyRows();
  // The supply rows of the item shown: what their height is figured from.
  struct SupplyRow {
    int row = 0;
    int labelLines = 1;
    int nameWidth = 0;
  };
  std::vector<SupplyRow> supplyRows_;
  // The widest label of the item shown so far, in the grid's face (the
  // supplies' codes aside).
  int widestLabel_ = 0;
  bool refitPending_ = false;
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Writes the panel into container (client-aligned, borderless) and shows it.
TFormItem *CreateItemPanel(QWidget *owner, QWidget *container);
