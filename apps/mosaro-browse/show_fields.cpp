/*
 * A constant table pairs each menu label with the show flag it switches, and show_fields() returns
 * a view of it that stays valid for the whole run.
 */
#include "apps/mosaro-browse/show_fields.h"

#include <array>

#include "control/show_flags.h"

namespace browse {
namespace {

// Keep the layout entries together at the end: the menu puts a separator before each run of them.
constexpr std::array kFields{
    ShowField{"Name", SHOW_NAME},
    ShowField{"Size", SHOW_SIZE},
    ShowField{"Date", SHOW_DATE},
    ShowField{"Dimensions", SHOW_DIMS},
    ShowField{"Resolution", SHOW_RES},
    ShowField{"Folder", SHOW_FOLDER},
    ShowField{"Keywords", SHOW_KEYWORDS},
    ShowField{"Annotation", SHOW_ANNOTATION},
    ShowField{"Size in bytes", SHOW_BYTES},
    ShowField{"Thumbnails", SHOW_THUMBS, true},
    ShowField{"Fit thumbnails to cells", SHOW_FITTHUMBS, true},
    ShowField{"Frame cells", SHOW_CELLFRAME, true},
};

}  // namespace

std::span<const ShowField> show_fields() { return kFields; }

}  // namespace browse
