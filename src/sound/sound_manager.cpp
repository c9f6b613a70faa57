/*
 * Defines the global sound manager with playback and loading calls that do nothing, and answers
 * every by-name request with -1.
 */
#include "sound/sound_manager.h"

SoundManager gSoundManager;

void SoundManager::SizeHandleTables() {}
void SoundManager::Play(int, int, int, int, int) {}
void SoundManager::Update() {}
void SoundManager::StopSe(int) {}
void SoundManager::ReleaseUnused(int) {}
void SoundManager::LoadSoundFile(int, int, const std::string&) {}

int PlaySoundByName(int, int, int, int, int, int, const std::string&) { return -1; }
