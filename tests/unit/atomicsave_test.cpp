// A save that is killed at any moment leaves the settings file with either its old or its new
// content in full.

#include "core/settings/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using pendrel::IniFile;

namespace {

IniFile manyEntries(int sections, int keys, const std::string &value) {
  IniFile ini;
  for (int s = 0; s < sections; ++s)
    for (int k = 0; k < keys; ++k)
      ini.setValue("SECTION" + std::to_string(s), "Key" + std::to_string(k), value + std::to_string(k));
  return ini;
}

std::string readBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

TEST(AtomicSave, KilledWriterLeavesOneCompleteContent) {
  std::string pattern = (fs::temp_directory_path() / "pendrel-atomic-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string path = (dir / "pendrel.cfg").string();

  // Two contents of clearly different lengths, so that a torn or truncated write shows.
  const IniFile first = manyEntries(20, 150, "first value number ");
  const IniFile second = manyEntries(7, 90, "second ");
  const std::string firstText = first.serialize();
  const std::string secondText = second.serialize();
  ASSERT_GT(firstText.size(), 2 * secondText.size());
  // Kills should land anywhere within a few saves; how long one save takes depends on the disk.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i)
    (i % 2 == 0 ? first : second).save(path);
  const auto perSave =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
          .count() /
      4;
  const int longestPause = static_cast<int>(std::clamp<long long>(3 * perSave, 300, 30000));
  first.save(path);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pauseMicroseconds(0, longestPause);
  int sawFirst = 0, sawSecond = 0;

  for (int round = 0; round < 30; ++round) {
    // The child starts with each content in turn: a kill that lands in its second save (often, on
    // a slow disk) then still finds both contents over the rounds.
    const bool secondFirst = round % 2 == 0;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      try {
        for (long i = 0;; ++i) {
          ((i % 2 == 0) == secondFirst ? second : first).save(path);
          if (i == 0)
            (void)!::write(ready[1], "x", 1);
        }
      } catch (...) {
        ::_exit(2);
      }
    }
    ::close(ready[1]);
    char byte;
    const bool started = ::read(ready[0], &byte, 1) == 1;  // after the child's first complete save
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(pauseMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the saving child failed before its first save";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child failed";

    const std::string bytes = readBytes(path);
    const bool isFirst = bytes == firstText, isSecond = bytes == secondText;
    ASSERT_TRUE(isFirst || isSecond) << "round " << round << " (seed " << seed << "): " << bytes.size()
                                     << " bytes, expected " << firstText.size() << " or "
                                     << secondText.size();
    EXPECT_EQ(IniFile::parse(bytes).serialize(), bytes);
    sawFirst += isFirst;
    sawSecond += isSecond;
  }
  // Both contents must have been caught, or the kills never fell inside the save loop.
  EXPECT_GT(sawFirst, 0);
  EXPECT_GT(sawSecond, 0);

  std::error_code ec;
  fs::remove_all(dir, ec);
}
