/*
 * Holds the GLSL sources and builds the quad and filter programs from them. Both link the same
 * vertex shader, so both take the layout of Vertex and positions in target pixels. Link compiles
 * and joins the shaders; the Build functions then look up the uniforms, whose values are set
 * before drawing, and fix the texture units. They need a current GL context and bind their program
 * directly, outside the state tracker.
 */
#include "platform/graphics/gl/shaders.h"

#include <vector>

#include "platform/gl/gl_api.h"

namespace platform::graphics {
namespace {

using namespace platform::gl;

// Pixel coordinates (y down) to clip space; pixel row y lands in framebuffer row y.
constexpr const char* VERTEX = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aFlags;
layout(location = 4) in vec2 aRuleUv;
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColor;
out float vOpaque;
out vec3 vEdgeColor;
out vec2 vRuleUv;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOpaque = aFlags.x;
  vEdgeColor = aFlags.yzw;
  vRuleUv = aRuleUv;
  gl_Position = vec4(aPos / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pixels outside the mask texture are kept. vOpaque selects one of three cases: low uses the
// texture's alpha, high forces it to 1, and the middle means a glyph, whose vRuleUv locates its
// edge image. Body 0.5 over edge 0.5 gives alpha 0.75. The rule threshold runs from -uRange to 255
// as uBorder goes from 0 to 255, so 0 shows every pixel and 255 hides every pixel. Output 2 fades
// to white as alpha falls, since white changes nothing in a multiplication; output 3 ignores the
// vertex alpha.
constexpr const char* QUAD_FRAGMENT = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vOpaque;
in vec3 vEdgeColor;
in vec2 vRuleUv;
uniform sampler2D uImage;
uniform sampler2D uMask;
uniform sampler2D uRule;
uniform int uOutput;
uniform int uUseMask;
uniform int uRuleOn;
uniform float uBorder;
uniform float uRange;
out vec4 fragColor;
void main() {
  if (uUseMask == 1) {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(uMask, 0);
    if (p.x < size.x && p.y < size.y && texelFetch(uMask, p, 0).r > 0.5) discard;
  }
  vec4 t = texture(uImage, vUv);
  vec3 s;
  bool glyph = vOpaque > 0.25 && vOpaque < 0.75;
  if (glyph) {
    // A two-tone glyph: its body over its edge, as if the edge were drawn first.
    float body = t.a, edge = texture(uImage, vRuleUv).a;
    t.a = body + edge * (1.0 - body);
    s = t.a > 0.0 ? (vColor.rgb * body + vEdgeColor * edge * (1.0 - body)) / t.a : vColor.rgb;
  } else {
    if (vOpaque > 0.5) t.a = 1.0;
    s = t.rgb * vColor.rgb;
  }
  float a = uOutput == 3 ? t.a : t.a * vColor.a;
  if (uRuleOn == 1) {
    float r = texture(uRule, vRuleUv).r * 255.0;
    float edge = uBorder * (255.0 + uRange) / 255.0 - uRange;
    a *= clamp((r - edge) / uRange, 0.0, 1.0);
  }
  if (uOutput == 1) s = vec3(1.0) - s;
  if (uOutput == 2) s = s * a + vec3(1.0 - a);
  if (uOutput == 4) {
    // Premultiplied: an additive vertex adds its colour and leaves the target's alpha.
    fragColor = vec4(s * a, !glyph && vEdgeColor.x > 0.5 ? 0.0 : a);
    return;
  }
  fragColor = vec4(s, a);
}
)";

// Filters read the source rectangle with texelFetch (no sampling), one output pixel per source pixel.
constexpr const char* FILTER_FRAGMENT = R"(#version 330 core
uniform sampler2D uImage;
uniform int uKind;
uniform ivec2 uOrigin;
uniform ivec2 uSize;
uniform vec4 uParams;
uniform ivec2 uDirection;
uniform float uSigma;
uniform int uRadius;
out vec4 fragColor;

vec4 At(ivec2 p) { return texelFetch(uImage, uOrigin + clamp(p, ivec2(0), uSize - 1), 0); }

vec3 ToHsv(vec3 c) {
  float mx = max(c.r, max(c.g, c.b)), mn = min(c.r, min(c.g, c.b)), d = mx - mn;
  float h = 0.0;
  if (d > 0.0) {
    if (mx == c.r) h = mod((c.g - c.b) / d, 6.0);
    else if (mx == c.g) h = (c.b - c.r) / d + 2.0;
    else h = (c.r - c.g) / d + 4.0;
  }
  return vec3(h * 60.0, mx > 0.0 ? d / mx : 0.0, mx);
}

vec3 FromHsv(vec3 hsv) {
  float h = mod(hsv.x, 360.0) / 60.0, c = hsv.z * hsv.y, x = c * (1.0 - abs(mod(h, 2.0) - 1.0));
  vec3 rgb = h < 1.0 ? vec3(c, x, 0) : h < 2.0 ? vec3(x, c, 0) : h < 3.0 ? vec3(0, c, x)
           : h < 4.0 ? vec3(0, x, c) : h < 5.0 ? vec3(x, 0, c) : vec3(c, 0, x);
  return rgb + vec3(hsv.z - c);
}

// uParams: hue mode (1 absolute), hue, saturation, brightness.
vec4 Hsb(vec4 c) {
  vec3 hsv = ToHsv(c.rgb);
  hsv.x = uParams.x > 0.5 ? uParams.y : hsv.x + uParams.y;
  hsv.y = clamp(hsv.y * (1.0 + uParams.z / 255.0), 0.0, 1.0);
  vec3 rgb = FromHsv(hsv);
  float b = uParams.w / 255.0;
  rgb = b < 0.0 ? rgb * (1.0 + b) : rgb + (vec3(1.0) - rgb) * b;
  return vec4(rgb, c.a);
}

vec4 Gauss(ivec2 p) {
  if (uSigma < 0.01) return At(p);
  vec3 rgb = vec3(0.0);
  float alpha = 0.0, total = 0.0;
  for (int i = -uRadius; i <= uRadius; ++i) {
    float w = exp(-float(i * i) / (2.0 * uSigma * uSigma));
    vec4 c = At(p + uDirection * i);
    rgb += c.rgb * c.a * w;
    alpha += c.a * w;
    total += w;
  }
  return vec4(alpha > 0.0 ? rgb / alpha : vec3(0.0), alpha / total);
}

// uParams: input minimum, input maximum, output minimum, output maximum; uSigma: gamma (100 = linear).
vec4 Levels(vec4 c) {
  vec3 v = clamp((c.rgb * 255.0 - uParams.x) / max(uParams.y - uParams.x, 1.0), 0.0, 1.0);
  v = pow(v, vec3(100.0 / uSigma));
  return vec4((uParams.z + (uParams.w - uParams.z) * v) / 255.0, c.a);
}

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 c = At(p);
  if (uKind == 0) fragColor = Hsb(c);
  else if (uKind == 1) fragColor = Gauss(p);
  else if (uKind == 2) fragColor = vec4(vec3(1.0) - c.rgb, c.a);
  else fragColor = Levels(c);
}
)";

