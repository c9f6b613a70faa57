#include "text/compile_message_text.h"

std::string CompileMessageText(const std::string& text, int32_t, int32_t, int32_t, int32_t, int32_t,
                               const std::string*, const std::string*, int32_t) {
  return text;
}
