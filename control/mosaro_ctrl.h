// The thumbnail view control: one object per embedded view, on the framework's control base. It owns
// the item list, the child windows, the colours, pens, fonts, cursors and bitmaps used for drawing and
// the timer ids, and holds the host interface that in-place activation obtains from the container.
// Members are grouped by the subsystem that gives them their meaning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "control/accessible_items.h"
#include "control/show_flags.h"
#include "control/thumb_host.h"
#include "editors/comment_edit.h"
#include "editors/keyword_list.h"
#include "editors/size_bar.h"
#include "input/tip_wnd.h"
#include "model/item_list.h"
#include "model/thumbnail_cache.h"
#include "platform/core/types.h"
#include "platform/framework/afx_controls.h"
#include "platform/framework/afx_dragdrop.h"
#include "platform/framework/afx_gdi.h"
#include "platform/framework/afx_olectl.h"

// Bands of the client area above the item view: the title band, the header band (m_iHeaderH high)
// and one pixel row.
inline constexpr int TITLE_BAND_H = 18;
inline constexpr int BANDS_ABOVE_HEADER_GAP = TITLE_BAND_H + 1;

// Timer 2: the deferred repaint after insertions and deletions.
inline constexpr UINT_PTR REFRESH_TIMER_ID = 2;
inline constexpr UINT REFRESH_AFTER_INSERT_MS = 1000;
inline constexpr UINT REFRESH_AFTER_DELETE_MS = 100;

// Child ids of the control's own child windows (the editors' ids are in their headers).
inline constexpr UINT IDC_SCROLL_BAR = 1000;
inline constexpr UINT IDC_SIZE_SPIN = 1105;
inline constexpr UINT IDC_FONT_BUTTON = 1006;

// The wheel message of early wheel-mouse drivers; 0 (matching nothing) unless registered at load.
extern UINT s_uMsWheel;
// Registers that message on the platform versions whose wheel drivers send it; run at module load.
void RegisterMsWheelMessage();
// Wheel delta not yet turned into scrolling, shared by every control of the module.
extern int s_iWheelAccum;
// The current item at the previous left button up, shared by every control of the module.
extern LONG s_iLastClickItem;

class CMosaroCtrl : public COleControl {
 public:
  CMosaroCtrl();
  ~CMosaroCtrl() override;

