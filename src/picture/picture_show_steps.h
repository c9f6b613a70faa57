#pragma once
// Steps that the three shows share.

#include <cstdint>
#include <functional>
#include <string>

#include "picture/zere_picture.h"

struct PictureShowArgs;

// Visible again, no source rectangle or snapshot, no filtered copy, the sampling of the next shown picture.
void ResetForShow(Zere_Picture& p);
// The split checks of an image: a split below 1 is raised (reported in test play); false, with the report,
// when the cells are 10,000 or more or would bring the images in use to 32,000.
bool CheckSplit(Zere_Picture& p, int32_t& sx, int32_t& sy);
// Scroll link of shown points (game pixels): with option 0x100 the display origin is added (not to a relative
// show of a picture already linked) and the picture is linked; without it a linked picture is unlinked and a
// relative show takes the origin off again.
void LinkShownPoints(Zere_Picture& p, const PictureShowArgs& a, double* xs, double* ys, int count);
// The image of an image show: "<CUT/X" names (source rectangle; `name` becomes the file after the ">"),
// "<SCREENSHOT>", any other name. False when the file cannot be loaded.
bool LoadShownImage(Zere_Picture& p, std::string& name, int32_t sx, int32_t sy);
// The new name: the old file becomes a release candidate and the name the picture's file.
void TakeShownName(Zere_Picture& p, const std::string& name);
// Targets that a show sets unless kept: pattern, opacity, blend, anchor and tint; zooms and angle with
// `zoomAndAngle`.
void SetShowTargets(Zere_Picture& p, const PictureShowArgs& a, bool zoomAndAngle);
// The start of a picture that had no image: the targets, faded in from opacity 0.
void StartAsFirstShow(Zere_Picture& p, const PictureShowArgs& a);
// Runs `show` on every picture numbered first..last, inserting the missing records in number order, and sets
// each one's show origin; reports a range of more than 10,000 numbers and goes on. A quit signal stops the
// walk before the next picture.
void ShowOverRange(int32_t first, int32_t last, const std::function<void(Zere_Picture&)>& show);
