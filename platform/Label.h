#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mabeluta::platform {

// A text label as the rules see it: an integer Tag that carries game state and a Caption
// that shows text. The window, when there is one, listens through onChanged.
class Label {
 public:
  Label() = default;
  explicit Label(std::string caption, int32_t tag = 0) : Tag(tag), caption_(std::move(caption)) {}

  int32_t Tag = 0;

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string text);
  // Paint the label now rather than when the event loop gets round to it.
  void Repaint();

  // Called after every caption change and every Repaint().
  std::function<void(const Label&)> onChanged;

 private:
  std::string caption_;
};

}  // namespace mabeluta::platform
