// Field lists and sort orders as the programs' users write them.
#include "host/session/view_settings.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// An expected value is the OR of the named flags, so order, spaces around a name and repeats make
// no difference. Both "dims" and "dimensions" stand for SHOW_DIMS.
TEST(ViewSettingsTest, FieldNamesBecomeShowFlags) {
  struct Case {
    const char* text;
    DWORD flags;
  };
  const Case kCases[] = {
      {"name", SHOW_NAME},
      {"name,size,date,dimensions", SHOW_NAME | SHOW_SIZE | SHOW_DATE | SHOW_DIMS},
      {"dims, res ,keywords", SHOW_DIMS | SHOW_RES | SHOW_KEYWORDS},
      {"annotation,folder,bytes,cellframe", SHOW_ANNOTATION | SHOW_FOLDER | SHOW_BYTES | SHOW_CELLFRAME},
      {"name,name", SHOW_NAME},
  };
  for (const Case& c : kCases) {
    auto parsed = parse_show_fields(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text;
    EXPECT_EQ(*parsed, c.flags) << c.text;
  }
  // Writing back picks the long spelling and leaves out SHOW_THUMBS, which has no field name.
  EXPECT_EQ(show_field_names(SHOW_NAME | SHOW_DIMS | SHOW_THUMBS), "name,dimensions");
  // The mask lets the full list carry flags beyond the text fields, as long as none of those is
  // absent.
  EXPECT_EQ(*parse_show_fields(all_show_field_names()) & SHOW_TEXTFIELDS, SHOW_TEXTFIELDS);
}

TEST(ViewSettingsTest, BadFieldListsAreRefusedWithTheNameInTheMessage) {
  // An empty entry is refused at the start, in the middle and at the end, and names are
  // case-sensitive.
  for (const char* text : {"", "name,", ",name", "name,,size", "nmae", "thumbs", "NAME"}) {
    auto parsed = parse_show_fields(text);
    EXPECT_FALSE(parsed.ok()) << text;
  }
  EXPECT_NE(parse_show_fields("name,colour").error().message.find("\"colour\""), std::string::npos);
}

TEST(ViewSettingsTest, SortOrdersReadAndWritten) {
  EXPECT_EQ(*parse_sort("name"), (SortOrder{SortKey::Name, false}));
  EXPECT_EQ(*parse_sort("date:desc"), (SortOrder{SortKey::Date, true}));
  EXPECT_EQ(*parse_sort("dimensions:asc"), (SortOrder{SortKey::Dimensions, false}));
  EXPECT_EQ(*parse_sort("folder"), (SortOrder{SortKey::Folder, false}));
  for (const char* bad : {"", "colour", "size:down", "size:", ":desc"}) EXPECT_FALSE(parse_sort(bad).ok()) << bad;
  // A round trip: whatever spelling sort_text picks, parse_sort has to give the same order back.
  for (SortKey key : {SortKey::Name, SortKey::Date, SortKey::Size, SortKey::Dimensions, SortKey::Folder}) {
    for (bool descending : {false, true}) {
      const SortOrder order{key, descending};
      EXPECT_EQ(*parse_sort(sort_text(order)), order);
    }
  }
}

TEST(ViewSettingsTest, BoundedNumbers) {
  EXPECT_EQ(*parse_bounded("0", 0, 4, "mode"), 0);
  // Both limits belong to the range.
  EXPECT_EQ(*parse_bounded("500", 10, 500, "size"), 500);
  // "5" is one above the maximum, "99999999999" does not fit 32 bits, and "1x" or " 1" would pass
  // a parser that stops at the first odd character or skips blanks.
  for (const char* bad : {"", "5", "-1", "1x", " 1", "99999999999", "0x1"}) {
    EXPECT_FALSE(parse_bounded(bad, 0, 4, "mode").ok()) << bad;
  }
  EXPECT_NE(parse_bounded("9", 0, 4, "--mode").error().message.find("--mode"), std::string::npos);
}

}  // namespace
}  // namespace host
