/*
 * Keeps one process-wide provider pointer without owning it; a later registration replaces the
 * earlier one.
 */
#include "platform/core/surface_provider.h"

namespace platform {
namespace {
SurfaceProvider* g_provider = nullptr;
}
void SetSurfaceProvider(SurfaceProvider* provider) { g_provider = provider; }
SurfaceProvider* GetSurfaceProvider() { return g_provider; }
}  // namespace platform
