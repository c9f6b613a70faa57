/*
 * Reads event commands from data-file bytes. ReadCommandList checks the stored count, lets each
 * command read itself in turn and stops at the first damaged one.
 */
#include "data/event_command.h"

#include "data/data_reader.h"

bool EventCommand::Read(DataReader& reader) {
  // Counts are signed bytes: a stored 128-255 reads as negative and is refused.
  const int8_t argCount = reader.I8();
  if (!reader.CheckCount(argCount, 4)) return false;
  args.resize(size_t(argCount));
  for (int32_t& arg : args) arg = reader.I32();
  indent = reader.I8();
  if (indent < 0) reader.Fail();  // the interpreter indexes its branch slots by it
  const int8_t textCount = reader.I8();
  if (!reader.CheckCount(textCount, 4)) return false;
  texts.resize(size_t(textCount));
  for (std::string& text : texts) text = reader.String();
  const int8_t routeFlag = reader.I8();
  if (!reader.Ok()) return false;
  if (routeFlag >= 1) {
    route.resize(1);
    if (!route[0].Read(reader)) return false;
  }
  return reader.Ok();
}

bool ReadCommandList(DataReader& reader, std::vector<EventCommand>& commands) {
  const int32_t count = reader.Count(EVENT_COMMAND_MIN_BYTES);
  if (count < 1) {
    reader.Fail();
    return false;
  }
  // Clearing first matters because Read leaves the route alone when the flag is below 1, so an old
  // route would survive.
  commands.clear();
  commands.resize(size_t(count));
  for (EventCommand& command : commands) {
    if (!command.Read(reader)) return false;
  }
  // Without arguments there is no args[0] to overwrite with the end code.
  if (commands.back().args.empty()) {
    reader.Fail();
    return false;
  }
  commands.back().args[0] = COMMAND_END;
  return true;
}
