// The start-up and the load routine: folders, settings, the loading screen's
// lines, retries, failures, reloads and the placement saved at close.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Ansi.h"
#include "CatalogueAhead.h"
#include "FileSizeLimit.h"
#include "MainWinTestUtil.h"
#include "Tabs.h"
#include "Timer.h"
#include "UDB61.h"
#include "UFormExternal.h"
#include "UGetBrand.h"
#include "UHome.h"
#include "ULogScreen.h"
#include "UNews.h"
#include "UTools.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Registry.h"
#include "platform/core/ZipForge.h"
#include "platform/core/SysUtils.h"

namespace {
namespace fs = std::filesystem;
using namespace mainwin;

// What the failure display showed when the program was told to end.
struct EndSnapshot {
  int code = 0;
  QString caption;
  QString text;
  int textHeight = 0;
  TColor textColour = 0;
  int textFontHeight = 0;
  int screenHeight = 0;
  bool screenVisible = false;
  QStringList lines;
};

class MainWindowStartup : public ::testing::Test {
 public:
  void SetUp() override {
    ends.clear();
    product = UniqueProductName();
    record = DefaultParameterRecord();
    record.ProductName.assign(product);
    SetSettingsKeyFor(product);
    previousEnd = TFormMain::EndApplication;
    TFormMain::EndApplication = [this](int code) {
      EndSnapshot s;
      s.code = code;
      if (TFormLogScreen *screen = form ? form->LogScreen : nullptr) {
        s.caption = screen->Caption();
        s.text = screen->lbl->Caption();
        s.textHeight = screen->lbl->height();
        s.textColour = screen->lbl->Font().Color();
        s.textFontHeight = screen->lbl->Font().Height();
        s.screenHeight = screen->Height();
        s.screenVisible = screen->isVisible();
        s.lines = screen->lbLog->Items();
      }
      ends.push_back(s);
    };
  }

  void TearDown() override {
    // The window goes while the recording handler is still installed, so an end requested during
    // destruction would be recorded and not passed to the previous handler.
    form.reset();
    TFormMain::EndApplication = previousEnd;
    // These are globals that outlive the fixture; they are put back so that the next test or the
    // next pass of a loop does not start with this one's program path and arguments.
    ProgramFilePathHandler = nullptr;
    SetCommandLine(0, nullptr);
    ExeImageSize = 0;
  }

  // Writes the program with the record as it is now, so changes to record after this call have no
  // effect on the start. The arguments must also be in place before the window is constructed.
  void Start(const std::vector<std::string> &args = {}) {
    WriteProgram(program.str(), record);
    SetArguments(args);
    form = std::make_unique<TFormMain>();
    // The constructor alone does not finish the start. Within these 100 virtual milliseconds the
    // load begins, and after a normal start tmrStart is found disabled.
    clock.Advance(100);
  }

  // The window keeps its folders with a closing separator while the temporary folder's name comes
  // without one, so comparisons go through this method.
  std::string ProgramFolder() const { return program.str() + "/"; }

  seams::VirtualClock clock;
  seams::ScriptedMessages messages;
  LoadScreenRecorder recorder;
  testsupport::TempDir program;
  testsupport::TempDir data;
  std::string product;
  TApplicationParameter record{};
  std::function<void(int)> previousEnd;
  // One entry for each call of EndApplication. An empty list is how the tests recognise a start
  // that went through.
  std::vector<EndSnapshot> ends;
  // Declared last and therefore destroyed first, before the clock, the recorder and the folders
  // declared above it.
  std::unique_ptr<TFormMain> form;
};

// The lines of one undisturbed load, to be read from the end: "Initializing internals" is the
// first step and "Finished initializing" the last.
const QStringList kLoadLines = {"Finished initializing", "Initializing lookups",    "Initializing forms",
                                "Initializing captions", "Initializing favourites", "Initializing database",
                                "Initializing internals"};

TEST_F(MainWindowStartup, CatalogueInTheProgramFolderStartsTheWindowAtItsSavedPlacement) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  WriteSetting("DataPath", data.str());  // not read: the program folder has the catalogue
  WriteSetting("WinTop", "20");
  WriteSetting("WinLeft", "30");
  WriteSetting("WinWidth", "1100");
  WriteSetting("WinHeight", "700");
  // A signal left over from an installation long finished.
  std::ofstream(program.file("LogOff.intern")) << "";
  {
    QFile signal(QString::fromStdString(program.file("LogOff.intern")));
    ASSERT_TRUE(signal.open(QIODevice::ReadWrite));
    ASSERT_TRUE(signal.setFileTime(seams::Now().addSecs(-3600), QFileDevice::FileModificationTime));
  }

