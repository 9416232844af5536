/*
 * Runs the user's commands on whatever is selected in the control. The commands on several files
 * first go through selected_entries(), which turns display positions into entry ids, and then look
 * each id up in the session's entry table. Rename is left to the control itself, and the property
 * and keyword functions work from an id. What the user should hear of goes back through report()
 * to the session, or into a message box for the properties and the delete question. The formatting
 * helpers above and between the methods build those texts and hold no state.
 */
#include "apps/mosaro-browse/file_actions.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "apps/mosaro-browse/font_choice.h"
#include "apps/mosaro-browse/text_prompt.h"
#include "host/path_text.h"
#include "platform/controls/api.h"

namespace browse {
namespace {

// Falls back to the bare number of seconds when the time cannot be converted or formatted, so the
// result is never empty.
std::string local_time_text(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr) return std::to_string(seconds);
  char text[64];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm) ? text : std::to_string(seconds);
}

std::string colour_text(host::ColourType colour) {
  switch (colour) {
    case host::ColourType::Gray: return "grey";
    case host::ColourType::Palette: return "palette";
    case host::ColourType::Rgb: return "RGB";
    case host::ColourType::Cmyk: return "CMYK";
    case host::ColourType::None: break;
  }
  return "unknown";
}

// Converts pixels per metre to dots per inch: an inch is 0.0254 m, and the added 5000 rounds to
// the nearest whole number. For 2835 that is 725090 / 10000 = 72. The product is formed in 64 bits
// because 254 times a large 32-bit value would overflow.
std::string dpi_text(std::int32_t ppm) { return std::to_string((static_cast<std::int64_t>(ppm) * 254 + 5000) / 10000); }

