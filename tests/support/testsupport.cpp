#include "tests/support/testsupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/errors.h"

namespace vellicor::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vellicor-test-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string Crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

void LoadFixture(TTableFile& file, const std::string& name, std::string_view text) {
  file.LoadFromBytes(name, Crlf(text));
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TClassLevels MakeClasses(std::uint8_t c1, std::uint8_t l1, std::uint8_t c2, std::uint8_t l2,
                         std::uint8_t c3, std::uint8_t l3) {
  TClassLevels c;
  c[0] = {c1, l1};
  c[1] = {c2, l2};
  c[2] = {c3, l3};
  return c;
}

::testing::AssertionResult FailsWithFileNotFound(const std::function<void()>& load,
                                                 std::string_view file) {
  try {
    load();
  } catch (const RunError& e) {
    if (e.Code() != kFileNotFound) {
      return ::testing::AssertionFailure()
             << "run-time error " << e.Code() << ", not 2: " << e.Detail();
    }
    if (e.Detail().find(file) == std::string::npos) {
      return ::testing::AssertionFailure()
             << "the error does not name " << file << ": " << e.Detail();
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the load succeeded";
}

std::string FixtureDir(std::string_view subsystem) {
  return std::string(VELLICOR_SOURCE_DIR) + "/tests/" + std::string(subsystem) + "/fixtures";
}

std::string ShippedTablesDir() { return std::string(VELLICOR_SOURCE_DIR) + "/data"; }

}  // namespace vellicor::test
