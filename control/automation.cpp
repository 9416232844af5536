// The control's dispatch map: the 26 methods of IMosaro in id order. Every entry is numbered by its
// place (ids 1 to 26, as control/dispids.h gives them to hosts), and names are resolved through the
// same table. The control answers IMosaro only; the dual IMosaro2 of the type library has no
// implementation behind it.
#include "control/mosaro_ctrl.h"

BEGIN_DISPATCH_MAP(CMosaroCtrl, COleControl)
  DISP_FUNCTION(CMosaroCtrl, "GetCount", GetCount, VT_I4, VTS_NONE)
  DISP_FUNCTION(CMosaroCtrl, "GetSelCount", GetSelCount, VT_I4, VTS_NONE)
  DISP_FUNCTION(CMosaroCtrl, "GetSel", GetSel, VT_I4, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "GetSelItems", GetSelItems, VT_I4, VTS_PI4 VTS_PI4)
  DISP_FUNCTION(CMosaroCtrl, "FindItem", FindItem, VT_I4, VTS_I4 VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "SelItemRange", SelItemRange, VT_EMPTY, VTS_BOOL VTS_I4 VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "InsertThumbnail", InsertThumbnail, VT_BOOL, VTS_I4 VTS_PI4)
  DISP_FUNCTION(CMosaroCtrl, "DeleteAllItems", DeleteAllItems, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(CMosaroCtrl, "GetWindow", GetWindow, VT_EMPTY, VTS_PI4)
  DISP_FUNCTION(CMosaroCtrl, "CustomSizeThumbnails", CustomSizeThumbnails, VT_EMPTY, VTS_PI4 VTS_PI4)
  DISP_FUNCTION(CMosaroCtrl, "SetControlFont", SetControlFont, VT_EMPTY, VTS_PI4)
  DISP_FUNCTION(CMosaroCtrl, "UpdateItem", UpdateItem, VT_EMPTY, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "SetSel", SetSel, VT_I4, VTS_BOOL VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "DeleteItem", DeleteItem, VT_BOOL, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "SetFirstVisible", SetFirstVisible, VT_I4, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "GetFirstVisible", GetFirstVisible, VT_I4, VTS_NONE)
  DISP_FUNCTION(CMosaroCtrl, "GetListIndex", GetListIndex, VT_I4, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "GetListSeq", GetListSeq, VT_I4, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "SetThumbnailCache", SetThumbnailCache, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_PI4)
  DISP_FUNCTION(CMosaroCtrl, "SetControlColor", SetControlColor, VT_EMPTY, VTS_I4 VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "SetDispMode", SetDispMode, VT_EMPTY, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "SetArrangeMode", SetArrangeMode, VT_EMPTY, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "SetShowFlags", SetShowFlags, VT_EMPTY, VTS_I4)
  DISP_FUNCTION(CMosaroCtrl, "RenameSelectedFile", RenameSelectedFile, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(CMosaroCtrl, "SetContentsTitle", SetContentsTitle, VT_EMPTY, VTS_PI4)
  DISP_FUNCTION(CMosaroCtrl, "SetRedraw", SetRedraw, VT_EMPTY, VTS_BOOL)
END_DISPATCH_MAP()
