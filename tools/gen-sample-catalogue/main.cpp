// gen-sample-catalogue --out DIR [--seed N] [--items N] [--no-indexes] [--no-lists]
//                      [--damage cut-table|wrong-password|damaged-entry]
//                      [--variant no-compatibles|one-compatible]
// Writes the sample catalogue "db61.zip" and the picture archive "images.zip".
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Archive.h"
#include "Content.h"
#include "build_config.h"

namespace {

// Returns exit code 2 so that a bad argument can be answered with "return Usage(...)" in one
// statement. A null reason prints the usage text alone, which --help relies on.
int Usage(const char *why) {
  if (why) std::fprintf(stderr, "gen-sample-catalogue: %s\n", why);
  std::fprintf(
      stderr,
      "usage: gen-sample-catalogue --out DIR [--seed N] [--items N] [--no-indexes] [--no-lists]\n"
      "       [--damage cut-table|wrong-password|damaged-entry] [--variant no-compatibles|one-compatible]\n");
  return 2;
}

// Accepts only a complete decimal number within lo to hi: "12x" fails because end stops at the x,
// and an empty text because end never moves. On failure out keeps its old value.
bool ParseNumber(const char *text, long long lo, long long hi, long long &out) {
  char *end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would reject
  // a good number.
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != 0 || v < lo || v > hi) return false;
  out = v;
  return true;
}

void QuietQt(QtMsgType type, const QMessageLogContext &, const QString &msg) {
  if (type != QtDebugMsg && type != QtInfoMsg && !msg.startsWith("QStandardPaths"))
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char **argv) {
  gen::Options options;
  options.ownBrand = build_config::kParamOwnBrand;
  gen::WriteOptions write;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Hands out the argument after the option and moves i past it, so the loop does not read the
    // value as an option. With "--seed 7" at i = 1 it returns argv[2], and the loop goes on at 3.
    // An option that comes last gets null.
    auto value = [&](const char *what) -> const char * {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      return argv[++i];
    };
    long long n = 0;
    if (a == "--out") {
      const char *v = value("--out");
      if (!v || !*v) return Usage("--out needs a folder");
      out = v;
    } else if (a == "--seed") {
      const char *v = value("--seed");
      if (!v || !ParseNumber(v, 0, 0x7FFFFFFFFFFFll, n)) return Usage("--seed needs a number");
      options.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--items") {
      const char *v = value("--items");
      if (!v || !ParseNumber(v, 1, 2000000, n)) return Usage("--items needs a number from 1 to 2000000");
      options.items = static_cast<int>(n);
    } else if (a == "--no-indexes") {
      write.indexes = false;
    } else if (a == "--no-lists") {
      write.lists = false;
    } else if (a == "--damage") {
      const char *v = value("--damage");
      // A missing value becomes an empty text, matches none of the names and ends in the usage
      // message.
      std::string d = v ? v : "";
      if (d == "cut-table")
        write.damage = gen::Damage::CutTable;
      else if (d == "wrong-password")
        write.damage = gen::Damage::WrongPassword;
      else if (d == "damaged-entry")
        write.damage = gen::Damage::DamagedEntry;
      else
        return Usage("--damage takes cut-table, wrong-password or damaged-entry");
    } else if (a == "--variant") {
      const char *v = value("--variant");
      std::string d = v ? v : "";
      if (d == "no-compatibles")
        options.variant = gen::Variant::NoCompatibles;
      else if (d == "one-compatible")
        options.variant = gen::Variant::OneCompatible;
      else
        return Usage("--variant takes no-compatibles or one-compatible");
    } else if (a == "--help" || a == "-h") {
      Usage(nullptr);
      return 0;
    } else {
      // The joined text is a temporary that lives until Usage returns, so its c_str() stays valid
      // for the call.
      return Usage(("unknown argument " + a).c_str());
    }
  }
  if (out.empty()) return Usage("--out is required");

  // Pictures are drawn off screen; the tool never opens a window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Installed before the application object so that messages from its start-up are filtered too.
  qInstallMessageHandler(QuietQt);
  // Qt gets an argument list with just the program name, so it never sees the tool's own options.
  // QGuiApplication keeps a reference to qargc and uses qargv, so both must outlive app.
  int qargc = 1;
  char *qargv[] = {argv[0], nullptr};
  QGuiApplication app(qargc, qargv);

  // Failures while building or writing end with exit code 1, apart from the 2 for wrong arguments.
  try {
    gen::Catalogue cat = gen::BuildCatalogue(options);
    gen::WriteArchives(cat, out, write);
    std::printf("wrote %s/db61.zip and images.zip: %d products, %zu items, %zu relations, %zu pictures\n",
                out.c_str(), cat.statistics.Items, cat.items.size(), cat.relations.size(),
                cat.imagePictures.size());
  } catch (const std::exception &e) {
    std::fprintf(stderr, "gen-sample-catalogue: %s\n", e.what());
    return 1;
  }
  return 0;
}