  Start();

  ASSERT_TRUE(ends.empty()) << ends.front().text.toStdString();
  EXPECT_EQ(form->ExeDir, ProgramFolder());
  EXPECT_EQ(form->DataPath, ProgramFolder());
  EXPECT_FALSE(fs::exists(program.file("LogOff.intern")));
  EXPECT_EQ(form->Language, 44);
  EXPECT_EQ(form->Reseller, 65535);
  EXPECT_FALSE(form->POSMode);
  EXPECT_TRUE(form->DBError.empty());
  EXPECT_TRUE(form->LangError.empty());

  // The loading screen listed every step, newest on top, and is gone.
  EXPECT_EQ(recorder.lines, kLoadLines);
  EXPECT_EQ(recorder.bar, 100);
  EXPECT_EQ(form->LogScreen, nullptr);

  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_EQ(form->Top(), 20);
  EXPECT_EQ(form->Left(), 30);
  EXPECT_EQ(form->Width(), 1100);
  EXPECT_EQ(form->Height(), 700);
  EXPECT_TRUE(form->tmrLogOff->Enabled());
  EXPECT_EQ(form->tmrLogOff->Interval(), 3000);
  EXPECT_FALSE(form->tmrStart->Enabled());
  ASSERT_NE(form->FormHome, nullptr);
  EXPECT_TRUE(form->FormHome->tmrCheckInitialUpdate->Enabled());

  // Home and News, history [0].
  ASSERT_EQ(form->tabSet->TabCount(), 2);
  EXPECT_EQ(form->tabSet->TabCaption(0), form->FormHome->Caption());
  EXPECT_EQ(form->tabSet->TabCaption(1), form->FormNews->Caption());
  EXPECT_EQ(form->tabSet->TabIndex(), 0);
  EXPECT_EQ(form->pc->ActivePageIndex(), 0);
  EXPECT_EQ(form->FormHome->parentWidget(), form->pc->Pages(0));
  EXPECT_EQ(form->FormNews->parentWidget(), form->pc->Pages(1));
  EXPECT_EQ(form->History, std::vector<std::int16_t>{0});
  EXPECT_EQ(form->HistoryPos, 0);
  EXPECT_NE(form->BrandLookup, nullptr);
  EXPECT_NE(form->ResellerLookup, nullptr);
  EXPECT_EQ(form->BrandLookup->Caption(), form->lblBrands->Caption());
  EXPECT_EQ(form->ResellerLookup->Caption(), "Reseller");

  // Captions and colours from the catalogue and the record.
  const QString seek = AnsiToQString(form->DB->GetText(99900165)) + ": <F2>";
  EXPECT_EQ(form->edtSeek->Text(), seek);
  EXPECT_EQ(form->SeekPrompt, seek);
  EXPECT_EQ(form->edtSeek->selectedText(), seek);
  EXPECT_EQ(form->lblBrands->Caption(), AnsiToQString(form->DB->GetText(99900127)));
  EXPECT_EQ(form->lblHelp->Caption(), AnsiToQString(form->DB->GetText(99900126)));
  EXPECT_EQ(form->lblFavourites->Caption(), AnsiToQString(form->DB->GetText(50074232)));
  EXPECT_EQ(form->lblHome->Caption(), "Home");
  EXPECT_EQ(form->Caption().toStdString(), product);
  EXPECT_EQ(ApplicationTitle().toStdString(), product);
  EXPECT_EQ(form->pnlTop->Color(), record.PanelColor);
  EXPECT_EQ(form->pnlLetters[0]->Color(), record.LetterColor);
  EXPECT_EQ(form->pnlFav->Color(), LightenColor(record.MainColor, 30));
  EXPECT_EQ(form->lblHome->Font().Color(), record.FontColor);
  EXPECT_EQ(form->edtSeek->Font().Color(), record.MainColor);
  EXPECT_TRUE(form->pnlRes->isVisibleTo(form.get()));
  EXPECT_TRUE(form->pnlPOS->isVisibleTo(form.get()));

  // Build 24 puts the logo on the right, as wide as its proportions need.
  EXPECT_EQ(GetAlign(form->imgAppLogo), alRight);
  ASSERT_FALSE(form->imgAppLogo->Empty());
  EXPECT_EQ(form->imgAppLogo->width(),
            100 * form->imgAppLogo->PictureWidth() / form->imgAppLogo->PictureHeight() + 1);
}

