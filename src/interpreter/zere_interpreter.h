#pragma once
// One running event program: its position, waits, branch results, loop stacks, called children and text
// input. The main interpreter lives in Zere_System; map events and parallel common events hold their own.
//
// An interpreter holds the event it called as its first child, by value, and keeps no pointer to its caller:
// the chain of calls is walked down from its outermost interpreter (call_chain.h), which the owner passes in.
// A copy is therefore a whole, independent chain; `commands` and `currentCommand` still refer to lists that
// others keep (or to its own copy of a program, which a copy takes along).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/common_event.h"
#include "data/event_command.h"

struct EventCommand;
class Zere_Character;

class Zere_Interpreter {
 public:
  static constexpr int kBranchSlots = 500;
  static constexpr int kClearedBranchSlots = 50;
  static constexpr int32_t kNoWaitCharacter = -1000;
  static constexpr int32_t kNoCase = -100;  // branch slot: a case of the branch was entered

  Zere_Interpreter();
  // An open text input is cancelled: its base text goes into its target. Windows and the error report
  // forget an interpreter that goes away.
  ~Zere_Interpreter();
  // An interpreter assigned to, or set up again, cancels its own open text input first, as its destructor
  // does; the input of the one copied from stays with it.
  Zere_Interpreter(const Zere_Interpreter& other);
  Zere_Interpreter& operator=(const Zere_Interpreter& other);
  Zere_Interpreter(Zere_Interpreter&& other) noexcept;
  Zere_Interpreter& operator=(Zere_Interpreter&& other) noexcept;

  // Re-initialises the interpreter; the main one also gathers the auto-start common events.
  void Setup(bool main);
  // Resets the run state (waits, ids, program, children, the first 50 branch slots, loop stacks).
  void Clear();
  // Starts a program on the current map from its first line (Clear first).
  void Start(const std::vector<EventCommand>* program, int32_t event, int32_t commonEvent);
  // Ends the running program; the main interpreter turns the map event it ran back.
  void EndEvent();
  // Moves `line` to one before the next command at the current command's indent. False when none follows
  // (damaged data): the event then ends.
  bool SkipToSameIndent();
  // -2 the player, -3..-7 followers 1-5, -1 this map event, 0 and above a map event; null otherwise.
  Zere_Character* GetCharacter(int32_t operand) { return CharacterById(GetValue(operand)); }
  // The same by the evaluated number.
  Zere_Character* CharacterById(int32_t n);

  // Runs the interpreter for one frame (interpreter_run.cpp).
  void Update();
  // Sets the idle main interpreter up with the next event to start, or leaves it idle.
  void StartNextEvent();
  // Runs commands from the current line; false: the line repeats in the next frame.
  bool ExecuteCommands();

  // Variable access relative to this event (interpreter_variables.cpp).
  void SetValue(int32_t id, int32_t value);
  void SetString(int32_t id, const std::string& text);
  // An ID below 1,000,000 is the number itself.
  int32_t GetValue(int32_t id) { return id < 1000000 ? id : GetVariableValue(id); }
  std::string GetString(int32_t id);
  // The same access without a fresh copy of a long text. ReadString fills `out`, keeping its buffer;
  // StoreString may give `text`'s buffer to the target and leave `text` holding the target's old buffer
  // (contents unspecified); EditableString is the stored text itself, for an edit where it lies, or null
  // where the ID names no string variable or a watch traces its writes (use the calls above there).
  void ReadString(int32_t id, std::string& out);
  // The text without a copy where it is stored (valid until the next variable write); elsewhere it is made
  // into `spare`, which the view then shows.
  std::string_view ViewString(int32_t id, std::string& spare);
  void StoreString(int32_t id, std::string& text);
  std::string* EditableString(int32_t id);
  // The text compiled for this event (its map, map event and common event).
  std::string CompileHere(const std::string& text);
  std::string CompileHere(std::string&& text);  // a text without codes keeps its buffer
  // A file or event name with its substitution codes replaced, "\\self" reading the map `mapId`.
  std::string CompileName(const std::string& text, int32_t mapId);

