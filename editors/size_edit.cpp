#include "editors/size_edit.h"

CSizeEdit s_wndSizeEdit;
