/*
 * Turns the argument list into a RenderOptions, stopping at the first Error. The main loop tells
 * folder names and plain flags apart from options with a value; for the latter it checks the name,
 * fetches the value through Arguments and stores it with apply_option. Options are applied in the
 * order given, so a later number or path replaces an earlier one, while selections add up. Checks
 * that need the whole command line, such as the scaled picture size, wait until the loop has
 * ended.
 */
#include "apps/mosaro-render/render_options.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace render {
namespace {

// Bounds width and height on their own, and later the longer side multiplied by the scale.
constexpr LONG kMaxSide = 16384;
constexpr LONG kMaxPosition = std::numeric_limits<LONG>::max();

// "--name=value" or "--name value": the value, taken from the next argument when not attached.
class Arguments {
 public:
  // Keeps a reference, so the vector must outlive this object.
  explicit Arguments(const std::vector<std::string>& args) : m_args(args) {}
  bool more() const { return m_next < m_args.size(); }
  // Call only after more() has returned true; there is no bounds check here.
  const std::string& take() { return m_args[m_next++]; }
  host::Result<std::string> value_of(std::string_view option, const std::string& attached, bool has_attached) {
    // An attached value counts even when empty: "--output=" yields an empty string and does not
    // swallow the next argument.
    if (has_attached) return attached;
    if (!more()) return host::Error{"Option " + std::string(option) + " needs a value"};
    return take();
  }