// A window manager frames the window once it is shown: placed before that,
// the frame would go above the saved place and its title bar out of view.
TEST_F(MainWindowStartup, TheSavedPlacementIsAppliedOnceTheWindowSystemShowsTheWindow) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  WriteSetting("WinTop", "20");
  WriteSetting("WinLeft", "30");
  std::vector<QPoint> askedAt;
  SetWindowShownForTests([&](const QWidget &control) {
    if (&control == form.get()) askedAt.push_back(form->pos());
    return true;
  });
  Start();
  SetWindowShownForTests(nullptr);

  ASSERT_TRUE(ends.empty()) << ends.front().text.toStdString();
  ASSERT_EQ(askedAt.size(), 1u);
  EXPECT_NE(askedAt.front(), QPoint(30, 20));
  EXPECT_EQ(form->pos(), QPoint(30, 20));
}

// A signal the start-up leaves (one not yet ten minutes old, or one dated
// ahead of this computer's clock) never closes this copy; one written after
// its start does.
TEST_F(MainWindowStartup, OnlyALogOffSignalWrittenAfterTheStartClosesTheCopy) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  const std::string signal = program.file("LogOff.intern");
  const auto writeSignal = [&](const QDateTime &when) {
    std::ofstream(signal) << "";
    QFile file(QString::fromStdString(signal));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  };
  for (const int ageSeconds : {5 * 60, -30 * 60, -3 * 24 * 3600}) {
    SCOPED_TRACE(ageSeconds);
    writeSignal(seams::Now().addSecs(-ageSeconds));

    Start();
    ASSERT_TRUE(ends.empty()) << ends.front().text.toStdString();
    ASSERT_TRUE(form->tmrLogOff->Enabled());
    clock.Advance(2 * 3000);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(fs::exists(signal));

    writeSignal(seams::Now());
    clock.Advance(3000);
    EXPECT_FALSE(form->isVisible());
    form.reset();
    fs::remove(signal);
  }
}

// An update that signals while a copy starts (after the copy began, before its
// start-up looked at the data folder) closes that copy as well: the signal is
// newer than the copy, and dated by this clock.
TEST_F(MainWindowStartup, ALogOffSignalWrittenWhileTheCopyStartsClosesIt) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  const std::string signal = program.file("LogOff.intern");
  WriteProgram(program.str(), record);
  SetArguments({});
  form = std::make_unique<TFormMain>();
  clock.Advance(50);
  std::ofstream(signal) << "";
  {
    QFile file(QString::fromStdString(signal));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(seams::Now(), QFileDevice::FileModificationTime));
  }
  clock.Advance(50);
  ASSERT_TRUE(ends.empty()) << ends.front().text.toStdString();
  ASSERT_TRUE(form->tmrLogOff->Enabled());
  ASSERT_TRUE(form->isVisible());
  clock.Advance(3000);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowStartup, DataFolderFromTheSettingGetsItsSeparatorAndTheNumbersTheirLowBits) {
  // The catalogue lies only in the data folder. The program folder has none, so the DataPath
  // setting decides.
  CopyCatalogue(SampleCatalogueDir(), data.str());
  WriteSetting("DataPath", data.str());
  // The language keeps its low 8 bits: 300 - 256 = 44. The reseller keeps its low 16 bits: 65553 -
  // 65536 = 17.
  WriteSetting("Language", "300");
  WriteSetting("reseller", "65553");
  // A build number other than the 24 of the first test, for which the logo stays on the left.
  record.BuildNumber = 7;
  // With the switch at 0 the reseller panel is hidden, while the first test finds it shown with
  // the default record.
  record.ResellerSwitch = 0;

  Start();

  ASSERT_TRUE(ends.empty()) << ends.front().text.toStdString();
  EXPECT_EQ(form->DataPath, data.str() + "/");
  EXPECT_EQ(form->ExeDir, ProgramFolder());
  EXPECT_EQ(form->Language, 44);
  EXPECT_EQ(form->Reseller, 17);
  EXPECT_EQ(GetAlign(form->imgAppLogo), alLeft);
  EXPECT_FALSE(form->pnlRes->isVisibleTo(form.get()));
  // Placement defaults: 0, 0, 800 x 600 within the minimum size.
  EXPECT_EQ(form->Top(), 0);
  EXPECT_EQ(form->Left(), 0);
  // The default of 800 x 600 lies below the window's minimum in both directions, so the size that
  // results is the minimum, 1024 x 685.
  EXPECT_EQ(form->Width(), 1024);
  EXPECT_EQ(form->Height(), 685);
}

