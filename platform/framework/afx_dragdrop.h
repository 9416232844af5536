// The framework's drag-and-drop source classes. COleDataSource holds the data a drag (or the
// clipboard) offers, as global blocks by clipboard format, and owns them; COleDropSource decides
// how a drag goes, with the standard behaviour by default: the drag begins when the cursor leaves
// the start rectangle, Escape or the other mouse button cancels, releasing the button drops, and
// the drag cursors show the effect.
#pragma once

#include <vector>

#include "platform/core/types.h"
#include "platform/framework/afx_types.h"
#include "platform/shell/drag_drop.h"

class CWnd;

class COleDropSource {
 public:
  COleDropSource();
  virtual ~COleDropSource();
  COleDropSource(const COleDropSource&) = delete;
  COleDropSource& operator=(const COleDropSource&) = delete;

  // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to end the drag. By default:
  // Escape or the cancel button cancels; the drop button released drops once the drag has begun.
  virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
  // By default DRAGDROP_S_USEDEFAULTCURSORS: the drag cursor of the effect.
  virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
  // Called before the drag proper. By default notes which button drags (the left or, when only
  // it is down, the right one), then waits until the cursor leaves m_rectStartDrag (TRUE) or the
  // button is released or Escape pressed (FALSE: no drag).
  virtual BOOL OnBeginDrag(CWnd* pWnd);

  CRect m_rectStartDrag;    // screen coordinates
  BOOL m_bDragStarted = FALSE;
  DWORD m_dwButtonCancel = 0;
  DWORD m_dwButtonDrop = 0;
};

class COleDataSource {
 public:
  COleDataSource();
  virtual ~COleDataSource();
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // Offers a block in a format; the data source owns it from here on and frees it when the format
  // is cached again, on Empty and on destruction. A null block is refused (nothing changes).
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
  // Frees every cached block.
  void Empty();
  // The block cached for a format, still owned by the data source; NULL when none.
  HGLOBAL GetCachedGlobal(CLIPFORMAT cfFormat) const;

  // Runs a drag of the cached data: lpRectStartDrag (screen coordinates; by default a small square
  // around the cursor) is where the cursor may move before the drag begins. Answers the effect the
  // drop target took, DROPEFFECT_NONE when the drag was cancelled or never began. On the headless
  // backend an installed DragRequest answerer says how the drag ends.
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

 private:
  struct Entry {
    CLIPFORMAT format;
    HGLOBAL block;
  };
  std::vector<Entry> m_entries;
};
