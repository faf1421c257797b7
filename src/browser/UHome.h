#pragma once
// The home page, fixed tab 0 of the main window: product, version, language
// choice, connection state, catalogue date, update link and the catalogue's
// counts. Built anew by every load.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Timer.h"

class QScrollArea;
class TWebCopy;

class TFormHome : public TForm {
 public:
  explicit TFormHome(QWidget *owner = nullptr);

  // Fills a new page; called by the load routine before the page is hosted.
  void ShowHome();
  // Status bar panel 1: "Update: " and the catalogue date.
  void UpdateStatusBar();

  // Handlers.
  void lblLanguageClick();
  void cbLanguageClick();
  void lblImpressClick();
  // The connection poll: at the start of ShowHome and every 30 seconds.
  void tmrUpdateCheckTimer();
  void tmrCheckInitialUpdateTimer();

  // ---- online update (UHomeUpdate.cpp) ----------------------------------------
  // The update link: checks (Tag 0), or downloads what the last check offered
  // (Tag 1 catalogue, 2 program). Reports in the link's caption; never throws.
  void lblCheckUpdateClick();
  // Transfers of the update, into the data folder.
  TWebCopy *WebCopy = nullptr;

  // State of the last connection poll: 0 LAN, 1 modem, 2 proxy, 3 not connected.
  std::uint8_t ConnectionState = 3;
  // A downloaded program file handed to the main window by the update, and
  // the version the update description offered it as.
  std::string UpdateAppFile;
  std::string UpdateAppVersion;

  // ---- layout ---------------------------------------------------------------
  TPanel *pnl = nullptr;
  TImage *img = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TLabel *lblImpress = nullptr;
  QScrollArea *sbMain = nullptr;  // holds pnlMain
  TPanel *pnlMain = nullptr;
  TImage *imgMain = nullptr;
  TLabel *lblApp = nullptr;
  TLabel *lbVersion = nullptr;
  TLabel *lblVersion = nullptr;
  TLabel *lbLanguage = nullptr;
  TLabel *lblLanguage = nullptr;
  TComboBox *cbLanguage = nullptr;
  TLabel *lblEditLanguage = nullptr;
  TLabel *lblUpdateHeading = nullptr;
  TLabel *lbConnection = nullptr;
  TLabel *lblConnection = nullptr;
  TLabel *lbLastUpdate = nullptr;
  TLabel *lblLastUpdate = nullptr;
  TLabel *lblCheckUpdate = nullptr;
  TLabel *lblDataHeading = nullptr;
  TLabel *lbItems = nullptr;
  TLabel *lblItems = nullptr;
  TLabel *lbGroups = nullptr;
  TLabel *lblGroups = nullptr;
  TLabel *lbLinks = nullptr;
  TLabel *lblLinks = nullptr;
  TLabel *lbBrandsOEM = nullptr;
  TLabel *lblBrandsOEM = nullptr;
  TLabel *lblBrandsCompatibleTitle = nullptr;
  TLabel *lblBrandsCompatible = nullptr;
  TLabel *lblResellerTitle = nullptr;
  TLabel *lblReseller = nullptr;
  TTimer *tmrUpdateCheck = nullptr;
  // The automatic update check, enabled after every complete load.
  TTimer *tmrCheckInitialUpdate = nullptr;

 protected:
  void ChildrenAligned() override;

 private:
  // pnlMain as wide as the scroll area, and as high, or as its rows need.
  void FitMainToScrollArea();
  bool fitting_ = false;

  void CheckForUpdate();
  void DownloadUpdate();
  void DownloadApplication();
  void DownloadDatabase();
  // Replaces the catalogue archive with the finished download.
  void ReplaceArchive(const std::string &download);
  bool updateRunning_ = false;

  // The update link's text (an error may be long) wraps left of the picture;
  // the rows below it move down by the lines it takes beyond its first.
  void SetUpdateCaption(const std::string &ansiCaption);
  void LayOutUpdateLink();
  // The picture right of the rows (LayOutUpdateLink places it first).
  void PlacePicture();
  int pictureLeft_ = 0;
  std::vector<std::pair<QWidget *, int>> rowsBelowLink_;

  void AlignValuesRightOfCaptions();
  TLabel *AddCaption(const char *name, int top, const char *text);
  TLabel *AddValue(const char *name, int top);
  TLabel *AddHeading(const char *name, int top, const char *text);
};