// Failures of the start-up's own steps: shown on a loading screen made for
// them, 10 seconds without handling messages, then the program ends.
TEST_F(MainWindowStartup, StartFailuresShowTheirMessageAndEndTheProgram) {
  struct Case {
    const char *name;
    std::function<void(MainWindowStartup &)> arrange;
    std::function<std::string(MainWindowStartup &)> message;
  };
  std::vector<Case> cases = {
      {"no catalogue in either folder", [](MainWindowStartup &t) { WriteSetting("DataPath", t.data.str()); },
       [](MainWindowStartup &t) {
         return "Unable to find database file db61.zip. If this is a network installation, please "
                "re-install " +
                t.product;
       }},
      {"data folder not writable",
       [](MainWindowStartup &t) {
         CopyCatalogue(SampleCatalogueDir(), t.program.str());
         // The write probe cannot be created where a folder has its name, even as root.
         fs::create_directory(t.program.file("_0_.x"));
       },
       [](MainWindowStartup &t) {
         return t.product + " is not properly installed. No write access to directory " + t.ProgramFolder();
       }},
  };
  // A stored number that is none: the conversion's message and the setting's name.
  for (const char *name : {"Language", "reseller", "WinTop", "WinWidth"})
    cases.push_back({name,
                     [name](MainWindowStartup &t) {
                       CopyCatalogue(SampleCatalogueDir(), t.program.str());
                       WriteSetting(name, "12.5");
                     },
                     [name](MainWindowStartup &) {
                       return std::string("'12.5' is not a valid integer value (setting \"") + name + "\")";
                     }});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const char *name : {"db61.zip", "images.zip", "_0_.x"}) fs::remove_all(program.file(name));
    const std::map<std::string, std::string> saved = {
        {"WinTop", "20"}, {"WinLeft", "30"}, {"WinWidth", "1100"}, {"WinHeight", "700"}};
    for (const auto &[name, value] : saved) WriteSetting(name, value);
    c.arrange(*this);
    const std::size_t waitsBefore = clock.Waits().size();

    Start();

    ASSERT_EQ(ends.size(), 1u);
    const EndSnapshot &s = ends.front();
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.text, "Error initializing: \n" + AnsiToQString(c.message(*this)));
    EXPECT_EQ(s.caption.toStdString(), product);
    EXPECT_EQ(s.textHeight, 60);
    EXPECT_EQ(s.textColour, clRed);
    EXPECT_EQ(s.textFontHeight, 9);
    EXPECT_EQ(s.screenHeight, 251 + 30);
    EXPECT_TRUE(s.lines.isEmpty());
    ASSERT_EQ(clock.Waits().size(), waitsBefore + 1);
    EXPECT_EQ(clock.Waits().back().ms, 10000);
    EXPECT_FALSE(clock.Waits().back().handledMessages);
    // The window closed through its normal close, and nothing went on.
    EXPECT_EQ(ReadSetting("Directory"), ProgramFolder());
    // Never placed, the window kept the user's placement; a value that
    // stopped the start is a number now.
    for (const auto &[name, value] : saved) {
      if (name == c.name)
        EXPECT_TRUE(IsInteger(ReadSetting(name))) << name;
      else
        EXPECT_EQ(ReadSetting(name), value) << name;
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->tmrLogOff->Enabled());
    EXPECT_EQ(form->LogScreen, nullptr);
  }
}

// A damaged catalogue gets past the start-up's own checks and fails in the load, which tries it
// four times before giving up.
TEST_F(MainWindowStartup, CatalogueFailingFourTimesListsEveryRetryAndEnds) {
  CopyCatalogue(DamagedCatalogueDir(), program.str());
  const std::size_t waitsBefore = clock.Waits().size();

  Start();

  ASSERT_EQ(ends.size(), 1u);
  const EndSnapshot &s = ends.front();
  ASSERT_FALSE(form->DBError.empty());
  EXPECT_EQ(s.text, "Error initializing: \nError initializing database: " + AnsiToQString(form->DBError));
  QStringList expected;
  // The newest line is on top, so in each pair the error stands above the attempt it belongs to.
  // Four pairs and the first step make nine lines.
  for (int i = 0; i < 4; ++i)
    expected << "Error initializing database, retry in 3 seconds"
             << "Initializing database";
  expected << "Initializing internals";
  EXPECT_EQ(s.lines, expected);
  EXPECT_EQ(s.screenHeight, 251 + 30);
  // Four 3-second waits and the 10-second failure wait, all handling messages.
  const auto &waits = clock.Waits();
  // The fourth failure is followed by a retry wait as well, although no fifth attempt comes. The
  // waits add up to 4 * 3000 + 10000 = 22000 ms.
  ASSERT_EQ(waits.size(), waitsBefore + 5);
  for (std::size_t i = waitsBefore; i < waitsBefore + 4; ++i) {
    EXPECT_EQ(waits[i].ms, 3000);
    EXPECT_TRUE(waits[i].handledMessages);
  }
  EXPECT_EQ(waits.back().ms, 10000);
  EXPECT_TRUE(waits.back().handledMessages);
  EXPECT_EQ(ReadSetting("Directory"), ProgramFolder());
  EXPECT_FALSE(form->tmrLogOff->Enabled());
  // The load ended before any page was made, so not even Home and News have tabs.
  EXPECT_EQ(form->tabSet->TabCount(), 0);
}

