// The movement keys that hand their work to a neighbour: Right at the last
// column of the bottom row scrolls down to the first column of the new
// bottom line, Left at the first column of the top row scrolls back to the
// last column of the new top line; plain Down and Up keep the column.
#include <cstring>

#include "viewer_fixture.h"

namespace viewer_test {

namespace {

struct Step {
  host::Key key;
  int times;
  const char* status;  // after the presses
  const char* row1;    // the start of row 1, or nullptr
  int row1Column;
};

class HandOverTest : public ViewerTest {
 protected:
  void run(const fs::path& p, bool hex, const std::vector<Step>& steps) {
    if (hex) letter('h');
    for (const Step& s : steps) {
      for (int i = 0; i < s.times; ++i) key(s.key);
      check([this, s] {
        EXPECT_EQ(status(), s.status) << "after " << s.times << " presses";
        if (s.row1 != nullptr) {
          EXPECT_EQ(text(1, s.row1Column, static_cast<int>(std::strlen(s.row1))), s.row1);
        }
      });
    }
    letter('x');
    view(p);
    EXPECT_TRUE(term().scriptDone());
  }
};

TEST_F(HandOverTest, TextModeLeftAndRightWrapAcrossTheScreenEdge) {
  // "line 1" .. "line 9" are 6 columns wide, the others 7.
  const fs::path p = file("lines.txt", numberedLines(40));
  using K = host::Key;
  run(p, false,
      {
          {K::Down, 22, "     23, 1", "line 2", 0},
          {K::Right, 6, "     23, 7", nullptr, 0},
          {K::Right, 1, "     24, 1", "line 3", 0},  // handed over to Down: column 0
          {K::Right, 3, "     24, 4", nullptr, 0},
          {K::Down, 1, "     25, 4", "line 4", 0},  // plain Down keeps the column
          {K::Up, 21, "      4, 4", "line 4", 0},
          {K::Up, 1, "      3, 4", "line 3", 0},  // plain Up keeps it too
          {K::Left, 3, "      3, 1", nullptr, 0},
          {K::Left, 1, "      2, 6", "line 2", 0},  // handed over to Up: the last column
          {K::Down, 2, "      4, 6", "line 2", 0},
          {K::Left, 6, "      3, 6", "line 2", 0},  // the wraps within the screen
          {K::Right, 1, "      4, 1", "line 2", 0},
      });
}

TEST_F(HandOverTest, HexModeLeftAndRightWrapAcrossTheScreenEdge) {
  const fs::path p = file("rows.bin", std::string(50 * 16, 'q'));
  using K = host::Key;
  run(p, true,
      {
          {K::Down, 22, "     22, 0", "000010", 3},
          {K::Right, 15, "     22,15", nullptr, 0},
          {K::Right, 1, "     23, 0", "000020", 3},  // handed over to Down: the first pair
          {K::Right, 3, "     23, 3", nullptr, 0},
          {K::Down, 1, "     24, 3", "000030", 3},  // plain Down keeps the pair
          {K::Up, 21, "      3, 3", nullptr, 0},
          {K::Up, 1, "      2, 3", "000020", 3},  // plain Up keeps it too
          {K::Left, 3, "      2, 0", nullptr, 0},
          {K::Left, 1, "      1,15", "000010", 3},  // handed over to Up: the last pair
          {K::Down, 1, "      2,15", "000010", 3},
          {K::Left, 16, "      1,15", "000010", 3},  // the wraps within the screen
          {K::Right, 1, "      2, 0", "000010", 3},
      });
}

}  // namespace
}  // namespace viewer_test
