#pragma once

#include <deque>
#include <string>
#include <vector>

namespace mabeluta::platform {

enum class MsgIcon { Error, Warning, Information };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// Modal message boxes of the application.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MsgAnswer Show(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) = 0;
};

// Headless message boxes: records every box and answers questions from a script
// (No when the script has run dry).
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  struct Shown {
    std::string text;
    std::string caption;
    MsgIcon icon;
    MsgButtons buttons;
  };

  MsgAnswer Show(const std::string& text, const std::string& caption, MsgIcon icon,
                 MsgButtons buttons) override;

  std::deque<MsgAnswer> answers;
  std::vector<Shown> shown;
};

}  // namespace mabeluta::platform
