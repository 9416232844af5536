// Folders of generated pictures for the end-to-end tests: each picture one solid colour of its own,
// so a screenshot tells which picture is drawn where.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.h"

namespace e2e {

struct Picture {
  std::string name;  // file name; names sort in the pictures' order
  COLORREF colour;
};

// The colour of picture i of n: saturated hues spread round the wheel, none grey, none near the
// selection and text colours of the system, all distinct.
COLORREF PictureColour(int i, int n);

// Writes n PNG pictures of w x h pixels named "pic-000.png", ... into `folder` (created when missing).
std::vector<Picture> MakePictureFolder(const std::string& folder, int n, int w = 96, int h = 72);

}  // namespace e2e
