// The whole application framework in one include: every framework header present.
#pragma once

#include "platform/framework/afx_types.h"
#include "platform/framework/cmdtarget.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/message_map.h"
#include "platform/framework/afx_controls.h"
#include "platform/framework/afx_dialog.h"
#if __has_include("platform/framework/afx_gdi.h")
#include "platform/framework/afx_gdi.h"
#endif
#if __has_include("platform/framework/afx_dragdrop.h")
#include "platform/framework/afx_dragdrop.h"
#endif
#if __has_include("platform/framework/afxdisp.h")
#include "platform/framework/afxdisp.h"
#endif
#if __has_include("platform/framework/afxctl.h")
#include "platform/framework/afxctl.h"
#endif
#if __has_include("platform/framework/afxole.h")
#include "platform/framework/afxole.h"
#endif
#if __has_include("platform/framework/afx_property_sheet.h")
#include "platform/framework/afx_property_sheet.h"
#endif
