// Commands 101 and 102: the message and the choices go to the windows through the scene controller, and the
// interpreter waits on the line after them until the window closes; the choice window writes its result
// (selection + 2) into the branch slot of the choice command's indent, where the case lines read it.

#include <string>

#include "files/clipboard_text.h"
#include "interpreter/zere_interpreter.h"
#include "platform/never_destroyed.h"
#include "state/scene_controller.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/compile_message_text.h"
#include "text/compiled_text_to_plain.h"
#include "text/message_window.h"

namespace {

constexpr int32_t kChoicesCode = 102;

bool WindowRequestPending() {
  return !gSceneController.pendingMessageText.empty() || !gSceneController.pendingChoicesText.empty();
}

const std::string& TextArgument(const EventCommand& c, size_t k) {
  static platform::NeverDestroyed<const std::string> kNone;
  return k < c.texts.size() ? c.texts[k] : kNone.Get();
}

}  // namespace

bool Zere_Interpreter::CommandChoicesGate() {
  if (WindowRequestPending()) return false;
  gSceneController.choicesFollowMessage = 0;
  gSceneController.closeMessageAfterChoices = 0;
  return true;
}

bool Zere_Interpreter::CommandMessage() {
  if (WindowRequestPending()) return false;
  SceneController& scene = gSceneController;
  const std::string compiled = CompileMessageText(TextArgument(*currentCommand, 0), startMapId, eventId, commonEventId,
                                                  0, 1, &gSystem.systemString1, &gSystem.systemString2, 1);
  waitingForWindow = 1;
  scene.messageInterpreter = this;
  scene.messageRequest = 1;
  scene.pendingMessageText = compiled.empty() ? std::string(" ") : compiled;  // an empty text still opens
  scene.lastMessageText = compiled;
  scene.messageOpenDelay = gSystem.messageOpenDelay;
  if (gMainTextToClipBoard >= 1 && gClipBoardUse >= 1) SetClipboardText(CompiledTextToPlain(compiled).c_str());
  scene.messageCloseRequest = 0;
  const size_t next = size_t(line) + 1;
  if (commands && next < commands->size() && (*commands)[next].Arg(0) == kChoicesCode) {
    ++line;
    scene.choicesFollowMessage = 1;
    scene.closeMessageAfterChoices = 0;
    if (!CommandChoices((*commands)[next])) {
      // Answered at once: the message is shown alone, and the interpreter still waits for it.
      scene.choicesFollowMessage = 0;
      waitingForWindow = 1;
    }
  }
  if (gMessageWindow) {
    gMessageWindow->textObject.originMapEvent = gCurrentMapEventId;
    gMessageWindow->textObject.originCommonEvent = gCurrentCommonEventId;
    gMessageWindow->textObject.originLine = gCurrentLine;
  }
  return true;
}

bool Zere_Interpreter::CommandChoices(EventCommand command) {
  SceneController& scene = gSceneController;
  const int32_t options = command.Arg(1);
  scene.choiceCount = options & 0xF;
  scene.closeChoicesRequest = 0;
  for (std::string& text : scene.choiceTexts) text.clear();
  bool allEmpty = true;
  for (size_t k = 0; k < command.texts.size(); ++k) {
    const std::string compiled = CompileMessageText(command.texts[k], startMapId, eventId, commonEventId);
    scene.pendingChoicesText += compiled;
    scene.pendingChoicesText += '\n';
    if (k < scene.choiceTexts.size()) scene.choiceTexts[k] = compiled;  // texts past the tenth keep no slot
    allEmpty = allEmpty && compiled.empty();
  }
  waitingForWindow = 1;
  scene.choiceCancelCase = ((options >> 4) & 0xF) - 2;
  scene.choiceFlags = (options >> 8) & 0xF;
  if (allEmpty) {
    scene.pendingChoicesText.clear();
    SetBranchSlot(command.indent, scene.choiceCancelCase + 2);
    waitingForWindow = 0;
    return false;
  }
  scene.choiceInterpreter = this;
  scene.choiceResultSlot = command.indent;
  scene.choicesPending = 1;
  return true;
}