// Returns the shader's name, or 0 with the driver's log in the error string, which is left alone
// on success. A shader that fails is deleted here.
GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  // Zero-filled, so the text is terminated even if the driver writes nothing; a longer log is cut
  // off.
  std::vector<char> log(4096);
  glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
  *error = log.data();
  glDeleteShader(shader);
  return 0;
}

// The fragment shader is compiled only if the vertex shader was, so the error string describes the
// first failure. Nothing binds attributes by name: the locations come from the layout qualifiers
// in the vertex source, which must agree with the ATTRIB_ constants.
GLuint Link(const char* fragment, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX, error);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
  if (!fs) {
    // Only when the fragment shader failed is there a vertex shader left to release.
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it together with the program, so the names
  // need not be kept.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  std::vector<char> log(4096);
  glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
  *error = log.data();
  glDeleteProgram(program);
  return 0;
}

}  // namespace

// The result is gathered in a local and stored at the end, so the caller's struct is unchanged
// when linking fails.
bool BuildQuadProgram(QuadProgram* out, std::string* error) {
  QuadProgram p;
  p.id = Link(QUAD_FRAGMENT, error);
  if (!p.id) return false;
  // A uniform that the driver removed as unused has location -1, and glUniform calls ignore that
  // location.
  p.targetSize = glGetUniformLocation(p.id, "uTargetSize");
  p.output = glGetUniformLocation(p.id, "uOutput");
  p.useMask = glGetUniformLocation(p.id, "uUseMask");
  p.ruleOn = glGetUniformLocation(p.id, "uRuleOn");
  p.border = glGetUniformLocation(p.id, "uBorder");
  p.range = glGetUniformLocation(p.id, "uRange");
  // glUniform acts on the program in use, hence the bind before it. Sampler units are kept by the
  // program, so setting them once is enough; they must match the tracker's units: 0 image, 1 mask,
  // 2 rule image.
  glUseProgram(p.id);
  glUniform1i(glGetUniformLocation(p.id, "uImage"), 0);
  glUniform1i(glGetUniformLocation(p.id, "uMask"), 1);
  glUniform1i(glGetUniformLocation(p.id, "uRule"), 2);
  *out = p;
  return true;
}

// The shader compares uKind with 0, 1 and 2 and treats any other value as levels, so a new filter
// kind needs a branch in the shader as well as an enum value.
bool BuildFilterProgram(FilterProgram* out, std::string* error) {
  FilterProgram p;
  p.id = Link(FILTER_FRAGMENT, error);
  if (!p.id) return false;
  p.targetSize = glGetUniformLocation(p.id, "uTargetSize");
  p.kind = glGetUniformLocation(p.id, "uKind");
  p.origin = glGetUniformLocation(p.id, "uOrigin");
  p.size = glGetUniformLocation(p.id, "uSize");
  p.params = glGetUniformLocation(p.id, "uParams");
  p.direction = glGetUniformLocation(p.id, "uDirection");
  p.sigma = glGetUniformLocation(p.id, "uSigma");
  p.radius = glGetUniformLocation(p.id, "uRadius");
  glUseProgram(p.id);
  // The one sampler reads unit 0, where FilterPass binds the source texture.
  glUniform1i(glGetUniformLocation(p.id, "uImage"), 0);
  *out = p;
  return true;
}

}  // namespace platform::graphics
