/*
 * Keeps one recorder behind a mutex, with an atomic flag that lets TextRecorded answer without
 * locking.
 */
#include "platform/gdi/text_record.h"

#include <atomic>
#include <mutex>

namespace platform::gdi {
namespace {

std::mutex g_mutex;
TextRecorder g_recorder;
std::atomic<bool> g_set{false};

}  // namespace

TextRecorder SetTextRecorder(TextRecorder recorder) {
  std::lock_guard lock(g_mutex);
  std::swap(g_recorder, recorder);
  g_set.store(static_cast<bool>(g_recorder));
  return recorder;
}

bool TextRecorded() { return g_set.load(std::memory_order_relaxed); }

void RecordText(const DrawnText& drawn) {
  std::lock_guard lock(g_mutex);
  // Checked again under the lock, since the recorder may have been cleared after TextRecorded
  // answered true.
  if (g_recorder) g_recorder(drawn);
}

}  // namespace platform::gdi
