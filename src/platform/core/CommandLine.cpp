#include "platform/core/CommandLine.h"

#include <filesystem>
#include <system_error>
#include <vector>

std::function<std::string()> ProgramFilePathHandler;

namespace {
std::vector<std::string> &Arguments() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

void SetCommandLine(int argc, const char *const *argv) {
  auto &args = Arguments();
  args.clear();
  for (int i = 0; i < argc && argv && argv[i]; ++i) args.emplace_back(argv[i]);
}

int ParamCount() {
  const auto n = Arguments().size();
  return n > 1 ? static_cast<int>(n - 1) : 0;
}

std::string ParamStr(int index) {
  if (index == 0) return ProgramFilePath();
  if (index < 0 || index > ParamCount()) return std::string();
  return Arguments()[static_cast<std::size_t>(index)];
}

namespace {
std::string ResolveProgramFile() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  // Without /proc, argv[0] as given (relative to the start folder).
  if (Arguments().empty() || Arguments()[0].empty()) return std::string();
  const fs::path given = Arguments()[0];
  const fs::path absolute = fs::absolute(given, ec);
  return ec ? given.string() : absolute.lexically_normal().string();
}
}  // namespace

std::string ProgramFilePath() {
  if (ProgramFilePathHandler) return ProgramFilePathHandler();
  // Taken once: an update may replace the file under the running program, and
  // the link then names it "... (deleted)".
  static const std::string path = ResolveProgramFile();
  return path;
}
