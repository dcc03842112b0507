// The GL header of the web build. The desktop loads OpenGL through epoxy; in the browser the
// context is WebGL2, whose calls are OpenGL ES 3.0's and need no loader. The renderer asks epoxy
// which kind of context it has (to pick the shaders' #version line): here always ES 3.0.
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
