// Registration of the standard control classes. The platform library registers them when it is
// loaded (standard_classes.cpp), so CreateWindowEx("EDIT", ...) works in every program.
#pragma once

namespace platform::controls {
void RegisterButtonClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterScrollBarClass();
void RegisterUpDownClass();
void RegisterMenuClass();
void RegisterMessageBoxClass();
void RegisterPropertySheetClasses();
void RegisterDialogClasses();
// Registers every standard class (idempotent).
void RegisterStandardClasses();
}  // namespace platform::controls
