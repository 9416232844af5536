// FormatItemText: an item's host records turned into the display texts of the control.
#include <string_view>

#include "control/mosaro_ctrl.h"
#include "control/show_flags.h"
#include "model/record_reading.h"
#include "platform/framework/afx_gdi.h"
#include "text/date_time.h"
#include "text/field_text.h"
#include "text/replace_text.h"
#include "text/text_buffer.h"
#include "text/text_fit.h"

// The sizes other parts of the control rely on.
static_assert(sizeof CMosaroCtrl::m_szSep == 8);
static_assert(sizeof CMosaroCtrl::m_szItemText == 4096);
static_assert(sizeof CMosaroCtrl::m_szName == 4096);
static_assert(sizeof CMosaroCtrl::m_szFolder == 1024);
static_assert(sizeof CMosaroCtrl::m_szSize == 128 && sizeof CMosaroCtrl::m_szDate == 128);
static_assert(sizeof CMosaroCtrl::m_szDims == 128 && sizeof CMosaroCtrl::m_szRes == 128);
static_assert(sizeof CMosaroCtrl::m_szAnnotation == 4096);
static_assert(sizeof CMosaroCtrl::m_szKeywords == 2048);
static_assert(sizeof CMosaroCtrl::m_szKeyLines == 2090);

namespace {

// The host may write a mapped folder longer than the folder column holds; it gets a roomy buffer
// and the column takes what fits.
constexpr std::size_t kMappedFolderRoom = 4096;

// The lines of the combined text before joining: copies of the column texts, so that shortening
// them to the cell width never touches the columns.
struct ItemLines {
  char szName[4096];
  char szFolder[1024];
  char szSize[128];
  char szDate[128];
  char szDims[128];
  char szRes[128];

  // Shortens every shown line to w pixels (the notes are never shortened).
  void Fit(HDC hdc, int w, DWORD F) {
    if (F & SHOW_NAME) FitText(hdc, szName, w);
    if (F & SHOW_FOLDER) FitText(hdc, szFolder, w);
    if (F & SHOW_SIZE) FitText(hdc, szSize, w);
    if (F & SHOW_DATE) FitText(hdc, szDate, w);
    if (F & SHOW_DIMS) FitText(hdc, szDims, w);
    if (F & SHOW_RES) FitText(hdc, szRes, w);
  }
};

// Builds a text of fields joined by a separator, cut at the end of its buffer.
class FieldJoiner {
 public:
  FieldJoiner(char* dest, std::size_t cb, std::string_view sep) : dest_(dest), cb_(cb), sep_(sep) {
    mosaro::CopyText(dest_, cb_, {});
  }
  // A shown field takes its place even when its text is empty.
  void Add(bool shown, std::string_view text) {
    if (!shown) return;
    if (!first_) mosaro::AppendText(dest_, cb_, &len_, sep_);
    mosaro::AppendText(dest_, cb_, &len_, text);
    first_ = false;
  }

 private:
  char* dest_;
  std::size_t cb_;
  std::string_view sep_;
  std::size_t len_ = 0;
  bool first_ = true;
};

}  // namespace

void CMosaroCtrl::ClearItemTexts() {
  for (char* text : {m_szItemText, m_szName, m_szFolder, m_szSize, m_szDate, m_szDims, m_szRes,
                     m_szAnnotation, m_szKeywords, m_szKeyLines}) {
    text[0] = '\0';
  }
}

void CMosaroCtrl::FormatFolderText(const FileEntry* pfe) {
  char szMapped[kMappedFolderRoom];
  mosaro::CopyText(szMapped, PathFolder(EntryPath(pfe)));
  if (m_pHost != nullptr) {
    m_pHost->MapDisplayPath(szMapped, szMapped);
    szMapped[sizeof szMapped - 1] = '\0';  // a host that wrote no NUL still ends here
  }
  mosaro::CopyText(m_szFolder, mosaro::BoundedText(szMapped, sizeof szMapped));
}

// Steps 2 to 10 of the item text: every column text from the records.
void CMosaroCtrl::FormatFieldTexts(const FileEntry* pfe, const ImageInfo* pii) {
  const DWORD F = m_dwShowFlags;
  const ImageValues values = GetImageValues(pfe, pii);
  if (F & SHOW_SIZE) FormatSizeText(m_szSize, sizeof m_szSize, GetItemSize(pfe), F);
  if (F & SHOW_DATE) FormatDateTime(m_szDate, sizeof m_szDate, GetItemTime(pfe, pii), FDT_DATETIME);
  if (F & SHOW_DIMS) FormatDimsText(m_szDims, sizeof m_szDims, values);
  if (F & SHOW_RES) FormatResText(m_szRes, sizeof m_szRes, values, (F & SHOW_THUMBS) != 0);
  if (F & SHOW_ANNOTATION) mosaro::CopyText(m_szAnnotation, InfoAnnotation(pii));
  if (F & SHOW_FOLDER) FormatFolderText(pfe);

  if ((F & SHOW_KEYWORDS) && pii != nullptr) mosaro::CopyText(m_szKeywords, InfoKeywords(pii));
  mosaro::CopyText(m_szKeyLines, m_szKeywords);
  ReplaceText(m_szKeyLines, ";", "\n\r");

  if (F & SHOW_NAME) {
    const bool bDisplayName = (F & SHOW_DISPNAME) && pfe != nullptr && (pfe->dwFlags & FE_DISPLAYNAME);
    mosaro::CopyText(m_szName, bDisplayName ? EntryDisplayName(pfe) : PathFileName(EntryPath(pfe)));
  }
}

void CMosaroCtrl::FormatItemText(CDC* pDC, ListItem* pItem) {
  const DWORD F = m_dwShowFlags;
  const bool bThumbs = (F & SHOW_THUMBS) != 0;
  ClearItemTexts();
  mosaro::CopyText(m_szSep, bThumbs ? "\n" : ", ");
  FormatFieldTexts(pItem ? pItem->m_pEntry : nullptr, pItem ? pItem->m_pInfoRef : nullptr);

  ItemLines lines;
  mosaro::CopyText(lines.szName, m_szName);
  mosaro::CopyText(lines.szFolder, m_szFolder);
  mosaro::CopyText(lines.szSize, m_szSize);
  mosaro::CopyText(lines.szDate, m_szDate);
  mosaro::CopyText(lines.szDims, m_szDims);
  mosaro::CopyText(lines.szRes, m_szRes);
  if (bThumbs && pDC != nullptr) lines.Fit(pDC->m_hAttribDC, m_iCellW - 6, F);

  const bool bNotes = m_lDispMode != 4;
  FieldJoiner join(m_szItemText, sizeof m_szItemText, m_szSep);
  join.Add(F & SHOW_NAME, lines.szName);
  join.Add(F & SHOW_FOLDER, lines.szFolder);
  join.Add(F & SHOW_SIZE, lines.szSize);
  join.Add(F & SHOW_DATE, lines.szDate);
  join.Add(F & SHOW_DIMS, lines.szDims);
  join.Add(F & SHOW_RES, lines.szRes);
  join.Add(bNotes && (F & SHOW_ANNOTATION), m_szAnnotation);
  join.Add(bNotes && (F & SHOW_KEYWORDS), m_szKeyLines);
}
