// zov demo with real windows on a private Xvfb: each window of the road found by its title and
// answered with keys as a person would (fax by its mnemonic, a recipient typed, Enter), and the
// answers printed as without a display.
#include <gtest/gtest.h>

#include "tests/gui/xvfb_fixture.h"
#include "tests/tools/run.h"

namespace {

using nlohmann::json;
using zovtest::Xdo;

class ZovDemoGui : public zovtest::XvfbTest {};

TEST_F(ZovDemoGui, RoadInRealWindows) {
  const auto dir = zovtest::scratch();
  const char *display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);

  std::vector<std::string> missing;
  std::thread person([&] {
    auto answer = [&](const std::string &title, const std::function<void(const Xdo &)> &body) {
      std::string id = Xdo::findWindow(title, 20);
      if (id.empty()) {
        missing.push_back(title);
        return;
      }
      Xdo x(id);
      x.settle();
      body(x);
    };
    answer("Report: Sales by region", [](const Xdo &x) {
      x.key("alt+f");  // "&Fax"
      x.key("Return");
    });
    answer("Fax Form", [](const Xdo &x) {
      x.key("alt+t");  // "&To:" moves to the recipient
      x.type("Bob Smith");
      x.key("Return");
    });
    answer("Cover Sheet Selection", [](const Xdo &x) { x.key("Return"); });  // Select
  });
  zovtest::Result r = zovtest::runZov({"demo", "--folder", (dir / "demo").string()}, dir, "",
                                      {{"DISPLAY", display}, {"HOME", (dir / "home").string()}}, 90);
  person.join();
  EXPECT_TRUE(missing.empty()) << "no window titled " << missing.front();
  ASSERT_EQ(r.status, 0) << r.err << r.out;

  std::vector<json> answers;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("# ", 0) != 0) answers.push_back(json::parse(line));
  ASSERT_EQ(answers.size(), 4u) << r.out;
  EXPECT_EQ(answers[1]["options"], 1);
  EXPECT_EQ(answers[2]["recname"], "Bob Smith");
  EXPECT_EQ(answers[2]["recfax"], "0171 555 0100#4711");  // the long-distance suffix appended at open
  EXPECT_EQ(answers[2]["cvrsheet"], 2);                   // the first sheet of ORDERS, proposed
  EXPECT_EQ(answers[3]["result"], 2);                     // Select on the current sheet's row
  EXPECT_NE(r.out.find("fax 1 stored in "), std::string::npos) << r.out;
}

}  // namespace