std::string count_text(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

FileActions::FileActions(HWND owner, host::BrowseSession& session, Opener& opener, host::Trash trash)
    : m_owner(owner), m_session(session), m_opener(opener), m_trash(std::move(trash)) {}

void FileActions::report(const std::string& message) { m_session.report(message); }

std::vector<std::int32_t> FileActions::selected_entries() {
  host::ControlClient& control = m_session.control();
  const LONG count = control.GetSelCount();
  // Stops on a negative count too, which the cast below would turn into a huge vector size.
  if (count <= 0) return {};
  std::vector<LONG> positions(static_cast<std::size_t>(count));
  const LONG written = control.GetSelItems(positions);
  // Keeps only the slots that were filled; the rest still hold 0 and would pass for the item at
  // position 0.
  positions.resize(static_cast<std::size_t>(std::clamp<LONG>(written, 0, count)));
  std::vector<std::int32_t> ids;
  ids.reserve(positions.size());
  for (const LONG pos : positions) {
    const std::int32_t id = m_session.entry_at(pos);
    // Ids the table does not accept are dropped, so the result can be shorter than the control's
    // count, or empty.
    if (m_session.table().valid(id)) ids.push_back(id);
  }
  return ids;
}

void FileActions::open_selected() {
  const auto ids = selected_entries();
  if (ids.empty()) return;
  // Over the limit nothing is opened, rather than the first few: 16 files start, 17 give only the
  // message.
  if (ids.size() > kMaxOpenAtOnce) {
    report("Too many files selected to open at once (" + std::to_string(ids.size()) + "; at most " +
           std::to_string(kMaxOpenAtOnce) + ")");
    return;
  }
  for (const std::int32_t id : ids) {
    const host::FolderEntry* entry = m_session.table().folder_entry(id);
    if (entry == nullptr) continue;
    // A file that fails to open is reported and the loop goes on with the next one.
    if (auto started = m_opener.open(entry->path); !started) report(started.error().message);
  }
}

void FileActions::rename_selected() {
  if (m_session.control().GetSelCount() != 1) {
    report("Select one file to rename");
    return;
  }
  m_session.control().RenameSelectedFile();
}

void FileActions::delete_selected() {
  const auto ids = selected_entries();
  if (ids.empty()) return;
  const std::string what = ids.size() == 1
                               ? host::quoted(host::file_name(m_session.table().folder_entry(ids[0])->path))
                               : count_text(ids.size(), "file", "files");
  const std::string question = "Move " + what + " to the Trash?";
  // "No" is the default button, so a stray Enter deletes nothing; any answer but Yes leaves the
  // files alone.
  if (MessageBox(m_owner, question.c_str(), "Delete", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  std::vector<std::int32_t> trashed;
  // Holds one message only: when several files fail, the last failure is the one reported.
  std::string failure;
  for (const std::int32_t id : ids) {
    // The entries stay in the session while the loop runs; those that were moved are collected and
    // removed together afterwards, and files that failed stay listed.
    if (auto moved = m_session.table().move_to_trash(id, m_trash); moved) {
      trashed.push_back(id);
    } else {
      failure = moved.error().message;
    }
  }
  if (!trashed.empty()) m_session.remove_entries(trashed);
  if (!failure.empty()) report(failure);
}

void FileActions::select_all() {
  const LONG count = m_session.control().GetCount();
  // The range includes both ends, hence count - 1; the test keeps an empty list from asking for 0
  // to -1.
  if (count > 0) m_session.control().SelItemRange(true, 0, count - 1);
}

namespace {

std::string number_text(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// "1/250 s" for short exposures, "2.5 s" for long ones.
std::string exposure_text(double seconds) {
  // The caller passes only values above zero, so the division is defined. The reciprocal is
  // rounded to a whole number: 0.3 gives 3.33 and so "1/3 s".
  if (seconds < 0.5) return "1/" + std::to_string(std::lround(1 / seconds)) + " s";
  // Whole seconds lose the decimal: 2.0 becomes "2 s", while 0.5 becomes "0.5 s".
  return number_text(seconds, seconds == std::floor(seconds) ? 0 : 1) + " s";
}

// The lines of what the camera recorded: when, which camera, the exposure; none for what is unknown.
std::string camera_text(const host::PictureMetadata& m) {
  std::string text;
  if (m.taken > 0) text += "Taken: " + local_time_text(m.taken) + "\n";
  // Either part may be missing. Without a maker the prefix test below succeeds on the empty string
  // and the model stands alone; without a model the maker does.
  std::string camera = m.camera_make;
  // Models usually repeat the maker's name ("Canon" / "Canon EOS 5D").
  if (!m.camera_model.empty()) camera = m.camera_model.starts_with(camera) ? m.camera_model : camera + " " + m.camera_model;
  if (!camera.empty()) text += "Camera: " + camera + "\n";
  std::string exposure;
  // Puts the comma before every part but the first, so unknown values leave no gaps: "1/250 s,
  // f/2.8, ISO 100, 50 mm".
  const auto part = [&exposure](const std::string& p) { exposure += (exposure.empty() ? "" : ", ") + p; };
  if (m.exposure_seconds > 0) part(exposure_text(m.exposure_seconds));
  if (m.f_number > 0) part("f/" + number_text(m.f_number, 1));
  if (m.iso > 0) part("ISO " + std::to_string(m.iso));
  if (m.focal_length_mm > 0) part(number_text(m.focal_length_mm, 0) + " mm");
  if (!exposure.empty()) text += "Exposure: " + exposure + "\n";
  // Tells only that a position exists; the coordinates are not shown.
  if (m.has_gps) text += "Position: recorded\n";
  return text;
}

}  // namespace

std::string FileActions::properties_text(std::int32_t id) {
  const host::EntryTable& table = m_session.table();
  const host::FolderEntry* entry = table.folder_entry(id);
  // An id without a folder entry gives an empty text.
  if (entry == nullptr) return {};
  std::string text = "Name: " + host::display_text(host::file_name(entry->path)) + "\n";
  text += "Folder: " + host::display_text(host::parent_folder(entry->path)) + "\n";
  text += "Size: " + std::to_string(entry->size) + " bytes\n";
  text += "Modified: " + local_time_text(entry->mtime) + "\n";
  // The picture's part has three outcomes: the facts when there is a record, else the problem
  // noted for the entry, else "not read".
  if (const host::CatalogueRecord* record = table.record(id)) {
    const host::PictureFacts& f = record->facts;
    text += "Picture: " + std::string(host::format_name(f.format)) + ", " + std::to_string(f.width) + " x " +
            std::to_string(f.height) + " pixels, " + colour_text(f.colour) + ", " + std::to_string(f.bit_depth) +
            " bits per pixel" + (f.has_alpha ? ", with transparency" : "") + "\n";
    if (f.res_x > 0 && f.res_y > 0) text += "Resolution: " + dpi_text(f.res_x) + " x " + dpi_text(f.res_y) + " dpi\n";
    text += camera_text(record->metadata);
    if (!record->annotation.empty()) text += "Annotation: " + record->annotation + "\n";
    if (!record->keywords.empty()) text += "Keywords: " + record->keyword_text() + "\n";
  } else if (const std::string& problem = table.problem(id); !problem.empty()) {
    text += "Picture: " + problem + "\n";
  } else {
    text += "Picture: not read\n";
  }
  return text;
}

void FileActions::copy_selected() {
  std::vector<std::string> paths;
  for (const std::int32_t id : selected_entries()) {
    if (const host::FolderEntry* entry = m_session.table().folder_entry(id)) paths.push_back(entry->path);
  }
  if (paths.empty()) return;
  if (!platform::CopyFilesToClipboard(m_owner, paths)) {
    report("The files could not be put on the clipboard");
    return;
  }
  report(paths.size() == 1 ? std::string("1 file copied") : std::to_string(paths.size()) + " files copied");
}

void FileActions::show_properties() {
  const auto ids = selected_entries();
  if (ids.empty()) return;
  // With several files selected, only the first in display order is described.
  const std::string text = properties_text(ids.front());
  MessageBox(m_owner, text.c_str(), "Properties", MB_OK | MB_ICONINFORMATION);
}

std::optional<std::string> FileActions::ask_keyword(std::int32_t id) {
  const host::FolderEntry* entry = m_session.table().folder_entry(id);
  // An id without an entry gives the same answer as a cancelled prompt, and no prompt is shown.
  if (entry == nullptr) return std::nullopt;
  const std::string label = "Keyword for " + host::display_text(host::file_name(entry->path)) + ":";
  return ask_text(m_owner, {"Assign Keyword", label, ""});
}

bool FileActions::choose_font() {
  // The list is kept for later calls; an empty result is not remembered as done, so the next call
  // looks again.
  if (m_families.empty()) m_families = installed_font_families();
  const auto current = m_session.view().font;
  // The namespace is needed: inside the class, the plain name would find this member function
  // instead of the dialog.
  const auto chosen = browse::choose_font(m_owner, current.value_or(host::FontChoice{}), m_families);
  if (!chosen) return false;
  m_session.set_font(*chosen);
  return true;
}

}  // namespace browse
