#pragma once
// The drawing front end's state shared by its files: the active backend, the handle tables and the draw
// state. Internal to the graphics layer.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/graphics/internal/backend.h"
#include "platform/graphics/recording.h"

namespace platform::graphics {

struct TextureInfo {
  int width = 0, height = 0;
  bool alpha = true;
  bool screen = false;
  int refs = 0;  // images that view it
};

// The rectangle an image and the views of it take on an atlas page; width 0 off the atlas.
struct AtlasSlot {
  int x = 0, y = 0, width = 0, height = 0;
};

// An image is a rectangle of a texture; a root image covers its whole texture or its atlas slot.
struct ImageInfo {
  int texture = -1;
  int x = 0, y = 0, width = 0, height = 0;
  AtlasSlot slot;
};

// A rectangle of an atlas page with its border: a slot in use (with the images that view it) or free room.
struct AtlasRoom {
  int x = 0, y = 0, width = 0, height = 0;
  int refs = 0;
};

// A page of the image atlas (image_atlas.h), filled shelf by shelf; the room of deleted images is reused.
struct AtlasPage {
  int texture = -1;
  int shelfY = 0, shelfHeight = 0, cursorX = 0;
  std::vector<AtlasRoom> used;  // slots with their borders
  std::vector<AtlasRoom> free;  // room of deleted images below the shelf cursor
};

struct SoftImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

struct MaskImage {
  int width = 0, height = 0;
  std::vector<uint8_t> bits;  // 1 bright, 0 dark
};

struct GraphicsState {
  std::unique_ptr<Backend> backend;
  bool recording = false;
  bool keepCalls = true;                          // the recording backend records the calls
  std::unordered_map<int, TextureInfo> textures;  // by backend id
  std::unordered_map<int, ImageInfo> images;      // by handle
  std::unordered_map<int, SoftImage> softImages;
  std::unordered_map<int, MaskImage> maskImages;
  std::vector<AtlasPage> atlasPages;
  DrawState draw;
  int backBuffer = -1;  // backend texture of the logical screen
  int screenWidth = 0, screenHeight = 0;
  bool maskExists = false;
  std::vector<uint8_t> maskValues;
  std::vector<RecordedCall> calls;
};

// The state with a ready backend (the recording one, or OpenGL once the main window exists), or nullptr.
GraphicsState* Gfx();
// The state whatever the backend (for settings that need none).
GraphicsState& RawGfx();
// Drops every handle and the backend; the next Gfx() makes a new one.
void ResetGraphics(bool recording, int screenWidth, int screenHeight);
int NextHandle();
// Remakes the back buffer (and the mask screen) at a new logical size.
bool ResizeScreen(GraphicsState& g, int width, int height);

// Records a call in the recording backend (nothing otherwise).
void Record(const char* name, int image, std::initializer_list<double> args);

const ImageInfo* FindImage(const GraphicsState& g, int image);
const TextureInfo* TextureOf(const GraphicsState& g, const ImageInfo& image);
// The draw target's backend texture and size.
int TargetTexture(const GraphicsState& g);
void TargetSize(const GraphicsState& g, int* width, int* height);

// A new image handle over a new texture (rgba may be null). -1 on failure.
int MakeRootImage(GraphicsState& g, int width, int height, const uint8_t* rgba, bool alpha, bool screen);
// Drops one reference to a backend texture, deleting it with its last. Allocates nothing.
void DropTextureReference(GraphicsState& g, int texture);
// A new image handle for RGBA pixels: on an atlas page when it is small enough, else over a new texture.
int MakeImage(GraphicsState& g, int width, int height, const uint8_t* rgba);
bool ValidImageSize(int width, int height);

}  // namespace platform::graphics
