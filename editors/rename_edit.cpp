#include "editors/rename_edit.h"

CRenameEdit s_wndRename;
