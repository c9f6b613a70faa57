#pragma once
// The OpenGL backend's shader programs: the quad program that every draw goes through (blend-mode colour
// output, mask test, rule blend) and the filter program. Internal to the OpenGL backend.

#include <GL/glcorearb.h>

#include <string>

namespace platform::graphics {

// Colour the quad program writes, chosen with the blend function for each blend mode.
enum QuadOutput { OUTPUT_NORMAL = 0, OUTPUT_INVERT = 1, OUTPUT_MULTIPLY = 2, OUTPUT_COPY = 3, OUTPUT_SHARED = 4 };

struct QuadProgram {
  GLuint id = 0;
  GLint targetSize = -1, output = -1, useMask = -1, ruleOn = -1, border = -1, range = -1;
};

enum FilterShaderKind { FILTER_HSB = 0, FILTER_GAUSS = 1, FILTER_INVERT = 2, FILTER_LEVELS = 3 };

struct FilterProgram {
  GLuint id = 0;
  GLint targetSize = -1, kind = -1, origin = -1, size = -1, params = -1, direction = -1, sigma = -1, radius = -1;
};

// Vertex attribute locations shared by both programs (the layout of Vertex).
enum { ATTRIB_POS = 0, ATTRIB_UV = 1, ATTRIB_COLOR = 2, ATTRIB_FLAGS = 3, ATTRIB_RULE_UV = 4 };

bool BuildQuadProgram(QuadProgram* out, std::string* error);
bool BuildFilterProgram(FilterProgram* out, std::string* error);

}  // namespace platform::graphics