// A stored favourite brand that is no id fails the load; the message says
// which setting holds it, and the placement saved before stays.
TEST_F(MainWindowStartup, AFavouriteBrandThatIsNoIdFailsTheLoadNamingItsSetting) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  WriteSetting("favourite brand", "20000264,x12");
  WriteSetting("WinWidth", "1100");

  Start();

  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends.front().text.toStdString(),
            "Error initializing: \n'x12' is not a valid integer value (setting \"favourite brand\")");
  EXPECT_EQ(ReadSetting("favourite brand"), "20000264,x12");
  EXPECT_EQ(ReadSetting("WinWidth"), "1100");
  EXPECT_EQ(ReadSetting("WinTop"), "");
}

// The catalogue is opened ahead before the start reads the parameter record,
// whose product name keys the settings: the open ahead takes the language of
// that product, never the one stored under the build's own name (where the
// German user's start opened the catalogue twice, and built and stored the
// English names into it).
TEST_F(MainWindowStartup, TheCatalogueOpenedAheadTakesTheLanguageOfTheRecordsProduct) {
  CopyCatalogue(testsupport::SampleCatalogueDir({"--no-lists"}), program.str());
  WriteSetting("Language", "49");
  WriteProgram(program.str(), record);
  SetArguments({});
  // A process starts with the key of the build's product name.
  SetSettingsKeyFor(UniqueProductName());
  form = std::make_unique<TFormMain>();
  form->OpenCatalogueAhead();
  clock.Advance(100);

  ASSERT_TRUE(ends.empty()) << ends.front().text.toStdString();
  ASSERT_NE(form->DB, nullptr);
  EXPECT_EQ(form->DB->CurrentLanguage(), 49);
  form->DB.reset();  // its stores are done
  TZipForge zip;
  zip.FileName = program.file("db61.zip");
  zip.OpenArchive(TZipForge::kOpenRead);
  const std::vector<std::string> names = zip.EntryNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "49.dbz"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "44.dbz"), names.end());
}

// The loading screen has a close button of its own: closed while the tries go
// on, it comes back with the failure instead of ending the program unseen.
TEST_F(MainWindowStartup, LoadingScreenClosedDuringTheTriesComesBackWithTheFailure) {
  CopyCatalogue(DamagedCatalogueDir(), program.str());
  // During the first wait (0.1 s to 3.1 s after the start).
  TTimer closeScreen(nullptr, 1000);
  bool closed = false;
  closeScreen.OnTimer = [&] {
    closeScreen.SetEnabled(false);
    ASSERT_NE(form->LogScreen, nullptr);
    closed = form->LogScreen->close();
  };
  closeScreen.SetEnabled(true);

  Start();

  ASSERT_TRUE(closed);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends.front().screenVisible);
  EXPECT_EQ(ends.front().text, "Error initializing: \nError initializing database: " + AnsiToQString(form->DBError));
}

TEST_F(MainWindowStartup, CatalogueOpeningOnTheThirdTryGoesOn) {
  CopyCatalogue(DamagedCatalogueDir(), program.str());
  // Mended during the second wait (3.1 s to 6.1 s after the start).
  TTimer mend(nullptr, 5000);
  mend.OnTimer = [&] {
    // The timer would otherwise fire again every 5 seconds and copy the catalogue over the one in
    // use.
    mend.SetEnabled(false);
    CopyCatalogue(SampleCatalogueDir(), program.str());
  };
  // Enabled before Start, because Start returns only when the retries are over. The timer can fire
  // in between since the retry waits handle messages.
  mend.SetEnabled(true);

  Start();

  ASSERT_TRUE(ends.empty()) << ends.front().text.toStdString();
  const QStringList expected = {"Finished initializing",
                                "Initializing lookups",
                                "Initializing forms",
                                "Initializing captions",
                                "Initializing favourites",
                                "Initializing database",
                                "Error initializing database, retry in 3 seconds",
                                "Initializing database",
                                "Error initializing database, retry in 3 seconds",
                                "Initializing database",
                                "Initializing internals"};
  EXPECT_EQ(recorder.lines, expected);
  EXPECT_TRUE(form->DBError.empty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->tabSet->TabCount(), 2);
}

