/*
 * Records every box it is shown, answers an Ok box with Ok at once, and answers a Yes/No box from
 * the front of the script.
 */
#include "platform/MessageBoxes.h"

namespace mabeluta::platform {

MsgAnswer ScriptedMessageBoxes::Show(const std::string& text, const std::string& caption,
                                     MsgIcon icon, MsgButtons buttons) {
  shown.push_back({text, caption, icon, buttons});
  if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  // An empty script declines the question, so an unscripted Yes/No test never takes the Yes path.
  if (answers.empty()) return MsgAnswer::No;
  const MsgAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace mabeluta::platform
