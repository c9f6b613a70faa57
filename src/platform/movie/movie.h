#pragma once
// Movies on image handles: an Ogg Theora file (with an optional Vorbis sound track) becomes an image that
// shows the movie's current frame and draws like any other image. Other movie formats fail to load as a
// missing file does. Playback follows the platform clock; UpdateMovies (once a frame) and every call below
// bring a movie's picture up to date. Results: 1 success, -1 when the image is not a movie.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A new image of the movie's picture size showing its first frame; -1 for a missing, unknown or damaged
// file. The movie does not play until PlayMovieImage.
int LoadMovieImage(const std::string& path);
int LoadMovieImageFromMemory(const void* data, size_t size);
bool IsMovieImage(int image);

int PlayMovieImage(int image);  // from where it stands; from the top when it had ended
int PauseMovieImage(int image);
int SeekMovieImage(int image, int64_t ms);
int SetMovieImagePlayRate(int image, double rate);  // 1.0 normal speed (the sound follows in pitch)
// 0..10000: hundredths of a decibel above -100 dB (10000 full volume, 0 silent).
int SetMovieImageVolume(int image, int volume);
int GetMovieImageVolume(int image);  // the volume last set (10000 from the load), -1 not a movie

int GetMovieImageState(int image);  // 1 playing, 0 paused or at its end, -1 not a movie
int64_t GetMovieImagePositionMs(int image);
int64_t GetMovieImageFrameTimeUs(int image);  // one frame's time in microseconds
int GetMovieImageFrameCount(int image);

void UpdateMovies();              // advances every playing movie; forgets movies whose image was deleted
int DeleteMovieImage(int image);  // the movie and its image
void DeleteAllMovies();

}  // namespace platform
