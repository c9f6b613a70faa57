#include "interpreter/call_chain.h"

#include "interpreter/zere_interpreter.h"

namespace {

const Zere_Interpreter* FirstChild(const Zere_Interpreter& in) {
  return in.children.empty() ? nullptr : &in.children.front();
}

}  // namespace

const Zere_Interpreter* CallAt(const Zere_Interpreter& outermost, int levels) {
  if (levels < 0) return nullptr;
  const Zere_Interpreter* in = &outermost;
  for (int i = 0; in && i < levels; ++i) in = FirstChild(*in);
  return in;
}

int CallLevelOf(const Zere_Interpreter& outermost, const Zere_Interpreter* callee) {
  int level = 0;
  for (const Zere_Interpreter* in = &outermost; in; in = FirstChild(*in), ++level) {
    if (in == callee) return level;
  }
  return -1;
}

const Zere_Interpreter* FindCaller(const Zere_Interpreter& outermost, const Zere_Interpreter* callee) {
  const int level = CallLevelOf(outermost, callee);
  return level > 0 ? CallAt(outermost, level - 1) : nullptr;
}
