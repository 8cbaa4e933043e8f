#include <gtest/gtest.h>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {
namespace {

TEST(ReaderTest, Placeholder) {
  EXPECT_TRUE(ReadExcellon(std::string_view("")).holes.empty());
}

}  // namespace
}  // namespace kaltrovin::excellon
