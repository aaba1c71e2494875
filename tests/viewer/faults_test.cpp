// Files that are odd or change under the view.
#include <unistd.h>

#include <random>

#include "viewer_fixture.h"

namespace viewer_test {

namespace {

TEST_F(ViewerTest, AFileThatShrinksUnderTheViewEndsItWithAnError) {
  const fs::path p = file("shrink.txt", numberedLines(200000));
  std::string seen;
  check([&] { fs::resize_file(p, 1000); });
  key(host::Key::End);  // the second block is no longer there
  check([&] { seen = testing_support::dump(0); });
  key(host::Key::Enter);
  check([] { ADD_FAILURE() << "the view should have ended"; });
  EXPECT_EQ(view(p), 0);
  EXPECT_NE(seen.find("Error : General failure"), std::string::npos) << seen;
}

TEST_F(ViewerTest, AFileRemovedUnderTheViewIsStillShownWhole) {
  const fs::path p = file("gone.txt", numberedLines(200000));
  check([&] { fs::remove(p); });
  key(host::Key::End);
  check([&] { EXPECT_EQ(text(21, 0, 11), "line 200000"); });
  letter('h');
  key(host::Key::End);
  letter('x');
  view(p);
}

TEST_F(ViewerTest, OneLineOfTenMegabytes) {
  const fs::path p = file("long.txt", std::string(10'000'000, 'a'));
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(status(), " 125001, 1");  // 125000 lines of 80, then the end of the file
    EXPECT_EQ(text(21, 0, 80), std::string(80, 'a'));
  });
  letter('s');
  typeLine("b");
  check([&] { EXPECT_EQ(text(23, 1, 10), "Not found "); });
  letter('q');
  letter('l');
  typeLine("62500");
  check([&] { EXPECT_EQ(status(), "  62500, 1"); });
  letter('x');
  view(p);
}

TEST_F(ViewerTest, BinaryFilesShowEveryByte) {
  std::mt19937 random(3);
  std::string data(3 << 20, '\0');
  for (char& c : data) c = static_cast<char>(random() & 0xFF);
  data.replace(0, 256, [] {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    return all;
  }());
  const fs::path p = file("random.bin", data);
  key(host::Key::End);
  key(host::Key::PageUp);
  key(host::Key::Home);
  // NUL shows as a blank; the backspace (8) lets the tab's blank overwrite the bell (7).
  check([&] { EXPECT_EQ(text(1, 0, 8), std::string("\x20\x01\x02\x03\x04\x05\x06\x20", 8)); });
  letter('s');
  typeLine("no such text in it");
  letter('q');
  letter('h');
  check([&] { EXPECT_EQ(text(1, 3, 25), "000000  00 01 02 03 04 05"); });
  key(host::Key::End);
  alt('f');
  letter('x');
  view(p);
}

}  // namespace
}  // namespace viewer_test

namespace viewer_test {
namespace {

// Hex offsets take as many digits as the file's size needs: nine for a file
// of 5 GiB, growing to the left from column 8 with the pairs in place.
TEST_F(ViewerTest, HexOffsetsPastFourGibibytes) {
  constexpr std::int64_t kSize = std::int64_t{5} << 30;
  const fs::path p = file("sparse.bin", "");
  fs::resize_file(p, static_cast<std::uintmax_t>(kSize));
  {
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(kSize - 4);
    out << "END!";
  }
  letter('h');
  check([&] {
    EXPECT_EQ(text(1, 0, 14), "000000000  00 ");
    EXPECT_EQ(text(2, 0, 14), "000000010  00 ");
  });
  key(host::Key::End);
  check([&] {
    EXPECT_EQ(text(22, 0, 60), "13FFFFFF0  00 00 00 00 00 00 00 00 00 00 00 00 45 4E 44 21  ");
    EXPECT_EQ(text(22, 72, 4), "END!");
    EXPECT_EQ(text(21, 0, 11), "13FFFFFE0  ");
  });
  // The offset digits are found by the search and printed with the row.
  letter('l');
  typeLine("335544300");
  alt('s');
  typeLine("13FFFFFE0");
  check([&] {
    EXPECT_EQ(text(0, 4, 12), "335544318, 0");
    EXPECT_EQ(attrAt(21, 0), 1 * 16 + 7);  // the match in the text colours
    EXPECT_EQ(attrAt(21, 11), 7 * 16 + 1);
  });
  alt('t');
  alt('p');
  check([&] {
    EXPECT_EQ(session.host.lp().printed,
              "13FFFFFE0  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  " + std::string(16, '\0') + "\n\r");
  });
  // Back at row 0 the label has its room again.
  key(host::Key::Home);
  check([&] { EXPECT_EQ(text(0, 0, 16), " Line       0, 0"); });
  letter('x');
  view(p);
  EXPECT_TRUE(term().scriptDone());
}

}  // namespace
}  // namespace viewer_test
