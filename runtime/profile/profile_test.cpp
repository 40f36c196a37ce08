// Unit tests of the profile reader: the Windows semantics of GetProfileStringA (key lists, cut
// buffers, defaults, case, trimming, bad lines) and the cache that re-reads a changed file only.
#include "runtime/profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zovrt::GetProfileStringA;

namespace {

// A profile file of its own per test, named by ZOV_PROFILE.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    dir_ = fs::path(tmp ? tmp : "/tmp") / ("profile-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::create_directories(dir_);
    path_ = (dir_ / "profile.ini").string();
    ::setenv("ZOV_PROFILE", path_.c_str(), 1);
    zovrt::dropProfileCache();
  }
  void TearDown() override {
    ::unsetenv("ZOV_PROFILE");
    fs::remove_all(dir_);
  }
  void write(const std::string &text) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    zovrt::dropProfileCache();
  }
  // The key list of a section as the names it holds (within the count), and the count.
  std::vector<std::string> keys(const char *section, uint32_t size, uint32_t *count = nullptr) {
    std::string buf(size, 'x');
    uint32_t n = GetProfileStringA(section, nullptr, " ", buf.data(), size);
    if (count) *count = n;
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i)
      if (buf[i] == '\0') {
        out.push_back(buf.substr(start, i - start));
        start = i + 1;
      }
    return out;
  }
  std::string value(const char *section, const char *key, const char *def = " ", uint32_t size = 2000) {
    std::string buf(size, 'x');
    uint32_t n = GetProfileStringA(section, key, def, buf.data(), size);
    EXPECT_EQ(buf[n], '\0');
    return buf.substr(0, n);
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(ProfileTest, KeyListIsNulSeparatedWithFinalNul) {
  write("[Devices]\nOffice Laser=DRV,LPT1:\nAccounts Jet=DRV,NE01:\n");
  char buf[100];
  std::memset(buf, 'x', sizeof buf);
  uint32_t n = GetProfileStringA("Devices", nullptr, " ", buf, sizeof buf);
  const char expect[] = "Office Laser\0Accounts Jet\0";
  ASSERT_EQ(n, sizeof expect - 1);
  EXPECT_EQ(std::memcmp(buf, expect, n), 0);
  EXPECT_EQ(buf[n], '\0');  // the final terminator, not counted
}

TEST_F(ProfileTest, TooSmallBufferCutsTheList) {
  write("[Devices]\nAAAA=x\nBBBB=x\nCCCC=x\n");  // 15 characters with their NULs
  struct Case {
    uint32_t size;
    uint32_t count;
    std::vector<std::string> names;  // names whose NUL falls within the count
  } cases[] = {
      {16, 15, {"AAAA", "BBBB", "CCCC"}},  // fits with its final NUL
      {15, 13, {"AAAA", "BBBB"}},          // last name cut to "CCC": its NUL is past the count
      {12, 10, {"AAAA", "BBBB"}},          // cut right after BBBB's NUL
      {8, 6, {"AAAA"}},
      {2, 0, {}},
      {1, 0, {}},
  };
  for (const auto &c : cases) {
    uint32_t n = 0;
    std::string buf(c.size, 'x');
    n = GetProfileStringA("Devices", nullptr, " ", buf.data(), c.size);
    EXPECT_EQ(n, c.count) << "size " << c.size;
    EXPECT_EQ(keys("Devices", c.size), c.names) << "size " << c.size;
    if (c.size >= 2) {
      EXPECT_EQ(buf[c.size - 2], '\0');
      EXPECT_EQ(buf[c.size - 1], '\0');
    }
  }
  EXPECT_EQ(GetProfileStringA("Devices", nullptr, " ", nullptr, 10), 0u);
}

TEST_F(ProfileTest, ValuesDefaultsAndCase) {
  write("; a comment\n[devices]\n  Office Laser  =  DRV,LPT1:  \r\nQuoted=\"  a b  \"\nEmpty=\n");
  EXPECT_EQ(value("DEVICES", "office laser"), "DRV,LPT1:");
  EXPECT_EQ(value("Devices", "Quoted"), "  a b  ");
  EXPECT_EQ(value("Devices", "Empty", "dflt"), "");
  EXPECT_EQ(value("Devices", "Missing"), "");             // " " loses its trailing blank
  EXPECT_EQ(value("Devices", "Missing", " dflt  "), " dflt");
  EXPECT_EQ(value("Devices", "Missing", nullptr), "");
  EXPECT_EQ(value("Nowhere", "Office Laser", "d"), "d");
  EXPECT_EQ(value("Devices", "Office Laser", " ", 4), "DRV");  // cut to size-1
  EXPECT_EQ(value(" Devices ", "  Office Laser "), "DRV,LPT1:");  // names without surrounding blanks
  EXPECT_EQ(keys("Devices", 100), (std::vector<std::string>{"Office Laser", "Quoted", "Empty"}));
}

TEST_F(ProfileTest, BrokenLinesAreSkipped) {
  const char text[] =
      "[Devices]\nno equals sign\n=no name\nGood=DRV,P1\n[Broken\nLost=DRV,P2\n"
      "[Devices]\nNul\0Name=x\nAgain=DRV,P3\nGood=DRV,P9\n";
  write(std::string(text, sizeof text - 1));
  EXPECT_EQ(keys("Devices", 100), (std::vector<std::string>{"Good", "Again", "Good"}));
  EXPECT_EQ(value("Devices", "Good"), "DRV,P1");  // the first of a repeated key
  EXPECT_EQ(value("Devices", "Lost"), "");
}

TEST_F(ProfileTest, MissingEmptyOrUnreadableFileIsAnEmptyProfile) {
  uint32_t count = 99;
  EXPECT_TRUE(keys("Devices", 100, &count).empty());  // no file yet
  EXPECT_EQ(count, 0u);
  write("");
  EXPECT_TRUE(keys("Devices", 100, &count).empty());
  fs::remove(path_);
  fs::create_directories(path_);  // a folder where the file should be
  zovrt::dropProfileCache();
  EXPECT_TRUE(keys("Devices", 100, &count).empty());
  EXPECT_EQ(value("Devices", "x", "d"), "d");
  fs::remove(path_);
  if (::geteuid() != 0) {  // root reads any file
    write("[Devices]\nA=x,y\n");
    ::chmod(path_.c_str(), 0);
    zovrt::dropProfileCache();
    EXPECT_TRUE(keys("Devices", 100).empty());
  }
}

TEST_F(ProfileTest, ParsedOncePerChange) {
  write("[Devices]\nA=DRV,P1\n");
  value("Devices", "A");
  unsigned long before = zovrt::profileParseCount();
  for (int i = 0; i < 50; ++i) value("Devices", "A");
  EXPECT_EQ(zovrt::profileParseCount(), before);
  // A new file (another size) is seen without dropping the cache.
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << "[Devices]\nA=DRV,P22\n";
  EXPECT_EQ(value("Devices", "A"), "DRV,P22");
  EXPECT_EQ(zovrt::profileParseCount(), before + 1);
  // Another path is another profile.
  std::string other = (dir_ / "other.ini").string();
  std::ofstream(other) << "[Devices]\nB=DRV,P3\n";
  ::setenv("ZOV_PROFILE", other.c_str(), 1);
  EXPECT_EQ(keys("Devices", 100), std::vector<std::string>{"B"});
}

TEST_F(ProfileTest, PathAndDefaultDevice) {
  EXPECT_EQ(zovrt::profilePath(), path_);
  ::unsetenv("ZOV_PROFILE");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(zovrt::profilePath(), "/cfg/zov/profile.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(zovrt::profilePath(), "/home/u/.config/zov/profile.ini");
  ::setenv("ZOV_PROFILE", path_.c_str(), 1);

  write("[windows]\ndevice= Office Laser ,DRV,LPT1:\n");
  EXPECT_EQ(zovrt::profileDefaultDevice(), "Office Laser");
  write("[windows]\nload=\n");
  EXPECT_EQ(zovrt::profileDefaultDevice(), "");
}

TEST_F(ProfileTest, SectionListWithNullSection) {
  write("[windows]\ndevice=A\n[Devices]\nA=x\n[devices]\nB=y\n");
  EXPECT_EQ(keys(nullptr, 100), (std::vector<std::string>{"windows", "Devices"}));
}

}  // namespace