  // Command handlers (one file per family).
  bool CommandVariableOperation();
  void CommandSound();  // command_sound.cpp
  void CommandPicture();  // command_picture.cpp
  // Database commands 250, 251 and 252 (command_database*.cpp).
  void CommandDatabase();
  void CommandDatabaseManage();
  void CommandDatabaseInsert();
  // 122 (command_string*.cpp); false: the line repeats while another text input is open.
  bool CommandStringOperation();
  // Opens the player's text input for command 122; false while another input is open.
  bool OpenTextInput(int32_t flags, int32_t target, const std::string& base);
  // Flow control (commands_flow.cpp).
  void CommandNumberCondition();
  void CommandStringCondition();
  void CommandJumpToLabel();
  void BreakLoop();
  // Event calls (commands_call.cpp).
  bool CommandCallEvent();
  bool CommandCallByName();
  // 175: ends the program.
  [[noreturn]] void CommandEndZere();
  bool CommandKeyInput();
  // 125 and 126: simulated input for the next update, and the input-acceptance flags (commands_input.cpp).
  void CommandSimulateInput();
  void CommandInputAcceptance();
  // 101 and 102 (commands_message.cpp): the texts go to the windows, the interpreter waits for them.
  // CommandMessage: false repeats the line (a message or choices are still pending). CommandChoices: true
  // when the choice window answers later, false when the cancel value was written at once.
  bool CommandMessage();
  bool CommandChoices(EventCommand command);
  // 106: message box, picture and value watches, or a line of the debug log (commands_debug_text.cpp).
  void CommandDebugText();
  // Map and character commands (commands_character.cpp, command_party.cpp, command_change_chips.cpp,
  // command_variable_plus.cpp, commands_scroll_effect.cpp).
  bool CommandSetPosition();
  bool CommandMoveRoute();
  bool CommandEraseEvent();
  bool CommandParty();
  bool CommandChangeChips();
  void CommandVariablePlus();
  bool CommandScroll();
  bool CommandEffect();
  // 151 and 162 (commands_screen.cpp); 162 answers false while a transition runs.
  bool CommandScreenTone();
  static bool CommandStartTransition();
  // 260: a download into a file or a string variable (command_download.cpp).
  bool CommandDownload();
  // 10001: restart, folder, screen save, file copy, map-setting table (command_system.cpp).
  bool CommandSystem();
  // 220-222: save and load, and single variables of save files (command_save_load.cpp).
  bool CommandSaveLoad();
  bool CommandReadSaveValues();
  bool CommandWriteSaveValues();
  // The key-input command's read; while `waitingForKey` is set it reads the command before `line`.
  void PollKeyInput();

  // The branch result at an indent; indents outside the slots read as -100 (no case) and are not written.
  int32_t BranchSlot(int32_t indent) const {
    return indent >= 0 && indent < kBranchSlots ? branchSlots[size_t(indent)] : kNoCase;
  }
  void SetBranchSlot(int32_t indent, int32_t value) {
    if (indent >= 0 && indent < kBranchSlots) branchSlots[size_t(indent)] = value;
  }

  bool IsIdle() const { return commands == nullptr; }
  // The value of argument n of the current command (a literal below 1,000,000, else the variable).
  int32_t ArgValue(size_t n);

  uint8_t isMain = 0;
  int32_t depth = 0;
  int32_t line = 0;
  uint8_t waitingForWindow = 0;
  uint8_t waitingForRoutes = 0;
  uint8_t waitingForKey = 0;
  int32_t startMapId = 0;
  int32_t eventId = -1;
  int32_t commonEventId = -1;
  int32_t waitFrames = 0;
  std::vector<Zere_Interpreter> children;  // a running call is the first element
  std::array<int32_t, kBranchSlots> branchSlots{};
  const std::vector<EventCommand>* commands = nullptr;  // the program being run; null = idle
  std::vector<EventCommand> ownCommands;
  std::vector<CommonEvent> autoStartEvents;  // main interpreter only
  std::vector<int32_t> loopIds;
  std::vector<int32_t> loopCounters;
  uint8_t lineReady = 1;
  int32_t lastKeyCode = 0;
  int32_t lastPadCode = 0;
  int32_t textInputHandle = 0;
  int32_t textInputTarget = 0;
  int32_t textInputLength = 0;
  std::string textInputBase;
  int32_t textInputNoCancel = 0;
  int32_t keyInputCode = 0;
  int32_t downloadWait = 0;
  int32_t waitCharacterId = kNoWaitCharacter;
  int32_t isParallel = 0;
  const EventCommand* currentCommand = nullptr;  // not owning
  int32_t returnTarget = 0;
  int32_t returnSource = 0;
  uint8_t waitingForScroll = 0;
  // Updates of this interpreter in progress (not copied): it must outlive them.
  int32_t updating = 0;
  // Its owner let go of it while it ran: it runs no further command and is destroyed when its update returns.
  uint8_t released = 0;