  // --- control object (control/): framework overridables and the in-place activation verb ---
  void GetClassID(CLSID* pClsid) override;
  UINT GetUserTypeNameID() override;
  DWORD GetMiscStatus() override;
  DWORD GetControlFlags() override;
  void DoPropExchange(CPropExchange* pPX) override;
  BOOL IsInvokeAllowed(DISPID dispid) override;
  BOOL OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect) override;
  BOOL OnSetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
  // The in-place activation verb's work; it also connects the host.
  virtual HRESULT ActivateInPlace(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);

  BOOL m_bCreated = 0;    // the child windows exist; never cleared
  BOOL m_bSiteReady = 0;  // the in-place site has been asked for
  UINT m_nCtrlId = 0;     // the control window's own child id in its container
  CTipWnd m_wndTip;       // (the other child windows are with their subsystems below)

  // --- host link: the host interface, once connected ---
  IThumbHost* m_pHost = nullptr;

  // --- item list (model/) ---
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
  // Where an entry's item is now: iHint when the item there is the entry's, else the map's position
  // when it holds the entry, else (a drop re-orders the index without the map) the first position
  // that does; -1 when the entry has left the list.
  LONG PositionNow(LONG iEntry, LONG iHint);

  // The item at a position with its image-record fields filled for drawing or for the selection.
  ListItem* PrepareItem(LONG iPos, BOOL bDrawing);
  // The same for the item under the mouse, for the name tip.
  ListItem* PrepareHoverItem();

  // Timer 2: kill it and repaint everything.
  void OnRefreshTimer();
  // Everything repainted, drawing restarting at the first item.
  void InvalidateView(BOOL bErase);

  CItemList m_ItemList;
  LONG m_iCount = 0;  // item count used by layout, drawing and input
  UINT_PTR m_nRefreshTimer = REFRESH_TIMER_ID;

  // --- host metrics: base cell size and thumbnail cache, as the host gives them (model/) ---
  void SetThumbnailCache(LONG iCacheX, LONG iCacheY, LONG iCacheCnt, LONG* pCache);
  void RefreshHostMetrics();
  void ReadBaseCellSize();  // the host's base cell size, kept within 0 to MAX_THUMB_SIDE

  LONG m_iBaseW = 0;
  LONG m_iBaseH = 0;
  LONG m_iCacheX = 0;
  LONG m_iCacheY = 0;
  LONG m_iCacheCnt = 0;
  CBorrowedDC m_dcCache;  // the host's cache DC; never deleted by the control

  // --- automation (control/automation*.cpp): the dispatch map of IMosaro and the methods that
  // act on the control as a whole; the other methods of the map are with their subsystems ---
  void GetWindow(LONG* pHwnd);
  void CustomSizeThumbnails(LONG* piSize, LONG* pdbi);
  void SetControlFont(LONG* pHFont);
  void SetControlColor(LONG dwtext, LONG clr);
  void SetRedraw(BOOL bRedraw);
  void SetContentsTitle(LONG* lpTitle);
  void RenameSelectedFile();

  BOOL m_bRedraw = TRUE;  // drawing and the refresh timer are on until SetRedraw

  DECLARE_DISPATCH_MAP()

 public:
  // --- end of automation ---

  // --- display mode, grid and scroll position (view/), read by painting and input ---
  LONG m_lDispMode = 1;
  LONG m_iCellW = 64;
  LONG m_iCols = 0;
  LONG m_iRows = 0;
  LONG m_iFirstCol = 0;
  LONG m_iFirstRow = 0;
  LONG m_iDrawFrom = 0;
  LONG m_iTopItem = 0;

  // --- view metrics (view/): bands, modes, cell size, grid, item rectangles, hit testing ---
  virtual void GetViewRect(RECT* pRect);
  void BuildSampleText();
  void MeasureCells();
  // The sizes of the measuring line and the sample text block, as last measured, and what they
  // were measured with: measuring text is most of a layout, and every paint lays out.
  struct CellTextSizes {
    bool bValid = false;
    std::uint32_t hFont = 0;
    DWORD dwFormat = 0;
    DWORD dwFields = 0;
    SIZE line = {0, 0};
    SIZE block = {0, 0};
  };
  const CellTextSizes& MeasureCellText();
  CellTextSizes m_cellText;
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
  // --- mode switching and resize (view/mode_switching.cpp) ---
  void SetDispMode(LONG lDispMode);
  void SetArrangeMode(LONG lArrangeMode);
  void KeepTopItemInView();
  void RecreateScrollBar();
  void PlaceSizeBar();
  void KeepRelativeScroll();
  void SetNoteShare();
  void MoveNoteEditors();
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

  // --- item drawing resources (view/): colours, pens, pictures and the list columns ---
  COLORREF m_clrSelText = 0;   // COLOR_WINDOW
  COLORREF m_clrMarked = 0;    // COLOR_WINDOWTEXT
  COLORREF m_clrDimmed = 0;    // COLOR_WINDOWTEXT
  CPen* m_pPenDark = nullptr;  // solid, width 1, COLOR_WINDOWTEXT
  CPen* m_pPenLight = nullptr; // solid, width 1, COLOR_BTNHIGHLIGHT
  HBITMAP m_pIconBitmap;       // the host's placeholder picture for items without an image record
  CBitmap m_bmpNotCached;      // bitmap resource 408
  // Column titles, widths (shares of the row), show flags and text formats of the list columns.
  LPCSTR m_pszColTitle[8] = {"Name", "Path", "Size (Kb)", "Date/Time", "Dimensions", "Resolution", "Annotation",
                             "Keywords"};
  float m_fColWidth[8] = {0.18F, 0.18F, 0.08F, 0.12F, 0.12F, 0.08F, 0.18F, 0.06F};
  DWORD m_dwColFlag[8] = {SHOW_NAME, SHOW_FOLDER, SHOW_SIZE, SHOW_DATE, SHOW_DIMS, SHOW_RES, SHOW_ANNOTATION,
                          SHOW_KEYWORDS};
  DWORD m_dwColFormat[8] = {0, 0, 2, 0, 0, 0, 0, 0};
  float m_fColTotal = 0;

  // --- item, thumbnail and band drawing (view/) ---
  int DrawThumbnail(CDC* pdc, ListItem* item, int x, int y, int w, int h, BOOL noFit);
  void FitThumbnail(ListItem* item, int* x, int* y, int* w, int* h, int* srcW, int* srcH, BOOL noFit);
  void DrawThumbFrame(CDC* pdc, int x, int y, int w, int h);
  void DrawItemText(CDC* pdc, const RECT* pRect);
  void DrawStatusIcons(CDC* pdc, ListItem* item, int x, int y, int w, int h);

  static constexpr int LIST_COLUMNS = 8;
  LONG m_iLastRow = 0;        // last grid row and column the last pass could show
  LONG m_iLastCol = 0;
  LONG m_iNameColW = 0;       // width of the name column as last drawn in the text list
  LONG m_iIconW = 0;          // size of the host's placeholder picture
  LONG m_iIconH = 0;

  // Whether a position's cell lies in the rows and columns of the current pass, and the first
  // position from pos on whose cell does (m_iCount when none).
  BOOL IsInDrawRange(int pos);
  LONG NextInDrawRange(LONG pos);

 private:
  // Where a drawing pass stands: the next position, the batch's remaining cache budget, and
  // whether m_iTopItem was recorded.
  struct DrawPass {
    LONG next;
    LONG budget;
    bool topRecorded;
  };
  void AnnounceBatch(DrawPass* pass, const RECT& rcInvalid);
  BOOL DrawBatch(CDC* pdc, DrawPass* pass, const RECT& rcInvalid);
  LONG CacheBatchSize() const;
  POINT DrawOrigin(int pos);
  RECT DrawTestRect(int pos);
  BOOL ThumbBoxInUpdate(int x, int y);
  BOOL ThumbnailNeeded(int pos);
  void HostThumbnailWanted(LONG value);
  void DrawItemBelow(CDC* pdc, int pos, int x, int y, RECT* pFocus);
  void DrawItemBeside(CDC* pdc, int pos, int x, int y, RECT* pFocus);
  void ShowEditorTexts(LONG iEntry);
  void DrawNoteColumns(CDC* pdc, int pos, int y);
  void DrawEtchedLine(CDC* pdc, int sx, int y);
  void DrawTitleBand(CDC* pdc, const RECT* pBounds);
  void DrawSizeBarBand(CDC* pdc, const RECT& band);
  void DrawColumnTitles(CDC* pdc, const RECT& band);
  float ShownColumnTotal() const;
  int ColumnWidth(int width, int k) const;

 public:
  // --- end of item, thumbnail and band drawing ---


  // --- item text (text/): show flags and the display texts of the item last formatted ---
  void SetShowFlags(LONG lFlags);
  void FormatItemText(CDC* pDC, ListItem* pItem);

  CFont* m_pFont = nullptr;  // the control font (SetControlFont); null: the DC's own font

  DWORD m_dwShowFlags = SHOW_NAME | SHOW_THUMBS;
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

  // --- selection, mouse, keyboard and name tip (input/) ---
  // Selection (input/selection.cpp): the host's bSelected words, the list's running count and
  // the repaint of single items. SelItemRange is the only one that tells the host.
  LONG SetSel(BOOL bSel, LONG lItem);
  void SelItemRange(BOOL bSelect, LONG lFirst, LONG lLast);
  // Tells the host (SelectionChanged) and assistive technologies that the selection changed.
  void NotifySelectionChanged();
  LONG GetSel(LONG lSel);
  LONG GetSelCount();
  LONG GetSelItems(LONG* lCnt, LONG* lpItems);
  void UpdateItem(LONG lItem);
  void RefreshItem(LONG lItem);
  LONG m_iCurItem = -1;
  LONG m_iRangeStart = -1;
  LONG m_iPrevFocus = -1;
  LONG m_iFocus = -1;
  LONG m_iHoverItem = -1;
  LONG m_iPrevHover = -2;
  LONG m_iTipDelay = 5000;
  BOOL m_bSizing = 0;
  BOOL m_bTipShow = 0;
  BOOL m_bDragged = 0;
  BOOL m_bDeferSel = 0;
  BOOL m_bDblClk = 0;
  LONG m_iSearchLen = 0;
  char m_szSearch[255] = {};
  UINT_PTR m_nTipTimer = 1;
  UINT_PTR m_nSearchTimer = 3;
  UINT_PTR m_nRenameTimer = 4;
  ListItem* m_pTipItem = nullptr;
  HCURSOR m_hArrowCursor;  // the system arrow cursor
  HCURSOR m_hSizeCursor;   // cursor resource 409: the divider-drag cursor; the module's, never destroyed

  // Mouse (input/mouse*.cpp): presses, releases and moves on the view, divider drags, heading
  // clicks, hover tracking for the name tip, click-to-rename, and the timer dispatch.
  void ButtonDown(UINT nFlags, int x, int y);
  void ApplyClick(UINT nFlags);
  void CloseEditors();
  BOOL DividerAt(int x, int y, int* pCol);
  BOOL BeginDividerDrag(int x, int y);
  void EndDividerDrag(int x);
  void XorDividerLine(int x);
  BOOL ClickHeader(int x, int y);
  void TrackHover(UINT nFlags, int x, int y);
  void ArmRename(UINT nFlags, int x, int y);
  void OnCaptureChanged(CWnd* pWnd);
  void OnTipTimer();
  void OnRenameTimer();
  BOOL m_bBtnDown = 0;
  CPoint m_ptMouse;        // last move with no button held; during a divider drag, the line drawn
  CPoint m_ptSizeStart;    // where the divider drag began
  CPoint m_ptRenameClick;  // the release that armed click-to-rename
  CPoint m_ptTip;          // screen position of the last hover-tracked move
  // --- end of mouse ---

  // Rubber band (input/rubber_band.cpp): a drag from empty space selects the items it touches.
  void ArmRubberBand(UINT nFlags, int x, int y);
  BOOL TrackRubberBand(UINT nFlags, CPoint point);  // TRUE: the move belongs to the band
  void UpdateRubberBand();
  void ShowRubberBand(bool bShow);
  void XorBandFrame(const RECT& rc);
  void EndRubberBand(bool bCancel);
  void OnBandTimer();
  POINT ToContent(int x, int y);  // a client point in the scrolled grid's own coordinates
  RECT RubberBandRect();          // in content coordinates, both corners included
  RECT RubberBandScreenRect();
  BOOL m_bBandArmed = 0;          // a left press on empty space: a move may start a band
  BOOL m_bBanding = 0;
  bool m_bBandShown = false;
  CPoint m_ptBandPress;           // client coordinates of the press
  POINT m_ptBandStart{};          // content coordinates of the press
  CPoint m_ptBandEnd;             // the pointer, client coordinates
  RECT m_rcBandShown{};
  UINT m_nBandFlags = 0;          // the press's modifiers
  LONG m_iBandAnchor = -1;        // the range start of a Shift band
  std::vector<char> m_bandBase;   // the selection the band began with, by position
  UINT_PTR m_nBandTimer = 6;

  // Name tip (input/name_tip.cpp): shows, places or hides the tip for the hovered item.
  void UpdateTip();

  // Keyboard (input/keyboard*.cpp): navigation through the grid, Space, and the Tab and Delete
  // commands to the host window. Type-ahead (input/type_ahead.cpp): the name search of WM_CHAR
  // and its reset by timer 3.
  void FindTypeAhead();
  void OnSearchTimer();

 private:
  // What a navigation key asks for: the focus target and the scroll step, if one is planned.
  struct KeyPlan {
    LONG target;
    UINT scrollCode;
    UINT scrollPos;
    UINT repeat;  // 0: no scroll step
  };
  // Lines per page (L) and positions per line (A) of the view, the line count (N), the focus line
  // and the first visible line, in the direction the view scrolls.
  struct PageGeometry {
    LONG linesPerPage;
    LONG perLine;
    LONG lines;
    LONG focusLine;
    LONG firstLine;
  };
  PageGeometry KeyPageGeometry();
  KeyPlan PlanArrowKey(UINT nChar, UINT nRepCnt);
  KeyPlan PlanPageKey(UINT nChar, UINT nRepCnt);
  KeyPlan PlanNavigationKey(UINT nChar, UINT nRepCnt);
  void MoveFocusByKey(LONG target, bool bShift, bool bControl);
  void ToggleFocusSelection(bool bControl);
  void RunScrollStep(const KeyPlan& plan);
  void ScrollFocusIntoView();
  LRESULT SendHostCommand(bool bPost, WPARAM wParam, LPARAM lParam);

 public:

  // --- drag and drop (input/) ---
  // Drag source (input/drag_source.cpp): the selected files offered as CF_HDROP.
  void StartDrag(CPoint point);
  BOOL AppendDropPath(std::string_view text);
  BOOL m_bDragFromHere = 0;
  HGLOBAL m_hDropData;
  LONG m_iDropSize = 0;
  LONG m_iDropUsed = 0;
  COleDropSource m_dropSource;
  COleDataSource m_dataSource;
  // The files each drag of ours offered whose drop has not come yet, oldest first (at most
  // MAX_PENDING_DROPS): a drop is posted, so it may arrive after the next drag has begun.
  static constexpr std::size_t MAX_PENDING_DROPS = 4;
  std::vector<std::vector<std::string>> m_OwnDragFiles;
  // File drop target (input/file_drop.cpp): this control's own drag dropped back re-orders the
  // selection to the drop position; the names of files from elsewhere are shown one by one.
  BOOL IsOwnDrop(HDROP hDrop);
  void ShowDroppedNames(HDROP hDrop, UINT nFiles);
  void MoveSelectionToDrop(HDROP hDrop);
  LONG MoveSelectionTo(LONG iTarget, LONG nSelected);

  // --- in-place editors and size bar (editors/) ---
  void EndCommentEdit();
  void HideKeywordList();
  BOOL EndRename(BOOL bCommit);
  void BeginRename(int pos, const POINT* pt);
  void ShowCommentWindow();
  void ShowKeywordWindow();
  // Rename editor (editors/rename_editor.cpp): the name line it covers, the host's rename.
  RECT RenameLineRect(int pos);
  void SubmitRename(LONG iEntry, LONG pos);
  // Comment and keyword editors (editors/comment_editor.cpp, keyword_editor.cpp).
  std::string_view StoredAnnotation(LONG pos);
  void SubmitAnnotation(LONG pos);
  bool HasCurrentItem() const;
  // The entry the comment editor was shown for, and its position then: what is typed goes to that
  // entry wherever it has moved since, and nowhere once it has left the list.
  LONG m_iCommentEntry = -1;
  LONG m_iCommentPos = -1;  // -1: not shown for any entry
  LONG m_iRenamePos = -1;   // the position of the entry being renamed when the editor opened

  CFont* m_pSmallFont = nullptr;  // "Small Fonts", the size bar's font
  CCommentEdit m_wndComment;
  CKeywordList m_wndKeywords;
  // (the size bar's spin and Font button are with the view metrics)

  // --- size bar (editors/size_bar*.cpp): the thumbnail size percent and timer 5 ---
  // Takes the percent from the size edit, tells the host, recomputes the box, repaints.
  void ApplySizePercent();
  // Takes the host's percent and shows it; nothing is repainted.
  void ReadSizePercent();
  void SetThumbSizeFromPercent();
  void ShowSizePercent();
  void OnSizeTimer();
  void KillSizeTimer();
  void RestartSizeTimer(UINT uElapse);

  LONG m_iSizePercent = 100;                // thumbnail size in percent of the base cell size
  BOOL m_bSizeDone = FALSE;                 // set by Enter and Escape, cleared by each application
  UINT_PTR m_nSizeTimer = SIZE_TIMER_ID;    // preset, so killing a timer never set is harmless

  // --- message handlers (the message map; each is specified with its subsystem) ---
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  int EnsureVisible(int pos);
  LONG SetFirstVisible(LONG iItem);
  LONG GetFirstVisible();
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  LRESULT OnMsWheel(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnTimer(UINT_PTR nIDEvent);
  // Answers the host window's result for Delete, 0 for every other key.
  LRESULT OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);
  void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  void OnDropFiles(HDROP hDropInfo);
  void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  void OnDestroy();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnParentNotify(UINT message, LPARAM lParam);
  LRESULT OnNcHitTest(CPoint point);
  LRESULT OnRenameCommit(WPARAM wParam, LPARAM lParam);
  LRESULT OnRenameCancel(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeEnter(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeEscape(WPARAM wParam, LPARAM lParam);
  LRESULT OnKeywordMenu(WPARAM wParam, LPARAM lParam);
  void OnAssignKeyword();
  void OnRemoveKeyword();
  void OnFontButton();
  void OnSizeSpinDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);
  void OnSizeEditKillFocus();

  // Accessibility (control/accessible_items.cpp): the items as accessible children, answered to
  // WM_GETOBJECT; the focus item reported after every message.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CMosaroAccessible m_accItems{this};

  DECLARE_OLECREATE_EX(CMosaroCtrl)
  DECLARE_OLETYPELIB(CMosaroCtrl)
  DECLARE_PROPPAGEIDS(CMosaroCtrl)
  DECLARE_MESSAGE_MAP()

 private:
  void CreateChildWindows();
  void ConnectHost();

  void ClearItemTexts();
  void FormatFieldTexts(const FileEntry* pfe, const ImageInfo* pii);
  void FormatFolderText(const FileEntry* pfe);
  void RecreateRenameEdit();
  void ShowSizeBar(bool bShow);

  void RestartRefreshTimer(UINT uElapse);
  void LookupInfo(ListItem* pItem);
};
