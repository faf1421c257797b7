#pragma once
// The installer window: install from the distributable (image, parameter
// record, catalogue archive), update or take over an installed copy, and
// remove an installation.
#include <QPlainTextEdit>
#include <QRadioButton>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DirectoryEdit.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Tabs.h"
#include "Timer.h"
#include "UAgreement.h"
#include "UApplicationParameter.h"
#include "platform/core/Streams.h"

// The uninstall key below HKEY_LOCAL_MACHINE (product name follows).
inline constexpr const char kUninstallKeyBase[] =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// One argument quoted for a POSIX shell: '...' with ' written as '\''.
std::string ShellQuote(const std::string &argument);


class TFormSetup : public TForm {
 public:
  explicit TFormSetup(QWidget *parent = nullptr);
  ~TFormSetup() override;

  // Stores the size and reads the parameter record behind the image of the
  // running program file; EInOutError when the file is too short to hold it.
  void SetParameterRecord(std::int32_t size);

  // ---- state ----
  TApplicationParameter Parameter{};
  std::uint8_t Language = 44;
  std::string DesktopDir;
  bool Replaced = false;
  bool InstalledFound = false;
  bool OlderInstallation = false;
  std::unique_ptr<TFileStream> SourceFile;
  std::unique_ptr<TFileStream> TargetFile;
  std::unique_ptr<TAgreement> Agreement;
  std::int32_t ImageSize = 0;
  std::int64_t SourceSize = 0;
  std::int64_t Copied = 0;
  std::array<unsigned char, 512> CopyBuffer{};
  std::string AppDir;   // ends with "/"
  std::string DataDir;  // ends with "/"
  std::string ExePath;
  std::string ExeName;
  bool Uninstall = false;

  // ---- handlers ----
  void tmrSetWordsTimer();
  void FindInstalledVersion();
  void rbClick(QRadioButton *sender);
  void edtUAppDirChange();
  void edtUDataDirChange();
  void btnCancelClick();
  void btnInstallClick();
  void btnCloseClick();
  void btnUninstallClick();

  void ShowStep(const QString &text);
  // Sets the step label without painting.
  void SetStepText(const QString &text);
  // The new file gets mode (0644 unless given). check, when given, sees the
  // whole copy before it takes the target's name: a text from it is the fault
  // that keeps the old file.
  void CopyPayloadPart(const std::string &folder, const std::string &fileName, std::int64_t count,
                       unsigned mode = 0644,
                       const std::function<std::string(const std::string &copy)> &check = nullptr);
  void WriteLogOffFile();

  // The program's icon beside the program file.
  std::string IconPath() const;
  // Product name as a file-system name (UTF-8).
  std::string ProductPathName() const;
  // Full path of the deferred removal script of the last removal, in a
  // private folder of its own; empty before.
  std::string UninstallBatchPath() const { return BatchPath; }
  std::string BatchPath;
  // Run with the one-shot log-on command when the user agrees to restart after
  // a removal. The program never restarts the computer: by default it runs that
  // command at once (a running program file can be deleted here).
  static std::function<void(const std::vector<std::string> &command)> RebootHandler;
  // Starts the installed program at Finish; by default StartInstalledProgram.
  static std::function<void(const std::string &path)> LaunchHandler;
  // Starts the program directly, without a shell, in its own folder.
  static void StartInstalledProgram(const std::string &path);
  // The wait after a failed replace of the program file (seams::Sleep by default).
  static std::function<void(int ms)> ReplaceWaitHandler;
  // Every text the step label showed during the install steps, in order.
  QStringList Steps;

  // ---- controls ----
  TPanel *pnlLeft;
  TImage *img;
  TPanel *pnlM;
  TPanel *pnlTop;
  TLabel *lblTop1;
  TLabel *lblUpd;
  TPageControl *pc;
  TTabSheet *tsBegin;
  TTabSheet *tsEnd;
  TTabSheet *tsUninstall;
  TPageControl *nbTop;
  QPlainTextEdit *MemoLicenseAgree;
  TButton *btnInstall;
  TButton *btnCancel;
  std::array<QRadioButton *, 7> rb{};
  TCheckBox *cbNetwork;
  TLabel *lblNetwork;
  TLabel *lblAppDir;
  TAdvDirectoryEdit *edtAppDir;
  TLabel *lblDataDir;
  TAdvDirectoryEdit *edtDataDir;
  TAdvDirectoryEdit *edtUAppDir;
  TAdvDirectoryEdit *edtUDataDir;
  TLabel *lblSuccess;
  TLabel *lblError;
  TLabel *lblFile;
  TAdvProgress *ProgressBar;
  TCheckBox *cbDesktopIcon;
  TCheckBox *cbLaunch;
  TButton *btnClose;
  TLabel *lblUninstallInfo;
  TLabel *lblUninstSure;
  TButton *btnUninstall;
  TButton *btnCancel2;
  TTimer *tmrSetWords;

 private:
  bool installStarted_ = false;
  bool finished_ = false;
  void BuildLayout();
  void FormCreate();
  void SetWords();
  void InstallSteps();
  void ReplaceLoop();
  void WriteBatchFiles();
  void RemoveSteps();
  void WriteRemovalScript(const std::vector<std::string> &lines);
  // Throws when the product name cannot name a folder.
  void CheckProductName() const;
};

extern TFormSetup *FormSetup;
