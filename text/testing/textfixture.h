// A headless screen with the shared state text windows read, and a teardown
// that closes every text window the test left open.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "text/textwindows.h"

namespace texttest {

class TextFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The whole text of a window.
  static std::string textOf(const Textinforec* t);
  // Takes the next event of the given kinds from the queue (false when none came).
  static bool nextEvent(EventRecord& ev, EventMask mask);
};

}  // namespace texttest