 private:
  void PointStoreAtStartMap() const;
  int32_t GetVariableValue(int32_t id);
  // Update's steps (interpreter_run.cpp).
  bool RunChild();
  bool FinishTextInput();
  // Cancels an open text input: the platform's input deleted, the base text stored into the target.
  void CancelTextInput();
  bool Waiting();
  void CheckStepLimit();
  // A command of kind A (answered); false: repeat (command_dispatch.cpp, commands_*.cpp).
  bool RunAnsweredCommand(int32_t code);
  // A command of kind C (continued).
  void RunContinuedCommand(int32_t code);
  // Inline commands (commands_inline.cpp).
  // 102 from the dispatcher: false while a message or choices are pending.
  bool CommandChoicesGate();
  bool CommandTransitionSetting();
  bool CommandPrepareTransition();
  bool CommandReturnToTitle();
  bool CommandMapDisplay(bool live);
  bool CommandWait();
  bool CommandReserveEvent();
  bool CommandMoveDuringEvents(bool on);
  // Map commands (commands_map_display.cpp).
  bool CommandChipAttribute();
  bool CommandTileSetChange();
  bool CommandScreenShake();
  void ClearDebugText();
  void CommandSpeechWithdrawn();
  void CharacterEffect(Zere_Character& c, int32_t effect);
  void MaskEffect(int32_t effect);
  void MaskCharacters(int32_t first, int32_t last, uint8_t mode);
  // Flow control (commands_flow.cpp).
  void ConditionCaseLine();
  void ChoiceCaseLine();
  void PushLoop(int32_t passes);
  void StartCountedLoop();
  void LoopEnd();
  void ContinueLoop();
  void PopLoop();
  int32_t FindEarlierLine(int32_t indent) const;
  // Fast forms of the optimiser (commands_fast.cpp). Prepared places: the optimiser's pointer, or the place
  // of `id` found again (database cells, commands prepared without pointers).
  void RunFastCommand(int32_t code);
  void RunFastCondition(int32_t op);
  void RunFastVariableOperation(int32_t form);
  void RunFastDatabaseCommand(bool read);
  int32_t* PreparedPlace(const EventCommand& c, size_t k, int32_t id) {
    int32_t* p = k < c.operandPointers.size() ? c.operandPointers[k] : nullptr;
    return p ? p : ResolvedPlace(id);
  }
  int32_t* ResolvedPlace(int32_t id);
  int32_t ResolvedValue(int32_t id);
  int32_t PreparedValue(const EventCommand& c, size_t k, int32_t id) {
    const int32_t* p = k < c.operandPointers.size() ? c.operandPointers[k] : nullptr;
    return p ? *p : ResolvedValue(id);
  }
  // Sets `line` so that the next step runs the line after `target` (kept inside the list).
  void JumpTo(int32_t target);
  // Event calls (commands_call.cpp).
  bool CallCommonEvent(int32_t index);
  bool CallLimitReached(int32_t commonEvent);
  bool LoadCommonFile(const std::string& name, int32_t& index);
  // The picture command's shows, moves and colour word (command_picture.cpp).
  void ShowPicturesOfCommand(int32_t first, int32_t last, int32_t delay);
  void MovePictures(int32_t first, int32_t last, int32_t delay);
  int32_t PictureCommandColor();
  // Command 121's forms (command_variable_operation.cpp).
  void RunFullVariableOperation();
  bool RunVariablePointerForm();
  void VariableTextOperation(int32_t target);
};

// The published execution point, read by the error report's location tag.
extern int32_t gCurrentMapEventId;
extern int32_t gCurrentCommonEventId;
extern int32_t gCurrentLine;
// The interpreter whose commands run; null before the first run and after a load.
extern Zere_Interpreter* gCurrentInterpreter;

// Destroys an interpreter that its owner (the system state, a map event, a parallel common event) lets go
// of. One whose update runs (it refreshed its own event, for instance) is destroyed when that update returns.
void ReleaseInterpreter(Zere_Interpreter* in);
