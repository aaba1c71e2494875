// BIOS keyboard words of the US layout from (key, character, modifiers).
#include "host/api/bios_keys.h"

#include <gtest/gtest.h>

namespace {

using host::Key;
namespace mod = host::mod;
namespace scan = host::scan;

// Checks host::biosWord against a table: each row gives a key, a character and modifiers, and the
// word that comes back is split by scanOf and charOf and compared half by half. A second test
// holds the named scan constants to the same literal numbers, so table and constants do not lean
// on each other.
struct Row {
  Key key;
  char32_t character;
  std::uint8_t modifiers;
  int scanCode;
  int charCode;
};

class BiosWord : public ::testing::TestWithParam<Row> {};

TEST_P(BiosWord, Matches) {
  const Row& r = GetParam();
  const std::uint16_t w = host::biosWord(r.key, r.character, r.modifiers);
  // The halves are compared apart, so a failure tells which one is off. Key and character are
  // printed as numbers, since the character may be 0 or outside ASCII.
  EXPECT_EQ(host::scanOf(w), r.scanCode) << static_cast<int>(r.key) << " " << static_cast<int>(r.character);
  EXPECT_EQ(host::charOf(w), r.charCode) << static_cast<int>(r.key) << " " << static_cast<int>(r.character);
}

constexpr std::uint8_t S = mod::kShift, A = mod::kAlt, C = mod::kCtrl;

// The character decides the scan code even without kShift: '!' gives 2, as '1' does. Ctrl turns a
// letter into its place in the alphabet ('Z' gives 26), and Alt leaves character 0. Some keys
// change their scan code with a modifier: F1 is 59, then 84, 94 and 104 with Shift, Ctrl and Alt.
// A character with no key on the layout, such as é, gives 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, BiosWord,
    ::testing::Values(Row{Key::Esc, 0, 0, 1, 27}, Row{Key::Backspace, 0, 0, 14, 8}, Row{Key::Tab, 0, 0, 15, 9},
                      Row{Key::Tab, 0, S, 15, 0}, Row{Key::Enter, 0, 0, 28, 13}, Row{Key::Enter, 0, C, 28, 10},
                      Row{Key::Char, ' ', 0, 57, ' '}, Row{Key::Char, '1', 0, 2, '1'}, Row{Key::Char, '9', 0, 10, '9'},
                      Row{Key::Char, '0', 0, 11, '0'}, Row{Key::Char, '!', 0, 2, '!'}, Row{Key::Char, 'q', 0, 16, 'q'},
                      Row{Key::Char, 'p', 0, 25, 'p'}, Row{Key::Char, 'T', 0, 20, 'T'}, Row{Key::Char, 'u', 0, 22, 'u'},
                      Row{Key::Char, 'R', 0, 19, 'R'}, Row{Key::Char, 'a', 0, 30, 'a'}, Row{Key::Char, 'D', 0, 32, 'D'},
                      Row{Key::Char, 'l', 0, 38, 'l'}, Row{Key::Char, 'z', 0, 44, 'z'}, Row{Key::Char, 'V', 0, 47, 'V'},
                      Row{Key::Char, 'm', 0, 50, 'm'}, Row{Key::Char, 'a', C, 30, 1}, Row{Key::Char, 'Z', C, 44, 26},
                      Row{Key::Char, 't', A, 20, 0}, Row{Key::Char, '1', A, 120, 0}, Row{Key::Char, '=', A, 131, 0},
                      Row{Key::F1, 0, 0, 59, 0}, Row{Key::F9, 0, 0, 67, 0}, Row{Key::F10, 0, 0, 68, 0},
                      Row{Key::F11, 0, 0, 87, 0}, Row{Key::F12, 0, 0, 88, 0}, Row{Key::F1, 0, S, 84, 0},
                      Row{Key::F1, 0, C, 94, 0}, Row{Key::F1, 0, A, 104, 0}, Row{Key::F10, 0, A, 113, 0},
                      Row{Key::Home, 0, 0, 71, 0}, Row{Key::Up, 0, 0, 72, 0}, Row{Key::PageUp, 0, 0, 73, 0},
                      Row{Key::Left, 0, 0, 75, 0}, Row{Key::Right, 0, 0, 77, 0}, Row{Key::End, 0, 0, 79, 0},
                      Row{Key::Down, 0, 0, 80, 0}, Row{Key::PageDown, 0, 0, 81, 0}, Row{Key::Insert, 0, 0, 82, 0},
                      Row{Key::Delete, 0, 0, 83, 0}, Row{Key::Left, 0, C, 115, 0}, Row{Key::Right, 0, C, 116, 0},
                      Row{Key::PageUp, 0, C, 132, 0}, Row{Key::Up, 0, S, 72, 0}, Row{Key::Char, U'é', 0, 0, 0},
                      Row{Key::None, 0, 0, 0, 0}));

TEST(BiosWord, ScanConstantsAreTheUsLayout) {
  EXPECT_EQ(scan::kEsc, 1);
  EXPECT_EQ(scan::kBackspace, 14);
  EXPECT_EQ(scan::kTab, 15);
  EXPECT_EQ(scan::kEnter, 28);
  EXPECT_EQ(scan::kSpace, 57);
  EXPECT_EQ(scan::kQ, 16);
  EXPECT_EQ(scan::kP, 25);
  EXPECT_EQ(scan::kA, 30);
  EXPECT_EQ(scan::kL, 38);
  EXPECT_EQ(scan::kZ, 44);
  EXPECT_EQ(scan::kM, 50);
  EXPECT_EQ(scan::kF1, 59);
  EXPECT_EQ(scan::kF10, 68);
  // F11 does not follow F10: counting on from kF1 would give 59 + 10 = 69, not 87.
  EXPECT_EQ(scan::kF11, 87);
  EXPECT_EQ(scan::kF12, 88);
  EXPECT_EQ(scan::kIns, 82);
  EXPECT_EQ(scan::kDel, 83);
}

}  // namespace
