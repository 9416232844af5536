// Component services: GUIDs and HRESULTs, IUnknown and class factories, automation, type libraries,
// the registry store, modules and their resources, the runtime, in-place activation interfaces.
#pragma once

#include "platform/com/automation.h"
#include "platform/com/base.h"
#include "platform/com/dispatch_table.h"
#include "platform/com/guid.h"
#include "platform/com/module.h"
#include "platform/com/ole.h"
#include "platform/com/registry.h"
#include "platform/com/resource_formats.h"
#include "platform/com/resource_images.h"
#include "platform/com/runtime.h"
#include "platform/com/typelib.h"
#include "platform/com/unknown.h"
