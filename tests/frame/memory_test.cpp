/*
 * Calls the installed new-handler directly and checks that it shows the allocation error, takes a
 * key and ends the program with status 1.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "frame/memory.h"
#include "support/screen_reader.h"

namespace {

TEST(Memory, ARefusedAllocationIsTheFatalAllocationError) {
  testing_support::FakeSession s;
  frame::setUpPanelStorage();
  const std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  s.term().then([] { EXPECT_EQ(testing_support::text(0, 19, 7 + (66 - 16) / 2, 16), "Allocation error"); });
  s.term().key(host::Key::Enter);
  int status = -1;
  try {
    handler();  // what operator new calls when the system refuses memory
  } catch (const host::fake::Exited& e) {
    status = e.status;
  }
  // The handler belongs to the whole process and would otherwise stay in force for later tests.
  std::set_new_handler(nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(s.term().scriptDone());
}

}  // namespace
