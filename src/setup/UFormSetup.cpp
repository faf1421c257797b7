/*
 * Builds the installer window and prepares it before the user's first click. The constructor lays
 * out the controls and starts a timer, whose first tick picks the install or removal page, fills
 * in captions, default folders and the licence text, looks for an installed copy and checks the
 * rights on the target folder. That tick reads Parameter and Uninstall, so both must be set after
 * construction and before the event loop lets the timer fire. The folder fields of the update page
 * are mirrored into those of the setup page, so later steps here read the target from one place.
 */
#include "UFormSetup.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <filesystem>
#include <fstream>

#include "Ansi.h"
#include "UFormSetupIntern.h"
#include "USetupTools.h"
#include "UTools.h"
#include "platform/core/CommandLine.h"
#include "platform/core/SafeFiles.h"
#include "platform/core/SpecialFolders.h"

namespace fs = std::filesystem;

TFormSetup *FormSetup = nullptr;
// The first element is the program and the rest are its arguments, passed as a list without a
// shell, so blanks in them need no quoting.
std::function<void(const std::vector<std::string> &)> TFormSetup::RebootHandler =
    [](const std::vector<std::string> &command) {
      // Without this guard an empty command would make command[0] below undefined behaviour.
      if (command.empty()) return;
      QStringList arguments;
      for (std::size_t i = 1; i < command.size(); ++i) arguments << QString::fromStdString(command[i]);
      QProcess::startDetached(QString::fromStdString(command[0]), arguments);
    };
std::function<void(int)> TFormSetup::ReplaceWaitHandler = [](int ms) { seams::Sleep(ms); };
std::function<void(const std::string &)> TFormSetup::LaunchHandler = &TFormSetup::StartInstalledProgram;

void TFormSetup::StartInstalledProgram(const std::string &path) {
  // Not in the installer's folder, which it would keep busy: the medium the
  // distributable came on could not be taken out while the program runs.
  const QString program = QString::fromStdString(path);
  // The third argument is the working directory of the new process: for "/opt/x/prog" it is
  // "/opt/x".
  QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

namespace setupwin {

// Decodes text whose encoding is not known beforehand. Bytes that are not valid UTF-8 decode to
// the replacement character, and its presence switches to the ANSI reading: a lone byte 0xFC, for
// example, is not UTF-8 and goes through AnsiToQString. Plain ASCII comes out of the first step
// unchanged.
QString MessageText(const std::string &text) {
  const QString utf8 = QString::fromUtf8(text);
  if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
  return AnsiToQString(text);
}

QString Path(const std::string &path) {
  return QString::fromStdString(path);
}

}  // namespace setupwin

using setupwin::kLanguageTags;
using setupwin::MessageText;

namespace {
// Parallel to kLanguageTags: BuildLayout takes caption and tag by the same index, so a change of
// order or length here must be made there too, and in the loop over seven buttons.
constexpr std::array<const char *, 7> kLanguageCaptions = {"Deutsch",  "English", "Francais", "Nederlands",
                                                           "Italiano", "Espanol", "Svenska"};

TLabel *MakeLabel(QWidget *parent, const char *caption, int left, int top, TColor color = clBlack,
                  bool bold = false) {
  auto *label = new TLabel(parent, QString::fromUtf8(caption));
  label->move(left, top);
  label->Font().SetColor(color);
  if (bold) label->Font().SetStyle(fsBold);
  return label;
}

// The picture of the left panel: a desktop computer, arrows up, a disc.
QImage SetupPicture() {
  QImage picture(142, 506, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so the background must be filled before anything is
  // drawn.
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 2));
  p.setBrush(QColor(225, 228, 232));
  p.drawRoundedRect(QRectF(26, 30, 90, 66), 4, 4);  // screen
  p.setBrush(QColor(120, 160, 210));
  p.drawRect(QRectF(34, 38, 74, 50));
  p.setBrush(QColor(225, 228, 232));
  p.drawRect(QRectF(62, 96, 18, 12));                 // stand
  p.drawRoundedRect(QRectF(16, 112, 110, 22), 3, 3);  // case
  p.drawRoundedRect(QRectF(14, 142, 92, 16), 2, 2);   // keyboard
  p.drawEllipse(QRectF(112, 142, 14, 20));            // mouse
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(170, 170, 170));
  for (int i = 0; i < 3; ++i) {
    // The arrow tops lie at 178, 240 and 302. Each arrow is 55 high, so the last ends at 357,
    // clear of the disc, whose upper edge is at 430 - 52 = 378.
    const int top = 178 + i * 62;
    QPolygonF arrow;
    arrow << QPointF(71, top) << QPointF(101, top + 30) << QPointF(83, top + 30) << QPointF(83, top + 55)
          << QPointF(59, top + 55) << QPointF(59, top + 30) << QPointF(41, top + 30);
    p.drawPolygon(arrow);
  }
  QRadialGradient disc(QPointF(71, 430), 52);
  disc.setColorAt(0, QColor(240, 240, 250));
  disc.setColorAt(0.6, QColor(190, 200, 225));
  disc.setColorAt(1, QColor(160, 170, 200));
  p.setBrush(disc);
  p.setPen(QPen(QColor(120, 120, 140), 1));
  p.drawEllipse(QPointF(71, 430), 52, 52);
  // Drawn after the disc, in the background colour, so that it looks like the hole in the middle.
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(71, 430), 9, 9);
  return picture;
}
}  // namespace