 private:
  const std::vector<std::string>& m_args;
  std::size_t m_next = 0;
};

host::Result<void> apply_option(RenderOptions& out, std::string_view name, const std::string& value) {
  // Writes to the target only after the value has parsed within low and high, so a rejected number
  // leaves the option as it was.
  auto as_number = [&](LONG low, LONG high, LONG& into) -> host::Result<void> {
    auto parsed = host::parse_bounded(value, low, high, name);
    if (!parsed) return parsed.error();
    into = *parsed;
    return {};
  };
  if (name == "-o" || name == "--output") {
    if (value.empty()) return host::Error{"The output file name is empty"};
    out.output = value;
    return {};
  }
  if (name == "--width") return as_number(64, kMaxSide, out.width);
  if (name == "--height") return as_number(64, kMaxSide, out.height);
  if (name == "--scale") return as_number(1, 3, out.scale);
  if (name == "--mode") return as_number(0, 4, out.view.display_mode);
  if (name == "--arrange") return as_number(0, 1, out.view.arrange_mode);
  if (name == "--size") return as_number(10, 500, out.view.size_percent);
  if (name == "--threads") return as_number(1, 256, out.threads);
  if (name == "--catalogue") {
    if (value.empty()) return host::Error{"The catalogue path is empty"};
    out.catalogue = value;
    return {};
  }
  if (name == "--fields") {
    auto fields = host::parse_show_fields(value);
    if (!fields) return fields.error();
    // Replaces the field bits but carries over the current SHOW_THUMBS bit, so a second --fields
    // drops the first list without resetting the thumbnail choice.
    out.view.show_flags = (out.view.show_flags & SHOW_THUMBS) | *fields;
    return {};
  }
  if (name == "--sort") {
    auto sort = host::parse_sort(value);
    if (!sort) return sort.error();
    out.view.sort = *sort;
    return {};
  }
  if (name == "--select") {
    auto ranges = parse_selection(value);
    if (!ranges) return ranges.error();
    // Appends, so "--select 1 --select 4-6" keeps both ranges. They are neither sorted nor merged,
    // and duplicates stay.
    out.selection.insert(out.selection.end(), ranges->begin(), ranges->end());
    return {};
  }
  return host::Error{"Unknown option " + std::string(name)};
}

// Must name the same options as apply_option: one missing here is refused as unknown before
// apply_option sees it.
bool takes_value(std::string_view name) {
  for (std::string_view known : {"-o", "--output", "--width", "--height", "--scale", "--mode", "--arrange", "--size",
                                 "--catalogue", "--fields", "--sort", "--select", "--threads"}) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace

// For "3,5-7" the first pass cuts off "3" and stores {3,3}; the second finds no further comma,
// splits "5-7" at its dash and stores {5,7}. An empty item, as after a trailing comma, still goes
// through parse_bounded. The first bad item discards the ranges gathered so far.
host::Result<std::vector<std::pair<LONG, LONG>>> parse_selection(const std::string& text) {
  std::vector<std::pair<LONG, LONG>> ranges;
  std::string_view rest = text;
  while (true) {
    const auto comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const auto dash = item.find('-');
    auto first = host::parse_bounded(item.substr(0, dash), 0, kMaxPosition, "A selected position");
    if (!first) return first.error();
    // Without a dash the range is a single position, its own first and last.
    LONG last = *first;
    if (dash != std::string_view::npos) {
      auto end = host::parse_bounded(item.substr(dash + 1), 0, kMaxPosition, "A selected position");
      if (!end) return end.error();
      if (*end < *first) return host::Error{"The range " + std::string(item) + " ends before it starts"};
      last = *end;
    }
    ranges.emplace_back(*first, last);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ranges;
}

host::Result<RenderOptions> parse_render_options(const std::vector<std::string>& args) {
  RenderOptions out;
  out.view.font = host::whole_lines_font();  // the browser's default look
  Arguments in(args);
  bool options_done = false;
  while (in.more()) {
    const std::string& arg = in.take();
    // A lone "-" counts as a folder name, and after "--" so does everything else, which allows
    // folders whose names begin with a dash.
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!out.folder.empty()) return host::Error{"Only one folder can be rendered (got \"" + arg + "\" as well)"};
      // An empty out.folder means that none was given yet, so an empty name may not be stored.
      if (arg.empty()) return host::Error{"The folder name is empty"};
      out.folder = arg;
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      out.help = true;
      // Returns before the checks for folder and output, so help works alone; the caller has to
      // look at help before using the other members.
      return out;
    }
    // Flags match the whole argument, so "--recursive=1" falls through and is reported as an
    // unknown option.
    if (arg == "--recursive" || arg == "-r") {
      out.recursive = true;
      continue;
    }
    if (arg == "--text-list") {
      out.view.show_flags &= ~SHOW_THUMBS;
      continue;
    }
    const auto equals = arg.find('=');
    // Only the first '=' splits: "--catalogue=a=b" gives the name "--catalogue" and the value
    // "a=b". Without one, find returns npos and substr keeps the whole argument.
    const std::string name = arg.substr(0, equals);
    // Checked before a value is fetched, so an unknown option at the end is called unknown, not
    // short of a value.
    if (!takes_value(name)) return host::Error{"Unknown option " + name};
    auto value = in.value_of(name, equals == std::string::npos ? std::string() : arg.substr(equals + 1),
                             equals != std::string::npos);
    if (!value) return value.error();
    if (auto applied = apply_option(out, name, *value); !applied) return applied.error();
  }
  if (out.folder.empty()) return host::Error{"No folder given"};
  // With --scale 2, a longer side of 8192 gives 16384 and passes, while 8193 gives 16386 and is
  // refused. The product cannot overflow, as the earlier limits keep it to 16384 * 3 = 49152.
  if (std::max(out.width, out.height) * out.scale > kMaxSide) {
    return host::Error{"The picture would be larger than " + std::to_string(kMaxSide) +
                       " pixels a side (--width and --height times --scale)"};
  }
  if (out.output.empty()) return host::Error{"No output file given (-o FILE.png)"};
  return out;
}

// The ranges and the default size are written out by hand and have to follow apply_option and
// RenderOptions; only the field names are fetched from the host.
std::string usage_text() {
  return "usage: mosaro-render FOLDER -o FILE.png [options]\n"
         "  Shows FOLDER in the thumbnail view without a display and writes the view as a PNG.\n"
         "  --width W, --height H   size of the view in pixels (64 to 16384; 1024 x 768)\n"
         "  --scale N               device pixels per pixel, 1 to 3: the PNG is N times the size, drawn sharp (1)\n"
         "  --mode 0-4              display mode: 0-2 text below the thumbnail, 3 text beside, 4 detail rows (1)\n"
         "  --arrange 0|1           0: down the columns, scrolling sideways; 1: across the rows (1)\n"
         "  --fields LIST           shown fields, comma-separated, of: " + host::all_show_field_names() + "\n"
         "  --text-list             no thumbnails: a list of text rows\n"
         "  --size PERCENT          thumbnail size, 10 to 500 (100)\n"
         "  --sort KEY[:desc]       name, date, size, dimensions or folder (name)\n"
         "  --select N,M-K          select these display positions (0 is the first)\n"
         "  --catalogue PATH        the catalogue database (default: $MOSARO_CATALOGUE or the user's)\n"
         "  --recursive, -r         include the pictures in subfolders\n"
         "  --threads N             thumbnail workers (default: one per core)\n";
}

}  // namespace render
