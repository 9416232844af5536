// The ids of the control's automation methods as its dispatch map numbers them (by place, from 1).
// Hosts that call by id use these; the control's tests check that the map answers each name with it.
#pragma once

#include "platform/com/automation.h"

namespace mosaro_dispid {
inline constexpr DISPID GetCount = 1;
inline constexpr DISPID GetSelCount = 2;
inline constexpr DISPID GetSel = 3;
inline constexpr DISPID GetSelItems = 4;
inline constexpr DISPID FindItem = 5;
inline constexpr DISPID SelItemRange = 6;
inline constexpr DISPID InsertThumbnail = 7;
inline constexpr DISPID DeleteAllItems = 8;
inline constexpr DISPID GetWindow = 9;
inline constexpr DISPID CustomSizeThumbnails = 10;
inline constexpr DISPID SetControlFont = 11;
inline constexpr DISPID UpdateItem = 12;
inline constexpr DISPID SetSel = 13;
inline constexpr DISPID DeleteItem = 14;
inline constexpr DISPID SetFirstVisible = 15;
inline constexpr DISPID GetFirstVisible = 16;
inline constexpr DISPID GetListIndex = 17;
inline constexpr DISPID GetListSeq = 18;
inline constexpr DISPID SetThumbnailCache = 19;
inline constexpr DISPID SetControlColor = 20;
inline constexpr DISPID SetDispMode = 21;
inline constexpr DISPID SetArrangeMode = 22;
inline constexpr DISPID SetShowFlags = 23;
inline constexpr DISPID RenameSelectedFile = 24;
inline constexpr DISPID SetContentsTitle = 25;
inline constexpr DISPID SetRedraw = 26;
}  // namespace mosaro_dispid