// Inside single quotes a POSIX shell takes each character literally except the quote itself, so
// that one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An
// empty argument gives '' and so still counts as one argument.
std::string ShellQuote(const std::string &argument) {
  std::string out = "'";
  for (char c : argument) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// ---- window ------------------------------------------------------------------------

TFormSetup::TFormSetup(QWidget *parent) : TForm(parent) {
  setObjectName("FormSetup");
  SetCaption("FormSetup");
  // Must come before FormCreate, which already uses the timer and the page control made here.
  BuildLayout();
  try {
    FormCreate();
  } catch (const std::exception &e) {
    // Adds the stage to the message and passes the failure on; since the constructor throws, no
    // window object results.
    throw Exception(std::string("Error during form create: ") + e.what());
  }
}

TFormSetup::~TFormSetup() {
  // Clears the global pointer only if it refers to this window, so destroying a second window
  // leaves the pointer to the first intact.
  if (FormSetup == this) FormSetup = nullptr;
}

// Creates the controls with fixed positions and connects their handlers. It reads nothing from
// Parameter, which is not filled yet; texts that depend on the product are set later by SetWords.
void TFormSetup::BuildLayout() {
  resize(750, 563);
  SetColor(0xF1F1ED);
  SetMinSize(560, 450);
  setMaximumSize(750, 750);
  CenterOnScreen();

  pnlLeft = new TPanel(this);
  pnlLeft->setObjectName("pnlLeft");
  pnlLeft->SetColor(clWhite);
  pnlLeft->resize(149, 563);
  SetAlign(pnlLeft, alLeft);
  img = new TImage(pnlLeft);
  img->setObjectName("img");
  img->SetPicture(SetupPicture());
  SetAlign(img, alClient);

  pnlM = new TPanel(this);
  pnlM->setObjectName("pnlM");
  pnlM->SetColor(0xE0DCDA);
  SetAlign(pnlM, alClient);

  pnlTop = new TPanel(pnlM);
  pnlTop->setObjectName("pnlTop");
  pnlTop->SetColor(0xD5FFFF);
  pnlTop->SetBevelOuter(bvLowered);
  pnlTop->resize(601, 60);
  SetAlign(pnlTop, alTop);
  lblTop1 = new TLabel(pnlTop, "Installation");
  lblTop1->setObjectName("lblTop1");
  lblTop1->SetAutoSize(false);
  lblTop1->SetAlignment(taCenter);
  lblTop1->Font().SetStyle(fsBold);
  lblTop1->Font().SetColor(clNavy);
  lblTop1->Font().SetHeight(19);
  lblTop1->setGeometry(4, 6, 593, 26);
  SetAnchors(lblTop1, akLeft | akTop | akRight);
  lblUpd = new TLabel(pnlTop, "Update");
  lblUpd->setObjectName("lblUpd");
  lblUpd->SetAutoSize(false);
  lblUpd->SetAlignment(taCenter);
  lblUpd->Font().SetColor(clBlack);
  lblUpd->Font().SetHeight(12);
  lblUpd->setGeometry(4, 34, 593, 18);
  SetAnchors(lblUpd, akLeft | akTop | akRight);

  pc = new TPageControl(pnlM);
  pc->setObjectName("pc");
  pc->SetTabHeight(0);
  SetAlign(pc, alClient);
  // The order of creation fixes the page indexes that SetWords uses: 0 install, 1 progress, 2
  // uninstall.
  tsBegin = pc->AddSheet();
  tsBegin->setObjectName("tsBegin");
  tsEnd = pc->AddSheet();
  tsEnd->setObjectName("tsEnd");
  tsUninstall = pc->AddSheet();
  tsUninstall->setObjectName("tsUninstall");

  // ---- install page
  nbTop = new TPageControl(tsBegin);
  nbTop->setObjectName("nbTop");
  nbTop->SetTabHeight(0);
  nbTop->resize(601, 197);
  SetAlign(nbTop, alTop);
  // Index 0 is the page for a new installation, index 1 the one FindInstalledVersion switches to
  // when it finds a copy.
  TTabSheet *setupPage = nbTop->AddSheet();
  setupPage->setObjectName("Setup");
  TTabSheet *updatePage = nbTop->AddSheet();
  updatePage->setObjectName("Update");

  MakeLabel(setupPage, "Language", 12, 8, clNavy, true);
  for (int i = 0; i < 7; ++i) {
    auto *button =
        new QRadioButton(QString::fromUtf8(kLanguageCaptions[static_cast<std::size_t>(i)]), setupPage);
    button->setObjectName(QString("rb%1").arg(i + 1));
    button->setProperty("tag", kLanguageTags[static_cast<std::size_t>(i)]);
    // Four buttons to a row: i = 5 gives column 1, row 1, so x = 12 + 140 = 152 and y = 28 + 22 =
    // 50.
    button->setGeometry(12 + (i % 4) * 140, 28 + (i / 4) * 22, 130, 20);
    // Preselects "English". setChecked does not emit clicked, so rbClick does not run and Language
    // keeps its starting value of 44.
    button->setChecked(i == 1);
    // The button pointer is captured by value because the loop variable no longer exists when the
    // click comes.
    QObject::connect(button, &QRadioButton::clicked, this,
                     [this, button] { SafeCall([this, button] { rbClick(button); }); });
    rb[static_cast<std::size_t>(i)] = button;
  }
  MakeLabel(setupPage, "Directory", 12, 80, clNavy, true);
  cbNetwork = new TCheckBox(setupPage);
  cbNetwork->setObjectName("cbNetwork");
  cbNetwork->setGeometry(12, 100, 18, 18);
  lblNetwork = new TLabel(
      setupPage, "Network installation for multi user. The directory must have write access for all users.");
  lblNetwork->setObjectName("lblNetwork");
  lblNetwork->SetWordWrap(true);
  lblNetwork->setGeometry(34, 100, 540, 30);
  lblAppDir = MakeLabel(setupPage, "application", 12, 132);
  lblAppDir->setObjectName("lblAppDir");
  edtAppDir = new TAdvDirectoryEdit(setupPage);
  edtAppDir->setObjectName("edtAppDir");
  edtAppDir->setGeometry(90, 128, 480, 22);
  lblDataDir = MakeLabel(setupPage, "data", 12, 162);
  lblDataDir->setObjectName("lblDataDir");
  edtDataDir = new TAdvDirectoryEdit(setupPage);
  edtDataDir->setObjectName("edtDataDir");
  edtDataDir->setGeometry(90, 158, 480, 22);

  MakeLabel(updatePage, "Installed version found", 12, 8, clGreen, true);
  MakeLabel(updatePage, "Directory", 12, 80);
  MakeLabel(updatePage, "application", 12, 132);
  edtUAppDir = new TAdvDirectoryEdit(updatePage);
  edtUAppDir->setObjectName("edtUAppDir");
  edtUAppDir->setGeometry(90, 128, 480, 22);
  edtUAppDir->SetColor(0xE2E2E2);
  // Carries edits on the update page over to the setup page's field, the one SetWords reads for
  // the rights check.
  edtUAppDir->OnChange = [this] { edtUAppDirChange(); };
  MakeLabel(updatePage, "data", 12, 162);
  edtUDataDir = new TAdvDirectoryEdit(updatePage);
  edtUDataDir->setObjectName("edtUDataDir");
  edtUDataDir->setGeometry(90, 158, 480, 22);
  edtUDataDir->SetColor(0xE2E2E2);
  edtUDataDir->OnChange = [this] { edtUDataDirChange(); };

  MakeLabel(tsBegin, "EULA", 12, 202, clNavy, true);
  MakeLabel(tsBegin, "end user license agreement", 60, 202);
  MemoLicenseAgree = new QPlainTextEdit(tsBegin);
  MemoLicenseAgree->setObjectName("MemoLicenseAgree");
  MemoLicenseAgree->setReadOnly(true);
  MemoLicenseAgree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoLicenseAgree->setGeometry(12, 222, 570, 210);
  btnInstall = new TButton(tsBegin, "I agree, &install");
  btnInstall->setObjectName("btnInstall");
  btnInstall->setGeometry(300, 442, 140, 26);
  btnInstall->OnClick = [this] { btnInstallClick(); };
  btnCancel = new TButton(tsBegin, "&Cancel");
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(452, 442, 120, 26);
  btnCancel->OnClick = [this] { btnCancelClick(); };

  // ---- progress page
  lblSuccess = new TLabel(tsEnd, "Installation successful");
  lblSuccess->setObjectName("lblSuccess");
  lblSuccess->SetAutoSize(false);
  lblSuccess->SetAlignment(taCenter);
  lblSuccess->Font().SetStyle(fsBold);
  lblSuccess->Font().SetColor(clNavy);
  lblSuccess->Font().SetHeight(15);
  // A step's file error names a full path: wrapped, down to the file label,
  // which is hidden while such a text shows (the error label lies over it, and
  // only once the step label is back to one line).
  lblSuccess->SetWordWrap(true);
  lblSuccess->setGeometry(20, 30, 557, 140);
  lblError = new TLabel(tsEnd);
  lblError->setObjectName("lblError");
  lblError->SetAutoSize(false);
  lblError->SetWordWrap(true);
  lblError->SetAlignment(taCenter);
  lblError->Font().SetColor(clMaroon);
  lblError->setGeometry(20, 64, 557, 105);
  lblError->hide();
  lblFile = new TLabel(tsEnd);
  lblFile->setObjectName("lblFile");
  lblFile->SetAutoSize(false);
  lblFile->setGeometry(20, 180, 557, 18);
  ProgressBar = new TAdvProgress(tsEnd);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->SetMin(0);
  ProgressBar->SetMax(100);
  ProgressBar->setGeometry(20, 202, 557, 20);
  cbDesktopIcon = new TCheckBox(tsEnd, "Create Icon on Desktop");
  cbDesktopIcon->setObjectName("cbDesktopIcon");
  cbDesktopIcon->setGeometry(20, 250, 400, 20);
  cbDesktopIcon->SetChecked(true);
  cbLaunch = new TCheckBox(tsEnd, "Launch");
  cbLaunch->setObjectName("cbLaunch");
  cbLaunch->setGeometry(20, 276, 400, 20);
  btnClose = new TButton(tsEnd, "&Finish");
  btnClose->setObjectName("btnClose");
  btnClose->setGeometry(452, 442, 120, 26);
  btnClose->OnClick = [this] { btnCloseClick(); };

  // ---- uninstall page
  lblUninstallInfo =
      MakeLabel(tsUninstall, "This will delete the application on this computer.", 20, 40, clNavy, true);
  lblUninstallInfo->setObjectName("lblUninstallInfo");
  lblUninstSure = MakeLabel(tsUninstall, "Are you sure?", 20, 80, clMaroon, true);
  lblUninstSure->setObjectName("lblUninstSure");
  btnUninstall = new TButton(tsUninstall, "Yes, &Uninstall");
  btnUninstall->setObjectName("btnUninstall");
  btnUninstall->setGeometry(150, 140, 140, 26);
  btnUninstall->OnClick = [this] { btnUninstallClick(); };
  btnCancel2 = new TButton(tsUninstall, "No, Cancel");
  btnCancel2->setObjectName("btnCancel2");
  btnCancel2->setGeometry(310, 140, 140, 26);
  btnCancel2->OnClick = [this] { btnCancelClick(); };

  // Enter presses the button that has the focus, as Space does; outside a
  // dialog a push button takes only Space unless it is an auto-default one.
  for (TButton *button : {btnInstall, btnCancel, btnClose, btnUninstall, btnCancel2}) button->setAutoDefault(true);

  // Puts off the product-dependent set-up until the event loop runs, which leaves the caller time
  // to fill Parameter after construction. FormCreate enables the timer and SetWords stops it, so
  // it acts once.
  tmrSetWords = new TTimer(this, 100);
  tmrSetWords->setObjectName("tmrSetWords");
  tmrSetWords->OnTimer = [this] { tmrSetWordsTimer(); };
}

// Sets the starting state. Uninstall is reset here, so a caller who wants the removal page must
// set it after the constructor has returned.
void TFormSetup::FormCreate() {
  Agreement = std::make_unique<TAgreement>();
  Language = 44;
  tmrSetWords->SetEnabled(true);
  Uninstall = false;
  // The sheets have no tabs: pages change only by index.
  pc->SetTabHeight(0);
}

// Has to be called before the first timer tick, as SetWords and FindInstalledVersion build
// captions, folder names and the program's file name from the record.
void TFormSetup::SetParameterRecord(std::int32_t size) {
  ImageSize = size;
  ReadParamRecord(ParamStr(0), ImageSize, Parameter);
}

// Adds no separator, so AppDir must already end with "/": "/opt/x/" and base name "prog" give
// "/opt/x/prog.png".
std::string TFormSetup::IconPath() const {
  return AppDir + Parameter.ProgramBaseName.str() + ".png";
}

// The record holds the name in ANSI bytes; paths need it in UTF-8, so use this and not the raw
// field when building a folder or file name.
std::string TFormSetup::ProductPathName() const {
  return AnsiToQString(Parameter.ProductName.str()).toStdString();
}

// The throwing form of the name check, for steps that must not go on with a bad name. SetWords
// makes the same check but shows the fault and closes the window.
void TFormSetup::CheckProductName() const {
  const std::string fault = ProductNameFault(ProductPathName());
  if (!fault.empty()) throw Exception(fault);
}

// ---- set-up ------------------------------------------------------------------------

void TFormSetup::tmrSetWordsTimer() {
  try {
    SetWords();
  } catch (const std::exception &e) {
    throw Exception(std::string("Error during set captions: ") + e.what());
  }
}

// Runs once, on the first timer tick. The order matters: the name check comes before paths are
// built, the default folders before the search that may replace them, and the rights check last,
// when the target folder is known.
void TFormSetup::SetWords() {
  const std::string product = Parameter.ProductName.str();
  // Stopped before the work begins: a modal message below runs its own event loop, in which a live
  // timer could fire again and enter this method a second time. It also keeps a failing set-up
  // from being repeated at each tick.
  tmrSetWords->SetEnabled(false);
  if (Uninstall) {
    pc->SetActivePageIndex(2);
    lblTop1->SetCaption(product);
    lblUpd->SetCaption(QString());
  } else {
    nbTop->SetActivePageIndex(0);
    pc->SetActivePageIndex(0);
  }
  cbLaunch->SetCaption("Start " + product);
  lblUpd->SetCaption(QString());
  img->setToolTip(QString::number(Parameter.BuildNumber));
  // Every folder and link is named after the product: a name that is no file
  // name stops the installer before any path is built from it.
  const std::string fault = ProductNameFault(ProductPathName());
  if (!fault.empty()) {
    MessageDlg(MessageText(fault), mtError, mbOK);
    Close();
    return;
  }
  // Defaults for a new installation; FindInstalledVersion overwrites both fields when it finds a
  // copy.
  edtAppDir->SetText(GetSpecialFolder(CSIDL_PROGRAM_FILES) + "/" + ProductPathName());
  edtDataDir->SetText(GetSpecialFolder(CSIDL_COMMON_APPDATA) + "/" + ProductPathName());

  MemoLicenseAgree->clear();
  MemoLicenseAgree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoLicenseAgree->hide();
  TStringList lines;
  // With no given name the licensor is the company name alone, and 44 selects the English text
  // whatever Language holds. The comma text is split into lines first, and each line is then
  // converted from ANSI.
  lines.SetCommaText(Agreement->AgreementText(std::string(), 44));
  QStringList text;
  for (int i = 0; i < lines.Count(); ++i) text << AnsiToQString(lines[i]);
  MemoLicenseAgree->setPlainText(text.join('\n'));
  MemoLicenseAgree->show();
  MemoLicenseAgree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  if (!Uninstall) FindInstalledVersion();

  // Large system fonts: let the window be resized freely.
  if (edtAppDir->x() + edtAppDir->width() > pc->width() ||
      btnInstall->y() + btnInstall->height() > pc->height()) {
    // In the layout's own geometry the directory field ends at 90 + 480 = 570 and the install
    // button at 442 + 26 = 468. If the page area is smaller than either, controls would be cut
    // off, so both size limits are lifted.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }

  // The rights that count are those on the folder the install would use, not
  // on the folder the distributable lies in (a CD, a shared download folder).
  if (!Uninstall) SetInstallFolder(Trim(edtAppDir->Path()));
  // Asked only after the folder has been set, and after the search, so that an update is judged by
  // the folder of the found copy and not by the default one.
  if (!IsAdmin()) {
    MessageDlg(
        QStringLiteral("You don't have admin rights on this computer.This is necessary to install into the "
                       "program folder.\rPlease re-start this application as Administrator."),
        mtError, mbOK);
    Close();
  }
}

// Looks for a copy in two places: first the current settings, then the older key of the current
// user. A stored path alone is not enough; the program file must exist there too. AppDir and
// DataDir can hold stored values even when nothing was found, so test InstalledFound before
// relying on them.
void TFormSetup::FindInstalledVersion() {
  const std::string product = Parameter.ProductName.str();
  const std::string exeFile = Parameter.ProgramBaseName.str() + ".EXE";
  InstalledFound = false;
  OlderInstallation = false;
  AppDir = AddBackslash(Trim(ReadSetting("Directory")));
  // A catalogue archive beside the program means that program and data share one folder, and this
  // takes precedence over the stored DataPath. With "/opt/x/db61.zip" present, DataDir becomes
  // "/opt/x/".
  if (!AppDir.empty() && FileExists(AppDir + "db61.zip")) {
    DataDir = AppDir;
  } else {
    DataDir = Trim(ReadSetting("DataPath"));
    if (!DataDir.empty()) DataDir = AddBackslash(DataDir);
  }
  if (!AppDir.empty() && FileExists(AppDir + exeFile) && !DataDir.empty() &&
      FileExists(DataDir + "db61.zip")) {
    // Reached only with both the program file and the catalogue archive in place; otherwise the
    // older key is tried.
    InstalledFound = true;
    nbTop->SetActivePageIndex(1);
    edtUAppDir->SetText(AppDir);
    edtUDataDir->SetText(DataDir);
    lblTop1->SetCaption(product + " " + "Update");
    // A missing setting counts as 44. The mask keeps the value within the one byte of Language:
    // 305 would become 49.
    Language = static_cast<std::uint8_t>(StrToInt(DefaultIfEmpty(ReadSetting("Language"), "44")) & 0xFF);
  } else {
    // The value is named after the product and gives the program folder only, so the data field
    // gets the default folder for common data.
    const std::string older = RegReadString(HKEY_CURRENT_USER, OldInstallKey(), product);
    if (!older.empty() && FileExists(AddBackslash(older) + exeFile)) {
      AppDir = older;
      InstalledFound = true;
      // Tells a take-over from the older key apart from an ordinary update; InstalledFound is true
      // for both.
      OlderInstallation = true;
      nbTop->SetActivePageIndex(1);
      edtUAppDir->SetText(older);
      edtUDataDir->SetText(GetSpecialFolder(CSIDL_COMMON_APPDATA) + "/" + ProductPathName());
      lblTop1->SetCaption(product + " " + "Update");
    }
  }
  if (!InstalledFound) lblTop1->SetCaption(product + " " + "Installation");
  if (InstalledFound) {
    // Copies the found folders explicitly, so the setup page's fields are right whether or not
    // setting a text from code triggers OnChange.
    edtAppDir->SetText(edtUAppDir->Text());
    edtDataDir->SetText(edtUDataDir->Text());
  }
  SetCaption(lblTop1->Caption());
  SetApplicationTitle(lblTop1->Caption());
}

// Clears the other buttons and takes the language from the clicked button's tag, not from its
// position. Calling setChecked emits no clicked signal, so the loop does not call this handler
// again.
void TFormSetup::rbClick(QRadioButton *sender) {
  for (QRadioButton *button : rb)
    if (button != sender) button->setChecked(!sender->isChecked());
  Language = static_cast<std::uint8_t>(sender->property("tag").toInt() & 0xFF);
}

// One-way: a change to the setup page's field is not carried back to the update page.
void TFormSetup::edtUAppDirChange() {
  edtAppDir->SetText(edtUAppDir->Text());
}

void TFormSetup::edtUDataDirChange() {
  edtDataDir->SetText(edtUDataDir->Text());
}

void TFormSetup::btnCancelClick() {
  Close();
}
