// Automation call sequences: the input chooses dispatch ids (the control's 1 to 26 and ids it does
// not have), argument counts, types and values (32-bit extremes, references to buffers of chosen
// sizes, null references, values of the wrong type, named arguments) and the call flags, and the
// control, activated in place with entries in its host, gets each call through IDispatch::Invoke,
// with messages, paints and timers running between calls.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <list>
#include <string>
#include <vector>

#include "control/dispids.h"
#include "fuzz/control_rig.h"
#include "fuzz/fuzz_input.h"
#include "platform/gdi/api.h"
#include "tests/support/recording_host.h"

namespace {

using mosaro::fuzz::FuzzInput;

// Calls per input: enough for a sequence to build state and break it, short enough to stay cheap.
constexpr int kMaxCalls = 24;

enum class Arg { I4, Bool, RefI4 };

// The parameters of each method, by dispatch id (index 0 unused).
const std::array<std::vector<Arg>, 27> kParams = {{
    {},                                         // 0
    {}, {}, {Arg::I4}, {Arg::RefI4, Arg::RefI4}, {Arg::I4, Arg::I4},  // 1-5
    {Arg::Bool, Arg::I4, Arg::I4}, {Arg::I4, Arg::RefI4}, {}, {Arg::RefI4},  // 6-9
    {Arg::RefI4, Arg::RefI4}, {Arg::RefI4}, {Arg::I4}, {Arg::Bool, Arg::I4}, {Arg::I4},  // 10-14
    {Arg::I4}, {}, {Arg::I4}, {Arg::I4}, {Arg::I4, Arg::I4, Arg::I4, Arg::RefI4},  // 15-19
    {Arg::I4, Arg::I4}, {Arg::I4}, {Arg::I4}, {Arg::I4}, {}, {Arg::RefI4}, {Arg::Bool},  // 20-26
}};

// Everything one call's arguments point at; it lives until the run ends, as a caller's buffers
// may be kept by the control (entry records) or read on a later paint.
struct Storage {
  std::list<std::vector<LONG>> words;
  std::list<std::string> texts;
  std::list<FileEntry> entries;
  std::list<SHORT> shorts;
  std::vector<BSTR> strings;
  ~Storage() {
    for (BSTR s : strings) SysFreeString(s);
  }
  LONG* Words(std::size_t n, LONG fill) { return words.emplace_back(std::max<std::size_t>(n, 1), fill).data(); }
};

// Real drawing objects the input can hand over by handle, and the handle of one already deleted.
struct Handles {
  HDC cacheDC = CreateCompatibleDC(HDC());
  HBITMAP cacheBitmap = CreateCompatibleBitmap(cacheDC, 64 * 4, 48);
  HGDIOBJ oldBitmap = SelectObject(cacheDC, cacheBitmap);
  HFONT font = CreateFont(-12, 0, 0, 0, 700, 1, 0, 0, 1, 0, 0, 0, 0, "Sans");
  HFONT staleFont = [] {
    HFONT f = CreateFont(-9, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Serif");
    DeleteObject(f);
    return f;
  }();
  ~Handles() {
    SelectObject(cacheDC, oldBitmap);
    DeleteObject(cacheBitmap);
    DeleteDC(cacheDC);
    DeleteObject(font);
  }
  LONG Pick(FuzzInput& in) {
    switch (in.Byte() % 6) {
      case 0: return static_cast<LONG>(cacheDC.v);
      case 1: return static_cast<LONG>(cacheBitmap.v);
      case 2: return static_cast<LONG>(font.v);
      case 3: return static_cast<LONG>(staleFont.v);
      default: return in.Int32();
    }
  }
};

struct Session {
  FuzzInput& in;
  mosaro::test::RecordingHost& host;
  Storage store;
  Handles& handles;
  LONG lastCount = 0;  // GetSelItems: the count its item buffer must hold

