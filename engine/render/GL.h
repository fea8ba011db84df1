#pragma once
// The one place that picks the GL headers: desktop GL 3.3 core through
// glvnd's libOpenGL, OpenGL ES 3.0 on Android and in the browser (WebGL2).
// The renderer uses only the common subset of the two, so a port swaps the
// context, not code.
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
