// The fixed ids of the control's classes, interfaces and type library.
#pragma once

#include "platform/com/base.h"

// {6D6F7361-726F-4354-8F3A-5C1E0B7D2A41}: the control class (the coclass Mosaro).
inline constexpr CLSID CLSID_MosaroCtrl = {0x6D6F7361, 0x726F, 0x4354, {0x8F, 0x3A, 0x5C, 0x1E, 0x0B, 0x7D, 0x2A, 0x41}};
// {6D6F7361-726F-5050-8F3A-5C1E0B7D2A41}: the property page class.
inline constexpr CLSID CLSID_MosaroPropPage = {0x6D6F7361, 0x726F, 0x5050, {0x8F, 0x3A, 0x5C, 0x1E, 0x0B, 0x7D, 0x2A, 0x41}};
// {6D6F7361-726F-4C42-8F3A-5C1E0B7D2A41}: the type library MOSAROLib, version 1.0.
inline constexpr GUID LIBID_MOSAROLib = {0x6D6F7361, 0x726F, 0x4C42, {0x8F, 0x3A, 0x5C, 0x1E, 0x0B, 0x7D, 0x2A, 0x41}};
inline constexpr WORD MOSAROLIB_VER_MAJOR = 1;
inline constexpr WORD MOSAROLIB_VER_MINOR = 0;
// {6D6F7361-726F-4944-8F3A-5C1E0B7D2A41}: the dispatch interface IMosaro.
inline constexpr IID IID_DMosaro = {0x6D6F7361, 0x726F, 0x4944, {0x8F, 0x3A, 0x5C, 0x1E, 0x0B, 0x7D, 0x2A, 0x41}};
// {6D6F7361-726F-4932-8F3A-5C1E0B7D2A41}: the dual interface IMosaro2, described but not implemented.
inline constexpr IID IID_IMosaro2 = {0x6D6F7361, 0x726F, 0x4932, {0x8F, 0x3A, 0x5C, 0x1E, 0x0B, 0x7D, 0x2A, 0x41}};
// {6D6F7361-726F-4556-8F3A-5C1E0B7D2A41}: the event interface IMosaroEvents.
inline constexpr IID IID_DMosaroEvents = {0x6D6F7361, 0x726F, 0x4556, {0x8F, 0x3A, 0x5C, 0x1E, 0x0B, 0x7D, 0x2A, 0x41}};

// String resources of the module.
inline constexpr UINT IDS_MOSARO = 1;           // "Mosaro Control"
inline constexpr UINT IDS_MOSARO_PPG = 2;       // "Mosaro Property Page"
inline constexpr UINT IDS_MOSARO_PPG_CAPTION = 200;  // "General"
// The status bits the control answers and is registered with.
inline constexpr DWORD MOSARO_MISC_STATUS = 0x20191;
