#pragma once
// fontconfig's configuration and its list of the installed fonts, loaded once
// for the process; every font lookup of the layer goes through them. They are
// loaded at the first lookup (the first text drawn or measured), so that a
// host that draws none never pays for them. A host's work may meet a memory
// ceiling there: fontconfig's configuration parser can crash where memory
// runs out, and a scan of the fonts cut short finds none, so where the kernel
// may refuse address space the load runs only with room for it, and answers
// OutOfMemory without it.
//
// The fonts' caches are read, never written (installed_fonts.cpp says why); the
// metafile renderer makes this configuration the current one before librsvg and
// pango start fontconfig, so that it writes none either.
#include <fontconfig/fontconfig.h>

#include "platform/gdiplus/status.h"

namespace gdiplus {

// Loads the configuration and the fonts where they are not yet: Ok once they
// are, then for the life of the process, with `config` set (when given);
// OutOfMemory, tried again at the next call, when there was no room to load
// them, fontconfig could not load them, or found no font while the kernel may
// refuse this process memory (a scan cut short then looks like a machine
// without fonts). A machine without fonts has its empty list loaded.
Status LoadInstalledFonts(FcConfig** config = nullptr);

}  // namespace gdiplus