// The running program starts opening the catalogue while its window waits out
// the start delay. The start takes that open over when it finds the same
// catalogue in the same language, and opens by itself otherwise; either way it
// ends as a start that opened the catalogue itself.
TEST_F(MainWindowStartup, CatalogueOpenedAheadEndsTheStartAsAnOpenOfItsOwnWould) {
  QStringList failedFourTimes;
  for (int i = 0; i < 4; ++i)
    failedFourTimes << "Error initializing database, retry in 3 seconds"
                    << "Initializing database";
  failedFourTimes << "Initializing internals";
  struct Case {
    const char *name;
    bool damaged;
    const char *languageMeanwhile;  // set after the open ahead began, or null
    std::uint8_t language;
    QStringList lines;
  };
  const Case cases[] = {
      {"same catalogue and language", false, nullptr, 44, kLoadLines},
      {"language changed meanwhile", false, "49", 49, kLoadLines},
      {"damaged catalogue", true, nullptr, 44, failedFourTimes},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CopyCatalogue(c.damaged ? DamagedCatalogueDir() : SampleCatalogueDir(), program.str());
    WriteProgram(program.str(), record);
    SetArguments({});
    form = std::make_unique<TFormMain>();
    form->OpenCatalogueAhead();
    if (c.languageMeanwhile) WriteSetting("Language", c.languageMeanwhile);
    clock.Advance(100);

    if (c.damaged) {
      ASSERT_EQ(ends.size(), 1u);
      EXPECT_EQ(ends.front().lines, c.lines);
      EXPECT_FALSE(form->DBError.empty());
      continue;
    }
    ASSERT_TRUE(ends.empty()) << ends.front().text.toStdString();
    EXPECT_EQ(recorder.lines, c.lines);
    EXPECT_EQ(recorder.bar, 100);
    EXPECT_TRUE(form->DBError.empty());
    EXPECT_TRUE(form->LangError.empty());
    ASSERT_NE(form->DB, nullptr);
    EXPECT_EQ(form->DB->CurrentLanguage(), c.language);
    EXPECT_GT(form->DB->ItemNames.Count(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->tabSet->TabCount(), 2);
    ASSERT_FALSE(form->imgAppLogo->Empty());

    // The tables and names are those an open of the same file gives now.
    TDB61 direct(program.file("db61.zip"));
    ASSERT_EQ(direct.Open(), "");
    ASSERT_EQ(direct.LoadLanguage(c.language), "");
    EXPECT_TRUE(form->DB->Items.Stream.ToString() == direct.Items.Stream.ToString());
    EXPECT_TRUE(form->DB->Relations.Index.ToString() == direct.Relations.Index.ToString());
    EXPECT_TRUE(form->DB->ItemNames.Text() == direct.ItemNames.Text());
    EXPECT_TRUE(form->DB->RefLines.Text() == direct.RefLines.Text());
  }
}

TEST(CatalogueAhead, TakeGivesTheOpenedCatalogueWithProgressOnTheTakingThread) {
  testsupport::TempDir dir;
  CopyCatalogue(SampleCatalogueDir(), dir.str());
  const std::string archive = dir.file("db61.zip");
  TCatalogueAhead ahead(archive, 44);
  ASSERT_TRUE(ahead.Started());
  EXPECT_TRUE(ahead.Opens(archive, 44));
  EXPECT_FALSE(ahead.Opens(archive, 49));
  EXPECT_FALSE(ahead.Opens(dir.file("other.zip"), 44));

  const std::thread::id self = std::this_thread::get_id();
  std::vector<int> seen;
  bool elsewhere = false;
  TCatalogueAhead::TResult r = ahead.Take([&](std::uint8_t p) {
    seen.push_back(p);
    elsewhere |= std::this_thread::get_id() != self;
  });
  ASSERT_NE(r.db, nullptr);
  EXPECT_EQ(r.openError, "");
  EXPECT_EQ(r.languageError, "");
  EXPECT_FALSE(elsewhere);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_FALSE(r.db->OnProgress);  // nothing left pointing at the thread's state
  EXPECT_EQ(r.db->CurrentLanguage(), 44);
  EXPECT_GT(r.db->ItemNames.Count(), 0);

  // A catalogue that is not there: the error of the open, no language tried.
  TCatalogueAhead missing(dir.file("missing.zip"), 44);
  TCatalogueAhead::TResult m = missing.Take([](std::uint8_t) {});
  ASSERT_NE(m.db, nullptr);
  EXPECT_NE(m.openError, "");
  EXPECT_EQ(m.languageError, "");
}

TEST_F(MainWindowStartup, ReloadClosesEveryOtherPageAndDetachedWindow) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  Start();
  ASSERT_TRUE(ends.empty());

  // A QPointer turns null when its object is destroyed, so the checks below tell a deleted page
  // from one that is merely hidden.
  QPointer<TForm> brand = NewPage(*form, "Brand page");
  form->AddPage(brand);
  QPointer<TForm> item = NewPage(*form, "Item page");
  form->AddPage(item);
  // The detached page keeps its tab, so four are still counted, but it now stands in a window that
  // the reload has to close separately.
  form->DetachPage(item);
  QPointer<QWidget> window = item->window();
  ASSERT_NE(window.data(), form.get());
  QPointer<TFormHome> home = form->FormHome;
  QPointer<TFormNews> news = form->FormNews;
  ASSERT_EQ(form->tabSet->TabCount(), 4);

  // The reload is asked for by enabling this timer, as the language choice on the home page does.
  // It switches itself off when it fires.
  form->tmrInitApp->SetEnabled(true);
  clock.Advance(200);
  // Qt objects released with deleteLater go only when their deferred delete is handled, so this
  // comes before the pointers are read.
  FlushDeletes();

  ASSERT_TRUE(ends.empty());
  EXPECT_FALSE(form->tmrInitApp->Enabled());
  EXPECT_TRUE(brand.isNull());
  EXPECT_TRUE(item.isNull());
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(home.isNull());
  EXPECT_TRUE(news.isNull());
  ASSERT_EQ(form->tabSet->TabCount(), 2);
  EXPECT_EQ(form->pc->PageCount(), 2);
  EXPECT_EQ(form->tabSet->TabIndex(), 0);
  EXPECT_EQ(form->History, std::vector<std::int16_t>{0});
  EXPECT_EQ(form->HistoryPos, 0);
  EXPECT_EQ(form->FormHome->parentWidget(), form->pc->Pages(0));
  // The list equals that of a single load, so the reload began with an empty list and did not add
  // to the first one.
  EXPECT_EQ(recorder.lines, kLoadLines);
  EXPECT_TRUE(form->FormHome->tmrCheckInitialUpdate->Enabled());
}

