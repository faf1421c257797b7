// Shared pieces of the main window tests: a program file with a parameter
// record, the sample catalogue, and a main window under a virtual clock.
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "Seams.h"
#include "TestSupport.h"
#include "UApplicationParameter.h"

namespace mainwin {

// A catalogue folder written once per test program by the generator.
const std::string &SampleCatalogueDir();
// A catalogue with a damaged table entry: every open fails, its logo reads.
const std::string &DamagedCatalogueDir();
// Copies db61.zip and images.zip of from into the folder to.
void CopyCatalogue(const std::string &from, const std::string &to);

// Settings of every test go under a product name of their own.
std::string UniqueProductName();

// A program file (some bytes, then the record) in folder; points the program
// file path and ExeImageSize at it. Gives the file's path.
std::string WriteProgram(const std::string &folder, const TApplicationParameter &record);

// The command line: the program, then the arguments.
void SetArguments(const std::vector<std::string> &args);

// Copies the lines of every loading screen just before it closes.
class LoadScreenRecorder : public QObject {
 public:
  LoadScreenRecorder();
  ~LoadScreenRecorder() override;
  QStringList lines;  // of the last screen closed, top to bottom
  int bar = -1;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// A page as the screens make them: a form with a caption.
TForm *NewPage(TFormMain &main, const QString &caption);

// Handles the deletions posted so far.
inline void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace mainwin
