// The module's shared drawing objects. Each is made on first use inside its holder's constructor,
// so the drawing layer's own tables exist before the holder and outlive it.
#include "view/module_drawing.h"

#include "control/resources.h"
#include "platform/com/resource_images.h"
#include "platform/window/api.h"

namespace {

struct BlitDC {
  explicit BlitDC(HDC hdcFirst) : dc(CreateCompatibleDC(hdcFirst)) {}
  ~BlitDC() { DeleteDC(dc); }
  HDC dc;
};

struct StatusImages {
  StatusImages() {
    HBITMAP strip = LoadBitmap(ControlResourceModule(), MAKEINTRESOURCE(IDB_STATUSICONS));
    if (!strip) return;
    list = ImageList_Create(STATUS_ICON_SIZE, STATUS_ICON_SIZE, ILC_COLOR4, STATUS_ICON_COUNT, 0);
    ImageList_Add(list, strip, HBITMAP());
    DeleteObject(strip);
  }
  ~StatusImages() {
    if (list) ImageList_Destroy(list);
  }
  HIMAGELIST list{};
};

}  // namespace

HDC ModuleBlitDC(HDC hdcFirst) {
  static const BlitDC s_dcBlit(hdcFirst);
  return s_dcBlit.dc;
}

void MakeModuleDrawingObjects() {
  const HDC screen = GetDC(HWND());
  ModuleBlitDC(screen);
  ReleaseDC(HWND(), screen);
  ModuleStatusImages();
}

HIMAGELIST ModuleStatusImages() {
  static const StatusImages s_imlStatus;
  return s_imlStatus.list;
}
