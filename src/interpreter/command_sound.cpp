// The sound command: plays, stops, preloads and frees sounds by id or by file name. It decodes its
// arguments and hands the work to the sound manager; it never waits.

#include "data/event_command.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "sound/sound_manager.h"
#include "text/decompile_text.h"

namespace {

enum SoundOperation { SOUND_OP_PLAY = 0, SOUND_OP_PRELOAD = 1, SOUND_OP_FREE = 2, SOUND_OP_RELEASE = 3 };
enum SoundSource { SOUND_SOURCE_WORD = 0, SOUND_SOURCE_VARIABLE = 1, SOUND_SOURCE_FILE = 2 };
// Both values are compared with the id that PlaySoundByName returns: this one skips playing and
// preloading, the next ends the command.
constexpr int ID_NOT_PLAYED = -2;
constexpr int HANDLED_IN_PLACE = -10;

}  // namespace

void Zere_Interpreter::CommandSound() {
  const EventCommand& c = *currentCommand;
  const int32_t word = c.Arg(1);
  // Word 0x510 means operation 0, kind 1, source 0 and, from bits 8-23, id 5.
  const int op = word & 0xF, kind = (word >> 4) & 0xF, source = (word >> 24) & 0xF;
  int id = source == SOUND_SOURCE_WORD ? (word >> 8) & 0xFFFF : -1;
  const int start = c.args.size() >= 5 ? ArgValue(4) : 0;
  if (source == SOUND_SOURCE_VARIABLE) {
    id = ArgValue(3);
    // A variable holding -1 makes a free do nothing; the other operations carry on with that id.
    if (op == SOUND_OP_FREE && id == -1) return;
  }
  if (source == SOUND_SOURCE_FILE) {
    const std::string text = c.texts.empty() ? std::string() : c.texts[0];
    const std::string name = DecompileText(CompileName(text, gMap.mapId));
    const int fade = ArgValue(2);
    // Zero stands for 100 here and for the pitch, so a file sound cannot be asked for at volume 0.
    const int volume = ArgValue(5) == 0 ? 100 : ArgValue(5);
    const int pitch = ArgValue(6) == 0 ? 100 : ArgValue(6);
    // For SOUND_SE, argument 7 is left out here and goes to Play below instead.
    const int item3 = kind == SOUND_SE ? 0 : ArgValue(7);
    // The returned id replaces the -1 set above and is what the switch works on.
    id = PlaySoundByName(kind, fade, item3, volume, pitch, start, name);
    if (id == HANDLED_IN_PLACE) return;
  }
  switch (op) {
    case SOUND_OP_PLAY:
      if (id == ID_NOT_PLAYED) break;
      gSoundManager.Play(kind, id, ArgValue(2), start,
                         kind == SOUND_SE && c.args.size() >= 8 ? ArgValue(7) : 0);
      break;
    case SOUND_OP_PRELOAD:
      if (id != ID_NOT_PLAYED) gSoundManager.LoadSound(kind, id);
      break;
    case SOUND_OP_FREE:
      gSoundManager.FreeSound(kind, id);
      break;
    case SOUND_OP_RELEASE:
      // Takes neither the kind nor the id, so the decoded source does not matter.
      gSoundManager.ReleaseUnused(0);
      break;
    default:
      break;
  }
}