  // The reference argument a method expects at this place, filled as its caller would.
  LONG* Reference(DISPID id, std::size_t place) {
    if (in.Byte() % 16 == 0) return nullptr;  // a hostile caller's null reference
    switch (id) {
      case mosaro_dispid::GetSelItems: {
        // The count reference, then the item buffer of at least that many words.
        if (place == 0) {
          lastCount = static_cast<LONG>(in.InRange(-3, 40));
          return store.Words(1, lastCount);
        }
        return store.Words(static_cast<std::size_t>(std::max<LONG>(lastCount, 0)) + in.InRange(0, 4), -7);
      }
      case mosaro_dispid::InsertThumbnail: {
        if (host.EntryCount() > 0 && in.Byte() % 4 != 0) {
          const LONG id = host.IdOf(static_cast<std::size_t>(in.InRange(0, host.EntryCount() - 1)));
          return host.EntryArg(id);
        }
        FileEntry& e = store.entries.emplace_back();
        in.Fill(&e, sizeof e);  // a record of the caller's own, texts perhaps without a terminator
        return reinterpret_cast<LONG*>(&e);
      }
      case mosaro_dispid::SetControlFont:
      case mosaro_dispid::SetThumbnailCache:
        return store.Words(1, handles.Pick(in));
      case mosaro_dispid::SetContentsTitle: {
        std::string& t = store.texts.emplace_back();
        if (in.Bool()) {
          t = in.Line(300);  // terminated below by the string itself
        } else {
          t.assign(static_cast<std::size_t>(in.InRange(259, 400)), static_cast<char>('A' + in.Byte() % 26));
          t.back() = static_cast<char>(in.Byte() | 1);  // no terminator inside the title's room
        }
        return reinterpret_cast<LONG*>(t.data());
      }
      default:
        return store.Words(static_cast<std::size_t>(in.InRange(1, 4)), in.Int32());
    }
  }

  // A value of the wrong type for whatever place it lands in.
  VARIANT WrongType() {
    VARIANT v;
    switch (in.Byte() % 10) {
      case 0: v.vt = VT_EMPTY; break;
      case 1: v.vt = VT_NULL; break;
      case 2: v.vt = VT_I2; v.iVal = in.Value<SHORT>(); break;
      case 3: {
        static constexpr double kDoubles[] = {0.5, -0.5, 2147483647.5, -2147483649.0, 1e300, -1e300, 4e9};
        v.vt = VT_R8;
        const std::uint8_t k = in.Byte();
        v.dblVal = k < 7 ? kDoubles[k] : k == 7 ? std::numeric_limits<double>::quiet_NaN()
                                     : k == 8 ? std::numeric_limits<double>::infinity()
                                              : static_cast<double>(in.Int32()) / 3.0;
        break;
      }
      case 4: {
        v.vt = VT_BSTR;
        const std::string text = in.Line(24);
        v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        store.strings.push_back(v.bstrVal);
        break;
      }
      case 5: v.vt = VT_UI4; v.ulVal = in.Value<ULONG>(); break;
      case 6: v.vt = VT_BYREF | VT_I2; v.piVal = &store.shorts.emplace_back(in.Value<SHORT>()); break;
      case 7: v.vt = VT_DISPATCH; v.pdispVal = nullptr; break;
      case 8: v.vt = VT_BYREF | VT_I4; v.plVal = nullptr; break;
      default: v.vt = static_cast<VARTYPE>(in.Value<std::uint16_t>()); v.reserved_ = 0; break;
    }
    return v;
  }

  VARIANT Argument(DISPID id, std::size_t place, Arg kind) {
    if (in.Byte() % 8 == 0) return WrongType();
    VARIANT v;
    switch (kind) {
      case Arg::I4: v.vt = VT_I4; v.lVal = in.Int32(); break;
      case Arg::Bool: v.vt = VT_BOOL; v.boolVal = in.Bool() ? VARIANT_TRUE : in.Value<VARIANT_BOOL>(); break;
      case Arg::RefI4: v.vt = VT_BYREF | VT_I4; v.plVal = Reference(id, place); break;
    }
    return v;
  }

