/*
 * Runs drags from the source side. DoDragDrop prepares a start rectangle, asks the drop source's
 * OnBeginDrag whether a drag begins, and then hands control to the platform drag loop. That loop
 * reaches back through two small adapters, one reading the cached blocks of the data source, the
 * other asking the drop source whether to go on and which cursor to show. OnBeginDrag has to run
 * before the loop, because it picks the drop and cancel buttons that QueryContinueDrag tests.
 */
#include "platform/framework/afx_dragdrop.h"

#include "platform/framework/cwnd.h"
#include "platform/shell/global_memory.h"
#include "platform/window/api.h"

namespace {

// The data source as the drag loop sees it.
class CachedPayload : public platform::DragPayload {
 public:
  explicit CachedPayload(const COleDataSource& source) : source_(source) {}
  HGLOBAL GetData(CLIPFORMAT format) const override { return source_.GetCachedGlobal(format); }

 private:
  // Held by reference, so the data source must outlive the drag; DoDragDrop keeps the adapter on
  // its own stack.
  const COleDataSource& source_;
};

// The drop source's overridable decisions, as the drag loop asks them.
class DropSourceHandler : public platform::DragSourceHandler {
 public:
  explicit DropSourceHandler(COleDropSource& source) : source_(source) {}
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    return source_.QueryContinueDrag(escapePressed, keyState);
  }
  HRESULT GiveFeedback(DROPEFFECT effect) override { return source_.GiveFeedback(effect); }

 private:
  COleDropSource& source_;
};

// Checks both the queued key state and the physical one, since a button may have changed before
// its message was read; a negative value means down.
bool ButtonDown(int vk) { return GetKeyState(vk) < 0 || GetAsyncKeyState(vk) < 0; }

}  // namespace

COleDropSource::COleDropSource() = default;
COleDropSource::~COleDropSource() = default;

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  // Cancel is tested before the drop button, so Escape wins even in the same call that sees the
  // button released.
  if (bEscapePressed || (dwKeyState & m_dwButtonCancel)) {
    m_bDragStarted = FALSE;
    return DRAGDROP_S_CANCEL;
  }
  if (!(dwKeyState & m_dwButtonDrop)) return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
  return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

BOOL COleDropSource::OnBeginDrag(CWnd*) {
  m_bDragStarted = FALSE;
  if (ButtonDown(VK_LBUTTON)) {
    m_dwButtonDrop = MK_LBUTTON;
    m_dwButtonCancel = MK_RBUTTON;
  } else if (ButtonDown(VK_RBUTTON)) {
    m_dwButtonDrop = MK_RBUTTON;
    m_dwButtonCancel = MK_LBUTTON;
  } else {
    return FALSE;  // no button holds a drag
  }
  m_bDragStarted = platform::TrackDragStart(m_rectStartDrag, m_dwButtonDrop) ? TRUE : FALSE;
  return m_bDragStarted;
}

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource() { Empty(); }

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
  if (!hGlobal) return;
  if (lpFormatEtc && lpFormatEtc->cfFormat) cfFormat = lpFormatEtc->cfFormat;
  for (Entry& e : m_entries) {
    if (e.format != cfFormat) continue;
    // Caching the same handle again must not free it, as the entry goes on using it.
    if (e.block != hGlobal) GlobalFree(e.block);
    e.block = hGlobal;
    return;
  }
  m_entries.push_back(Entry{cfFormat, hGlobal});
}

void COleDataSource::Empty() {
  for (const Entry& e : m_entries) GlobalFree(e.block);
  m_entries.clear();
}

HGLOBAL COleDataSource::GetCachedGlobal(CLIPFORMAT cfFormat) const {
  for (const Entry& e : m_entries)
    if (e.format == cfFormat) return e.block;
  return HGLOBAL();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
  COleDropSource standard;
  COleDropSource& dropSource = pDropSource ? *pDropSource : standard;
  if (lpRectStartDrag) {
    dropSource.m_rectStartDrag = *lpRectStartDrag;
  } else {
    POINT pt;
    GetCursorPos(&pt);
    // Right and bottom edges are exclusive in a RECT, hence the + 1: the square reaches
    // DD_DEFDRAGMINDIST pixels to each side of the cursor.
    dropSource.m_rectStartDrag = CRect(pt.x - DD_DEFDRAGMINDIST, pt.y - DD_DEFDRAGMINDIST,
                                       pt.x + DD_DEFDRAGMINDIST + 1, pt.y + DD_DEFDRAGMINDIST + 1);
  }
  CachedPayload payload(*this);
  HWND source = GetCapture() ? GetCapture() : GetFocus();
  platform::PlayDragAnswer(source, payload, dwEffects);
  if (!dropSource.OnBeginDrag(CWnd::FromHandle(source))) return DROPEFFECT_NONE;
  DropSourceHandler handler(dropSource);
  DROPEFFECT effect = DROPEFFECT_NONE;
  HRESULT hr = platform::RunDragLoop(payload, handler, dwEffects, &effect);
  return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}
