#pragma once
// The end of every picture download (item panel, brand and reseller logo,
// kiosk): only a transfer that succeeded has a file of its own to store. A
// failed one stores nothing and leaves alone any file of that name, which it
// did not write.
#include "UDB61.h"
#include "WebCopy.h"

// Moves the downloaded file into the picture archive (which keeps only a whole
// picture, and erases the file either way); true when the transfer succeeded.
inline bool StoreDownloadedPicture(TDB61 &db, const TWebCopyResult &result) {
  if (!result.Ok || result.TargetPath.empty()) return false;
  if (result.Body.empty())
    db.AddImageFile(result.TargetPath);
  else
    db.AddImage(result.TargetPath, result.Body);
  return true;
}