  DISPID ChooseId() {
    const std::uint8_t k = in.Byte();
    if (k < 232) return 1 + k % 26;
    static constexpr DISPID kOthers[] = {0, -1, -3, 27, 28, 100, -4, INT32_MIN, INT32_MAX};
    return kOthers[k % std::size(kOthers)];
  }

  void Call(IDispatch* disp) {
    const DISPID id = ChooseId();
    const std::vector<Arg>& params = id >= 1 && id <= 26 ? kParams[static_cast<std::size_t>(id)] : kParams[0];
    std::size_t count = params.size();
    if (in.Byte() % 10 == 0) count = static_cast<std::size_t>(in.InRange(0, 5));  // wrong argument count
    std::vector<VARIANT> args(count);
    // Arguments travel in reverse order: rgvarg[count - 1] is the first parameter.
    for (std::size_t place = 0; place < count; ++place)
      args[count - 1 - place] = place < params.size() ? Argument(id, place, params[place]) : WrongType();
    DISPPARAMS dp;
    dp.rgvarg = args.empty() ? nullptr : args.data();
    dp.cArgs = static_cast<UINT>(count);
    DISPID named = DISPID_PROPERTYPUT;
    if (in.Byte() % 16 == 0) {
      dp.rgdispidNamedArgs = &named;
      dp.cNamedArgs = static_cast<UINT>(in.InRange(0, static_cast<std::int64_t>(count)));
    }
    static constexpr WORD kFlags[] = {DISPATCH_METHOD, DISPATCH_METHOD, DISPATCH_METHOD, DISPATCH_METHOD,
                                      DISPATCH_METHOD | DISPATCH_PROPERTYGET, DISPATCH_PROPERTYGET,
                                      DISPATCH_PROPERTYPUT, 0};
    const WORD flags = kFlags[in.Byte() % std::size(kFlags)];
    platform::Variant result;
    UINT argErr = 0;
    EXCEPINFO excep;
    const std::uint8_t outs = in.Byte();
    disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, outs & 1 ? nullptr : result.ptr(),
                 outs & 2 ? &excep : nullptr, outs & 4 ? nullptr : &argErr);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The drawing objects live as long as the control: a handle it was given stays what it was.
  static Handles handles;
  FuzzInput in({data, size});
  mosaro::test::RecordingHost host;
  host.SetRecording(false);
  host.SetBaseCellSize(64, 48);
  host.SetCompare(mosaro::test::SortKey::Name, in.Bool());
  const int entries = static_cast<int>(in.InRange(0, 12));
  for (int i = 0; i < entries; ++i) {
    char path[40];
    std::snprintf(path, sizeof path, "/pictures/img%02d.jpg", (i * 7) % 13);
    host.AddEntry({.path = path,
                   .size = in.Int32(),
                   .date = in.Value<DWORD>(),
                   .width = 640,
                   .height = 480,
                   .flags = FE_RENAMABLE | (in.Bool() ? FE_HASINFO : 0u),
                   .annotation = "a note",
                   .keywords = "sea;sky",
                   .slot = in.Bool() ? static_cast<LONG>(in.InRange(-1, 5)) : -1});
  }
  Session session{in, host, {}, handles, 0};
  host.SetThumbnailCache(64, 48, 4, handles.cacheDC);
  mosaro::fuzz::RigInput rig(&host, 200, 160);
  if (!rig->Active()) return 0;
  for (int calls = 0; calls < kMaxCalls && !in.Empty(); ++calls) {
    session.Call(rig->Dispatch());
    rig->Pump();
    if (in.Byte() % 4 == 0) rig->Advance(static_cast<std::uint32_t>(in.InRange(0, 1200)));
  }
  rig->Advance(1000);
  rig->Paint();
  return 0;
}
