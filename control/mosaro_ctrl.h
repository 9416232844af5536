// The thumbnail view control. This declaration holds the members that the item list's automation
// methods, item preparation and the refresh timer need; the control object's other members, its
// message and dispatch maps and its framework base class join it here.
#pragma once

#include "control/show_flags.h"
#include "control/thumb_host.h"
#include "model/item_list.h"
#include "model/thumbnail_cache.h"
#include "platform/framework/afx_controls.h"
#include "platform/framework/afx_gdi.h"
#include "platform/core/types.h"

// Bands of the client area above the item view: the title band, the header band (m_iHeaderH high)
// and one pixel row.
inline constexpr int TITLE_BAND_H = 18;
inline constexpr int BANDS_ABOVE_HEADER_GAP = TITLE_BAND_H + 1;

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

  // --- view metrics (view/): bands, modes, cell size, grid, item rectangles, hit testing ---
  virtual void GetViewRect(RECT* pRect);
  void BuildSampleText();
  void MeasureCells(CDC* pDC);
  void Relayout();
  void UpdateScrollBar(int viewW, int viewH, int cellW, int cellH);
  void ClampFirstVisible(const RECT* pClient, int cellW, int cellH);
  void IndexToRowCol(int pos, int* pRow, int* pCol);
  void RowColToIndex(int row, int col, int* pPos);
  void ItemRect(int pos, RECT* pRect);
  void ItemLabelRect(int pos, RECT* pRect);
  void ItemTextRect(BOOL bBelow, BOOL bThumbs, BOOL bFramed, int x, int y, RECT* pRect);
  BOOL IsItemVisible(int pos, BOOL bFully);
  void HitTest(int x, int y, int* pPos);
  void SetCommentsRect(int pos, BOOL bForDrawing, RECT* pRect);
  void SetKeywordsRect(int pos, BOOL bForDrawing, RECT* pRect);
  static BOOL IsSideTextMode(LONG lMode) { return lMode == 3 || lMode == 4; }
  // Layout helpers: one item per row (mode 4 or thumbnails hidden), and the cell size in use.
  bool IsOnePerRow() const { return m_lDispMode == 4 || !(m_dwShowFlags & SHOW_THUMBS); }
  int CellW() const { return (m_dwShowFlags & SHOW_THUMBS) ? m_iCellW : m_iLineW; }
  int CellH() const { return (m_dwShowFlags & SHOW_THUMBS) ? m_iCellH : m_iLineH; }

  LONG m_lArrangeMode = 1;
  LONG m_iTNW = 64;
  LONG m_iTNH = 64;
  LONG m_iTTW = 24;
  LONG m_iTTH = 24;
  LONG m_iCellH = 64;
  LONG m_iLineW = 0;
  LONG m_iLineH = 0;
  LONG m_iHeaderH = 18;
  LONG m_iVScrollW = GetSystemMetrics(SM_CXVSCROLL);
  LONG m_iHScrollH = GetSystemMetrics(SM_CYHSCROLL);
  LONG m_iVBarW = m_iVScrollW;
  LONG m_iHBarH = m_iHScrollH;
  LONG m_iRZ = 0;
  LONG m_iSideRZ = 0;
  LONG m_iSizeBarRight = 0;
  float m_fNoteShare = 0.4f;
  DWORD m_dwTextFormat = 0;
  CScrollBar m_wndScroll;       // child 1000
  CSpinButtonCtrl m_wndSpin;    // child 1105, the size bar's spin
  CButton m_wndFontButton;      // child 1006, the size bar's Font button
  // --- end of view metrics ---

  // --- paint pipeline (view/): WM_PAINT, OnDraw, interruption and the repaint operations ---
  void OnPaint();
  void OnDraw(CDC* pdc, const RECT& rcBounds, const RECT& rcInvalid);
  BOOL CheckInterrupt();
  void InvalidateItem(int pos, BOOL bWhole);
  void InvalidateRemaining();
  // Item and band drawing that OnDraw hands over to; the placeholder picture for a box size.
  void DrawView(CDC* pdc, const RECT* pArea, const RECT* pInvalid);
  void DrawHeader(CDC* pdc, const RECT* pBounds);
  void RefreshIconBitmap(int w, int h);

  CRgn m_rgnUpdate;             // the update region of the current paint; made at the first paint
  BOOL m_bInterrupted = 0;
  COLORREF m_clrBack = GetSysColor(COLOR_APPWORKSPACE);
  COLORREF m_clrText = GetSysColor(COLOR_WINDOWTEXT);
  // --- end of paint pipeline ---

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
