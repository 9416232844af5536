// The list the folder entries live in: elements keep their addresses as it grows past many blocks, are
// reached by index in the order added, and come back default-made after clear().
#include "host/chunked_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

TEST(ChunkedList, ElementsKeepTheirPlaceAsTheListGrows) {
  ChunkedList<std::string, 4> list;
  EXPECT_TRUE(list.empty());
  std::vector<const std::string*> places;
  for (int i = 0; i < 50; ++i) {  // past a dozen blocks, across each block's edge
    std::string& added = list.emplace_back();
    EXPECT_TRUE(added.empty());
    added = "entry " + std::to_string(i);
    places.push_back(&added);
  }
  ASSERT_EQ(list.size(), 50u);
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(&list[i], places[i]) << i;
    EXPECT_EQ(*places[i], "entry " + std::to_string(i));
  }
  const auto& read_only = list;
  EXPECT_EQ(read_only[49], "entry 49");
}

TEST(ChunkedList, ClearDropsEverythingAndTheNextElementsAreNew) {
  ChunkedList<std::string, 3> list;
  for (int i = 0; i < 7; ++i) list.emplace_back() = "old";
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.size(), 0u);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(list.emplace_back().empty()) << i;  // nothing of the old ones
  EXPECT_EQ(list.size(), 7u);
}

TEST(ChunkedList, AMovedListTakesTheElementsWhereTheyAreAndLeavesAnEmptyOne) {
  ChunkedList<std::string, 4> list;
  for (int i = 0; i < 10; ++i) list.emplace_back() = std::to_string(i);
  const std::string* fifth = &list[5];
  ChunkedList<std::string, 4> taken(std::move(list));
  EXPECT_EQ(taken.size(), 10u);
  EXPECT_EQ(&taken[5], fifth);
  EXPECT_EQ(list.size(), 0u);  // NOLINT(bugprone-use-after-move): left empty on purpose
  list.emplace_back() = "again";
  EXPECT_EQ(list[0], "again");
  list = std::move(taken);
  EXPECT_EQ(list.size(), 10u);
  EXPECT_EQ(&list[5], fifth);
  EXPECT_EQ(taken.size(), 0u);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace host
