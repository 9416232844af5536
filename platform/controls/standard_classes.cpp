#include "platform/controls/standard_classes.h"

namespace platform::controls {

void RegisterStandardClasses() {
  RegisterButtonClass();
  RegisterEditClass();
  RegisterListBoxClass();
  RegisterScrollBarClass();
  RegisterUpDownClass();
  RegisterMenuClass();
  RegisterMessageBoxClass();
  RegisterPropertySheetClasses();
}

namespace {
// Registered when the platform library is loaded, before any program code runs.
[[maybe_unused]] const bool registered = (RegisterStandardClasses(), true);
}  // namespace

}  // namespace platform::controls
