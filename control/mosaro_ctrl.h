// The thumbnail view control. This declaration holds the members that the item list's automation
// methods, item preparation and the refresh timer need; the control object's other members, its
// message and dispatch maps and its framework base class join it here.
#pragma once

#include "control/show_flags.h"
#include "control/thumb_host.h"
#include "model/item_list.h"
#include "model/thumbnail_cache.h"
#include "platform/core/types.h"

// Timer 2: the deferred repaint after insertions and deletions.
inline constexpr UINT_PTR REFRESH_TIMER_ID = 2;
inline constexpr UINT REFRESH_AFTER_INSERT_MS = 1000;
inline constexpr UINT REFRESH_AFTER_DELETE_MS = 100;

class CMosaroCtrl {
 public:
  CMosaroCtrl() = default;
  CMosaroCtrl(const CMosaroCtrl&) = delete;
  CMosaroCtrl& operator=(const CMosaroCtrl&) = delete;

  // Copies the control's window and host into the item list (on connecting to the host).
  void LinkItemList();

  // Automation methods of the item list.
  BOOL InsertThumbnail(LONG iItem, LONG* lpPFE);
  BOOL DeleteItem(LONG iItem);
  BOOL DeleteAllItems();
  LONG GetCount();
  LONG GetListIndex(LONG iItem);
  LONG GetListSeq(LONG iIdx);
  LONG FindItem(LONG lStart, LONG lFind);

  // The item at a position with its image-record fields filled for drawing or for the selection.
  ListItem* PrepareItem(LONG iPos, BOOL bDrawing);
  // The same for the item under the mouse, for the name tip.
  ListItem* PrepareHoverItem();

  // Timer 2: kill it and repaint everything.
  void OnRefreshTimer();

  // Repaint operations and editor closing used here.
  void InvalidateView(BOOL bErase);
  void EndCommentEdit();
  void HideKeywordList();
  BOOL EndRename(BOOL bCommit);

  HWND m_hWnd;                      // the control window; null before it exists
  IThumbHost* m_pHost = nullptr;    // the host, once connected
  CItemList m_ItemList;
  LONG m_iCount = 0;                // item count used by layout, drawing and input
  BOOL m_bRedraw = TRUE;            // drawing and the refresh timer are on until SetRedraw
  UINT_PTR m_nRefreshTimer = REFRESH_TIMER_ID;
  DWORD m_dwShowFlags = 0;
  LONG m_iHoverItem = -1;
  LONG m_iCols = 0;
  LONG m_iRows = 0;
  LONG m_iFirstCol = 0;
  LONG m_iFirstRow = 0;
  LONG m_iDrawFrom = 0;
  LONG m_iTopItem = 0;

  // --- host metrics: base cell size and thumbnail cache, as the host gives them ---
  void RefreshHostMetrics();

  LONG m_iBaseW = 0;
  LONG m_iBaseH = 0;
  LONG m_iCacheX = 0;
  LONG m_iCacheY = 0;
  LONG m_iCacheCnt = 0;
  CBorrowedDC m_dcCache;  // the host's cache DC; never deleted by the control

  // --- item text (text/): show flags and the display texts of the item last formatted ---
  void SetShowFlags(LONG lFlags);
  void FormatItemText(CDC* pDC, ListItem* pItem);

  CFont* m_pFont = nullptr;  // the control font (SetControlFont); null: the DC's own font

  LONG m_lDispMode = 1;
  LONG m_iCellW = 64;
  char m_szSep[8] = " \n";
  char m_szItemText[4096] = {};
  char m_szName[4096] = {};
  char m_szFolder[1024] = {};
  char m_szSize[128] = {};
  char m_szDate[128] = {};
  char m_szDims[128] = {};
  char m_szRes[128] = {};
  char m_szAnnotation[4096] = {};
  char m_szKeywords[2048] = {};
  char m_szKeyLines[2090] = {};
  // The list columns' texts in column order; never changes.
  LPSTR const m_pszColText[8] = {m_szName, m_szFolder, m_szSize, m_szDate,
                                 m_szDims, m_szRes, m_szAnnotation, m_szKeywords};
  // --- end of item text ---

 private:
  void ClearItemTexts();
  void FormatFieldTexts(const FileEntry* pfe, const ImageInfo* pii);
  void FormatFolderText(const FileEntry* pfe);
  void RecreateRenameEdit();
  void ShowSizeBar(bool bShow);

  void RestartRefreshTimer(UINT uElapse);
  void LookupInfo(ListItem* pItem);
};
