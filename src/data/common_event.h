#pragma once
// Common events: event programs of the game, called by number or name, started automatically or run in
// parallel. Loaded from "BasicData/CommonEvent.dat"; ".common" files append single events at run time.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/event_command.h"

class DataReader;
class FileDataStream;

constexpr int COMMON_EVENT_SELF_NAME_COUNT = 100;

struct CommonEvent {
  CommonEvent();

  int32_t id = 0;
  std::string name;
  std::u16string wideName;
  uint8_t start = 0x20;  // low 4 bits start kind, high 4 bits operator
  int32_t conditionVariable = 2000000;
  int32_t conditionValue = 0;
  uint8_t extraBytes[2] = {0, 0};
  std::vector<EventCommand> commands{1};
  std::vector<uint8_t> options{0};
  std::string note;
  std::u16string wideNote;
  std::vector<std::string> parameterTexts;
  std::vector<std::u16string> wideParameterTexts;
  std::vector<uint8_t> parameterSettings;
  std::vector<std::vector<std::string>> choiceTexts;
  std::vector<std::vector<std::u16string>> wideChoiceTexts;
  std::vector<std::vector<int32_t>> choiceValues;
  std::vector<int32_t> parameterDefaults;
  std::vector<std::string> selfVariableNames;
  std::vector<std::u16string> wideSelfVariableNames;
  int32_t extraValue = 0;
  std::string textA;
  std::u16string wideTextA;
  int32_t returnVariable = -1;
  std::string textB;
  std::u16string wideTextB;

  int StartKind() const { return start & 0x0F; }
  int Operator() const { return start >> 4; }

  // One record at the reader. False when the record is malformed.
  bool Read(DataReader& reader);
};

extern std::vector<CommonEvent> gCommonEvents;
// Name -> index of every common event with a name (a later one of the same name wins).
extern std::map<std::string, int> gCommonEventNameMap;

// A list holding one new common event (id 0).
std::vector<CommonEvent> InitCommonEventList();
// Grows or shrinks the list to `count` entries and gives every entry its index as id.
void ResizeCommonEventList(std::vector<CommonEvent>& list, int32_t count);
// Empties gCommonEventNameMap and fills it from gCommonEvents.
void BuildCommonEventNameMap();

// Loads gDataPath + `name` ("BasicData/CommonEvent.dat") into `list`. 1 on success, 0 after a message.
int LoadCommonEvents(std::vector<CommonEvent>& list, const std::string& name);
int LoadCommonEvents(const std::string& name);
// The same from a path of its own.
int LoadCommonEventsFromPath(std::vector<CommonEvent>& list, const std::string& path);
// The same for a file already in `stream` (read from `path`); the stream is released.
int LoadCommonEventsFromStream(std::vector<CommonEvent>& list, FileDataStream& stream,
                               const std::string& path);

// Reads a ".common" file into gCommonEvents from `firstIndex` on. Returns the number of records, or -1 when
// the file cannot be opened, its magic is wrong or a record is malformed (reported); a refused file leaves
// gCommonEvents as it was.
int LoadCommonEventFile(const std::string& path, int32_t firstIndex);
int LoadCommonEventFileFromStream(FileDataStream& stream, const std::string& path, int32_t firstIndex);
