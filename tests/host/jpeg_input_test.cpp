// JPEG thumbnails decoded from memory with the unused scans of progressive files left out, against the same
// files streamed whole through stdio: the same pixels, the same facts, the same failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/codecs.h"
#include "host/jpeg_source.h"
#include "host/open_file.h"
#include "test_pictures.h"

namespace {

using host_test::JpegKind;
using host_test::JpegOptions;
using host_test::Rgb;
using host_test::TempFolder;

// Fine detail everywhere, so that AC coefficients matter to every block.
Rgb detailed(int x, int y, int w, int h) {
  const unsigned n = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u);
  return {static_cast<std::uint8_t>((x * 255 / w + (n & 63)) & 255),
          static_cast<std::uint8_t>(((x ^ y) * 7 + y * 255 / h) & 255), static_cast<std::uint8_t>((n >> 8) & 255)};
}

host::Result<host::DecodedPicture> decode(const std::string& path, host::Size box, host::codecs::JpegInput input) {
  auto opened = host::open_regular_file(path);
  if (!opened) return opened.error();
  return host::codecs::decode_jpeg(opened->file.get(), &box, input);
}

void expect_same(const host::Result<host::DecodedPicture>& streamed, const host::Result<host::DecodedPicture>& held) {
  ASSERT_EQ(streamed.ok(), held.ok());
  if (!streamed) {
    EXPECT_EQ(streamed.error().message, held.error().message);
    return;
  }
  EXPECT_EQ(streamed->decoded, held->decoded);
  EXPECT_EQ(streamed->orientation, held->orientation);
  EXPECT_EQ(streamed->facts.width, held->facts.width);
  EXPECT_EQ(streamed->facts.colour, held->facts.colour);
  const auto a = streamed->thumbnail.bytes(), b = held->thumbnail.bytes();
  ASSERT_EQ(streamed->thumbnail.width(), held->thumbnail.width());
  ASSERT_EQ(streamed->thumbnail.height(), held->thumbnail.height());
  EXPECT_TRUE(std::memcmp(a.data(), b.data(), a.size()) == 0);
}

struct Case {
  const char* name;
  int w, h;
  JpegOptions options;
  host::Size decoded;  // the DCT scale the box calls for
};

// Wide and low, so that the box of 256 calls for 1/8 while the files stay small.
const Case kCases[] = {
    {"progressive 4:2:0 at 1/8", 2101, 203, {.progressive = true, .pattern = detailed}, {263, 26}},
    {"progressive 4:4:4 at 1/8", 2101, 203, {.progressive = true, .full_chroma = true, .pattern = detailed}, {263, 26}},
    {"progressive grey at 1/8", 2101, 203, {.kind = JpegKind::Gray, .progressive = true, .pattern = detailed}, {263, 26}},
    {"progressive CMYK at 1/8", 2101, 203, {.kind = JpegKind::Cmyk, .progressive = true, .pattern = detailed}, {263, 26}},
    {"progressive turned by EXIF", 203, 2101, {.exif_orientation = 6, .progressive = true, .pattern = detailed}, {26, 263}},
    {"progressive at 2/8", 1030, 300, {.progressive = true, .pattern = detailed}, {258, 75}},
    {"baseline at 1/8", 2101, 203, {.pattern = detailed}, {263, 26}},
};

TEST(JpegInput, FromMemoryWithoutUnusedScansGivesTheSamePixelsAsStreamingEveryScan) {
  TempFolder dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("p.jpg");
    host_test::write_jpeg(path, c.w, c.h, c.options);
    const auto streamed = decode(path, {256, 256}, host::codecs::JpegInput::Stream);
    const auto held = decode(path, {256, 256}, host::codecs::JpegInput::Memory);
    ASSERT_TRUE(held.ok()) << held.error().message;
    EXPECT_EQ(held->decoded, c.decoded);
    expect_same(streamed, held);
  }
}

// The kept bytes of data[from, end) in one buffer.
std::vector<std::uint8_t> kept_bytes(const std::vector<std::uint8_t>& data, std::size_t from, bool dc_only) {
  std::vector<std::uint8_t> out;
  for (const auto& r : host::codecs::ranges_without_ac_scans(data, from, [dc_only](int) { return dc_only; })) {
    EXPECT_LE(r.begin, r.end);
    EXPECT_LE(r.end, data.size());
    out.insert(out.end(), data.begin() + std::ptrdiff_t(r.begin), data.begin() + std::ptrdiff_t(r.end));
  }
  return out;
}

TEST(JpegInput, OnlyTheAcScansOfComponentsDecodedFromDcAloneAreLeftOut) {
  TempFolder dir;
  const std::string progressive = dir.file("p.jpg"), baseline = dir.file("b.jpg");
  host_test::write_jpeg(progressive, 600, 400, {.progressive = true, .full_chroma = true, .pattern = detailed});
  host_test::write_jpeg(baseline, 600, 400, {.pattern = detailed});
  const auto p = host_test::read_bytes(progressive), b = host_test::read_bytes(baseline);

  // Every component DC-only: the DC scans stay (a small part of the file) and the file still ends with EOI.
  const auto dc = kept_bytes(p, 2, true);
  EXPECT_LT(dc.size() * 4, p.size());
  ASSERT_GE(dc.size(), 2u);
  EXPECT_EQ(dc[dc.size() - 2], 0xFF);
  EXPECT_EQ(dc[dc.size() - 1], 0xD9);
  // No component DC-only, or a file with one scan: everything stays.
  EXPECT_EQ(kept_bytes(p, 2, false), std::vector<std::uint8_t>(p.begin() + 2, p.end()));
  EXPECT_EQ(kept_bytes(b, 2, true), std::vector<std::uint8_t>(b.begin() + 2, b.end()));
  // Past the end, or from the last byte: nothing, or that byte.
  EXPECT_TRUE(kept_bytes(p, p.size() + 5, true).empty());
  EXPECT_EQ(kept_bytes(p, p.size() - 1, true).size(), 1u);
}

TEST(JpegInput, DamagedProgressiveFilesFailAsTheyDoStreamed) {
  TempFolder dir;
  const std::string whole = dir.file("whole.jpg"), damaged = dir.file("damaged.jpg");
  host_test::write_jpeg(whole, 2101, 64, {.progressive = true, .pattern = detailed});
  const auto bytes = host_test::read_bytes(whole);
  // Cut anywhere: in the headers, in a scan that is kept, in one that is left out, just before EOI.
  for (std::size_t cut = 16; cut < bytes.size(); cut += bytes.size() / 37 + 1) {
    SCOPED_TRACE(cut);
    host_test::write_bytes(damaged, {bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)});
    const auto held = decode(damaged, {256, 256}, host::codecs::JpegInput::Memory);
    EXPECT_FALSE(held.ok());
    expect_same(decode(damaged, {256, 256}, host::codecs::JpegInput::Stream), held);
  }
  // Flipped bytes and lengths that point past the end never crash; success or a message.
  for (std::size_t at = 2; at < bytes.size(); at += bytes.size() / 53 + 1) {
    auto flipped = bytes;
    flipped[at] ^= 0xFF;
    if (at + 3 < flipped.size()) flipped[at + 3] = 0xFF;
    host_test::write_bytes(damaged, flipped);
    const auto held = decode(damaged, {256, 256}, host::codecs::JpegInput::Memory);
    if (!held) {
      EXPECT_FALSE(held.error().message.empty());
    }
  }
}

}  // namespace