TEST_F(MainWindowStartup, CloseSavesThePlacementUnlessMaximisedAndAlwaysTheProgramFolder) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  Start();
  ASSERT_TRUE(ends.empty());

  // The arguments are left, top, width and height, so 40 is stored as WinLeft and 50 as WinTop.
  form->SetBounds(40, 50, 1100, 720);
  form->Close();
  EXPECT_EQ(ReadSetting("WinLeft"), "40");
  EXPECT_EQ(ReadSetting("WinTop"), "50");
  EXPECT_EQ(ReadSetting("WinWidth"), "1100");
  EXPECT_EQ(ReadSetting("WinHeight"), "720");
  EXPECT_EQ(ReadSetting("Directory"), ProgramFolder());

  // Emptied so that the last check can only pass if the second close writes the folder again.
  WriteSetting("Directory", "");
  form->Show();
  // The size of a maximised window must not replace the stored one, so the four values of the
  // first close have to survive.
  form->SetWindowState(wsMaximized);
  form->Close();
  EXPECT_EQ(ReadSetting("WinLeft"), "40");
  EXPECT_EQ(ReadSetting("WinTop"), "50");
  EXPECT_EQ(ReadSetting("WinWidth"), "1100");
  EXPECT_EQ(ReadSetting("WinHeight"), "720");
  EXPECT_EQ(ReadSetting("Directory"), ProgramFolder());
}

// The close stores the placement in one write: a disk that fills up part way
// (or a kill, or another copy closing at the same moment) leaves the one saved
// before whole, never a mix of two.
TEST_F(MainWindowStartup, ACloseThatCannotStoreEverythingKeepsTheSavedPlacementWhole) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  Start();
  ASSERT_TRUE(ends.empty());
  form->SetBounds(40, 50, 1100, 720);
  // Nothing is saved yet, so every value makes the file longer: room for the
  // first two only.
  const std::string file = RegistryFileOf(HKEY_CURRENT_USER);
  const auto room = fs::file_size(file) + std::string("WinTop=s:50\nWinLeft=s:40\n").size();
  {
    testsupport::FileSizeLimit full(room);
    form->Close();
  }
  for (const char *name : {"WinTop", "WinLeft", "WinWidth", "WinHeight", "Directory"})
    EXPECT_EQ(ReadSetting(name), "") << name;

  form->Show();
  form->Close();
  EXPECT_EQ(ReadSetting("WinTop"), "50");
  EXPECT_EQ(ReadSetting("WinLeft"), "40");
  EXPECT_EQ(ReadSetting("WinWidth"), "1100");
  EXPECT_EQ(ReadSetting("WinHeight"), "720");
  EXPECT_EQ(ReadSetting("Directory"), ProgramFolder());
}

