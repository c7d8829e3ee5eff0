/*
 * Both caption changes and explicit repaints call the onChanged listener, when one is set.
 */
#include "platform/Label.h"

namespace mabeluta::platform {

void Label::setCaption(std::string text) {
  caption_ = std::move(text);
  if (onChanged) onChanged(*this);
}

void Label::Repaint() {
  if (onChanged) onChanged(*this);
}

}  // namespace mabeluta::platform