TEST_F(MainWindowStartup, PosModeFromTheFirstArgumentKeepsTheWindowMinimised) {
  // The argument is compared without regard to case or surrounding blanks, but as a whole: " -pos
  // " counts and "-POSX" does not.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"-POS", true}, {" -pos ", true}, {"-POSX", false}, {"", false}};
  for (const auto &[argument, pos] : cases) {
    SCOPED_TRACE(argument);
    TearDown();
    SetUp();
    CopyCatalogue(SampleCatalogueDir(), program.str());
    // Starts out empty, so that after the close an empty value means that no placement was stored.
    WriteSetting("WinWidth", "");
    // The empty string stands for a start without arguments, not for one empty argument.
    Start(argument.empty() ? std::vector<std::string>{} : std::vector<std::string>{argument});
    ASSERT_TRUE(ends.empty());
    EXPECT_EQ(form->POSMode, pos);
    EXPECT_EQ(form->WindowState(), pos ? wsMinimized : wsNormal);
    EXPECT_TRUE(form->tmrLogOff->Enabled());
    form->Close();
    // POS mode never stores the placement.
    EXPECT_EQ(ReadSetting("WinWidth").empty(), pos);
  }
}

// A placement saved on a screen that is gone now (a second or a larger one)
// opened the window out of sight; one the screen still shows, even in part
// with its title bar, stays as it was saved.
TEST_F(MainWindowStartup, APlacementOutOfSightComesBackOnTheScreen) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  const QRect area(0, 0, 1280, 1000);
  struct Restore {
    QRect area;
    ~Restore() { seams::SetWorkAreaForTests(area); }
  } restore{seams::ScreenWorkArea()};
  const struct {
    const char *left, *top;
    QPoint expected;  // of the frame; -1: at the screen's far edge
  } cases[] = {
      {"3000", "2000", QPoint(-1, -1)},  // beyond both edges
      {"1900", "40", QPoint(-1, 40)},    // beyond the right edge
      {"-1300", "40", QPoint(0, 40)},    // beyond the left edge
      {"100", "-300", QPoint(100, 0)},   // the title bar above the screen
      {"900", "600", QPoint(900, 600)},  // partly beyond, still reachable
      {"30", "20", QPoint(30, 20)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.left) + "," + c.top);
    TearDown();
    SetUp();
    seams::SetWorkAreaForTests(area);
    WriteSetting("WinLeft", c.left);
    WriteSetting("WinTop", c.top);
    WriteSetting("WinWidth", "1100");
    WriteSetting("WinHeight", "800");
    Start();
    ASSERT_TRUE(ends.empty());
    const QRect frame = form->frameGeometry();
    EXPECT_EQ(frame.left(), c.expected.x() < 0 ? area.right() + 1 - frame.width() : c.expected.x());
    EXPECT_EQ(frame.top(), c.expected.y() < 0 ? area.bottom() + 1 - frame.height() : c.expected.y());
    EXPECT_EQ(form->Width(), 1100);
  }
}

TEST_F(MainWindowStartup, WindowNeverOpensLargerThanTheWorkArea) {
  CopyCatalogue(SampleCatalogueDir(), program.str());
  WriteSetting("WinWidth", "1600");
  WriteSetting("WinHeight", "1200");
  // A small screen with a panel at its bottom; both modes, and the saved
  // placement of a larger screen.
  const QRect area(0, 0, 1024, 728);
  const QRect desktop = seams::ScreenWorkArea();
  struct Restore {
    QRect area;
    ~Restore() { seams::SetWorkAreaForTests(area); }
  } restore{desktop};
  for (const std::vector<std::string> &args : {std::vector<std::string>{"-POS"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(args.empty() ? "window" : "POS");
    TearDown();
    SetUp();
    seams::SetWorkAreaForTests(area);
    Start(args);
    ASSERT_TRUE(ends.empty());
    // A minimised window shows no frame yet: as the user restores it.
    form->SetWindowState(wsNormal);
    QCoreApplication::processEvents();
    const QSize frame = form->frameGeometry().size() - form->size();
    EXPECT_LE(form->Width() + frame.width(), area.width());
    EXPECT_LE(form->Height() + frame.height(), area.height());
    EXPECT_GE(form->Width(), 1000) << "the whole width is still used";
  }
}

}  // namespace
